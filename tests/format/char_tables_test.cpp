/*
 * Checks the byte tables of format/char_tables. blankTable and blankChar turn the bytes the
 * organizer cannot show into spaces, and blankUnprintable applies that in place to a whole string.
 * collateChar maps a byte through either the keep-case or the fold-case collation table. The
 * collation cases run as one parameterized test, each instance named after its row.
 */
#include "format/char_tables.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace mivora::format {
namespace {

TEST(BlankTable, BlanksExactlyTheCharactersTheOrganizerCannotShow) {
  const std::string blanked =
      "\x01\x08\x0A\x0C\x0E\x14\x16\x1F\x7F\x98\x9E\xA9\xAA\xB0\xB2\xB4\xBF\xC5\xD5\xD7\xD9\xE0\xE2\xE5\xE7\xE9\xEB"
      "\xEC\xEE\xF0\xF2\xF4\xF7\xF9\xFA\xFC\xFE\xFF";
  // Bytes are cast to unsigned char because char may be signed and a byte of 0x80 or more would
  // otherwise turn negative; int(c & 0xFF) prints the byte in hex on failure.
  for (char c : blanked) EXPECT_EQ(blankChar(static_cast<unsigned char>(c)), ' ') << std::hex << int(c & 0xFF);

  int blanks = 0;
  // The whole 256-entry table is counted, leaving out the space itself, which maps to a space
  // anyway.
  for (int c = 0; c < 256; ++c) blanks += (blankTable[c] == ' ' && c != ' ');
  EXPECT_EQ(blanks, 75) << "no character outside the list is blanked";

  using namespace std::string_view_literals;
  // The sv literal keeps its embedded NUL as a character and leaves out the terminating one, so
  // the NUL byte is checked exactly once.
  for (char c : "\x00\x09\x0D\x15 Az~\x80\x97\x99\x9F\xA8\xB3\xC6\xD8\xE1\xE6\xF1\xFD"sv)
    EXPECT_EQ(blankChar(static_cast<unsigned char>(c)), static_cast<unsigned char>(c)) << int(c & 0xFF);
}

TEST(BlankUnprintable, ReplacesInPlaceAndSaysWhetherAnythingChanged) {
  std::string withLineFeed = "one\ntwo";
  // A line feed is blanked and reported as a change, while tab and carriage return are kept and
  // give false.
  EXPECT_TRUE(blankUnprintable(withLineFeed));
  EXPECT_EQ(withLineFeed, "one two");

  std::string letters = "Plain letters\tand\rbreaks";
  EXPECT_FALSE(blankUnprintable(letters));
  EXPECT_EQ(letters, "Plain letters\tand\rbreaks");

  std::string graphics = "\xB0\xB1x\xFF";
  EXPECT_TRUE(blankUnprintable(graphics));
  EXPECT_EQ(graphics, "  x ");
}

struct CollateCase {
  const char* name;
  unsigned char in;
  unsigned char keepCase;
  unsigned char foldCase;
};
// gtest finds PrintTo through the argument's namespace and shows the case name instead of raw
// bytes when a row fails.
void PrintTo(const CollateCase& c, std::ostream* os) { *os << c.name; }

class CollateCharTest : public ::testing::TestWithParam<CollateCase> {};

TEST_P(CollateCharTest, MapsThroughBothTables) {
  const CollateCase& c = GetParam();
  EXPECT_EQ(collateChar(c.in, kCollateKeepCase), c.keepCase);
  // Keep-case maps an accented character to its plain character in its own case, and fold-case
  // also raises letters to upper case; bytes with no plain form, as in the box and cent rows, come
  // back unchanged.
  EXPECT_EQ(collateChar(c.in, kCollateFoldCase), c.foldCase);
}

// The last argument names each instance after its row; gtest needs these names unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, CollateCharTest,
    ::testing::Values(CollateCase{"CedillaCapital", 0x80, 'C', 'C'}, CollateCase{"UUmlaut", 0x81, 'u', 'U'},
                      CollateCase{"EAcute", 0x82, 'e', 'E'}, CollateCase{"ARingLast", 0x86, 'a', 'A'},
                      CollateCase{"IGraveLast", 0x8D, 'i', 'I'}, CollateCase{"CapitalEAcute", 0x90, 'E', 'E'},
                      CollateCase{"YUmlaut", 0x98, 'y', 'Y'}, CollateCase{"InvertedQuestion", 0xA8, '?', '?'},
                      CollateCase{"InvertedExclamation", 0xAD, '!', '!'}, CollateCase{"Sharp", 0xE1, 's', 'S'},
                      CollateCase{"BoxCharKept", 0xB3, 0xB3, 0xB3}, CollateCase{"Cent", 0x9B, 0x9B, 0x9B},
                      CollateCase{"LowerLetter", 'q', 'q', 'Q'}, CollateCase{"UpperLetter", 'Q', 'Q', 'Q'},
                      CollateCase{"Digit", '7', '7', '7'}, CollateCase{"Nul", 0, 0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mivora::format
