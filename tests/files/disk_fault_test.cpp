// Saving a data file and writing free files onto a disk that fails: full,
// write protected, a folder without write permission, a folder that goes
// away while the file is written.  Whatever fails, the previous file stays
// byte for byte as it was, nothing half-written is left beside it, and the
// failure is reported with the message the user needs.
#include <gtest/gtest.h>

#include <ostream>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "files/data_file_store.h"
#include "files/free_file.h"
#include "free_file_fixture.h"
#include "platform/file_io.h"
#include "store/store_fixture.h"
#include "support/disk_faults.h"
#include "support/temp_dir.h"

namespace mivora::files {
namespace {

namespace fs = std::filesystem;
using platform::FileFault;
using platform::FileStep;
using mivora::testing::ScopedFileFault;
using mivora::testing::SmallDisk;
using mivora::testing::TempDir;

// The content every test writes before saving and compares afterwards, byte for byte; its CR LF
// line ends are why both writing and reading use binary mode.
constexpr std::string_view kPreviousFile =
    "# QUILLMORE SOFTWARE DATA\r\n! MIVORA VANTO DEXA\r\n?Before\r\n@ 000001\r\n:0200The previous content\r\n";

std::string contentOf(const std::string& path) {
  // Binary mode keeps CR LF as it is; a missing file gives an empty string, which never equals
  // kPreviousFile.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  // Every entry counts, hidden ones too; sorting makes the result independent of directory order.
  // A missing folder throws.
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A fault and the message the user is to see; path: the message names the
// file being written.
struct FaultCase {
  const char* name;
  // The failure the platform file calls are made to give while a ScopedFileFault for it exists.
  FileFault fault;
  // The code startup::takePending is to return after the failed save.
  int message;
  bool namesThePath;
};
// Google Test prints a parameter with PrintTo; the case name alone keeps failure output short.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// The case name becomes the test name's suffix, so it must be unique and hold only letters, digits
// or underscores.
std::string caseName(const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; }

class DataFileDiskFaultTest : public store::testing::StoreTest {
 protected:
  // Two record types are filled so the save writes records of more than one type; TYPE_TELEPHONE
  // is left selected.
  DataFileDiskFaultTest() {
    store::selectType(store::TYPE_MEMO);
    // Two hundred memos of some 50 characters each give the save much to write.
    for (int i = 0; i < 200; ++i) add("Memo number " + std::to_string(i) + std::string(40, '.'));
    store::selectType(store::TYPE_TELEPHONE);
    add(store::testing::fields({"Smith", "555-1234"}));
  }

  // The previous file in folder, and the save over it.
  SaveResult saveOverPrevious(const std::string& path) {
    // The stream is a temporary, closed at the end of this statement, so the previous file is
    // complete on disk before the save starts.
    std::ofstream(path, std::ios::binary) << kPreviousFile;
    return saveDataFile(path, "After");
  }

  // Nothing but the previous file, whole, and a store still to be saved.
  void expectPreviousFileKept(const std::string& folder, const std::string& name) {
    EXPECT_EQ(contentOf(folder + "/" + name), kPreviousFile);
    std::vector<std::string> names = namesIn(folder);
    // The filler file a filled SmallDisk holds is left out, so the full file system test can use
    // this check as well.
    names.erase(std::remove(names.begin(), names.end(), ".filler"), names.end());
    EXPECT_EQ(names, std::vector<std::string>{name}) << "nothing half-written is left";
    // A failed save must leave the store marked as modified.
    EXPECT_EQ(store::isModified(store::MODIFIED_ANY), 1) << "the records are still to be saved";
  }

  // A fresh folder for each test; file() gives a path inside it.
  TempDir dir_;
};

class DataFileInjectedFaultTest : public DataFileDiskFaultTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DataFileInjectedFaultTest, SaveFailsWithItsMessageAndKeepsThePreviousFile) {
  const FaultCase& c = GetParam();
  std::string path = dir_.file("PLANS.DXA");
  SaveResult result;
  {
    // The fault is scoped to the save alone, so the checks below read and list files without it.
    ScopedFileFault fault(c.fault);
    result = saveOverPrevious(path);
  }
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(startup::takePending(true), c.message);
  if (c.namesThePath) {
    // pendingText is read after takePending, so taking the message still leaves its text readable.
    EXPECT_EQ(startup::pendingText(), path);
  }
  expectPreviousFileKept(dir_.path(), "PLANS.DXA");
}

// Device errors come with their own message; other failures name the file:
// 105 when it cannot be made, 104 when it cannot be written or put in place.
INSTANTIATE_TEST_SUITE_P(
    Faults, DataFileInjectedFaultTest,
    ::testing::Values(FaultCase{"DiskFullWhileWriting", {FileStep::Write, ENOSPC, 3000}, rud::ERR_WRITE_FAULT, false},
                      FaultCase{"DiskFullWithTheHeader", {FileStep::Write, ENOSPC, 10}, rud::ERR_WRITE_FAULT, false},
                      FaultCase{"DiskFullAtTheSync", {FileStep::Sync, ENOSPC}, rud::ERR_WRITE_FAULT, false},
                      FaultCase{"WriteProtected", {FileStep::Create, EROFS}, rud::ERR_WRITE_PROTECTED, false},
                      FaultCase{"NoWriteRights", {FileStep::Create, EACCES}, rud::ERR_FILE_OPEN, true},
                      FaultCase{"DiskGoneAtTheSync", {FileStep::Sync, EIO}, rud::ERR_GENERAL_DISK, false},
                      FaultCase{"FolderGoneAtTheRename", {FileStep::Rename, ENOENT}, rud::ERR_FILE_ACCESS, true},
                      FaultCase{"WriteErrorWithoutDeviceCode", {FileStep::Write, EFBIG, 500}, rud::ERR_FILE_ACCESS,
                                false}),
    caseName);

TEST_F(DataFileDiskFaultTest, FullFileSystemKeepsThePreviousFile) {
  // A real 64 KiB file system is mounted on the disk folder, so the failure comes from the system
  // itself instead of an injected one.
  SmallDisk disk(dir_.file("disk"), 64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted here";
  std::string path = dir_.file("disk/PLANS.DXA");
  std::ofstream(path, std::ios::binary) << kPreviousFile;
  // Filled after the previous file is written, so it is there but no room is left for the new one.
  disk.fill();
  SaveResult result = saveDataFile(path, "After");
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(startup::takePending(true), rud::ERR_WRITE_FAULT);
  expectPreviousFileKept(dir_.file("disk"), "PLANS.DXA");
}

TEST_F(DataFileDiskFaultTest, WriteProtectedFileSystemKeepsThePreviousFile) {
  SmallDisk disk(dir_.file("disk"), 64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted here";
  std::string path = dir_.file("disk/PLANS.DXA");
  std::ofstream(path, std::ios::binary) << kPreviousFile;
  // Without read-only mode the save would not fail, so the test stops here.
  ASSERT_TRUE(disk.makeReadOnly());
  EXPECT_FALSE(saveDataFile(path, "After").saved);
  EXPECT_EQ(startup::takePending(true), rud::ERR_WRITE_PROTECTED);
  expectPreviousFileKept(dir_.file("disk"), "PLANS.DXA");
}

TEST_F(DataFileDiskFaultTest, ReadOnlyFolderKeepsThePreviousFile) {
  std::string folder = dir_.file("kept");
  fs::create_directories(folder);
  std::string path = folder + "/PLANS.DXA";
  std::ofstream(path, std::ios::binary) << kPreviousFile;
  // The outer folder must be open to others so the user the body runs as can reach the file.
  chmod(dir_.path().c_str(), 0755);
  // The file itself stays writable, so only the folder's lack of write rights can make the save
  // fail.
  chmod(path.c_str(), 0666);
  chmod(folder.c_str(), 0555);
  // The lambda turns the outcome into one number: 0 for a save, else the pending message.
  int message = mivora::testing::runWithoutWriteRights([&] {
    return saveDataFile(path, "After").saved ? 0 : startup::takePending(true);
  });
  // Write rights are given back before any skip or check, so the temporary folder can still be
  // removed.
  chmod(folder.c_str(), 0755);
  if (message == mivora::testing::kNoUnprivilegedUser) GTEST_SKIP() << "running as root without a user to drop to";
  EXPECT_EQ(message, rud::ERR_FILE_OPEN);
  EXPECT_EQ(contentOf(path), kPreviousFile);
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"PLANS.DXA"});
}

TEST_F(DataFileDiskFaultTest, FolderRemovedWhileSavingFailsTheSave) {
  std::string folder = dir_.file("gone");
  fs::create_directories(folder);
  std::string path = folder + "/PLANS.DXA";
  std::ofstream(path, std::ios::binary) << kPreviousFile;
  DataFileSave save(path, "After");
  ASSERT_TRUE(save.start());
  // Ten steps succeed before the folder is removed, so the failure comes in the middle of the
  // save.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(save.step());
  fs::remove_all(folder);
  // step is called until it returns false, whether because the save is done or because it failed.
  while (save.step()) {
  }
  EXPECT_FALSE(save.finish().saved);
  EXPECT_EQ(startup::takePending(true), rud::ERR_FILE_ACCESS);
  EXPECT_EQ(startup::pendingText(), path);
  // The failed save must not make the folder again or write the file anywhere else.
  EXPECT_FALSE(fs::exists(folder)) << "nothing is written elsewhere or made again";
  EXPECT_EQ(store::isModified(store::MODIFIED_ANY), 1);
}

// --- free files ----------------------------------------------------------------

class FreeFileInjectedFaultTest : public FreeFileTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FreeFileInjectedFaultTest, RewritingAFreeFileKeepsThePreviousOne) {
  const FaultCase& c = GetParam();
  std::string previous = "Name: Kept Marked: Y\nthe old text\n";
  putFile("KEEP.TXT", previous);
  bool written = true;
  {
    ScopedFileFault fault(c.fault);
    FreeFileWriter writer;
    // If create fails, nothing is written and written is already false.
    written = writer.create("Kept", "KEEP.TXT", false, true) == FREE_OK;
    // The single & makes close run even when writeText fails; && would skip close.
    if (written) written = writer.writeText(std::string(2000, 'x')) & writer.close();
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(startup::takePending(true), c.message);
  if (c.namesThePath) {
    EXPECT_EQ(startup::pendingText(), inFolder("KEEP.TXT"));
  }
  EXPECT_EQ(readFile("KEEP.TXT"), previous);
  EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"KEEP.TXT"});
}

TEST_P(FreeFileInjectedFaultTest, SaveAsCopyFailsAndKeepsTheTargetsFile) {
  const FaultCase& c = GetParam();
  putFile("BIG.TXT", "Name: Big Marked: N\n" + std::string(2000, 'x'));
  // COPY.FRF is the folder that belongs to COPY.DXA; its older file is what must survive.
  fs::create_directories(temp_.file("COPY.FRF"));
  temp_.write("COPY.FRF/BIG.TXT", "older copy");
  bool copied = true;
  {
    ScopedFileFault fault(c.fault);
    copied = copyFreeFileForSave("BIG.TXT", temp_.file("COPY.DXA"));
  }
  EXPECT_FALSE(copied);
  EXPECT_EQ(startup::takePending(true), c.message);
  if (c.namesThePath) {
    EXPECT_EQ(startup::pendingText(), temp_.file("COPY.FRF/BIG.TXT"));
  }
  EXPECT_EQ(temp_.read("COPY.FRF/BIG.TXT"), "older copy");
  EXPECT_EQ(namesIn(temp_.file("COPY.FRF")), std::vector<std::string>{"BIG.TXT"});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FreeFileInjectedFaultTest,
    ::testing::Values(FaultCase{"DiskFullWhileWriting", {FileStep::Write, ENOSPC, 100}, rud::ERR_WRITE_FAULT, false},
                      FaultCase{"DiskFullAtTheSync", {FileStep::Sync, ENOSPC}, rud::ERR_WRITE_FAULT, false},
                      FaultCase{"WriteProtected", {FileStep::Create, EROFS}, rud::ERR_WRITE_PROTECTED, false},
                      FaultCase{"NoWriteRights", {FileStep::Create, EACCES}, rud::ERR_FILE_OPEN, true},
                      FaultCase{"FolderGoneAtTheRename", {FileStep::Rename, ENOENT}, rud::ERR_FILE_ACCESS, true}),
    caseName);

// Export has its own message for a destination disk without room.
TEST_F(FreeFileTest, ExportOntoAFullDiskGives137AndKeepsThePreviousDestination) {
  putFile("BIG.TXT", "Name: Big Marked: N\n" + std::string(2000, 'x'));
  std::string destination = temp_.write("out.txt", "previous export");
  // The same export runs with a failing write and a failing sync; each time the message must be
  // the one for a destination without room.
  for (FileFault f : {FileFault{FileStep::Write, ENOSPC, 100}, FileFault{FileStep::Sync, ENOSPC}}) {
    {
      ScopedFileFault fault(f);
      EXPECT_FALSE(exportFreeFile("BIG.TXT", destination));
    }
    EXPECT_EQ(startup::takePending(true), rud::ERR_DRIVE_NO_SPACE);
    EXPECT_EQ(temp_.read("out.txt"), "previous export");
    // Only the fixture's free file folder and the destination are there, so no partly written file
    // is left beside it.
    EXPECT_EQ(namesIn(temp_.path()), (std::vector<std::string>{"SALES.FRF", "out.txt"}));
  }
}

TEST_F(FreeFileTest, FreeFileOnAFullFileSystemKeepsThePreviousOne) {
  // The small file system is mounted on the free file folder itself, so only free files feel the
  // full disk.
  SmallDisk disk(temp_.file("SALES.FRF"), 64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted here";
  std::string previous = "Name: Kept Marked: N\nold\n";
  putFile("KEEP.TXT", previous);
  disk.fill();
  FreeFileWriter writer;
  bool written = writer.create("Kept", "KEEP.TXT", false, true) == FREE_OK;
  if (written) written = writer.writeText(std::string(8192, 'x')) & writer.close();
  EXPECT_FALSE(written);
  EXPECT_EQ(startup::takePending(true), rud::ERR_WRITE_FAULT);
  EXPECT_EQ(readFile("KEEP.TXT"), previous);
  std::vector<std::string> names = namesIn(folder());
  // The filler file that fills the disk is still there beside the kept file.
  EXPECT_EQ(names, (std::vector<std::string>{".filler", "KEEP.TXT"}));
}

TEST_F(FreeFileTest, FreeFileFolderRemovedWhileWritingFailsTheWrite) {
  putFile("OTHER.TXT", "Name: Other Marked: N\n");
  FreeFileWriter writer;
  // With no file name given, the writer chooses one; its path is taken before the folder is
  // removed.
  ASSERT_EQ(writer.create("New one", {}, false, false), FREE_OK);
  std::string path = writer.path();
  EXPECT_TRUE(writer.writeText("some text"));
  // The folder goes away after the text is written but before close puts the file in place.
  fs::remove_all(folder());
  EXPECT_FALSE(writer.close());
  EXPECT_EQ(startup::takePending(true), rud::ERR_FILE_ACCESS);
  EXPECT_EQ(startup::pendingText(), path);
  EXPECT_FALSE(fs::exists(folder()));
}

}  // namespace
}  // namespace mivora::files
