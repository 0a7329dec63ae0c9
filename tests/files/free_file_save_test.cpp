// Saving carries each Free File record's file along: from the folder of the
// file the record came from (a merged file's own folder), under a name no
// other file of the target folder has, and only once the data file is in
// place.  A save that fails leaves every folder as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "files/data_file.h"
#include "files/data_file_store.h"
#include "files/free_file.h"
#include "free_file_fixture.h"
#include "store/store_api.h"
#include "support/disk_faults.h"

namespace mivora::files {
namespace {

namespace fs = std::filesystem;
using mivora::testing::SmallDisk;

constexpr std::string_view kEmptyDataFile = "# QUILLMORE SOFTWARE DATA\r\n! MIVORA VANTO DEXA\r\n?\r\n@ 000001\r\n"
                                            ":0300A memo\r\n";

std::vector<std::string> allNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The Free File lines of a saved data file: DOS name -> long name.
std::map<std::string, std::string> freeFileLines(const std::string& path) {
  std::map<std::string, std::string> lines;
  std::unique_ptr<DataFile> file = DataFile::open(path);
  if (!file) return lines;
  RecordLine record;
  while (file->readRecordLine(record) == LINE_RECORD) {
    if (record.typeNumber != store::TYPE_FREE_FILE >> 8) continue;
    std::size_t first = record.text.find('\t');
    std::size_t second = record.text.find('\t', first + 1);
    lines[record.text.substr(first + 1, second - first - 1)] = record.text.substr(0, first);
  }
  return lines;
}

class FreeFileSaveTest : public FreeFileTest {
 protected:
  // A data file NAME.DXA whose folder holds files (DOS name -> long name).
  std::string makeDataFile(const std::string& name, const std::map<std::string, std::string>& files) {
    std::string path = temp_.write(name + ".DXA", kEmptyDataFile);
    for (const auto& [dosName, longName] : files) {
      fs::create_directories(temp_.file(name + ".FRF"));
      temp_.write(name + ".FRF/" + dosName, "Name: " + longName + " Marked: N\nText of " + longName + "\n");
    }
    return path;
  }

  // Opens path as the program does: its records, then its folder's.
  void open(const std::string& path) {
    store::resetStore();
    ASSERT_TRUE(loadDataFile(path).opened);
    useFreeFileDirectoryOf(path);
    scanFreeFiles();
    startup::resetErrors();
  }

  void merge(const std::string& path) {
    ASSERT_TRUE(loadDataFile(path, LoadOptions{true, {}}).opened);
    startup::resetErrors();
  }

  // Every Free File line of the saved file names a file of its folder that
  // has the line's long name, and the folder holds the given names.
  void expectLinesMatchFiles(const std::string& name, const std::vector<std::string>& longNames) {
    std::map<std::string, std::string> lines = freeFileLines(temp_.file(name + ".DXA"));
    std::vector<std::string> found;
    for (const auto& [dosName, longName] : lines) {
      std::string path = temp_.file(name + ".FRF/" + dosName);
      ASSERT_TRUE(fs::exists(path)) << dosName;
      EXPECT_EQ(temp_.read(name + ".FRF/" + dosName), "Name: " + longName + " Marked: N\nText of " + longName + "\n");
      found.push_back(longName);
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, longNames);
  }

  // The DOS names of the store's Free File records.
  std::vector<std::string> recordNames() {
    std::vector<std::string> names;
    store::selectType(store::TYPE_FREE_FILE);
    std::string line = store::nullLine();
    std::string text;
    while (store::nextRecord(line, &text) == store::ST_OK) {
      std::size_t first = text.find('\t');
      names.push_back(text.substr(first + 1, text.find('\t', first + 1) - first - 1));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Open A, merge B, save to the target: both reports survive whichever way.
TEST_F(FreeFileSaveTest, MergedRecordsTakeTheirFileFromTheirOwnFolder) {
  struct Case {
    const char* name;
    const char* target;
  };
  for (const Case& c : {Case{"into a new file", "OUT"}, Case{"into the merged file", "B"},
                        Case{"into the open file", "A"}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(temp_.path());
    fs::create_directories(temp_.path());
    std::string a = makeDataFile("A", {{"REPORT.TXT", "Report of A"}});
    std::string b = makeDataFile("B", {{"REPORT.TXT", "Report of B"}});
    open(a);
    merge(b);
    SaveResult saved = saveDataFile(temp_.file(std::string(c.target) + ".DXA"), "", programSaveOptions(""));
    ASSERT_TRUE(saved.saved);
    expectLinesMatchFiles(c.target, {"Report of A", "Report of B"});
    EXPECT_EQ(allNamesIn(temp_.file(std::string(c.target) + ".FRF")),
              (std::vector<std::string>{"REPORT.TXT", "REPORT0.TXT"}));
    EXPECT_EQ(temp_.read("A.FRF/REPORT.TXT"), "Name: Report of A Marked: N\nText of Report of A\n");
    EXPECT_EQ(temp_.read("B.FRF/REPORT.TXT"), "Name: Report of B Marked: N\nText of Report of B\n");
    EXPECT_EQ(recordNames(), (std::vector<std::string>{"REPORT.TXT", "REPORT0.TXT"}));
  }
}

// Save As after a Merge: the merged record's file is only in its own folder.
TEST_F(FreeFileSaveTest, SaveAsAfterMergeFindsTheMergedFile) {
  std::string a = makeDataFile("A", {{"ALPHA.TXT", "Alpha"}});
  std::string b = makeDataFile("B", {{"BETA.TXT", "Beta"}});
  open(a);
  merge(b);
  std::string c = temp_.file("C.DXA");
  ASSERT_TRUE(saveDataFile(c, "", programSaveOptions(c)).saved) << startup::takePending(false);
  expectLinesMatchFiles("C", {"Alpha", "Beta"});
  EXPECT_EQ(allNamesIn(temp_.file("C.FRF")), (std::vector<std::string>{"ALPHA.TXT", "BETA.TXT"}));
}

// A file the target folder already has is not replaced: the record's file
// gets a name of its own and the record says so.
TEST_F(FreeFileSaveTest, SaveAsOverAnotherFilesFolderKeepsItsFiles) {
  std::string a = makeDataFile("A", {{"NOTES.TXT", "Mine"}});
  makeDataFile("C", {{"NOTES.TXT", "Theirs"}});
  open(a);
  std::string c = temp_.file("C.DXA");
  ASSERT_TRUE(saveDataFile(c, "", programSaveOptions(c)).saved);
  EXPECT_EQ(temp_.read("C.FRF/NOTES.TXT"), "Name: Theirs Marked: N\nText of Theirs\n");
  std::map<std::string, std::string> lines = freeFileLines(c);
  EXPECT_EQ(lines, (std::map<std::string, std::string>{{"NOTES0.TXT", "Mine"}}));
  EXPECT_EQ(temp_.read("C.FRF/NOTES0.TXT"), "Name: Mine Marked: N\nText of Mine\n");
}

// A scan of the open folder keeps the merged records it does not list.
TEST_F(FreeFileSaveTest, ScanAfterMergeKeepsTheMergedRecords) {
  std::string a = makeDataFile("A", {{"REPORT.TXT", "Report of A"}});
  std::string b = makeDataFile("B", {{"REPORT.TXT", "Report of B"}});
  open(a);
  merge(b);
  scanFreeFiles();
  EXPECT_EQ(recordNames(), (std::vector<std::string>{"REPORT.TXT", "REPORT0.TXT"}));
  std::string out = temp_.file("OUT.DXA");
  ASSERT_TRUE(saveDataFile(out, "", programSaveOptions(out)).saved);
  expectLinesMatchFiles("OUT", {"Report of A", "Report of B"});

  // A store emptied since (a replacing receive) does not get them back.
  merge(b);
  store::freeRecords(false);
  scanFreeFiles();
  EXPECT_EQ(recordNames(), (std::vector<std::string>{"REPORT.TXT"}));
}

// A save that fails on a full disk leaves the target's folder as it was:
// nothing replaced, nothing staged left over, no folder made.
TEST_F(FreeFileSaveTest, FailedSaveOnAFullDiskChangesNoFolder) {
  SmallDisk disk(temp_.file("disk"), 64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted here";
  std::string a = makeDataFile("A", {{"REPORT.TXT", "Report of A"}});
  open(a);
  store::selectType(store::TYPE_MEMO);
  for (int i = 0; i < 2000; ++i) {
    std::string line = store::nullLine();
    store::updateRecord(line, "Memo number " + std::to_string(i) + std::string(40, '.'));
  }
  struct Case {
    const char* name;
    bool targetExists;
  };
  for (const Case& c : {Case{"new target", false}, Case{"existing target", true}}) {
    SCOPED_TRACE(c.name);
    std::string previous = "Name: Their report Marked: N\nkept\n";
    if (c.targetExists) {
      temp_.write("disk/C.DXA", kEmptyDataFile);
      fs::create_directories(temp_.file("disk/C.FRF"));
      temp_.write("disk/C.FRF/REPORT.TXT", previous);
    }
    std::vector<std::string> before = allNamesIn(temp_.file("disk"));
    std::string c2 = temp_.file("disk/C.DXA");
    SaveResult saved = saveDataFile(c2, "", programSaveOptions(c2));
    EXPECT_FALSE(saved.saved);
    EXPECT_EQ(startup::takePending(true), rud::ERR_WRITE_FAULT);
    EXPECT_EQ(allNamesIn(temp_.file("disk")), before);
    if (c.targetExists) {
      EXPECT_EQ(temp_.read("disk/C.DXA"), kEmptyDataFile);
      EXPECT_EQ(allNamesIn(temp_.file("disk/C.FRF")), std::vector<std::string>{"REPORT.TXT"});
      EXPECT_EQ(temp_.read("disk/C.FRF/REPORT.TXT"), previous);
    }
  }
}

// A file marked read-only is not replaced by a save unless the user agreed.
TEST_F(FreeFileSaveTest, ReadOnlyFilesStayUnlessTheUserAgrees) {
  std::string path = temp_.write("LOCKED.DXA", kEmptyDataFile);
  std::string freeFile = putFile("LOCKED.TXT", "Name: Locked Marked: N\nold\n");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ASSERT_EQ(chmod(freeFile.c_str(), 0444), 0);
  store::selectType(store::TYPE_MEMO);
  std::string line = store::nullLine();
  store::updateRecord(line, "New memo");

  EXPECT_FALSE(saveDataFile(path, "").saved);
  EXPECT_EQ(startup::takePending(true), rud::ERR_FILE_READ_ONLY);
  EXPECT_EQ(temp_.read("LOCKED.DXA"), kEmptyDataFile);

  FreeFileWriter writer;
  EXPECT_EQ(writer.create("Locked", "LOCKED.TXT", false, true), FREE_ERROR);
  EXPECT_EQ(startup::takePending(true), rud::ERR_FILE_READ_ONLY);
  EXPECT_EQ(readFile("LOCKED.TXT"), "Name: Locked Marked: N\nold\n");

  SaveOptions agreed;
  agreed.replaceReadOnly = true;
  EXPECT_TRUE(saveDataFile(path, "", agreed).saved);
  EXPECT_NE(temp_.read("LOCKED.DXA").find("New memo"), std::string::npos);
  EXPECT_EQ(allNamesIn(temp_.path()), (std::vector<std::string>{"LOCKED.DXA", "SALES.FRF"}));
}

}  // namespace
}  // namespace mivora::files
