#include "convert/ical_writer.h"

#include <cstdio>
#include <optional>

#include "convert/ical_names.h"
#include "convert/ical_repeat.h"
#include "convert/text_codec.h"
#include "format/date.h"
#include "format/date_text.h"
#include "platform/time_zone.h"
#include "store/record_fields.h"
#include "store/record_types.h"
#include "store/schedule_repeat.h"

namespace mivora::diruru::convert {

namespace {

using format::Date;

constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;
constexpr int kCalendarMaskDays = 32;
// A repeating appointment without a start date starts here in the store.
constexpr Date kRepeatStartWhenEmpty{1901, 1, 1};
constexpr const char* kDoneMark = "*";
constexpr const char* kAlarmWhenNoDescription = "Reminder";

enum ToDoField : int { TODO_WHAT = 0, TODO_DONE = 1, TODO_DATE = 2, TODO_TIME = 3 };
enum CalendarField : int { CAL_MONTH = 0, CAL_MASK = 1 };

int minutesOf(std::string_view time) {
  int hhmm = format::timeTextToHhmm(time);
  return hhmm / 100 * kMinutesPerHour + hhmm % 100;
}

icaltimetype dateTime(Date day, std::string_view time) {
  icaltimetype t = icalDate(day);
  t.is_date = 0;
  int minutes = minutesOf(time);
  t.hour = minutes / kMinutesPerHour;
  t.minute = minutes % kMinutesPerHour;
  return t;
}

// The day and, when there is one, the time of day: a floating time, or a
// date alone.
icaltimetype dayAndTime(Date day, std::string_view time) { return time.empty() ? icalDate(day) : dateTime(day, time); }

void addX(icalcomponent* c, const char* name, std::string_view value) {
  icalproperty* p = icalproperty_new_x(std::string(value).c_str());
  icalproperty_set_x_name(p, name);
  icalcomponent_add_property(c, p);
}

// SUMMARY holds the first line; DESCRIPTION the whole text when it has more
// than one, so that other programs show a title and the text comes back whole.
// iCalendar texts hold no control characters (libical would drop them
// silently): each one other than a line break is written as "?" and noted.
void addSummary(icalcomponent* c, std::string_view recordText, std::vector<std::string>& notes) {
  std::string text(recordText);
  bool replaced = false;
  for (char& ch : text) {
    auto byte = static_cast<unsigned char>(ch);
    if ((byte < 0x20 && ch != '\r') || byte == 0x7F) {
      ch = '?';
      replaced = true;
    }
  }
  std::string first = utf8FromCp437(store::firstLine(text));
  if (replaced) notes.push_back("\"" + first + "\": control characters written as \"?\"");
  if (!first.empty()) icalcomponent_add_property(c, icalproperty_new_summary(first.c_str()));
  if (text.size() != store::firstLine(text).size())
    icalcomponent_add_property(c, icalproperty_new_description(utf8FromCp437(text).c_str()));
}

std::uint64_t fingerprint(std::string_view text) {
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

void addAlarm(icalcomponent* event, const store::Fields& f) {
  std::string_view alarm = f[store::SCHED_ALARM];
  if (alarm.empty()) return;
  // Relative to the start, or to the start of the day when there is no
  // start time, so that the alarm stays a floating local time too.
  int offset = minutesOf(alarm) - (f[store::SCHED_START].empty() ? 0 : minutesOf(f[store::SCHED_START]));
  icalcomponent* valarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
  icalcomponent_add_property(valarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
  icaltriggertype trigger{};
  trigger.time = icaltime_null_time();
  trigger.duration = icaldurationtype_from_int(offset * kSecondsPerMinute);
  icalcomponent_add_property(valarm, icalproperty_new_trigger(trigger));
  std::string text = utf8FromCp437(store::firstLine(f[store::SCHED_DESCRIPTION]));
  icalcomponent_add_property(valarm, icalproperty_new_description(text.empty() ? kAlarmWhenNoDescription : text.c_str()));
  icalcomponent_add_component(event, valarm);
}

void addRepeat(icalcomponent* event, const store::Fields& f, Date start, bool repeating) {
  char code = store::repeatCode(f);
  std::string_view codeField = f[store::SCHED_REPEAT_CODE];
  if (!repeating) {
    // A single appointment: whatever its repeat fields hold comes back.
    if (!codeField.empty()) addX(event, kPropRepeat, codeField);
    if (!f[store::SCHED_REPEAT_END].empty()) addX(event, kPropRepeatEnd, f[store::SCHED_REPEAT_END]);
    if (!f[store::SCHED_REPEAT_START].empty()) addX(event, kPropRepeatStart, f[store::SCHED_REPEAT_START]);
    return;
  }
  icalrecurrencetype rule = repeatRule(code, start);
  std::string_view end = f[store::SCHED_REPEAT_END];
  // Without an end the store repeats up to the last day it knows; other
  // programs would go on.  An end given as that very day is told apart.
  std::string lastKnownDay = format::formatIsoDate(format::kLastUserDate);
  if (end == lastKnownDay) addX(event, kPropRepeatEnd, end);
  {
    // The end day is the last one that may occur; with a start time the end
    // must be a local time as well.
    rule.until = icalDate(end.empty() ? format::kLastUserDate : format::parseIsoDate(end));
    if (!f[store::SCHED_START].empty()) {
      rule.until.is_date = 0;
      rule.until.hour = 23;
      rule.until.minute = 59;
      rule.until.second = 59;
    }
  }
  icalcomponent_add_property(event, icalproperty_new_rrule(rule));
  addX(event, kPropRepeat, codeField.substr(0, 1));
}

}  // namespace

IcalWriter::IcalWriter(std::time_t now) : calendar_(icalcomponent_new(ICAL_VCALENDAR_COMPONENT)), now_(now) {
  icalcomponent_add_property(calendar_.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendar_.get(), icalproperty_new_prodid(kProductId));
  icalcomponent_add_property(calendar_.get(), icalproperty_new_calscale("GREGORIAN"));
}

icalcomponent* IcalWriter::newComponent(icalcomponent_kind kind, std::string_view text) {
  icalcomponent* c = icalcomponent_new(kind);
  char uid[64];
  std::snprintf(uid, sizeof uid, "%zu-%016llx%s", ++count_, static_cast<unsigned long long>(fingerprint(text)),
                kUidDomain);
  icalcomponent_add_property(c, icalproperty_new_uid(uid));
  icalcomponent_add_property(
      c, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(now_, 0, icaltimezone_get_utc_timezone())));
  icalcomponent_add_component(calendar_.get(), c);
  return c;
}

void IcalWriter::addSchedule(std::string_view text) {
  store::Fields f = store::splitFields(text);
  // A definition may come with its Rpt. Start Date in the Date field too.
  bool repeating = store::isRepeating(store::repeatCode(f));
  Date start;
  if (repeating)
    start = f[store::SCHED_REPEAT_START].empty() ? kRepeatStartWhenEmpty : format::parseIsoDate(f[store::SCHED_REPEAT_START]);
  else
    start = format::parseIsoDate(f[store::SCHED_DATE]);
  if (!format::isValidDate(start)) {
    notes_.push_back("Schedule record \"" + utf8FromCp437(store::firstLine(f[store::SCHED_DESCRIPTION])) +
                     "\" not written: it has no valid date");
    --count_;
    return;
  }
  icalcomponent* event = newComponent(ICAL_VEVENT_COMPONENT, text);
  std::string_view startTime = f[store::SCHED_START];
  std::string_view stopTime = f[store::SCHED_STOP];
  icalcomponent_add_property(event, icalproperty_new_dtstart(dayAndTime(start, startTime)));
  if (!stopTime.empty()) {
    if (startTime.empty())
      addX(event, kPropStop, stopTime);
    else
      icalcomponent_add_property(event, icalproperty_new_dtend(dateTime(start, stopTime)));
  }
  addSummary(event, f[store::SCHED_DESCRIPTION], notes_);
  addRepeat(event, f, start, repeating);
  std::string_view city = f[store::SCHED_ALARM_CITY];
  if (!city.empty() && city != "0000") addX(event, kPropAlarmCity, city);
  addAlarm(event, f);
}

void IcalWriter::addToDo(std::string_view text) {
  store::Fields f = store::splitFields(text);
  icalcomponent* todo = newComponent(ICAL_VTODO_COMPONENT, text);
  addSummary(todo, f[TODO_WHAT], notes_);
  bool done = !f[TODO_DONE].empty();
  icalcomponent_add_property(todo, icalproperty_new_status(done ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION));
  std::string_view date = f[TODO_DATE];
  std::string_view time = f[TODO_TIME];
  if (done && !date.empty()) {
    // COMPLETED is a UTC time by definition: the local date and time as the
    // host's clock reads them.
    Date day = format::parseIsoDate(date);
    int minutes = time.empty() ? 0 : minutesOf(time);
    platform::LocalDateTime local{day.year, day.month, day.day, minutes / kMinutesPerHour, minutes % kMinutesPerHour, 0, true};
    if (std::optional<std::time_t> when = platform::utcFromLocal(local))
      icalcomponent_add_property(
          todo, icalproperty_new_completed(icaltime_from_timet_with_zone(*when, 0, icaltimezone_get_utc_timezone())));
    icalcomponent_add_property(todo, icalproperty_new_percentcomplete(100));
  }
  // The stored texts themselves, so that they come back in any time zone.
  if (!date.empty()) addX(todo, kPropToDoDate, date);
  if (!time.empty()) addX(todo, kPropToDoTime, time);
  if (done && f[TODO_DONE] != kDoneMark) addX(todo, kPropToDoDone, f[TODO_DONE]);
}

void IcalWriter::addCalendar(std::string_view text) {
  store::Fields f = store::splitFields(text);
  Date month = format::parseIsoDate(f[CAL_MONTH]);
  std::uint32_t mask = store::hexValue(f[CAL_MASK]);
  if (!format::isValidDate(Date{month.year, month.month, 1})) {
    if (mask != 0) notes_.push_back("Calendar record \"" + std::string(f[CAL_MONTH]) + "\" not written: no valid month");
    return;
  }
  int days = format::daysInMonth(month.year, month.month);
  for (int day = 1; day <= kCalendarMaskDays; ++day) {
    if ((mask & (1u << (day - 1))) == 0) continue;
    if (day > days) {
      notes_.push_back("Calendar " + format::formatIsoDate(Date{month.year, month.month, 1}).substr(0, 7) +
                       ": marked day " + std::to_string(day) + " lies beyond the month's end and is not written");
      continue;
    }
    Date marked{month.year, month.month, static_cast<std::uint8_t>(day)};
    icalcomponent* event = newComponent(ICAL_VEVENT_COMPONENT, format::formatIsoDate(marked));
    icalcomponent_add_property(event, icalproperty_new_dtstart(icalDate(marked)));
    Date next = marked;
    format::addDays(next, 1);
    icalcomponent_add_property(event, icalproperty_new_dtend(icalDate(next)));
    icalcomponent_add_property(event, icalproperty_new_summary(kHighlightSummary));
    icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    addX(event, kPropHighlight, kTrue);
    }
}

std::string IcalWriter::text() const {
  char* text = icalcomponent_as_ical_string_r(calendar_.get());
  std::string out = text != nullptr ? text : "";
  icalmemory_free_buffer(text);
  return out;
}

}  // namespace mivora::diruru::convert
