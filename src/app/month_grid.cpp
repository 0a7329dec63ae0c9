// The month grid control.  Its state is the highlight mask, the week start,
// the selected date and the two limits; the month shown is the selected
// date's.  Dates outside the limits are refused and reported to the owner.
#include "app/month_grid.h"

#include <string>

#include "app/window_text.h"
#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/default_window_proc.h"
#include "cpmsrc/keyboard.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/screen_draw.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "format/month_grid.h"

namespace mivora::app {

namespace {

// Used both as the step of the Up and Down keys and as the number of cells in a week row when
// dayAt turns a point into a day.
constexpr int kDaysPerWeek = 7;
constexpr std::uint8_t kTodayLeft = 174;   // «
constexpr std::uint8_t kTodayRight = 175;  // »
// The schemes that have only two colours: the selection is never shown in
// the focus colour there, it would look like any highlighted day.
constexpr int kTwoColourSchemes[] = {rud::SCHEME_MONOCHROME, rud::SCHEME_BLACK_WHITE_LCD};

// One per grid window: create allocates it and stores it in the window's instanceData, and destroy
// frees it. In highlights, bit d-1 stands for day d, so bits 0 to 30 cover days 1 to 31; earliest
// and latest are inclusive bounds that selectDate checks on every change.
struct GridState {
  std::uint32_t highlights = 0;
  std::uint8_t weekStart = format::kWeekFromSunday;
  format::Date date{};
  format::Date earliest = format::kFirstUserDate;
  format::Date latest = format::kLastUserDate;
};

// The keypad's digits with Num Lock on: the scan code of the arrow key and the digit.
constexpr std::uint16_t kKeypad2 = 0x5032;
constexpr std::uint16_t kKeypad3 = 0x5133;
constexpr std::uint16_t kKeypad4 = 0x4B34;
constexpr std::uint16_t kKeypad6 = 0x4D36;
constexpr std::uint16_t kKeypad7 = 0x4737;
constexpr std::uint16_t kKeypad8 = 0x4838;
constexpr std::uint16_t kKeypad9 = 0x4939;

// A key and how it moves the date: days, or months, or to today.
struct GridKey {
  // In each entry only one way of moving takes effect: gridKey checks today first, then months,
  // then days.
  std::uint16_t key;
  int days;
  int months;
  bool today;
};
// Each move is listed twice, once for the named key and once for the keypad digit, and both map to
// the same move; Up and Down step a whole week.
constexpr GridKey kGridKeys[] = {
    {rud::KEY_LEFT, -1, 0, false},           {kKeypad4, -1, 0, false},
    {rud::KEY_RIGHT, 1, 0, false},           {kKeypad6, 1, 0, false},
    {rud::KEY_UP, -kDaysPerWeek, 0, false},  {kKeypad8, -kDaysPerWeek, 0, false},
    {rud::KEY_DOWN, kDaysPerWeek, 0, false}, {kKeypad2, kDaysPerWeek, 0, false},
    {rud::KEY_PGUP, 0, -1, false},           {kKeypad9, 0, -1, false},
    {rud::KEY_PGDN, 0, 1, false},            {kKeypad3, 0, 1, false},
    {rud::KEY_HOME, 0, 0, true},             {kKeypad7, 0, 0, true},
};

// Returns null for an unknown window, or for one whose create has not yet stored a state;
// monthGridProc then leaves the message to the default procedure.
GridState* stateOf(rud::WindowHandle hwnd) {
  rud::WindowRecord* w = rud::windowRecord(hwnd);
  return w == nullptr ? nullptr : static_cast<GridState*>(w->instanceData);
}

format::Date todayDate() {
  format::Date d;
  format::today(d);
  return d;
}

// Only marks the window and its children for painting; the drawing itself happens later in
// paintGrid, on MSG_PAINT.
void repaint(rud::WindowHandle hwnd) { rud::invalidateWindowTree(hwnd); }

// Pairs the control's id with the notice code, so one owner can tell several grids apart.
void tellOwner(rud::WindowHandle hwnd, int code, rud::MParam data) {
  const rud::WindowRecord* w = rud::windowRecord(hwnd);
  rud::sendMessage(w->parent, rud::MSG_CONTROL, rud::makePair(w->id, code), data);
}

// Compares field by field. Example: going from 31 January to 1 February of the same year sets DAY
// and MONTH, giving 0x3; going from 5 March 2023 to 5 March 2024 gives 0x4 only.
int changeFlags(format::Date from, format::Date to) {
  int flags = 0;
  if (from.day != to.day) flags |= GRID_DAY_CHANGED;
  if (from.month != to.month) flags |= GRID_MONTH_CHANGED;
  if (from.year != to.year) flags |= GRID_YEAR_CHANGED;
  return flags;
}

// Selects date when it lies within the limits; otherwise the owner hears
// which limit was passed and the date stays.  A change in the same month
// made by the mouse is told with flags 0.
bool selectDate(rud::WindowHandle hwnd, GridState& s, format::Date date, bool byMouse = false) {
  const rud::WindowRecord* w = rud::windowRecord(hwnd);
  // Both limits are inclusive: a date equal to earliest or latest is accepted.
  const bool early = format::compareDates(date, s.earliest) < 0;
  if (early || format::compareDates(date, s.latest) > 0) {
    rud::sendMessage(w->parent, rud::MSG_NOTIFY_PARENT, rud::makePair(w->id, GRID_OUT_OF_RANGE),
                     early ? GRID_BEFORE_EARLIEST : GRID_AFTER_LATEST);
    return false;
  }
  // Reselecting the current date succeeds with no repaint and no notice, so dragging over one cell
  // does not flood the owner.
  if (date == s.date) return true;
  int flags = changeFlags(s.date, date);
  // selectDayAt, the only caller that passes byMouse, changes only the day, so every change made
  // by the mouse reaches the owner with flags 0.
  if (byMouse && (flags & (GRID_MONTH_CHANGED | GRID_YEAR_CHANGED)) == 0) flags = 0;
  // The date is stored before the repaint and the notice, so an owner that reads GRID_GET_DATE
  // while handling GRID_DATE_CHANGED sees the new date.
  s.date = date;
  repaint(hwnd);
  tellOwner(hwnd, GRID_DATE_CHANGED, flags);
  return true;
}

// A result outside the limits is refused by selectDate, and the selected date stays where it was.
void moveMonths(rud::WindowHandle hwnd, GridState& s, int months) {
  format::Date d = s.date;
  format::addMonths(d, months);
  selectDate(hwnd, s, d);
}

// Returns true for any mapped key, even when the limits refuse the move, so that key never reaches
// the default procedure.
bool gridKey(rud::WindowHandle hwnd, GridState& s, std::uint16_t key) {
  for (const GridKey& k : kGridKeys) {
    if (k.key != key) continue;
    if (k.today) {
      selectDate(hwnd, s, todayDate());
    } else if (k.months != 0) {
      moveMonths(hwnd, s, k.months);
    } else {
      format::Date d = s.date;
      format::addDays(d, k.days);
      selectDate(hwnd, s, d);
    }
    return true;
  }
  return false;
}

// The column of day 1 divided by the cell width gives its position in the week row, 0 to 6, as set
// by weekStart.
int firstDayOffset(const GridState& s) {
  return format::monthGridCell(s.date.year, s.date.month, 1, s.weekStart).column / format::kGridCellWidth;
}

// The day of the shown month under a point relative to the grid, or 0.
int dayAt(const GridState& s, rud::Point p) {
  // Week rows lie on every second screen row from kGridFirstWeekScreenRow on, so the rows between
  // them, and points left of, right of or above the grid, hit no day.
  const int row = p.y - kGridFirstWeekScreenRow;
  if (row < 0 || row % 2 != 0 || p.x < 0 || p.x >= kGridColumns) return 0;
  const int week = row / 2;
  if (week >= format::kGridWeekRows) return 0;
  // Example: if day 1 sits in position 3 and the point is in the second week row (week 1), cell 2,
  // then day = 7 + 2 - 3 + 1 = 7. Cells before day 1 or after the month's last day come out below
  // 1 or above daysInMonth and give 0.
  const int day = week * kDaysPerWeek + p.x / format::kGridCellWidth - firstDayOffset(s) + 1;
  return day >= 1 && day <= format::daysInMonth(s.date.year, s.date.month) ? day : 0;
}

// mp1 holds the signed x in its low half and the signed y in its high half. Returns true whenever
// a day lies under the point, even if selectDate then refuses it because of the limits.
bool selectDayAt(rud::WindowHandle hwnd, GridState& s, rud::MParam mp1) {
  const int day = dayAt(s, rud::Point{rud::lowSigned(mp1), rud::highSigned(mp1)});
  if (day == 0) return false;
  format::Date d = s.date;
  d.day = static_cast<std::uint8_t>(day);
  selectDate(hwnd, s, d, true);
  return true;
}

bool twoColours() {
  const int scheme = rud::screen().colourScheme;
  for (int s : kTwoColourSchemes) {
    if (s == scheme) return true;
  }
  return false;
}

// Exchanges the two nibbles of a text attribute, its foreground and background: 0x1F becomes 0xF1.
// The cast drops the bits shifted out above 8.
std::uint8_t swapped(std::uint8_t attr) { return static_cast<std::uint8_t>((attr << 4) | (attr >> 4)); }

void paintGrid(rud::WindowHandle hwnd, const GridState& s) {
  const rud::WindowRecord* w = rud::windowRecord(hwnd);
  const int x = w->rect.x;
  const int y = w->rect.y;
  const std::uint8_t normal = rud::roleAttribute(rud::ROLE_FRAME_INTERIOR);
  rud::fillRect(w->rect, ' ', normal);
  const int year = s.date.year;
  const int month = s.date.month;
  rud::drawText(x, y, format::monthGridRow(year, month, format::kGridTitleRow, s.weekStart), normal, false);
  rud::drawText(x, y + 1, format::monthGridRow(year, month, format::kGridHeadingRow, s.weekStart), normal, false);
  for (int week = 0; week < format::kGridWeekRows; ++week) {
    rud::drawText(x, y + kGridFirstWeekScreenRow + 2 * week,
                  format::monthGridRow(year, month, format::kGridFirstWeekRow + week, s.weekStart), normal, false);
  }
  // The focus colour marks the selection only while the grid has the focus, and never on the
  // two-colour schemes.
  const bool showFocus = rud::queryFocus() == hwnd && !twoColours();
  const std::uint8_t selection = rud::roleAttribute(showFocus ? rud::ROLE_LIST_CURRENT : rud::ROLE_ENTRY_SELECTION);
  const format::Date today = todayDate();
  for (int day = 1; day <= format::daysInMonth(year, month); ++day) {
    const format::GridCell cell = format::monthGridCell(year, month, day, s.weekStart);
    const int cx = x + cell.column;
    // Each week row takes two screen rows, so the cell's row in the format grid, counted from its
    // first week row, is doubled.
    const int cy = y + kGridFirstWeekScreenRow + 2 * (cell.row - format::kGridFirstWeekRow);
    const rud::Rect cellRect = rud::makeRect(cx, cy, format::kGridCellWidth - 1, 0);
    const bool selected = day == s.date.day;
    const bool highlighted = (s.highlights >> (day - 1) & 1u) != 0;
    // Today's marks take their cell's colours: a highlighted cell has the
    // normal foreground as its background.
    const std::uint8_t cellAttribute = highlighted ? swapped(normal) : normal;
    // The selection colour wins over the highlight; cells that are neither keep the normal fill
    // from fillRect above.
    if (selected) {
      rud::fillRectAttr(cellRect, selection);
    } else if (highlighted) {
      rud::fillRectAttr(cellRect, cellAttribute);
    }
    // Today's marks are left off the selected cell. For days 1 to 9 the left mark moves one column
    // right; the right mark always goes in the cell's last column.
    if (!selected && today.year == year && today.month == month && today.day == day) {
      rud::drawText(cx + (day < 10 ? 1 : 0), cy, std::string(1, static_cast<char>(kTodayLeft)), cellAttribute, false);
      rud::drawText(cx + format::kGridCellWidth - 1, cy, std::string(1, static_cast<char>(kTodayRight)), cellAttribute,
                    false);
    }
  }
}

// mp1 is an optional pointer to the first date; when it is null, today is used. The limits still
// have their defaults here, so this date is not checked. The notice is posted, not sent, so the
// owner gets it later, with all three change flags set.
void create(rud::WindowHandle hwnd, rud::MParam mp1) {
  auto* s = new GridState;
  const auto* date = reinterpret_cast<const format::Date*>(mp1);
  s->date = date != nullptr ? *date : todayDate();
  rud::windowRecord(hwnd)->instanceData = s;
  const rud::WindowRecord* w = rud::windowRecord(hwnd);
  rud::postMessage(w->parent, rud::MSG_CONTROL, rud::makePair(w->id, GRID_DATE_CHANGED),
                   GRID_DAY_CHANGED | GRID_MONTH_CHANGED | GRID_YEAR_CHANGED);
}

// Clearing instanceData makes stateOf return null for any message that arrives after this.
void destroy(rud::WindowHandle hwnd) {
  rud::WindowRecord* w = rud::windowRecord(hwnd);
  delete static_cast<GridState*>(w->instanceData);
  w->instanceData = nullptr;
}

bool displayOnly(rud::WindowHandle hwnd) {
  const rud::WindowRecord* w = rud::windowRecord(hwnd);
  return (w->style & GS_DISPLAY_ONLY) != 0;
}

rud::MResult onMouse(rud::WindowHandle hwnd, GridState& s, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  // A grid that only shows its month takes no clicks: they would give it the focus.
  if (displayOnly(hwnd)) return 1;
  switch (msg) {
    case rud::MSG_BUTTON1DOWN:
      // Setting the capture keeps mouse moves coming to the grid while the button is down, so the
      // selection follows a drag across days.
      rud::setFocus(hwnd);
      rud::setCapture(hwnd);
      selectDayAt(hwnd, s, mp1);
      return 1;
    case rud::MSG_MOUSEMOVE:
      if (rud::queryCapture() == hwnd) selectDayAt(hwnd, s, mp1);
      return 1;
    case rud::MSG_BUTTON1UP:
      // Releases the capture only if this grid holds it.
      if (rud::queryCapture() == hwnd) rud::setCapture(rud::kNoWindow);
      return 1;
    case rud::MSG_BUTTON1DBLCLK:
      rud::setFocus(hwnd);
      // The owner hears of a double click only when a day lies under the point; a day refused by
      // the limits is still reported.
      if (selectDayAt(hwnd, s, mp1)) tellOwner(hwnd, GRID_DOUBLE_CLICK, 0);
      return 1;
    default: return rud::defWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

// MSG_CREATE is handled before the state lookup because the state does not exist until create
// runs.
rud::MResult monthGridProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  if (msg == rud::MSG_CREATE) {
    create(hwnd, mp1);
    return rud::defWindowProc(hwnd, msg, mp1, mp2);
  }
  GridState* s = stateOf(hwnd);
  if (s == nullptr) return rud::defWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case rud::MSG_DESTROY:
      // The capture is released before the state is freed, so no more mouse messages are routed to
      // this grid.
      if (rud::queryCapture() == hwnd) rud::setCapture(rud::kNoWindow);
      destroy(hwnd);
      return rud::defWindowProc(hwnd, msg, mp1, mp2);
    // Paint is handled entirely here and returns 0 without calling the default procedure.
    case rud::MSG_PAINT: paintGrid(hwnd, *s); return 0;
    case rud::MSG_SETFOCUS: {
      // The selection's colour follows the focus, read when painting.
      if (rud::lowWord(mp1) == hwnd || rud::highWord(mp1) == hwnd) {
        rud::setCursorPos(rud::Point{-1, -1});
        repaint(hwnd);
      }
      return rud::defWindowProc(hwnd, msg, mp1, mp2);
    }
    case rud::MSG_CHAR:
      // Keys move the date only when the grid has the focus and is not display-only; any key not
      // in kGridKeys goes on to the default procedure.
      if (!displayOnly(hwnd) && rud::queryFocus() == hwnd && gridKey(hwnd, *s, rud::lowWord(mp2))) return 1;
      return rud::defWindowProc(hwnd, msg, mp1, mp2);
    case rud::MSG_BUTTON1DOWN:
    case rud::MSG_BUTTON1UP:
    case rud::MSG_BUTTON1DBLCLK:
    case rud::MSG_MOUSEMOVE: return onMouse(hwnd, *s, msg, mp1, mp2);
    case GRID_SET_DATE: {
      const auto* date = reinterpret_cast<const format::Date*>(mp1);
      // Returns 1 when the date is accepted or already selected, and 0 when a limit refuses it.
      return selectDate(hwnd, *s, date != nullptr ? *date : todayDate()) ? 1 : 0;
    }
    case GRID_GET_DATE:
      // A null mp1 is ignored, and the message still returns 1.
      if (auto* out = reinterpret_cast<format::Date*>(mp1)) *out = s->date;
      return 1;
    case GRID_SET_WEEK_START:
      // Any nonzero mp1 selects Monday, not only 1.
      s->weekStart = mp1 != 0 ? format::kWeekFromMonday : format::kWeekFromSunday;
      repaint(hwnd);
      return 1;
    case GRID_MOVE: moveMonths(hwnd, *s, rud::highSigned(mp1)); return 1;
    case GRID_SET_LIMITS: {
      const auto* earliest = reinterpret_cast<const format::Date*>(mp1);
      const auto* latest = reinterpret_cast<const format::Date*>(mp2);
      // A null pointer keeps that limit as it is. The selected date is not checked against the new
      // limits, only later moves are.
      if (earliest != nullptr) s->earliest = *earliest;
      if (latest != nullptr) s->latest = *latest;
      repaint(hwnd);
      return 1;
    }
    case GRID_SET_HIGHLIGHTS:
      // Replaces the whole mask; days beyond the shown month's length are never drawn, so their
      // bits have no effect.
      s->highlights = static_cast<std::uint32_t>(mp1);
      repaint(hwnd);
      return 1;
    default: return rud::defWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace mivora::app
