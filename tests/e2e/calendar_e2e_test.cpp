// End to end: the calendar of the mivora program in tmux, on a copy of the
// sample data file (model N): today in its month, a day's appointments
// through Date..., the month and year keys, the year limit, Mark saved into
// the Calendar records as diruru lists them, and the two-month view.
// "Today" is the machine's: the expectations are worked out from it.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "format/date.h"
#include "support/mivora_in_tmux.h"

namespace mivora {
namespace {

using testing::contains;
using testing::kExitMarker;

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

class CalendarInTmux : public testing::MivoraInTmuxTest {
 protected:
  void SetUp() override {
    MivoraInTmuxTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(startOnSample());
  }

  std::string calendarRecords() const { return diruru("list sample.DXA --model N --type calendar"); }
  // Date... with the date typed as MMDDYYYY; waits for the day list's title.
  void jumpTo(const std::string& digits, const std::string& title) {
    keys("M-d");
    ASSERT_TRUE(shows("New Date")) << tmux_.screen();
    text(digits);
    keys("Enter");
    ASSERT_TRUE(tmux_.waitForGone("New Date")) << tmux_.screen();
    ASSERT_TRUE(shows(title)) << tmux_.screen();
  }
  // Mark, from the "Date..." button that jumpTo leaves with the focus: done
  // when the focus has gone on to the grid.  (A key sent at once could
  // overtake the click, which the button posts to itself.)
  void mark() {
    ASSERT_TRUE(shows("<<Date...>>")) << tmux_.screen();
    keys("M-k");
    ASSERT_TRUE(tmux_.waitFor([&] {
      const std::string screen = tmux_.screen();
      return contains(screen, "< Date... >") && contains(screen, "<  Mark   >");
    })) << tmux_.screen();
  }
};

TEST_F(CalendarInTmux, TodayDayListKeysLimitMarkAndTwoMonths) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int year = local.tm_year + 1900;
  const int month = local.tm_mon + 1;
  const int day = local.tm_mday;
  const std::string monthTitle = std::string(kMonthNames[month - 1]) + " " + std::to_string(year);
  // The sample opens on the calendar; F7 comes back to it from the phone list.
  keys("F3");
  ASSERT_TRUE(shows(": Telephone")) << tmux_.screen();
  keys("F7");
  ASSERT_TRUE(shows(": Calendar")) << tmux_.screen();
  ASSERT_TRUE(shows(monthTitle)) << tmux_.screen();
  // Today is selected; once another day is, it stands between the marks.
  keys(day < format::daysInMonth(year, month) ? "Right" : "Left");
  ASSERT_TRUE(shows("\u00ab" + std::to_string(day) + "\u00bb")) << tmux_.screen();

  // A day with appointments: its list under its weekday and date, and the
  // month's marked days (18, 24, 25 and 31) in inverse.
  jumpTo("12242026", "Thursday, December 24, 2026");
  EXPECT_TRUE(shows("06:00p    Christmas Eve dinner a")) << tmux_.screen();
  const std::string coloured = tmux_.screenWithAttributes();
  EXPECT_TRUE(contains(coloured, " 17 \x1b[")) << "the colours change before 18";
  EXPECT_TRUE(contains(coloured, " 30 \x1b[")) << "and before 31";
  EXPECT_TRUE(contains(coloured, " 15  16  17 ")) << "not within 15 to 17";

  text("=");
  ASSERT_TRUE(shows("January 2027")) << tmux_.screen();
  text(".");
  ASSERT_TRUE(shows("January 2028")) << tmux_.screen();
  text(",");
  ASSERT_TRUE(shows("January 2027")) << tmux_.screen();
  text("_");
  ASSERT_TRUE(shows("December 2026")) << tmux_.screen();

  jumpTo("12152099", "December 15, 2099");
  text("=");
  ASSERT_TRUE(shows("The attempted year")) << tmux_.screen();
  EXPECT_TRUE(contains(tmux_.screen(), "must be a value from 1901 to 2099.")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForGone("The attempted year")) << tmux_.screen();
  EXPECT_TRUE(contains(tmux_.screen(), "December 2099")) << tmux_.screen();

  // Mark changes exactly the day's bit; a month left without days loses its record.
  const std::string others = "2027-01-01\t00004001\n2027-02-01\t00002000\n";
  ASSERT_EQ(calendarRecords(), "2026-12-01\t41820000\n" + others);
  jumpTo("12012026", "Tuesday, December 1, 2026");
  mark();
  save();
  EXPECT_EQ(calendarRecords(), "2026-12-01\t41820001\n" + others);
  jumpTo("12012026", "Tuesday, December 1, 2026");
  mark();
  save();
  EXPECT_EQ(calendarRecords(), "2026-12-01\t41820000\n" + others);
  jumpTo("06102027", "Thursday, June 10, 2027");
  mark();
  save();
  EXPECT_EQ(calendarRecords(), "2026-12-01\t41820000\n" + others + "2027-06-01\t00000200\n");
  jumpTo("06102027", "Thursday, June 10, 2027");
  mark();
  save();
  EXPECT_EQ(calendarRecords(), "2026-12-01\t41820000\n" + others);

  // Options, Display, 2 Month: the month and the next one side by side.
  keys("M-o");
  ASSERT_TRUE(shows("Connection...")) << tmux_.screen();
  keys("d");
  ASSERT_TRUE(shows("Display Options")) << tmux_.screen();
  keys("Down");
  keys("Space");
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForGone("Display Options")) << tmux_.screen();
  ASSERT_TRUE(tmux_.waitForGone("Thursday, June 10, 2027")) << "the day list goes with the one-month view";
  ASSERT_TRUE(shows("June 2027")) << tmux_.screen();
  EXPECT_TRUE(tmux_.waitFor([&] {
    const std::string screen = tmux_.screen();
    const std::size_t june = screen.find("June 2027");
    const std::size_t july = screen.find("July 2027");
    return june != std::string::npos && july != std::string::npos && july > june && screen.find('\n', june) > july;
  })) << "on one row\n" << tmux_.screen();

  keys("C-x");
  ASSERT_TRUE(tmux_.waitFor([&] { return contains(tmux_.history(), kExitMarker); })) << tmux_.screen();
}

}  // namespace
}  // namespace mivora
