#pragma once
// The organizer keeps appointments and to-do items in forms of its own: a
// multi-day appointment as a date range, the reminders it repeats by itself
// as date patterns, an alarm with a two-character city code, and any other
// repeat as single appointments carrying a hidden repeat tag from which the
// repeat is rebuilt on the way back.  These conversions turn a record text
// into the text sent for it and a received text back into a record text.
#include <string>
#include <string_view>

#include "format/date.h"
#include "link/device_categories.h"
#include "store/model_table.h"

namespace mivora::link {

// Answers of scheduleToDevice.
inline constexpr int kConvertSend = 0;
inline constexpr int kConvertSkip = 12;  // the model holds this record in another form

// Converts a Schedule text in place into the text sent for it and gives its
// wire kind (appointment, or one of the two reminder forms).  Repeat
// definitions the model cannot repeat and occurrences of repeats it repeats
// itself answer kConvertSkip.
int scheduleToDevice(std::string& text, const store::RnModel& model, WireKind& kind);
// Converts a received schedule text (date, start, stop, alarm, description)
// in place into a Schedule text.  Answers 1 when a repeat tag was resolved
// into its repeat definition (the caller refuses duplicates for it), else 0.
int scheduleFromDevice(std::string& text);

// To Do texts: Do What?, Done, Date, Time on the PC; the date (dashes when
// done without one, empty when not done), the time and the text on the wire.
void toDoToDevice(std::string& text);
void toDoFromDevice(std::string& text);

// The alarm city code travels inside the Alarm: "HH:MM-cccc".
void alarmCityJoin(std::string& text);
void alarmCitySplit(std::string& text);

// The two-character form of a four-character alarm city code, and back.
std::string alarmCityToDevice(std::string_view cityCode);
std::string alarmCityFromDevice(std::string_view deviceCode);

// The date pattern of a reminder the organizer repeats itself: the Rpt. Start
// Date with the parts that do not restrict the reminder dashed, and with the
// five weekday characters when longForm is set (models with weekly reminders).
std::string reminderPattern(std::string_view repeatStart, char code, bool longForm);

struct ReminderStart {
  char code = 'a';
  format::Date start;
};
// The repeat kind and first occurrence (on or after 1901-01-01) of a pattern.
ReminderStart reminderFromPattern(std::string_view pattern);

// Repeat tag: CR CR "ID#", end date, code, start date, alarm time, city, and a
// checksum digit; the short form lacks alarm time and city.
inline constexpr std::size_t kRepeatTagLength = 19;
inline constexpr std::size_t kShortRepeatTagLength = 15;
// Description characters kept before a repeat tag, so that the whole text
// stays within what the organizer accepts.
inline constexpr std::size_t kDescriptionBeforeTag = 367;

// The checksum digit over text: every byte, except the characters of field 3
// (the Alarm) when skipAlarm is set.
char repeatTagChecksum(std::string_view text, bool skipAlarm);

}  // namespace mivora::link
