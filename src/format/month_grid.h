#pragma once
// The text of a month grid, 28 columns wide: the month's name and year, the
// weekday heading and six week rows of 4-column day cells.  The calendar view
// draws it on screen; the year calendar prints it.
#include <string>

namespace mivora::format {

inline constexpr int kGridWidth = 28;
inline constexpr int kGridCellWidth = 4;
inline constexpr int kGridWeekRows = 6;
// Row numbers: the title, the weekday heading, then weeks 1-6.
inline constexpr int kGridTitleRow = -1;
inline constexpr int kGridHeadingRow = 0;
inline constexpr int kGridFirstWeekRow = 1;

// Week starts (the month-format option).
inline constexpr int kWeekFromSunday = 0;
inline constexpr int kWeekFromMonday = 1;

// Row |row| of the grid of |month| (1-12) of |year|, exactly kGridWidth
// characters; rows outside the grid are blank.
std::string monthGridRow(int year, int month, int row, int weekStart);

// Where the cell of |day| lies: its week row (1-6) and first column.
struct GridCell {
  int row = 0;
  int column = 0;
};
GridCell monthGridCell(int year, int month, int day, int weekStart);

}  // namespace mivora::format
