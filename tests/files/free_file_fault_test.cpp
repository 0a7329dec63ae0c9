// Faults of the disk under free files: a full disk (a file-size limit makes
// writes fail) and a folder the user may not write to.  Whatever fails, the
// previous files stay byte for byte as they were and nothing half-written
// is left behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "free_file_fixture.h"

namespace mivora::files {
namespace {

namespace fs = std::filesystem;

// Limits the size of files this process writes; a write beyond it fails
// with EFBIG instead of raising SIGXFSZ.
class ScopedFileSizeLimit {
 public:
  // SIGXFSZ is ignored before the limit is lowered, so going past it makes the write fail with
  // EFBIG instead of ending the process; only the soft limit changes.
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The previous limit is restored before the previous handler comes back, so the signal is never
  // handled the old way while the small limit is in force.
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  // Copying is deleted so only one object restores the limit and the handler.
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

// Each test writes four times this size, 800 bytes, so the write must go past the limit.
constexpr rlim_t kSmallDisk = 200;

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

using FreeFileFullDiskTest = FreeFileTest;

TEST_F(FreeFileFullDiskTest, ReplacingAFreeFileKeepsThePreviousOne) {
  std::string previous = "Name: Kept Marked: Y\nthe old text\n";
  putFile("KEEP.TXT", previous);
  ScopedFileSizeLimit limit(kSmallDisk);
  FreeFileWriter writer;
  ASSERT_EQ(writer.create("Kept", "KEEP.TXT", false, true), FREE_OK);
  // The result of writeText is not checked; the failure must be reported by close at the latest.
  writer.writeText(std::string(4 * kSmallDisk, 'x'));
  EXPECT_FALSE(writer.close());
  // A write beyond the size limit is reported as a failure to access the file, naming the file.
  EXPECT_EQ(startup::takePending(true), rud::ERR_FILE_ACCESS);
  EXPECT_EQ(startup::pendingText(), inFolder("KEEP.TXT"));
  EXPECT_EQ(readFile("KEEP.TXT"), previous);
  EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{"KEEP.TXT"}));
}

TEST_F(FreeFileFullDiskTest, ImportLeavesNoPartOfTheFile) {
  putFile("OTHER.TXT", "Name: Other Marked: N\n");
  std::string source = temp_.write("big.txt", std::string(4 * kSmallDisk, 'x'));
  ScopedFileSizeLimit limit(kSmallDisk);
  EXPECT_FALSE(importFreeFile(source, "Too big"));
  EXPECT_EQ(startup::takePending(true), rud::ERR_FILE_ACCESS);
  EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{"OTHER.TXT"}));
}

TEST_F(FreeFileFullDiskTest, ExportKeepsThePreviousDestination) {
  putFile("BIG.TXT", "Name: Big Marked: N\n" + std::string(4 * kSmallDisk, 'x'));
  temp_.write("out.txt", "previous export");
  ScopedFileSizeLimit limit(kSmallDisk);
  EXPECT_FALSE(exportFreeFile("BIG.TXT", temp_.file("out.txt")));
  // Only the fact that some message is pending is checked, not which one.
  EXPECT_NE(startup::takePending(true), 0);
  EXPECT_EQ(temp_.read("out.txt"), "previous export");
  EXPECT_EQ(namesIn(temp_.path()), (std::vector<std::string>{"SALES.FRF", "out.txt"}));
}

TEST_F(FreeFileFullDiskTest, SaveAsCopyFailsAndKeepsTheTargetsFile) {
  std::string big = "Name: Big Marked: N\n" + std::string(4 * kSmallDisk, 'x');
  putFile("BIG.TXT", big);
  fs::create_directories(temp_.file("COPY.FRF"));
  temp_.write("COPY.FRF/BIG.TXT", "older copy");
  ScopedFileSizeLimit limit(kSmallDisk);
  EXPECT_FALSE(copyFreeFileForSave("BIG.TXT", temp_.file("COPY.DXA")));
  EXPECT_EQ(startup::takePending(true), rud::ERR_FILE_ACCESS);
  EXPECT_EQ(temp_.read("COPY.FRF/BIG.TXT"), "older copy");
  EXPECT_EQ(namesIn(temp_.file("COPY.FRF")), (std::vector<std::string>{"BIG.TXT"}));
  EXPECT_EQ(readFile("BIG.TXT"), big);
}

TEST_F(FreeFileFullDiskTest, MoveThatCannotCopyKeepsTheSource) {
  std::string big = "Name: Big Marked: N\n" + std::string(4 * kSmallDisk, 'x');
  putFile("BIG.TXT", big);
  putFile("SMALL.TXT", "s");
  ScopedFileSizeLimit limit(kSmallDisk);
  EXPECT_FALSE(copyFreeFiles(folder(), temp_.file("MOVED.FRF/"), true));
  // BIG.TXT cannot be copied under the limit, so it is not deleted; SMALL.TXT is small enough to
  // be copied.
  EXPECT_EQ(readFile("BIG.TXT"), big) << "a file not copied is not deleted";
  EXPECT_TRUE(fs::is_directory(folder())) << "the source folder stays while it holds files";
  EXPECT_EQ(temp_.read("MOVED.FRF/SMALL.TXT"), "s");
}

// Runs body as a user who may not write into a read-only folder (root may);
// answers 0 when body succeeded, else the message it left pending.
int runWithoutWriteRights(const std::function<bool()>& body) {
  // Without root, write rights on a read-only folder are already missing, so body runs in this
  // process; the pending message is taken even on success so none is left behind.
  if (geteuid() != 0) {
    bool ok = body();
    int pending = startup::takePending(true);
    return ok ? 0 : pending;
  }
  // As root, body runs in a child that first drops to the kNobody group and then to the user,
  // since after setuid the group could no longer be changed.
  pid_t child = fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    // An exit status of 255 tells the parent the drop to kNobody did not work.
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(255);
    bool ok = body();
    // _exit skips the handlers the parent set up; the message code is passed as the exit status,
    // of which only the low 8 bits reach the parent.
    _exit(ok ? 0 : startup::takePending(true));
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child that ended by a signal gives -1, which matches no message code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FreeFileReadOnlyTest : public FreeFileTest {
 protected:
  void SetUp() override {
    FreeFileTest::SetUp();
    // The temporary folder is opened to others so the kNobody user can reach the free file folder
    // inside it.
    chmod(temp_.path().c_str(), 0755);
  }
  void makeReadOnly(const std::string& path) { ASSERT_EQ(chmod(path.c_str(), 0555), 0); }
};

TEST_F(FreeFileReadOnlyTest, FreeFileCannotBeWrittenAndTheOldOneStays) {
  std::string previous = "Name: Kept Marked: N\nold\n";
  putFile("KEEP.TXT", previous);
  // The file itself stays writable, so only the read-only folder can make the write fail.
  chmod(inFolder("KEEP.TXT").c_str(), 0644);
  makeReadOnly(folder());
  int message = runWithoutWriteRights([] {
    FreeFileWriter writer;
    if (writer.create("Kept", "KEEP.TXT", false, true) != FREE_OK) return false;
    writer.writeText("new");
    return writer.close();
  });
  EXPECT_EQ(message, rud::ERR_FILE_OPEN);
  EXPECT_EQ(readFile("KEEP.TXT"), previous);
  EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{"KEEP.TXT"}));
}

TEST_F(FreeFileReadOnlyTest, FolderCannotBeMadeInAReadOnlyFolder) {
  makeReadOnly(temp_.path());
  int message = runWithoutWriteRights([this] { return ensureFreeFileDirectory(folder()); });
  // Write rights are given back right away so the temporary folder can still be removed.
  chmod(temp_.path().c_str(), 0755);
  EXPECT_EQ(message, rud::ERR_FREE_FILE_NO_DIRECTORY);
  EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(FreeFileReadOnlyTest, DeleteAndMoveOutOfAReadOnlyFolderKeepTheFiles) {
  putFile("A.TXT", "a");
  chmod(inFolder("A.TXT").c_str(), 0644);
  makeReadOnly(folder());
  // A file in a read-only folder cannot be removed, and it must still be readable afterwards.
  EXPECT_EQ(runWithoutWriteRights([] { return deleteFreeFile("A.TXT"); }), rud::ERR_FILE_ACCESS);
  EXPECT_EQ(readFile("A.TXT"), "a");

  std::string target = temp_.file("MOVED.FRF/");
  fs::create_directories(target);
  // The target is writable by all, so the copy is made as kNobody and only deleting the source
  // fails.
  chmod(target.c_str(), 0777);
  EXPECT_EQ(runWithoutWriteRights([this, &target] { return copyFreeFiles(folder(), target, true); }),
            rud::ERR_FREE_FILE_DELETE);
  EXPECT_EQ(readFile("A.TXT"), "a");
  EXPECT_EQ(temp_.read("MOVED.FRF/A.TXT"), "a") << "the copy is made; only the source stays too";
}

}  // namespace
}  // namespace mivora::files
