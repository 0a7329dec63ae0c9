// The calendar views on the headless window system, on the sample data with
// today at 15 June 2026: the month grid's keys, mouse, painting and limits,
// Mark, the day list and its Delete, New Date, and the schedule opened on
// the chosen date.
#include <gtest/gtest.h>

#include <string>

#include "app/calendar_view.h"
#include "app/month_grid.h"
#include "app/views.h"
#include "app_fixture.h"
#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "format/month_grid.h"
#include "settings/options.h"
#include "startup/memory.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::app::test {
namespace {

using format::Date;

// Each test copies and opens the sample file once, presses F7, then drives the calendar by keys,
// mouse events and direct window messages. It checks the screen text, the console attributes, the
// store's calendar and schedule records, and the views that open. The grid's date is read and set
// with GRID_GET_DATE and GRID_SET_DATE, through a Date passed by address. cellOf turns a day
// number into the screen cell that format::monthGridCell gives it. The store helpers switch the
// store's current type and then select the previous one again, so the view keeps reading its own
// type.
constexpr std::uint16_t kF7 = 0x4100;
constexpr std::uint16_t kSpace = 0x3920;
constexpr std::uint16_t kCtrlD = 0x2004;
constexpr std::uint16_t kAltEquals = 0x8300;
constexpr std::uint16_t kAltMinus = 0x8200;
// Shift-state argument for press and ui.key when a key is taken with Alt.
constexpr std::uint8_t kAlt = 0x20;
// The date the first test expects F7 to select, and the one Home returns to.
constexpr Date kToday{2026, 6, 15};
// Values for OPT_CALENDAR_MONTHS: one grid with the day list, or two grids side by side without
// it.
constexpr int kOneMonth = 1;
constexpr int kTwoMonths = 2;

// Set by the help hook. It must be a global because the hook is a lambda that captures nothing and
// so cannot reach the fixture. It is cleared in SetUp, so each test sees only its own help
// request.
std::string gShownHelp;

class CalendarViewTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    gShownHelp.clear();
    // The previous hook is kept so that TearDown can put it back and later tests run with the hook
    // they expect.
    previousHelpHook_ = rud::setShowHelpHook([](std::string_view context) { gShownHelp = std::string(context); });
  }
  void TearDown() override {
    rud::setShowHelpHook(previousHelpHook_);
    AppFixture::TearDown();
  }

  // The sample data file is opened once; F7 opens (or activates) the calendar.
  void openCalendar(int months = kOneMonth) {
    // Set before F7 so that the calendar is created with this many grids.
    settings::optSet(settings::OPT_CALENDAR_MONTHS, static_cast<std::uint16_t>(months));
    // Only the first call in a test copies and opens the sample; later calls only press F7 again.
    if (!opened_) openFile(copySample());
    opened_ = true;
    press(kF7);
  }
  rud::WindowHandle view() const { return activeView(); }
  // ID_CAL_NEXT_GRID reaches the second grid of the two-month view.
  rud::WindowHandle grid(std::int16_t id = ID_CAL_GRID) const { return rud::windowFromId(view(), id); }
  Date date(std::int16_t id = ID_CAL_GRID) const {
    Date d;
    // The grid writes its date into d through the pointer in the first parameter.
    rud::sendMessage(grid(id), GRID_GET_DATE, reinterpret_cast<rud::MParam>(&d), 0);
    return d;
  }
  void setDate(Date d) {
    rud::sendMessage(grid(), GRID_SET_DATE, reinterpret_cast<rud::MParam>(&d), 0);
    // Running to idle lets the grid and the day list repaint before the test reads the screen.
    ui.runUntilIdle();
  }
  void typeKeys(const std::string& text) {
    ui.type(text);
    ui.runUntilIdle();
  }
  // The screen cell where a day of the shown month starts.
  rud::Point cellOf(int day, std::int16_t id = ID_CAL_GRID) const {
    // The column comes from monthGridCell for this grid's shown month and the week-start option.
    // Week rows are numbered from 1 and lie two screen lines apart. For a day in the third week
    // row, y is rect.y + kGridFirstWeekScreenRow + 4.
    const rud::WindowRecord* w = rud::windowRecord(grid(id));
    const Date d = date(id);
    const format::GridCell c =
        format::monthGridCell(d.year, d.month, day, settings::optGet(settings::OPT_MONTH_FORMAT));
    return rud::Point{static_cast<std::int16_t>(w->rect.x + c.column),
                      static_cast<std::int16_t>(w->rect.y + kGridFirstWeekScreenRow + 2 * (c.row - 1))};
  }
  std::string cellText(int day) const {
    const rud::Point p = cellOf(day);
    // The whole cell with its marks: a plain day reads " 15 ", and today, when not selected, has
    // today's marks on both sides of the number.
    return ui.text(p.x, p.y, format::kGridCellWidth);
  }
  std::uint8_t cellAttribute(int day) {
    const rud::Point p = cellOf(day);
    // The attribute one column into the cell, where a two-digit day writes its first digit.
    return ui.console().attributes(p.x + 1, p.y, 1)[0];
  }
  void clickButton(std::int16_t id) {
    // The click message goes straight to the button, so no mouse position or focus is involved.
    rud::sendMessage(rud::windowFromId(view(), id), rud::MSG_BUTTON_CLICK, 0, 0);
    ui.runUntilIdle();
  }
  static std::string calendarRecords() {
    // The store has one current type; it is saved here and selected again at the end.
    const std::uint16_t previous = store::currentTypeCode();
    store::selectType(store::TYPE_CALENDAR);
    std::string all;
    // nextRecord, starting from the null line, steps through every calendar record until it
    // answers anything but ST_OK. Each record's text gets its own line.
    std::string line = store::nullLine();
    std::string text;
    while (store::nextRecord(line, &text) == store::ST_OK) all += text + "\n";
    store::selectType(previous);
    return all;
  }
  static std::uint32_t appointmentsOn(Date d) {
    const std::uint16_t previous = store::currentTypeCode();
    store::selectType(store::TYPE_SCHEDULE);
    store::setTypeValue(d);
    // The selected-day view mode limits COUNT_VISIBLE to the schedule records on d. The mode is
    // then cleared again, so the view's own reading is not left filtered.
    store::setViewMode(store::VIEW_SELECTED_DAY);
    const std::uint32_t n = store::countRecords(store::COUNT_VISIBLE);
    store::setViewMode(0);
    store::selectType(previous);
    return n;
  }
  bool menuDisabled(rud::CommandId command) const {
    const rud::WindowHandle bar = rud::windowFromId(rud::kDesktop, rud::ID_MENU);
    // A nonzero answer means that MA_DISABLED is set on the command in the menu bar.
    return rud::sendMessage(bar, rud::MSG_MENU_QUERYATTR, rud::makePair(command, 1), rud::MA_DISABLED) != 0;
  }

 private:
  rud::ShowHelpHook previousHelpHook_ = nullptr;
  bool opened_ = false;
};

TEST_F(CalendarViewTest, F7ShowsTheMonthOfTodayWithTodaySelectedAndTheStepButtonsNamed) {
  openCalendar();
  EXPECT_EQ(date(), kToday);
  EXPECT_TRUE(screenHas("June 2026")) << screen();
  EXPECT_TRUE(screenHas("Monday, June 15, 2026")) << screen();
  EXPECT_TRUE(screenHas("< -May >")) << screen();
  EXPECT_TRUE(screenHas("< +Jul >")) << screen();
  setDate(Date{2027, 1, 10});
  EXPECT_TRUE(screenHas("< -Dec >")) << "January steps back to December\n" << screen();
  EXPECT_TRUE(screenHas("< +Feb >")) << screen();
}

TEST_F(CalendarViewTest, GridKeysMoveTheSelectedDate) {
  struct Case {
    const char* name;
    Date from;
    std::uint16_t key;
    Date to;
  };
  // Each case starts from its own date, so no case depends on the one before. The PgDn and PgUp
  // cases show the day being held to the last day of a shorter month: 29 in a leap year, otherwise
  // 28.
  const Case cases[] = {
      {"Left crosses into the previous month", {2026, 6, 1}, 0x4B00, {2026, 5, 31}},
      {"keypad 4", {2026, 6, 10}, 0x4B34, {2026, 6, 9}},
      {"Right crosses into the next month", {2026, 6, 30}, 0x4D00, {2026, 7, 1}},
      {"keypad 6", {2026, 6, 10}, 0x4D36, {2026, 6, 11}},
      {"Up goes a week back", {2026, 6, 3}, 0x4800, {2026, 5, 27}},
      {"keypad 8", {2026, 6, 10}, 0x4838, {2026, 6, 3}},
      {"Down goes a week on", {2026, 6, 28}, 0x5000, {2026, 7, 5}},
      {"keypad 2", {2026, 6, 10}, 0x5032, {2026, 6, 17}},
      {"PgDn from 31 January of a leap year", {2000, 1, 31}, 0x5100, {2000, 2, 29}},
      {"PgDn from 31 January", {2027, 1, 31}, 0x5100, {2027, 2, 28}},
      {"keypad 3", {2026, 6, 10}, 0x5133, {2026, 7, 10}},
      {"PgUp keeps the day within the month", {2026, 3, 31}, 0x4900, {2026, 2, 28}},
      {"keypad 9", {2026, 6, 10}, 0x4939, {2026, 5, 10}},
      {"Home goes to today", {2030, 1, 1}, 0x4700, kToday},
      {"keypad 7", {2030, 1, 1}, 0x4737, kToday},
  };
  openCalendar();
  for (const Case& c : cases) {
    setDate(c.from);
    press(c.key);
    EXPECT_EQ(date(), c.to) << c.name;
  }
}

TEST_F(CalendarViewTest, TheViewsKeysStepMonthsAndYearsFromAnyControl) {
  struct Case {
    const char* name;
    std::string typed;     // empty: the Alt key below
    std::uint16_t altKey;
    Date to;
  };
  // From today, equals and underscore step a month, and both the period or greater-than pair and
  // the comma or less-than pair step a year.
  const Case cases[] = {
      {"= a month on", "=", 0, {2026, 7, 15}},           {"_ a month back", "_", 0, {2026, 5, 15}},
      {". a year on", ".", 0, {2027, 6, 15}},            {"> a year on", ">", 0, {2027, 6, 15}},
      {", a year back", ",", 0, {2025, 6, 15}},          {"< a year back", "<", 0, {2025, 6, 15}},
      {"Alt+equals a month on", "", kAltEquals, {2026, 7, 15}},
      {"Alt+minus a month back", "", kAltMinus, {2026, 5, 15}},
  };
  openCalendar();
  for (const Case& c : cases) {
    setDate(kToday);
    // An empty typed text marks the Alt cases, which are pressed with the Alt shift state.
    if (c.typed.empty()) {
      press(c.altKey, kAlt);
    } else {
      typeKeys(c.typed);
    }
    EXPECT_EQ(date(), c.to) << c.name;
  }
  // From a button too: the day list's neighbour, "Date...".
  setDate(kToday);
  // With the focus on the Date button, the view still takes the step key.
  rud::setFocus(rud::windowFromId(view(), ID_CAL_DATE));
  typeKeys("=");
  EXPECT_EQ(date(), (Date{2026, 7, 15}));
}

TEST_F(CalendarViewTest, AMovePastTheYearLimitsWarnsAndTheDateStays) {
  struct Case {
    const char* name;
    Date from;
    std::uint16_t key;
    std::uint8_t shift;
  };
  // Each case would leave the range of years that the warning names. Two cases use the step
  // buttons' keys, which need the shift state given here.
  const Case cases[] = {
      {"= (the +Jan button) in December 2099", {2099, 12, 10}, 0x0D3D, 0},
      {"Down from 31 December 2099", {2099, 12, 31}, 0x5000, 0},
      {"a year on from 2099", {2099, 3, 1}, 0x342E, 0},
      {"_ (the -Dec button) in January 1901", {1901, 1, 20}, 0x0C5F, rud::KF_SHIFT},
      {"Left from 1 January 1901", {1901, 1, 1}, 0x4B00, 0},
  };
  openCalendar();
  for (const Case& c : cases) {
    setDate(c.from);
    const std::size_t before = looks().size();
    ui.key(c.key, c.shift, 50);
    look(300);
    press(kEnter);
    // The key is queued, look captures the warning and Enter dismisses it. Exactly one more
    // capture proves that one warning showed.
    ASSERT_EQ(looks().size(), before + 1) << c.name;
    const std::string& shown = looks().back();
    EXPECT_NE(shown.find("The value for"), std::string::npos) << c.name << "\n" << shown;
    EXPECT_NE(shown.find("'The attempted year'"), std::string::npos) << c.name << "\n" << shown;
    EXPECT_NE(shown.find("must be a value from 1901 to 2099."), std::string::npos) << c.name << "\n" << shown;
    // A refused move leaves the grid's date where it was.
    EXPECT_EQ(date(), c.from) << c.name;
    EXPECT_FALSE(screenHas("attempted year")) << "Enter dismisses the warning";
  }
}

TEST_F(CalendarViewTest, TodayIsBracketedUnlessSelected) {
  openCalendar();
  // With today selected, its cell shows no marks.
  EXPECT_EQ(cellText(15), " 15 ") << "today selected: no marks";
  setDate(Date{2026, 6, 20});
  EXPECT_EQ(cellText(15), "\xAE" "15\xAF") << screen();
  EXPECT_EQ(cellText(20), " 20 ");
  // Moving the clock to the 5th makes that day today. The invalidation makes the grid paint again
  // with the new today.
  ui.clock().setNow(platform::LocalDateTime{2026, 6, 5, 9, 0, 0, true});
  rud::invalidateWindowTree(grid());
  ui.runUntilIdle();
  // A one-digit day keeps its leading space, so the left mark sits just before the digit.
  EXPECT_EQ(cellText(5), " \xAE" "5\xAF") << "the left mark next to a one-digit day";
  setDate(Date{2026, 7, 5});
  EXPECT_EQ(cellText(5), "  5 ") << "another month has no today";
}

TEST_F(CalendarViewTest, HighlightedDaysAreInvertedAndTheSelectedDayHasTheFocusColour) {
  rud::applyColourScheme(rud::SCHEME_STANDARD_COLOR);
  openCalendar();
  setDate(Date{2026, 12, 1});  // the sample marks 18, 24, 25 and 31 December 2026
  const std::uint8_t normal = rud::roleAttribute(rud::ROLE_FRAME_INTERIOR);
  // Inverse swaps the attribute's two halves: 0x1F becomes 0xF1. The cast drops the bits shifted
  // above the byte.
  const auto inverse = static_cast<std::uint8_t>((normal << 4) | (normal >> 4));
  for (int day : {18, 24, 25, 31}) EXPECT_EQ(cellAttribute(day), inverse) << day;
  for (int day : {17, 19, 30}) EXPECT_EQ(cellAttribute(day), normal) << day;
  // While the grid has the focus, the selected day takes the list's current-line colour.
  EXPECT_EQ(cellAttribute(1), rud::roleAttribute(rud::ROLE_LIST_CURRENT)) << "the grid has the focus";
  rud::setFocus(rud::windowFromId(view(), ID_CAL_DATE));
  ui.runUntilIdle();
  EXPECT_EQ(cellAttribute(1), rud::roleAttribute(rud::ROLE_ENTRY_SELECTION)) << "without the focus";
  // With two colours the focus colour would look like a highlighted day.
  rud::applyColourScheme(rud::SCHEME_MONOCHROME);
  rud::setFocus(grid());
  ui.runUntilIdle();
  // In monochrome the selected day keeps the entry-selection colour even when the grid has the
  // focus.
  EXPECT_EQ(cellAttribute(1), rud::roleAttribute(rud::ROLE_ENTRY_SELECTION));
}

// Today's marks take the colours of their cell: on a highlighted day they
// would otherwise vanish (the normal foreground on the swapped background).
TEST_F(CalendarViewTest, TodaysMarksOnAHighlightedDayShowInItsColours) {
  rud::applyColourScheme(rud::SCHEME_STANDARD_COLOR);
  ui.clock().setNow(platform::LocalDateTime{2026, 12, 18, 9, 0, 0, true});  // the sample marks 18 December
  openCalendar();
  setDate(Date{2026, 12, 1});
  const std::uint8_t normal = rud::roleAttribute(rud::ROLE_FRAME_INTERIOR);
  const auto inverse = static_cast<std::uint8_t>((normal << 4) | (normal >> 4));
  EXPECT_EQ(cellText(18), "\xAE" "18\xAF");
  const rud::Point p = cellOf(18);
  // All four columns of the cell, marks included, take the inverted colour.
  EXPECT_EQ(ui.console().attributes(p.x, p.y, format::kGridCellWidth), std::vector<std::uint8_t>(4, inverse));
  EXPECT_EQ(cellText(17), " 17 ");
}

TEST_F(CalendarViewTest, WeeksStartingOnMondayPutASundayFirstInTheSeventhColumn) {
  openCalendar();
  // Month format 1 starts the week on Monday; APP_REFRESH makes the view take up the new option.
  settings::optSet(settings::OPT_MONTH_FORMAT, 1);
  rud::sendMessage(view(), APP_REFRESH, 0, 0);
  setDate(Date{2026, 11, 10});  // 1 November 2026 is a Sunday
  ui.runUntilIdle();
  const rud::WindowRecord* w = rud::windowRecord(grid());
  EXPECT_EQ(ui.text(w->rect.x, w->rect.y + 1, 28), " Mo  Tu  We  Th  Fr  Sa  Su ");
  // Sunday is the seventh column of four-wide cells, so it starts 6 × 4 = 24 columns from the
  // grid's left edge.
  EXPECT_EQ(cellOf(1).x, w->rect.x + 24);
  // The first week row is blank up to the 1 in the Sunday column.
  EXPECT_EQ(ui.text(w->rect.x, w->rect.y + kGridFirstWeekScreenRow, 28), "                          1 ");
}

TEST_F(CalendarViewTest, TheMouseSelectsDaysAndADoubleClickExpands) {
  openCalendar();
  rud::Point p = cellOf(20);
  // One column into the cell lands on the day's digits.
  ui.click(p.x + 1, p.y);
  ui.runUntilIdle();
  EXPECT_EQ(date(), (Date{2026, 6, 20}));
  // Dragging over the days selects the day under the pointer.
  const rud::Point from = cellOf(1);
  const rud::Point to = cellOf(3);
  ui.press(from.x + 2, from.y);
  ui.move(to.x + 2, to.y, 20);
  ui.release(to.x + 2, to.y, 1, 20);
  ui.runUntilIdle();
  EXPECT_EQ(date(), (Date{2026, 6, 3}));
  // A click between the week rows selects nothing.
  ui.click(p.x + 1, p.y + 1, 1, 500);
  ui.runUntilIdle();
  EXPECT_EQ(date(), (Date{2026, 6, 3}));

  setDate(Date{2026, 12, 1});
  p = cellOf(24);
  // Two clicks on the 24th make a double click, which runs Expand, the default button.
  ui.click(p.x + 1, p.y, 1, 500);
  ui.click(p.x + 1, p.y, 1, 50);
  ui.runUntilIdle();
  // The schedule view that opens takes the first view slot.
  const ViewData* data = viewDataOf(appState().viewSlots[0]);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->function, rud::FN_SCHED) << "Expand, the default button, opened the schedule\n" << screen();
  EXPECT_EQ(data->position, (Date{2026, 12, 24}));
}

TEST_F(CalendarViewTest, MarkFlipsTheDayInItsMonthsRecordAndAnEmptyMonthLosesIt) {
  openCalendar();
  setDate(Date{2026, 6, 15});
  clickButton(ID_CAL_MARK);
  // Each month has one record, dated on its first day, whose value sets bit n−1 for day n. The
  // 15th gives 00004000, and the 18th, 24th, 25th and 31st of December give 41820000.
  EXPECT_EQ(calendarRecords(), "2026-06-01\t00004000\n2026-12-01\t41820000\n2027-01-01\t00004001\n2027-02-01\t00002000\n");
  EXPECT_EQ(rud::queryFocus(), grid()) << "the grid has the focus after Mark";
  EXPECT_NE(store::isModified(store::MODIFIED_ANY), 0);
  setDate(Date{2026, 6, 1});
  clickButton(ID_CAL_MARK);
  // Marking the 1st adds bit 0 to the same record, giving 00004001.
  EXPECT_NE(calendarRecords().find("2026-06-01\t00004001\n"), std::string::npos) << calendarRecords();
  // Unmarking the 1st and then the 15th leaves June with no marked day, so its record is removed.
  clickButton(ID_CAL_MARK);
  setDate(Date{2026, 6, 15});
  clickButton(ID_CAL_MARK);
  EXPECT_EQ(calendarRecords(), "2026-12-01\t41820000\n2027-01-01\t00004001\n2027-02-01\t00002000\n");
  // An existing month keeps its other days.
  setDate(Date{2026, 12, 18});
  clickButton(ID_CAL_MARK);
  // Clearing the 18th drops bit 17, so 41820000 becomes 41800000.
  EXPECT_NE(calendarRecords().find("2026-12-01\t41800000\n"), std::string::npos) << calendarRecords();
  EXPECT_EQ(cellAttribute(17), rud::roleAttribute(rud::ROLE_FRAME_INTERIOR));
}

TEST_F(CalendarViewTest, TheDayListShowsTheDaysAppointmentsUnderItsDate) {
  openCalendar();
  setDate(Date{2026, 12, 24});
  EXPECT_TRUE(screenHas("Thursday, December 24, 2026")) << screen();
  EXPECT_TRUE(screenHas("06:00p    Christmas Eve dinner a ")) << "the short layout cuts the description at 22\n"
                                                                << screen();
  setDate(Date{2026, 12, 18});
  EXPECT_TRUE(screenHas("Friday, December 18, 2026")) << screen();
  EXPECT_TRUE(screenHas("02:30p \x0D  Dentist - Dr. Patel")) << "with the alarm's note\n" << screen();
  // The day list holds only the chosen day's appointments.
  EXPECT_FALSE(screenHas("Christmas Eve")) << screen();
}

TEST_F(CalendarViewTest, DeleteRemovesTheDaysSelectedAppointmentsAfterTheQuestion) {
  openCalendar();
  store::selectType(store::TYPE_SCHEDULE);
  std::string added = store::nullLine();
  // A second appointment on the 18th, so the day list holds two lines and one of them can be
  // chosen.
  ASSERT_EQ(store::updateRecord(added, "2026-12-18\t09:00\t\t\tSchool play\t\t\t\t0000"), store::ST_OK);
  setDate(Date{2026, 12, 1});
  setDate(Date{2026, 12, 18});
  ASSERT_EQ(appointmentsOn(Date{2026, 12, 18}), 2u);
  // Delete stays disabled until a line of the day list is selected.
  EXPECT_TRUE(menuDisabled(rud::CMD_DELETE_RECORD)) << "nothing selected yet";
  rud::setFocus(rud::windowFromId(view(), ID_CAL_DAY_LIST));
  // Space selects the day list's current line.
  press(kSpace);
  EXPECT_FALSE(menuDisabled(rud::CMD_DELETE_RECORD));
  ui.key(kCtrlD, kCtrl, 50);
  // look captures the question, and Esc answers Cancel.
  look();
  press(kEsc);
  EXPECT_EQ(appointmentsOn(Date{2026, 12, 18}), 2u) << "Cancel deletes nothing";
  ui.key(kCtrlD, kCtrl, 50);
  look();
  press(kEnter);
  // Two captures: the cancelled question and the confirmed one.
  ASSERT_EQ(looks().size(), 2u);
  EXPECT_NE(looks()[1].find("You are about to permanently delete 1 record of"), std::string::npos) << looks()[1];
  EXPECT_EQ(appointmentsOn(Date{2026, 12, 18}), 1u);
  EXPECT_EQ(appointmentsOn(Date{2026, 12, 24}), 1u) << "another day keeps its appointment";
  EXPECT_TRUE(menuDisabled(rud::CMD_DELETE_RECORD));
}

// The question names the repeating appointments of the day only: others
// selected elsewhere are not deleted.
TEST_F(CalendarViewTest, DeletingADaysRepeatingAppointmentTakesAllItsDays) {
  openCalendar();
  store::selectType(store::TYPE_SCHEDULE);
  // Occurrences of two different repeating appointments (their descriptions differ).
  auto description = [](const std::string& text) {
    std::size_t at = 0;
    for (int field = 0; field < 4 && at != std::string::npos; ++field) at = text.find('\t', at + 1);
    return at == std::string::npos ? std::string() : text.substr(at + 1, text.find('\t', at + 1) - at - 1);
  };
  std::string first = store::nullLine();
  std::string other = store::nullLine();
  std::string firstDescription;
  std::string line = store::nullLine();
  std::string text;
  while (store::nextRecord(line, &text) == store::ST_OK) {
    std::uint16_t flags = 0;
    store::getRecordFlags(line, flags);
    // The first record with REC_OWN_BLOCK fixes the description. The next one with a different
    // description belongs to the other appointment.
    if ((flags & store::REC_OWN_BLOCK) == 0) continue;
    if (first == store::nullLine()) {
      first = line;
      firstDescription = description(text);
    } else if (description(text) != firstDescription) {
      other = line;
      break;
    }
  }
  ASSERT_NE(first, store::nullLine());
  ASSERT_NE(other, store::nullLine());
  Date day;
  Date otherDay;
  store::dateOfRecord(first, day);
  store::dateOfRecord(other, otherDay);
  ASSERT_NE(day, otherDay) << "two repeating appointments on different days";
  // An occurrence on the other day is selected outside the day list, to show that Delete leaves
  // it.
  store::setRecordFlags(other, store::REC_SELECTED, store::REC_SELECTED);
  setDate(day);
  rud::setFocus(rud::windowFromId(view(), ID_CAL_DAY_LIST));
  // Select All in the day list selects only the chosen day's appointments.
  command(rud::CMD_SELECT_ALL);
  // Counted before Delete, so that the count after can be compared with it.
  const std::uint32_t onTheDay = appointmentsOn(day);
  ui.key(kCtrlD, kCtrl, 50);
  look();
  press(kEnter);
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("This action will delete a repeating appointment."), std::string::npos) << looks()[0];
  EXPECT_LT(appointmentsOn(day), onTheDay);
  EXPECT_EQ(appointmentsOn(otherDay) > 0, true) << "the other day's selected appointment stays";
}

TEST_F(CalendarViewTest, SelectAllActsOnTheDaysAppointmentsOnly) {
  openCalendar();
  setDate(Date{2026, 12, 24});
  command(rud::CMD_SELECT_ALL);
  store::selectType(store::TYPE_SCHEDULE);
  // Across the whole schedule type, only the 24th's single appointment is selected.
  EXPECT_EQ(store::countRecords(store::COUNT_SELECTED), 1u);
  EXPECT_EQ(rud::sendMessage(rud::windowFromId(view(), ID_CAL_DAY_LIST), rud::MSG_LIST_QUERYSELCOUNT, 0, 0), 1)
      << "the line shows it";
  command(rud::CMD_DESELECT_ALL);
  store::selectType(store::TYPE_SCHEDULE);
  EXPECT_EQ(store::countRecords(store::COUNT_SELECTED), 0u);
}

TEST_F(CalendarViewTest, NewDateJumpsToATypedDateAndKeepsAnUnusableOne) {
  openCalendar();
  ui.key(0x2000, kAlt, 50);  // Alt+D: Date...
  look(300);
  // The date is typed as month, day and year digits: 12242026 is the 24th of December 2026.
  ui.type("12242026");
  ui.key(kEnter, 0, 50);
  ui.runUntilIdle();
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("New Date"), std::string::npos) << looks()[0];
  EXPECT_EQ(date(), (Date{2026, 12, 24})) << screen();
  EXPECT_TRUE(screenHas("Thursday, December 24, 2026"));

  ui.key(0x2000, kAlt, 50);
  look(300);
  // Month 13 cannot be used: the error is reported, the dialog stays open, and Esc then cancels
  // it.
  ui.type("13452026");
  ui.key(kEnter, 0, 50);
  look(300);
  ui.key(kEsc, 0, 50);
  ui.runUntilIdle();
  EXPECT_EQ(reported(), (std::vector<std::string>{"Unusable data in 'Date:' field."}));
  // Three captures: the first dialog, the second dialog, and the second dialog again after the
  // error.
  ASSERT_EQ(looks().size(), 3u);
  EXPECT_NE(looks()[2].find("New Date"), std::string::npos) << "the dialog stays\n" << looks()[2];
  EXPECT_EQ(date(), (Date{2026, 12, 24})) << "Cancel leaves the date";
}

// What the expanded view was told to load: the line and the load mode.
struct Loaded {
  std::string line;
  // Stays -1 unless an APP_REFRESH was seen.
  int mode = -1;
};
// Reset before each case, so that a case reads only its own load.
Loaded gLoaded;
// The expanded view's procedure that the recorder replaces; each message goes on to it after the
// recorder has looked.
rud::WindowProc gExpandedProc = nullptr;

rud::MResult recordingExpandedProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  if (msg == APP_REFRESH) {
    // APP_REFRESH carries the line to load by address in the first parameter and the load mode in
    // the second. A null pointer is recorded as (none).
    const auto* line = reinterpret_cast<const std::string*>(mp1);
    gLoaded = Loaded{line != nullptr ? *line : std::string("(none)"), static_cast<int>(mp2)};
  }
  return gExpandedProc(hwnd, msg, mp1, mp2);
}

TEST_F(CalendarViewTest, SummaryExpandNewAndEditOpenTheScheduleOnTheChosenDate) {
  enum By { BUTTON, COMMAND };
  struct Case {
    const char* name;
    int months;
    By by;
    int id;  // a button or a command
    Date on;
    const char* line;  // what the schedule's view stands on ("" the null line)
    int mode;          // the expanded view's load mode, -1 for the summary
  };
  // Summary puts the schedule's list on the day's appointment. Expand and Edit Record load that
  // appointment's line in mode 0, or the null line in mode 1 on a day with none. New Record loads
  // the null line in mode 1.
  const Case cases[] = {
      {"one month, Summary", kOneMonth, BUTTON, ID_CAL_SUMMARY, {2026, 12, 24}, "Christmas Eve dinner", -1},
      {"two months, Summary", kTwoMonths, BUTTON, ID_CAL_SUMMARY, {2026, 12, 24}, "Christmas Eve dinner", -1},
      {"one month, Expand", kOneMonth, BUTTON, ID_CAL_EXPAND, {2026, 12, 18}, "Dentist", 0},
      {"two months, Expand", kTwoMonths, BUTTON, ID_CAL_EXPAND, {2026, 12, 18}, "Dentist", 0},
      {"two months, Expand on a free day", kTwoMonths, BUTTON, ID_CAL_EXPAND, {2026, 12, 19}, "", 1},
      {"one month, Edit Record", kOneMonth, COMMAND, rud::CMD_EDIT_RECORD, {2026, 12, 24}, "Christmas Eve", 0},
      {"two months, Edit Record on a free day", kTwoMonths, COMMAND, rud::CMD_EDIT_RECORD, {2026, 12, 2}, "", 1},
      {"one month, New Record", kOneMonth, COMMAND, rud::CMD_NEW_RECORD, {2026, 12, 24}, "", 1},
  };
  // setClassEntry returns the procedure it replaces; that procedure is put back after the loop.
  gExpandedProc = rud::setClassEntry(appState().classes.expandedView, rud::CLASS_WINDOW, recordingExpandedProc);
  for (const Case& c : cases) {
    gLoaded = Loaded{};
    openCalendar(c.months);
    setDate(c.on);
    if (c.by == BUTTON) {
      clickButton(static_cast<std::int16_t>(c.id));
    } else {
      command(static_cast<rud::CommandId>(c.id));
    }
    const rud::WindowHandle opened = appState().viewSlots[0];
    const ViewData* data = viewDataOf(opened);
    ASSERT_NE(data, nullptr) << c.name;
    EXPECT_EQ(data->function, rud::FN_SCHED) << c.name;
    EXPECT_EQ(data->position, c.on) << c.name << ": the calendar's date goes with its block";
    std::string line;
    if (c.mode < 0) {
      EXPECT_EQ(rud::windowRecord(opened)->classId, appState().classes.summaryView) << c.name;
      // The summary view's list is found by its id, and its current index is read back as a
      // schedule line.
      const rud::WindowHandle list = rud::windowFromId(opened, 513);
      const rud::MParam index = rud::sendMessage(list, rud::MSG_LIST_QUERYCURRENT, 0, 0);
      store::selectType(store::TYPE_SCHEDULE);
      store::getLineAt(line, static_cast<std::uint32_t>(index));
    } else {
      EXPECT_EQ(rud::windowRecord(opened)->classId, appState().classes.expandedView) << c.name;
      EXPECT_EQ(gLoaded.mode, c.mode) << c.name;
      line = gLoaded.line;
    }
    if (*c.line == '\0') {
      EXPECT_EQ(line, store::nullLine()) << c.name;
    } else {
      EXPECT_NE(line.find(c.line), std::string::npos) << c.name << ": " << line;
    }
    // Closing the schedule view lets the next case open its own.
    rud::sendMessage(opened, rud::MSG_CLOSE, 0, 0);
    ui.runUntilIdle();
  }
  rud::setClassEntry(appState().classes.expandedView, rud::CLASS_WINDOW, gExpandedProc);
}

TEST_F(CalendarViewTest, TheTwoMonthViewShowsTheFollowingMonthBesideTheFirst) {
  openCalendar(kTwoMonths);
  // The second grid shows the first day of the month after the first grid's month.
  EXPECT_EQ(date(ID_CAL_NEXT_GRID), (Date{2026, 7, 1}));
  EXPECT_TRUE(screenHas("June 2026")) << screen();
  EXPECT_TRUE(screenHas("July 2026")) << screen();
  // The two-month view has no day list.
  EXPECT_EQ(rud::windowFromId(view(), ID_CAL_DAY_LIST), rud::kNoWindow);
  rud::setFocus(grid());
  // PgDn on the first grid moves both grids on by a month.
  press(0x5100);  // PgDn
  EXPECT_EQ(date(ID_CAL_NEXT_GRID), (Date{2026, 8, 1}));
  // Clicking or dragging on the second grid changes nothing.
  const int left = rud::windowRecord(grid(ID_CAL_NEXT_GRID))->rect.x;
  const rud::Point q = cellOf(20, ID_CAL_NEXT_GRID);
  // Pressing, moving and releasing on the second grid changes neither its date, its position nor
  // the focus.
  ui.press(q.x + 1, q.y, 1, 500);
  ui.move(q.x + 6, q.y + 2, 20);
  ui.release(q.x + 6, q.y + 2, 1, 20);
  ui.runUntilIdle();
  EXPECT_EQ(date(ID_CAL_NEXT_GRID), (Date{2026, 8, 1}));
  EXPECT_EQ(date(), (Date{2026, 7, 15}));
  EXPECT_EQ(rud::windowRecord(grid(ID_CAL_NEXT_GRID))->rect.x, left) << "not dragged";
  EXPECT_EQ(rud::queryFocus(), grid()) << "nor given the focus";
  setDate(Date{2099, 12, 5});
  // Only the first grid is held to 2099; the second stays one month after it.
  EXPECT_EQ(date(ID_CAL_NEXT_GRID), (Date{2100, 1, 1})) << "the second grid may pass 2099";
  setDate(Date{2026, 11, 5});
  // November in the first grid puts December beside it, and December's marked 18th shows inverted.
  const std::uint8_t normal = rud::roleAttribute(rud::ROLE_FRAME_INTERIOR);
  const rud::Point p = cellOf(18, ID_CAL_NEXT_GRID);
  EXPECT_EQ(ui.console().attributes(p.x + 1, p.y, 1)[0], static_cast<std::uint8_t>((normal << 4) | (normal >> 4)))
      << "December's highlights in the second grid";
  // Without a day list there is nothing to delete.
  EXPECT_TRUE(menuDisabled(rud::CMD_DELETE_RECORD));
}

TEST_F(CalendarViewTest, ChangingTheCalendarOptionReopensTheOtherViewOnTheSameDate) {
  openCalendar(kOneMonth);
  setDate(Date{2027, 3, 9});
  settings::optSet(settings::OPT_CALENDAR_MONTHS, kTwoMonths);
  // The broadcast makes the calendar reopen as the other view class, using the option just set.
  broadcastToViews(false, APP_DISPLAY_CHANGED);
  ui.runUntilIdle();
  ASSERT_NE(view(), rud::kNoWindow);
  EXPECT_EQ(rud::windowRecord(view())->classId, appState().classes.twoMonthView);
  EXPECT_EQ(date(), (Date{2027, 3, 9}));
  // March in the first grid puts April in the second.
  EXPECT_TRUE(screenHas("April 2027")) << screen();
}

TEST_F(CalendarViewTest, WithoutMemoryForItsLinesTheDayListGoesAndTheViewStillWorks) {
  openCalendar();
  // Ctrl+F4 closes the calendar, so that F7 creates it anew.
  press(kCtrlF4, kCtrl);
  ASSERT_EQ(view(), rud::kNoWindow);
  // The one failed allocation falls on the day list's lines, so the view opens without the list.
  startup::failNextAllocations(1);
  press(kF7);
  ASSERT_NE(view(), rud::kNoWindow);
  EXPECT_EQ(rud::windowFromId(view(), ID_CAL_DAY_LIST), rud::kNoWindow);
  setDate(Date{2026, 12, 24});
  EXPECT_TRUE(screenHas("December 2026")) << screen();
  clickButton(ID_CAL_SUMMARY);
  const ViewData* data = viewDataOf(appState().viewSlots[0]);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->function, rud::FN_SCHED);
  EXPECT_TRUE(screenHas("Christmas Eve dinner")) << "the Sched list stands on the day\n" << screen();
}

TEST_F(CalendarViewTest, HelpNamesTheViewsContext) {
  openCalendar(kOneMonth);
  // Each calendar view class names its own help context.
  rud::sendMessage(view(), rud::MSG_HELP, 0, 0);
  EXPECT_EQ(gShownHelp, "WH_1MON_CAL");
  // Closing the view first makes the next F7 build a new view with two grids.
  press(kCtrlF4, kCtrl);
  openCalendar(kTwoMonths);
  rud::sendMessage(view(), rud::MSG_HELP, 0, 0);
  EXPECT_EQ(gShownHelp, "WH_2MON_CAL");
}

}  // namespace
}  // namespace mivora::app::test
