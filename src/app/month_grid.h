#pragma once
// The month grid control: a month as a 28-column grid of days, one of them
// selected.  Highlighted days show inverted, today between « and ».  The
// keys and the mouse move the selected date; every change is told to the
// owner (MSG_CONTROL code 2 with GridChange flags).
#include <cstdint>

#include "cpmsrc/rud_types.h"
#include "format/date.h"

namespace mivora::app {

rud::MResult monthGridProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2);

// Messages to the grid; each repaints.
enum GridMessage : rud::MessageId {
  GRID_SET_DATE = 4116,        // mp1 const format::Date* (null: today)
  GRID_GET_DATE = 4117,        // mp1 format::Date* receiving the date
  GRID_SET_WEEK_START = 4118,  // mp1 0 Sunday, 1 Monday
  GRID_MOVE = 4121,            // high word of mp1: months to add, signed
  GRID_SET_LIMITS = 4122,      // mp1, mp2 const format::Date*: earliest, latest
  GRID_SET_HIGHLIGHTS = 4124,  // mp1 the day mask, bit d-1 = day d
};

// Notifications to the owner.
inline constexpr int GRID_DOUBLE_CLICK = 1;  // MSG_CONTROL: a day was double-clicked
inline constexpr int GRID_DATE_CHANGED = 2;  // MSG_CONTROL, mp2 GridChange flags
inline constexpr int GRID_OUT_OF_RANGE = 3;  // MSG_NOTIFY_PARENT, mp2 GridLimit

enum GridChange : int { GRID_DAY_CHANGED = 0x1, GRID_MONTH_CHANGED = 0x2, GRID_YEAR_CHANGED = 0x4 };
enum GridLimit : int { GRID_BEFORE_EARLIEST = 1, GRID_AFTER_LATEST = 2 };

// Class style: a grid that only shows its month (keys and clicks do nothing).
inline constexpr std::uint32_t GS_DISPLAY_ONLY = 0x0001;

// Geometry, relative to the grid: the week rows start at row 3, every second row.
inline constexpr int kGridFirstWeekScreenRow = 3;
inline constexpr int kGridColumns = 28;
inline constexpr int kGridRows = 15;

}  // namespace mivora::app
