/*
 * Checks the repeat-date rules. nextOccurrence gives the first day, on or after a search day, on
 * which a repeat of a given kind begun on a given start date falls; fixedPeriod and plainKindFor
 * describe the kinds, each a single letter. The tests parse dates from ISO text and compare the
 * ISO text of each answer.
 */
#include "store/schedule_repeat.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "format/date.h"
#include "format/date_text.h"

namespace mivora::store {
namespace {

// One row: the repeat kind letter, the repeat's start, the day the search starts from, and the
// expected answer.
struct NextCase {
  const char* name;
  char kind;
  const char* start;
  const char* from;
  const char* next;
};
void PrintTo(const NextCase& c, std::ostream* os) { *os << c.name; }

class NextOccurrenceTest : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextOccurrenceTest, FirstDayOnOrAfter) {
  const NextCase& c = GetParam();
  // nextOccurrence takes the search day before the start date, the reverse of the row's field
  // order.
  format::Date next = nextOccurrence(c.kind, format::parseIsoDate(c.from), format::parseIsoDate(c.start));
  EXPECT_EQ(format::formatIsoDate(next), c.next);
}

// 2026-05-29 is the fifth Friday of May 2026; June 2026 has four Fridays
// (the last on the 26th), July five (the last on the 31st).
INSTANTIATE_TEST_SUITE_P(
    Kinds, NextOccurrenceTest,
    ::testing::Values(NextCase{"NoneOnlyOnItsDay", 'a', "2026-06-20", "2026-06-01", "2026-06-20"},
                      NextCase{"NoneNeverAfter", 'a', "2026-06-20", "2026-06-21", "9999-12-31"},
                      NextCase{"Daily", 'b', "2026-01-01", "2026-06-15", "2026-06-15"},
                      NextCase{"TermIsDaily", 'i', "2026-01-01", "2026-06-15", "2026-06-15"},
                      NextCase{"DailyReminder", 'j', "2026-01-01", "2026-06-15", "2026-06-15"},
                      NextCase{"WeeklyNextWednesday", 'c', "2026-05-27", "2026-06-15", "2026-06-17"},
                      NextCase{"WeeklyOnTheDay", 'm', "2026-05-27", "2026-06-17", "2026-06-17"},
                      NextCase{"BiweeklyThirteenDaysOn", 'd', "2026-06-01", "2026-06-16", "2026-06-29"},
                      NextCase{"BiweeklySixDaysOn", 'd', "2026-06-08", "2026-06-16", "2026-06-22"},
                      NextCase{"BiweeklyBeforeTheStart", 'd', "2026-06-08", "2026-06-01", "2026-06-08"},
                      NextCase{"MonthlyByDateLeapFebruary", 'e', "2024-01-31", "2024-02-01", "2024-02-29"},
                      NextCase{"MonthlyByDateMarch", 'e', "2024-01-31", "2024-03-01", "2024-03-31"},
                      NextCase{"MonthlyByDateApril", 'k', "2024-01-31", "2024-04-01", "2024-04-30"},
                      NextCase{"MonthlyByDateAfterTheDay", 'e', "2024-01-15", "2024-02-16", "2024-03-15"},
                      NextCase{"MonthlyByDayFifthFallsBack", 'f', "2026-05-29", "2026-06-01", "2026-06-26"},
                      NextCase{"MonthlyByDayFifthWhereItExists", 'f', "2026-05-29", "2026-06-27", "2026-07-31"},
                      NextCase{"MonthlyByDaySecondTuesday", 'f', "2026-06-09", "2026-06-10", "2026-07-14"},
                      NextCase{"MonthlyReminder2SkipsShortMonths", 'n', "2026-05-29", "2026-06-01", "2026-07-31"},
                      NextCase{"YearlyByDateLeapDay", 'g', "2024-02-29", "2025-01-10", "2025-02-28"},
                      NextCase{"YearlyByDateBackToLeapDay", 'l', "2024-02-29", "2027-03-01", "2028-02-29"},
                      NextCase{"YearlyByDayThirdMonday", 'h', "2026-06-15", "2026-06-16", "2027-06-21"},
                      NextCase{"YearlyReminder2FifthFriday", 'o', "2026-05-29", "2026-06-01", "2030-05-31"}),
    [](const auto& row) { return std::string(row.param.name); });

// Occurrences of the fixed-period kinds are planned by stepping on by the
// period: from every occurrence over years of starts (month ends, leap days,
// year ends), the next one the calendar gives is exactly a period on.
TEST(RepeatKinds, FixedPeriodsStepAsTheCalendarDoes) {
  // Only kinds b, c, d, i, j and m may have a nonzero period; the loop checks that for every kind
  // in the range and walks only those.
  for (char kind = REPEAT_DAILY; kind <= REPEAT_YEARLY_REMINDER_BY_DAY; ++kind) {
    int period = fixedPeriod(kind);
    bool fixed = std::string_view("bcdijm").find(kind) != std::string_view::npos;
    EXPECT_EQ(period != 0, fixed) << kind;
    if (!fixed) continue;
    // Starts run every 5 days from 2023-12-20 until the year reaches 2025, crossing two year ends
    // and the 2024 leap February.
    for (format::Date start = format::parseIsoDate("2023-12-20"); start.year < 2025; format::addDays(start, 5)) {
      // The first occurrence is found from the start itself, and 60 steps follow it.
      format::Date day = nextOccurrence(kind, start, start);
      for (int step = 0; step < 60; ++step) {
        format::Date stepped = day;
        format::addDays(stepped, period);
        format::Date after = day;
        format::addDays(after, 1);
        // Searching from the day after an occurrence must land exactly one period later, so
        // stepping by the period and the calendar agree.
        ASSERT_EQ(format::formatIsoDate(nextOccurrence(kind, after, start)), format::formatIsoDate(stepped))
            << kind << " from " << format::formatIsoDate(day);
        day = stepped;
      }
    }
  }
}

TEST(RepeatKinds, RemindersBecomePlainKinds) {
  const char* reminders = "ijklmno";
  const char* plain = "bbegcfh";
  // Position by position, reminder kinds i to o map to b, b, e, g, c, f, h; a plain kind such as c
  // maps to itself.
  for (int i = 0; reminders[i] != '\0'; ++i) EXPECT_EQ(plainKindFor(reminders[i]), plain[i]) << reminders[i];
  EXPECT_EQ(plainKindFor('c'), 'c');
}

}  // namespace
}  // namespace mivora::store
