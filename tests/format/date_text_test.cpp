/*
 * Tests the text forms of dates and times: the stored forms YYYY-MM-DD and HH:MM and the display
 * forms built from a DisplayFormat. A DisplayFormat sets the date order, the separators, a 12- or
 * 24-hour clock and the am and pm texts. Most display cases are round trips, formatting stored
 * text and parsing the result back to the same stored text. One test takes the format from the
 * settings option store instead, and resets the options at its end.
 */
#include "format/date_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include "settings/options.h"

namespace mivora::format {
namespace {

// A default DisplayFormat gives a 12-hour clock, which the cases below show with the "a" and "p"
// indicators.
DisplayFormat twelveHour() { return DisplayFormat{}; }

DisplayFormat twentyFourHour() {
  DisplayFormat format;
  format.timeFormat = kTime24Hour;
  return format;
}

DisplayFormat dates(int order, char separator) {
  DisplayFormat format;
  format.dateFormat = order;
  format.dateSeparator = separator;
  return format;
}

TEST(StoredDate, ParsesAndFormats) {
  EXPECT_EQ(parseIsoDate("2024-02-29"), (Date{2024, 2, 29}));
  // Parsing stops at the end of the date, so text after a tab is ignored.
  EXPECT_EQ(parseIsoDate("1999-12-31\tmore fields"), (Date{1999, 12, 31}));
  EXPECT_EQ(formatIsoDate({2024, 2, 9}), "2024-02-09");
  // The year is zero-padded to four digits.
  EXPECT_EQ(formatIsoDate({987, 1, 1}), "0987-01-01");
}

TEST(StoredDate, DamagedTextsGiveInvalidDates) {
  // Missing fields read as 0, which isValidDate rejects.
  EXPECT_EQ(parseIsoDate(""), (Date{0, 0, 0}));
  EXPECT_EQ(parseIsoDate("2024"), (Date{2024, 0, 0}));
  EXPECT_EQ(parseIsoDate("2024-1"), (Date{2024, 1, 0}));
  // A month of 257 must not wrap round to January.
  EXPECT_FALSE(isValidDate(parseIsoDate("2024-257-01")));
  // A day of 257 is kept as read, not reduced to fit a byte, so the date stays invalid.
  EXPECT_FALSE(isValidDate(parseIsoDate("2024-01-257")));
  EXPECT_FALSE(isValidDate(parseIsoDate("99999999-01-01")));
}

TEST(NumberAt, ReadsLikeAtoi) {
  EXPECT_EQ(numberAt("12:34", 0), 12);
  EXPECT_EQ(numberAt("12:34", 3), 34);
  EXPECT_EQ(numberAt("  7x", 0), 7);
  EXPECT_EQ(numberAt("-5", 0), -5);
  EXPECT_EQ(numberAt("ab", 0), 0);
  EXPECT_EQ(numberAt("12", 7), 0);
  // Digits beyond the int range give INT_MAX, 2147483647, and a start past the end of the text
  // gives 0.
  EXPECT_EQ(numberAt("99999999999999999999", 0), 2147483647);
}

struct DisplayDateCase {
  const char* name;
  int order;
  char separator;
  const char* stored;
  const char* display;
};
void PrintTo(const DisplayDateCase& c, std::ostream* os) { *os << c.name; }

class DisplayDateTest : public ::testing::TestWithParam<DisplayDateCase> {};

TEST_P(DisplayDateTest, FormatsAndParsesBack) {
  const DisplayDateCase& c = GetParam();
  DisplayFormat format = dates(c.order, c.separator);
  EXPECT_EQ(formatDisplayDate(std::string_view(c.stored), format), c.display);
  EXPECT_EQ(displayDateToIso(c.display, format), c.stored);
}

// An order that matches none of the known constants, 7 here, formats year first with the given
// separator.
INSTANTIATE_TEST_SUITE_P(
    Orders, DisplayDateTest,
    ::testing::Values(DisplayDateCase{"MonthDayYear", kDateMonthDayYear, '/', "2024-03-05", "03/05/2024"},
                      DisplayDateCase{"DayMonthYearDots", kDateDayMonthYear, '.', "1999-12-31", "31.12.1999"},
                      DisplayDateCase{"YearMonthDay", kDateYearMonthDay, '-', "2099-01-09", "2099-01-09"},
                      DisplayDateCase{"UnknownOrderIsYearFirst", 7, '/', "2001-11-02", "2001/11/02"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DisplayDate, EmptyOrTabLedStoredTextShowsNothing) {
  EXPECT_EQ(formatDisplayDate(std::string_view(""), twelveHour()), "");
  // A stored text led by a tab has an empty first field, so it shows nothing too.
  EXPECT_EQ(formatDisplayDate(std::string_view("\t2024-01-01"), twelveHour()), "");
}

struct DisplayTimeCase {
  const char* name;
  bool twelveHourClock;
  const char* stored;
  const char* display;
};
void PrintTo(const DisplayTimeCase& c, std::ostream* os) { *os << c.name; }

class DisplayTimeTest : public ::testing::TestWithParam<DisplayTimeCase> {};

TEST_P(DisplayTimeTest, FormatsAndParsesBack) {
  const DisplayTimeCase& c = GetParam();
  DisplayFormat format = c.twelveHourClock ? twelveHour() : twentyFourHour();
  EXPECT_EQ(formatDisplayTime(c.stored, format), c.display);
  EXPECT_EQ(displayTimeToIso(c.display, format), c.stored);
}

// On the 12-hour clock hour 0 shows as 12 with the a indicator, hours 12 to 23 take p, and 13
// becomes 01; the 24-hour clock keeps the stored hour.
INSTANTIATE_TEST_SUITE_P(
    Clocks, DisplayTimeTest,
    ::testing::Values(DisplayTimeCase{"MidnightHour", true, "00:05", "12:05a"},
                      DisplayTimeCase{"Morning", true, "09:30", "09:30a"},
                      DisplayTimeCase{"NoonHour", true, "12:30", "12:30p"},
                      DisplayTimeCase{"Afternoon", true, "13:15", "01:15p"},
                      DisplayTimeCase{"LastMinute", true, "23:59", "11:59p"},
                      DisplayTimeCase{"TwentyFourHour", false, "13:15", "13:15"},
                      DisplayTimeCase{"TwentyFourMidnight", false, "00:00", "00:00"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DisplayTime, SeparatorAndIndicatorsFromTheFormat) {
  DisplayFormat format;
  format.timeSeparator = '.';
  format.amText = "am";
  format.pmText = "pm";
  // 18:45 is after noon, so it shows as 06 with pm and the '.' separator.
  EXPECT_EQ(formatDisplayTime("18:45", format), "06.45pm");
  EXPECT_EQ(displayTimeToIso("06.45pm", format), "18:45");
  EXPECT_EQ(displayTimeToIso("06.45am", format), "06:45");
  EXPECT_EQ(formatDisplayTime("", format), "");
  EXPECT_EQ(formatDisplayTime("\t", format), "");
  // A display text too short to hold an indicator reads as before noon.
  EXPECT_EQ(displayTimeToIso("06.4", format), "06:04");
}

TEST(DisplayForms, ReadTheOptionStore) {
  // After resetOptions the date shows month/day/year with '/' and the time uses a 12-hour clock
  // with "p".
  settings::resetOptions();
  EXPECT_EQ(formatDisplayDate(std::string_view("2024-03-05")), "03/05/2024");
  EXPECT_EQ(formatDisplayTime("13:15"), "01:15p");

  settings::optSet(settings::OPT_DATE_FORMAT, kDateDayMonthYear);
  settings::optSet(settings::OPT_DATE_SEPARATOR, '.');
  settings::optSet(settings::OPT_TIME_FORMAT, kTime24Hour);
  // Any character can act as the time separator; 'h' gives 13h15.
  settings::optSet(settings::OPT_TIME_SEPARATOR, 'h');
  EXPECT_EQ(formatDisplayDate(std::string_view("2024-03-05")), "05.03.2024");
  EXPECT_EQ(parseDisplayDate("05.03.2024"), (Date{2024, 3, 5}));
  EXPECT_EQ(formatDisplayTime("13:15"), "13h15");
  EXPECT_EQ(displayTimeToIso("13h15"), "13:15");

  settings::optSet(settings::OPT_TIME_FORMAT, kTime12Hour);
  // Only the pm text changes, and reading 01h15PM back needs that same text to recognise the
  // afternoon.
  settings::optSetText(settings::OPT_PM_TEXT, "PM");
  EXPECT_EQ(formatDisplayTime("13:15"), "01h15PM");
  EXPECT_EQ(displayTimeToIso("01h15PM"), "13:15");
  // EXPECT failures do not leave the test early, so this reset always runs and later tests see the
  // default options.
  settings::resetOptions();
}

TEST(TimeText, HourTimesHundredPlusMinute) {
  // The result is hour * 100 + minute, 7 * 100 + 45 = 745, whatever the separator, and empty text
  // gives 0.
  EXPECT_EQ(timeTextToHhmm("07:45"), 745);
  EXPECT_EQ(timeTextToHhmm("23.59"), 2359);
  EXPECT_EQ(timeTextToHhmm(""), 0);
}

}  // namespace
}  // namespace mivora::format
