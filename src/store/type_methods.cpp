// The methods of Telephone, Business Card, Memo, Calendar, To Do and Free File.
#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "format/date.h"
#include "format/date_text.h"
#include "store/engine.h"
#include "store/old_data.h"
#include "store/record_list.h"
#include "store/record_store.h"
#include "store/schedule.h"
#include "store/summary_text.h"

namespace mivora::store {

namespace {

// Summary widths and limits.
constexpr std::size_t kPhoneNameWidth = 49;
constexpr std::size_t kNumberLimit = 20;
constexpr std::size_t kCardColumnWidth = 24;
constexpr std::size_t kMemoLimit = 70;
constexpr std::size_t kToDoLimit = 68;
constexpr std::size_t kLongNameWidth = 39;
constexpr std::size_t kDosNameWidth = 12;
constexpr std::size_t kDosSizeWidth = 6;
constexpr std::size_t kDisplayDateLimit = 10;
constexpr char kDoneMark = '*';

// A Calendar month whose mask field is exactly this text has no marked days and is removed in
// settleCalendarMonth.
constexpr std::string_view kEmptyMonthMask = "00000000";
constexpr std::uint32_t kCalendarSize = 6;
constexpr std::uint32_t kToDoSizeBase = 7;
// Business Card sizes are scaled to this percentage of text plus overhead, with the integer
// division rounding down.
constexpr std::uint32_t kCardSizePercent = 90;
// The arg value of type op TOP_SORT_KEY that asks for the first sort key rather than setting it.
constexpr std::uint16_t kReadFirstSortKey = 2;

// --- formatSummary -----------------------------------------------------------

std::size_t telephoneSummary(const TypeDescriptor&, const RecordNode&, const Fields& f, std::string& line) {
  // The name is cut to 49 and padded to 49, so the number always starts in the same column; the
  // number is cut to 20 and not padded.
  appendField(line, f[PHONE_NAME], kPhoneNameWidth, kPhoneNameWidth);
  line += ' ';
  appendField(line, f[PHONE_NUMBER], kNumberLimit);
  return line.size();
}

std::size_t businessCardSummary(const TypeDescriptor&, const RecordNode&, const Fields& f, std::string& line) {
  appendField(line, f[CARD_NAME], kCardColumnWidth, kCardColumnWidth);
  line += ' ';
  appendField(line, f[CARD_EMPLOYER], kCardColumnWidth, kCardColumnWidth);
  line += ' ';
  appendField(line, f[CARD_NUMBER], kNumberLimit);
  return line.size();
}

std::size_t memoSummary(const TypeDescriptor&, const RecordNode&, const Fields& f, std::string& line) {
  appendField(line, f[0], kMemoLimit);
  return line.size();
}

// Calendar shows its stored text unchanged, month and mask field alike, rather than a field cut to
// a column.
std::size_t calendarSummary(const TypeDescriptor&, const RecordNode& record, const Fields&, std::string& line) {
  line.append(record.textView());
  return line.size();
}

std::size_t toDoSummary(const TypeDescriptor&, const RecordNode&, const Fields& f, std::string& line) {
  // The mark is '*' whenever the done field holds any text at all, and a blank otherwise; the task
  // text follows after one more blank.
  line += f[TODO_DONE].empty() ? ' ' : kDoneMark;
  line += ' ';
  appendField(line, f[TODO_WHAT], kToDoLimit);
  return line.size();
}

std::size_t freeFileSummary(const TypeDescriptor&, const RecordNode&, const Fields& f, std::string& line) {
  // The columns are the long name (39), the DOS name (12) and the size right-aligned in 6, so a
  // size of "512" appears as three blanks and then "512"; the display date comes last, cut to 10
  // characters.
  appendField(line, f[FILE_LONG_NAME], kLongNameWidth, kLongNameWidth);
  line += ' ';
  appendField(line, f[FILE_DOS_NAME], kDosNameWidth, kDosNameWidth);
  line += ' ';
  appendField(line, f[FILE_DOS_SIZE], kDosSizeWidth, kDosSizeWidth, Align::Right);
  line += ' ';
  std::string date = format::formatDisplayDate(firstLine(f[FILE_DOS_DATE]));
  line.append(date, 0, std::min(date.size(), kDisplayDateLimit));
  return line.size();
}

// --- validate ----------------------------------------------------------------

bool allFieldsEmpty(const Fields& fields) {
  for (int i = 0; i < fields.count; ++i)
    if (!fields[i].empty()) return false;
  return true;
}

// out is cleared first, so out[0] = 0 names field 0 when 2 is answered; "nothing entered" (3) is
// tested before the empty first field (2).
int validateFirstField(const TypeDescriptor&, std::string_view text, std::uint16_t out[2]) {
  out[0] = out[1] = 0;
  Fields fields = splitFields(text);
  if (allFieldsEmpty(fields)) return 3;
  if (fields[0].empty()) return 2;
  return 0;
}

// The common test runs first, so an empty text still answers 3; only then is the card name also
// required, and it is named in out[0].
int validateBusinessCard(const TypeDescriptor& type, std::string_view text, std::uint16_t out[2]) {
  int result = validateFirstField(type, text, out);
  if (result != 0) return result;
  if (splitFields(text)[CARD_NAME].empty()) {
    out[0] = CARD_NAME;
    return 2;
  }
  return 0;
}

// --- equals ------------------------------------------------------------------

bool equalWholeText(const Fields& existing, const Fields& fresh) { return existing.text == fresh.text; }

// To Do counts two records as duplicates on their first field alone, whatever the other fields
// hold.
bool equalField0(const Fields& existing, const Fields& fresh) { return existing[0] == fresh[0]; }

// A Free File record stands for one file of the folder: two records are the
// same only when they give the same long name to the same file.  Two files
// under one long name are both listed by the folder scan and both kept when
// the saved data file is opened again.
bool equalFreeFile(const Fields& existing, const Fields& fresh) {
  return existing[FILE_LONG_NAME] == fresh[FILE_LONG_NAME] && existing[FILE_DOS_NAME] == fresh[FILE_DOS_NAME];
}

// --- update ------------------------------------------------------------------

int updateMemo(TypeDescriptor& type, RecordNode* record, std::string& line, std::string_view text) {
  // A new memo goes through replaceRecord; an existing one is handed to updateInPlace without the
  // neighbour test that To Do makes.
  if (record == nullptr) return replaceRecord(type, nullptr, line, text);
  return updateInPlace(type, record, line, text);
}

int updateToDo(TypeDescriptor& type, RecordNode* record, std::string& line, std::string_view text) {
  if (record == nullptr) return replaceRecord(type, nullptr, line, text);
  Fields fresh = splitFields(text);
  const RecordNode* previous = type.index.prev(record);
  const RecordNode* next = type.index.next(record);
  // At either end of the list the record's own old text stands in for the missing neighbour.
  Fields before = recordFields(previous != nullptr ? *previous : *record);
  Fields after = recordFields(next != nullptr ? *next : *record);
  // The text is updated in place only while it still sorts between its neighbours; otherwise
  // replaceRecord takes the record out and inserts it again. At the first record, a new text that
  // sorts before the old one therefore also goes through replaceRecord.
  if (compareSortKeys(type.sortKeys, before, fresh) <= 0 && compareSortKeys(type.sortKeys, fresh, after) <= 0)
    return updateInPlace(type, record, line, text);
  return replaceRecord(type, record, line, text);
}

// Two texts hold the same month when their first fields are equal.  For a
// month as stored (YYYY-MM-01) that is the date; a damaged first field of
// another length stays a month of its own.  The order sorts by the whole
// first field, so a month is found exactly where insertion looks, and a
// month stored once is found again when the saved file is opened.
bool sameMonth(std::string_view a, std::string_view b) {
  return splitFields(a)[CAL_MONTH] == splitFields(b)[CAL_MONTH];
}

// The record that holds text's month, or null.
RecordNode* heldMonth(const TypeDescriptor& type, std::string_view text) {
  // The insertion point's neighbour is the record where the month would go; it is the held month
  // only when its month field matches exactly.
  RecordNode* month = findInsertionPoint(type, splitFields(text)).neighbour;
  return month != nullptr && sameMonth(month->textView(), text) ? month : nullptr;
}

// After a Calendar month was stored: an empty month goes, an old one is flagged.
int settleCalendarMonth(TypeDescriptor& type, RecordNode* record, std::string& line) {
  RecordStore& store = recordStore();
  // When the stored mask is empty, the record is removed and line is rewritten as the null line,
  // so the caller never holds a handle to the freed record.
  if (splitFields(record->textView())[CAL_MASK] == kEmptyMonthMask) {
    type.methods.remove(type, record);
    store.writeLine(type, nullptr, line);
    return ST_OK;
  }
  store.writeLine(type, record, line);
  format::Date last = format::parseIsoDate(record->textView());
  // The month's last day is the one tested against the cut-off, so for instance a February of a
  // non-leap year is tested with day 28; a month is old only when all of its days fall before the
  // cut-off.
  last.day = static_cast<std::uint8_t>(format::daysInMonth(last.year, last.month));
  if (format::compareDates(last, oldDataCutOff()) < 0) {
    // Flagging the record REC_OLD marks it for type op TOP_REMOVE_OLD, and the ST_REMARK answer
    // tells the caller that this happened.
    changeFlags(type, *record, REC_OLD, REC_OLD);
    return ST_REMARK;
  }
  return ST_OK;
}

int updateCalendar(TypeDescriptor& type, RecordNode* record, std::string& line, std::string_view text) {
  RecordStore& store = recordStore();
  std::string merged;
  if (record != nullptr && !sameMonth(record->textView(), text)) {
    // A different month belongs elsewhere in the order; when that month is
    // held already the text goes into it, so that no month is held twice.
    if (heldMonth(type, text) == nullptr) {
      int status = replaceRecord(type, record, line, text);
      if (status != ST_OK) return status;
      return settleCalendarMonth(type, store.recordOf(line), line);
    }
    // The record being edited is removed because its text is about to be merged into the month
    // that is already held; modified is set at once, since this removal stands even if a later
    // step fails.
    type.methods.remove(type, record);
    type.modified = 1;
    record = nullptr;
  }
  if (record == nullptr) {
    RecordNode* month = heldMonth(type, text);
    if (month == nullptr) {
      int status = replaceRecord(type, nullptr, line, text);
      if (status != ST_OK) return status;
      return settleCalendarMonth(type, store.recordOf(line), line);
    }
    record = month;
    // The month the organizer sent back as the PC holds it is a twin like any
    // other record: it needs no sending back.
    if (store.deselectTwins && record->textView() == text) type.methods.setFlags(type, record, REC_SELECTED, 0);
    if (store.calendarMerge) {
      char mask[16];
      // With merge on, the two masks are ORed and written back as eight upper-case hex digits, so
      // "00000001" and "00000004" become "00000005"; with merge off, the incoming mask replaces
      // the held one.
      std::snprintf(mask, sizeof mask, "%08lX",
                    static_cast<unsigned long>(hexValue(splitFields(record->textView())[CAL_MASK]) |
                                               hexValue(splitFields(text)[CAL_MASK])));
      merged.assign(splitFields(text)[CAL_MONTH]).append(1, kFieldSeparator).append(mask);
      text = merged;
    }
  } else if (store.deselectTwins && record->textView() == text) {
    type.methods.setFlags(type, record, REC_SELECTED, 0);
  }
  // When rewriteText cannot get memory, the record keeps its old text and nothing is settled.
  if (!rewriteText(type, *record, text)) return ST_NO_MEMORY;
  type.modified = 1;
  return settleCalendarMonth(type, record, line);
}

// --- typeOp ------------------------------------------------------------------

std::uint32_t telephoneSize(const TypeDescriptor& type, const RecordNode& record) {
  // Telephone and Memo count the stored text length plus the overhead that the type's info gives.
  return static_cast<std::uint32_t>(record.textView().size()) + type.info->deviceOverhead;
}

std::uint32_t businessCardSize(const TypeDescriptor& type, const RecordNode& record) {
  // If the overhead were 10, a 40-character card would count as (40 + 10) * 90 / 100 = 45.
  return (static_cast<std::uint32_t>(record.textView().size()) + type.info->deviceOverhead) * kCardSizePercent / 100;
}

std::uint32_t toDoSize(const TypeDescriptor&, const RecordNode& record) {
  // Only the task text counts, plus a fixed 7, so the done mark and the other fields add nothing.
  return static_cast<std::uint32_t>(splitFields(record.textView())[TODO_WHAT].size()) + kToDoSizeBase;
}

std::uint32_t freeFileSize(const TypeDescriptor&, const RecordNode& record) {
  // The size is the number in the DOS size field, with any negative result clamped to 0.
  return static_cast<std::uint32_t>(std::max(0, format::numberAt(splitFields(record.textView())[FILE_DOS_SIZE], 0)));
}

// Answers op 14 and 6 the way every type does; false for other ops.
template <std::uint32_t (*sizeOf)(const TypeDescriptor&, const RecordNode&)>
bool commonTypeOp(TypeDescriptor& type, int op, std::intptr_t arg, void* out, int& status) {
  if (op == TOP_RECORD_SIZE) {
    *static_cast<std::uint32_t*>(out) = sizeOf(type, *reinterpret_cast<const RecordNode*>(arg));
    status = ST_OK;
    return true;
  }
  // A change of view mode needs nothing from these types, but it is still answered as handled.
  if (op == TOP_VIEW_MODE_CHANGED) {
    status = ST_OK;
    return true;
  }
  return false;
}

int telephoneTypeOp(TypeDescriptor& type, int op, std::intptr_t arg, void* out) {
  int status = ST_UNKNOWN_OP;
  // The return value is ignored: status stays ST_UNKNOWN_OP unless the common op set it.
  commonTypeOp<telephoneSize>(type, op, arg, out, status);
  return status;
}

// Records go back in their present order, each after the records whose keys
// equal its own, exactly as taking them out and inserting them again would.
int resortRecords(TypeDescriptor& type) {
  std::vector<RecordNode*> records;
  try {
    // Every step that can throw runs before relinking, so a failed allocation returns with the
    // list still in its old order.
    records.reserve(type.recordCount);
    type.index.forEach([&](RecordNode* r) { records.push_back(r); });
    // stable_sort keeps records with equal keys in their present order, which gives the
    // insert-after-equals placement.
    std::stable_sort(records.begin(), records.end(), [&](const RecordNode* a, const RecordNode* b) {
      return compareSortKeys(type.sortKeys, recordFields(*a), recordFields(*b)) < 0;
    });
  } catch (const std::bad_alloc&) {
    return ST_NO_MEMORY;
  }
  // The relinking is done before the duplicate test because the backward walk below follows the
  // new list order.
  relinkInOrder(type, records);
  // A record is a duplicate when an earlier one with its keys equals it.
  for (RecordNode* record : records) {
    bool duplicate = false;
    // When the duplicate groups can answer, every member of a group except its first is a
    // duplicate; otherwise the walk goes back over neighbours with equal keys until equals matches
    // one.
    if (duplicateGroupsAnswer(type)) {
      duplicate = !DuplicateIndex::isFirst(record);
    } else {
      Fields fresh = recordFields(*record);
      for (RecordNode* r = type.index.prev(record); r != nullptr && !duplicate; r = type.index.prev(r)) {
        Fields existing = recordFields(*r);
        if (!keysEqual(type, existing, fresh)) break;
        duplicate = type.methods.equals(existing, fresh);
      }
    }
    // The flag is set or cleared on every record, so marks from the old order do not survive.
    changeFlags(type, *record, REC_DUPLICATE, duplicate ? REC_DUPLICATE : 0);
  }
  return ST_OK;
}

int businessCardTypeOp(TypeDescriptor& type, int op, std::intptr_t arg, void* out) {
  int status = ST_UNKNOWN_OP;
  if (commonTypeOp<businessCardSize>(type, op, arg, out, status)) return status;
  if (op == TOP_SORT_KEY) {
    // A read answers the first key as the return value itself, not as a status.
    if (arg == kReadFirstSortKey) return type.sortKeys.front();
    if (out == nullptr) return ST_OK;
    auto field = static_cast<std::uint8_t>(*static_cast<const std::uint16_t*>(out));
    auto at = std::find(type.sortKeys.begin(), type.sortKeys.end(), field);
    // rotate moves the chosen field to the front and keeps the order of the rest: keys [0,1,2]
    // with field 2 become [2,0,1]. A field that is not a key leaves them unchanged.
    if (at != type.sortKeys.end()) std::rotate(type.sortKeys.begin(), at, at + 1);
    // The list is not resorted here, so neighbours may now be out of key order; the count of
    // inversions is updated to show this.
    recountInversions(type);
    return ST_OK;
  }
  if (op == TOP_RESORT) return resortRecords(type);
  return status;
}

// An insertSorted that leaves the record unlinked, for op 50.
int insertUnlinked(TypeDescriptor& type, RecordNode* record) {
  // Only the filter bit is computed; the record is never linked into the list or the duplicate
  // test.
  computeFilterBit(type, *record);
  return ST_OK;
}

// A null line pointer answers ST_NO_RECORD; the handle is read before update rewrites line for the
// new record.
int insertEmptyBefore(TypeDescriptor& type, std::string* line) {
  if (line == nullptr) return ST_NO_RECORD;
  RecordNode* before = recordStore().recordOf(*line);
  auto insert = type.methods.insertSorted;
  // insertSorted is swapped out for the update call, so the empty record is created and stored but
  // left unlinked.
  type.methods.insertSorted = insertUnlinked;
  int status = type.methods.update(type, nullptr, *line, "");
  // The original method is restored before status is checked, so a failed update does not leave
  // the swapped method in the table.
  type.methods.insertSorted = insert;
  if (status != ST_OK) return status;
  RecordNode* record = recordStore().recordOf(*line);
  // The new record is linked just before the line's record, whatever its sort keys say.
  linkBefore(type, before, record);
  type.modified = 1;
  return ST_OK;
}

int memoTypeOp(TypeDescriptor& type, int op, std::intptr_t arg, void* out) {
  int status = ST_UNKNOWN_OP;
  if (commonTypeOp<telephoneSize>(type, op, arg, out, status)) return status;
  // For this op, arg is a pointer to the caller's line, which afterwards names the inserted
  // record.
  if (op == TOP_INSERT_BEFORE) return insertEmptyBefore(type, reinterpret_cast<std::string*>(arg));
  return status;
}

int toDoTypeOp(TypeDescriptor& type, int op, std::intptr_t arg, void* out) {
  int status = ST_UNKNOWN_OP;
  if (commonTypeOp<toDoSize>(type, op, arg, out, status)) return status;
  if (op == TOP_INSERT_BEFORE) return insertEmptyBefore(type, reinterpret_cast<std::string*>(arg));
  return status;
}

std::uint32_t calendarSize(const TypeDescriptor&, const RecordNode&) { return kCalendarSize; }

int calendarTypeOp(TypeDescriptor& type, int op, std::intptr_t arg, void* out) {
  int status = ST_UNKNOWN_OP;
  if (commonTypeOp<calendarSize>(type, op, arg, out, status)) return status;
  if (op == TOP_REMOVE_OLD) {
    for (RecordNode* record = type.index.first(); record != nullptr;) {
      // next is taken before remove is called, because remove frees the record.
      RecordNode* next = type.index.next(record);
      if (record->has(REC_OLD)) {
        type.methods.remove(type, record);
        type.modified = 1;
      }
      record = next;
    }
    return ST_OK;
  }
  return status;
}

int freeFileTypeOp(TypeDescriptor& type, int op, std::intptr_t arg, void* out) {
  // Free File starts from ST_OK, so an op it does not know succeeds here instead of answering
  // ST_UNKNOWN_OP.
  int status = ST_OK;
  commonTypeOp<freeFileSize>(type, op, arg, out, status);
  return status;
}

// Each initializer follows the slot order of TypeMethods; Telephone, Business Card and Free File
// add and replace through replaceRecord directly.
constexpr TypeMethods kTelephone = {telephoneSummary, commonGetText,      commonNextVisible,  commonPrevVisible,
                                    replaceRecord,    commonRemove,       validateFirstField, telephoneTypeOp,
                                    commonSetFlags,   commonInsertSorted, equalWholeText};
constexpr TypeMethods kBusinessCard = {
    businessCardSummary,  commonGetText,      commonNextVisible, commonPrevVisible,  replaceRecord, commonRemove,
    validateBusinessCard, businessCardTypeOp, commonSetFlags,    commonInsertSorted, equalWholeText};
constexpr TypeMethods kMemo = {memoSummary,    commonGetText,      commonNextVisible,  commonPrevVisible,
                               updateMemo,     commonRemove,       validateFirstField, memoTypeOp,
                               commonSetFlags, commonInsertSorted, equalWholeText};
constexpr TypeMethods kCalendar = {calendarSummary, commonGetText,      commonNextVisible,  commonPrevVisible,
                                   updateCalendar,  commonRemove,       validateFirstField, calendarTypeOp,
                                   commonSetFlags,  commonInsertSorted, equalWholeText};
constexpr TypeMethods kToDo = {toDoSummary,    commonGetText,      commonNextVisible,  commonPrevVisible,
                               updateToDo,     commonRemove,       validateFirstField, toDoTypeOp,
                               commonSetFlags, commonInsertSorted, equalField0};
constexpr TypeMethods kFreeFile = {freeFileSummary, commonGetText,      commonNextVisible,  commonPrevVisible,
                                   replaceRecord,   commonRemove,       validateFirstField, freeFileTypeOp,
                                   commonSetFlags,  commonInsertSorted, equalFreeFile};

}  // namespace

// Schedule and Repeating leave the switch and fall through to scheduleMethods, as would any value
// outside the listed cases.
const TypeMethods& initialMethods(TypeId id) {
  switch (id) {
    case TypeId::Telephone:
      return kTelephone;
    case TypeId::BusinessCard:
      return kBusinessCard;
    case TypeId::Memo:
      return kMemo;
    case TypeId::Calendar:
      return kCalendar;
    case TypeId::ToDo:
      return kToDo;
    case TypeId::FreeFile:
      return kFreeFile;
    case TypeId::Schedule:
    case TypeId::Repeating:
      break;
  }
  return scheduleMethods();
}

}  // namespace mivora::store
