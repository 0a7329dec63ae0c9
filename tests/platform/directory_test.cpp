/*
 * Tests the directory helpers against real folders, each test in its own TempDir so no test sees
 * another's files. It covers listing files and subfolders, making, renaming and removing entries,
 * finding folders by letter case, wildcard matching, writability checks and the home folder.
 * Failures are checked as errno values, either returned or written through an error out-parameter.
 * Listings are compared as whole vectors of names, built by the helper below.
 */
#include "platform/directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace mivora::platform {
namespace {

namespace fs = std::filesystem;

// Keeps only the names, in the listing's order, so one comparison checks both which entries came
// back and their order.
std::vector<std::string> names(const std::vector<FileInfo>& files) {
  std::vector<std::string> result;
  for (const FileInfo& f : files) result.push_back(f.name);
  return result;
}

TEST(Directory, ListsRegularFilesInNameOrderWithSizes) {
  testing::TempDir dir;
  dir.write("b.txt", "12345");
  dir.write("A.TXT", "");
  dir.write(".hidden", "h");
  fs::create_directories(dir.file("folder"));
  // err starts at -1 so the test can see that a successful listing overwrites it with 0.
  int err = -1;
  auto files = listFiles(dir.path(), &err);
  ASSERT_TRUE(files);
  EXPECT_EQ(err, 0);
  // Neither .hidden nor the folder appears, so a plain listing holds regular files without a
  // leading dot. The order A.TXT, b.txt holds both in byte order and in case-insensitive order.
  EXPECT_EQ(names(*files), (std::vector<std::string>{"A.TXT", "b.txt"}));
  EXPECT_EQ(files->at(1).size, 5u);
  EXPECT_TRUE(files->at(1).modified.valid);
  // The folder is given with a trailing slash and no error pointer. The third argument lets hidden
  // names in, and .hidden sorts first.
  auto all = listFiles(dir.path() + "/", nullptr, true);
  ASSERT_TRUE(all);
  EXPECT_EQ(names(*all), (std::vector<std::string>{".hidden", "A.TXT", "b.txt"}));
}

TEST(Directory, MissingFolderAnswersWithItsReason) {
  testing::TempDir dir;
  // err starts at 0 so only a real write of ENOENT passes the check below.
  int err = 0;
  EXPECT_FALSE(listFiles(dir.file("none"), &err));
  EXPECT_EQ(err, ENOENT);
  EXPECT_EQ(removeDirectory(dir.file("none")), ENOENT);
  EXPECT_EQ(removeFile(dir.file("none")), ENOENT);
  // Missing parents are not created: making none/deeper fails with ENOENT because none does not
  // exist.
  EXPECT_EQ(makeDirectory(dir.file("none/deeper")), ENOENT);
}

TEST(Directory, MakeRenameAndRemove) {
  testing::TempDir dir;
  // A trailing slash is accepted when making a folder. Making the same name again reports EEXIST.
  EXPECT_EQ(makeDirectory(dir.file("NEW.FRF/")), 0);
  EXPECT_EQ(makeDirectory(dir.file("NEW.FRF")), EEXIST);
  dir.write("NEW.FRF/x", "x");
  // A folder that still holds an entry is refused with ENOTEMPTY and stays intact, as the rename
  // and read below show.
  EXPECT_EQ(removeDirectory(dir.file("NEW.FRF")), ENOTEMPTY);
  EXPECT_EQ(renamePath(dir.file("NEW.FRF/"), dir.file("OLD.FRF/")), 0);
  EXPECT_EQ(dir.read("OLD.FRF/x"), "x");
  EXPECT_EQ(removeFile(dir.file("OLD.FRF/x")), 0);
  EXPECT_EQ(removeDirectory(dir.file("OLD.FRF/")), 0);
  EXPECT_FALSE(fs::exists(dir.file("OLD.FRF")));
}

TEST(Directory, FolderFoundByLetterCase) {
  testing::TempDir dir;
  fs::create_directories(dir.file("sales.frf"));
  dir.write("SALES.TXT", "a file, not a folder");
  // The folder is returned with the letter case it has on disk, with or without a trailing slash.
  // SALES.TXT is a file, and sales.txt gives nullopt, so only folders are matched.
  EXPECT_EQ(findDirectoryByLetterCase(dir.file("SALES.FRF")), dir.file("sales.frf"));
  EXPECT_EQ(findDirectoryByLetterCase(dir.file("sales.frf/")), dir.file("sales.frf"));
  EXPECT_EQ(findDirectoryByLetterCase(dir.file("sales.txt")), std::nullopt);
  EXPECT_EQ(findDirectoryByLetterCase(dir.file("other.frf")), std::nullopt);
}

TEST(Directory, SubfoldersInNameOrderWithoutHiddenOnesOrFiles) {
  testing::TempDir dir;
  // A hidden folder and a plain file sit beside the two visible folders; only the visible folders
  // may be listed.
  for (const char* folder : {"b folder", "A", ".hidden"}) fs::create_directory(dir.file(folder));
  dir.write("file.txt", "x");
  const auto subfolders = listSubdirectories(dir.path());
  ASSERT_TRUE(subfolders.has_value());
  EXPECT_EQ(*subfolders, (std::vector<std::string>{"A", "b folder"}));
  int err = 0;
  EXPECT_FALSE(listSubdirectories(dir.file("missing"), &err).has_value());
  EXPECT_EQ(err, ENOENT);
}

TEST(Directory, PatternsIgnoreLetterCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // Rows show that a match must cover the whole name (a.DXA.bak), that ? takes exactly one
  // character (x1 but not x12), that an empty name matches *, and that an empty pattern does not
  // match a non-empty name.
  const Case cases[] = {
      {"sample.DXA", "*.DXA", true},   {"sample.dxa", "*.DXA", true},  {"notes.TXT", "*.txt", true},
      {"README", "*.*", true},         {"a.DXA.bak", "*.DXA", false},  {"x1.DXA", "x?.dxa", true},
      {"x12.DXA", "x?.dxa", false},    {"My File.DXA", "my*", true},   {"abc", "a*b*c", true},
      {"abd", "a*b*c", false},         {"", "*", true},                {"name", "", false},
  };
  // The name and pattern are streamed so a failing row says which case it was.
  for (const Case& c : cases) EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
  EXPECT_TRUE(hasWildcards("*.TXT"));
  EXPECT_FALSE(hasWildcards("plain.TXT"));
}

// A file without any write bit counts as read-only even for root, as the
// read-only attribute did.
TEST(Directory, WritabilityOfFilesAndFolders) {
  testing::TempDir dir;
  const std::string locked = dir.write("locked.DXA", "x");
  const std::string open = dir.write("open.DXA", "x");
  // Mode 0444 clears every write bit, which is what the comment above counts as read-only.
  ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
  EXPECT_EQ(fileWriteError(open), 0);
  EXPECT_EQ(fileWriteError(locked), EACCES);
  EXPECT_EQ(fileWriteError(dir.file("missing")), ENOENT);
  EXPECT_EQ(folderWriteError(dir.path()), 0);
  // Only a non-zero result is required for a missing folder; the exact errno is left open.
  EXPECT_NE(folderWriteError(dir.file("missing")), 0);
}

TEST(Directory, HomeFolderFromTheEnvironment) {
  testing::TempDir dir;
  {
    // HOME carries a trailing slash, and homeDirectory is expected to give it back without one.
    testing::ScopedEnvironment home("HOME", (dir.path() + "/").c_str());
    EXPECT_EQ(homeDirectory(), dir.path());
  }
  testing::ScopedEnvironment relative("HOME", "not/absolute");
  // A relative HOME is not taken as it is: the result still starts with a slash.
  EXPECT_EQ(homeDirectory().front(), '/');
}

}  // namespace
}  // namespace mivora::platform
