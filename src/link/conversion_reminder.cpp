#include <algorithm>
#include <string>

#include "format/date_text.h"
#include "link/conversions.h"
#include "store/schedule_repeat.h"

namespace mivora::link {

namespace {

using format::Date;

// Positions in a pattern: the stored date (YYYY-MM-DD), then five weekday
// characters ("-0N-W": the week of the month and the weekday).
constexpr std::size_t kYearAt = 0;
constexpr std::size_t kYearLength = 4;
constexpr std::size_t kMonthAt = 5;
constexpr std::size_t kDayAt = 8;
constexpr std::size_t kPartLength = 2;
constexpr std::size_t kDatePatternLength = 10;
constexpr std::size_t kWeekAt = 11;
constexpr std::size_t kWeekdayAt = 14;
constexpr std::size_t kLongPatternLength = 15;
constexpr char kDash = '-';
constexpr int kLastWeek = 5;
constexpr int kDaysPerWeek = 7;
constexpr int kLastSearchYear = 2100;

bool isOneOf(char code, std::string_view codes) { return codes.find(code) != std::string_view::npos; }

// The first day on or after date that falls on weekday (0 = Sunday).
Date onOrAfterWeekday(Date date, int weekday) {
  format::addDays(date, (weekday - format::dayOfWeek(date) + kDaysPerWeek) % kDaysPerWeek);
  return date;
}

}  // namespace

std::string reminderPattern(std::string_view repeatStart, char code, bool longForm) {
  std::string pattern(repeatStart.substr(0, kDatePatternLength));
  pattern.resize(kDatePatternLength, kDash);
  pattern.replace(kYearAt, kYearLength, kYearLength, kDash);
  if (!isOneOf(code, "lo")) pattern.replace(kMonthAt, kPartLength, kPartLength, kDash);
  if (isOneOf(code, "jmno")) pattern.replace(kDayAt, kPartLength, kPartLength, kDash);
  if (!longForm) return pattern;

  std::string weekPart(kLongPatternLength - kDatePatternLength, kDash);
  Date start = format::parseIsoDate(repeatStart);
  if (isOneOf(code, "mno")) weekPart[kWeekdayAt - kDatePatternLength] = static_cast<char>('1' + format::dayOfWeek(start));
  if (isOneOf(code, "no")) {
    weekPart[kWeekAt - kDatePatternLength] = '0';
    weekPart[kWeekAt + 1 - kDatePatternLength] = static_cast<char>('0' + (start.day - 1) / kDaysPerWeek + 1);
  }
  return pattern + weekPart;
}

ReminderStart reminderFromPattern(std::string_view received) {
  std::string pattern(received.substr(0, kLongPatternLength));
  pattern.resize(kLongPatternLength, kDash);
  bool monthGiven = pattern[kMonthAt] != kDash;
  bool dayGiven = pattern[kDayAt] != kDash;

  ReminderStart result{store::REPEAT_YEARLY_REMINDER_BY_DATE, {}};
  int month = format::numberAt(pattern, kMonthAt);
  int day = format::numberAt(pattern, kDayAt);
  if (!monthGiven) {
    result.code = store::REPEAT_MONTHLY_REMINDER_BY_DATE;
    month = 1;
    if (!dayGiven) {
      result.code = store::REPEAT_DAILY_REMINDER;
      day = 1;
    }
  }
  // A damaged pattern still gives a real date.
  month = std::clamp(month, 1, 12);
  Date date{format::kFirstUserDate.year, static_cast<std::uint8_t>(month), 1};
  int weekday = pattern[kWeekdayAt] - '1';
  bool byWeekday = weekday >= 0 && weekday < kDaysPerWeek;
  if (!byWeekday) {
    // 29 February first occurs in 1904; a yearly reminder on it starts there
    // rather than on a day that does not exist.
    day = std::max(day, 1);
    while (day > format::daysInMonth(date.year, date.month) && date.year < kLastSearchYear) ++date.year;
    date.day = static_cast<std::uint8_t>(std::min(day, format::daysInMonth(date.year, date.month)));
    result.start = date;
    return result;
  }

  int week = 1;
  if (pattern[kWeekAt] == kDash) {
    result.code = store::REPEAT_WEEKLY_REMINDER;
  } else {
    week = std::clamp(format::numberAt(pattern, kWeekAt), 1, kLastWeek);
    result.code = monthGiven ? store::REPEAT_YEARLY_REMINDER_BY_DAY : store::REPEAT_MONTHLY_REMINDER_BY_DAY;
  }
  // The week-th such weekday of the month; a month without it passes the
  // search on to the next month (the same month next year for yearly ones).
  while (true) {
    Date found = onOrAfterWeekday(date, weekday);
    format::addDays(found, (week - 1) * kDaysPerWeek);
    if (found.month == date.month || found.year >= kLastSearchYear) {
      result.start = found;
      return result;
    }
    if (result.code == store::REPEAT_YEARLY_REMINDER_BY_DAY) {
      ++date.year;
    } else {
      date = Date{found.year, found.month, 1};
    }
  }
}

}  // namespace mivora::link
