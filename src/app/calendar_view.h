#pragma once
// The calendar views: the one-month view (a month grid and the selected
// day's appointments) and the two-month view (two month grids side by
// side).  Both highlight days, step through months and open the schedule
// on the selected date.
#include <span>

#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/rud_types.h"
#include "format/date.h"

namespace mivora::app {

rud::MResult oneMonthViewProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2);
rud::MResult twoMonthViewProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2);

// Control ids of the calendar views.
enum CalendarControl : std::int16_t {
  ID_CAL_GRID = 9,
  ID_CAL_NEXT_GRID = 10,
  ID_CAL_SUMMARY = 161,
  ID_CAL_DATE = 162,
  ID_CAL_PREVIOUS_MONTH = 163,
  ID_CAL_NEXT_MONTH = 164,
  ID_CAL_MARK = 166,
  ID_CAL_DAY_LIST = 173,
  ID_CAL_EXPAND = 511,
};

// "New Date": a date typed in display form; true with the date on OK.
bool runNewDateDialog(rud::WindowHandle owner, format::Date& date);
// Its template, which goes into the table with the views' own.
std::span<const rud::DialogRecord> newDateTemplate();

}  // namespace mivora::app
