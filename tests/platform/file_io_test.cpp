/*
 * Tests the file layer and the path helpers, each test in its own TempDir. ReplacementFile writes
 * a new version beside its target and puts it in place only on commit. File reads lines up to a
 * limit. findByLetterCase finds a file whose name differs only in case, and examinePath classifies
 * what a path names. Results are checked by reading files back and counting folder entries.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/critical_error.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "support/temp_dir.h"

namespace mivora::platform {
namespace {

using mivora::testing::TempDir;

// Counts every entry, hidden ones included, so a leftover temporary file shows up as an extra
// entry.
int entriesIn(const std::string& folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

TEST(ReplacementFile, CommitReplacesTheFileAndKeepsItsPermissions) {
  TempDir dir;
  std::string path = dir.write("mivora.ini", "old");
  // A mode other than the usual default, so finding it kept after the commit is a real check.
  chmod(path.c_str(), 0640);
  ReplacementFile r = ReplacementFile::create(path);
  ASSERT_TRUE(r.file().isOpen());
  EXPECT_EQ(dir.read("mivora.ini"), "old") << "nothing changes before the commit";
  r.file().write("new");
  EXPECT_TRUE(r.commit());
  EXPECT_EQ(dir.read("mivora.ini"), "new");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(entriesIn(dir.path()), 1) << "no temporary file is left";
}

TEST(ReplacementFile, WithoutCommitTheOldFileStaysWhole) {
  TempDir dir;
  dir.write("data.DXA", "old");
  {
    // This object leaves scope without a commit; its destruction must leave data.DXA at "old" and
    // take the temporary file away.
    ReplacementFile r = ReplacementFile::create(dir.file("data.DXA"));
    r.file().write("half written");
  }
  EXPECT_EQ(dir.read("data.DXA"), "old");
  EXPECT_EQ(entriesIn(dir.path()), 1);
}

TEST(ReplacementFile, TheNewVersionIsHiddenUntilCommitted) {
  // Folder scans (free files, file dialogs) pass over hidden names, also when
  // a crash leaves the temporary file behind.
  TempDir dir;
  dir.write("NOTES.TXT", "old");
  ReplacementFile r = ReplacementFile::create(dir.file("NOTES.TXT"));
  ASSERT_TRUE(r.file().isOpen());
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name != "NOTES.TXT") {
      // The only other entry must be named with a leading dot, then the target's name, then a dot;
      // what follows is not fixed by the test.
      EXPECT_TRUE(name.starts_with(".NOTES.TXT.")) << name;
    }
  }
  // Exactly two entries: the old file and one temporary file.
  EXPECT_EQ(entriesIn(dir.path()), 2);
}

TEST(ReplacementFile, LinkedFileIsReplacedWhereTheLinkPoints) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("real"));
  dir.write("real/mivora.ini", "old");
  std::filesystem::create_symlink(dir.file("real/mivora.ini"), dir.file("mivora.ini"));
  ReplacementFile r = ReplacementFile::create(dir.file("mivora.ini"));
  r.file().write("new");
  ASSERT_TRUE(r.commit());
  // The link is still a link after the commit, and the file it points at holds the new content.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("mivora.ini")));
  EXPECT_EQ(dir.read("real/mivora.ini"), "new");
}

TEST(ReplacementFile, MissingFolderFailsToCreate) {
  TempDir dir;
  ReplacementFile r = ReplacementFile::create(dir.file("nowhere/mivora.ini"));
  EXPECT_FALSE(r.file().isOpen());
  // The failed create keeps ENOENT for the caller, and a commit afterwards also fails.
  EXPECT_EQ(r.lastErrno(), ENOENT);
  EXPECT_FALSE(r.commit());
}

TEST(File, ReadLineKeepsTheLineFeedAndStopsAtTheLimit) {
  TempDir dir;
  std::string path = dir.write("t.txt", "first\nsecond line\nlast");
  File f = File::open(path, "rb");
  std::string line;
  ASSERT_TRUE(f.readLine(line, 100));
  EXPECT_EQ(line, "first\n");
  // A limit of 6 cuts "second line\n" after six characters, and the next call goes on from the
  // space.
  ASSERT_TRUE(f.readLine(line, 6));
  EXPECT_EQ(line, "second");
  ASSERT_TRUE(f.readLine(line, 100));
  EXPECT_EQ(line, " line\n");
  ASSERT_TRUE(f.readLine(line, 100));
  EXPECT_EQ(line, "last");
  // Past the last line, readLine returns false while error() stays false, so end of file is told
  // apart from a read failure.
  EXPECT_FALSE(f.readLine(line, 100));
  EXPECT_FALSE(f.error());
}

TEST(Paths, LetterCaseFallbackFindsTheFileInTheSameFolder) {
  TempDir dir;
  dir.write("SALES.dxa", "x");
  // The file on disk is SALES.dxa. A name differing only in case resolves to it, and the exact
  // name resolves to itself.
  EXPECT_EQ(findByLetterCase(dir.file("sales.DXA")), dir.file("SALES.dxa"));
  EXPECT_EQ(findByLetterCase(dir.file("SALES.dxa")), dir.file("SALES.dxa"));
  EXPECT_EQ(findByLetterCase(dir.file("other.DXA")), std::nullopt);
  // When the folder does not exist, the lookup gives nullopt.
  EXPECT_EQ(findByLetterCase(dir.file("no/sales.DXA")), std::nullopt);
}

TEST(Paths, ExaminePathTellsWhatIsThere) {
  TempDir dir;
  dir.write("f", "x");
  EXPECT_EQ(examinePath(dir.file("f")), PathKind::File);
  EXPECT_EQ(examinePath(dir.path()), PathKind::Directory);
  EXPECT_EQ(examinePath(dir.file("g")), PathKind::Missing);
  EXPECT_EQ(examinePath(dir.file("no/g")), PathKind::MissingDirectory);
  // A regular file used as a folder counts as MissingDirectory, the same as a folder that does not
  // exist.
  EXPECT_EQ(examinePath(dir.file("f/g")), PathKind::MissingDirectory);
  EXPECT_EQ(examinePath("/dev/null"), PathKind::Special);
  EXPECT_EQ(examinePath(""), PathKind::Invalid);
  // A 300-character name is reported as Invalid, not Missing.
  EXPECT_EQ(examinePath(dir.file(std::string(300, 'x'))), PathKind::Invalid);
}

}  // namespace
}  // namespace mivora::platform
