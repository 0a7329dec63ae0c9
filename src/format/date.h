#pragma once
// Calendar dates and their arithmetic on the proleptic Gregorian calendar,
// and the system's "today" and current time read through the clock.
#include <cstdint>
#include <string>

namespace mivora::format {

struct Date {
  std::uint16_t year = 0;
  std::uint8_t month = 0;  // 1-12
  std::uint8_t day = 0;    // 1-31

  friend constexpr bool operator==(const Date&, const Date&) = default;
};

// The earliest and latest dates the program knows; the earliest is also the
// delete-before date when old data is kept.
inline constexpr Date kEarliestDate{1753, 1, 1};
inline constexpr Date kLatestDate{3999, 12, 31};
// The range of dates users may enter.
inline constexpr Date kFirstUserDate{1901, 1, 1};
inline constexpr Date kLastUserDate{2099, 12, 31};
// "Today" when the clock cannot be read.
inline constexpr Date kClocklessToday{1990, 1, 1};

// 32-bit form that copies as one value: year in the low word, month in the
// third byte, day in the fourth.
constexpr std::uint32_t packDate(Date date) {
  return static_cast<std::uint32_t>(date.year) | static_cast<std::uint32_t>(date.month) << 16 |
         static_cast<std::uint32_t>(date.day) << 24;
}
constexpr Date unpackDate(std::uint32_t packed) {
  return Date{static_cast<std::uint16_t>(packed & 0xFFFF), static_cast<std::uint8_t>((packed >> 16) & 0xFF),
              static_cast<std::uint8_t>(packed >> 24)};
}

bool isLeapYear(int year);
// 28-31.  A month outside 1-12 counts 31 days, so that arithmetic on a damaged
// date still ends.
int daysInMonth(int year, int month);
// 0 = Sunday ... 6 = Saturday.
int dayOfWeek(Date date);
// Days of the date's month after its day, plus every day of the later months.
int daysLeftInYear(Date date);
// Days from |from| to |to|; |to| must not be earlier than |from|.
long daysBetween(Date from, Date to);
// Negative, 0 or positive by year, then month, then day.
int compareDates(Date a, Date b);

// Steps of any size in either direction.
void addDays(Date& date, long n);
// Whole months; the day is cut to the length of the resulting month.
void addMonths(Date& date, long n);
// Whole years; 29 February becomes 28 February outside leap years.
void addYears(Date& date, long n);

// Year 1901-2099, month 1-12, day within the month.
bool isValidDate(Date date);

// The local date; false (with 1990-01-01) when the clock cannot be read.
bool today(Date& out);
// The local time as "HH:MM"; "00:00" when the clock cannot be read.
std::string formatCurrentTime();

}  // namespace mivora::format
