/*
 * Checks FreeFileReceiver, which turns a stream of received records into free files: a header
 * record opens a file, text records add to it and an end record writes it out. categoryBegins and
 * finish tell it where a category and the whole receive end, and incompleteFiles lists the long
 * names of files cut off. The tests only feed records, then look at the fixture's folder.
 */
#include "files/free_file_receiver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "free_file_fixture.h"

namespace mivora::files {
namespace {

namespace fs = std::filesystem;

const std::string kEnd(1, kFreeFileEndRecord);

// A header record is a flag byte, a TAB and the long name. The tests show flag 0x01 giving Marked:
// Y and 0x02 giving Marked: N.
std::string headerRecord(std::string_view longName, char flag = 0x01) {
  return std::string(1, flag) + "\t" + std::string(longName);
}

// The names are sorted so that comparisons do not depend on directory order, and a missing folder
// gives no names.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (!fs::is_directory(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

using FreeFileReceiverTest = FreeFileTest;

TEST_F(FreeFileReceiverTest, HeaderTextAndEndMakeOneFile) {
  FreeFileReceiver receiver;
  ASSERT_TRUE(receiver.take(headerRecord("Trip to Oslo"), true));
  ASSERT_TRUE(receiver.take("Day 1\rMuseum\r", false));
  ASSERT_TRUE(receiver.take("Day 2", false));
  // The file appears only once the end record arrives, with its CRs stored as LFs and its DOS name
  // made from the long name.
  EXPECT_FALSE(fs::exists(inFolder("TriptoOs.lo"))) << "nothing appears before the file is whole";
  ASSERT_TRUE(receiver.take(kEnd, false));
  EXPECT_EQ(receiver.filesWritten(), 1);
  EXPECT_EQ(readFile("TriptoOs.lo"), "Name: Trip to Oslo Marked: Y\nDay 1\nMuseum\nDay 2");
}

TEST_F(FreeFileReceiverTest, TwoFilesOfTheSameNameKeepBoth) {
  FreeFileReceiver receiver;
  for (const char* text : {"first", "second"}) {
    ASSERT_TRUE(receiver.take(headerRecord("Notes", 0x02), false));
    ASSERT_TRUE(receiver.take(text, false));
    ASSERT_TRUE(receiver.take(kEnd, false));
  }
  // The second file with the same long name gets counter 0 instead of replacing the first.
  EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{"Notes", "Notes0"}));
  EXPECT_EQ(readFile("Notes0"), "Name: Notes Marked: N\nsecond");
}

TEST_F(FreeFileReceiverTest, RepeatedHeaderAfterADamagedPieceContinuesTheFile) {
  FreeFileReceiver receiver;
  ASSERT_TRUE(receiver.take(headerRecord("Long text"), false));
  ASSERT_TRUE(receiver.take("part one ", false));
  // The same header again in the middle of a file does not start a new file, and the text goes on
  // in the same file.
  ASSERT_TRUE(receiver.take(headerRecord("Long text"), false));
  ASSERT_TRUE(receiver.take("part two", false));
  ASSERT_TRUE(receiver.take(kEnd, false));
  EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{"Longtext"}));
  EXPECT_EQ(readFile("Longtext"), "Name: Long text Marked: N\npart one part two");
}

TEST_F(FreeFileReceiverTest, AnUnfinishedFileIsDroppedAndStrayTextIgnored) {
  FreeFileReceiver receiver;
  // Text before any header writes nothing but is reported under kUnnamedFreeFile, ahead of the
  // unfinished Cut off, which finish drops.
  ASSERT_TRUE(receiver.take("text before any header", false));
  ASSERT_TRUE(receiver.take(headerRecord("Cut off"), false));
  ASSERT_TRUE(receiver.take("half", false));
  receiver.finish();
  EXPECT_EQ(receiver.filesWritten(), 0);
  EXPECT_TRUE(namesIn(folder()).empty());
  EXPECT_EQ(receiver.incompleteFiles(), (std::vector<std::string>{std::string(kUnnamedFreeFile), "Cut off"}));
}

// After a damaged piece the organizer sends the category again, then the
// header and the piece, or the piece alone: the file goes on either way.
// Anything else that comes between a header and the file's end cuts the
// file off, and the user is told its name.
TEST_F(FreeFileReceiverTest, WhatComesAfterTheCategoryAgainDecidesWhetherTheFileGoesOn) {
  struct Step {
    enum Kind { Record, Category } kind;
    std::string text;  // the record, or "free" / "other" for a category
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> files;       // contents of the files written
    std::vector<std::string> incomplete;  // long names reported
  };
  const Step header{Step::Record, headerRecord("Plan")};
  const Step end{Step::Record, kEnd};
  const Step freeAgain{Step::Category, "free"};
  const std::vector<Case> cases = {
      {"header again, then the piece", {header, {Step::Record, "one "}, freeAgain, header, {Step::Record, "two"}, end},
       {"Name: Plan Marked: N\none two"}, {}},
      {"the piece alone", {header, {Step::Record, "one "}, freeAgain, {Step::Record, "two"}, end},
       {"Name: Plan Marked: N\none two"}, {}},
      {"another category", {header, {Step::Record, "one "}, {Step::Category, "other"}}, {},
       {"Plan"}},
      {"another file's header",
       {header, {Step::Record, "one "}, {Step::Record, headerRecord("Next")}, {Step::Record, "x"}, end},
       {"Name: Next Marked: N\nx"}, {"Plan"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is emptied for each case, so the files read back belong to that case alone.
    std::filesystem::remove_all(folder());
    FreeFileReceiver receiver;
    for (const Step& step : c.steps) {
      // A category step tells the receiver that a new category begins and whether it is the
      // free-file one.
      if (step.kind == Step::Category)
        receiver.categoryBegins(step.text == "free");
      else
        ASSERT_TRUE(receiver.take(step.text, false));
    }
    receiver.finish();
    std::vector<std::string> written;
    for (const std::string& name : namesIn(folder())) written.push_back(readFile(name));
    EXPECT_EQ(written, c.files);
    EXPECT_EQ(receiver.incompleteFiles(), c.incomplete);
  }
}

TEST_F(FreeFileReceiverTest, LongNameIsCutAndCleaned) {
  FreeFileReceiver receiver;
  // The long name (a, a control byte, b and fifty c's) is cut to 39 characters with the control
  // byte blanked, so 36 c's remain after a b.
  ASSERT_TRUE(receiver.take(headerRecord("a\x01" "b" + std::string(50, 'c')), false));
  ASSERT_TRUE(receiver.take(kEnd, false));
  FreeFileReader reader;
  ASSERT_EQ(reader.open(namesIn(folder()).at(0)), FREE_OK);
  EXPECT_EQ(reader.longName(), "a b" + std::string(36, 'c'));
}

}  // namespace
}  // namespace mivora::files
