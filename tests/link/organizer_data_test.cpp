// The simulator's line file: parsing, writing back, escapes, and the text
// cut into frames as the PC cuts it.
#include "organizer_data.h"

#include <gtest/gtest.h>

#include <ostream>
namespace mivora::rnsim {
namespace {

TEST(OrganizerData, ReadsEveryItemAndWritesFramesThatReadBackTheSame) {
  const char* text =
      "# a telephone record and a calendar month\n"
      "category 9000\n"
      "record marked\n"
      "text Smith\\tJohn\\t555\n"
      "category 8000\n"
      "record\n"
      "frame F000 2026-06-01\n"
      "hexframe D000 80000001\n";
  OrganizerData data;
  std::string error;
  ASSERT_TRUE(parseOrganizerData(text, data, error)) << error;
  ASSERT_EQ(data.categories.size(), 2u);
  const OrganizerRecord& phone = data.categories[0].records.at(0);
  EXPECT_TRUE(phone.marked);
  ASSERT_EQ(phone.frames.size(), 3u);
  EXPECT_EQ(phone.frames[1], (DataFrame{0x8006, "John\n"}));
  EXPECT_EQ(recordText(phone), "Smith\tJohn\t555");
  const OrganizerRecord& month = data.categories[1].records.at(0);
  EXPECT_EQ(month.frames[1], (DataFrame{0xD000, std::string("\x80\x00\x00\x01", 4)}));

  OrganizerData again;
  ASSERT_TRUE(parseOrganizerData(formatOrganizerData(data), again, error)) << error;
  EXPECT_EQ(again, data);
}

// The device item is cut by the category's record encoding. For B000, date, the two times joined
// with a tilde, and the text after the empty fourth field become three frames, and deviceText
// rebuilds the tab-separated line with that empty field restored.
TEST(OrganizerData, DeviceRecordsAreFramedByTheRecordEncodingAndReadBack) {
  const char* text =
      "category B000\n"
      "record marked\n"
      "device 2026-06-15\\t09:00\\t10:00\\t\\tTeam meeting\n"
      "category B100\n"
      "record\n"
      "header \\x01\\tNOTES.TXT\n";
  OrganizerData data;
  std::string error;
  ASSERT_TRUE(parseOrganizerData(text, data, error)) << error;
  const OrganizerRecord& meeting = data.categories.at(0).records.at(0);
  // The empty field between "10:00" and "Team meeting" gets no frame of its own, so three frames
  // come from five tab-separated fields.
  const std::vector<DataFrame> frames = {{0xF000, "2026-06-15"}, {0xE000, "09:00~10:00"}, {0x8000, "Team meeting"}};
  EXPECT_EQ(meeting.frames, frames);
  EXPECT_EQ(deviceText(0xB000, meeting), "2026-06-15\t09:00\t10:00\t\tTeam meeting");
  // A header item for B100 becomes one frame per tab-separated field, at addresses 7000 and 9000,
  // with the escaped byte kept as the single byte 0x01.
  const std::vector<DataFrame> header = {{0x7000, "\x01"}, {0x9000, "NOTES.TXT"}};
  EXPECT_EQ(data.categories.at(1).records.at(0).frames, header);
  // Formatting writes device records as frames and keeps the original device line only as a
  // comment, so the record reads back through its frames.
  EXPECT_NE(formatOrganizerData(data).find("# device 2026-06-15\\t09:00\\t10:00\\t\\tTeam meeting\n"), std::string::npos);

  // A device line is refused when its category has no record encoding, and the error names the
  // line of the device item, not the category line.
  EXPECT_FALSE(parseOrganizerData("category 1234\nrecord\ndevice x\n", data, error));
  EXPECT_EQ(error, "line 3: category 1234 has no record encoding");
}

// A leading blank is prepended and trailing blanks are appended to all 256 byte values, so the
// escaping has to keep spaces at both ends as well as every control and high byte.
TEST(OrganizerData, EscapesKeepEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  all += "  trailing blank ";
  std::string back;
  ASSERT_TRUE(unescapeBytes(escapeBytes(" " + all), back));
  EXPECT_EQ(back, " " + all);
}

// Each row names the test, gives the line file, and gives the exact error text expected, including
// the line number the parser reports.
struct BadCase {
  const char* name;
  const char* text;
  const char* error;
};
// Printing only the name keeps gtest from dumping the raw text of a failing row.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class OrganizerDataErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(OrganizerDataErrors, NameTheLine) {
  OrganizerData data;
  std::string error;
  EXPECT_FALSE(parseOrganizerData(GetParam().text, data, error));
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, OrganizerDataErrors,
    ::testing::Values(BadCase{"RecordFirst", "record\n", "line 1: \"record\" before the first category"},
                      BadCase{"BadCode", "category 9G00\n", "line 1: a category needs a code of four hex digits"},
                      BadCase{"TextFirst", "category 9000\ntext x\n", "line 2: \"text\" before the first record"},
                      BadCase{"BadEscape", "category 9000\nrecord\ntext a\\q\n", "line 3: bad escape in the text"},
                      BadCase{"ShortHexEscape", "category 9000\nrecord\nframe 8000 \\x4\n",
                              "line 3: bad escape in the frame"},
                      BadCase{"OddHex", "category 9000\nrecord\nhexframe D000 123\n",
                              "line 3: odd number of hex digits"},
                      BadCase{"Unknown", "category 9000\nrecord\nfield x\n", "line 3: unknown item \"field\""}),
    [](const auto& row) { return std::string(row.param.name); });

// frameSizes lists the byte count of each frame textFrames makes, in order.
struct CutCase {
  const char* name;
  std::string text;
  std::vector<std::size_t> frameSizes;
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class TextFrames : public ::testing::TestWithParam<CutCase> {};

// Frame addresses are the text offset from 0x8000, so a gap or overlap between frames fails here
// before the sizes are compared.
TEST_P(TextFrames, CutAsThePcCuts) {
  std::vector<DataFrame> frames = textFrames(GetParam().text);
  std::vector<std::size_t> sizes;
  std::size_t offset = 0;
  for (const DataFrame& f : frames) {
    EXPECT_EQ(f.address, 0x8000 + offset);
    offset += f.bytes.size();
    sizes.push_back(f.bytes.size());
  }
  EXPECT_EQ(sizes, GetParam().frameSizes);
  // The frames are wrapped in an unmarked record so recordText can show the cut loses no
  // character.
  OrganizerRecord record{false, frames};
  EXPECT_EQ(recordText(record), GetParam().text);
}

// "ab\tcd\re" gives 3, 3, 1 because a tab or CR ends its frame and is counted in it. For 128 x's
// then a tab, the tab still joins the full frame, giving 129, then "y" alone. For 300 x's the cut
// is 128 + 128 + 44.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextFrames,
    ::testing::Values(CutCase{"Empty", "", {}}, CutCase{"OneField", "abc", {3}},
                      CutCase{"FieldsEndFrames", "ab\tcd\re", {3, 3, 1}},
                      CutCase{"Exactly128ThenTab", std::string(128, 'x') + "\ty", {129, 1}},
                      CutCase{"LongFieldSplits", std::string(300, 'x'), {128, 128, 44}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mivora::rnsim
