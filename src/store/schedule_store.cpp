// Storing and removing appointments: single ones live in the Schedule list;
// repeating ones as a definition in the repeating store plus one occurrence
// record per day in the window around today.
#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "strings/string_ids.h"
#include "strings/strings.h"
#include "format/date_text.h"
#include "settings/options.h"
#include "startup/errors.h"
#include "store/engine.h"
#include "store/model_table.h"
#include "store/old_data.h"
#include "store/record_list.h"
#include "store/record_store.h"
#include "store/schedule_internal.h"
#include "store/schedule_repeat.h"
#include "store/store_memory.h"

namespace mivora::store {

namespace {

using format::Date;

constexpr Date kOpenStart{1901, 1, 1};
constexpr Date kOpenEnd{2099, 12, 31};
// Attribute bits a definition hands to its new occurrences (not "past").
constexpr std::uint16_t kInheritedAttributes = REC_ATTRIBUTES & ~REC_PAST;

Date today() {
  Date date;
  format::today(date);
  return date;
}

// An occurrence lies in the past when its day is over, or it is today and
// has no start time or started already.  The clock is read once for all the
// occurrences of an appointment, the time of day only when one falls today.
class PastTest {
 public:
  explicit PastTest(std::string_view start) : today_(today()), start_(start) {}
  bool inPast(Date day) {
    int order = format::compareDates(day, today_);
    return order != 0 ? order < 0 : started();
  }

 private:
  bool started() {
    if (startedKnown_) return started_;
    started_ = start_.empty() || format::timeTextToHhmm(start_) < format::timeTextToHhmm(format::formatCurrentTime());
    startedKnown_ = true;
    return started_;
  }

  Date today_;
  std::string_view start_;  // the appointment's start time, as stored
  bool startedKnown_ = false;
  bool started_ = false;
};

// The days are planned in one buffer for every appointment, which keeps its
// room: a load plans thousands of repeats, one after the other.
std::vector<Date>& plannedDays() {
  static std::vector<Date> days;
  return days;
}

// The days of a repeating appointment inside the window around today.
struct Occurrences {
  std::vector<Date>& days = plannedDays();
  Date windowStart;
};

bool planOccurrences(const Appointment& appointment, Occurrences& plan) {
  const Date now = today();
  Date first = now;
  if (format::compareDates(appointment.start, first) > 0) first = appointment.start;
  Date last = now;
  format::addMonths(last, settings::optGet(settings::OPT_REPEAT_MONTHS));
  if (format::compareDates(appointment.end, last) < 0) last = appointment.end;
  Date from = first;
  first = nextOccurrence(appointment.code, from, appointment.start);
  // An occurrence before the day it was looked for from is a date that
  // wrapped round the calendar (a damaged date at the end of what a Date
  // holds): there is none in the window then, as for one beyond it.
  if (format::compareDates(first, from) < 0 || format::compareDates(first, last) > 0)
    first = last = appointment.start;
  plan.windowStart = first;
  // Room for a weekly repeat over the usual window at once.
  constexpr std::size_t kUsualDays = 16;
  // From a real date on, kinds of a fixed period just step on by it.
  int period = format::isValidDate(first) ? fixedPeriod(appointment.code) : 0;
  try {
    plan.days.clear();
    plan.days.reserve(kUsualDays);
    for (Date day = first; format::compareDates(day, last) <= 0;) {
      plan.days.push_back(day);
      Date next = day;
      format::addDays(next, period != 0 ? period : 1);
      if (period == 0) next = nextOccurrence(appointment.code, next, appointment.start);
      // Past the last date a Date holds (a damaged date read from a file)
      // the calendar wraps to year 0: the walk ends there instead of going
      // round every year again.
      if (format::compareDates(next, day) <= 0) break;
      day = next;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The occurrence records of one definition: one block, in date order.
struct OccurrenceBlock {
  OccurrenceNode* nodes = nullptr;
  std::uint32_t count = 0;
};

void freeBlock(OccurrenceBlock& block) {
  for (std::uint32_t i = 0; i < block.count; ++i) freeRecord(&block.nodes[i]);
  freeOccurrenceBlock(block.nodes);
  block = {};
}

// Occurrence records for the planned days, not yet linked; false (nothing
// kept) when memory is short.
bool allocateOccurrences(DefinitionNode& definition, const Occurrences& plan, OccurrenceBlock& out) {
  out = {};
  if (plan.days.empty()) return true;
  out.nodes = allocateOccurrenceBlock(definition, static_cast<std::uint32_t>(plan.days.size()));
  if (out.nodes == nullptr) return false;
  for (Date day : plan.days) {
    OccurrenceNode* occurrence = &out.nodes[out.count];
    occurrence->type = TypeId::Schedule;
    occurrence->flags = REC_OWN_BLOCK;
    occurrence->day = packDay(day.year, day.month, day.day);
    if (!keepDayText(occurrence->day)) {
      memoryExhausted();
      freeBlock(out);
      return false;
    }
    ++out.count;
  }
  return true;
}

// The occurrence linked last on each day (days share the entries of a small
// table).  Definitions mostly come in list order (a file lists them so), and
// then the next one's occurrence on a day goes right after it: the place is
// looked for from there.  An entry is only a hint, checked before use.
struct LinkedOn {
  std::uint32_t day = 0;
  std::uint32_t definition = kNullHandle;
  std::uint32_t index = 0;
  std::uint32_t place = 0;  // where it stood in its index chunk when linked
};
constexpr std::size_t kHintDays = 1024;
std::array<LinkedOn, kHintDays> linkedOn{};

// The entry of a day: days of a window (up to almost three years) never share one.
LinkedOn& linkedOnDay(std::uint32_t day) {
  constexpr std::uint32_t kDaysOfMonth = 31;
  constexpr std::uint32_t kDaysOfYear = 12 * kDaysOfMonth;
  format::Date date = unpackDay(day);
  return linkedOn[(date.year * kDaysOfYear + (date.month - 1u) * kDaysOfMonth + (date.day - 1u)) % kHintDays];
}

// Where the search for occurrence i's place starts: the occurrence linked
// last on its day, else the definition's occurrence before it.  checked: the
// hint is known not to sort after the occurrence.  The occurrence before
// lies on an earlier day; another definition's occurrence on the same day
// sorts before when that definition does, as it does when the repeating
// list is in order and ends with this definition (as when a file is read).
const RecordNode* placeHint(const DefinitionNode& definition, std::uint32_t i, bool lastOfList, bool& checked) {
  const OccurrenceNode& occurrence = definition.occurrences[i];
  const LinkedOn& entry = linkedOnDay(occurrence.day);
  if (entry.day == occurrence.day) {
    const RecordNode* owner = recordStore().handles.find(entry.definition);
    if (owner != nullptr && isDefinition(*owner)) {
      const DefinitionNode& linked = asDefinition(*owner);
      if (entry.index < linked.occurrenceTotal && linked.occurrences[entry.index].day == occurrence.day &&
          linked.occurrences[entry.index].chunk != nullptr) {
        checked = lastOfList && &linked != &definition;
        scheduleType().index.expectAt(entry.place);
        return &linked.occurrences[entry.index];
      }
    }
  }
  checked = i > 0;
  return i > 0 ? &definition.occurrences[i - 1] : nullptr;
}

std::uint32_t definitionSize(const RecordNode& definition) { return deviceSize(repeatingType(), definition); }

// Links a definition's new occurrences into the Schedule list, with
// duplicates accepted and no twins deselected, and counts them.  shared: the
// definition's fields, which every occurrence shares but for its own date.
void linkOccurrences(DefinitionNode& definition, const Fields& shared, OccurrenceBlock& occurrences,
                     std::uint16_t attributes) {
  TypeDescriptor& schedule = scheduleType();
  RecordStore& store = recordStore();
  bool accept = store.acceptDuplicates;
  bool twins = store.deselectTwins;
  store.acceptDuplicates = true;
  store.deselectTwins = false;
  definition.occurrences = occurrences.nodes;
  definition.occurrenceTotal = occurrences.count;
  occurrences = {};
  Fields fields = shared;
  PastTest past(fields[SCHED_START]);
  // Occurrences duplicate only those of the definition's twins: without
  // twins there is nothing to look for.
  bool unique = duplicateGroupsAnswer(schedule) && DuplicateIndex::isAlone(&definition);
  TypeDescriptor& repeating = repeatingType();
  bool lastOfList = repeating.inversions == 0 && repeating.index.last() == &definition;
  std::uint32_t size = 0;  // every occurrence of a definition has the same
  for (std::uint32_t i = 0; i < definition.occurrenceTotal; ++i) {
    OccurrenceNode& occurrence = definition.occurrences[i];
    occurrence.flags |= attributes;
    if (past.inPast(unpackDay(occurrence.day))) occurrence.flags |= REC_PAST;
    fields.field[SCHED_DATE] = occurrence.dateText();
    if (unique) {
      bool checked = false;
      const RecordNode* hint = placeHint(definition, i, lastOfList, checked);
      insertUnique(schedule, &occurrence, fields, hint, checked);
    } else {
      insertSorted(schedule, &occurrence, fields);
    }
    linkedOnDay(occurrence.day) = {occurrence.day, definition.handle, i, schedule.index.lastPlace()};
    // Its fields are split already.
    if (i == 0) size = storedOccurrenceSize(definition, fields);
    countIn(schedule, occurrence, size);
    ++schedule.occurrenceCount;
  }
  if (definition.native) schedule.totalBytes += definitionSize(definition);
  store.acceptDuplicates = accept;
  store.deselectTwins = twins;
}

// Selects or deselects a definition as its first occurrence is selected or
// its last one deselected.
void selectDefinition(DefinitionNode& definition, bool selected) {
  commonSetFlags(repeatingType(), &definition, REC_SELECTED, selected ? REC_SELECTED : 0);
  if (!definition.native) return;
  std::uint32_t size = definitionSize(definition);
  TypeDescriptor& schedule = scheduleType();
  if (selected)
    schedule.selectedBytes += size;
  else
    schedule.selectedBytes -= size;
}

// Takes a definition's occurrences out of the Schedule list.
void dropOccurrences(DefinitionNode& definition) {
  TypeDescriptor& schedule = scheduleType();
  OccurrenceBlock block{definition.occurrences, definition.occurrenceTotal};
  for (std::uint32_t i = 0; i < block.count; ++i) {
    RecordNode* occurrence = &block.nodes[i];
    unlink(schedule, occurrence);
    countOut(schedule, *occurrence);
    --schedule.occurrenceCount;
  }
  freeBlock(block);
  definition.occurrences = nullptr;
  definition.occurrenceTotal = 0;
  if (definition.has(REC_SELECTED)) selectDefinition(definition, false);
  definition.selectedOccurrences = 0;
  if (definition.native) schedule.totalBytes -= definitionSize(definition);
}

bool belongsTo(const RecordNode& record, const RecordNode& definition) {
  return &record == &definition || (record.isOccurrence() && &definitionOf(record) == &definition);
}

// The visible record that takes the place of a removed repeating
// appointment, leaving out the appointment's own records.
RecordNode* successorOutside(TypeDescriptor& schedule, RecordNode* record, const RecordNode& definition) {
  for (auto step : {schedule.methods.prevVisible, schedule.methods.nextVisible}) {
    RecordNode* walker = record;
    while (step(schedule, walker) == ST_OK)
      if (!belongsTo(*walker, definition)) return walker;
  }
  return nullptr;
}

// A repeating appointment's definition: its text without the date, so that
// the text begins with the TAB after the empty date field.  fields are
// text's; the definition's are the same but for the date.
Fields definitionFields(std::string_view text, const Fields& fields) {
  static constexpr std::string_view kNoFields(&kFieldSeparator, 1);
  std::size_t tab = text.find(kFieldSeparator);
  if (tab == std::string_view::npos) return splitFields(kNoFields);
  Fields definition = fields;
  definition.text = text.substr(tab);
  definition.field[SCHED_DATE] = definition.text.substr(0, 0);
  return definition;
}

// Whether the record's reminder kind is one the selected model cannot repeat.
bool kindUnsupported(const Fields& fields) {
  char code = repeatCode(fields);
  return isReminderKind(code) && !modelRepeatsNatively(selectedModelIndex(), code);
}

// Replaces a reminder kind the selected model cannot repeat (kindUnsupported)
// by its plain kind.  fields are text's; the change is one character in
// place, so they stay text's.
void replaceUnsupportedKind(std::string& text, const Fields& fields) {
  char code = repeatCode(fields);
  text[static_cast<std::size_t>(fields[SCHED_REPEAT_CODE].data() - text.data())] = plainKindFor(code);
  startup::setPending(strings::ERR_MODEL_INCOMPATIBLE, strings::getString(strings::STR_CHECK_MODEL));
}

}  // namespace

TypeDescriptor& scheduleType() { return recordStore().type(TypeId::Schedule); }
TypeDescriptor& repeatingType() { return recordStore().type(TypeId::Repeating); }

Appointment readAppointment(const Fields& fields) {
  Appointment appointment;
  appointment.code = repeatCode(fields);
  appointment.repeating = isRepeating(appointment.code);
  if (appointment.repeating) {
    std::string_view start = fields[SCHED_REPEAT_START];
    std::string_view end = fields[SCHED_REPEAT_END];
    appointment.start = start.empty() ? kOpenStart : format::parseIsoDate(start);
    appointment.end = end.empty() ? kOpenEnd : format::parseIsoDate(end);
  } else {
    appointment.start = appointment.end = format::parseIsoDate(fields[SCHED_DATE]);
  }
  return appointment;
}

std::optional<Fields> occurrenceKey(const TypeDescriptor& type, const Fields& fresh) {
  if (type.id != TypeId::Schedule || !isRepeating(repeatCode(fresh))) return std::nullopt;
  Fields key = fresh;
  key.field[SCHED_DATE] = {};
  return key;
}

RecordNode* linkedOccurrenceOn(DefinitionNode& definition, std::string_view day) {
  if (day.size() != kDateLength) return nullptr;
  // Stored dates (YYYY-MM-DD) sort as text in date order.
  OccurrenceNode* end = definition.occurrences + definition.occurrenceTotal;
  OccurrenceNode* found =
      std::lower_bound(definition.occurrences, end, day, [](const OccurrenceNode& o, std::string_view d) {
        return o.dateText() < d;
      });
  if (found == end || found->dateText() != day || found->chunk == nullptr) return nullptr;
  return found;
}

std::string_view dateTextOf(const RecordNode& record) {
  if (isDefinition(record)) return splitFields(record.textView())[SCHED_REPEAT_START];
  return recordFields(record)[SCHED_DATE];
}

int storeAppointment(TypeDescriptor& schedule, RecordNode* old, std::string& line, std::string_view text) {
  RecordStore& store = recordStore();
  // A text is stored as it comes, unless its kind must be changed first.
  std::string changed;
  std::string_view adjusted = text;
  Fields fields = splitFields(adjusted);
  bool kindChanged = kindUnsupported(fields);
  if (kindChanged) {
    changed.assign(text);
    fields = splitFields(changed);
    replaceUnsupportedKind(changed, fields);
    adjusted = changed;
  }
  Appointment appointment = readAppointment(fields);
  TypeDescriptor& target = appointment.repeating ? repeatingType() : schedule;
  // A single appointment is stored as it stands: its fields are split once.
  Fields definition;
  if (appointment.repeating) definition = definitionFields(adjusted, fields);
  const Fields& storedFields = appointment.repeating ? definition : fields;
  std::string_view stored = storedFields.text;

  // A change into a duplicate is refused before the old appointment goes.
  RecordNode* oldDefinition = old == nullptr         ? nullptr
                              : isDefinition(*old)    ? old
                              : old->isOccurrence() ? &definitionOf(*old)
                                                      : nullptr;
  if (old != nullptr && !store.acceptDuplicates) {
    const RecordNode* skip = appointment.repeating ? oldDefinition : old;
    if (admit(target, findInsertionPoint(target, storedFields).neighbour, storedFields, skip) == Admission::Duplicate)
      return ST_DUPLICATE;
  }
  // A repeating appointment from the organizer first deselects its twin
  // among the Schedule records.
  if (appointment.repeating && store.deselectTwins)
    admit(schedule, findInsertionPoint(schedule, fields).neighbour, fields, nullptr);

  RecordNode* record = newRecord(target.id, stored);
  if (record == nullptr) return ST_NO_MEMORY;
  Occurrences plan;
  OccurrenceBlock occurrences;
  if (appointment.repeating &&
      (!planOccurrences(appointment, plan) || !allocateOccurrences(asDefinition(*record), plan, occurrences))) {
    freeRecord(record);
    return ST_NO_MEMORY;
  }

  if (old != nullptr) removeAppointment(schedule, old);
  bool twins = store.deselectTwins;
  if (appointment.repeating && !isReminderKind(appointment.code)) store.deselectTwins = false;
  // The stored text's fields are split already.
  int status = target.methods.insertSorted == &commonInsertSorted ? insertSorted(target, record, storedFields)
                                                                  : target.methods.insertSorted(target, record);
  store.deselectTwins = twins;
  if (status != ST_OK) {
    freeBlock(occurrences);
    freeRecord(record);
    store.writeLine(schedule, nullptr, line);
    return status;
  }
  countIn(target, *record, storedAppointmentSize(storedFields));
  if (kindChanged) ++store.kindsReplaced;
  if (appointment.repeating) {
    asDefinition(*record).native = modelRepeatsNatively(selectedModelIndex(), appointment.code);
    linkOccurrences(asDefinition(*record), storedFields, occurrences, 0);
  }
  store.writeLine(schedule, record, line);

  Date cutOff = oldDataCutOff();
  bool isOld = format::compareDates(appointment.end, cutOff) < 0 &&
               (!appointment.repeating || format::compareDates(plan.windowStart, cutOff) < 0);
  if (!isOld) return ST_OK;
  changeFlags(target, *record, REC_OLD, REC_OLD);
  return ST_REMARK;
}

RecordNode* removeAppointment(TypeDescriptor& schedule, RecordNode* record) {
  if (!isDefinition(*record) && !record->isOccurrence()) return commonRemove(schedule, record);
  DefinitionNode& definition = isDefinition(*record) ? asDefinition(*record) : definitionOf(*record);
  RecordNode* successor = successorOutside(schedule, record, definition);
  dropOccurrences(definition);
  commonRemove(repeatingType(), &definition);
  return successor;
}

namespace {

void setOccurrenceFlags(TypeDescriptor& schedule, RecordNode& occurrence, std::uint16_t mask, std::uint16_t value) {
  std::uint16_t old = occurrence.flags;
  commonSetFlags(schedule, &occurrence, mask, value);
  std::uint16_t changed = old ^ occurrence.flags;
  DefinitionNode& definition = definitionOf(occurrence);
  if (changed & REC_MARKED) {
    // The organizer's mark belongs to the whole appointment.
    std::uint16_t mark = occurrence.flags & REC_MARKED;
    changeFlags(repeatingType(), definition, REC_MARKED, mark);
    for (std::uint32_t i = 0; i < definition.occurrenceTotal; ++i) {
      OccurrenceNode& other = definition.occurrences[i];
      if ((other.flags & REC_MARKED) == mark) continue;
      changeFlags(schedule, other, REC_MARKED, mark);
      computeFilterBit(schedule, other);
    }
  }
  if (changed & REC_SELECTED) {
    if (occurrence.has(REC_SELECTED)) {
      if (definition.selectedOccurrences++ == 0) selectDefinition(definition, true);
    } else if (definition.selectedOccurrences > 0 && --definition.selectedOccurrences == 0) {
      selectDefinition(definition, false);
    }
  }
}

}  // namespace

int setAppointmentFlags(TypeDescriptor& schedule, RecordNode* record, std::uint16_t mask, std::uint16_t value) {
  mask &= REC_CHANGEABLE;
  if (record->isOccurrence()) {
    setOccurrenceFlags(schedule, *record, mask, value);
    return ST_OK;
  }
  if (!isDefinition(*record)) return commonSetFlags(schedule, record, mask, value);
  // A definition's flags change through its occurrences; it keeps the
  // attribute bits itself, so that they are saved and handed on.
  DefinitionNode& definition = asDefinition(*record);
  for (std::uint32_t i = 0; i < definition.occurrenceTotal; ++i)
    setOccurrenceFlags(schedule, definition.occurrences[i], mask, value);
  std::uint16_t attributes = mask & kInheritedAttributes;
  if ((record->flags & attributes) != (value & attributes)) {
    changeFlags(repeatingType(), *record, attributes, value);
    schedule.modified = 1;
  }
  if (definition.occurrences == nullptr && (mask & REC_SELECTED))
    commonSetFlags(repeatingType(), record, REC_SELECTED, value);
  return ST_OK;
}

int regenerateOccurrences() {
  TypeDescriptor& repeating = repeatingType();
  std::vector<DefinitionNode*> definitions;
  std::vector<OccurrenceBlock> fresh;
  try {
    repeating.index.forEach([&](RecordNode* definition) { definitions.push_back(&asDefinition(*definition)); });
    fresh.resize(definitions.size());
  } catch (const std::bad_alloc&) {
    return ST_NO_MEMORY;
  }
  // Everything is allocated before anything changes.
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    Occurrences plan;
    if (!planOccurrences(readAppointment(recordFields(*definitions[i])), plan) ||
        !allocateOccurrences(*definitions[i], plan, fresh[i])) {
      for (OccurrenceBlock& block : fresh) freeBlock(block);
      return ST_NO_MEMORY;
    }
  }
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    DefinitionNode& definition = *definitions[i];
    dropOccurrences(definition);
    Fields fields = recordFields(definition);
    definition.native = modelRepeatsNatively(selectedModelIndex(), repeatCode(fields));
    linkOccurrences(definition, fields, fresh[i], definition.flags & kInheritedAttributes);
  }
  return ST_OK;
}

int removeOldAppointments() {
  RecordStore& store = recordStore();
  TypeDescriptor& schedule = scheduleType();
  std::vector<std::uint32_t> old;
  for (TypeDescriptor* type : {&schedule, &repeatingType()})
    type->index.forEach([&](const RecordNode* record) {
      if (record->has(REC_OLD) && !record->isOccurrence()) old.push_back(record->handle);
    });
  for (std::uint32_t handle : old)
    if (RecordNode* record = store.handles.find(handle)) removeAppointment(schedule, record);
  schedule.modified = 1;
  return ST_OK;
}

}  // namespace mivora::store
