/*
 * Tests the collation-table comparisons. compareChars compares single bytes, compareText compares
 * up to n characters, and findText returns a pattern's first offset. trimFieldEnds strips the line
 * breaks that close a field. Table 0 keeps case and table 1 folds it, and both map the high bytes
 * shown here onto plain letters.
 */
#include "format/text_compare.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace mivora::format {
namespace {

// Cuts any difference to -1, 0 or 1, since compareText is checked only for its sign: sign(-7) is 0
// - 1 = -1.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(CompareChars, AccentedLettersEqualTheirBaseLetter) {
  EXPECT_EQ(compareChars(0x82, 'e', kCollateKeepCase), 0);
  EXPECT_EQ(compareChars(0x82, 'e', kCollateFoldCase), 0);
  // Without folding, 0x82 equals 'e' but not 'E', so the keep-case table maps it to the lower-case
  // letter.
  EXPECT_NE(compareChars(0x82, 'E', kCollateKeepCase), 0);
  EXPECT_EQ(compareChars(0x82, 'E', kCollateFoldCase), 0);
  // The difference is taken as unsigned bytes, so high characters sort last.
  EXPECT_EQ(compareChars(0xB3, 'a', kCollateKeepCase), 0xB3 - 'a');
  EXPECT_EQ(compareChars('a', 0xFF, kCollateKeepCase), 'a' - 0xFF);
}

struct CompareCase {
  const char* name;
  std::string_view a;
  std::string_view b;
  std::size_t n;
  int table;
  int expectedSign;
};
void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }

class CompareTextTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareTextTest, Sign) {
  const CompareCase& c = GetParam();
  // Only the sign is compared, so a table change that alters the size of the difference still
  // passes.
  EXPECT_EQ(sign(compareText(c.a, c.b, c.n, c.table)), c.expectedSign);
}

// Unequal lengths compare as if the shorter text ended in NUL: at index 3, "vance" has 'c' against
// the end of "van", which gives a positive result unless n = 3 stops first. In table 0, 'S' (83)
// sorts before 's' (115).
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareTextTest,
    ::testing::Values(
        CompareCase{"ZeroLengthIsEqual", "abc", "xyz", 0, 0, 0},
        CompareCase{"LengthOneComparesFirstOnly", "ab", "aZ", 1, 0, 0},
        CompareCase{"LengthOneFirstDiffers", "b", "a", 1, 0, 1},
        CompareCase{"StopsAtFirstDifference", "abd", "abc", 99, 0, 1},
        CompareCase{"CaseMattersInTable0", "Smith", "smith", 5, 0, -1},
        CompareCase{"CaseFoldedInTable1", "Smith", "smith", 5, 1, 0},
        CompareCase{"AccentFoldedInTable1", "Ren\x82", "RENE", 4, 1, 0},
        CompareCase{"ShorterAStopsAtItsEnd", "van", "vance", 99, 1, -1},
        CompareCase{"ShorterBReadsAsNul", "vance", "van", 99, 1, 1},
        CompareCase{"CountEndsBeforeDifference", "vance", "van", 3, 1, 0},
        CompareCase{"EqualTextsEqual", "same", "same", 99, 0, 0},
        CompareCase{"EmptyAgainstText", "", "x", 5, 0, -1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FindText, FindsThroughTheTable) {
  const std::string text = "Send the R\x90SUM\x90 today";
  // Offset 9 is just past "Send the ". Folding lets "resume" match, and keep case still matches
  // "RESUME", so \x90 compares equal to 'E' in both tables.
  EXPECT_EQ(findText(text, "resume", kCollateFoldCase), 9u);
  EXPECT_EQ(findText(text, "resume", kCollateKeepCase), std::nullopt);
  EXPECT_EQ(findText(text, "R\x90SUM\x90", kCollateKeepCase), 9u);
  EXPECT_EQ(findText(text, "RESUME", kCollateKeepCase), 9u);
}

TEST(FindText, EdgesOfTextAndPattern) {
  // An empty pattern matches at 0, even in empty text.
  EXPECT_EQ(findText("abc", "", kCollateKeepCase), 0u);
  EXPECT_EQ(findText("", "", kCollateKeepCase), 0u);
  EXPECT_EQ(findText("", "a", kCollateKeepCase), std::nullopt);
  EXPECT_EQ(findText("ab", "abc", kCollateKeepCase), std::nullopt);
  EXPECT_EQ(findText("xxabc", "abc", kCollateKeepCase), 2u);
  // A partial match at 0 does not skip ahead: the search restarts at 1 and finds "ab" there.
  EXPECT_EQ(findText("aab", "ab", kCollateKeepCase), 1u);
}

TEST(FindText, SearchesLongTextsWhole) {
  // Record texts run to over a thousand characters; a match near the end counts.
  std::string text(1300, '.');
  text += "Needle";
  EXPECT_EQ(findText(text, "needle", kCollateFoldCase), 1300u);
  std::string pattern(600, '.');
  // A 600-character pattern is compared whole and matches at 0.
  EXPECT_EQ(findText(text, pattern, kCollateFoldCase), 0u);
}

TEST(FindText, LeavesItsArgumentsAlone) {
  std::string text = "caf\x82";
  std::string pattern = "E";
  EXPECT_EQ(findText(text, pattern, kCollateFoldCase), 3u);
  EXPECT_EQ(text, "caf\x82");
  EXPECT_EQ(pattern, "E");
}

struct TrimCase {
  const char* name;
  std::string in;
  std::string out;
};
void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }

class TrimFieldEndsTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimFieldEndsTest, RemovesBreaksThatEndFields) {
  std::string text = GetParam().in;
  // Works in place on the string it is given.
  trimFieldEnds(text);
  EXPECT_EQ(text, GetParam().out);
}

// A run of breaks is removed only when a tab or the end follows it. Breaks inside a field or
// before text are kept, and a field made only of breaks becomes empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrimFieldEndsTest,
    ::testing::Values(TrimCase{"BeforeTabAndAtEnd", "abc\r\r\td\re\r", "abc\td\re"},
                      TrimCase{"InsideFieldKept", "a\r\rb", "a\r\rb"},
                      TrimCase{"OnlyBreaks", "\r\r\r", ""},
                      TrimCase{"EmptyFields", "\r\t\r\t", "\t\t"},
                      TrimCase{"LeadingBreakKept", "\rabc", "\rabc"},
                      TrimCase{"Empty", "", ""},
                      TrimCase{"NothingToDo", "a\tb", "a\tb"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mivora::format
