#include "files/free_file_receiver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "free_file_fixture.h"

namespace mivora::files {
namespace {

namespace fs = std::filesystem;

const std::string kEnd(1, kFreeFileEndRecord);

std::string headerRecord(std::string_view longName, char flag = 0x01) {
  return std::string(1, flag) + "\t" + std::string(longName);
}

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
  EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{"Notes", "Notes0"}));
  EXPECT_EQ(readFile("Notes0"), "Name: Notes Marked: N\nsecond");
}

TEST_F(FreeFileReceiverTest, RepeatedHeaderAfterADamagedPieceContinuesTheFile) {
  FreeFileReceiver receiver;
  ASSERT_TRUE(receiver.take(headerRecord("Long text"), false));
  ASSERT_TRUE(receiver.take("part one ", false));
  ASSERT_TRUE(receiver.take(headerRecord("Long text"), false));
  ASSERT_TRUE(receiver.take("part two", false));
  ASSERT_TRUE(receiver.take(kEnd, false));
  EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{"Longtext"}));
  EXPECT_EQ(readFile("Longtext"), "Name: Long text Marked: N\npart one part two");
}

TEST_F(FreeFileReceiverTest, AnUnfinishedFileIsDroppedAndStrayTextIgnored) {
  FreeFileReceiver receiver;
  ASSERT_TRUE(receiver.take("text before any header", false));
  ASSERT_TRUE(receiver.take(headerRecord("Cut off"), false));
  ASSERT_TRUE(receiver.take("half", false));
  receiver.finish();
  EXPECT_EQ(receiver.filesWritten(), 0);
  EXPECT_TRUE(namesIn(folder()).empty());
}

TEST_F(FreeFileReceiverTest, LongNameIsCutAndCleaned) {
  FreeFileReceiver receiver;
  ASSERT_TRUE(receiver.take(headerRecord("a\x01" "b" + std::string(50, 'c')), false));
  ASSERT_TRUE(receiver.take(kEnd, false));
  FreeFileReader reader;
  ASSERT_EQ(reader.open(namesIn(folder()).at(0)), FREE_OK);
  EXPECT_EQ(reader.longName(), "a b" + std::string(36, 'c'));
}

}  // namespace
}  // namespace mivora::files
