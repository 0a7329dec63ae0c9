// The calendar views' procedure, shared by the one-month and the two-month
// view: the grids and their highlights, the step buttons and year keys, Mark,
// and opening the schedule on the selected date.  The one-month view's day
// list lives in calendar_day_list.cpp.
#include "app/calendar_view.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "app/app_messages.h"
#include "app/app_state.h"
#include "app/calendar_day_list.h"
#include "app/expanded_view.h"
#include "app/main_window.h"
#include "app/month_grid.h"
#include "app/templates.h"
#include "app/views.h"
#include "app/window_text.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/default_window_proc.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/keyboard.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "format/date_text.h"
#include "settings/options.h"
#include "startup/memory.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::app {

namespace {

using rud::CommandId;

// Both view headers use this style.
constexpr std::uint32_t kViewStyle = rud::WS_VISIBLE | 0x0A21u;
// LS_MULTIPLE lets several appointments be selected for deletion. LN_ENTER from this list opens
// the expanded view in onControl.
constexpr std::uint32_t kDayListStyle = rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP | rud::LS_OWNERITEMS |
                                        rud::LS_TITLE | rud::LS_MULTIPLE | rud::LS_KEEPENTER;
constexpr int kButtonRow = 17;
// The step buttons' texts before the month letters go in.
constexpr std::string_view kPreviousMonthText = "~-xxx";
constexpr std::string_view kNextMonthText = "~+xxx";
constexpr std::size_t kMonthLetters = 3;

// Each header's first argument equals the number of items that follow it here: 6 and 7. The month
// grids are not template items; create() makes them.
constexpr rud::DialogRecord kTemplates[] = {
    // The two-month view: the step back is first in the tab order.
    templateHeader(6, "", kViewStyle, 1, 2, 77, 18, TPL_TWO_MONTH_VIEW),
    templateItem(rud::CLASS_BUTTON, kPreviousMonthText, kFirstButtonStyle, 2, kButtonRow, 7, 0, ID_CAL_PREVIOUS_MONTH),
    templateItem(rud::CLASS_BUTTON, "~Date...", kButtonStyle, 11, kButtonRow, 10, 0, ID_CAL_DATE),
    templateItem(rud::CLASS_BUTTON, kNextMonthText, kButtonStyle, 23, kButtonRow, 7, 0, ID_CAL_NEXT_MONTH),
    templateItem(rud::CLASS_BUTTON, "Mar~k", kButtonStyle, 32, kButtonRow, 10, 0, ID_CAL_MARK),
    templateItem(rud::CLASS_BUTTON, "Su~mmary", kButtonStyle, 51, kButtonRow, 11, 0, ID_CAL_SUMMARY),
    templateItem(rud::CLASS_BUTTON, "Ex~pand", kButtonStyle, 64, kButtonRow, 10, 0, ID_CAL_EXPAND),
    // The one-month view: the grid (made at creation) comes first, then the day list.
    templateHeader(7, "", kViewStyle, 1, 2, 77, 18, TPL_ONE_MONTH_VIEW),
    templateItem(rud::CLASS_LISTBOX, "", kDayListStyle, 40, 2, 35, 13, ID_CAL_DAY_LIST),
    templateItem(rud::CLASS_BUTTON, kPreviousMonthText, kFirstButtonStyle, 2, kButtonRow, 7, 0, ID_CAL_PREVIOUS_MONTH),
    templateItem(rud::CLASS_BUTTON, "~Date...", kButtonStyle, 11, kButtonRow, 10, 0, ID_CAL_DATE),
    templateItem(rud::CLASS_BUTTON, kNextMonthText, kButtonStyle, 23, kButtonRow, 7, 0, ID_CAL_NEXT_MONTH),
    templateItem(rud::CLASS_BUTTON, "Mar~k", kButtonStyle, 32, kButtonRow, 10, 0, ID_CAL_MARK),
    templateItem(rud::CLASS_BUTTON, "Su~mmary", kButtonStyle, 51, kButtonRow, 11, 0, ID_CAL_SUMMARY),
    templateItem(rud::CLASS_BUTTON, "Ex~pand", kButtonStyle | rud::BS_DEFAULT, 64, kButtonRow, 10, 0, ID_CAL_EXPAND),
};

// The display-only following grid gets these fixed bounds instead of the user date limits given to
// the main grid.
constexpr format::Date kFollowingGridEarliest{1753, 1, 1};
constexpr format::Date kFollowingGridLatest{4000, 12, 31};
// Ids used inside the expanded view: the summary button passed to openExpandedView and the editor
// that gets the focus after opening.
constexpr std::int16_t kExpandedSummaryButton = 161;
constexpr std::int16_t kExpandedEditor = 8;
constexpr int kMonthsPerYear = 12;

// Keys the view takes from any of its controls.
struct ViewKey {
  char character;          // the typed character, or 0
  std::uint16_t altScan;   // the Alt key's scan code, or 0
  // A step of ±1 clicks the month step button; a step of ±12 moves the grid directly.
  int months;
};
// Scan codes of Alt with the minus and the equals key.
constexpr std::uint16_t kAltMinusScan = 0x82;
constexpr std::uint16_t kAltEqualsScan = 0x83;
constexpr ViewKey kViewKeys[] = {
    {'_', kAltMinusScan, -1},          {'=', kAltEqualsScan, 1},
    {',', 0, -kMonthsPerYear},         {'<', 0, -kMonthsPerYear},
    {'.', 0, kMonthsPerYear},          {'>', 0, kMonthsPerYear},
};

// What a calendar view keeps besides its ViewData.
struct CalendarState {
  bool twoMonths = false;
  // Set while the year-range message box is open, so further out-of-range notices during it are
  // dropped.
  bool warningShown = false;
  // Held here so the step buttons' texts stay alive as long as the view.
  std::string previousText;  // the step buttons show these
  std::string nextText;
  // Used only by the one-month view; the two-month view never attaches it.
  DayList dayList;
};

CalendarState* stateOf(rud::WindowHandle hwnd) {
  rud::WindowRecord* w = rud::windowRecord(hwnd);
  // Null before MSG_CREATE and after destroy(), which is how calendarViewProc detects those
  // states.
  return w == nullptr ? nullptr : static_cast<CalendarState*>(w->instanceData);
}

// After a modal box: true when hwnd is still the calendar view that owns s
// (the view may have been closed meanwhile and its handle given to another).
bool stillOpen(rud::WindowHandle hwnd, const CalendarState* s) {
  const rud::WindowRecord* w = rud::windowRecord(hwnd);
  const AppClasses& c = appState().classes;
  // The handle must still be in use, still belong to one of the two calendar classes and still
  // point to this same state object.
  return w != nullptr && rud::isWindowInUse(hwnd) && (w->classId == c.oneMonthView || w->classId == c.twoMonthView) &&
         w->instanceData == s;
}

rud::WindowHandle gridOf(rud::WindowHandle hwnd) { return rud::windowFromId(hwnd, ID_CAL_GRID); }

format::Date gridDate(rud::WindowHandle hwnd) {
  format::Date d;
  // d stays today unless the grid overwrites it.
  format::today(d);
  rud::sendMessage(gridOf(hwnd), GRID_GET_DATE, reinterpret_cast<rud::MParam>(&d), 0);
  return d;
}

rud::WindowHandle menuBar() { return rud::windowFromId(rud::kDesktop, rud::ID_MENU); }

void setCommandDisabled(CommandId command, bool disabled) {
  rud::sendMessage(menuBar(), rud::MSG_MENU_SETATTR, rud::makePair(command, 1),
                   rud::makePair(rud::MA_DISABLED, disabled ? rud::MA_DISABLED : 0));
}

// --- highlights -------------------------------------------------------------

void readHighlights(rud::WindowHandle grid) {
  if (grid == rud::kNoWindow) return;
  format::Date month;
  rud::sendMessage(grid, GRID_GET_DATE, reinterpret_cast<rud::MParam>(&month), 0);
  std::uint16_t previous = 0;
  // monthMask returns one bit per highlighted day and reports the type it switched away from
  // through previous, which is reselected right away.
  const std::uint32_t mask = store::monthMask(month, &previous);
  store::selectType(previous);
  rud::sendMessage(grid, GRID_SET_HIGHLIGHTS, static_cast<rud::MParam>(mask), 0);
}

// Flips the selected day in its month's Calendar record; a month left
// without a day loses its record.
void toggleMark(rud::WindowHandle hwnd) {
  const format::Date date = gridDate(hwnd);
  std::uint16_t previous = 0;
  // The selected day's bit is flipped; for example, day 5 flips bit 4 (0x10).
  const std::uint32_t mask = store::monthMask(date, &previous) ^ (1u << (date.day - 1));
  // monthMask leaves the Calendar type selected only when the model has it; otherwise the previous
  // type is restored and the mark is refused with a beep.
  if (store::currentTypeCode() != store::TYPE_CALENDAR) {
    // A model without highlights: the text must not land in another type.
    store::selectType(previous);
    rud::beep();
    return;
  }
  char text[32];
  // The text is the year, the month, "01", a tab and the mask in 8 hex digits. For example, month
  // 3 with only day 5 marked gives yyyy-03-01, a tab, then 00000010.
  std::snprintf(text, sizeof text, "%04u-%02u-01\t%08lX", unsigned{date.year}, unsigned{date.month},
                static_cast<unsigned long>(mask));
  std::string line = store::nullLine();
  store::updateRecord(line, text);
  store::selectType(previous);
  // The grid shows the new mask directly, without reading it back from the store.
  rud::sendMessage(gridOf(hwnd), GRID_SET_HIGHLIGHTS, static_cast<rud::MParam>(mask), 0);
  // The focus returns to the grid, away from the Mark button that was pressed.
  rud::setFocus(gridOf(hwnd));
}

// --- step buttons -----------------------------------------------------------

std::string stepText(std::string_view base, format::Date date, int months) {
  // Works on a copy of the date. The result is the first two characters of base followed by the
  // first three letters of the month name string.
  format::addMonths(date, months);
  std::string_view name = rud::getString(rud::STR_MONTH_JANUARY + date.month - 1);
  return std::string(base.substr(0, 2)) + std::string(name.substr(0, kMonthLetters));
}

void retitleStepButtons(rud::WindowHandle hwnd, CalendarState& s) {
  // The first of the month, so that stepping never clamps into another month.
  format::Date first = gridDate(hwnd);
  first.day = 1;
  s.previousText = stepText(kPreviousMonthText, first, -1);
  s.nextText = stepText(kNextMonthText, first, 1);
  setShownText(rud::windowFromId(hwnd, ID_CAL_PREVIOUS_MONTH), s.previousText);
  setShownText(rud::windowFromId(hwnd, ID_CAL_NEXT_MONTH), s.nextText);
}

void moveFollowingGrid(rud::WindowHandle hwnd) {
  // Only the two-month view has a following grid.
  const rud::WindowHandle next = rud::windowFromId(hwnd, ID_CAL_NEXT_GRID);
  if (next == rud::kNoWindow) return;
  format::Date first = gridDate(hwnd);
  first.day = 1;
  format::addMonths(first, 1);
  // The following grid is set to the first of the month after the main grid, and its highlights
  // are then read.
  rud::sendMessage(next, GRID_SET_DATE, reinterpret_cast<rud::MParam>(&first), 0);
  readHighlights(next);
}

void moveGrid(rud::WindowHandle hwnd, int months) {
  rud::sendMessage(gridOf(hwnd), GRID_MOVE, rud::makePair(0, months), 0);
}

void onDateChanged(rud::WindowHandle hwnd, CalendarState& s, int flags) {
  readHighlights(gridOf(hwnd));
  // Highlights are reread on every date change, but the step texts and the following grid change
  // only when the month or year changes.
  if ((flags & (GRID_MONTH_CHANGED | GRID_YEAR_CHANGED)) != 0) {
    retitleStepButtons(hwnd, s);
    moveFollowingGrid(hwnd);
  }
  if (!s.twoMonths) s.dayList.dateChanged(gridDate(hwnd));
}

void warnYearLimit(rud::WindowHandle hwnd, CalendarState& s) {
  if (s.warningShown) return;
  // The flag is set before the modal box, and cleared afterwards only if the view still exists,
  // because a closed view's state has already been deleted.
  s.warningShown = true;
  const std::string text =
      rud::formatString(rud::getString(rud::ERR_VALUE_RANGE),
                        {std::string(rud::getString(rud::STR_ATTEMPTED_YEAR)),
                         std::to_string(format::kFirstUserDate.year), std::to_string(format::kLastUserDate.year)});
  rud::messageBox(rud::kDesktop, hwnd, text, rud::getString(rud::STR_ERROR), 1, rud::MB_HAND | rud::MB_OK);
  if (stillOpen(hwnd, &s)) s.warningShown = false;
}

// --- opening the schedule ---------------------------------------------------

// The first appointment of date (the null line when it has none).
std::string firstAppointmentOf(format::Date date) {
  // Leaves the store on Schedule with date as its type value; only the view mode is put back.
  store::selectType(store::TYPE_SCHEDULE);
  store::setTypeValue(date);
  const std::uint16_t mode = store::viewMode();
  store::setViewMode(store::VIEW_SELECTED_DAY);
  std::string line = store::nullLine();
  if (store::nextRecord(line) != store::ST_OK) line = store::nullLine();
  store::setViewMode(mode);
  return line;
}

// Opens the Sched view of the class on line (load mode as given); the
// calendar's date goes with its ViewData to the view that replaces it.
void openSchedule(rud::WindowHandle hwnd, ViewClass viewClass, std::string line, int loadMode) {
  // The grid date is saved into the ViewData before openView can replace this view.
  if (ViewData* data = viewDataOf(hwnd)) data->position = gridDate(hwnd);
  store::selectType(store::TYPE_SCHEDULE);
  if (viewClass == ViewClass::Expanded) {
    // An expanded schedule view open already commits its record before it
    // moves to the date (or keeps it when the commit fails).
    openExpandedView(rud::FN_SCHED, line, loadMode, kExpandedSummaryButton);
    return;
  }
  rud::WindowHandle view = openView(rud::FN_SCHED, viewClass, true);
  // hwnd may be gone now: it was replaced by the schedule's view.
  if (view == rud::kNoWindow) view = activeView();
  // The view activated instead may be another function's, kept by a failed commit.
  const ViewData* data = viewDataOf(view);
  if (data == nullptr || data->function != rud::FN_SCHED ||
      rud::windowRecord(view)->classId != appState().classes.summaryView) {
    return;
  }
  // mp1 points to line, which lives until sendMessage returns.
  rud::sendMessage(view, APP_REFRESH, reinterpret_cast<rud::MParam>(&line), loadMode);
}

void focusExpandedEditor() {
  const rud::WindowHandle view = activeView();
  if (const rud::WindowHandle editor = rud::windowFromId(view, kExpandedEditor); editor != rud::kNoWindow) {
    rud::setFocus(editor);
  }
}

// Summary, Expand, Edit Record: on the day list's current line in the
// one-month view, else on the date's first appointment.
void openOnDate(rud::WindowHandle hwnd, CalendarState& s, ViewClass viewClass) {
  // The one-month view with its list uses the list's current line. The two-month view, or a view
  // whose list was removed, uses the day's first appointment instead.
  const bool fromList = !s.twoMonths && s.dayList.present();
  std::string line = fromList ? s.dayList.currentLine() : firstAppointmentOf(gridDate(hwnd));
  // A day with no appointment opens with LOAD_NEW instead of LOAD_LINE.
  const int mode = line == store::nullLine() ? LOAD_NEW : LOAD_LINE;
  openSchedule(hwnd, viewClass, std::move(line), mode);
}

void newRecord(rud::WindowHandle hwnd) {
  openSchedule(hwnd, ViewClass::Expanded, store::nullLine(), LOAD_NEW);
  focusExpandedEditor();
}

// --- the view's rows --------------------------------------------------------

void create(rud::WindowHandle hwnd, ViewData& data, CalendarState& s) {
  // In the one-month view the grid is inserted first, ahead of the template's controls; in the
  // two-month view it goes last. The address of data.position is the grid's creation parameter.
  const bool oneMonth = !s.twoMonths;
  const rud::WindowHandle grid =
      rud::createWindow(hwnd, appState().classes.monthGrid, ID_CAL_GRID, rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP,
                        "", rud::makeRect(6, 2, 27, 14), 0, oneMonth ? rud::kInsertFirst : rud::kInsertLast,
                        reinterpret_cast<rud::MParam>(&data.position));
  // The week start comes from OPT_MONTH_FORMAT; refresh() applies it again later.
  rud::sendMessage(grid, GRID_SET_WEEK_START, settings::optGet(settings::OPT_MONTH_FORMAT), 0);
  rud::sendMessage(grid, GRID_SET_LIMITS, reinterpret_cast<rud::MParam>(&format::kFirstUserDate),
                   reinterpret_cast<rud::MParam>(&format::kLastUserDate));
  if (s.twoMonths) {
    // The day is set to 1 before adding a month, so a 31st moves to the first of the next month
    // rather than clamping.
    format::Date first = data.position;
    first.day = 1;
    format::addMonths(first, 1);
    const rud::WindowHandle next =
        rud::createWindow(hwnd, appState().classes.monthGrid, ID_CAL_NEXT_GRID, rud::WS_VISIBLE | GS_DISPLAY_ONLY, "",
                          rud::makeRect(43, 2, 27, 14), 0, rud::kInsertLast, reinterpret_cast<rud::MParam>(&first));
    rud::sendMessage(next, GRID_SET_LIMITS, reinterpret_cast<rud::MParam>(&kFollowingGridEarliest),
                     reinterpret_cast<rud::MParam>(&kFollowingGridLatest));
    rud::sendMessage(next, GRID_SET_WEEK_START, settings::optGet(settings::OPT_MONTH_FORMAT), 0);
  } else {
    s.dayList.attach(hwnd);
  }
}

// Edit as in the summary view, the Search pull-down off.
void activate(rud::WindowHandle hwnd, CalendarState& s, rud::MParam mp1, rud::MParam mp2) {
  for (CommandId top : {rud::MENU_FILE, rud::MENU_TRANSFER, rud::MENU_OPTIONS, rud::MENU_EDIT}) {
    rud::sendMessage(menuBar(), rud::MSG_MENU_ENABLEBITS, top, rud::makePair(0, 0xFFFF));
  }
  for (CommandId command : {rud::CMD_EDIT_CUT, rud::CMD_EDIT_COPY, rud::CMD_EDIT_PASTE, rud::CMD_EDIT_CLEAR,
                            rud::CMD_EDIT_SELECT_MODE}) {
    setCommandDisabled(command, true);
  }
  rud::sendMessage(menuBar(), rud::MSG_MENU_ENABLEBITS, rud::MENU_SEARCH, rud::makePair(0xFFFF, 0));
  store::selectType(store::TYPE_SCHEDULE);
  // Delete Record stays off in the two-month view, and in the one-month view whenever no
  // appointment is selected.
  setCommandDisabled(rud::CMD_DELETE_RECORD, s.twoMonths || !s.dayList.anySelected());
  applyLowMemoryMenu();
  // Default activation runs after the menu has been set up.
  rud::defWindowProc(hwnd, rud::MSG_ACTIVATE, mp1, mp2);
}

void refresh(rud::WindowHandle hwnd, CalendarState& s) {
  const int weekStart = settings::optGet(settings::OPT_MONTH_FORMAT);
  // The option is reapplied and highlights reread on each grid that exists; the two-month view has
  // both grids.
  for (std::int16_t id : {ID_CAL_GRID, ID_CAL_NEXT_GRID}) {
    const rud::WindowHandle grid = rud::windowFromId(hwnd, id);
    if (grid == rud::kNoWindow) continue;
    rud::sendMessage(grid, GRID_SET_WEEK_START, weekStart, 0);
    readHighlights(grid);
  }
  // The store may hold other records now: the day list's lines would name
  // records that are gone.
  if (!s.twoMonths) s.dayList.dateChanged(gridDate(hwnd));
}

void newDate(rud::WindowHandle hwnd, const CalendarState& s) {
  format::Date date;
  // The new date is applied only if the dialog was confirmed and the view survived it.
  if (runNewDateDialog(hwnd, date) && stillOpen(hwnd, &s)) {
    rud::sendMessage(gridOf(hwnd), GRID_SET_DATE, reinterpret_cast<rud::MParam>(&date), 0);
  }
}

void deleteFromDayList(rud::WindowHandle hwnd, CalendarState& s) {
  if (s.twoMonths) return;
  const std::string question = s.dayList.deleteQuestion();
  if (question.empty()) return;
  const int answer = rud::messageBox(rud::kDesktop, hwnd, question, rud::getString(rud::STR_WARNING), 1,
                                     rud::MB_FIGURE | rud::MB_OKCANCEL);
  // Deletion needs both OK and a view that still exists after the modal box.
  if (answer == rud::DID_OK && stillOpen(hwnd, &s)) s.dayList.deleteSelected();
}

rud::MResult onCommand(rud::WindowHandle hwnd, CalendarState& s, rud::MParam mp1, rud::MParam mp2) {
  // The command id is the low half of mp1.
  switch (static_cast<CommandId>(rud::lowSigned(mp1))) {
    // Posted, so the close happens later; MSG_CLOSE then destroys the view's parent.
    case CMD_CLOSE_VIEW: rud::postMessage(hwnd, rud::MSG_CLOSE, 0, 0); return 1;
    case rud::CMD_NEW_RECORD: newRecord(hwnd); return 1;
    case rud::CMD_EDIT_RECORD:
      openOnDate(hwnd, s, ViewClass::Expanded);
      // The editor is focused after the view has opened, and openOnDate may already have replaced
      // this view.
      focusExpandedEditor();
      return 1;
    case rud::CMD_DELETE_RECORD: deleteFromDayList(hwnd, s); return 1;
    case rud::CMD_SELECT_ALL:
    case rud::CMD_DESELECT_ALL:
      // Which command arrived decides whether the lines are selected or deselected.
      if (!s.twoMonths) s.dayList.selectAll(rud::lowSigned(mp1) == rud::CMD_SELECT_ALL);
      return 1;
    case rud::CMD_EDIT_CLEAR:
    case rud::CMD_EDIT_COPY:
    case rud::CMD_EDIT_CUT:
    // Clipboard commands are swallowed here; activate() also disables them.
    case rud::CMD_EDIT_PASTE: return 1;
    default: return mainWindowProc(hwnd, rud::MSG_COMMAND, mp1, mp2);
  }
}

rud::MResult onControl(rud::WindowHandle hwnd, CalendarState& s, rud::MParam mp1, rud::MParam mp2) {
  // The notification code is the high half of mp1, and the control id is the low half.
  const int code = rud::highSigned(mp1);
  switch (rud::lowSigned(mp1)) {
    case ID_CAL_GRID:
      if (code == GRID_DOUBLE_CLICK) {
        // A double-click presses the default button, which in the one-month template is Expand.
        const rud::WindowHandle button = rud::queryDefaultButton(hwnd);
        if (button != rud::kNoWindow) rud::sendMessage(button, rud::MSG_BUTTON_CLICK, 0, 0);
      }
      if (code == GRID_DATE_CHANGED) onDateChanged(hwnd, s, static_cast<int>(mp2));
      return 1;
    // Notices from the display-only following grid are ignored.
    case ID_CAL_NEXT_GRID: return 1;
    case ID_CAL_DAY_LIST:
      if (code == rud::LN_ENTER) {
        openOnDate(hwnd, s, ViewClass::Expanded);
      } else {
        s.dayList.notice(code, mp2);
      }
      return 1;
    case ID_CAL_SUMMARY: openOnDate(hwnd, s, ViewClass::Summary); return 1;
    case ID_CAL_EXPAND: openOnDate(hwnd, s, ViewClass::Expanded); return 1;
    case ID_CAL_DATE: newDate(hwnd, s); return 1;
    case ID_CAL_PREVIOUS_MONTH: moveGrid(hwnd, -1); return 1;
    case ID_CAL_NEXT_MONTH: moveGrid(hwnd, 1); return 1;
    case ID_CAL_MARK: toggleMark(hwnd); return 1;
    default: return mainWindowProc(hwnd, rud::MSG_CONTROL, mp1, mp2);
  }
}

// "_", "=" (or Alt with minus or equals) step a month, "," "<" "." ">" a
// year, whichever control of the view has the focus.
bool viewKey(rud::WindowHandle hwnd, rud::MParam mp1, rud::MParam mp2) {
  const rud::WindowHandle focus = rud::queryFocus();
  // Only applies when the focus is on a control inside the view, not on the view itself and not
  // elsewhere.
  if (focus == hwnd || !rud::isDescendant(hwnd, focus)) return false;
  const std::uint16_t key = rud::lowWord(mp2);
  const bool alt = (rud::lowWord(mp1) & rud::KF_ALT) != 0;
  const char ch = static_cast<char>(key & 0xFF);
  for (const ViewKey& k : kViewKeys) {
    // An Alt entry matches when the key's high byte equals its scan code and either no character
    // came or Alt is held. Otherwise a nonzero character must equal the entry's. For example, a
    // typed = matches the second entry and clicks the next-month button.
    const bool altMatch = k.altScan != 0 && (key >> 8) == k.altScan && (ch == 0 || alt);
    if (!altMatch && (ch == 0 || ch != k.character)) continue;
    // Single-month steps go through the step buttons, the same path a click takes; year steps move
    // the grid directly.
    if (k.months == -1 || k.months == 1) {
      const rud::WindowHandle button = rud::windowFromId(hwnd, k.months < 0 ? ID_CAL_PREVIOUS_MONTH : ID_CAL_NEXT_MONTH);
      rud::sendMessage(button, rud::MSG_BUTTON_CLICK, 0, 0);
    } else {
      moveGrid(hwnd, k.months);
    }
    return true;
  }
  return false;
}

void destroy(rud::WindowHandle hwnd) {
  rud::WindowRecord* w = rud::windowRecord(hwnd);
  delete static_cast<CalendarState*>(w->instanceData);
  // Clearing the pointer makes stateOf return null, so later messages fall through to
  // mainWindowProc.
  w->instanceData = nullptr;
  releaseView(hwnd);
}

rud::MResult calendarViewProc(bool twoMonths, rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1,
                              rud::MParam mp2) {
  if (msg == rud::MSG_CREATE) {
    rud::WindowRecord* w = rud::windowRecord(hwnd);
    auto* data = reinterpret_cast<ViewData*>(mp1);
    // mp1 is the ViewData pointer; it is stored as userData and the state is attached before
    // default creation runs.
    w->userData = mp1;
    auto* s = new CalendarState;
    s->twoMonths = twoMonths;
    w->instanceData = s;
    const rud::MResult r = rud::defWindowProc(hwnd, msg, mp1, mp2);
    // Without a ViewData no grid is created, and from then on every message goes to
    // mainWindowProc.
    if (data != nullptr) create(hwnd, *data, *s);
    return r;
  }
  ViewData* data = viewDataOf(hwnd);
  CalendarState* s = stateOf(hwnd);
  if (data == nullptr || s == nullptr) return mainWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case rud::MSG_DESTROY:
      destroy(hwnd);
      return rud::defWindowProc(hwnd, msg, mp1, mp2);
    case rud::MSG_ACTIVATE: activate(hwnd, *s, mp1, mp2); return 1;
    case rud::MSG_NOTIFY_PARENT:
      if (rud::lowSigned(mp1) == ID_CAL_GRID && rud::highSigned(mp1) == GRID_OUT_OF_RANGE) warnYearLimit(hwnd, *s);
      // A notification code of -2 from any control calls startup::lowMemory(true).
      if (rud::highSigned(mp1) == -2) startup::lowMemory(true);
      return 1;
    case rud::MSG_COMMAND: return onCommand(hwnd, *s, mp1, mp2);
    case rud::MSG_CONTROL: return onControl(hwnd, *s, mp1, mp2);
    case rud::MSG_CHAR:
      if (viewKey(hwnd, mp1, mp2)) return 1;
      return rud::defWindowProc(hwnd, msg, mp1, mp2);
    case rud::MSG_HELP:
      // A nonzero low half goes to the main window's help handling.
      if (rud::lowSigned(mp1) != 0) return mainWindowProc(hwnd, msg, mp1, mp2);
      rud::showHelpContext(twoMonths ? "WH_2MON_CAL" : "WH_1MON_CAL");
      return 1;
    case rud::MSG_CLOSE: rud::destroyWindow(rud::queryWindow(hwnd, rud::QW_PARENT)); return 1;
    case APP_REFRESH: refresh(hwnd, *s); return 1;
    case APP_UPDATE_TITLE: updateViewTitle(hwnd, rud::getString(rud::STR_CALENDAR), false); return 1;
    case APP_VIEW_RELEASE:
      // The grid date is saved first, so the returned ViewData carries the current position to the
      // replacing view.
      data->position = gridDate(hwnd);
      return reinterpret_cast<rud::MResult>(data);
    // Reopens the calendar function in the two-month class whenever the display options change.
    case APP_DISPLAY_CHANGED: openView(rud::FN_CALENDAR, ViewClass::TwoMonth, true); return 1;
    case APP_RELOAD_LIST:
      if (!twoMonths) s->dayList.reload();
      return 1;
    // A calendar never refuses a commit.
    case APP_QUERY_COMMIT: return 0;
    case APP_FILE_SAVED: return 1;
    default: return mainWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

std::span<const rud::DialogRecord> calendarViewTemplates() {
  // Built once, on the first call: both view templates followed by the new-date template. Because
  // the vector is static, the returned span stays valid for the rest of the program.
  static const std::vector<rud::DialogRecord> joined = [] {
    std::vector<rud::DialogRecord> all(std::begin(kTemplates), std::end(kTemplates));
    const std::span<const rud::DialogRecord> newDate = newDateTemplate();
    all.insert(all.end(), newDate.begin(), newDate.end());
    return all;
  }();
  return joined;
}

rud::MResult oneMonthViewProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  return calendarViewProc(false, hwnd, msg, mp1, mp2);
}

rud::MResult twoMonthViewProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  return calendarViewProc(true, hwnd, msg, mp1, mp2);
}

}  // namespace mivora::app
