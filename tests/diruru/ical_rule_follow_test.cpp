// Differential test of the program's own rule following: for every rule it
// takes on, the days (and times of day) are libical's, day for day, from
// starts on every weekday, month end and leap day; every other rule is left
// to libical.
#include <gtest/gtest.h>

#include <libical/ical.h>

#include <optional>
#include <string>
#include <vector>

#include "convert/ical_repeat.h"
#include "format/date.h"
#include "format/date_text.h"

namespace mivora::diruru::convert::testing {
namespace {

using format::Date;

constexpr const char* kPlainRules[] = {
    "FREQ=DAILY",
    "FREQ=DAILY;INTERVAL=3",
    "FREQ=DAILY;COUNT=30",
    "FREQ=DAILY;INTERVAL=2;COUNT=7",
    "FREQ=WEEKLY",
    "FREQ=WEEKLY;INTERVAL=2",
    "FREQ=WEEKLY;INTERVAL=3;COUNT=10",
    "FREQ=WEEKLY;BYDAY=MO,WE,FR",
    "FREQ=WEEKLY;INTERVAL=2;BYDAY=SU,MO;COUNT=9",
    "FREQ=WEEKLY;BYDAY=TU",
    "FREQ=WEEKLY;INTERVAL=4;BYDAY=SA,SU",
    "FREQ=WEEKLY;WKST=MO;BYDAY=TH,MO",
    "FREQ=MONTHLY",
    "FREQ=MONTHLY;INTERVAL=2",
    "FREQ=MONTHLY;COUNT=13",
    "FREQ=MONTHLY;BYDAY=2TU",
    "FREQ=MONTHLY;BYDAY=-1FR",
    "FREQ=MONTHLY;BYDAY=5FR",
    "FREQ=MONTHLY;BYDAY=1MO,3MO",
    "FREQ=MONTHLY;BYDAY=MO",
    "FREQ=MONTHLY;INTERVAL=3;BYDAY=-2SU",
    "FREQ=MONTHLY;BYDAY=4TH;COUNT=6",
    "FREQ=MONTHLY;BYMONTHDAY=31",
    "FREQ=MONTHLY;BYMONTHDAY=-1",
    "FREQ=MONTHLY;BYMONTHDAY=1,15;COUNT=20",
    "FREQ=MONTHLY;INTERVAL=12;BYMONTHDAY=29",
    "FREQ=YEARLY",
    "FREQ=YEARLY;INTERVAL=4",
    "FREQ=YEARLY;COUNT=5",
    "FREQ=YEARLY;BYMONTH=3;BYDAY=2TU",
    "FREQ=YEARLY;BYMONTH=11;BYDAY=4TH",
    "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29",
    "FREQ=YEARLY;BYMONTH=1,7;BYMONTHDAY=-1",
    "FREQ=YEARLY;BYMONTH=6",
    "FREQ=YEARLY;BYMONTH=5;BYDAY=-1MO;COUNT=4",
    "FREQ=YEARLY;BYMONTH=10;BYDAY=5SU",
    "FREQ=YEARLY;BYMONTH=2,1;BYDAY=MO",
    "FREQ=YEARLY;INTERVAL=3;BYMONTH=12;BYMONTHDAY=25,31;COUNT=7",
    "FREQ=MONTHLY;BYDAY=-1SU,1SU",
    "FREQ=MONTHLY;BYMONTHDAY=-31",
    "FREQ=MONTHLY;BYMONTHDAY=30,-2",
    "FREQ=DAILY;COUNT=1",
    "FREQ=YEARLY;INTERVAL=150",
};

// Rules whose days depend on what the own follower leaves out.
constexpr const char* kOtherRules[] = {
    "FREQ=DAILY;UNTIL=20270101",
    "FREQ=WEEKLY;UNTIL=20270101T100000Z",
    "FREQ=MONTHLY;BYMONTHDAY=31,-1;BYSETPOS=1",
    "FREQ=WEEKLY;WKST=SU;INTERVAL=2;BYDAY=SU,MO",
    "FREQ=YEARLY;BYDAY=20MO",
    "FREQ=YEARLY;BYYEARDAY=100",
    "FREQ=YEARLY;BYWEEKNO=20",
    "FREQ=DAILY;BYDAY=MO",
    "FREQ=DAILY;BYHOUR=9,17",
    "FREQ=HOURLY",
    "FREQ=MONTHLY;BYDAY=1MO;BYMONTHDAY=1,2,3,4,5,6,7",
    "FREQ=MONTHLY;BYMONTH=2",
};

std::string iso(const icaltimetype& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

// libical's answer in the follower's terms: the times up to last, at most
// limit of them, and whether another follows.
struct Reference {
  std::vector<icaltimetype> times;
  bool more = false;
};

Reference libicalTimes(const icalrecurrencetype& rule, icaltimetype start, Date last, std::size_t limit) {
  Reference ref;
  icalrecur_iterator* it = icalrecur_iterator_new(rule, start);
  if (it == nullptr) return ref;
  for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t); t = icalrecur_iterator_next(it)) {
    if (format::compareDates(dateOf(t), last) > 0 || ref.times.size() == limit) {
      ref.more = true;
      break;
    }
    ref.times.push_back(t);
  }
  icalrecur_iterator_free(it);
  return ref;
}

// Starts on every weekday of every week over three years (a leap year
// among them), and the month ends and leap days that move rules.
std::vector<Date> starts() {
  std::vector<Date> out;
  for (Date d{2023, 11, 27}; format::compareDates(d, Date{2026, 12, 31}) <= 0; format::addDays(d, 13)) out.push_back(d);
  for (Date d : {Date{2024, 1, 31}, Date{2024, 2, 29}, Date{2023, 1, 29}, Date{2024, 3, 31}, Date{2024, 8, 31},
                 Date{2023, 12, 31}, Date{2000, 2, 29}, Date{1901, 1, 1}, Date{2099, 6, 15}, Date{2024, 5, 31}})
    out.push_back(d);
  return out;
}

// The start as a date, a floating time, a UTC time and a time of a zone
// with daylight saving (at an hour its clock never skips): each is stepped
// on its own clock.
std::vector<icaltimetype> startForms(Date d) {
  icaltimetype date = icalDate(d);
  icaltimetype floating = date;
  floating.is_date = 0;
  floating.hour = 10;
  floating.minute = 30;
  icaltimetype utc = floating;
  utc.hour = 23;
  utc.zone = icaltimezone_get_utc_timezone();
  icaltimetype berlin = floating;
  berlin.zone = icaltimezone_get_builtin_timezone("Europe/Berlin");
  return {date, floating, utc, berlin};
}

TEST(IcalRuleFollow, PlainRulesGiveLibicalsDaysAndTimes) {
  const std::vector<Date> from = starts();
  std::size_t compared = 0;
  std::size_t handedBack = 0;
  for (const char* text : kPlainRules) {
    icalrecurrencetype rule = icalrecurrencetype_from_string(text);
    for (std::size_t i = 0; i < from.size(); ++i) {
      Date start = from[i];
      // Windows from a few days to past the rule's whole run, and limits
      // that cut it short.
      Date last = start;
      format::addDays(last, i % 3 == 0 ? 20 : (i % 3 == 1 ? 800 : 4000));
      if (format::compareDates(last, format::kLastUserDate) > 0) last = format::kLastUserDate;
      std::size_t limit = i % 4 == 0 ? 5 : 400;
      for (const icaltimetype& form : startForms(start)) {
        // libical follows a zone's times slowly: every fourth start of each
        // rule is enough to cover its shapes.
        bool zoned = form.zone != nullptr && form.zone != icaltimezone_get_utc_timezone();
        if (zoned && i % 4 != 1) continue;
        SCOPED_TRACE(std::string(text) + " from " + iso(form));
        std::optional<RuleTimes> own = followPlainRule(rule, form, last, limit);
        Reference ref = libicalTimes(rule, form, last, limit);
        if (!own) {
          // So is a rule whose next day lies beyond any the importer asks for.
          Reference beyond = libicalTimes(rule, form, Date{2200, 12, 31}, ref.times.size() + 1);
          ASSERT_EQ(beyond.times.size(), ref.times.size());
          ++handedBack;
          continue;
        }
        ASSERT_EQ(own->times.size(), ref.times.size());
        for (std::size_t n = 0; n < ref.times.size(); ++n)
          ASSERT_EQ(iso(own->times[n]), iso(ref.times[n])) << "occurrence " << n;
        EXPECT_EQ(own->more, ref.more);
        ++compared;
      }
    }
  }
  EXPECT_GT(handedBack, 0u);
  EXPECT_GT(compared, 0u);
}

// A zone's time that its clock skips on some day is left to libical, which
// moves it; on a day without a change the time stays as the clock reads it,
// though libical's iterator moves it there too when another zone changes
// its clock that day (02:30 in Berlin on the second Sunday of March).
TEST(IcalRuleFollow, ZoneTimesInASkippedHourAreLeftToLibical) {
  icaltimetype start = icaltime_from_string("20210307T023000");
  start.zone = icaltimezone_get_builtin_timezone("Europe/Berlin");
  icalrecurrencetype weekly = icalrecurrencetype_from_string("FREQ=WEEKLY");
  // Berlin skips 02:00-03:00 on 28 March 2021.
  EXPECT_FALSE(followPlainRule(weekly, start, Date{2021, 3, 28}, 100).has_value());
  std::optional<RuleTimes> before = followPlainRule(weekly, start, Date{2021, 3, 27}, 100);
  ASSERT_TRUE(before.has_value());
  std::vector<std::string> times;
  for (const icaltimetype& t : before->times) times.push_back(iso(t));
  EXPECT_EQ(times, (std::vector<std::string>{"2021-03-07 02:30:00", "2021-03-14 02:30:00", "2021-03-21 02:30:00"}));
  for (const icaltimetype& t : before->times) EXPECT_EQ(t.zone, start.zone);
}

TEST(IcalRuleFollow, OtherRulesAreLeftToLibical) {
  for (const char* text : kOtherRules) {
    SCOPED_TRACE(text);
    icalrecurrencetype rule = icalrecurrencetype_from_string(text);
    EXPECT_FALSE(followPlainRule(rule, Date{2026, 3, 2}, Date{2030, 1, 1}, 100).has_value());
  }
}

// The importer's own users of the follower: a rule that yields nothing for
// centuries is still left to libical rather than searched by the program.
TEST(IcalRuleFollow, RuleWithoutDaysInRangeIsLeftToLibical) {
  icalrecurrencetype rule = icalrecurrencetype_from_string("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30");
  EXPECT_FALSE(followPlainRule(rule, Date{2026, 3, 2}, Date{2030, 1, 1}, 100).has_value());
}

}  // namespace
}  // namespace mivora::diruru::convert::testing
