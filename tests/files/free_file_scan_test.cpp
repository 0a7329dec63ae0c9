/*
 * Tests the scan that turns each visible file of the Free File folder into a Free File record of
 * the store. Each test writes files through the fixture, runs scanFreeFiles, then reads the
 * records back with freeFileRecords. That helper switches the store to the Free File type and puts
 * the previous type back afterwards. Records are checked as tab-separated text of long name, file
 * name, byte size and ISO date, plus the marked flag. Other tests cover the store state a scan
 * leaves behind, failure under low memory, long-name lookups and the plain folder walk of
 * nextFreeFile.
 */
#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>
#include <string>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "free_file_fixture.h"
#include "startup/memory.h"

namespace mivora::files {
namespace {

// One record as read back: its stored text and whether REC_MARKED is set in its flags.
struct ListedRecord {
  std::string text;
  bool marked;
};

// The Free File records in store order.
std::vector<ListedRecord> freeFileRecords() {
  // The current type is saved here and restored before returning, so the caller sees the same
  // selected type after the read.
  std::uint16_t previous = store::currentTypeCode();
  store::selectType(store::TYPE_FREE_FILE);
  std::vector<ListedRecord> records;
  std::string line = store::nullLine();
  std::string text;
  // The walk starts from store::nullLine() and stops at the first status other than ST_OK, so an
  // empty type gives an empty vector.
  while (store::nextRecord(line, &text) == store::ST_OK) {
    std::uint16_t flags = 0;
    store::getRecordFlags(line, flags);
    records.push_back({text, (flags & store::REC_MARKED) != 0});
  }
  store::selectType(previous);
  return records;
}

void setFileDate(const std::string& path, int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  // A tm_isdst of -1 lets mktime work out daylight saving itself, and the hour is set to noon,
  // well away from either end of the day.
  t.tm_isdst = -1;
  utimbuf times{};
  times.actime = times.modtime = std::mktime(&t);
  // A failing ASSERT_EQ in a helper returns only from this helper, not from the calling test.
  ASSERT_EQ(utime(path.c_str(), &times), 0);
}

using FreeFileScanTest = FreeFileTest;

TEST_F(FreeFileScanTest, EveryFileBecomesARecordWithNameSizeDateAndMark) {
  // The first line is a header that gives the long name and the mark; notes.txt has none, so its
  // file name stands as its long name and its record is unmarked.
  std::string budget = "Name: Budget 1993 Marked: Y\nrent\n";
  setFileDate(putFile("BUDGET19.93", budget), 1993, 4, 5);
  setFileDate(putFile("notes.txt", "no header\n"), 2001, 12, 31);
  // Four entries give only two records: the dot-led swap file and the subdirectory are not listed.
  putFile(".BUDGET19.93.swp", "an editor's swap file");
  std::filesystem::create_directories(inFolder("SUBDIR"));

  ASSERT_TRUE(scanFreeFiles());
  std::vector<ListedRecord> records = freeFileRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].text, "Budget 1993\tBUDGET19.93\t" + std::to_string(budget.size()) + "\t1993-04-05");
  EXPECT_TRUE(records[0].marked);
  // The size 10 is the byte count of "no header\n", nine characters plus the line feed.
  EXPECT_EQ(records[1].text, "notes.txt\tnotes.txt\t10\t2001-12-31");
  EXPECT_FALSE(records[1].marked);
  EXPECT_EQ(startup::takePending(false), 0);
}

TEST_F(FreeFileScanTest, RecordsMirrorTheFolderAgainAfterEachScan) {
  makeFreeFile("Old", "x");
  ASSERT_TRUE(scanFreeFiles());
  ASSERT_EQ(freeFileRecords().size(), 1u);
  // Removing the whole folder between scans checks that the record from the first scan does not
  // survive the second.
  std::filesystem::remove_all(folder());
  makeFreeFile("Same", "1");
  makeFreeFile("Same", "2");
  ASSERT_TRUE(scanFreeFiles());
  std::vector<ListedRecord> records = freeFileRecords();
  ASSERT_EQ(records.size(), 2u) << "two files of the same long name are both listed";
  EXPECT_EQ(records[0].text.substr(0, 5), "Same\t");
  EXPECT_EQ(records[1].text.substr(0, 5), "Same\t");
  // Both records with the same long name get in, yet duplicates must be refused again once the
  // scan returns.
  EXPECT_FALSE(store::acceptDuplicates()) << "duplicates are refused again after the scan";
}

TEST_F(FreeFileScanTest, KeepsTheCurrentTypeClearsModifiedAndAsksForARefresh) {
  makeFreeFile("One", "x");
  int refreshes = 0;
  setFreeFileRefreshHook([&refreshes] { ++refreshes; });
  // The Memo type is selected first: it must still be current after the scan, the refresh hook
  // must have run exactly once, and the Free File modified flag must be clear.
  store::selectType(store::TYPE_MEMO);
  ASSERT_TRUE(scanFreeFiles());
  EXPECT_EQ(store::currentTypeCode(), store::TYPE_MEMO);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(store::isModified(store::MODIFIED_TYPE, store::TYPE_FREE_FILE), 0);
}

TEST_F(FreeFileScanTest, UntitledDataStaysModified) {
  testing::ScopedCurrentDirectory here(temp_.path());
  // An empty data file name stands for untitled data; the scan still lists the file but leaves the
  // Free File type marked modified.
  useFreeFileDirectoryOf("");
  makeFreeFile("Received", "x");
  ASSERT_TRUE(scanFreeFiles());
  EXPECT_EQ(freeFileRecords().size(), 1u);
  EXPECT_NE(store::isModified(store::MODIFIED_TYPE, store::TYPE_FREE_FILE), 0);
}

TEST_F(FreeFileScanTest, DataFileWithoutFolderHasNoRecordsAndNoError) {
  // The fixture's folder is never written here, so the scan meets a missing folder and must still
  // succeed.
  ASSERT_TRUE(scanFreeFiles());
  EXPECT_TRUE(freeFileRecords().empty());
  EXPECT_EQ(startup::takePending(false), 0);
  EXPECT_FALSE(std::filesystem::exists(folder())) << "a scan makes no folder";
}

TEST_F(FreeFileScanTest, ModelWithoutFreeFilesScansNothing) {
  settings::optSet(settings::OPT_MODEL, 9);  // RN-530
  makeFreeFile("One", "x");
  // Under this model the scan still returns true but adds no record, though a file is present.
  ASSERT_TRUE(scanFreeFiles());
  EXPECT_TRUE(freeFileRecords().empty());
}

TEST_F(FreeFileScanTest, LowMemoryStopsTheScanWithCancel) {
  makeFreeFile("One", "x");
  std::string reported;
  startup::setMessageBoxHook([&reported](const std::string& text, bool) { reported = text; });
  startup::lowMemory(true);
  // Anything reported while lowMemory(true) itself ran is discarded, so only the scan's own
  // message is checked.
  reported.clear();
  EXPECT_FALSE(scanFreeFiles());
  EXPECT_EQ(reported, "The operation was canceled.  The data may be incomplete.");
  EXPECT_TRUE(freeFileRecords().empty());
  // Only EXPECT checks come before this cleanup, and they do not end the test, so the hook and
  // memory state are always reset.
  startup::setMessageBoxHook(nullptr);
  startup::resetMemory();
}

TEST_F(FreeFileScanTest, LongNameTakenIgnoresCaseAndAccentsOverThirtyNineCharacters) {
  makeFreeFile("Caf\x82 list", "x");
  // The second stored name has 43 characters, of which the first 39 are 'a'.
  makeFreeFile(std::string(39, 'a') + "tail", "x");
  ASSERT_TRUE(scanFreeFiles());
  struct Case {
    const char* name;
    std::string longName;
    bool taken;
  };
  // "longer" and "shorter" show the whole name must match, not a prefix; the 39 'A' case shows
  // only the first 39 characters count and case is ignored; 38 'a' differs within those 39, so it
  // is free.
  const Case cases[] = {
      {"same", "Caf\x82 list", true},
      {"other case and accent", "CAFE LIST", true},
      {"longer", "Cafe lists", false},
      {"shorter", "Cafe", false},
      {"same first 39", std::string(39, 'A') + "other tail", true},
      {"38 of them", std::string(38, 'a'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(freeFileLongNameTaken(c.longName), c.taken) << c.name;
}

TEST_F(FreeFileScanTest, NextFreeFileWalksTheFolderAndStartsAgain) {
  putFile("B.TXT", "b");
  putFile("A.TXT", "a");
  putFile(".hidden", "h");
  std::vector<std::string> names;
  // nextFreeFile(true) restarts the walk, nextFreeFile(false) continues it, and it returns nullopt
  // at the end.
  for (auto name = nextFreeFile(true); name; name = nextFreeFile(false)) names.push_back(*name);
  // A.TXT comes before B.TXT although B.TXT was written first, and the dot-led file is left out.
  EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "B.TXT"}));
  // Past the end the walk stays at nullopt until it is restarted with true.
  EXPECT_EQ(nextFreeFile(false), std::nullopt);
  EXPECT_EQ(nextFreeFile(true), "A.TXT");
}

}  // namespace
}  // namespace mivora::files
