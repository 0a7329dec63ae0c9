/*
 * Draws into the off-screen copy of the screen and reads it back as characters and attributes. The
 * fixture resets the screen and settings, then fills every cell with '.' on attribute 0x00, so any
 * cell a call leaves alone still reads '.' and 0x00. Rectangles are origin plus an inclusive
 * extent, as the local rect helper builds them. Cells are read through helpers that index the
 * off-screen copy row by row.
 */
#include "cpmsrc/screen_draw.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cpmsrc/colour_scheme.h"
#include "screen_test_support.h"

namespace mivora::rud {
namespace {

using screentest::cellOf;
using screentest::fillScreen;
using screentest::rowText;

class ScreenDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    screentest::resetScreen();
    fillScreen('.', 0x00);
  }
};

// Narrows plain ints to the 16-bit fields, so the tables can use literals, including negative
// origins.
constexpr Rect rect(int x, int y, int xExtent, int yExtent) {
  return Rect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(xExtent),
              static_cast<std::int16_t>(yExtent)};
}

// rect(2, 1, 4, 3) spans columns 2..6 and rows 1..4. Reading columns 1..7 puts one '.' on each
// side, which shows that nothing is drawn past the box.
TEST_F(ScreenDraw, BoxesOfEachSetDrawCornersLinesAndSidesAndLeaveTheInsideAlone) {
  struct Case {
    int set;
    std::string_view top, middle, bottom;
  };
  const Case cases[] = {
      {kBoxSingle, "\xDA\xC4\xC4\xC4\xBF", "\xB3...\xB3", "\xC0\xC4\xC4\xC4\xD9"},
      {kBoxDouble, "\xC9\xCD\xCD\xCD\xBB", "\xBA...\xBA", "\xC8\xCD\xCD\xCD\xBC"},
      {kBoxDoubleTop, "\xD5\xCD\xCD\xCD\xB8", "\xB3...\xB3", "\xC0\xC4\xC4\xC4\xD9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    // The screen is refilled for each case, so every case starts from the same screen.
    fillScreen('.', 0x00);
    drawBox(rect(2, 1, 4, 3), 0x1F, c.set);
    EXPECT_EQ(rowText(1, 1, 7), "." + std::string(c.top) + ".");
    EXPECT_EQ(rowText(2, 1, 7), "." + std::string(c.middle) + ".");
    EXPECT_EQ(rowText(3, 1, 7), "." + std::string(c.middle) + ".");
    EXPECT_EQ(rowText(4, 1, 7), "." + std::string(c.bottom) + ".");
    EXPECT_EQ(rowText(0, 1, 7), ".......");
    EXPECT_EQ(rowText(5, 1, 7), ".......");
    EXPECT_EQ(cellOf(2, 1).attr, 0x1F);
    EXPECT_EQ(cellOf(6, 4).attr, 0x1F);
    EXPECT_EQ(cellOf(3, 2).attr, 0x00) << "the inside keeps its colour";
  }
}

TEST_F(ScreenDraw, SeparatorJoinsTheSidesAndCapTextSitsBetweenCaps) {
  drawBox(rect(0, 0, 6, 3), 0x07, kBoxSingle);
  // The separator runs over columns 0..6 of row 2 and replaces the box's side characters at both
  // ends; column 7 stays untouched.
  drawSeparator(0, 2, 6, 0x70, kBoxSingle);
  EXPECT_EQ(rowText(2, 0, 8), "\xC3\xC4\xC4\xC4\xC4\xC4\xB4.");
  EXPECT_EQ(cellOf(3, 2).attr, 0x70);

  // The caps come from the double set even over a single box: one cap at column 1, the text at
  // columns 2..3 and a cap at column 4.
  drawCapText(1, 0, "Ab", kBoxDouble);
  EXPECT_EQ(rowText(0, 0, 7), "\xDA\xB9" "Ab" "\xCC\xC4\xBF");
  EXPECT_EQ(cellOf(2, 0).attr, 0x07) << "cap text writes characters only";
}

TEST_F(ScreenDraw, DrawingIsCutAtTheScreenEdgesAndNeverWrapsToTheNextRow) {
  // Starting at column 77, only ABC fits, on columns 77..79; DEF is dropped, not moved on to row
  // 4.
  drawText(77, 3, "ABCDEF", 0x1E, false);
  EXPECT_EQ(rowText(3, 74, 6), "...ABC");
  EXPECT_EQ(rowText(4, 0, 3), "...");

  // With a negative start the first two letters fall off the left edge and YZ land on columns 0
  // and 1; nothing appears at the end of row 4.
  drawText(-2, 5, "WXYZ", 0x1E, false);
  EXPECT_EQ(rowText(5, 0, 3), "YZ.");
  EXPECT_EQ(rowText(4, 78, 2), "..");

  // Columns 78..83 and rows 23..28 are cut to 78..79 and 23..24; row 0 shows that nothing wraps
  // round to the top.
  fillRect(rect(78, 23, 5, 5), '#', 0x20);
  EXPECT_EQ(rowText(23, 77, 3), ".##");
  EXPECT_EQ(rowText(24, 77, 3), ".##");
  EXPECT_EQ(rowText(0, 0, 3), "...");

  drawBox(rect(-2, -1, 4, 3), 0x07, kBoxSingle);  // x = -1 would be the empty rect
  // The box spans columns -2..2 and rows -1..2. Only its right side on rows 0..1 and its bottom
  // row, up to the corner at column 2, are visible.
  EXPECT_EQ(rowText(0, 0, 4), "..\xB3.");
  EXPECT_EQ(rowText(2, 0, 4), "\xC4\xC4\xD9.");

  // Starting on the last column, only that one cell is blanked, and row 11 is not touched.
  clearLine(79, 10, 3, 0x07);
  EXPECT_EQ(rowText(10, 78, 2), ". ");
  EXPECT_EQ(rowText(11, 0, 2), "..");
}

TEST_F(ScreenDraw, FillsSkipAWriteWhoseRangeLeavesTheBuffer) {
  const int last = cellAddress(79, 24);
  // This write would cover the last two cells and one cell beyond them. Because its range leaves
  // the buffer, the whole fill is dropped and the two cells inside keep '.'.
  fillCells(last - 1, makeCell('x', 0x07), 3, 1);  // one cell past the end
  EXPECT_EQ(rowText(24, 77, 3), "...");

  // A stride of one row walks down column 5; five cells from row 20 end exactly on row 24, the
  // last row.
  fillCells(cellAddress(5, 20), makeCell('|', 0x4F), 5, platform::kScreenColumns);  // down a column
  for (int y = 20; y < 25; ++y) EXPECT_EQ(cellOf(5, y), (platform::Cell{'|', 0x4F})) << y;

  // From row 21, five rows would reach row 25, so not even the first cell is written.
  fillCells(cellAddress(6, 21), makeCell('|', 0x4F), 5, platform::kScreenColumns);  // one row too many
  EXPECT_EQ(cellOf(6, 21).ch, '.');

  // fillBytes addresses bytes, two per cell. Starting on the odd byte with stride 2 writes the
  // attribute bytes of cells 10..13 and leaves their characters alone.
  fillBytes(2 * cellAddress(10, 0) + 1, 0x5A, 4, 2);  // attribute bytes along a row
  EXPECT_EQ(rowText(0, 10, 4), "....");
  EXPECT_EQ(cellOf(10, 0).attr, 0x5A);
  EXPECT_EQ(cellOf(13, 0).attr, 0x5A);
  EXPECT_EQ(cellOf(14, 0).attr, 0x00);

  fillBytes(2 * cellAddress(0, 0), 'c', 2, 2);
  EXPECT_EQ(rowText(0, 0, 3), "cc.");
  // This fill starts two bytes before the buffer; cell 0 still reads 'c' afterwards.
  fillBytes(-2, 'c', 2, 2);
  EXPECT_EQ(rowText(0, 0, 1), "c");
}

TEST_F(ScreenDraw, AttributeOnlyFillsKeepTheCharacters) {
  // rect(1, 1, 2, 1) covers columns 1..3 and rows 1..2; only the attributes change, so the
  // characters still read '.'.
  fillRectAttr(rect(1, 1, 2, 1), 0x3E);
  EXPECT_EQ(rowText(1, 0, 5), ".....");
  EXPECT_EQ(cellOf(1, 1).attr, 0x3E);
  EXPECT_EQ(cellOf(3, 2).attr, 0x3E);
  EXPECT_EQ(cellOf(4, 2).attr, 0x00);

  // Only the border of columns 10..13 by rows 10..12 changes attribute; the inner cell (11, 11)
  // keeps 0x00.
  fillBorderAttr(rect(10, 10, 3, 2), 0x71);
  EXPECT_EQ(cellOf(10, 10).attr, 0x71);
  EXPECT_EQ(cellOf(13, 11).attr, 0x71);
  EXPECT_EQ(cellOf(11, 12).attr, 0x71);
  EXPECT_EQ(cellOf(11, 11).attr, 0x00) << "inside";
  EXPECT_EQ(rowText(11, 10, 4), "....");
}

TEST_F(ScreenDraw, ShadowCoversTheColumnRightAndTheRowBelowFromTheSecondCell) {
  struct Case {
    int scheme;
    bool shaded;
  };
  // The monochrome and LCD schemes replace the shaded characters with a shade character. The two
  // colour schemes keep the characters and change only the attribute.
  for (const Case c : {Case{SCHEME_MONOCHROME, true}, Case{SCHEME_BLACK_WHITE_LCD, true},
                       Case{SCHEME_STANDARD_COLOR, false}, Case{SCHEME_WAY_UGLY, false}}) {
    SCOPED_TRACE(c.scheme);
    // Both the attribute table and the scheme number are set, so the two agree while drawShadow
    // runs.
    screen().attributes = colourSchemeAttributes(c.scheme);
    screen().colourScheme = c.scheme;
    fillScreen('.', 0x1F);
    drawShadow(rect(2, 1, 3, 2));  // columns 2..5, rows 1..3
    const std::uint8_t shadowAttr = colourSchemeAttributes(c.scheme)[ROLE_SHADOW];
    const char s = c.shaded ? '\xB1' : '.';
    EXPECT_EQ(rowText(1, 2, 6), "......");
    EXPECT_EQ(rowText(2, 2, 6), std::string("....") + s + ".");
    EXPECT_EQ(rowText(3, 2, 6), std::string("....") + s + ".");
    // The shadow row below the box starts one column in, covering columns 3..6 of row 4, while
    // column 2 stays plain.
    EXPECT_EQ(rowText(4, 2, 6), std::string(".") + s + s + s + s + ".");
    EXPECT_EQ(cellOf(6, 1).attr, 0x1F) << "the first row has no shadow at its right";
    EXPECT_EQ(cellOf(2, 4).attr, 0x1F) << "the first column has no shadow below it";
    EXPECT_EQ(cellOf(6, 2).attr, shadowAttr);
    EXPECT_EQ(cellOf(6, 4).attr, shadowAttr);
    EXPECT_EQ(cellOf(3, 4).attr, shadowAttr);
    EXPECT_EQ(cellOf(7, 4).attr, 0x1F);
  }
}

TEST_F(ScreenDraw, TextKeepsTheBackgroundWhenAskedAndHotTextMarksTheLetterAfterTheTilde) {
  fillScreen('.', 0x40);
  // Keeping the background takes the high four bits of the cell (0x40) and the low four bits of
  // the given attribute (0x1E), which gives 0x4E. Without it, the attribute is used as given.
  drawText(0, 0, "ab", 0x1E, true);
  EXPECT_EQ(cellOf(0, 0), (platform::Cell{'a', 0x4E}));
  drawText(0, 1, "ab", 0x1E, false);
  EXPECT_EQ(cellOf(1, 1), (platform::Cell{'b', 0x1E}));

  // The tilde takes no cell. F lands at column 0 with the hot attribute 0x74, the rest follow at
  // 0x70, and column 4 stays '.'.
  drawHotText(0, 2, "~File", 0x70, 0x74, false);
  EXPECT_EQ(rowText(2, 0, 5), "File.");
  EXPECT_EQ(cellOf(0, 2).attr, 0x74);
  EXPECT_EQ(cellOf(1, 2).attr, 0x70);

  drawHotText(0, 3, "Save ~As", 0x70, 0x74, false);
  EXPECT_EQ(rowText(3, 0, 8), "Save As.");
  EXPECT_EQ(cellOf(5, 3).attr, 0x74);
  EXPECT_EQ(cellOf(6, 3).attr, 0x70);

  // Each tilde marks the character after it, and keeping the background applies to both
  // attributes: 0x0F over 0x40 gives 0x4F, and 0x07 gives 0x47.
  drawHotText(0, 4, "~F~2 Go", 0x07, 0x0F, true);  // two marked characters
  EXPECT_EQ(rowText(4, 0, 6), "F2 Go.");
  EXPECT_EQ(cellOf(0, 4).attr, 0x4F);
  EXPECT_EQ(cellOf(1, 4).attr, 0x4F);
  EXPECT_EQ(cellOf(2, 4).attr, 0x47);
}

// drawTextBlock: the rows a text fills, one table row per rule.  The block is
// drawn at column 0 of row 0 on a screen of '.', so cells left alone show.
struct BlockCase {
  const char* name;
  std::string_view text;
  int xExtent, yExtent;
  std::uint32_t style;
  std::vector<std::string> rows;  // read from column 0, each as long as written
};
// Lets gtest print a failing parameter by its name rather than as raw bytes.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

// Combines the screen fixture, for its '.'-filled screen, with one table row as the parameter.
class TextBlock : public ScreenDraw, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(TextBlock, BreaksAndAlignsLikeTheStaticControl) {
  const BlockCase& c = GetParam();
  // Uses foreground 0x0E and background 0x01. Only the listed rows are compared, each for the
  // length it was written with.
  drawTextBlock(c.text, rect(0, 0, c.xExtent, c.yExtent), 0x0E, 0x01, c.style);
  for (std::size_t row = 0; row < c.rows.size(); ++row) {
    EXPECT_EQ(rowText(static_cast<int>(row), 0, static_cast<int>(c.rows[row].size())), c.rows[row]) << "row " << row;
  }
}

// A short name, so the wrap cases fit the table.
constexpr std::uint32_t kWrap = TEXT_WORD_WRAP;

// With xExtent 4 the rectangle has 5 columns. Plain text fills 4 per row: 'Hell', then 'o Wo' with
// the newline shown as a blank. A wrapped word may take all 5 columns when a blank follows it.
// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBlock,
    ::testing::Values(
        BlockCase{"PlainLinesAreExtentCharactersLong", "Hello\nWorld", 4, 3, 0, {"Hell.", "o Wo.", "rld..", "....."}},
        BlockCase{"PlainLinesStopAtTheLastRow", "abcdefghijkl", 3, 1, 0, {"abc.", "def.", "...."}},
        BlockCase{"WrapBreaksBeforeTheLastBlankThatFits",
                  "The quick brown fox",
                  9,
                  2,
                  kWrap,
                  {"The quick.", "brown fox.", ".........."}},
        BlockCase{"WrapTakesExtentPlusOneWhenABlankFollows", "abcde fgh", 4, 2, kWrap, {"abcde.", "fgh...", "......"}},
        BlockCase{"WrapSkipsTheBlanksThatStartTheNextLine", "aaaa    bbbb", 5, 2, kWrap, {"aaaa  .", "bbbb...", "......."}},
        BlockCase{"WrapEndsALineAfterANewline", "ab\ncd ef", 9, 2, kWrap, {"ab .......", "cd ef.....", ".........."}},
        BlockCase{"WrapCutsAWordLongerThanTheLine", "abcdefghijkl", 4, 1, kWrap, {"abcd.", "efgh.", "....."}},
        BlockCase{"WrapPutsALastWordOfExtentPlusOneOnTwoLines", "abcde", 4, 2, kWrap, {"abcd.", "e....", "....."}},
        BlockCase{"TabsShowAsBlanks", "a\tb", 9, 0, 0, {"a b......."}},
        BlockCase{"RightAlignedLinesEndInTheLastColumn", "Hi  ", 9, 0, TEXT_RIGHT, {"........Hi."}},
        BlockCase{"RightAlignedWrappedLines", "one two three", 6, 1, kWrap | TEXT_RIGHT, {"one two.", "..three."}},
        BlockCase{"CentredLinesStartHalfTheSpareColumnsIn", "Hi", 9, 0, TEXT_CENTRE, {"...Hi......"}},
        BlockCase{"CentredLineOfExtentPlusOneStartsAtX", "abcd efg", 3, 1, kWrap | TEXT_CENTRE, {"abcd.", "efg.."}},
        BlockCase{"HotKeyMarksAreSkipped", "~Open ~file", 9, 0, TEXT_HOT_KEYS, {"Open file."}},
        BlockCase{"EmptyTextDrawsNothing", "", 9, 1, kWrap, {"..........", ".........."}}),
    [](const ::testing::TestParamInfo<BlockCase>& param) { return std::string(param.param.name); });

TEST_F(ScreenDraw, TextBlockColoursAreBackgroundAndForegroundUnlessCharactersOnly) {
  // The background 0x01 goes into the high four bits and the foreground 0x0E into the low four,
  // which gives 0x1E.
  drawTextBlock("ab", rect(0, 0, 9, 0), 0x0E, 0x01, 0);
  EXPECT_EQ(cellOf(0, 0).attr, 0x1E);
  EXPECT_EQ(cellOf(2, 0).attr, 0x00) << "cells after the text are not cleared";

  // With TEXT_CHARS_ONLY no attributes are written. A tab and a newline each still take a column
  // without writing it: 'c' at column 0, 'd' at 2, 'e' at 4.
  drawTextBlock("c\td\ne", rect(0, 1, 9, 0), 0x0E, 0x01, TEXT_CHARS_ONLY);
  EXPECT_EQ(rowText(1, 0, 6), "c.d.e.") << "tabs and newlines are skipped";
  EXPECT_EQ(cellOf(0, 1).attr, 0x00);
}

}  // namespace
}  // namespace mivora::rud
