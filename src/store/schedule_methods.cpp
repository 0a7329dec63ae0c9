// The Schedule type's method table: summaries, the three iterator sets,
// validation, device sizes and the Schedule-only operations.
#include "format/date_text.h"
#include "store/engine.h"
#include "store/record_list.h"
#include "store/record_store.h"
#include "store/schedule.h"
#include "store/schedule_internal.h"
#include "store/schedule_repeat.h"
#include "store/summary_text.h"

namespace mivora::store {

namespace {

using format::Date;

constexpr std::size_t kTimeColumn = 7;
constexpr std::size_t kDescriptionLimit = 40;
constexpr std::size_t kShortDescriptionLimit = 22;
constexpr char kAlarmMark = 0x0D;  // shown as a note symbol
constexpr char kStopMark = '-';

// Device size parts.
constexpr std::uint32_t kBase = 2;
// An occurrence stored on its own costs this base instead of kBase, before its text and time bytes
// are added.
constexpr std::uint32_t kOccurrenceBase = 21;
constexpr std::uint32_t kTimeBytes = 2;
constexpr std::uint32_t kAlarmBytes = 4;
constexpr std::uint32_t kEndBytes = 2;

constexpr std::string_view kNoAlarmCity = "0000";
// This bit of the TOP_COUNT_DEFINITIONS argument switches from the full definition count to
// countSelectedDefinitions.
constexpr std::uint16_t kSelectedWithVisibleOccurrence = 0x10;

// --- formatSummary -----------------------------------------------------------

std::size_t scheduleSummary(const TypeDescriptor& type, const RecordNode& record, const Fields& fields,
                            std::string& line) {
  // Builds one of two layouts, as chosen by TOP_SUMMARY_LAYOUT. The short layout is start time,
  // alarm mark and description up to 22 characters. The long one is date, start, stop mark, stop,
  // alarm mark and description up to 40. The return value is the line's full length.
  format::DisplayFormat display = format::currentDisplayFormat();
  auto time = [&](int field) { return format::formatDisplayTime(firstLine(fields[field]), display); };
  char alarm = fields[SCHED_ALARM].empty() ? ' ' : kAlarmMark;
  if (type.shortSummary) {
    appendField(line, time(SCHED_START), kTimeColumn, kTimeColumn);
    line += alarm;
    line += "  ";
    appendField(line, fields[SCHED_DESCRIPTION], kShortDescriptionLimit);
    return line.size();
  }
  line += format::formatDisplayDate(dateTextOf(record), display);
  line += ' ';
  appendField(line, time(SCHED_START), kTimeColumn, kTimeColumn);
  // The dash appears only when a stop time exists; otherwise a space keeps the columns aligned.
  line += fields[SCHED_STOP].empty() ? ' ' : kStopMark;
  appendField(line, time(SCHED_STOP), kTimeColumn, kTimeColumn);
  line += ' ';
  line += alarm;
  line += "  ";
  appendField(line, fields[SCHED_DESCRIPTION], kDescriptionLimit);
  return line.size();
}

// --- iterators -----------------------------------------------------------------

// Save mode: the visible definitions, then the visible records that are not
// occurrences.
int saveNext(const TypeDescriptor& schedule, RecordNode*& record) {
  RecordNode* walker = record;
  // Definitions come first: while the walk has not started or is still on a definition, it steps
  // along the Repeating list. Once that list runs out, it starts the Schedule list from its
  // beginning.
  if (walker == nullptr || isDefinition(*walker)) {
    if (commonNextVisible(repeatingType(), walker) == ST_OK) {
      record = walker;
      return ST_OK;
    }
    walker = nullptr;
  }
  while (commonNextVisible(schedule, walker) == ST_OK) {
    // Occurrences are skipped; only single appointments follow the definitions.
    if (!walker->isOccurrence()) {
      record = walker;
      return ST_OK;
    }
  }
  return ST_END_OF_LIST;
}

int savePrev(const TypeDescriptor& schedule, RecordNode*& record) {
  RecordNode* walker = record;
  // Walks in the reverse order: single appointments from the end backwards, then, once those run
  // out, definitions from the end of the Repeating list.
  if (walker == nullptr || !isDefinition(*walker)) {
    while (commonPrevVisible(schedule, walker) == ST_OK) {
      if (!walker->isOccurrence()) {
        record = walker;
        return ST_OK;
      }
    }
    walker = nullptr;
  }
  if (commonPrevVisible(repeatingType(), walker) != ST_OK) return ST_END_OF_LIST;
  record = walker;
  return ST_OK;
}

// The first record dated on or after day, and the last dated on or before it.
RecordNode* firstOnOrAfter(const TypeDescriptor& schedule, std::string_view day) {
  // Finds the record just before the point where the date first reaches day, then steps one on.
  // When nothing lies before that point, the index's first record is taken.
  RecordNode* before = schedule.index.recordBefore(schedule.index.upperBound(
      [day](const RecordNode* r) { return compareKeyField(FieldReader(*r)[SCHED_DATE], day) >= 0; }));
  return before != nullptr ? schedule.index.next(before) : schedule.index.first();
}

RecordNode* lastOnOrBefore(const TypeDescriptor& schedule, std::string_view day) {
  // The comparison is strict, so this gives the record before the first one dated after day, which
  // is the last one dated on or before it.
  return schedule.index.recordBefore(schedule.index.upperBound(
      [day](const RecordNode* r) { return compareKeyField(FieldReader(*r)[SCHED_DATE], day) > 0; }));
}

std::string_view selectedDay() {
  const char* day = recordStore().selectedDay;
  // selectedDay is a fixed char array, read as exactly kDateLength characters.
  return {day, kDateLength};
}

// Selected day: the visible records of one day.  From the start it is the
// day set with setTypeValue; walking on from a record keeps to that
// record's day, which is how Transmit sends a day's appointments without
// naming the day.
int dayNext(const TypeDescriptor& schedule, RecordNode*& record) {
  std::string_view day = record != nullptr ? dateTextOf(*record) : selectedDay();
  RecordNode* walker = record;
  if (walker == nullptr) {
    walker = firstOnOrAfter(schedule, day);
    if (walker == nullptr) return ST_END_OF_LIST;
    // The record found by position may be hidden, so the walk moves on to the next visible one.
    if (!isVisible(schedule, *walker) && commonNextVisible(schedule, walker) != ST_OK) return ST_END_OF_LIST;
  } else if (commonNextVisible(schedule, walker) != ST_OK) {
    return ST_END_OF_LIST;
  }
  // Reaching a record of another day ends the walk as end of list, and record is left unchanged.
  if (dateTextOf(*walker) != day) return ST_END_OF_LIST;
  record = walker;
  return ST_OK;
}

int dayPrev(const TypeDescriptor& schedule, RecordNode*& record) {
  std::string_view day = record != nullptr ? dateTextOf(*record) : selectedDay();
  RecordNode* walker = record;
  if (walker == nullptr) {
    walker = lastOnOrBefore(schedule, day);
    if (walker == nullptr) return ST_END_OF_LIST;
    if (!isVisible(schedule, *walker) && commonPrevVisible(schedule, walker) != ST_OK) return ST_END_OF_LIST;
  } else if (commonPrevVisible(schedule, walker) != ST_OK) {
    return ST_END_OF_LIST;
  }
  if (dateTextOf(*walker) != day) return ST_END_OF_LIST;
  record = walker;
  return ST_OK;
}

// Selected-day mode wins when both bits are set; with neither bit set, the common walks over the
// whole Schedule list are used.
void chooseIterators(TypeDescriptor& schedule, std::uint16_t mode) {
  if (mode & VIEW_SELECTED_DAY) {
    schedule.methods.nextVisible = dayNext;
    schedule.methods.prevVisible = dayPrev;
  } else if (mode & VIEW_DEFINITIONS) {
    schedule.methods.nextVisible = saveNext;
    schedule.methods.prevVisible = savePrev;
  } else {
    schedule.methods.nextVisible = commonNextVisible;
    schedule.methods.prevVisible = commonPrevVisible;
  }
}

// --- validate ------------------------------------------------------------------

int timeValue(std::string_view time) { return format::timeTextToHhmm(time); }

// Returns 3 when nothing is filled in. Returns 2 with out[0] naming a required empty field.
// Returns 4 with out[0] and out[1] naming a later field that precedes an earlier one. Returns 5
// with out[0] naming a field that lies in the past. Otherwise returns 0. The checks run in this
// order and the first failure is answered.
int validateAppointment(const TypeDescriptor&, std::string_view text, std::uint16_t out[2]) {
  out[0] = out[1] = 0;
  auto require = [out](int field) {
    out[0] = static_cast<std::uint16_t>(field);
    return 2;
  };
  auto order = [out](int later, int earlier) {
    out[0] = static_cast<std::uint16_t>(later);
    out[1] = static_cast<std::uint16_t>(earlier);
    return 4;
  };
  Fields f = splitFields(text);
  bool anything = false;
  for (int i = 0; i < f.count; ++i) anything = anything || !f[i].empty();
  if (!anything) return 3;
  if (f[SCHED_DATE].empty()) return require(SCHED_DATE);

  char code = repeatCode(f);
  bool repeating = isRepeating(code);
  // An alarm city counts only when field 8 exists, is non-empty and is not 0000.
  bool hasCity = f.count > SCHED_ALARM_CITY && !f[SCHED_ALARM_CITY].empty() && f[SCHED_ALARM_CITY] != kNoAlarmCity;
  if (!repeating) {
    bool counted =
        !f[SCHED_START].empty() || !f[SCHED_STOP].empty() || !f[SCHED_ALARM].empty() || !f[SCHED_DESCRIPTION].empty();
    // A single appointment with no start, stop, alarm or description is answered as empty only
    // when its city field is exactly 0000. With no city field at all, it goes on to fail the
    // description check instead.
    bool cityDiffers = f.count <= SCHED_ALARM_CITY || f[SCHED_ALARM_CITY] != kNoAlarmCity;
    if (!counted && !cityDiffers) return 3;
  }
  if (f[SCHED_DESCRIPTION].empty()) return require(SCHED_DESCRIPTION);
  if (hasCity && f[SCHED_ALARM].empty()) return require(SCHED_ALARM);
  if (!f[SCHED_STOP].empty() && f[SCHED_START].empty()) return require(SCHED_START);
  // A stop time earlier than the start time is an order error: out holds SCHED_STOP then
  // SCHED_START.
  if (!f[SCHED_STOP].empty() && timeValue(f[SCHED_STOP]) < timeValue(f[SCHED_START]))
    return order(SCHED_STOP, SCHED_START);
  if (repeating && f[SCHED_REPEAT_START].empty()) return require(SCHED_REPEAT_START);
  if (repeating && !f[SCHED_REPEAT_END].empty() &&
      format::compareDates(format::parseIsoDate(f[SCHED_REPEAT_END]), format::parseIsoDate(f[SCHED_REPEAT_START])) < 0)
    return order(SCHED_REPEAT_END, SCHED_REPEAT_START);
  // An alarm without a start time is allowed only for reminder kinds.
  if (!f[SCHED_ALARM].empty() && f[SCHED_START].empty() && !isReminderKind(code)) return require(SCHED_START);

  Appointment appointment = readAppointment(f);
  Date today;
  format::today(today);
  // end is the Date for a single appointment and the Repeat End Date for a repeating one, so a
  // repeating appointment passes while its last day is today or later.
  int sinceToday = format::compareDates(appointment.end, today);
  if (sinceToday < 0) {
    out[0] = repeating ? SCHED_REPEAT_END : SCHED_DATE;
    return 5;
  }
  // On today's date, an alarm at or before the current time, or a start strictly before it, is
  // reported as past.
  if (sinceToday == 0) {
    int now = timeValue(format::formatCurrentTime());
    if (!f[SCHED_ALARM].empty() && timeValue(f[SCHED_ALARM]) <= now) {
      out[0] = SCHED_ALARM;
      return 5;
    }
    if (!f[SCHED_START].empty() && timeValue(f[SCHED_START]) < now) {
      out[0] = SCHED_START;
      return 5;
    }
  }
  return 0;
}

// --- typeOp --------------------------------------------------------------------

template <class FieldSource>
std::uint32_t sizeOfFields(FieldSource& f, std::uint32_t base) {
  // Adds the base, one byte per description character, two bytes each for start and stop, four for
  // an alarm and two at the end. For example, description Lunch with start and stop gives
  // 2+5+2+2+2 = 13 for a single appointment and 21+5+2+2+2 = 32 for an occurrence.
  std::uint32_t size = base;
  size += static_cast<std::uint32_t>(f[SCHED_DESCRIPTION].size());
  if (!f[SCHED_START].empty()) size += kTimeBytes;
  if (!f[SCHED_STOP].empty()) size += kTimeBytes;
  if (!f[SCHED_ALARM].empty()) size += kAlarmBytes;
  return size + kEndBytes;
}

// An occurrence the model repeats itself takes no room of its own.
std::uint32_t appointmentSize(const RecordNode& record) {
  // An occurrence is sized through its definition; anything else is sized from its own fields with
  // kBase.
  if (record.isOccurrence()) return storedOccurrenceSize(definitionOf(record), recordFields(record));
  FieldReader f(record);
  return sizeOfFields(f, kBase);
}

std::uint32_t countSelectedDefinitions(const TypeDescriptor& schedule) {
  std::uint32_t count = 0;
  repeatingType().index.forEach([&](const RecordNode* definition) {
    if (!definition->has(REC_SELECTED)) return;
    const DefinitionNode& repeat = asDefinition(*definition);
    // Counts a selected definition once, as soon as any of its occurrences is visible in Schedule;
    // definitions with no visible occurrence are not counted.
    for (std::uint32_t i = 0; i < repeat.occurrenceTotal; ++i) {
      if (isVisible(schedule, repeat.occurrences[i])) {
        ++count;
        break;
      }
    }
  });
  return count;
}

int lineOnOrAfter(TypeDescriptor& schedule, std::string* line, const Date* date) {
  // Here the line comes through arg and the date through out. With no visible record on or after
  // the date, the line is rewritten as the null line and ST_NO_RECORD is returned.
  if (line == nullptr || date == nullptr) return ST_NO_RECORD;
  RecordNode* record = firstOnOrAfter(schedule, format::formatIsoDate(*date));
  if (record != nullptr && !isVisible(schedule, *record) && commonNextVisible(schedule, record) != ST_OK)
    record = nullptr;
  recordStore().writeLine(schedule, record, *line);
  return record != nullptr ? ST_OK : ST_NO_RECORD;
}

int dateOf(const std::string* line, Date* date) {
  // Only records that recordOf accepts for the current type count; any other line answers
  // ST_NO_RECORD.
  RecordNode* record = line != nullptr ? recordStore().recordOf(*line) : nullptr;
  if (record == nullptr) return ST_NO_RECORD;
  *date = format::parseIsoDate(dateTextOf(*record));
  return ST_OK;
}

int firstOfDate(TypeDescriptor& schedule, std::string* also, std::string* line) {
  RecordNode* record = line != nullptr ? recordStore().recordOf(*line) : nullptr;
  if (record == nullptr) return ST_NO_RECORD;
  std::string_view day = dateTextOf(*record);
  // Steps back with whichever iterator chooseIterators installed, stopping at a record of another
  // day or at the list's start. record ends as the earliest visible record of that day.
  for (RecordNode* walker = record; schedule.methods.prevVisible(schedule, walker) == ST_OK;) {
    if (dateTextOf(*walker) != day) break;
    record = walker;
  }
  recordStore().writeLine(schedule, record, *line);
  if (also != nullptr) *also = *line;
  return ST_OK;
}

int scheduleTypeOp(TypeDescriptor& type, int op, std::intptr_t arg, void* out) {
  switch (op) {
    case TOP_VIEW_MODE_CHANGED:
      chooseIterators(type, static_cast<std::uint16_t>(arg));
      return ST_OK;
    case TOP_RECORD_SIZE:
      *static_cast<std::uint32_t*>(out) = appointmentSize(*reinterpret_cast<const RecordNode*>(arg));
      return ST_OK;
    case TOP_SUMMARY_LAYOUT:
      type.shortSummary = arg != 0 ? 1 : 0;
      return ST_OK;
    case TOP_REMOVE_OLD:
      return removeOldAppointments();
    case TOP_COUNT_DEFINITIONS:
      // Without this bit, the answer is every stored definition, selected or not.
      if (arg & kSelectedWithVisibleOccurrence) return static_cast<int>(countSelectedDefinitions(type));
      return static_cast<int>(repeatingType().recordCount);
    case TOP_REGENERATE:
      return regenerateOccurrences();
    case TOP_LINE_ON_OR_AFTER:
      return lineOnOrAfter(type, reinterpret_cast<std::string*>(arg), static_cast<const Date*>(out));
    case TOP_DATE_OF:
      return dateOf(reinterpret_cast<const std::string*>(arg), static_cast<Date*>(out));
    case TOP_FIRST_OF_DATE:
      return firstOfDate(type, reinterpret_cast<std::string*>(arg), static_cast<std::string*>(out));
    default:
      return ST_UNKNOWN_OP;
  }
}

// All fields but the Alarm (and the alarm city) decide.
bool equalButAlarm(const Fields& existing, const Fields& fresh) {
  for (int field : {SCHED_DATE, SCHED_START, SCHED_STOP, SCHED_DESCRIPTION, SCHED_REPEAT_END, SCHED_REPEAT_CODE,
                    SCHED_REPEAT_START})
    if (existing[field] != fresh[field]) return false;
  return true;
}

// Slot order is fixed by TypeMethods. nextVisible and prevVisible start as the common walks and
// are replaced on the store's copy by chooseIterators.
constexpr TypeMethods kSchedule = {scheduleSummary,     commonGetText,      commonNextVisible,   commonPrevVisible,
                                   storeAppointment,    removeAppointment,  validateAppointment, scheduleTypeOp,
                                   setAppointmentFlags, commonInsertSorted, equalButAlarm};

}  // namespace

const TypeMethods& scheduleMethods() { return kSchedule; }

std::uint32_t storedAppointmentSize(const Fields& fields) { return sizeOfFields(fields, kBase); }

std::uint32_t storedOccurrenceSize(const DefinitionNode& definition, const Fields& fields) {
  // The result depends only on the definition's native flag and the given fields, not on any
  // stored occurrence.
  return definition.native ? 0 : sizeOfFields(fields, kOccurrenceBase);
}

}  // namespace mivora::store
