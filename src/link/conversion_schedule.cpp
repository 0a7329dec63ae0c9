/*
 * Converts schedule record texts between the stored form and the organizer's, choosing by repeat
 * code and by what the organizer model supports. Going out, a repeat the model can hold is sent
 * once, as a date range or a reminder pattern. Any other repeat is sent as its single occurrences,
 * each carrying a checksummed repeat tag. Coming in, a tag, a range or a pattern rebuilds the
 * repeat fields; anything else is marked as not repeating. The city code travels inside the Alarm
 * field in both directions.
 */
#include <algorithm>
#include <string>

#include "format/date_text.h"
#include "format/device_date.h"
#include "link/conversion_fields.h"
#include "link/conversions.h"
#include "store/record_types.h"
#include "store/schedule_repeat.h"

namespace mivora::link {

namespace {

using store::SCHED_ALARM;
using store::SCHED_DATE;
using store::SCHED_DESCRIPTION;
using store::SCHED_REPEAT_CODE;
using store::SCHED_REPEAT_END;
using store::SCHED_REPEAT_START;
using store::SCHED_START;

constexpr std::string_view kTagStart = "\r\rID#";
constexpr std::size_t kTagEndDateAt = 5;
constexpr std::size_t kTagCodeAt = 9;
constexpr std::size_t kTagStartDateAt = 10;
constexpr std::size_t kTagAlarmTimeAt = 14;
constexpr std::size_t kTagCityAt = 16;
constexpr std::size_t kDeviceDateLength = 4;
constexpr std::size_t kTimeLength = 5;
constexpr std::size_t kAlarmWithCityLength = 10;  // "HH:MM-cccc"
constexpr std::size_t kCityInAlarmAt = 6;
constexpr std::size_t kDateLength = 10;
constexpr char kRangeMark = '~';
constexpr char kPatternMark = '-';
constexpr std::size_t kFieldsOfDatedText = SCHED_REPEAT_END;  // Date .. Description
constexpr std::string_view kNoCity = "0000";
constexpr std::string_view kOpenStart = "1901-01-01";
constexpr std::string_view kOpenEnd = "2099-12-31";
constexpr int kChecksumBase = 62;
constexpr char kNoRepeat = store::REPEAT_NONE;
constexpr char kTermData = store::REPEAT_TERM;

char repeatCodeOf(const std::vector<std::string>& fields) {
  std::string_view code = fieldAt(fields, SCHED_REPEAT_CODE);
  return code.empty() ? kNoRepeat : code.front();
}

bool isWeekdayReminder(char code) {
  return code == store::REPEAT_WEEKLY_REMINDER || code == store::REPEAT_MONTHLY_REMINDER_BY_DAY ||
         code == store::REPEAT_YEARLY_REMINDER_BY_DAY;
}

bool endsWithTag(std::string_view text, std::size_t length) {
  return text.size() >= length && text.substr(text.size() - length, kTagStart.size()) == kTagStart;
}

std::string storedDate(std::string_view deviceDate) {
  return format::formatIsoDate(format::decodeDeviceDate(deviceDate));
}

// The repeat tag (without its checksum) for an occurrence sent as a single
// appointment.
std::string repeatTag(std::string_view repeatEnd, char code, std::string_view repeatStart, std::string_view alarm) {
  std::string tag(kTagStart);
  tag += format::encodeDeviceDate(repeatEnd);
  tag += code;
  tag += format::encodeDeviceDate(repeatStart);
  tag += format::encodeDeviceTime(alarm);
  // Without a "HH:MM-cccc" alarm the city goes as 0000.
  tag += alarmCityToDevice(alarm.size() == kAlarmWithCityLength ? alarm.substr(kCityInAlarmAt) : kNoCity);
  return tag;
}

// Resolves the repeat tag at the end of text; answers 1 when its checksum
// held and the repeat definition's fields replaced it.
int resolveRepeatTag(std::string& text, std::size_t tagLength) {
  bool longForm = tagLength == kRepeatTagLength;
  std::size_t tagAt = text.size() - tagLength;
  std::string tag = text.substr(tagAt);
  // The sum runs over everything but the checksum character; the long form leaves the Alarm field
  // out, as scheduleToDevice does.
  bool valid = repeatTagChecksum(std::string_view(text).substr(0, text.size() - 1), longForm) == tag.back();
  std::vector<std::string> fields = splitText(std::string_view(text).substr(0, tagAt));
  // Padding to Date .. Description keeps SCHED_ALARM and SCHED_START indexable on short records.
  fields.resize(std::max(fields.size(), kFieldsOfDatedText));
  if (!valid) {
    // A damaged tag cannot be trusted: the record stays a single appointment.
    text = joinFields(fields, 0, fields.size()) + "\t\t" + kNoRepeat;
    return 0;
  }
  // An alarm is taken from the tag only when the record has none; alarmCitySplit later splits the
  // "HH:MM-cccc" form again.
  if (longForm && fields[SCHED_ALARM].empty()) {
    std::string time = format::decodeDeviceTime(std::string_view(tag).substr(kTagAlarmTimeAt, 2));
    if (!time.empty()) fields[SCHED_ALARM] = time + "-" + alarmCityFromDevice(std::string_view(tag).substr(kTagCityAt, 2));
  }
  char code = tag[kTagCodeAt];
  // The organizer needed a Start for an alarm; reminders have none of their own.
  if (code > store::REPEAT_TERM) fields[SCHED_START].clear();
  text = joinFields(fields, 0, fields.size());
  text += '\t';
  text += storedDate(std::string_view(tag).substr(kTagEndDateAt, kDeviceDateLength));
  text += '\t';
  text += code;
  text += '\t';
  text += storedDate(std::string_view(tag).substr(kTagStartDateAt, kDeviceDateLength));
  return 1;
}

// "start~end" in the Date field: a multi-day appointment.
void rebuildRange(std::string& text) {
  std::vector<std::string> fields = splitText(text);
  // "start~end" gives an empty Date, with end as Repeat End, code REPEAT_TERM and start as Repeat
  // Start, the inverse of the multi-day case in scheduleToDevice.
  std::string start = fields[SCHED_DATE].substr(0, kDateLength);
  std::string end = fields[SCHED_DATE].substr(kDateLength + 1, kDateLength);
  fields[SCHED_DATE].clear();
  text = joinFields(fields, 0, std::max(fields.size(), kFieldsOfDatedText)) + "\t" + end + "\t" + kTermData +
         "\t" + start;
}

// pattern, Alarm, Description: a reminder the organizer repeated itself.
void rebuildReminder(std::string& text) {
  std::vector<std::string> fields = splitText(text);
  // The stored record leaves its leading fields empty and gets an open end and the start that
  // reminderFromPattern found.
  ReminderStart reminder = reminderFromPattern(fields[0]);
  text = "\t\t\t";
  text += fieldAt(fields, 1);
  text += '\t';
  text += fieldAt(fields, 2);
  text += '\t';
  text += kOpenEnd;
  text += '\t';
  text += reminder.code;
  text += '\t';
  text += format::formatIsoDate(reminder.start);
}

}  // namespace

char repeatTagChecksum(std::string_view text, bool skipAlarm) {
  unsigned sum = 0;
  int field = 0;
  for (char c : text) {
    if (c == '\t') ++field;
    // The TABs that open and close the Alarm field still count; only the characters between them
    // are skipped.
    if (skipAlarm && field == SCHED_ALARM && c != '\t') continue;
    sum += static_cast<unsigned char>(c);
  }
  // The text a TAB b sums 97 + 9 + 98 = 204, and 204 mod 62 = 18 selects the base-62 digit.
  return format::base62Digit(static_cast<int>(sum % kChecksumBase));
}

int scheduleToDevice(std::string& text, const store::RnModel& model, WireKind& kind) {
  kind = WIRE_APPOINTMENT;
  // Joined first, so the Alarm field carries the city and the city field is gone before the fields
  // are read.
  alarmCityJoin(text);
  std::vector<std::string> fields = splitText(text);
  fields.resize(std::max<std::size_t>(fields.size(), SCHED_REPEAT_START + 1));
  char code = repeatCodeOf(fields);
  if (!store::isRepeating(code)) {
    text = joinFields(fields, 0, kFieldsOfDatedText);
    return kConvertSend;
  }
  // An open end or start means the same here as in the store's own expansion.
  if (fields[SCHED_REPEAT_END].empty()) fields[SCHED_REPEAT_END] = kOpenEnd;
  if (fields[SCHED_REPEAT_START].empty()) fields[SCHED_REPEAT_START] = kOpenStart;
  // A non-empty Date marks one occurrence of an expanded repeat, and an empty one marks the repeat
  // definition.
  bool occurrence = !fields[SCHED_DATE].empty();

  // A model with multi-day appointments gets a term repeat once, as start~end in Date, and its
  // occurrences are skipped.
  if (code == store::REPEAT_TERM && model.multiDay != 0) {
    if (occurrence) return kConvertSkip;
    fields[SCHED_DATE] = fields[SCHED_REPEAT_START] + kRangeMark + fields[SCHED_REPEAT_END];
    text = joinFields(fields, 0, kFieldsOfDatedText);
    return kConvertSend;
  }
  if (store::isReminderKind(code) && model.repeatCodes.find(code) != std::string_view::npos) {
    if (occurrence) return kConvertSkip;
    kind = isWeekdayReminder(code) ? WIRE_WEEKDAY_REMINDER : WIRE_DATE_REMINDER;
    // Models that know weekly reminders take the long pattern with week and weekday.
    bool longForm = model.repeatCodes.find(store::REPEAT_WEEKLY_REMINDER) != std::string_view::npos;
    text = reminderPattern(fields[SCHED_REPEAT_START], code, longForm) + "\t" + fields[SCHED_ALARM] + "\t" +
           fields[SCHED_DESCRIPTION];
    return kConvertSend;
  }
  // A repeat the organizer cannot hold: each occurrence goes as a single
  // appointment with the repeat tag, the definition itself stays behind.
  if (!occurrence) return kConvertSkip;
  // An alarm without a Start lends it its HH:MM.
  if (!fields[SCHED_ALARM].empty() && fields[SCHED_START].empty())
    fields[SCHED_START] = fields[SCHED_ALARM].substr(0, kTimeLength);
  if (fields[SCHED_DESCRIPTION].size() > kDescriptionBeforeTag) fields[SCHED_DESCRIPTION].resize(kDescriptionBeforeTag);
  text = joinFields(fields, 0, kFieldsOfDatedText);
  text += repeatTag(fields[SCHED_REPEAT_END], code, fields[SCHED_REPEAT_START], fields[SCHED_ALARM]);
  // The checksum covers the whole text, tag included, but not the Alarm field's characters.
  text += repeatTagChecksum(text, true);
  return kConvertSend;
}

int scheduleFromDevice(std::string& text) {
  int resolved = 0;
  if (endsWithTag(text, kRepeatTagLength)) {
    resolved = resolveRepeatTag(text, kRepeatTagLength);
  } else if (endsWithTag(text, kShortRepeatTagLength)) {
    resolved = resolveRepeatTag(text, kShortRepeatTagLength);
  } else if (std::string_view date = std::string_view(text).substr(0, text.find('\t'));
             date.size() > kDateLength && date[kDateLength] == kRangeMark) {
    // Only the Date field itself can hold a range; a damaged record's mark
    // in a later field is no range.
    rebuildRange(text);
  } else if (!text.empty() && text.front() == kPatternMark) {
    // A text starting with '-' is a reminder pattern, whose year is always dashes.
    rebuildReminder(text);
  } else {
    // Any other record gets an empty Repeat End and no repeat code.
    text += "\t\t";
    text += kNoRepeat;
  }
  alarmCitySplit(text);
  return resolved;
}

}  // namespace mivora::link
