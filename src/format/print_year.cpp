/*
 * Produces one line of a printed year calendar per call, writing it indented to the stream and
 * reporting whether the stream is still good. Each page puts the year between two rules on one
 * line, then three blocks of two month grids side by side, then a form feed. Days whose bit is set
 * in a month's mask are bracketed in their cells.
 */
#include <cstdio>

#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "format/date.h"
#include "format/month_grid.h"
#include "format/print_writers.h"

namespace mivora::format {

namespace {

constexpr std::string_view kBodyIndent = "    ";
constexpr int kYearTitleLine = 3;
constexpr int kFirstBlockLine = 5;
constexpr int kBlockLines = 16;
constexpr int kBlocksPerPage = 3;
constexpr int kMonthsPerPage = 6;
constexpr int kFormFeedLine = 53;
constexpr std::size_t kRuleLength = 26;
constexpr std::string_view kGridGap = "  ";
constexpr int kDaysInLongestMonth = 31;

// A grid row with each highlighted day's cell bracketed: "[17]".
std::string highlightedRow(int year, int month, int row, int weekStart, std::uint32_t mask) {
  std::string text = monthGridRow(year, month, row, weekStart);
  if (row < kGridFirstWeekRow) return text;
  for (int day = 1; day <= kDaysInLongestMonth; ++day) {
    // Bit day-1 of the mask marks a day. Bits past the month's length are ignored, so a 31-day
    // mask also works for February.
    if ((mask >> (day - 1) & 1U) == 0 || day > daysInMonth(year, month)) continue;
    GridCell cell = monthGridCell(year, month, day, weekStart);
    if (cell.row != row) continue;
    // Only the cell's first and last characters are replaced, so the row keeps its width and the
    // two grids stay aligned.
    text[static_cast<std::size_t>(cell.column)] = '[';
    text[static_cast<std::size_t>(cell.column + kGridCellWidth - 1)] = ']';
  }
  return text;
}

}  // namespace

bool printYearLine(std::ostream& out, int year, int line, int weekStart, const MonthMaskLookup& maskOf) {
  // A line outside the calendar writes nothing and returns false.
  if (line < 0 || line >= kYearCalendarLines) return false;
  const int page = line / kYearPageLines;
  const int inPage = line % kYearPageLines;

  std::string text;
  if (inPage == kYearTitleLine) {
    std::string rule(rud::getString(rud::STR_SEPARATOR_LINE).substr(0, kRuleLength));
    char number[16];
    // %4u pads the year to four columns, so the title line has the same width for any year below
    // 10000.
    std::snprintf(number, sizeof number, "%4u", static_cast<unsigned>(year));
    text = rule + " " + number + " " + rule;
  } else if (inPage == kFormFeedLine) {
    text = "\f";
  } else if (inPage >= kFirstBlockLine && inPage < kFirstBlockLine + kBlocksPerPage * kBlockLines) {
    const int block = (inPage - kFirstBlockLine) / kBlockLines;
    const int offset = (inPage - kFirstBlockLine) % kBlockLines;
    // Within a block only odd offsets carry grid rows: offset 1 is the grid's title row, offset 3
    // the next row, and so on up to offset 15. Even offsets print blank.
    if (offset % 2 == 1) {
      const int row = (offset - 1) / 2 + kGridTitleRow;
      // Months count from 1. Page 1, block 2 gives 6 + 4 + 1 = 11, so November and December sit
      // side by side.
      const int left = page * kMonthsPerPage + block * 2 + 1;
      // Without a lookup, no day is highlighted.
      auto mask = [&](int month) { return maskOf ? maskOf(year, month) : 0U; };
      text = highlightedRow(year, left, row, weekStart, mask(left)) + std::string(kGridGap) +
             highlightedRow(year, left + 1, row, weekStart, mask(left + 1));
    }
  }
  // A line that matches no case above is still written, as the indent alone.
  out << kBodyIndent << text << "\n";
  return out.good();
}

}  // namespace mivora::format
