/*
 * Translates between the store's repeat kinds and iCalendar recurrence rules as libical holds
 * them. For writing, each kind maps to a shape, and ruleText spells that shape as rule text for
 * libical to parse. For reading, kindForRule refuses rule parts no kind can carry, giving a
 * reason. It then tries candidate kinds, first by comparing the rule's serialised text with each
 * kind's own rule, then by comparing the rule's days with the store's own occurrences over one
 * 28-year calendar cycle. followPlainRule steps rules of shapes it recognises over day serials;
 * any other rule, and any rule running past 2200, is left to libical's iterator. kindForDays picks
 * a kind from a list of dates directly.
 */
#include "convert/ical_repeat.h"

#include <algorithm>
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
// Term and the daily, by-date and weekly reminder kinds share the plain kinds' shapes and so get
// the same rule text; kindForRule therefore lets a preferred kind win over the plain one.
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

// Indexed by format::dayOfWeek, which counts 0 = Sunday, to give the weekday letters of a BYDAY
// part.
constexpr std::array<const char*, 7> kWeekdayNames = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
constexpr int kDaysPerWeek = 7;
constexpr int kFifthWeek = 4;  // (day - 1) / 7 of a day in the fifth week
// The shortest each month gets; a "by date" day beyond it is cut to the
// month's end in the shorter months.
constexpr std::array<int, 12> kShortestMonth = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Within 1901-2099 the calendar repeats every 28 years (2000 is a leap year),
// so two rules that agree over 28 years agree over the whole range.
constexpr int kCalendarCycleYears = 28;

// Linear search of kShapes. Nullopt for a kind without a shape, which repeatRule turns into a
// cleared rule and which makes kindForDays and kindForRule ignore an unknown preferred kind.
std::optional<Shape> shapeOf(char kind) {
  for (KindShape s : kShapes)
    if (s.kind == kind) return s.shape;
  return std::nullopt;
}

// 0 for days 1-7, 1 for days 8-14, and so on up to 4 (kFifthWeek) for days 29-31.
int weekOfMonth(Date d) { return (d.day - 1) / kDaysPerWeek; }

// "MONTHDAY=31,-1;BYSETPOS=1" takes the 31st, or the month's last day where
// the month is shorter: the store's clamping.
std::string byMonthDay(Date start, int shortest) {
  char text[48];
  // Only a day past the shortest length needs the month-end form. With 28 as shortest, day 31
  // gives "BYMONTHDAY=31,-1;BYSETPOS=1", so April's set is {30} and February's is {28} or {29}.
  // Day 20 gives plain "BYMONTHDAY=20". The buffer fits the longest form, 27 characters.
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
  // A start on the 30th is in week 4: with fallback the position is -1 ("BYDAY=-1TU" for a
  // Tuesday), without it 5 ("BYDAY=5TU"). A start on the 9th is in week 1 and gives position 2
  // either way.
  int position = week == kFifthWeek && fifthFallsBack ? -1 : week + 1;
  return "BYDAY=" + std::to_string(position) + kWeekdayNames[static_cast<std::size_t>(format::dayOfWeek(start))];
}

std::string ruleText(Shape shape, Date start) {
  // The BYMONTH prefix and the start month's shortest length are read only by the yearly shapes.
  // Monthly by date always clamps against 28, February's shortest, since every month is visited.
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

// libical ends each BY list with ICAL_RECURRENCE_ARRAY_MAX, so a list is empty when its first slot
// holds that mark.
bool isEmptyList(const short* list) { return list[0] == ICAL_RECURRENCE_ARRAY_MAX; }

// Counts entries before the end mark, but never more than size, so a full array without a mark
// still stops.
std::size_t listLength(const short* list, std::size_t size) {
  std::size_t n = 0;
  while (n < size && list[n] != ICAL_RECURRENCE_ARRAY_MAX) ++n;
  return n;
}

// The start plus one 28-year cycle, cut to format::kLastUserDate: the last day agreesDayForDay
// compares through.
Date lastCheckedDay(Date start) {
  Date last = start;
  format::addYears(last, kCalendarCycleYears);
  if (format::compareDates(last, format::kLastUserDate) > 0) last = format::kLastUserDate;
  return last;
}

// Daily and weekly rules are judged by their parts; a weekday named in a
// weekly rule must be the start's.
bool onlyFrequency(const icalrecurrencetype& rule) {
  // Only the parts that pick days are checked. Seconds, minutes, hours, year days and week numbers
  // have already been refused by kindForRule.
  return isEmptyList(rule.by_day) && isEmptyList(rule.by_month_day) && isEmptyList(rule.by_month) &&
         isEmptyList(rule.by_set_pos);
}

// True only with no BYDAY, or with exactly one unnumbered weekday equal to the start's.
// "BYDAY=MO,TH" fails even for a Monday start, and any month, month-day or set-position part
// fails.
bool weeklyOnStartDay(const icalrecurrencetype& rule, Date start) {
  if (!isEmptyList(rule.by_month_day) || !isEmptyList(rule.by_month) || !isEmptyList(rule.by_set_pos)) return false;
  if (isEmptyList(rule.by_day)) return true;
  if (listLength(rule.by_day, ICAL_BY_DAY_SIZE) != 1) return false;
  // libical counts weekdays from 1 = Sunday.
  return icalrecurrencetype_day_position(rule.by_day[0]) == 0 &&
         static_cast<int>(icalrecurrencetype_day_day_of_week(rule.by_day[0])) == format::dayOfWeek(start) + 1;
}

// Serialises through libical and frees libical's buffer; a null result becomes the empty text.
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
  // The store's own days of the kind, from the start through one calendar cycle, are the reference
  // that the rule's days must equal.
  Date last = lastCheckedDay(start);
  std::vector<Date> own = ownOccurrences(kind, start, last);
  // The own stepper is asked for one day more than the store gives, so a rule with an extra day in
  // range yields a longer list and fails. When the stepper returns nullopt, libical's iterator is
  // used below.
  if (std::optional<RuleDays> days = followPlainRule(rule, start, last, own.size() + 1)) return days->days == own;
  icalrecur_iterator* it = icalrecur_iterator_new(rule, icalDate(start));
  if (it == nullptr) return false;
  std::size_t matched = 0;
  bool agree = true;
  for (icaltimetype t = icalrecur_iterator_next(it); agree && !icaltime_is_null_time(t); t = icalrecur_iterator_next(it)) {
    Date day = dateOf(t);
    if (format::compareDates(day, last) > 0) break;
    // Each libical day must be the store's day at the same index; a day beyond the store's count
    // also ends the loop as a disagreement.
    agree = matched < own.size() && own[matched] == day;
    ++matched;
  }
  icalrecur_iterator_free(it);
  // The lengths must match as well: a rule that yields fewer days than the store before last does
  // not agree.
  return agree && matched == own.size();
}

// Appends kind unless already present, keeping first-come order, so a preferred kind put first
// stays first.
void addCandidate(std::vector<char>& candidates, char kind) {
  for (char c : candidates)
    if (c == kind) return;
  candidates.push_back(kind);
}

// Days counted from 1970-01-01, for stepping through periods without
// normalising dates one day at a time.
long serialOf(int year, int month, int day) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day falls at the end of the counted year.
  int y = month <= 2 ? year - 1 : year;
  long era = (y >= 0 ? y : y - 399) / 400;
  long yearOfEra = y - era * 400;
  // Day within the March-based year: March maps to 0, and (153 m + 2) / 5 gives the days before
  // month m in the 31/30 pattern from March. January (m = 10) gives 306.
  long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // era counts 400-year cycles of 146097 days; 719468 is the count from 0000-03-01 to 1970-01-01.
  // For 1970-01-01: y = 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4 * 146097
  // + 135080 - 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

// Inverse of serialOf: shifts to a March-based count from year 0, splits off 400-year eras, then
// finds year, month and day within the era. Serial 0 is 1970-01-01.
Date dateOfSerial(long serial) {
  long z = serial + 719468;
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long dayOfEra = z - era * 146097;
  long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  long mp = (5 * dayOfYear + 2) / 153;
  long day = dayOfYear - (153 * mp + 2) / 5 + 1;
  long month = mp < 10 ? mp + 3 : mp - 9;
  long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return Date{static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)};
}

// 0 = Sunday, as libical's weekdays less one; 1970-01-01 was a Thursday.
int weekdayOfSerial(long serial) { return static_cast<int>(((serial % 7) + 11) % 7); }

// Beyond this year no caller looks; a rule that yields nothing before it is
// left to libical.
constexpr int kLastFollowedYear = 2200;
// A month has at most five of any weekday, so a position such as "6MO" or "-6MO" makes a rule not
// plain.
constexpr int kMostDayPosition = 5;

// The days of one month a rule's month days and weekdays pick, in order.
void monthCandidates(const icalrecurrencetype& rule, int year, int month, Date start, std::vector<long>& out) {
  // Fills out with serials. With BYDAY, each weekday's dates in the month are found from its first
  // date. Otherwise BYMONTHDAY days count from either end, and with neither, the start's day of
  // the month is taken.
  out.clear();
  int length = format::daysInMonth(year, month);
  long first = serialOf(year, month, 1);
  if (!isEmptyList(rule.by_day)) {
    for (std::size_t i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
      int weekday = static_cast<int>(icalrecurrencetype_day_day_of_week(rule.by_day[i])) - 1;
      int position = icalrecurrencetype_day_position(rule.by_day[i]);
      // First date in the month with this weekday, 1 to 7. For a month beginning on a Wednesday
      // (3), Monday (1) gives 1 + (1 - 3 + 7) % 7 = 6.
      int firstDay = 1 + (weekday - weekdayOfSerial(first) + kDaysPerWeek) % kDaysPerWeek;
      // How many such weekdays the month holds. With 31 days and a first Monday on the 6th, (31 -
      // 6) / 7 + 1 = 4: the 6th, 13th, 20th and 27th.
      int count = (length - firstDay) / kDaysPerWeek + 1;
      if (position == 0) {
        for (int n = 0; n < count; ++n) out.push_back(first + firstDay - 1 + n * kDaysPerWeek);
      } else {
        // Positive positions count from the first, negative ones from the last. In that month 2MO
        // is index 1 (the 13th) and -1MO is index 3 (the 27th); 5MO and -5MO fall outside and add
        // nothing.
        int n = position > 0 ? position - 1 : count + position;
        if (n >= 0 && n < count) out.push_back(first + firstDay - 1 + n * kDaysPerWeek);
      }
    }
  } else if (!isEmptyList(rule.by_month_day)) {
    for (std::size_t i = 0; i < ICAL_BY_MONTHDAY_SIZE && rule.by_month_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
      int day = rule.by_month_day[i];
      // -1 becomes the month's last day and -2 the day before it. A day the month lacks, such as
      // 31 in April, is skipped, not clamped.
      if (day < 0) day = length + 1 + day;
      if (day >= 1 && day <= length) out.push_back(first + day - 1);
    }
  } else if (start.day <= length) {
    out.push_back(first + start.day - 1);
  }
  // Several entries can land on one date (31 and -1 in a 31-day month), so the list is sorted and
  // duplicates are dropped.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

// Each BYDAY entry must name a weekday 1-7. A numbered entry passes only when positions is true
// and its number lies within ±5.
bool plainDayList(const icalrecurrencetype& rule, bool positions) {
  for (std::size_t i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
    int position = icalrecurrencetype_day_position(rule.by_day[i]);
    int weekday = static_cast<int>(icalrecurrencetype_day_day_of_week(rule.by_day[i]));
    if (weekday < 1 || weekday > kDaysPerWeek) return false;
    if (position != 0 && (!positions || position > kMostDayPosition || position < -kMostDayPosition)) return false;
  }
  return true;
}

// Month days must be nonzero and within ±31, the range monthCandidates can place.
bool plainMonthDays(const icalrecurrencetype& rule) {
  for (std::size_t i = 0; i < ICAL_BY_MONTHDAY_SIZE && rule.by_month_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
    if (rule.by_month_day[i] == 0 || rule.by_month_day[i] > 31 || rule.by_month_day[i] < -31) return false;
  return true;
}

// Whether followPlainRule knows the rule's shape.
bool isPlainRule(const icalrecurrencetype& rule) {
  // UNTIL, a step below 1 and a non-Gregorian scale are refused. COUNT is allowed; followPlainRule
  // stops after that many days.
  if (!icaltime_is_null_time(rule.until) || rule.interval < 1 || rule.rscale != nullptr) return false;
  if (!isEmptyList(rule.by_second) || !isEmptyList(rule.by_minute) || !isEmptyList(rule.by_hour) ||
      !isEmptyList(rule.by_year_day) || !isEmptyList(rule.by_week_no) || !isEmptyList(rule.by_set_pos))
    return false;
  bool days = !isEmptyList(rule.by_day);
  bool monthDays = !isEmptyList(rule.by_month_day);
  bool months = !isEmptyList(rule.by_month);
  // BYDAY together with BYMONTHDAY would need the days both lists pick, but monthCandidates reads
  // only one list, so such a rule is not plain.
  if (days && monthDays) return false;
  if (!plainMonthDays(rule)) return false;
  switch (rule.freq) {
    case ICAL_DAILY_RECURRENCE:
      return !days && !monthDays && !months;
    case ICAL_WEEKLY_RECURRENCE:
      // Weekly rules take only unnumbered weekdays, and the week must start on Monday or be unset,
      // since followPlainRule groups days into Monday-based weeks. With INTERVAL=2, another week
      // start could change which days are taken.
      return !monthDays && !months && plainDayList(rule, false) &&
             (rule.week_start == ICAL_MONDAY_WEEKDAY || rule.week_start == ICAL_NO_WEEKDAY);
    case ICAL_MONTHLY_RECURRENCE:
      return !months && plainDayList(rule, true);
    case ICAL_YEARLY_RECURRENCE:
      // Without BYMONTH, a yearly rule is plain only with no day parts, giving the start's month
      // and day each year. With BYMONTH, months must be 1-12 and not leap months, and weekday
      // positions count within each month.
      if (!months) return !days && !monthDays;
      for (std::size_t i = 0; i < ICAL_BY_MONTH_SIZE && rule.by_month[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        int month = icalrecurrencetype_month_month(rule.by_month[i]);
        if (month < 1 || month > 12 || icalrecurrencetype_month_is_leap(rule.by_month[i])) return false;
      }
      return plainDayList(rule, true);
    default:
      return false;
  }
}

}  // namespace

// Returns a reason text, or empty when the rule passes. The only BYSETPOS form allowed is the
// month-end form ruleText writes, such as "BYMONTHDAY=30,-1;BYSETPOS=1" with no BYDAY.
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
    // For example BYMONTH=2;BYMONTHDAY=30 or BYMONTH=4;BYMONTHDAY=31: such a rule names no day in
    // any year.
    if (!someDayExists) return "it names days that none of its months has";
  }
  return {};
}

icaltimetype icalDate(Date day) {
  // icaltime_null_date() leaves the time parts at -1, which the recurrence
  // iterator does not step.
  icaltimetype t = icaltime_null_time();
  // is_date makes the iterator yield dates; hour, minute and second stay at the null time's zeros.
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

// A kind without a shape gives a cleared rule with no frequency. Otherwise libical parses
// ruleText's text.
icalrecurrencetype repeatRule(char kind, Date start) {
  std::optional<Shape> shape = shapeOf(kind);
  if (!shape) {
    icalrecurrencetype none;
    icalrecurrencetype_clear(&none);
    return none;
  }
  return icalrecurrencetype_from_string(ruleText(*shape, start).c_str());
}

// The same rule with UNTIL set to end as a date; a kind without a shape still gets the UNTIL on
// its cleared rule.
icalrecurrencetype repeatRule(char kind, Date start, Date end) {
  icalrecurrencetype rule = repeatRule(kind, start);
  rule.until = icalDate(end);
  return rule;
}

// Steps through the rule's periods from start without libical, giving days from start through
// last. Returns nullopt when the rule is not plain or its days would run past kLastFollowedYear.
// more is set when a day beyond last or beyond limit days was met; it stays unset when COUNT ended
// the rule.
std::optional<RuleDays> followPlainRule(const icalrecurrencetype& rule, Date start, Date last, std::size_t limit) {
  if (!isPlainRule(rule)) return std::nullopt;
  RuleDays result;
  long from = serialOf(start.year, start.month, start.day);
  long through = serialOf(last.year, last.month, last.day);
  std::size_t count = rule.count > 0 ? static_cast<std::size_t>(rule.count) : 0;
  std::size_t found = 0;
  std::vector<int> months;
  for (std::size_t i = 0; i < ICAL_BY_MONTH_SIZE && rule.by_month[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
    months.push_back(icalrecurrencetype_month_month(rule.by_month[i]));
  std::sort(months.begin(), months.end());
  months.erase(std::unique(months.begin(), months.end()), months.end());
  // Yearly rules without BYMONTH repeat in the start's month; other frequencies never read this
  // list.
  if (months.empty()) months.push_back(start.month);
  std::vector<long> candidates, monthDays;
  const long lastFollowed = serialOf(kLastFollowedYear, 12, 31);
  // Each period (day, week, month or year) of the rule's step in turn.
  for (long period = 0;; ++period) {
    candidates.clear();
    // step counts the rule's units from the start's period: with INTERVAL=2, periods 0, 1 and 2
    // are offsets 0, 2 and 4.
    long step = period * rule.interval;
    switch (rule.freq) {
      case ICAL_DAILY_RECURRENCE:
        candidates.push_back(from + step);
        break;
      case ICAL_WEEKLY_RECURRENCE: {
        // Weeks begin on Monday.
        long monday = from - (weekdayOfSerial(from) + 6) % kDaysPerWeek + step * kDaysPerWeek;
        if (isEmptyList(rule.by_day)) {
          candidates.push_back(monday + (weekdayOfSerial(from) + 6) % kDaysPerWeek);
        } else {
          for (std::size_t i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
            int weekday = static_cast<int>(icalrecurrencetype_day_day_of_week(rule.by_day[i])) - 1;
            candidates.push_back(monday + (weekday + 6) % kDaysPerWeek);
          }
          std::sort(candidates.begin(), candidates.end());
          candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        }
        break;
      }
      case ICAL_MONTHLY_RECURRENCE: {
        // Months are counted from year 0, so adding step and dividing by 12 gives year and month.
        // November 2024 plus step 3 is 24288 + 10 + 3 = 24301, which is February 2025.
        long index = static_cast<long>(start.year) * 12 + (start.month - 1) + step;
        monthCandidates(rule, static_cast<int>(index / 12), static_cast<int>(index % 12) + 1, start, candidates);
        break;
      }
      default: {
        // Yearly periods gather each listed month's days in month order, since months was sorted.
        int year = static_cast<int>(start.year + step);
        for (int month : months) {
          monthCandidates(rule, year, month, start, monthDays);
          candidates.insert(candidates.end(), monthDays.begin(), monthDays.end());
        }
        break;
      }
    }
    // Candidates are in date order, so the first is the earliest. A period already past the end of
    // 2200 stops stepping with nullopt, leaving the rule to libical.
    if (!candidates.empty() && candidates.front() > lastFollowed) return std::nullopt;
    for (long day : candidates) {
      // Days of the first period before the start, such as earlier weekdays of its week, are not
      // occurrences.
      if (day < from) continue;
      // A day past last, or past the limit, marks that the rule goes on. With limit 0, the call
      // returns at the first day in range with no days.
      if (day > through || result.days.size() == limit) {
        result.more = true;
        return result;
      }
      result.days.push_back(dateOfSerial(day));
      // Only days kept count against COUNT.
      if (count > 0 && ++found == count) return result;
    }
    // A period without candidates is judged by where the period lies.
    if (candidates.empty()) {
      // A monthly or yearly period that picks nothing, such as February 30 each year, cannot end
      // the loop by passing last. The loop therefore gives up once the period's year is past 2200.
      // Daily and weekly periods always have a candidate.
      long index = rule.freq == ICAL_MONTHLY_RECURRENCE ? (static_cast<long>(start.year) * 12 + start.month - 1 + step) / 12
                                                        : static_cast<long>(start.year) + step;
      if (rule.freq != ICAL_DAILY_RECURRENCE && rule.freq != ICAL_WEEKLY_RECURRENCE && index > kLastFollowedYear)
        return std::nullopt;
    }
  }
}

namespace {

// Whether a zone's clock reads t at some moment (false inside an hour it
// skips): the moment libical takes t for reads t again.
bool onZoneClock(const icaltimetype& t, icaltimezone* zone) {
  // Converts t to a moment in zone and back again; a reading inside a skipped hour comes back
  // moved, so some field differs.
  icaltimetype back = icaltime_from_timet_with_zone(icaltime_as_timet_with_zone(t, zone), 0, zone);
  return back.year == t.year && back.month == t.month && back.day == t.day && back.hour == t.hour &&
         back.minute == t.minute && back.second == t.second;
}

}  // namespace

// Days come from the date overload, and each takes the start's time of day and zone. Returns
// nullopt when that overload does, or when a day's reading falls in an hour the zone's clock
// skips.
std::optional<RuleTimes> followPlainRule(const icalrecurrencetype& rule, const icaltimetype& start, Date last,
                                         std::size_t limit) {
  std::optional<RuleDays> days = followPlainRule(rule, dateOf(start), last, limit);
  if (!days) return std::nullopt;
  // A zone's times are the zone's clock readings.  libical's iterator moves
  // one that falls into an hour the clock skips (through ICU, whose idea of
  // the zone's changes is not always libical's): such a rule is left to it.
  icaltimezone* zone = start.is_date || start.zone == icaltimezone_get_utc_timezone()
                           ? nullptr
                           : const_cast<icaltimezone*>(start.zone);
  RuleTimes result;
  result.more = days->more;
  result.times.reserve(days->days.size());
  for (Date day : days->days) {
    icaltimetype t = start;
    t.year = day.year;
    t.month = day.month;
    t.day = day.day;
    // One skipped reading sends the whole rule to libical, not just that day.
    if (zone != nullptr && !onZoneClock(t, zone)) return std::nullopt;
    result.times.push_back(t);
  }
  return result;
}

// Seconds from 1970-01-01 00:00:00, counted from the fields as they stand; the time's zone is not
// consulted. For example, 1970-01-02 01:00:00 gives 86400 + 3600 = 90000.
long long utcSeconds(const icaltimetype& time) {
  constexpr long long kSecondsPerDay = 86400;
  constexpr long long kSecondsPerHour = 3600;
  constexpr long long kSecondsPerMinute = 60;
  return serialOf(time.year, time.month, time.day) * kSecondsPerDay + time.hour * kSecondsPerHour +
         time.minute * kSecondsPerMinute + time.second;
}

// Days of the rule from start through last, at most limit. The own stepper is tried first, else
// libical's iterator from start as a date. A plain rule's more flag is dropped, and an iterator
// libical cannot make gives no days.
std::vector<Date> expandRule(const icalrecurrencetype& rule, Date start, Date last, std::size_t limit) {
  if (std::optional<RuleDays> own = followPlainRule(rule, start, last, limit)) return std::move(own->days);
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

// The store's days of kind from start through last. Each next day is sought from the day after the
// previous one, with start as the kind's anchor.
std::vector<Date> ownOccurrences(char kind, Date start, Date last) {
  std::vector<Date> days;
  for (Date day = store::nextOccurrence(kind, start, start); format::compareDates(day, last) <= 0;) {
    days.push_back(day);
    format::addDays(day, 1);
    day = store::nextOccurrence(kind, day, start);
  }
  return days;
}

namespace {

// ownOccurrences(kind, days.front(), last) == days, stopping at the first
// day the two part on.
bool occursOnExactly(char kind, const std::vector<Date>& days, Date last) {
  // The first given day serves as the start, so the kind is judged as if it began there.
  Date start = days.front();
  std::size_t matched = 0;
  for (Date day = store::nextOccurrence(kind, start, start); format::compareDates(day, last) <= 0;) {
    // A store day where the list has ended, or where it has another date, stops the check at once,
    // without building the whole store list.
    if (matched == days.size() || !(days[matched] == day)) return false;
    ++matched;
    format::addDays(day, 1);
    day = store::nextOccurrence(kind, day, start);
  }
  return matched == days.size();
}

}  // namespace

// Picks the first kind whose store days from days.front() through last are exactly days; nullopt
// for an empty list or when no kind fits. A known preferred kind goes first, so it wins when
// several kinds give the same days.
std::optional<char> kindForDays(const std::vector<Date>& days, Date last, char preferred) {
  if (days.empty()) return std::nullopt;
  std::vector<char> candidates;
  if (shapeOf(preferred) && preferred != store::REPEAT_TERM) candidates.push_back(preferred);
  // Term is never chosen here. The daily, by-date and weekly reminder kinds are chosen only as the
  // preferred kind.
  for (char kind : {store::REPEAT_DAILY, store::REPEAT_WEEKLY, store::REPEAT_BIWEEKLY, store::REPEAT_MONTHLY_BY_DATE,
                    store::REPEAT_MONTHLY_BY_DAY, store::REPEAT_YEARLY_BY_DATE, store::REPEAT_YEARLY_BY_DAY,
                    store::REPEAT_MONTHLY_REMINDER_BY_DAY, store::REPEAT_YEARLY_REMINDER_BY_DAY})
    addCandidate(candidates, kind);
  for (char kind : candidates)
    if (occursOnExactly(kind, days, last)) return kind;
  return std::nullopt;
}

// Finds the repeat kind whose days the rule's pattern gives from start, or returns nullopt with
// reason set to a text for the user. preferred is tried first when its shape fits the rule's
// frequency.
std::optional<char> kindForRule(const icalrecurrencetype& given, Date start, char preferred, std::string& reason) {
  // UNTIL and COUNT are cleared on a copy, so only the pattern is matched here, not where it ends.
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
      // Every day with no other parts: a preferred kind of daily shape (term, daily reminder) is
      // kept, else plain daily.
      if (rule.interval == 1 && onlyFrequency(rule)) {
        if (preferredShape == Shape::Daily) return preferred;
        return char{store::REPEAT_DAILY};
      }
      reason = "a daily repeat other than every day";
      return std::nullopt;
    case ICAL_WEEKLY_RECURRENCE:
      if ((rule.interval == 1 || rule.interval == 2) && weeklyOnStartDay(rule, start)) {
        // Every other week is always biweekly, whatever the preferred kind.
        if (rule.interval == 2) return char{store::REPEAT_BIWEEKLY};
        if (preferredShape == Shape::Weekly) return preferred;
        return char{store::REPEAT_WEEKLY};
      }
      // An interval of 1 or 2 that fails weeklyOnStartDay, or a step below 1, gets the weekday
      // reason.
      reason = rule.interval > 2 ? "a weekly repeat of more than two weeks" : "a weekly repeat on other weekdays than the start's";
      return std::nullopt;
    case ICAL_MONTHLY_RECURRENCE:
      // Candidates start with preferred when its shape belongs to this frequency; addCandidate
      // keeps it from being listed twice.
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
  // No monthly or yearly kind steps by more than one period.
  if (rule.interval != 1) {
    reason = rule.freq == ICAL_MONTHLY_RECURRENCE ? "repeats every few months" : "repeats every few years";
    return std::nullopt;
  }
  // Files this program wrote are recognised by their text; other rules by
  // the days they give.
  std::string text = ruleString(rule);
  // Text comparison comes first: a rule this program wrote matches its kind without stepping
  // through 28 years of days. Both sides pass through ruleString, so libical's spelling and order
  // of parts are what is compared.
  for (char kind : candidates)
    if (writtenForKind(text, kind, start)) return kind;
  // Otherwise the first candidate whose days agree with the store's over one cycle wins, so order
  // matters when two kinds give the same days.
  for (char kind : candidates)
    if (agreesDayForDay(rule, kind, start)) return kind;
  reason = rule.freq == ICAL_MONTHLY_RECURRENCE ? "a monthly repeat on days no repeat kind gives"
                                                : "a yearly repeat on days no repeat kind gives";
  return std::nullopt;
}

}  // namespace mivora::diruru::convert
