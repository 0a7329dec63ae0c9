// Differential test of the repeat kinds: the days libical expands from the
// rule in an exported file are the days the store itself gives the
// appointment, over twenty years.
#include <gtest/gtest.h>

#include <libical/ical.h>

#include <string>
#include <vector>

#include "convert/ical_repeat.h"
#include "convert/ical_writer.h"
#include "format/date_text.h"
#include "ical_test_support.h"
#include "store/record_types.h"

namespace mivora::diruru::convert::testing {
namespace {

using format::Date;

constexpr const char* kRepeatKinds = "bcdefghijklmno";
constexpr int kYearsCompared = 20;
constexpr int kWindowMonths = 12;  // the longest repeat window the options allow

struct StartCase {
  const char* name;
  Date start;
};
// Month ends, 29 February, fifth weekdays, fourth weekdays that are the
// month's last, and starts on either side of a bi-weekly cycle.
constexpr StartCase kStarts[] = {
    {"Jan31Leap", {2024, 1, 31}},        {"Jan31", {2023, 1, 31}},           {"Jan30", {2024, 1, 30}},
    {"Jan29", {2023, 1, 29}},            {"Mar31", {2024, 3, 31}},           {"Apr30", {2024, 4, 30}},
    {"Aug31", {2026, 8, 31}},            {"Dec31", {2023, 12, 31}},          {"Feb29", {2024, 2, 29}},
    {"Feb29Century", {2000, 2, 29}},     {"Feb28", {2023, 2, 28}},           {"FifthFriday", {2024, 3, 29}},
    {"FifthFridayMay", {2024, 5, 31}},   {"FifthMonday", {2024, 1, 29}},     {"FifthSunday", {2026, 11, 29}},
    {"FourthLastFriday", {2024, 2, 23}}, {"FourthThursday", {2026, 11, 26}}, {"FirstMonday", {2024, 1, 1}},
    {"SecondTuesday", {2024, 3, 12}},    {"BiweeklyFriday", {2026, 9, 11}},  {"BiweeklyMonday", {2026, 9, 14}},
    {"NearRangeEnd", {2090, 6, 15}},     {"RangeStart", {1901, 1, 1}},
};

Date yearsAfter(Date d, int years) {
  format::addYears(d, years);
  return format::compareDates(d, format::kLastUserDate) > 0 ? format::kLastUserDate : d;
}

// The first place two lists part, for a readable failure.
std::string firstDifference(const std::vector<Date>& own, const std::vector<Date>& other) {
  for (std::size_t i = 0; i < own.size() || i < other.size(); ++i) {
    std::string a = i < own.size() ? format::formatIsoDate(own[i]) : "(none)";
    std::string b = i < other.size() ? format::formatIsoDate(other[i]) : "(none)";
    if (a != b) return "occurrence " + std::to_string(i) + ": store " + a + ", other " + b;
  }
  return {};
}

// The days libical expands from the one event of an exported file, from its
// DTSTART with its RRULE, up to last.
std::vector<Date> expandExported(const std::string& text, Date last, std::string& rule) {
  std::vector<Date> days;
  ComponentPtr calendar(icalparser_parse_string(text.c_str()));
  if (!calendar) return days;
  icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
  if (event == nullptr) return days;
  icalproperty* rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
  if (rrule == nullptr) return days;
  rule = icalproperty_get_value_as_string(rrule);
  icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(rrule), icalcomponent_get_dtstart(event));
  for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t); t = icalrecur_iterator_next(it)) {
    Date day{static_cast<std::uint16_t>(t.year), static_cast<std::uint8_t>(t.month), static_cast<std::uint8_t>(t.day)};
    if (format::compareDates(day, last) > 0) break;
    days.push_back(day);
  }
  icalrecur_iterator_free(it);
  return days;
}

class IcalRepeatTest : public IcalStoreTest {
 protected:
  IcalRepeatTest() { settings::optSet(settings::OPT_REPEAT_MONTHS, kWindowMonths); }

  // The dates of the occurrences the store generated.
  std::vector<Date> generatedDays() {
    std::vector<Date> days;
    store::selectType(store::TYPE_SCHEDULE);
    for (const std::string& text : visibleTexts()) days.push_back(format::parseIsoDate(text));
    return days;
  }
};

TEST_F(IcalRepeatTest, ExportedRulesExpandToTheStoresOwnOccurrences) {
  Date today{2026, 6, 15};
  int index = 0;
  for (const StartCase& c : kStarts) {
    for (const char* kind = kRepeatKinds; *kind != '\0'; ++kind, ++index) {
      SCOPED_TRACE(std::string(c.name) + " kind " + *kind);
      store::resetStore();
      // Every other case with a start time, so that both DATE and floating
      // DATE-TIME starts are expanded.
      std::string startTime = index % 2 == 0 ? "10:00" : "";
      addRecord(store::TYPE_SCHEDULE,
                appointment("", startTime, "", "", "Repeat", "", std::string(1, *kind), format::formatIsoDate(c.start)));
      Date last = yearsAfter(c.start, kYearsCompared);
      std::vector<Date> own = ownOccurrences(*kind, c.start, last);

      std::string rule;
      std::vector<Date> expanded = expandExported(exportStore().output, last, rule);
      EXPECT_TRUE(expanded == own) << rule << "\n" << firstDifference(own, expanded);

      // The same days are the ones the store lists in its repeat window.
      Date windowStart = format::compareDates(c.start, today) > 0 ? c.start : today;
      Date windowEnd = today;
      format::addMonths(windowEnd, kWindowMonths);
      std::vector<Date> inWindow;
      for (Date d : own)
        if (format::compareDates(d, windowStart) >= 0 && format::compareDates(d, windowEnd) <= 0) inWindow.push_back(d);
      std::vector<Date> generated = generatedDays();
      if (inWindow.empty()) continue;  // the store then keeps one occurrence on the start
      EXPECT_TRUE(generated == inWindow) << firstDifference(inWindow, generated);
    }
  }
}

// An end date ends the rule on that day, also when the appointment has a
// start time (UNTIL is then the end of that day).
TEST_F(IcalRepeatTest, EndDateIsTheLastDayTheRuleMayOccur) {
  struct EndCase {
    const char* name;
    std::string startTime;
    char kind;
    Date start;
    Date end;
  };
  const EndCase cases[] = {
      {"WeeklyEndsOnOccurrence", "19:00", 'c', {2026, 9, 2}, {2027, 6, 30}},
      {"WeeklyEndsBetween", "", 'c', {2026, 9, 2}, {2027, 7, 2}},
      {"MonthEndClampedLast", "08:00", 'e', {2026, 1, 31}, {2026, 2, 28}},
      {"TermThreeDays", "", 'i', {2026, 10, 5}, {2026, 10, 7}},
      // No end: the store stops at the last day it knows, and so must the rule.
      {"NoEndStopsAtTheRangeEnd", "09:00", 'c', {2099, 6, 1}, format::kLastUserDate},
      {"NoEndFifthWeekOnly", "", 'n', {2099, 5, 29}, format::kLastUserDate},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    store::resetStore();
    std::string end = c.end == format::kLastUserDate ? "" : format::formatIsoDate(c.end);
    addRecord(store::TYPE_SCHEDULE, appointment("", c.startTime, "", "", "Ends", end, std::string(1, c.kind),
                                                format::formatIsoDate(c.start)));
    std::string rule;
    Date wellBeyond{2110, 1, 1};
    std::vector<Date> expanded = expandExported(exportStore().output, wellBeyond, rule);
    std::vector<Date> own = ownOccurrences(c.kind, c.start, c.end);
    EXPECT_TRUE(expanded == own) << rule << "\n" << firstDifference(own, expanded);
  }
}

}  // namespace
}  // namespace mivora::diruru::convert::testing
