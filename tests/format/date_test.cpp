/*
 * Tests the calendar arithmetic of format/date on a Date of year, month and day. It covers leap
 * years and month lengths, weekdays, day counts and comparison. It also covers stepping by days,
 * months and years, validity, packing into 32 bits, and reading today from the installed clock.
 * Weekdays and day counts are checked against fixed known values and against stepping one day at a
 * time, so the routines must agree. Clock tests install a platform::FakeClock through
 * platform::ScopedClock.
 */
#include "format/date.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

#include "format/date_text.h"
#include "platform/clock.h"

namespace mivora::format {

// Defined in mivora::format so gtest finds it by argument lookup and prints a failing Date as ISO
// text.
std::ostream& operator<<(std::ostream& out, const Date& date) { return out << formatIsoDate(date); }

namespace {

TEST(Calendar, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(isLeapYear(2000));
  EXPECT_TRUE(isLeapYear(2024));
  // A century year is a leap year only when divisible by 400, so 1900 and 2100 are common years
  // while 2000 is a leap year.
  EXPECT_FALSE(isLeapYear(1900));
  EXPECT_FALSE(isLeapYear(2100));
  EXPECT_FALSE(isLeapYear(2023));
  EXPECT_EQ(daysInMonth(2000, 2), 29);
  EXPECT_EQ(daysInMonth(2100, 2), 28);
  EXPECT_EQ(daysInMonth(2023, 4), 30);
  EXPECT_EQ(daysInMonth(2023, 12), 31);
  // Month numbers outside 1 to 12 give 31 rather than an error.
  EXPECT_EQ(daysInMonth(2023, 0), 31);
  EXPECT_EQ(daysInMonth(2023, 13), 31);
}

TEST(Calendar, DayOfWeekAgreesWithKnownDays) {
  // Weekdays count from 0 for Sunday, so 1970-01-01, a Thursday, is 4, and 1753-01-01, a Monday,
  // is 1.
  struct Case {
    Date date;
    int weekday;
  } cases[] = {
      {{1901, 1, 1}, 2},  {{1970, 1, 1}, 4},  {{2000, 2, 29}, 2}, {{2000, 3, 1}, 3},  {{2024, 1, 1}, 1},
      {{2024, 2, 29}, 4}, {{2024, 12, 31}, 2}, {{2099, 12, 31}, 4}, {{1753, 1, 1}, 1}, {{2026, 6, 14}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(dayOfWeek(c.date), c.weekday) << c.date;

  // Consecutive days walk the week in order, across month and year ends.
  Date date{1999, 12, 25};
  int expected = dayOfWeek(date);
  // The 800 steps from 1999-12-25 cross the leap day of 2000 and three year ends.
  for (int i = 0; i < 800; ++i) {
    addDays(date, 1);
    expected = (expected + 1) % 7;
    ASSERT_EQ(dayOfWeek(date), expected) << date;
  }
}

TEST(Calendar, DaysLeftAndBetween) {
  EXPECT_EQ(daysLeftInYear({2024, 12, 31}), 0);
  // The day itself is not counted: 2024 has 366 days, so 365 remain after 1 January.
  EXPECT_EQ(daysLeftInYear({2024, 1, 1}), 365);
  EXPECT_EQ(daysLeftInYear({2023, 1, 1}), 364);
  EXPECT_EQ(daysBetween({2024, 1, 1}, {2025, 1, 1}), 366);
  EXPECT_EQ(daysBetween({2023, 12, 31}, {2024, 1, 1}), 1);
  EXPECT_EQ(daysBetween({2024, 3, 5}, {2024, 3, 5}), 0);
  // From 2023-02-28 to 2024-02-28 is 365 days, and 2024-02-29 and 2024-03-01 add two more, giving
  // 367.
  EXPECT_EQ(daysBetween({2023, 2, 28}, {2024, 3, 1}), 367);
  // 199 years of 365 days make 72635, and the 48 leap years from 1904 to 2096 bring it to 72683.
  EXPECT_EQ(daysBetween({1901, 1, 1}, {2099, 12, 31}), 72683);
  EXPECT_EQ(daysBetween({2096, 1, 1}, {2104, 1, 1}), 8 * 365 + 1) << "2100 is no leap year";

  // Agrees with stepping day by day.
  Date from{1999, 11, 17};
  Date to = from;
  // Each step of addDays must raise daysBetween from the fixed start by exactly one.
  for (int n = 0; n < 1000; ++n) {
    ASSERT_EQ(daysBetween(from, to), n) << to;
    addDays(to, 1);
  }
}

TEST(Calendar, CompareDatesOrdersByYearMonthDay) {
  // compareDates returns a negative, zero or positive value, so only its sign is checked.
  EXPECT_LT(compareDates({2023, 12, 31}, {2024, 1, 1}), 0);
  EXPECT_GT(compareDates({2024, 2, 1}, {2024, 1, 31}), 0);
  EXPECT_LT(compareDates({2024, 2, 1}, {2024, 2, 2}), 0);
  EXPECT_EQ(compareDates({2024, 2, 2}, {2024, 2, 2}), 0);
}

struct StepCase {
  const char* name;
  Date start;
  long n;
  Date expected;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class AddDaysTest : public ::testing::TestWithParam<StepCase> {};
TEST_P(AddDaysTest, Steps) {
  Date date = GetParam().start;
  addDays(date, GetParam().n);
  EXPECT_EQ(date, GetParam().expected);
}
// BeyondAnEightBitSum adds 300 to day 31, a sum of 331 that does not fit in eight bits. The
// ManyYears rows step whole 400-year cycles of 146097 days, which land on the same month and day,
// so three cycles plus one day from 2000-01-01 give 3200-01-02.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddDaysTest,
    ::testing::Values(StepCase{"Zero", {2024, 3, 10}, 0, {2024, 3, 10}},
                      StepCase{"WithinMonth", {2024, 3, 10}, 5, {2024, 3, 15}},
                      StepCase{"IntoNextMonth", {2024, 1, 31}, 1, {2024, 2, 1}},
                      StepCase{"IntoLeapDay", {2024, 2, 28}, 1, {2024, 2, 29}},
                      StepCase{"AcrossYearEnd", {2023, 12, 25}, 7, {2024, 1, 1}},
                      StepCase{"BackToLastDayOfPreviousMonth", {2024, 3, 10}, -10, {2024, 2, 29}},
                      StepCase{"BackWithinMonth", {2024, 3, 10}, -9, {2024, 3, 1}},
                      StepCase{"BackAcrossYearEnd", {2024, 1, 3}, -7, {2023, 12, 27}},
                      StepCase{"BackOneDayFromFirst", {2024, 1, 1}, -1, {2023, 12, 31}},
                      StepCase{"BeyondAnEightBitSum", {2024, 1, 31}, 300, {2024, 11, 26}},
                      StepCase{"ManyYearsForward", {2000, 1, 1}, 146097 * 3 + 1, {3200, 1, 2}},
                      StepCase{"ManyYearsBack", {2000, 1, 1}, -146097, {1600, 1, 1}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AddDays, ExtremeStepsStayInRange) {
  // No step size may overflow or leave the date with a month or day out of range.
  for (long n : {LONG_MAX, LONG_MIN, LONG_MAX - 1, LONG_MIN + 1}) {
    Date date{2024, 2, 29};
    // Only the month and day are checked to be in range; the year such a step reaches is not
    // checked.
    addDays(date, n);
    EXPECT_GE(date.month, 1);
    EXPECT_LE(date.month, 12);
    EXPECT_GE(date.day, 1);
    EXPECT_LE(date.day, daysInMonth(date.year, date.month));
  }
}

class AddMonthsTest : public ::testing::TestWithParam<StepCase> {};
TEST_P(AddMonthsTest, Steps) {
  Date date = GetParam().start;
  addMonths(date, GetParam().n);
  EXPECT_EQ(date, GetParam().expected);
}
// A day past the end of the target month is cut to that month's last day: 31 January plus one
// month is 29 February in 2024 but 28 February in 2023.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddMonthsTest,
    ::testing::Values(StepCase{"LeapFebruaryClamps", {2024, 1, 31}, 1, {2024, 2, 29}},
                      StepCase{"CommonFebruaryClamps", {2023, 1, 31}, 1, {2023, 2, 28}},
                      StepCase{"IntoNextYear", {2023, 11, 15}, 3, {2024, 2, 15}},
                      StepCase{"WholeYears", {2023, 5, 31}, 24, {2025, 5, 31}},
                      StepCase{"BackToDecember", {2024, 3, 31}, -3, {2023, 12, 31}},
                      StepCase{"BackWithinYear", {2024, 3, 31}, -1, {2024, 2, 29}},
                      StepCase{"BackSeveralYears", {2024, 1, 15}, -25, {2021, 12, 15}},
                      StepCase{"Zero", {2024, 1, 15}, 0, {2024, 1, 15}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AddYears, LeapDayBecomesTwentyEighth) {
  Date date{2024, 2, 29};
  // A leap day moved into a common year becomes 28 February, but moved four years into another
  // leap year it keeps the 29th.
  addYears(date, 1);
  EXPECT_EQ(date, (Date{2025, 2, 28}));
  date = {2024, 2, 29};
  addYears(date, 4);
  EXPECT_EQ(date, (Date{2028, 2, 29}));
  date = {2024, 3, 31};
  addYears(date, -30);
  EXPECT_EQ(date, (Date{1994, 3, 31}));
}

TEST(IsValidDate, UserRange) {
  EXPECT_TRUE(isValidDate({2000, 2, 29}));
  // Both ends of the user range are valid, while 1900-12-31 and 2100-01-01 are rejected, so dates
  // in 1900 and 2100 fall outside it.
  EXPECT_TRUE(isValidDate(kFirstUserDate));
  EXPECT_TRUE(isValidDate(kLastUserDate));
  EXPECT_FALSE(isValidDate({2100, 2, 29}));
  EXPECT_FALSE(isValidDate({1900, 12, 31}));
  EXPECT_FALSE(isValidDate({2100, 1, 1}));
  EXPECT_FALSE(isValidDate({2023, 2, 29}));
  EXPECT_FALSE(isValidDate({2023, 0, 1}));
  EXPECT_FALSE(isValidDate({2023, 13, 1}));
  EXPECT_FALSE(isValidDate({2023, 4, 31}));
  EXPECT_FALSE(isValidDate({2023, 4, 0}));
}

TEST(PackedDate, YearLowWordMonthThirdByteDayFourth) {
  // 0x07E8 is 2024 in the low 16 bits, 0x03 is the month in the third byte and 0x0F, 15, is the
  // day in the top byte.
  EXPECT_EQ(packDate({2024, 3, 15}), 0x0F0307E8u);
  EXPECT_EQ(unpackDate(0x0F0307E8u), (Date{2024, 3, 15}));
}

TEST(Today, ComesFromTheClock) {
  platform::FakeClock clock({2024, 2, 29, 7, 5, 59, true});
  platform::ScopedClock installed(clock);
  Date date;
  EXPECT_TRUE(today(date));
  EXPECT_EQ(date, (Date{2024, 2, 29}));
  // The seconds are dropped, not rounded: 07:05:59 shows as 07:05.
  EXPECT_EQ(formatCurrentTime(), "07:05");

  // setNow changes the time seen through the installed clock without installing it again.
  clock.setNow({2030, 1, 1, 23, 59, 0, true});
  EXPECT_EQ(formatCurrentTime(), "23:59");
}

TEST(Today, UnreadableClockGivesFixedValues) {
  platform::FakeClock clock({2024, 2, 29, 7, 5, 0, false});
  platform::ScopedClock installed(clock);
  Date date{2024, 5, 5};
  // With the last clock field false, today returns false and overwrites the date with 1990-01-01,
  // and the time text becomes 00:00.
  EXPECT_FALSE(today(date));
  EXPECT_EQ(date, (Date{1990, 1, 1}));
  EXPECT_EQ(formatCurrentTime(), "00:00");
}

}  // namespace
}  // namespace mivora::format
