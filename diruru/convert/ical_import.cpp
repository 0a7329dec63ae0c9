#include "convert/ical_import.h"

#include <libical/ical.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <optional>

#include "convert/ical_names.h"
#include "convert/ical_repeat.h"
#include "convert/text_codec.h"
#include "convert/ical_writer.h"
#include "convert/record_text.h"
#include "format/date.h"
#include "format/date_text.h"
#include "platform/time_zone.h"
#include "store/record_fields.h"
#include "store/record_types.h"
#include "store/schedule_repeat.h"

namespace mivora::diruru::convert {

namespace {

using format::Date;

constexpr int kMinutesPerHour = 60;
constexpr int kMinutesPerDay = 24 * kMinutesPerHour;
constexpr int kSecondsPerMinute = 60;
constexpr int kScheduleFields = 9;
constexpr const char* kNoAlarmCity = "0000";
constexpr const char* kDoneMark = "*";
// A repeat Mivora cannot hold, but with an end, comes in as one appointment
// per occurrence up to this many.
constexpr std::size_t kMostSingleAppointments = 1000;
// A zoned repeat without end is judged over one calendar cycle (the calendar
// repeats every 28 years); no rule followed gives more occurrences than this.
constexpr int kCheckedYears = 28;
constexpr std::size_t kMostZonedOccurrences = 80000;

// One local day with, when it has one, a time of day in minutes.
struct LocalTime {
  Date day;
  int minutes = 0;
  bool hasTime = false;
};

std::string hhmm(int minutes) {
  char text[24];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes / kMinutesPerHour, minutes % kMinutesPerHour);
  return text;
}

bool isTimeText(std::string_view t) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return t.size() == 5 && digit(t[0]) && digit(t[1]) && t[2] == ':' && digit(t[3]) && digit(t[4]) &&
         format::timeTextToHhmm(t) / 100 < 24 && format::timeTextToHhmm(t) % 100 < kMinutesPerHour;
}

bool isDateText(std::string_view t) {
  return t.size() == 10 && t[4] == '-' && t[7] == '-' && format::isValidDate(format::parseIsoDate(t));
}

bool isHex4(std::string_view t) {
  if (t.size() != 4) return false;
  for (char c : t)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// The value of an extension property, or nothing.
std::optional<std::string> xValue(icalcomponent* c, const char* name) {
  for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY)) {
    const char* n = icalproperty_get_x_name(p);
    if (n == nullptr || std::string_view(n) != name) continue;
    const char* v = icalproperty_get_x(p);
    return std::string(v != nullptr ? v : "");
  }
  return std::nullopt;
}

// Whether libical found a line of the component it could not read.  Its own
// message speaks of its parser; the user is told in the report's words.
bool hasUnreadableLine(icalcomponent* c) {
  return icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY) != nullptr;
}
constexpr const char* kUnreadable = "it has a line that cannot be read";

std::string textOf(icalcomponent* c, icalproperty_kind kind) {
  icalproperty* p = icalcomponent_get_first_property(c, kind);
  if (p == nullptr) return {};
  const char* v = icalvalue_get_text(icalproperty_get_value(p));
  return v != nullptr ? v : "";
}

std::string_view withoutEndBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The record's text from SUMMARY and DESCRIPTION, undoing how they are
// written: DESCRIPTION then holds the whole text.  libical drops the blanks
// that begin or end a value, so a SUMMARY written from a first line ending in
// a blank comes back without it while DESCRIPTION, whose line goes on, keeps
// it: the two are compared without those blanks, and the text is taken
// without them at its ends, as it would come back from any file written of it.
std::string describedText(icalcomponent* c) {
  std::string summary = textOf(c, ICAL_SUMMARY_PROPERTY);
  std::string description = textOf(c, ICAL_DESCRIPTION_PROPERTY);
  std::size_t lineEnd = description.find('\n');
  std::string text;
  if (description.empty())
    text = summary;
  else if (summary.empty() ||
           (lineEnd != std::string::npos &&
            withoutEndBlanks(std::string_view(description).substr(0, lineEnd)) == withoutEndBlanks(summary)))
    text = description;
  else
    text = summary + "\n" + description;
  return std::string(withoutEndBlanks(text));
}

// The name a user knows a zone by: "Europe/Berlin", never the path libical
// files its own zones under.
std::string zoneName(const icaltimezone* zone) {
  auto* z = const_cast<icaltimezone*>(zone);
  const char* location = icaltimezone_get_location(z);
  std::string name = location != nullptr && *location != '\0' ? location : "";
  if (name.empty()) {
    const char* id = icaltimezone_get_tzid(z);
    name = id != nullptr ? id : "";
  }
  if (name.starts_with("/")) {
    // A path such as libical's own: its last two parts are the zone's name.
    std::size_t last = name.rfind('/');
    std::size_t before = last == 0 ? std::string::npos : name.rfind('/', last - 1);
    name.erase(0, before == std::string::npos ? 1 : before + 1);
  }
  return name.empty() ? std::string("its time zone") : name;
}

// A time as the user's clock reads it: floating times and dates as they
// stand, UTC and zoned times converted to the host's zone.  zone names the
// zone converted from.
std::optional<LocalTime> localTime(icaltimetype t, std::string* zone) {
  if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t)) return std::nullopt;
  if (t.is_date) return LocalTime{dateOf(t), 0, false};
  // libical reads hours and minutes beyond the clock's as they stand.
  if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 60) return std::nullopt;
  if (t.zone != nullptr) {
    if (zone != nullptr) *zone = icaltime_is_utc(t) ? std::string("UTC") : zoneName(t.zone);
    // UTC needs no zone table: the seconds are counted directly.
    std::time_t moment = icaltime_is_utc(t) ? static_cast<std::time_t>(utcSeconds(t)) : icaltime_as_timet_with_zone(t, t.zone);
    platform::LocalDateTime local = platform::localFromUtc(moment);
    if (!local.valid) return std::nullopt;
    return LocalTime{Date{static_cast<std::uint16_t>(local.year), static_cast<std::uint8_t>(local.month),
                          static_cast<std::uint8_t>(local.day)},
                     local.hour * kMinutesPerHour + local.minute, true};
  }
  return LocalTime{dateOf(t), t.hour * kMinutesPerHour + t.minute, true};
}

// A TZID that neither the file nor libical knows would leave the time
// floating: a silent change.
bool hasUnknownZone(icalproperty* p, icaltimetype t) {
  if (p == nullptr || t.is_date) return false;
  return icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) != nullptr && t.zone == nullptr;
}

std::string labelOf(const char* what, const std::string& text, std::optional<Date> day) {
  std::string label = std::string(what) + " \"" + text.substr(0, text.find('\n')) + "\"";
  if (day) label += " on " + format::formatIsoDate(*day);
  return label;
}

// The text libical is given.  Lines are unfolded; a line without a value
// is left out (Outlook writes "DESCRIPTION:", which libical would turn into
// an error that costs the whole event), as an empty value says nothing; and
// a file cut off in the middle ends after its last whole entry.
struct PreparedText {
  std::string text;
  bool looksLikeICalendar = false;  // it has BEGIN lines of calendar components
  std::string cutNote;              // where the file was cut off, or ""
};

std::string upperName(std::string_view line) {
  std::string name(line.substr(0, line.find_first_of(";:")));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// upperName(line) == word, for an upper-case word, without building the name.
bool nameIs(std::string_view line, std::string_view word) {
  std::size_t end = line.find_first_of(";:");
  std::string_view name = line.substr(0, end);
  if (name.size() != word.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != static_cast<unsigned char>(word[i])) return false;
  return true;
}

// Where the value of a content line begins: after the first colon outside
// a quoted parameter value.
std::size_t valueStart(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i + 1;
  }
  return std::string_view::npos;
}

// A UID or DTSTAMP line that libical reads without fault says nothing a
// record keeps (both are dropped quietly), so libical is spared it: UID with
// any value, DTSTAMP with a well-formed UTC or floating date and time.
bool isQuietLine(std::string_view line) {
  if (nameIs(line, "UID")) return line.size() > 4 && line[3] == ':';
  if (!nameIs(line, "DTSTAMP") || line.size() < 8 || line[7] != ':') return false;
  std::string_view v = line.substr(8);
  if (v.size() == 16 && v.back() == 'Z') v.remove_suffix(1);
  if (v.size() != 15 || v[8] != 'T') return false;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (i != 8 && (v[i] < '0' || v[i] > '9')) return false;
  auto number = [v](std::size_t at, std::size_t digits) {
    int n = 0;
    for (std::size_t i = at; i < at + digits; ++i) n = n * 10 + (v[i] - '0');
    return n;
  };
  constexpr int kFirstYear = 1000, kMonths = 12, kLongestMonth = 31, kHours = 24, kMinutes = 60, kSeconds = 60;
  return number(0, 4) >= kFirstYear && number(4, 2) >= 1 && number(4, 2) <= kMonths && number(6, 2) >= 1 &&
         number(6, 2) <= kLongestMonth && number(9, 2) < kHours && number(11, 2) < kMinutes &&
         number(13, 2) <= kSeconds;
}

const char* entryWord(std::string_view component) {
  if (component == "VEVENT") return "an event";
  if (component == "VTODO") return "a to-do";
  if (component == "VJOURNAL") return "a journal entry";
  return "an entry";
}

PreparedText prepare(std::string_view input) {
  struct Line {
    std::string_view text;  // into the input, or into folded
    std::size_t number;     // of its first physical line, from 1
  };
  std::vector<Line> lines;
  // Lines continued on the next: the only ones copied.
  std::deque<std::string> folded;
  bool lastFolded = false;
  std::size_t number = 0;
  for (std::size_t at = 0; at < input.size();) {
    std::size_t end = input.find('\n', at);
    std::string_view physical = input.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? input.size() : end + 1;
    ++number;
    if (!physical.empty() && physical.back() == '\r') physical.remove_suffix(1);
    if (!physical.empty() && (physical.front() == ' ' || physical.front() == '\t') && !lines.empty()) {
      if (!lastFolded) folded.emplace_back(lines.back().text);
      lastFolded = true;
      folded.back().append(physical.substr(1));
      lines.back().text = folded.back();
      continue;
    }
    if (!physical.empty()) {
      lines.push_back({physical, number});
      lastFolded = false;
    }
  }

  PreparedText prepared;
  struct Open {
    std::string component;
    std::size_t kept;    // lines kept before its BEGIN
    std::size_t number;  // the line of its BEGIN
  };
  std::vector<Open> open;
  std::vector<std::string_view> kept;
  for (const Line& line : lines) {
    std::size_t value = valueStart(line.text);
    bool begins = nameIs(line.text, "BEGIN");
    bool ends = !begins && nameIs(line.text, "END");
    std::string argument =
        value == std::string_view::npos || !(begins || ends) ? std::string() : upperName(line.text.substr(value));
    if (begins) {
      if (argument == "VCALENDAR" || argument == "VEVENT" || argument == "VTODO" || argument == "VJOURNAL")
        prepared.looksLikeICalendar = true;
      open.push_back({argument, kept.size(), line.number});
    } else if (ends) {
      if (!open.empty() && open.back().component == argument) open.pop_back();
    } else if (value == std::string_view::npos || value == line.text.size()) {
      continue;  // no value
    } else if (isQuietLine(line.text)) {
      continue;
    }
    kept.push_back(line.text);
  }
  if (!open.empty() && !lines.empty()) {
    // The entry the file ends in is left out whole; what encloses it is closed.
    std::size_t entry = open.size() > 1 ? 1 : 0;
    if (open[entry].component == "VCALENDAR") entry = open.size();
    if (entry < open.size()) {
      prepared.cutNote = "the file ends at line " + std::to_string(lines.back().number) + " in the middle of " +
                         entryWord(open[entry].component) + " begun at line " + std::to_string(open[entry].number) +
                         ", which is left out; the entries before it are read";
      kept.resize(open[entry].kept);
      open.resize(entry);
    } else {
      prepared.cutNote = "the file ends at line " + std::to_string(lines.back().number) + " without its END:VCALENDAR";
    }
    std::vector<std::string> closing;
    for (auto it = open.rbegin(); it != open.rend(); ++it) closing.push_back("END:" + it->component);
    for (std::string_view line : kept) prepared.text.append(line).append("\r\n");
    for (const std::string& line : closing) prepared.text.append(line).append("\r\n");
    return prepared;
  }
  prepared.text.reserve(input.size() + kept.size());
  for (std::string_view line : kept) prepared.text.append(line).append("\r\n");
  return prepared;
}

// Properties that say nothing a record could keep (the entry's identity and
// history), dropped without a word.
constexpr std::array<icalproperty_kind, 6> kQuietlyDropped = {ICAL_UID_PROPERTY,          ICAL_DTSTAMP_PROPERTY,
                                                              ICAL_CREATED_PROPERTY,      ICAL_LASTMODIFIED_PROPERTY,
                                                              ICAL_SEQUENCE_PROPERTY,     ICAL_XLICERROR_PROPERTY};
constexpr std::string_view kOwnPropertyPrefix = "X-MIVORA-";

// The properties of c that are neither read (kept) nor quietly dropped, and
// its alarms unless alarmsRead: the "not kept" line of the report.
std::vector<std::string> propertiesNotKept(icalcomponent* c, std::initializer_list<icalproperty_kind> kept,
                                           bool alarmsRead) {
  std::vector<std::string> names;
  auto add = [&names](std::string name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  };
  for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
    icalproperty_kind kind = icalproperty_isa(p);
    if (std::find(kQuietlyDropped.begin(), kQuietlyDropped.end(), kind) != kQuietlyDropped.end()) continue;
    if (std::find(kept.begin(), kept.end(), kind) != kept.end()) continue;
    const char* name = kind == ICAL_X_PROPERTY ? icalproperty_get_x_name(p) : icalproperty_get_property_name(p);
    std::string text = name != nullptr ? name : "an unnamed property";
    if (kind == ICAL_X_PROPERTY && text.starts_with(kOwnPropertyPrefix)) continue;
    add(text);
  }
  for (icalcomponent* sub = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); sub != nullptr;
       sub = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
    if (alarmsRead && icalcomponent_isa(sub) == ICAL_VALARM_COMPONENT) continue;
    const char* name = icalcomponent_kind_to_string(icalcomponent_isa(sub));
    add(name != nullptr ? name : "a component");
  }
  return names;
}

std::string joinedNames(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// LOCATION has no field of its own: it becomes the text's last line.
std::string withLocation(icalcomponent* c, std::string text, std::vector<std::string>& notes) {
  std::string location = std::string(withoutEndBlanks(textOf(c, ICAL_LOCATION_PROPERTY)));
  if (location.empty()) return text;
  notes.push_back("its location is kept as the last line of its text");
  return text.empty() ? location : text + "\n" + location;
}

class Reader {
 public:
  IcalImport result;
  // Where each record goes as soon as it is read; none: into result.records.
  const std::function<void(IcalRecord&&)>* sink = nullptr;

  void readComponent(icalcomponent* c) {
    switch (icalcomponent_isa(c)) {
      case ICAL_VEVENT_COMPONENT:
        readEvent(c);
        break;
      case ICAL_VTODO_COMPONENT:
        readToDo(c);
        break;
      case ICAL_VTIMEZONE_COMPONENT:
        break;  // read through the times that name it
      case ICAL_VJOURNAL_COMPONENT:
        result.skipped.push_back({labelOf("journal entry", textOf(c, ICAL_SUMMARY_PROPERTY), std::nullopt),
                                  "journal entries have no place in Mivora"});
        break;
      default: {
        const char* name = icalcomponent_kind_to_string(icalcomponent_isa(c));
        result.skipped.push_back({name != nullptr ? name : "component", "has no place in Mivora"});
        break;
      }
    }
  }

  void finish() {
    for (const auto& [month, marks] : highlights_) {
      char text[32];
      std::snprintf(text, sizeof text, "%s\t%08lX", format::formatIsoDate(Date{month.first, month.second, 1}).c_str(),
                    static_cast<unsigned long>(marks.mask));
      IcalRecord record{store::TYPE_CALENDAR, text, "marked days of " + std::string(text).substr(0, 7), {}};
      emit(std::move(record));
    }
  }

 private:
  struct Marks {
    std::uint32_t mask = 0;
  };
  std::map<std::pair<std::uint16_t, std::uint8_t>, Marks> highlights_;

  // Control characters cannot be written back into an iCalendar text, so
  // they do not go into records either.
  std::string toRecordText(const std::string& utf8) {
    std::string text = cp437FromUtf8(utf8, result.unmapped);
    for (char& c : text) {
      auto byte = static_cast<unsigned char>(c);
      if ((byte >= 0x20 && byte != 0x7F) || c == '\r') continue;
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", byte);
      if (std::find(result.unmapped.characters.begin(), result.unmapped.characters.end(), name) ==
          result.unmapped.characters.end())
        result.unmapped.characters.emplace_back(name);
      c = '?';
    }
    return text;
  }

  void emit(IcalRecord&& record) {
    if (sink != nullptr)
      (*sink)(std::move(record));
    else
      result.records.push_back(std::move(record));
  }

  void skip(std::string label, std::string reason) { result.skipped.push_back({std::move(label), std::move(reason)}); }

  void readHighlight(const LocalTime& start, std::optional<LocalTime> end) {
    Date last = start.day;
    if (end && end->day.year != 0) {
      last = end->day;
      if (format::compareDates(last, start.day) > 0) format::addDays(last, -1);
    }
    for (Date d = start.day; format::compareDates(d, last) <= 0; format::addDays(d, 1))
      highlights_[{d.year, d.month}].mask |= 1u << (d.day - 1);
  }

  // The alarm as a time of day on the appointment's day.
  std::optional<std::string> alarmOf(icalcomponent* event, const LocalTime& start, std::optional<LocalTime> end,
                                     std::vector<std::string>& notes) {
    icalcomponent* valarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
    if (valarm == nullptr) return std::nullopt;
    if (icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT) != nullptr)
      notes.push_back("only its first alarm is kept");
    icalproperty* p = icalcomponent_get_first_property(valarm, ICAL_TRIGGER_PROPERTY);
    if (p == nullptr) {
      notes.push_back("its alarm has no time and is left out");
      return std::nullopt;
    }
    icaltriggertype trigger = icalproperty_get_trigger(p);
    int minutes = 0;
    Date day = start.day;
    if (!icaltime_is_null_time(trigger.time)) {
      std::optional<LocalTime> at = localTime(trigger.time, nullptr);
      if (!at) return std::nullopt;
      day = at->day;
      minutes = at->minutes;
    } else {
      icalparameter* related = icalproperty_get_first_parameter(p, ICAL_RELATED_PARAMETER);
      bool fromEnd = related != nullptr && icalparameter_get_related(related) == ICAL_RELATED_END;
      const LocalTime& base = fromEnd && end ? *end : start;
      day = base.day;
      long offset = icaldurationtype_as_int(trigger.duration) / kSecondsPerMinute;
      long total = base.minutes + offset;
      long dayShift = total >= 0 ? total / kMinutesPerDay : -((-total + kMinutesPerDay - 1) / kMinutesPerDay);
      format::addDays(day, dayShift);
      minutes = static_cast<int>(total - dayShift * kMinutesPerDay);
    }
    if (!(day == start.day)) {
      notes.push_back("its alarm falls on another day than the appointment and is left out");
      return std::nullopt;
    }
    return hhmm(minutes);
  }

  void readEvent(icalcomponent* c) {
    std::string described = describedText(c);
    icalproperty* startProp = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
    icaltimetype dtstart = startProp != nullptr ? icalcomponent_get_dtstart(c) : icaltime_null_time();
    std::string zone;
    std::optional<LocalTime> start = localTime(dtstart, &zone);
    std::string label = labelOf("event", described, start ? std::optional<Date>(start->day) : std::nullopt);
    if (hasUnreadableLine(c)) return skip(label, kUnreadable);
    if (!start) return skip(label, "it has no start date");
    if (hasUnknownZone(startProp, dtstart)) return skip(label, "its time zone is not known");
    if (!format::isValidDate(start->day)) return skip(label, "its date lies outside 1901-2099");
    if (icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY) != nullptr)
      return skip(label, "it changes one occurrence of a repeating event, which Mivora cannot hold");
    if (icalcomponent_get_status(c) == ICAL_STATUS_CANCELLED) return skip(label, "it is cancelled");

    icalproperty* endProp = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY);
    // Without DTEND or DURATION libical answers the start: no end then.
    bool hasEnd = endProp != nullptr || icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY) != nullptr;
    icaltimetype dtend = hasEnd ? icalcomponent_get_dtend(c) : icaltime_null_time();
    if (hasUnknownZone(endProp, dtend)) return skip(label, "its time zone is not known");
    std::optional<LocalTime> end = localTime(dtend, nullptr);
    if (hasEnd && (!end || !format::isValidDate(end->day))) {
      // An all-day end is the day after the last; 2100-01-01 still ends in range.
      Date dayAfterRange = format::kLastUserDate;
      format::addDays(dayAfterRange, 1);
      if (!end || start->hasTime || !(end->day == dayAfterRange)) return skip(label, "its end lies outside 1901-2099");
    }

    if (xValue(c, kPropHighlight) == std::string(kTrue) && !start->hasTime) return readHighlight(*start, end);

    IcalRecord record;
    record.type = store::TYPE_SCHEDULE;
    record.label = label;
    if (!zone.empty()) record.notes.push_back("times converted from " + zone + " to local time");
    std::vector<std::string> notKept = propertiesNotKept(
        c,
        {ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY, ICAL_DURATION_PROPERTY, ICAL_SUMMARY_PROPERTY,
         ICAL_DESCRIPTION_PROPERTY, ICAL_LOCATION_PROPERTY, ICAL_RRULE_PROPERTY, ICAL_EXDATE_PROPERTY,
         ICAL_RDATE_PROPERTY, ICAL_STATUS_PROPERTY},
        true);
    if (!notKept.empty()) record.notes.push_back("not kept: " + joinedNames(notKept));
    std::vector<std::string> f(kScheduleFields);
    f[store::SCHED_DESCRIPTION] = toRecordText(withLocation(c, described, record.notes));
    if (start->hasTime) f[store::SCHED_START] = hhmm(start->minutes);
    std::optional<std::string> loneStop = xValue(c, kPropStop);
    if (loneStop && !start->hasTime && isTimeText(*loneStop)) f[store::SCHED_STOP] = *loneStop;

    int days = 1;  // days the event covers
    if (end) {
      if (start->hasTime) {
        if (!(end->day == start->day)) {
          if (format::compareDates(end->day, start->day) < 0) return skip(label, "it ends before it starts");
          return skip(label, "it ends on a later day than it starts");
        }
        if (end->minutes < start->minutes) return skip(label, "it ends before it starts");
        f[store::SCHED_STOP] = hhmm(end->minutes);
      } else if (format::compareDates(end->day, start->day) > 0) {
        days = static_cast<int>(format::daysBetween(start->day, end->day));
      }
    }
    if (std::optional<std::string> alarm = alarmOf(c, *start, end, record.notes)) f[store::SCHED_ALARM] = *alarm;
    std::optional<std::string> city = xValue(c, kPropAlarmCity);
    f[store::SCHED_ALARM_CITY] = city && isHex4(*city) ? *city : kNoAlarmCity;

    std::vector<icalproperty*> rules;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY))
      rules.push_back(p);
    bool exceptions = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY) != nullptr;
    bool extraDates = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY) != nullptr;

    if (rules.empty() && !extraDates) {
      if (days > 1) {
        // An all-day event over several days: term data from its first to
        // its last day.
        Date last = start->day;
        format::addDays(last, days - 1);
        f[store::SCHED_REPEAT_START] = format::formatIsoDate(start->day);
        f[store::SCHED_REPEAT_END] = format::formatIsoDate(last);
        f[store::SCHED_REPEAT_CODE] = std::string(1, store::REPEAT_TERM);
        record.notes.push_back("stored as term data over " + std::to_string(days) + " days");
      } else {
        f[store::SCHED_DATE] = format::formatIsoDate(start->day);
        keepSingleRepeatFields(c, f);
      }
      record.text = joinFields(f);
      emit(std::move(record));
      return;
    }
    if (days > 1) return skip(label, "a repeating event that lasts several days");
    // A time of a zone repeats on that zone's clock, across its daylight-
    // saving changes: only its occurrences moved to local time say which
    // repeat kind, if any, it is.
    if (dtstart.zone != nullptr && !dtstart.is_date)
      return addZonedRepeat(c, std::move(record), std::move(f), dtstart, *start, rules,
                            exceptions ? "it leaves out occurrences (EXDATE)"
                                       : (extraDates ? "it adds single dates (RDATE)" : ""));

    std::string reason;
    if (rules.size() > 1) {
      reason = "it has more than one repeat rule";
    } else if (!rules.empty() && !exceptions && !extraDates) {
      icalrecurrencetype rule = icalproperty_get_rrule(rules.front());
      std::optional<std::string> hint = xValue(c, kPropRepeat);
      char preferred = hint && hint->size() == 1 ? (*hint)[0] : '\0';
      if (std::optional<char> kind = kindForRule(rule, start->day, preferred, reason)) {
        std::optional<Date> last = lastDay(rule, *start);
        f[store::SCHED_REPEAT_CODE] = std::string(1, *kind);
        f[store::SCHED_REPEAT_START] = format::formatIsoDate(start->day);
        // Ending on the last day the program knows is no end, unless the file
        // says the day was given.
        bool givenAsLastDay = xValue(c, kPropRepeatEnd) == format::formatIsoDate(format::kLastUserDate);
        if (last && (format::compareDates(*last, format::kLastUserDate) < 0 ||
                     (givenAsLastDay && *last == format::kLastUserDate)))
          f[store::SCHED_REPEAT_END] = format::formatIsoDate(*last);
        record.text = joinFields(f);
        emit(std::move(record));
        return;
      }
    } else {
      reason = exceptions ? "it leaves out occurrences (EXDATE)" : "it adds single dates (RDATE)";
    }
    addSingles(c, std::move(record), f, *start, rules, reason);
  }

  static int minutesOf(const std::string& hhmmText) {
    int v = format::timeTextToHhmm(hhmmText);
    return v / 100 * kMinutesPerHour + v % 100;
  }

  // The occurrences of an event whose start is a time of a zone (or UTC),
  // each as local time, and what becomes of them: one repeat of the kind
  // whose days they are, at one local time of day, or single appointments.
  void addZonedRepeat(icalcomponent* c, IcalRecord record, std::vector<std::string> f, icaltimetype dtstart,
                      const LocalTime& start, const std::vector<icalproperty*>& rules, std::string reason) {
    bool ruleEnds = true;
    for (icalproperty* p : rules) {
      icalrecurrencetype rule = icalproperty_get_rrule(p);
      if (rule.freq < ICAL_DAILY_RECURRENCE || rule.by_hour[0] != ICAL_RECURRENCE_ARRAY_MAX ||
          rule.by_minute[0] != ICAL_RECURRENCE_ARRAY_MAX || rule.by_second[0] != ICAL_RECURRENCE_ARRAY_MAX)
        return skip(record.label, "it repeats within a day");
      if (std::string unsafe = unsafeToExpand(rule); !unsafe.empty()) return skip(record.label, unsafe);
      ruleEnds = ruleEnds && (!icaltime_is_null_time(rule.until) || rule.count > 0);
    }
    // A rule without end is judged over one calendar cycle; one with an end
    // is followed to it.
    Date windowEnd = start.day;
    format::addYears(windowEnd, kCheckedYears);
    if (ruleEnds || format::compareDates(windowEnd, format::kLastUserDate) > 0) windowEnd = format::kLastUserDate;

    std::vector<LocalTime> times{start};
    bool ended = true;
    // Each occurrence on the zone's clock, taken to local time; false: the
    // rule goes on past the window.
    auto take = [&](icaltimetype t) {
      t.zone = dtstart.zone;
      std::optional<LocalTime> at = localTime(t, nullptr);
      if (!at) return true;
      if (format::compareDates(at->day, windowEnd) > 0 || times.size() > kMostZonedOccurrences) {
        ended = false;
        return false;
      }
      times.push_back(*at);
      return true;
    };
    // A local day lies at most a day from the zone's.
    Date followedTo = windowEnd;
    format::addDays(followedTo, 2);
    for (icalproperty* p : rules) {
      icalrecurrencetype rule = icalproperty_get_rrule(p);
      if (std::optional<RuleTimes> own = followPlainRule(rule, dtstart, followedTo, kMostZonedOccurrences + 2)) {
        bool going = true;
        for (std::size_t i = 0; i < own->times.size() && going; ++i) going = take(own->times[i]);
        if (going && own->more) ended = false;
        continue;
      }
      icalrecur_iterator* it = icalrecur_iterator_new(rule, dtstart);
      if (it == nullptr) return skip(record.label, "its repeat rule cannot be followed");
      for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && take(t); t = icalrecur_iterator_next(it)) {
      }
      icalrecur_iterator_free(it);
    }
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
      icaldatetimeperiodtype extra = icalproperty_get_rdate(p);
      if (icaltime_is_null_time(extra.time)) return skip(record.label, "it adds periods (RDATE) Mivora cannot hold");
      if (extra.time.zone == nullptr && !extra.time.is_date) extra.time.zone = dtstart.zone;
      std::optional<LocalTime> at = localTime(extra.time, nullptr);
      if (!at) return skip(record.label, "it adds dates (RDATE) that cannot be read");
      if (!at->hasTime) *at = LocalTime{at->day, start.minutes, true};
      times.push_back(*at);
    }
    auto before = [](const LocalTime& a, const LocalTime& b) {
      int days = format::compareDates(a.day, b.day);
      return days != 0 ? days < 0 : a.minutes < b.minutes;
    };
    // Occurrences of one rule come in order; equal ones are alike in all.
    if (!std::is_sorted(times.begin(), times.end(), before)) std::sort(times.begin(), times.end(), before);
    times.erase(std::unique(times.begin(), times.end(),
                            [](const LocalTime& a, const LocalTime& b) { return a.day == b.day && a.minutes == b.minutes; }),
                times.end());
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY)) {
      icaltimetype out = icalproperty_get_exdate(p);
      if (out.zone == nullptr && !out.is_date) out.zone = dtstart.zone;
      std::optional<LocalTime> gone = localTime(out, nullptr);
      if (!gone) continue;
      std::erase_if(times, [&](const LocalTime& t) {
        return t.day == gone->day && (!gone->hasTime || t.minutes == gone->minutes);
      });
    }
    std::erase_if(times, [](const LocalTime& t) { return !format::isValidDate(t.day); });
    if (times.empty()) return skip(record.label, "none of its occurrences falls within 1901-2099");

    if (rules.size() > 1 && reason.empty()) reason = "it has more than one repeat rule";
    bool oneTime = std::all_of(times.begin(), times.end(), [&](const LocalTime& t) { return t.minutes == times.front().minutes; });
    if (reason.empty() && !oneTime) reason = "in local time its occurrences fall at different times of day";
    if (reason.empty()) {
      std::vector<Date> days;
      for (const LocalTime& t : times) days.push_back(t.day);
      std::optional<std::string> hint = xValue(c, kPropRepeat);
      char preferred = hint && hint->size() == 1 ? (*hint)[0] : '\0';
      if (std::optional<char> kind = kindForDays(days, ended ? days.back() : windowEnd, preferred)) {
        f[store::SCHED_REPEAT_CODE] = std::string(1, *kind);
        f[store::SCHED_REPEAT_START] = format::formatIsoDate(days.front());
        bool givenAsLastDay = xValue(c, kPropRepeatEnd) == format::formatIsoDate(format::kLastUserDate);
        if (ended && ruleEnds &&
            (format::compareDates(days.back(), format::kLastUserDate) < 0 || givenAsLastDay))
          f[store::SCHED_REPEAT_END] = format::formatIsoDate(days.back());
        record.text = joinFields(f);
        emit(std::move(record));
        return;
      }
      reason = "in local time its occurrences fall on days no repeat kind gives";
    }
    if (!ended) return skip(record.label, reason + ", and it repeats without end");
    if (times.size() > kMostSingleAppointments)
      return skip(record.label, reason + ", and it has more than " + std::to_string(kMostSingleAppointments) +
                                    " occurrences");
    // Each single appointment keeps the length and the alarm's lead of the first.
    int startMinutes = start.minutes;
    std::optional<int> stopAfter, alarmBefore;
    if (!f[store::SCHED_STOP].empty()) stopAfter = minutesOf(f[store::SCHED_STOP]) - startMinutes;
    if (!f[store::SCHED_ALARM].empty()) alarmBefore = startMinutes - minutesOf(f[store::SCHED_ALARM]);
    for (const LocalTime& t : times) {
      IcalRecord single = record;
      f[store::SCHED_DATE] = format::formatIsoDate(t.day);
      f[store::SCHED_START] = hhmm(t.minutes);
      int stop = stopAfter ? t.minutes + *stopAfter : -1;
      f[store::SCHED_STOP] = stop >= 0 && stop < kMinutesPerDay ? hhmm(stop) : "";
      int alarm = alarmBefore ? t.minutes - *alarmBefore : -1;
      f[store::SCHED_ALARM] = alarm >= 0 ? hhmm(alarm) : "";
      single.text = joinFields(f);
      single.label = labelOf("event", textOf(c, ICAL_SUMMARY_PROPERTY), t.day);
      single.notes.push_back("one of " + std::to_string(times.size()) + " single appointments: " + reason);
      emit(std::move(single));
    }
  }

  // A single appointment written with repeat fields gets them back.
  void keepSingleRepeatFields(icalcomponent* c, std::vector<std::string>& f) {
    std::optional<std::string> code = xValue(c, kPropRepeat);
    // A repeating code without a rule would make a repeat of it.
    if (code && code->size() == 1 && !store::isRepeating((*code)[0])) f[store::SCHED_REPEAT_CODE] = *code;
    std::optional<std::string> from = xValue(c, kPropRepeatStart);
    if (from && isDateText(*from)) f[store::SCHED_REPEAT_START] = *from;
    std::optional<std::string> to = xValue(c, kPropRepeatEnd);
    if (to && isDateText(*to)) f[store::SCHED_REPEAT_END] = *to;
  }

  // The last day a rule may occur on: its UNTIL as a local day (a day before
  // when UNTIL falls earlier in the day than the start), or the day of its
  // last occurrence when it counts them.  Nothing when it has no end.
  std::optional<Date> lastDay(const icalrecurrencetype& rule, const LocalTime& start) {
    if (!icaltime_is_null_time(rule.until)) {
      std::optional<LocalTime> until = localTime(rule.until, nullptr);
      if (!until) return std::nullopt;
      Date last = until->day;
      if (until->hasTime && start.hasTime && until->minutes < start.minutes) format::addDays(last, -1);
      return last;
    }
    if (rule.count > 0) {
      std::vector<Date> days = expandRule(rule, start.day, format::kLastUserDate, static_cast<std::size_t>(rule.count));
      if (days.size() < static_cast<std::size_t>(rule.count)) return std::nullopt;
      return days.back();
    }
    return std::nullopt;
  }

  // A repeat Mivora has no kind for, taken as its occurrences one by one
  // when it ends; otherwise skipped.
  void addSingles(icalcomponent* c, IcalRecord record, std::vector<std::string> f, const LocalTime& start,
                  const std::vector<icalproperty*>& rules, const std::string& reason) {
    std::vector<Date> days{start.day};
    for (icalproperty* p : rules) {
      icalrecurrencetype rule = icalproperty_get_rrule(p);
      // Appointments have one time of day; a rule that repeats within a day
      // cannot become single appointments either.
      if (rule.freq < ICAL_DAILY_RECURRENCE || rule.by_hour[0] != ICAL_RECURRENCE_ARRAY_MAX ||
          rule.by_minute[0] != ICAL_RECURRENCE_ARRAY_MAX || rule.by_second[0] != ICAL_RECURRENCE_ARRAY_MAX)
        return skip(record.label, "it repeats within a day");
      if (std::string unsafe = unsafeToExpand(rule); !unsafe.empty()) return skip(record.label, unsafe);
      if (icaltime_is_null_time(rule.until) && rule.count == 0)
        return skip(record.label, reason + ", and it repeats without end");
      if (rule.count > static_cast<int>(kMostSingleAppointments))
        return skip(record.label, reason + ", and it has more than " + std::to_string(kMostSingleAppointments) +
                                      " occurrences");
      std::optional<Date> last = lastDay(rule, start);
      if (!last) return skip(record.label, reason + ", and its end cannot be read");
      rule.until = icaltime_null_time();
      rule.count = 0;
      std::vector<Date> more = expandRule(rule, start.day, *last, kMostSingleAppointments + 1);
      days.insert(days.end(), more.begin(), more.end());
    }
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
      icaldatetimeperiodtype extra = icalproperty_get_rdate(p);
      if (icaltime_is_null_time(extra.time)) return skip(record.label, "it adds periods (RDATE) Mivora cannot hold");
      std::optional<LocalTime> at = localTime(extra.time, nullptr);
      if (!at || (at->hasTime && start.hasTime && at->minutes != start.minutes))
        return skip(record.label, "it adds dates at other times (RDATE)");
      days.push_back(at->day);
    }
    std::vector<Date> left;
    for (Date d : days) {
      bool excluded = false;
      for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p != nullptr && !excluded;
           p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY)) {
        std::optional<LocalTime> out = localTime(icalproperty_get_exdate(p), nullptr);
        excluded = out && out->day == d;
      }
      bool seen = false;
      for (Date e : left) seen = seen || e == d;
      if (!excluded && !seen && format::isValidDate(d)) left.push_back(d);
    }
    if (left.size() > kMostSingleAppointments)
      return skip(record.label, reason + ", and it has more than " + std::to_string(kMostSingleAppointments) +
                                    " occurrences");
    std::sort(left.begin(), left.end(), [](Date a, Date b) { return format::compareDates(a, b) < 0; });
    for (Date d : left) {
      IcalRecord single = record;
      f[store::SCHED_DATE] = format::formatIsoDate(d);
      single.text = joinFields(f);
      single.label = labelOf("event", textOf(c, ICAL_SUMMARY_PROPERTY), d);
      single.notes.push_back("one of " + std::to_string(left.size()) + " single appointments: " + reason);
      emit(std::move(single));
    }
  }

  void readToDo(icalcomponent* c) {
    std::string described = describedText(c);
    std::string label = labelOf("to-do", described, std::nullopt);
    if (hasUnreadableLine(c)) return skip(label, kUnreadable);
    IcalRecord record;
    record.type = store::TYPE_TODO;
    record.label = label;
    icalproperty* completedProp = icalcomponent_get_first_property(c, ICAL_COMPLETED_PROPERTY);
    icalproperty* percent = icalcomponent_get_first_property(c, ICAL_PERCENTCOMPLETE_PROPERTY);
    bool done = icalcomponent_get_status(c) == ICAL_STATUS_COMPLETED || completedProp != nullptr ||
                (percent != nullptr && icalproperty_get_percentcomplete(percent) >= 100);
    std::vector<std::string> notKept =
        propertiesNotKept(c,
                          {ICAL_SUMMARY_PROPERTY, ICAL_DESCRIPTION_PROPERTY, ICAL_LOCATION_PROPERTY, ICAL_STATUS_PROPERTY,
                           ICAL_COMPLETED_PROPERTY, ICAL_PERCENTCOMPLETE_PROPERTY, ICAL_DUE_PROPERTY,
                           ICAL_DTSTART_PROPERTY},
                          false);
    if (!notKept.empty()) record.notes.push_back("not kept: " + joinedNames(notKept));
    std::vector<std::string> f(4);
    f[0] = toRecordText(withLocation(c, described, record.notes));
    if (done) {
      std::optional<std::string> mark = xValue(c, kPropToDoDone);
      f[1] = mark && !mark->empty() && mark->find('\t') == std::string::npos ? *mark : kDoneMark;
    }
    std::optional<std::string> date = xValue(c, kPropToDoDate);
    std::optional<std::string> time = xValue(c, kPropToDoTime);
    if (date && isDateText(*date)) {
      f[2] = *date;
      if (time && isTimeText(*time)) f[3] = *time;
    } else if (completedProp != nullptr) {
      std::string zone;
      std::optional<LocalTime> at = localTime(icalproperty_get_completed(completedProp), &zone);
      if (at && !format::isValidDate(at->day)) {
        record.notes.push_back("its completion date lies outside 1901-2099 and is left out");
      } else if (at) {
        f[2] = format::formatIsoDate(at->day);
        if (at->hasTime) f[3] = hhmm(at->minutes);
        if (!zone.empty()) record.notes.push_back("completion time converted from " + zone + " to local time");
      }
    }
    if (icalcomponent_get_first_property(c, ICAL_DUE_PROPERTY) != nullptr ||
        (!done && icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY) != nullptr))
      record.notes.push_back("its due or start date has no place in a To Do record and is left out");
    record.text = joinFields(f);
    emit(std::move(record));
  }
};

// A prepared text that is one calendar, cut into what libical is given piece
// by piece: the calendar with its own lines and its time zones, and each
// other entry on its own, in the order of the file.
struct CalendarPieces {
  std::string shell;
  std::vector<std::string_view> entries;
};

// Nothing when the text is not one calendar whose entries begin and end in
// good order (it is then read whole, as libical reads such texts).
std::optional<CalendarPieces> cutIntoEntries(std::string_view text) {
  constexpr std::string_view kLineEnd = "\r\n";
  CalendarPieces pieces;
  std::vector<std::string> open;
  std::size_t entryStart = 0;
  bool zone = false;
  bool ended = false;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(kLineEnd, at);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view line = text.substr(at, end - at);
    std::size_t lineStart = at;
    at = end + kLineEnd.size();
    if (ended) return std::nullopt;  // something after the calendar
    bool begins = nameIs(line, "BEGIN");
    bool ends = !begins && nameIs(line, "END");
    std::size_t value = begins || ends ? valueStart(line) : std::string_view::npos;
    std::string argument = value == std::string_view::npos ? std::string() : upperName(line.substr(value));
    if (begins) {
      if (open.empty() != (argument == "VCALENDAR")) return std::nullopt;
      if (open.size() == 1) {
        entryStart = lineStart;
        zone = argument == "VTIMEZONE";
      }
      open.push_back(argument);
    } else if (ends) {
      if (open.empty() || open.back() != argument) return std::nullopt;
      open.pop_back();
      if (open.size() == 1) {
        std::string_view entry = text.substr(entryStart, at - entryStart);
        if (zone)
          pieces.shell += entry;
        else
          pieces.entries.push_back(entry);
        continue;
      }
      ended = open.empty();
    } else if (open.empty()) {
      return std::nullopt;
    }
    if (open.size() <= 1) pieces.shell.append(line).append(kLineEnd);
  }
  if (!ended) return std::nullopt;
  return pieces;
}

}  // namespace

IcalImport importIcal(std::string_view text) { return importIcal(text, {}); }

IcalImport importIcal(std::string_view text, const std::function<void(IcalRecord&&)>& sink) {
  icalerror_set_errors_are_fatal(0);
  Reader reader;
  if (sink) reader.sink = &sink;
  // libical reads up to the first NUL.
  PreparedText prepared = prepare(text.substr(0, text.find('\0')));
  if (!prepared.cutNote.empty()) reader.result.notes.push_back(prepared.cutNote);
  // One calendar is read entry by entry, each entry inside the calendar with
  // the time zones its times may name: memory follows one entry, not the file.
  if (std::optional<CalendarPieces> pieces = cutIntoEntries(prepared.text)) {
    ComponentPtr calendar(icalparser_parse_string(pieces->shell.c_str()));
    icalerror_clear_errno();
    if (calendar && icalcomponent_isa(calendar.get()) == ICAL_VCALENDAR_COMPONENT) {
      std::string entryText;
      for (std::string_view entry : pieces->entries) {
        entryText.assign(entry);
        ComponentPtr component(icalparser_parse_string(entryText.c_str()));
        icalerror_clear_errno();
        if (!component) continue;
        icalcomponent_add_component(calendar.get(), component.get());
        reader.readComponent(component.get());
        icalcomponent_remove_component(calendar.get(), component.get());
      }
      reader.result.readable = true;
      reader.finish();
      return reader.result;
    }
  }
  ComponentPtr root(icalparser_parse_string(prepared.text.c_str()));
  icalerror_clear_errno();
  if (!root) {
    // A calendar cut off before its first whole entry is still a calendar.
    reader.result.readable = prepared.looksLikeICalendar;
    return reader.result;
  }
  std::vector<icalcomponent*> calendars;
  icalcomponent_kind kind = icalcomponent_isa(root.get());
  if (kind == ICAL_XROOT_COMPONENT) {
    for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT); c != nullptr;
         c = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT))
      calendars.push_back(c);
  } else {
    calendars.push_back(root.get());
  }
  bool any = false;
  for (icalcomponent* calendar : calendars) {
    icalcomponent_kind part = icalcomponent_isa(calendar);
    if (part == ICAL_VEVENT_COMPONENT || part == ICAL_VTODO_COMPONENT || part == ICAL_VJOURNAL_COMPONENT) {
      // A lone event or to-do without its calendar still reads.
      reader.readComponent(calendar);
      any = true;
      continue;
    }
    if (part != ICAL_VCALENDAR_COMPONENT) continue;  // a vCard or the like is no calendar
    any = true;
    std::vector<icalcomponent*> children;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c != nullptr;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT))
      children.push_back(c);
    for (icalcomponent* c : children) reader.readComponent(c);
  }
  reader.result.readable = any || prepared.looksLikeICalendar;
  reader.finish();
  return reader.result;
}

}  // namespace mivora::diruru::convert
