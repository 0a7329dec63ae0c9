#pragma once
// Repeat kinds of Schedule appointments as iCalendar recurrence rules, both
// ways.  A rule written for a kind yields exactly the days the store's own
// next-occurrence rule yields; a rule read back maps to a kind only when the
// two agree day for day.
#include <libical/ical.h>

#include <optional>
#include <vector>
#include <string>

#include "format/date.h"

namespace mivora::diruru::convert {

// The rule of a repeating kind (b-o) started on start, without an end.
struct icalrecurrencetype repeatRule(char kind, format::Date start);

// The rule with its end: the last day (inclusive) on which it may occur.
struct icalrecurrencetype repeatRule(char kind, format::Date start, format::Date end);

// A libical date (no time) for a day.
struct icaltimetype icalDate(format::Date day);
format::Date dateOf(const struct icaltimetype& time);

// The days rule yields from start up to and including last, in order.  A
// rule that yields more than limit days stops there.
std::vector<format::Date> expandRule(const struct icalrecurrencetype& rule, format::Date start,
                                     format::Date last, std::size_t limit = 200000);

// The days a plain rule yields from start up to and including last (at most
// limit of them), found by this program's own calendar arithmetic, day for
// day what libical's iterator gives: daily, weekly, monthly and yearly rules
// with INTERVAL, COUNT, weekdays (with positions in a month) and month days,
// without UNTIL.  more: the rule goes on after them.  Nothing for any other
// rule, which libical then follows.
struct RuleDays {
  std::vector<format::Date> days;
  bool more = false;
};
std::optional<RuleDays> followPlainRule(const struct icalrecurrencetype& rule, format::Date start, format::Date last,
                                        std::size_t limit);

// The same for a start with a time of day: the occurrences on the start's
// own clock.  Nothing also for a time of a zone other than UTC when one of
// them falls into an hour the zone's clock skips (by libical's zone data),
// which libical's iterator moves its own way.
struct RuleTimes {
  std::vector<struct icaltimetype> times;
  bool more = false;
};
std::optional<RuleTimes> followPlainRule(const struct icalrecurrencetype& rule, const struct icaltimetype& start,
                                         format::Date last, std::size_t limit);

// The seconds since 1970 of a UTC time, as libical counts them.
long long utcSeconds(const struct icaltimetype& time);

// The days the store generates for an appointment of this kind started on
// start, from start up to and including last.
std::vector<format::Date> ownOccurrences(char kind, format::Date start, format::Date last);

// Why libical should not be asked to expand a rule from a file, or "" when
// it may: set positions other than this program's month-end form can select
// from sets that are never that large, and libical then searches for
// centuries; month days that no month named has never occur at all.
std::string unsafeToExpand(const struct icalrecurrencetype& rule);

// The repeat kind whose own days from days.front() up to and including last
// are exactly days, when one is: preferred first, the plain kinds before
// the reminder kinds.  For a rule's occurrences in local time, which need
// not follow the rule's own shape once moved out of its time zone.
std::optional<char> kindForDays(const std::vector<format::Date>& days, format::Date last, char preferred);

// The repeat kind a rule read from a file stands for, when one does.  preferred
// (a kind the file named beside the rule) is tried first; the plain kinds
// (b-h) before the reminder kinds.  The rule's end is not looked at.  reason
// says why no kind fits.
std::optional<char> kindForRule(const struct icalrecurrencetype& rule, format::Date start, char preferred,
                                std::string& reason);

}  // namespace mivora::diruru::convert
