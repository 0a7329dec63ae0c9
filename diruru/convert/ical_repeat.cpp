#include "convert/ical_repeat.h"

#include <array>
#include <cstdio>

#include "store/schedule_repeat.h"

namespace mivora::diruru::convert {

namespace {

using format::Date;

// What a kind's rule looks like; kinds of one shape share a rule.
enum class Shape { Daily, Weekly, Biweekly, MonthlyByDate, MonthlyByDay, YearlyByDate, YearlyByDay, MonthlyWeekOnly, YearlyWeekOnly };

struct KindShape {
  char kind;
  Shape shape;
};
constexpr KindShape kShapes[] = {
    {store::REPEAT_DAILY, Shape::Daily},
    {store::REPEAT_WEEKLY, Shape::Weekly},
    {store::REPEAT_BIWEEKLY, Shape::Biweekly},
    {store::REPEAT_MONTHLY_BY_DATE, Shape::MonthlyByDate},
    {store::REPEAT_MONTHLY_BY_DAY, Shape::MonthlyByDay},
    {store::REPEAT_YEARLY_BY_DATE, Shape::YearlyByDate},
    {store::REPEAT_YEARLY_BY_DAY, Shape::YearlyByDay},
    {store::REPEAT_TERM, Shape::Daily},
    {store::REPEAT_DAILY_REMINDER, Shape::Daily},
    {store::REPEAT_MONTHLY_REMINDER_BY_DATE, Shape::MonthlyByDate},
    {store::REPEAT_YEARLY_REMINDER_BY_DATE, Shape::YearlyByDate},
    {store::REPEAT_WEEKLY_REMINDER, Shape::Weekly},
    {store::REPEAT_MONTHLY_REMINDER_BY_DAY, Shape::MonthlyWeekOnly},
    {store::REPEAT_YEARLY_REMINDER_BY_DAY, Shape::YearlyWeekOnly},
};

constexpr std::array<const char*, 7> kWeekdayNames = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
constexpr int kDaysPerWeek = 7;
constexpr int kFifthWeek = 4;  // (day - 1) / 7 of a day in the fifth week
// The shortest each month gets; a "by date" day beyond it is cut to the
// month's end in the shorter months.
constexpr std::array<int, 12> kShortestMonth = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Within 1901-2099 the calendar repeats every 28 years (2000 is a leap year),
// so two rules that agree over 28 years agree over the whole range.
constexpr int kCalendarCycleYears = 28;

std::optional<Shape> shapeOf(char kind) {
  for (KindShape s : kShapes)
    if (s.kind == kind) return s.shape;
  return std::nullopt;
}

int weekOfMonth(Date d) { return (d.day - 1) / kDaysPerWeek; }

// "MONTHDAY=31,-1;BYSETPOS=1" takes the 31st, or the month's last day where
// the month is shorter: the store's clamping.
std::string byMonthDay(Date start, int shortest) {
  char text[48];
  if (start.day > shortest)
    std::snprintf(text, sizeof text, "BYMONTHDAY=%d,-1;BYSETPOS=1", start.day);
  else
    std::snprintf(text, sizeof text, "BYMONTHDAY=%d", start.day);
  return text;
}

// The weekday of the start in its week of the month.  "By Day" kinds started
// in the fifth week fall back to the fourth such weekday, which is then the
// month's last: "-1".  The "Reminder 2" kinds keep the fifth.
std::string byDay(Date start, bool fifthFallsBack) {
  int week = weekOfMonth(start);
  int position = week == kFifthWeek && fifthFallsBack ? -1 : week + 1;
  return "BYDAY=" + std::to_string(position) + kWeekdayNames[static_cast<std::size_t>(format::dayOfWeek(start))];
}

std::string ruleText(Shape shape, Date start) {
  std::string month = "BYMONTH=" + std::to_string(start.month) + ";";
  int shortest = kShortestMonth[static_cast<std::size_t>(start.month - 1)];
  switch (shape) {
    case Shape::Daily:
      return "FREQ=DAILY";
    case Shape::Weekly:
      return "FREQ=WEEKLY";
    case Shape::Biweekly:
      return "FREQ=WEEKLY;INTERVAL=2";
    case Shape::MonthlyByDate:
      return "FREQ=MONTHLY;" + byMonthDay(start, 28);
    case Shape::MonthlyByDay:
      return "FREQ=MONTHLY;" + byDay(start, true);
    case Shape::YearlyByDate:
      return "FREQ=YEARLY;" + month + byMonthDay(start, shortest);
    case Shape::YearlyByDay:
      return "FREQ=YEARLY;" + month + byDay(start, true);
    case Shape::MonthlyWeekOnly:
      return "FREQ=MONTHLY;" + byDay(start, false);
    case Shape::YearlyWeekOnly:
      return "FREQ=YEARLY;" + month + byDay(start, false);
  }
  return {};
}

bool isEmptyList(const short* list) { return list[0] == ICAL_RECURRENCE_ARRAY_MAX; }

std::size_t listLength(const short* list, std::size_t size) {
  std::size_t n = 0;
  while (n < size && list[n] != ICAL_RECURRENCE_ARRAY_MAX) ++n;
  return n;
}

Date lastCheckedDay(Date start) {
  Date last = start;
  format::addYears(last, kCalendarCycleYears);
  if (format::compareDates(last, format::kLastUserDate) > 0) last = format::kLastUserDate;
  return last;
}

// Daily and weekly rules are judged by their parts; a weekday named in a
// weekly rule must be the start's.
bool onlyFrequency(const icalrecurrencetype& rule) {
  return isEmptyList(rule.by_day) && isEmptyList(rule.by_month_day) && isEmptyList(rule.by_month) &&
         isEmptyList(rule.by_set_pos);
}

bool weeklyOnStartDay(const icalrecurrencetype& rule, Date start) {
  if (!isEmptyList(rule.by_month_day) || !isEmptyList(rule.by_month) || !isEmptyList(rule.by_set_pos)) return false;
  if (isEmptyList(rule.by_day)) return true;
  if (listLength(rule.by_day, ICAL_BY_DAY_SIZE) != 1) return false;
  // libical counts weekdays from 1 = Sunday.
  return icalrecurrencetype_day_position(rule.by_day[0]) == 0 &&
         static_cast<int>(icalrecurrencetype_day_day_of_week(rule.by_day[0])) == format::dayOfWeek(start) + 1;
}

std::string ruleString(icalrecurrencetype rule) {
  char* text = icalrecurrencetype_as_string_r(&rule);
  std::string out = text != nullptr ? text : "";
  icalmemory_free_buffer(text);
  return out;
}

// The rule is written exactly as this program writes the kind's rule.
bool writtenForKind(const std::string& rule, char kind, Date start) { return rule == ruleString(repeatRule(kind, start)); }

// Stops at the first day the two disagree on, as most candidates part early.
bool agreesDayForDay(const icalrecurrencetype& rule, char kind, Date start) {
  Date last = lastCheckedDay(start);
  std::vector<Date> own = ownOccurrences(kind, start, last);
  icalrecur_iterator* it = icalrecur_iterator_new(rule, icalDate(start));
  if (it == nullptr) return false;
  std::size_t matched = 0;
  bool agree = true;
  for (icaltimetype t = icalrecur_iterator_next(it); agree && !icaltime_is_null_time(t); t = icalrecur_iterator_next(it)) {
    Date day = dateOf(t);
    if (format::compareDates(day, last) > 0) break;
    agree = matched < own.size() && own[matched] == day;
    ++matched;
  }
  icalrecur_iterator_free(it);
  return agree && matched == own.size();
}

void addCandidate(std::vector<char>& candidates, char kind) {
  for (char c : candidates)
    if (c == kind) return;
  candidates.push_back(kind);
}

}  // namespace

std::string unsafeToExpand(const icalrecurrencetype& rule) {
  std::size_t positions = listLength(rule.by_set_pos, ICAL_BY_SETPOS_SIZE);
  if (positions > 0) {
    std::size_t monthDays = listLength(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    bool monthEndForm = positions == 1 && rule.by_set_pos[0] == 1 && monthDays == 2 && rule.by_month_day[0] > 28 &&
                        rule.by_month_day[0] <= 31 && rule.by_month_day[1] == -1 && isEmptyList(rule.by_day);
    if (!monthEndForm) return "it picks days by their position in a set (BYSETPOS)";
  }
  std::size_t months = listLength(rule.by_month, ICAL_BY_MONTH_SIZE);
  std::size_t monthDays = listLength(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
  if (months > 0 && monthDays > 0) {
    bool someDayExists = false;
    for (std::size_t m = 0; m < months && !someDayExists; ++m) {
      int month = icalrecurrencetype_month_month(rule.by_month[m]);
      // 29 February exists in leap years.
      int longest = month == 2 ? 29 : (month >= 1 && month <= 12 ? kShortestMonth[static_cast<std::size_t>(month - 1)] : 0);
      for (std::size_t d = 0; d < monthDays && !someDayExists; ++d) {
        int day = rule.by_month_day[d];
        someDayExists = (day > 0 ? day : -day) <= longest;
      }
    }
    if (!someDayExists) return "it names days that none of its months has";
  }
  return {};
}

icaltimetype icalDate(Date day) {
  // icaltime_null_date() leaves the time parts at -1, which the recurrence
  // iterator does not step.
  icaltimetype t = icaltime_null_time();
  t.is_date = 1;
  t.year = day.year;
  t.month = day.month;
  t.day = day.day;
  return t;
}

Date dateOf(const icaltimetype& time) {
  return Date{static_cast<std::uint16_t>(time.year), static_cast<std::uint8_t>(time.month),
              static_cast<std::uint8_t>(time.day)};
}

icalrecurrencetype repeatRule(char kind, Date start) {
  std::optional<Shape> shape = shapeOf(kind);
  if (!shape) {
    icalrecurrencetype none;
    icalrecurrencetype_clear(&none);
    return none;
  }
  return icalrecurrencetype_from_string(ruleText(*shape, start).c_str());
}

icalrecurrencetype repeatRule(char kind, Date start, Date end) {
  icalrecurrencetype rule = repeatRule(kind, start);
  rule.until = icalDate(end);
  return rule;
}

std::vector<Date> expandRule(const icalrecurrencetype& rule, Date start, Date last, std::size_t limit) {
  std::vector<Date> days;
  icalrecur_iterator* it = icalrecur_iterator_new(rule, icalDate(start));
  if (it == nullptr) return days;
  for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && days.size() < limit;
       t = icalrecur_iterator_next(it)) {
    Date day = dateOf(t);
    if (format::compareDates(day, last) > 0) break;
    days.push_back(day);
  }
  icalrecur_iterator_free(it);
  return days;
}

std::vector<Date> ownOccurrences(char kind, Date start, Date last) {
  std::vector<Date> days;
  for (Date day = store::nextOccurrence(kind, start, start); format::compareDates(day, last) <= 0;) {
    days.push_back(day);
    format::addDays(day, 1);
    day = store::nextOccurrence(kind, day, start);
  }
  return days;
}

std::optional<char> kindForDays(const std::vector<Date>& days, Date last, char preferred) {
  if (days.empty()) return std::nullopt;
  std::vector<char> candidates;
  if (shapeOf(preferred) && preferred != store::REPEAT_TERM) candidates.push_back(preferred);
  for (char kind : {store::REPEAT_DAILY, store::REPEAT_WEEKLY, store::REPEAT_BIWEEKLY, store::REPEAT_MONTHLY_BY_DATE,
                    store::REPEAT_MONTHLY_BY_DAY, store::REPEAT_YEARLY_BY_DATE, store::REPEAT_YEARLY_BY_DAY,
                    store::REPEAT_MONTHLY_REMINDER_BY_DAY, store::REPEAT_YEARLY_REMINDER_BY_DAY})
    addCandidate(candidates, kind);
  for (char kind : candidates)
    if (ownOccurrences(kind, days.front(), last) == days) return kind;
  return std::nullopt;
}

std::optional<char> kindForRule(const icalrecurrencetype& given, Date start, char preferred, std::string& reason) {
  icalrecurrencetype rule = given;
  rule.until = icaltime_null_time();
  rule.count = 0;
  if (!isEmptyList(rule.by_second) || !isEmptyList(rule.by_minute) || !isEmptyList(rule.by_hour)) {
    reason = "repeats within a day";
    return std::nullopt;
  }
  if (!isEmptyList(rule.by_year_day) || !isEmptyList(rule.by_week_no)) {
    reason = "repeats by day of the year or week number";
    return std::nullopt;
  }
  if (rule.rscale != nullptr) {
    reason = "repeats in a calendar other than the Gregorian";
    return std::nullopt;
  }
  if (std::string unsafe = unsafeToExpand(rule); !unsafe.empty()) {
    reason = unsafe;
    return std::nullopt;
  }
  std::optional<Shape> preferredShape = shapeOf(preferred);
  std::vector<char> candidates;
  switch (rule.freq) {
    case ICAL_DAILY_RECURRENCE:
      if (rule.interval == 1 && onlyFrequency(rule)) {
        if (preferredShape == Shape::Daily) return preferred;
        return char{store::REPEAT_DAILY};
      }
      reason = "a daily repeat other than every day";
      return std::nullopt;
    case ICAL_WEEKLY_RECURRENCE:
      if ((rule.interval == 1 || rule.interval == 2) && weeklyOnStartDay(rule, start)) {
        if (rule.interval == 2) return char{store::REPEAT_BIWEEKLY};
        if (preferredShape == Shape::Weekly) return preferred;
        return char{store::REPEAT_WEEKLY};
      }
      reason = rule.interval > 2 ? "a weekly repeat of more than two weeks" : "a weekly repeat on other weekdays than the start's";
      return std::nullopt;
    case ICAL_MONTHLY_RECURRENCE:
      if (preferredShape == Shape::MonthlyByDate || preferredShape == Shape::MonthlyByDay ||
          preferredShape == Shape::MonthlyWeekOnly)
        addCandidate(candidates, preferred);
      for (char k : {store::REPEAT_MONTHLY_BY_DATE, store::REPEAT_MONTHLY_BY_DAY, store::REPEAT_MONTHLY_REMINDER_BY_DAY})
        addCandidate(candidates, k);
      break;
    case ICAL_YEARLY_RECURRENCE:
      if (preferredShape == Shape::YearlyByDate || preferredShape == Shape::YearlyByDay ||
          preferredShape == Shape::YearlyWeekOnly)
        addCandidate(candidates, preferred);
      for (char k : {store::REPEAT_YEARLY_BY_DATE, store::REPEAT_YEARLY_BY_DAY, store::REPEAT_YEARLY_REMINDER_BY_DAY})
        addCandidate(candidates, k);
      break;
    default:
      reason = "repeats within a day";
      return std::nullopt;
  }
  if (rule.interval != 1) {
    reason = rule.freq == ICAL_MONTHLY_RECURRENCE ? "repeats every few months" : "repeats every few years";
    return std::nullopt;
  }
  // Files this program wrote are recognised by their text; other rules by
  // the days they give.
  std::string text = ruleString(rule);
  for (char kind : candidates)
    if (writtenForKind(text, kind, start)) return kind;
  for (char kind : candidates)
    if (agreesDayForDay(rule, kind, start)) return kind;
  reason = rule.freq == ICAL_MONTHLY_RECURRENCE ? "a monthly repeat on days no repeat kind gives"
                                                : "a yearly repeat on days no repeat kind gives";
  return std::nullopt;
}

}  // namespace mivora::diruru::convert
