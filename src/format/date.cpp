/*
 * Stores dates as year, month and day, with a 16-bit year that wraps instead of overflowing.
 * daysInMonth underlies the arithmetic. daysLeftInYear and daysBetween add up month lengths.
 * addDays first skips whole 400-year cycles and then walks month by month. addMonths works on one
 * month index. today and formatCurrentTime read the platform clock and fall back to fixed values
 * when it has no valid time.
 */
#include "format/date.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/clock.h"

namespace mivora::format {

namespace {

constexpr std::array<int, 12> kDaysPerMonth = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kMonthsPerYear = 12;
constexpr int kLeapDay = 29;
constexpr int kFebruary = 2;

// Every 400 Gregorian years hold the same number of days, whatever the start
// date, so long steps can skip them whole.
constexpr long kDaysPer400Years = 146097;
constexpr long kYearsPerCycle = 400;

// The year is 16 bits wide and wraps; reducing first keeps the sum in range.
constexpr long kYearWrap = 0x10000;
// Example: year 2000 moved by 65537 adds 65537 % 65536 = 1, which gives 2001.
void moveYears(Date& date, long years) { date.year = static_cast<std::uint16_t>(date.year + years % kYearWrap); }

}  // namespace

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(int year, int month) {
  if (month < 1 || month > kMonthsPerYear) return 31;
  if (month == kFebruary && isLeapYear(year)) return kLeapDay;
  return kDaysPerMonth[static_cast<std::size_t>(month - 1)];
}

int dayOfWeek(Date date) {
  int month = date.month;
  int year = date.year;
  // January and February count as months 12 and 13 of the year before, so the leap day falls at
  // the end of the counted year. Example: 2000-01-01 sums to 2519, and 2519 % 14 % 7 = 6, a
  // Saturday.
  if (month < 3) {
    month += 11;
    year -= 1;
  } else {
    month -= 1;
  }
  int sum = year + year / 4 - year / 100 + year / 400 + 2 * month + (3 * month + 6) / 5 + date.day + 3;
  return static_cast<std::uint16_t>(sum) % 14 % 7;
}

int daysLeftInYear(Date date) {
  // Example: for 2023-01-01 this is 30 days left in January plus 334 in the later months, 364 in
  // all.
  int days = daysInMonth(date.year, date.month) - date.day;
  for (int month = date.month + 1; month <= kMonthsPerYear; ++month) days += daysInMonth(date.year, month);
  return days;
}

long daysBetween(Date from, Date to) {
  // The loop adds a leap day for each fourth year after from.year, up to to.year; a leap day in
  // from.year is already counted in daysLeftInYear(from). Example: 2023-12-31 to 2024-12-31 gives
  // 365 + 0 - 0, plus 2024's leap day, which makes 366.
  long days = 365L * (to.year - from.year) + daysLeftInYear(from) - daysLeftInYear(to);
  for (int year = from.year + 4 - from.year % 4; year <= to.year; year += 4) days += isLeapYear(year) ? 1 : 0;
  return days;
}

int compareDates(Date a, Date b) {
  if (a.year != b.year) return a.year - b.year;
  if (a.month != b.month) return a.month - b.month;
  return a.day - b.day;
}

void addDays(Date& date, long n) {
  int month = date.month;
  // Unsigned, so that no step size overflows.
  unsigned long day = date.day;
  if (n >= 0) {
    day += static_cast<unsigned long>(n);
    if (day > kDaysPer400Years) {
      // Using day - 1 keeps the remainder between 1 and 146097 instead of reaching 0: a day of
      // 146098 becomes day 1.
      unsigned long cycles = (day - 1) / kDaysPer400Years;
      day -= cycles * kDaysPer400Years;
      moveYears(date, static_cast<long>(cycles) * kYearsPerCycle);
    }
    // Example: 2023-01-30 plus 3 gives day 33, which is past January's 31 days, so the result is 2
    // February.
    while (day > static_cast<unsigned long>(daysInMonth(date.year, month))) {
      day -= static_cast<unsigned long>(daysInMonth(date.year, month));
      if (++month > kMonthsPerYear) {
        month = 1;
        moveYears(date, 1);
      }
    }
  } else {
    // Stepping back as many days as the day of the month lands on the last
    // day of the previous month.
    unsigned long left = 0UL - static_cast<unsigned long>(n);
    if (left >= kDaysPer400Years) {
      unsigned long cycles = left / kDaysPer400Years;
      left -= cycles * kDaysPer400Years;
      moveYears(date, -static_cast<long>(cycles) * kYearsPerCycle);
    }
    while (left > 0) {
      // Example: 2023-03-02 minus 2 has left 2, which is not below day 2, so the date moves to 28
      // February and nothing is left.
      if (left < day) {
        day -= left;
        break;
      }
      left -= day;
      if (--month < 1) {
        month = kMonthsPerYear;
        moveYears(date, -1);
      }
      day = static_cast<unsigned long>(daysInMonth(date.year, month));
    }
  }
  date.month = static_cast<std::uint8_t>(month);
  date.day = static_cast<std::uint8_t>(day);
}

void addMonths(Date& date, long n) {
  // n is first reduced by whole 65536-year spans, which leave the wrapped year unchanged, so the
  // sum stays in range. Example: 2023-01-31 plus one month gives February 2023, and day 31 is cut
  // to 28.
  long index = static_cast<long>(date.year) * kMonthsPerYear + (date.month - 1) + n % (kYearWrap * kMonthsPerYear);
  long year = index / kMonthsPerYear;
  long month = index % kMonthsPerYear;
  // % keeps the sign of a negative index. Example: January of year 0 minus one month gives month
  // 11 of year -1, which is stored as 65535.
  if (month < 0) {
    month += kMonthsPerYear;
    year -= 1;
  }
  date.year = static_cast<std::uint16_t>(year);
  date.month = static_cast<std::uint8_t>(month + 1);
  date.day = static_cast<std::uint8_t>(std::min<int>(date.day, daysInMonth(date.year, date.month)));
}

void addYears(Date& date, long n) {
  moveYears(date, n);
  if (date.month == kFebruary && date.day == kLeapDay && !isLeapYear(date.year)) date.day = kLeapDay - 1;
}

bool isValidDate(Date date) {
  // Only the years of kFirstUserDate and kLastUserDate bound the range; month and day are checked
  // against the calendar.
  return date.year >= kFirstUserDate.year && date.year <= kLastUserDate.year && date.month >= 1 &&
         date.month <= kMonthsPerYear && date.day >= 1 && date.day <= daysInMonth(date.year, date.month);
}

bool today(Date& out) {
  platform::LocalDateTime now = platform::clock().now();
  if (!now.valid) {
    out = kClocklessToday;
    return false;
  }
  out = Date{static_cast<std::uint16_t>(now.year), static_cast<std::uint8_t>(now.month),
             static_cast<std::uint8_t>(now.day)};
  return true;
}

std::string formatCurrentTime() {
  platform::LocalDateTime now = platform::clock().now();
  if (!now.valid) return "00:00";
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", now.hour, now.minute);
  return text;
}

}  // namespace mivora::format
