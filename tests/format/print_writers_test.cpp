/*
 * Checks, byte for byte, the text the print writers send to a stream: page headers, one-line
 * summary records, expanded records with a name column, address labels, itinerary pages and the
 * two-page year calendar. Each test writes into an ostringstream and compares either the whole
 * string or the lines that linesOf splits out of it. The expected padding is built with blanks,
 * padded and the 70-dash kRule. Label layouts run as one parameterised table of LabelCase rows.
 * The label test that reads the settings resets the global options before and after itself, so no
 * other test sees its values.
 */
#include "format/print_writers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "format/month_grid.h"
#include "settings/options.h"

namespace mivora::format {
namespace {

// The separator that headers and expanded records print after a four-space margin; titles centre
// against its 70 columns.
const std::string kRule(70, '-');
std::string blanks(std::size_t n) { return std::string(n, ' '); }
// Pads with blanks but never shortens, because std::max keeps a longer text whole: padded("Hill",
// 40) is Hill plus 36 blanks, while a 50-character text comes back unchanged.
std::string padded(std::string text, std::size_t width) {
  text.resize(std::max(width, text.size()), ' ');
  return text;
}

// Splits at newlines only and drops them; a final newline adds no empty element, and carriage
// returns or form feeds stay inside their line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(PrintHeader, CentredTitleAndSeparator) {
  std::ostringstream out;
  // The string id sets the wording: the summary form puts the name first and the expanded form
  // puts it last.
  ASSERT_TRUE(printHeader(out, "Telephone", rud::STR_FORMAT_SUMMARY));
  // Titles centre with the odd column dropped: "Telephone Summary" is 17 long, so (70 - 17) / 2
  // gives 26 blanks, and "Expanded Memo" is 13, which gives 28.
  EXPECT_EQ(out.str(), "\n\n\n    " + blanks(26) + "Telephone Summary\n\n    " + kRule + "\n\n");

  std::ostringstream expanded;
  ASSERT_TRUE(printHeader(expanded, "Memo", rud::STR_FORMAT_EXPANDED));
  EXPECT_EQ(expanded.str(), "\n\n\n    " + blanks(28) + "Expanded Memo\n\n    " + kRule + "\n\n");
}

TEST(PrintSummaryRecord, DropsTheHandleAndMarksTheFirstLineBreak) {
  std::ostringstream out;
  // The literal is split after \x0E so the escape does not swallow the hex digits that follow it.
  // Everything from \x0E on is dropped, and only the first \r becomes '*'; later breaks are kept.
  ASSERT_TRUE(printSummaryRecord(out, "Smith\rJr\rIII  555\x0E" "0000001A"));
  ASSERT_TRUE(printSummaryRecord(out, "Plain line\x0E" "00000002"));
  EXPECT_EQ(out.str(), "    Smith*Jr\rIII  555\n    Plain line\n");
}

TEST(PrintExpandedRecord, NamesRightAlignedValuesInDisplayFormWrapped) {
  // The kind picks the display form: dates and times are converted, and kind 0 prints the value as
  // stored.
  const PrintField fields[] = {{"Date", kFieldKindDate}, {"Start", kFieldKindTime}, {"Stop", kFieldKindTime},
                               {"Description", 0}};
  std::ostringstream out;
  std::string description = "Lunch with the whole team at the harbour restaurant, then a walk back along the river";
  // Values follow the fields in tab order, and the empty Stop value prints no line at all. Names
  // are right-aligned to the longest one, so Date gets 11 - 4 = 7 blanks and Start gets 6; wrapped
  // lines indent by the 14 columns of the name column.
  ASSERT_TRUE(printExpandedRecord(out, fields, "2024-03-05\t13:15\t\t" + description, DisplayFormat{}));
  // Name column: "Description" (11) + " : " = 14; text width 56.
  EXPECT_EQ(out.str(), "    " + blanks(7) + "Date : " + padded("03/05/2024", 56) + "\n" +  //
                           "    " + blanks(6) + "Start : " + padded("01:15p", 56) + "\n" +
                           "    Description : " + padded("Lunch with the whole team at the harbour restaurant,", 56) +
                           "\n" + "    " + blanks(14) + padded("then a walk back along the river", 56) + "\n" +
                           "    " + kRule + "\n");
}

TEST(PrintExpandedRecord, EmptyRecordPrintsOnlyTheSeparator) {
  const PrintField fields[] = {{"Memo", 0}};
  std::ostringstream out;
  ASSERT_TRUE(printExpandedRecord(out, fields, "", DisplayFormat{}));
  // With no values no field line is printed, yet the separator still closes the record.
  EXPECT_EQ(out.str(), "    " + kRule + "\n");
}

TEST(PrintExpandedRecord, MemoLinesKeepTheirBreaks) {
  const PrintField fields[] = {{"Memo", 0}};
  std::ostringstream out;
  ASSERT_TRUE(printExpandedRecord(out, fields, "first\r\rthird", DisplayFormat{}));
  // Each \r starts a new memo line. The empty middle line is all blanks: 7 for "Memo : " plus 63 =
  // 70 - 7 columns of text. Later lines indent past the name column.
  EXPECT_EQ(linesOf(out.str()), (std::vector<std::string>{"    Memo : " + padded("first", 63), "    " + blanks(7 + 63),
                                                          "           " + padded("third", 63), "    " + kRule}));
}

// One label layout: the record type, a tab-separated record, the label length in lines, the name
// format, and the lines expected before padding.
struct LabelCase {
  const char* name;
  int type;
  std::string record;
  int lines;
  int nameFormat;
  std::vector<std::string> expected;  // without padding
};
// Lets gtest print the case name in failure messages instead of the raw bytes of the struct.
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class PrintLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(PrintLabelTest, Lines) {
  const LabelCase& c = GetParam();
  std::ostringstream out;
  ASSERT_TRUE(printLabelRecord(out, c.type, c.record, c.lines, c.nameFormat));
  std::vector<std::string> expected;
  // Non-empty lines are padded to kLabelWidth, but empty ones are expected as "", so the writer
  // must leave blank label lines unpadded.
  for (const std::string& line : c.expected) expected.push_back(line.empty() ? "" : padded(line, kLabelWidth));
  EXPECT_EQ(linesOf(out.str()), expected);
}

// A telephone label prints field 1, skips field 2 and splits field 3 at each break. A business
// card puts field 2 before field 1 and then prints fields 6 and 7. Blank lines fill up to the
// label length, and extra lines are cut. A reversed name moves the part after the comma to the
// front, so "Smith, John" becomes John Smith. Wrapping at 40 keeps "The Old Rectory at the far end
// of Long" (38 characters), because adding " Meadow" would pass 40.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PrintLabelTest,
    ::testing::Values(
        LabelCase{"TelephoneNameAndAddress", kTelephoneType, "John Smith\t555-1234\t12 Main St\rSpringfield", 4,
                  kLabelNameAsIs, {"John Smith", "12 Main St", "Springfield", ""}},
        LabelCase{"EmptyAddressLeavesBlankLines", kTelephoneType, "John Smith\t555-1234\t\t", 6, kLabelNameAsIs,
                  {"John Smith", "", "", "", "", ""}},
        LabelCase{"BusinessCardOrder", kBusinessCardType, "Acme Ltd\tJane Doe\t555\tCEO\t\tBox 9\t1 Road", 6,
                  kLabelNameAsIs, {"Jane Doe", "Acme Ltd", "Box 9", "1 Road", "", ""}},
        LabelCase{"CutAtTheLabelLength", kBusinessCardType, "Acme\tJane Doe\t\t\t\tBox 9\t1 Road\rTown\rState", 4,
                  kLabelNameAsIs, {"Jane Doe", "Acme", "Box 9", "1 Road"}},
        LabelCase{"EmptyPiecesSkipped", kTelephoneType, "Jo\t\t\r\rHill", 3, kLabelNameAsIs, {"Jo", "Hill", ""}},
        LabelCase{"LongFieldsWrapAtForty", kTelephoneType,
                  "Jo\t\tThe Old Rectory at the far end of Long Meadow Lane", 3, kLabelNameAsIs,
                  {"Jo", "The Old Rectory at the far end of Long", "Meadow Lane"}},
        LabelCase{"ReversedName", kTelephoneType, "Smith, John\t\tHill", 2, kLabelNameReversed, {"John Smith", "Hill"}},
        LabelCase{"ReversedNameAfterLineBreakUpToBlankLine", kTelephoneType, "Doe,\rJane\rMary\r\rnotes", 3,
                  kLabelNameReversed, {"Jane", "Mary Doe", ""}},
        LabelCase{"ReversedWithoutCommaUnchanged", kTelephoneType, "Cher", 1, kLabelNameReversed, {"Cher"}},
        LabelCase{"CommaBeyondFortyCutsTheLastName", kTelephoneType, std::string(45, 'x') + ",Al", 2,
                  kLabelNameReversed, {"Al", std::string(40, 'x')}},
        LabelCase{"OtherTypesPrintBlankLabels", 0x200, "A memo", 2, kLabelNameAsIs, {"", ""}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PrintLabel, ReadsTheLabelOptions) {
  // Options are global: resetting them here keeps values left by other tests out.
  settings::resetOptions();
  settings::optSet(settings::OPT_LABEL_LINES, 3);
  settings::optSet(settings::OPT_LABEL_NAME_FORMAT, kLabelNameReversed);
  std::ostringstream out;
  // This overload reads the label length and name format from the options set just above.
  ASSERT_TRUE(printLabelRecord(out, kTelephoneType, "Smith, John\t\tHill"));
  EXPECT_EQ(linesOf(out.str()), (std::vector<std::string>{padded("John Smith", 40), padded("Hill", 40), ""}));
  settings::resetOptions();
}

TEST(PrintItinerary, HeaderForOneDayOrARange) {
  std::ostringstream day;
  ASSERT_TRUE(printItineraryHeader(day, "Schedule", "2024-03-05", "2024-03-05", DisplayFormat{}));
  // A single day reads "for" and a range reads "from ... to". Both centre in 70 columns after a
  // ten-blank margin: (70 - 33) / 2 = 18 and (70 - 48) / 2 = 11.
  EXPECT_EQ(day.str(), "\n\n\n          " + blanks(18) + "Schedule itinerary for 03/05/2024\n\n");
  std::ostringstream range;
  ASSERT_TRUE(printItineraryHeader(range, "Schedule", "2024-03-05", "2024-04-01", DisplayFormat{}));
  EXPECT_EQ(range.str(), "\n\n\n          " + blanks(11) + "Schedule itinerary from 03/05/2024 to 04/01/2024\n\n");
}

TEST(PrintItinerary, DateLineOncePerDayTimesBesideTheDescription) {
  std::ostringstream out;
  // Carries the date of the last record printed from call to call; starting empty makes the first
  // record print its date line.
  std::string previous;
  DisplayFormat format;
  // Fields are date, start, stop, alarm and description; start and stop join as "09:00a-10:30a" in
  // the 17-column time column.
  ASSERT_TRUE(printItineraryRecord(out, "2024-03-05\t09:00\t10:30\t\tTeam meeting", "Alarm", previous, format));
  // With no stop only the start shows, and the alarm time gets a line of its own under the label
  // passed in, with the description column left blank.
  ASSERT_TRUE(printItineraryRecord(out, "2024-03-05\t13:15\t\t13:00\tDentist", "Alarm", previous, format));
  // An untimed record leaves the time column blank and wraps its description at 43; the first
  // piece is exactly 43 characters.
  ASSERT_TRUE(printItineraryRecord(
      out, "2024-03-06\t\t\t\tCall the garage about the brakes, the tyres and the long overdue service", "Alarm",
      previous, format));
  // Only a change of date prints a dash line, so the second record, which shares the first one's
  // date, printed none.
  EXPECT_EQ(previous, "2024-03-06");
  const std::string indent = blanks(10);
  const std::string dashes(24, '-');
  // Every record starts with a blank line. A date line is 24 dashes, the date with a blank on each
  // side, then 24 dashes again: 60 columns in all.
  EXPECT_EQ(linesOf(out.str()),
            (std::vector<std::string>{
                "",
                indent + dashes + " 03/05/2024 " + dashes,
                indent + padded("09:00a-10:30a", 17) + " " + padded("Team meeting", 43),
                "",
                indent + padded("01:15p", 17) + " " + padded("Dentist", 43),
                indent + padded("Alarm 01:00p", 17) + " " + blanks(43),
                "",
                indent + dashes + " 03/06/2024 " + dashes,
                indent + blanks(17) + " " + padded("Call the garage about the brakes, the tyres", 43),
                indent + blanks(17) + " " + padded("and the long overdue service", 43),
            }));
}

// Day masks for the year calendar: 1 January and 31 December highlighted.
std::uint32_t sampleMasks(int, int month) {
  // Bit d - 1 marks day d, so 1U is the 1st and 1U << 30 is the 31st; other months have no
  // highlights.
  if (month == 1) return 1U;
  if (month == 12) return 1U << 30;
  return 0;
}

// Uses EXPECT rather than ASSERT because gtest's fatal assertions compile only in functions
// returning void.
std::vector<std::string> yearCalendar(int year, int weekStart) {
  std::ostringstream out;
  for (int line = 0; line < kYearCalendarLines; ++line)
    EXPECT_TRUE(printYearLine(out, year, line, weekStart, sampleMasks));
  return linesOf(out.str());
}

TEST(PrintYear, TwoPagesOfThreeMonthPairs) {
  std::vector<std::string> lines = yearCalendar(2024, kWeekFromSunday);
  // Two pages of 54 lines. After the year rule at lines[3], each page holds three month pairs
  // whose titles sit at lines[6], lines[22] and lines[38], and lines[53] ends the page with a form
  // feed. Even blank lines keep the four-space margin.
  ASSERT_EQ(lines.size(), 108u);
  const std::string rule(26, '-');
  for (int page : {0, 54}) {
    // The 26-dash rules around " 2024 " make 58 columns, the width of two 28-column grids and the
    // two-blank gap between them.
    EXPECT_EQ(lines[page + 3], "    " + rule + " 2024 " + rule);
    EXPECT_EQ(lines[page + 53], "    \f");
    for (int empty : {0, 1, 2, 4, 5, 7, 9, 21, 23, 37, 39}) EXPECT_EQ(lines[page + empty], "    ") << page + empty;
  }
  // Each line holds the left month's grid row, two blanks, then the right month's row; the first
  // pair is January and February.
  EXPECT_EQ(lines[6], "    " + monthGridRow(2024, 1, kGridTitleRow, 0) + "  " + monthGridRow(2024, 2, kGridTitleRow, 0));
  EXPECT_EQ(lines[8], "    " + monthGridRow(2024, 1, kGridHeadingRow, 0) + "  " +
                          monthGridRow(2024, 2, kGridHeadingRow, 0));
  EXPECT_EQ(lines[22], "    " + monthGridRow(2024, 3, kGridTitleRow, 0) + "  " +
                           monthGridRow(2024, 4, kGridTitleRow, 0));
  EXPECT_EQ(lines[38 + 54], "    " + monthGridRow(2024, 11, kGridTitleRow, 0) + "  " +
                                monthGridRow(2024, 12, kGridTitleRow, 0));
  // The second page starts with July, found at offset 4, just past the margin.
  EXPECT_EQ(lines[6 + 54].substr(4, 28), monthGridRow(2024, 7, kGridTitleRow, 0));
}

TEST(PrintYear, HighlightedDaysAreBracketed) {
  std::vector<std::string> lines = yearCalendar(2024, kWeekFromSunday);
  // 1 January 2024 is a Monday: week row 1 of the first pair is line 10.
  EXPECT_EQ(lines[10].substr(4, 28), "    [ 1]  2   3   4   5   6 ");
  // February has no bits set, so its half matches the plain grid row; the right half starts at 34
  // = 4 + 28 + 2.
  EXPECT_EQ(lines[10].substr(34), monthGridRow(2024, 2, 1, kWeekFromSunday));
  // 31 December 2024 is a Tuesday in week row 5, which the third pair of the
  // second page (from line 37) prints on line 37 + 2 * 5 + 3.
  EXPECT_EQ(lines[54 + 50].substr(34), " 29  30 [31]                ");
}

TEST(PrintYear, MondayWeeksAndLinesOutsideTheCalendar) {
  std::vector<std::string> lines = yearCalendar(2024, kWeekFromMonday);
  // Weeks starting on Monday change the headings and put Monday 1 January in the first cell.
  EXPECT_EQ(lines[8].substr(4, 28), " Mo  Tu  We  Th  Fr  Sa  Su ");
  EXPECT_EQ(lines[10].substr(4, 28), "[ 1]  2   3   4   5   6   7 ");
  std::ostringstream out;
  EXPECT_FALSE(printYearLine(out, 2024, 108, kWeekFromSunday, sampleMasks));
  EXPECT_FALSE(printYearLine(out, 2024, -1, kWeekFromSunday, sampleMasks));
  // A null mask function is allowed and prints rows without brackets.
  EXPECT_TRUE(printYearLine(out, 2024, 10, kWeekFromSunday, nullptr));
  EXPECT_EQ(out.str(), "    " + monthGridRow(2024, 1, 1, 0) + "  " + monthGridRow(2024, 2, 1, 0) + "\n");
}

TEST(PrintWriters, ReportAFailedStream) {
  std::ostringstream out;
  // The stream has failed before any writing, so each writer must return false.
  out.setstate(std::ios::badbit);
  EXPECT_FALSE(printSummaryRecord(out, "x"));
  EXPECT_FALSE(printYearLine(out, 2024, 0, kWeekFromSunday, sampleMasks));
}

}  // namespace
}  // namespace mivora::format
