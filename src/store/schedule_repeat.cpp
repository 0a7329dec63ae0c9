/*
 * Finds, for each repeat kind, the first day on or after a given day d on which an appointment
 * started on s occurs. nextOccurrence picks a stepping helper by the kind's character. The monthly
 * and yearly helpers are built from weekly and monthlyByDate. Reminder kinds use the same helper
 * as their plain kind, except the two "by day" reminders, which also insist on the start's week of
 * the month. plainKindFor and fixedPeriod answer from the same kind codes without touching dates.
 */
#include "store/schedule_repeat.h"

#include <algorithm>

namespace mivora::store {

namespace {

using format::Date;

constexpr int kDaysPerWeek = 7;
constexpr int kDaysPerCycle = 14;
constexpr int kMonthsPerYear = 12;
// The week search of the "Reminder 2 by Day" kinds gives up at this year.
constexpr int kLastSearchYear = 2100;
// The answer for a kind that does not repeat once d is past s; it compares after every date the
// program stores.
constexpr Date kNever{9999, 12, 31};

struct Replacement {
  char reminder;
  char plain;
};
// Looked up by plainKindFor; each reminder kind appears once, so the first match is the only one.
constexpr Replacement kReplacements[] = {
    {REPEAT_TERM, REPEAT_DAILY},
    {REPEAT_DAILY_REMINDER, REPEAT_DAILY},
    {REPEAT_MONTHLY_REMINDER_BY_DATE, REPEAT_MONTHLY_BY_DATE},
    {REPEAT_YEARLY_REMINDER_BY_DATE, REPEAT_YEARLY_BY_DATE},
    {REPEAT_WEEKLY_REMINDER, REPEAT_WEEKLY},
    {REPEAT_MONTHLY_REMINDER_BY_DAY, REPEAT_MONTHLY_BY_DAY},
    {REPEAT_YEARLY_REMINDER_BY_DAY, REPEAT_YEARLY_BY_DAY},
};

// The week of the month a day lies in, from 0.
int weekOfMonth(Date x) { return (x.day - 1) / kDaysPerWeek; }

// A daily kind occurs on every day, so d itself is the answer.
Date daily(Date d) { return d; }

Date weekly(Date d, Date s) {
  // Adding 7 keeps the difference non-negative before the modulo: if s's weekday is one before
  // d's, ahead is (-1 + 7) % 7 = 6.
  int ahead = (format::dayOfWeek(s) - format::dayOfWeek(d) + kDaysPerWeek) % kDaysPerWeek;
  format::addDays(d, ahead);
  return d;
}

Date biweekly(Date d, Date s) {
  // Both branches give the days to the next day that is a whole number of 14-day cycles from s;
  // for d 3 days after s: (14 - 3) % 14 = 11, which lands 14 days after s; for d exactly 14 days
  // after s it gives 0.
  long ahead = format::compareDates(d, s) <= 0
                   ? format::daysBetween(d, s) % kDaysPerCycle
                   : (kDaysPerCycle - format::daysBetween(s, d) % kDaysPerCycle) % kDaysPerCycle;
  format::addDays(d, ahead);
  return d;
}

Date monthlyByDate(Date d, Date s) {
  // A day before s's day moves up to s's day, capped at the month's length (s on the 31st, d in a
  // 30-day month gives the 30th); a day after it goes to s's day of the next month.
  if (d.day < s.day) {
    d.day = static_cast<std::uint8_t>(std::min<int>(s.day, format::daysInMonth(d.year, d.month)));
  } else if (d.day > s.day) {
    d.day = s.day;
    format::addMonths(d, 1);
  }
  return d;
}

Date monthlyByDay(Date d, Date s) {
  d = weekly(d, s);
  // weekOfMonth counts days 1–7 as week 0 and days 29–31 as week 4; a first matching weekday
  // already past s's week means this month is missed, so the search restarts from day 1 of the
  // next month.
  if (weekOfMonth(d) > weekOfMonth(s)) {
    d.day = 1;
    format::addMonths(d, 1);
    d = weekly(d, s);
  }
  if (weekOfMonth(d) < weekOfMonth(s)) {
    int weeks = weekOfMonth(s) - weekOfMonth(d);
    // A fifth-week start falls back to the month's fourth such weekday.
    if (d.day + weeks * kDaysPerWeek > format::daysInMonth(d.year, d.month)) --weeks;
    // Example: s in week 4, d on the 3rd of a 30-day month: weeks is 4, 3 + 28 = 31 exceeds 30, so
    // d steps 3 weeks to the 24th.
    format::addDays(d, weeks * kDaysPerWeek);
  }
  return d;
}

// Months forward from d's month to s's month: d in month 11 and s in month 2 give (2 - 11 + 12) %
// 12 = 3.
int monthsUntil(Date d, Date s) { return (s.month - d.month + kMonthsPerYear) % kMonthsPerYear; }

Date yearlyByDate(Date d, Date s) {
  d = monthlyByDate(d, s);
  if (d.month != s.month) {
    format::addMonths(d, monthsUntil(d, s));
    d = monthlyByDate(d, s);
  }
  return d;
}

Date yearlyByDay(Date d, Date s) {
  d = monthlyByDay(d, s);
  if (d.month != s.month) {
    format::addMonths(d, monthsUntil(d, s));
    // The search starts again from the month's first day, so the weekday found lies in that
    // month's first week before monthlyByDay steps on to s's week.
    d.day = 1;
    d = monthlyByDay(d, s);
  }
  return d;
}

// The "Reminder 2 by Day" kinds occur only where the start's week exists.
template <Date (*byDay)(Date, Date)>
Date sameWeekOnly(Date d, Date s) {
  d = byDay(d, s);
  // A fallback to the fourth week fails the test, so the search moves one day on and tries again;
  // kLastSearchYear ends the loop for a week that never comes.
  while (weekOfMonth(d) != weekOfMonth(s) && d.year < kLastSearchYear) {
    format::addDays(d, 1);
    d = byDay(d, s);
  }
  return d;
}

}  // namespace

char repeatCode(const Fields& fields) {
  std::string_view field = fields[6];
  // An empty repeat field reads as a single appointment.
  return field.empty() ? char{REPEAT_NONE} : field.front();
}

char plainKindFor(char reminder) {
  for (Replacement r : kReplacements)
    if (r.reminder == reminder) return r.plain;
  // Kinds without a replacement, plain kinds among them, come back unchanged.
  return reminder;
}

int fixedPeriod(char kind) {
  switch (kind) {
    case REPEAT_DAILY:
    case REPEAT_TERM:
    case REPEAT_DAILY_REMINDER:
      return 1;
    case REPEAT_WEEKLY:
    case REPEAT_WEEKLY_REMINDER:
      return kDaysPerWeek;
    case REPEAT_BIWEEKLY:
      return kDaysPerCycle;
    // Monthly, yearly, non-repeating and unknown kinds have no fixed step.
    default:
      return 0;
  }
}

format::Date nextOccurrence(char kind, format::Date d, format::Date s) {
  switch (kind) {
    case REPEAT_DAILY:
    case REPEAT_TERM:
    case REPEAT_DAILY_REMINDER:
      return daily(d);
    case REPEAT_WEEKLY:
    case REPEAT_WEEKLY_REMINDER:
      return weekly(d, s);
    case REPEAT_BIWEEKLY:
      return biweekly(d, s);
    case REPEAT_MONTHLY_BY_DATE:
    case REPEAT_MONTHLY_REMINDER_BY_DATE:
      return monthlyByDate(d, s);
    case REPEAT_MONTHLY_BY_DAY:
      return monthlyByDay(d, s);
    case REPEAT_YEARLY_BY_DATE:
    case REPEAT_YEARLY_REMINDER_BY_DATE:
      return yearlyByDate(d, s);
    case REPEAT_YEARLY_BY_DAY:
      return yearlyByDay(d, s);
    case REPEAT_MONTHLY_REMINDER_BY_DAY:
      return sameWeekOnly<monthlyByDay>(d, s);
    case REPEAT_YEARLY_REMINDER_BY_DAY:
      return sameWeekOnly<yearlyByDay>(d, s);
    default:
      // REPEAT_NONE and any damaged code land here: the appointment occurs on s only, so d on or
      // before s yields s.
      return format::compareDates(d, s) <= 0 ? s : kNever;
  }
}

}  // namespace mivora::store
