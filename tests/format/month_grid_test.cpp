/*
 * Tests the text month grid. monthGridRow returns one row of kGridWidth characters: the centred
 * title, the weekday heading or a week row, with the week starting on Sunday or Monday.
 * monthGridCell gives the row and character column of a day. Rows outside the month, or an invalid
 * month, come back as blanks of the same width.
 */
#include "format/month_grid.h"

#include <gtest/gtest.h>

namespace mivora::format {
namespace {

TEST(MonthGrid, SundayFirstRows) {
  // March 2024 begins on a Friday.
  EXPECT_EQ(monthGridRow(2024, 3, kGridTitleRow, kWeekFromSunday), "         March 2024         ");
  EXPECT_EQ(monthGridRow(2024, 3, kGridHeadingRow, kWeekFromSunday), " Su  Mo  Tu  We  Th  Fr  Sa ");
  // Each day has a four-character cell, the number right-aligned in three places and then a space;
  // Friday is the sixth cell, so day 1 starts at offset 20.
  EXPECT_EQ(monthGridRow(2024, 3, 1, kWeekFromSunday), "                      1   2 ");
  EXPECT_EQ(monthGridRow(2024, 3, 2, kWeekFromSunday), "  3   4   5   6   7   8   9 ");
  EXPECT_EQ(monthGridRow(2024, 3, 5, kWeekFromSunday), " 24  25  26  27  28  29  30 ");
  EXPECT_EQ(monthGridRow(2024, 3, 6, kWeekFromSunday), " 31                         ");
}

TEST(MonthGrid, MondayFirstPutsASundayFirstInTheSeventhColumn) {
  // September 2024 begins on a Sunday.
  EXPECT_EQ(monthGridRow(2024, 9, kGridHeadingRow, kWeekFromMonday), " Mo  Tu  We  Th  Fr  Sa  Su ");
  EXPECT_EQ(monthGridRow(2024, 9, 1, kWeekFromMonday), "                          1 ");
  GridCell first = monthGridCell(2024, 9, 1, kWeekFromMonday);
  EXPECT_EQ(first.row, 1);
  // The column is the character offset of the cell: in a Monday-first week Sunday is the seventh
  // cell, 6 * 4 = 24.
  EXPECT_EQ(first.column, 24);
  GridCell last = monthGridCell(2024, 9, 30, kWeekFromMonday);
  EXPECT_EQ(last.row, 6);
  // 30 September 2024 is a Monday, so it opens row 6 at column 0.
  EXPECT_EQ(last.column, 0);
}

TEST(MonthGrid, LeapFebruaryAndTitleCentring) {
  EXPECT_EQ(monthGridRow(2000, 2, 5, kWeekFromSunday), " 27  28  29                 ");
  EXPECT_EQ(monthGridRow(1999, 2, 5, kWeekFromSunday), " 28                         ");
  EXPECT_EQ(monthGridRow(2099, 9, kGridTitleRow, kWeekFromSunday), "       September 2099       ");
  // The title is centred: "May 2024" has 8 characters, leaving 20 spaces split 10 and 10.
  EXPECT_EQ(monthGridRow(2024, 5, kGridTitleRow, kWeekFromSunday), "          May 2024          ");
}

TEST(MonthGrid, RowsOutsideTheGridAreBlank) {
  EXPECT_EQ(monthGridRow(2024, 3, 7, kWeekFromSunday), std::string(kGridWidth, ' '));
  EXPECT_EQ(monthGridRow(2024, 3, -2, kWeekFromSunday), std::string(kGridWidth, ' '));
  EXPECT_EQ(monthGridRow(2024, 13, 1, kWeekFromSunday), std::string(kGridWidth, ' '));
  // February 2015 fills four rows exactly.
  EXPECT_EQ(monthGridRow(2015, 2, 5, kWeekFromSunday), std::string(kGridWidth, ' '));
}

TEST(MonthGrid, EveryRowIsTheGridWidth) {
  // Each month of one year, each row from the title through the last week row and both week starts
  // must give rows of exactly kGridWidth.
  for (int month = 1; month <= 12; ++month)
    for (int row = kGridTitleRow; row <= kGridWeekRows; ++row)
      for (int start : {kWeekFromSunday, kWeekFromMonday})
        ASSERT_EQ(monthGridRow(2031, month, row, start).size(), static_cast<std::size_t>(kGridWidth));
}

}  // namespace
}  // namespace mivora::format
