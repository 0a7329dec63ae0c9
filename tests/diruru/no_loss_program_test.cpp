// diruru loses nothing without saying so: free files follow their records
// through copy and merge, the free-file folder is what the commands read,
// and a copy or import that would drop lines or change reminders stops
// unless --force asks for it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/directory.h"
#include "platform/paths.h"
#include "program_run.h"
#include "support/temp_dir.h"

namespace mivora::diruru {
namespace {

using mivora::testing::TempDir;
using testing::binDir;
using testing::ProgramRun;
using testing::runDiruru;

constexpr std::string_view kHeader = "# QUILLMORE SOFTWARE DATA\r\n! MIVORA VANTO DEXA\r\n?No loss\r\n@ 000000\r\n";

class NoLossProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (binDir().empty()) GTEST_SKIP() << "MIVORA_BIN_DIR is not set";
  }

  // NAME.DXA with one memo and, in NAME.FRF, a free file per entry (DOS name
  // -> long name), each with a line for it.
  void makeDataFile(const std::string& name, const std::map<std::string, std::string>& freeFiles) {
    std::string lines = ":0200Memo of " + name + "\r\n";
    for (const auto& [dosName, longName] : freeFiles) {
      lines += ":0700" + longName + "\t" + dosName + "\t40\t2026-05-01\r\n";
      platform::makeDirectory(cwd_.file(name + ".FRF"));
      cwd_.write(name + ".FRF/" + dosName, freeFileText(longName));
    }
    cwd_.write(name + ".DXA", std::string(kHeader) + lines);
  }

  static std::string freeFileText(const std::string& longName) {
    return "Name: " + longName + " Marked: N\nText of " + longName + "\n";
  }

  // The long names of the Free File lines of NAME.DXA, each checked against
  // the file of the line's DOS name in NAME.FRF.
  std::vector<std::string> carriedFreeFiles(const std::string& name) {
    std::string data = cwd_.read(name + ".DXA");
    std::vector<std::string> longNames;
    for (std::size_t at = data.find("\r\n:07"); at != std::string::npos; at = data.find("\r\n:07", at + 1)) {
      std::string line = data.substr(at + 7, data.find("\r\n", at + 2) - at - 7);
      std::size_t tab = line.find('\t');
      std::string longName = line.substr(0, tab);
      std::string dosName = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
      EXPECT_EQ(cwd_.read(name + ".FRF/" + dosName), freeFileText(longName)) << dosName;
      longNames.push_back(longName);
    }
    std::sort(longNames.begin(), longNames.end());
    return longNames;
  }

  TempDir cwd_;
};

// A free file of the same DOS name in both folders: each record keeps its
// own text, whichever way the merge goes and wherever the copy is written.
TEST_F(NoLossProgramTest, CopyWithMergeCarriesEachRecordsOwnFreeFile) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    const char* output;
  };
  const std::vector<Case> cases = {
      {"into a new file", {"copy", "A.DXA", "OUT.DXA", "--merge", "B.DXA"}, "OUT"},
      {"B merged into A in place", {"copy", "A.DXA", "A.DXA", "--merge", "B.DXA"}, "A"},
      {"A merged into B in place", {"copy", "B.DXA", "B.DXA", "--merge", "A.DXA"}, "B"},
      {"A's records over B", {"copy", "A.DXA", "B.DXA", "--merge", "B.DXA"}, "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* gone : {"A.FRF", "B.FRF", "OUT.FRF"}) {
      if (auto files = platform::listFiles(cwd_.file(gone), nullptr, true)) {
        for (const auto& f : *files) unlink(cwd_.file(std::string(gone) + "/" + f.name).c_str());
        platform::removeDirectory(cwd_.file(gone));
      }
    }
    makeDataFile("A", {{"REPORT.TXT", "Report of A"}});
    makeDataFile("B", {{"REPORT.TXT", "Report of B"}});
    std::vector<std::string> words = c.words;
    words.insert(words.end(), {"--model", "N"});
    ProgramRun run = runDiruru(words, cwd_);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(carriedFreeFiles(c.output), (std::vector<std::string>{"Report of A", "Report of B"}));
    auto left = platform::listFiles(cwd_.file(std::string(c.output) + ".FRF"), nullptr, true);
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->size(), 2u) << "no other file, nothing staged left behind";
  }
}

// A free file copied into the folder by hand has no line in the data file;
// the commands see it as the program does.
TEST_F(NoLossProgramTest, AFreeFileCopiedInByHandIsListedCountedAndCopied) {
  makeDataFile("A", {{"LISTED.TXT", "Listed"}});
  cwd_.write("A.FRF/HAND.TXT", freeFileText("By hand"));

  ProgramRun list = runDiruru({"list", "A.DXA", "--type", "free file", "--model", "N"}, cwd_);
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("By hand"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("Listed"), std::string::npos) << list.out;

  ProgramRun info = runDiruru({"info", "A.DXA", "--model", "N"}, cwd_);
  EXPECT_EQ(info.status, 0) << info.err;
  std::string bytes = std::to_string(freeFileText("Listed").size() + freeFileText("By hand").size());
  EXPECT_NE(info.out.find("Free File            " + bytes + " bytes in 2 records\n"), std::string::npos) << info.out;

  ProgramRun copy = runDiruru({"copy", "A.DXA", "C.DXA", "--model", "N"}, cwd_);
  EXPECT_EQ(copy.status, 0) << copy.err;
  EXPECT_EQ(carriedFreeFiles("C"), (std::vector<std::string>{"By hand", "Listed"}));
}

// Free files whose sizes add up beyond 32 bits (sparse files, nothing
// written) are not shown as a small total.
TEST_F(NoLossProgramTest, InfoTotalsOfHugeFreeFilesDoNotWrap) {
  makeDataFile("A", {});
  platform::makeDirectory(cwd_.file("A.FRF"));
  for (const char* name : {"HUGE1.TXT", "HUGE2.TXT", "HUGE3.TXT"}) {
    std::string path = cwd_.write(std::string("A.FRF/") + name, "Name: Huge Marked: N\n");
    ASSERT_EQ(truncate(path.c_str(), 2000000000), 0);
  }
  ProgramRun info = runDiruru({"info", "A.DXA", "--model", "N"}, cwd_);
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("Free File            2147483647 bytes in 3 records\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Total Bytes: 2147483647\n"), std::string::npos) << info.out;
}

// Lines the reader skips and reminder kinds the model lacks would be lost
// by the save: copy and import stop and say so, --force saves anyway.
TEST_F(NoLossProgramTest, CopyAndImportStopBeforeLosingLinesOrReminderKinds) {
  const std::string overLong = std::string(kHeader) + ":0200Kept memo\r\n:0200" + std::string(449, 'y') + "\r\n";
  // A weekly reminder: model F (RN-310) cannot repeat it itself.
  const std::string reminder =
      std::string(kHeader) + ":0300\t18:00\t19:30\t\tChoir practice\t\tm\t2026-05-06\t\t0000\r\n";
  cwd_.write("contacts.csv", "Name,Number\r\nDoe,555-9999\r\n");
  struct Case {
    const char* name;
    std::string file;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"an over-long memo", overLong, "in.DXA: 1 line too long for a data file skipped"},
      {"a reminder kind", reminder, "in.DXA: 1 reminder kind this model cannot repeat itself made plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cwd_.write("in.DXA", c.file);
    unlink(cwd_.file("out.DXA").c_str());
    ProgramRun copy = runDiruru({"copy", "in.DXA", "out.DXA", "--model", "F"}, cwd_);
    EXPECT_EQ(copy.status, 2);
    EXPECT_NE(copy.err.find(c.said), std::string::npos) << copy.err;
    EXPECT_NE(copy.err.find("out.DXA not written"), std::string::npos) << copy.err;
    EXPECT_FALSE(platform::pathExists(cwd_.file("out.DXA")));

    ProgramRun import = runDiruru({"import", "in.DXA", "--from", "csv", "--model", "F", "contacts.csv"}, cwd_);
    EXPECT_EQ(import.status, 2);
    EXPECT_NE(import.err.find(c.said), std::string::npos) << import.err;
    EXPECT_NE(import.err.find("in.DXA not changed"), std::string::npos) << import.err;
    EXPECT_EQ(cwd_.read("in.DXA"), c.file);

    ProgramRun forcedCopy = runDiruru({"copy", "in.DXA", "out.DXA", "--model", "F", "--force"}, cwd_);
    EXPECT_EQ(forcedCopy.status, 0) << forcedCopy.err;
    EXPECT_TRUE(platform::pathExists(cwd_.file("out.DXA")));
    ProgramRun forcedImport =
        runDiruru({"import", "in.DXA", "--from", "csv", "--model", "F", "--force", "contacts.csv"}, cwd_);
    EXPECT_EQ(forcedImport.status, 0) << forcedImport.err;
    EXPECT_NE(cwd_.read("in.DXA").find("Doe"), std::string::npos);
  }
}

// A read-only data file is not replaced by import.
TEST_F(NoLossProgramTest, ImportDoesNotReplaceAReadOnlyFile) {
  std::string original = std::string(kHeader) + ":0200A memo\r\n";
  std::string path = cwd_.write("in.DXA", original);
  cwd_.write("contacts.csv", "Name,Number\r\nDoe,555-9999\r\n");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ProgramRun run = runDiruru({"import", "in.DXA", "--from", "csv", "contacts.csv"}, cwd_);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("read-only"), std::string::npos) << run.err;
  EXPECT_EQ(cwd_.read("in.DXA"), original);
}

}  // namespace
}  // namespace mivora::diruru
