/*
 * Builds the text rows of a month grid and finds where each day's cell lies. monthGridCell turns a
 * day into a row and column from the column of the month's first day. monthGridRow starts from a
 * 28-blank line and overwrites it through put. It writes the localized month name and year on the
 * title row, the weekday heading on row 0, and on each week row the 4-character slices of the
 * day-number string for the days that fall there.
 */
#include "format/month_grid.h"

#include <algorithm>
#include <string_view>

#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "format/date.h"

namespace mivora::format {

namespace {

constexpr int kDaysPerWeek = 7;
// The title is centred over the first 23 columns.
constexpr int kTitleSpan = 23;

// The column of the 1st: its weekday, moved back by one when weeks start on Monday. Adding 7
// before taking % keeps the result in 0-6 when the weekday is 0.
int offsetOfFirst(int year, int month, int weekStart) {
  int weekday = dayOfWeek(Date{static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(month), 1});
  return (weekday - (weekStart == kWeekFromMonday ? 1 : 0) + kDaysPerWeek) % kDaysPerWeek;
}

// Writes text over the line from column on, cut at the line's end.
void put(std::string& line, int column, std::string_view text) {
  // Columns outside the line are ignored. count is capped by the room left, so writing never makes
  // the line longer than kGridWidth.
  if (column < 0 || column >= kGridWidth) return;
  std::size_t at = static_cast<std::size_t>(column);
  std::size_t count = std::min(text.size(), line.size() - at);
  line.replace(at, count, text.substr(0, count));
}

}  // namespace

GridCell monthGridCell(int year, int month, int day, int weekStart) {
  // Example: with the 1st at column offset 3, day 10 has index 12, which gives row 1 + 1 = 2 and
  // column 4 * 5 = 20.
  int index = offsetOfFirst(year, month, weekStart) + day - 1;
  return GridCell{kGridFirstWeekRow + index / kDaysPerWeek, kGridCellWidth * (index % kDaysPerWeek)};
}

std::string monthGridRow(int year, int month, int row, int weekStart) {
  std::string line(kGridWidth, ' ');
  if (month < 1 || month > 12) return line;
  if (row == kGridTitleRow) {
    // Month names use consecutive string ids starting at January.
    std::string_view name = rud::getString(rud::STR_MONTH_JANUARY + month - 1);
    std::string title = std::string(name) + " " + std::to_string(year);
    // Centring uses only the name's length, so the year simply follows it. For example, "March" (5
    // characters) starts at column 9.
    put(line, (kTitleSpan - static_cast<int>(name.size())) / 2, title);
  } else if (row == kGridHeadingRow) {
    std::string_view sunday = rud::getString(rud::STR_WEEKDAY_SUNDAY_SHORT);
    std::string_view rest = rud::getString(rud::STR_WEEKDAYS_FROM_MONDAY);
    // With Monday-first weeks, the short Sunday name goes after the Monday-to-Saturday names.
    std::string heading =
        weekStart == kWeekFromMonday ? std::string(rest) + std::string(sunday) : std::string(sunday) + std::string(rest);
    put(line, 0, heading);
  } else if (row >= kGridFirstWeekRow && row < kGridFirstWeekRow + kGridWeekRows) {
    // Day d's text is the 4-character slot at offset 4 * (d - 1). The size check skips days that
    // have no slot in the string.
    std::string_view numbers = rud::getString(rud::STR_DAY_NUMBERS);
    // Every day of the month is checked on each row, and only those whose cell lies on this row
    // are written.
    for (int day = 1; day <= daysInMonth(year, month); ++day) {
      GridCell cell = monthGridCell(year, month, day, weekStart);
      std::size_t at = static_cast<std::size_t>(kGridCellWidth * (day - 1));
      if (cell.row == row && at < numbers.size()) put(line, cell.column, numbers.substr(at, kGridCellWidth));
    }
  }
  return line;
}

}  // namespace mivora::format
