/*
 * Keeps one process-wide store holding a descriptor per record type, and converts records to text
 * lines that end in a handle mark plus eight hex digits, and lines back to records. Construction
 * and reset both end in initialise, which rebuilds every descriptor from the constant type tables.
 * Before that, reset frees all records and empties the handle table. handleOf hands out handles
 * lazily. recordOf answers a line's record only for the current type, or for Repeating while
 * Schedule is current.
 */
#include "store/record_store.h"

#include <cstdio>

#include "store/filter.h"
#include "store/record_list.h"

namespace mivora::store {

RecordStore::RecordStore() { initialise(); }

RecordStore::~RecordStore() {
  // Frees every type's records and filter criteria; unlike reset, nothing is rebuilt afterwards.
  for (TypeDescriptor& type : types_) {
    discardAll(type);
    clearCriteria(type.filter);
  }
}

void RecordStore::initialise() {
  for (int i = 0; i < kTypeCount; ++i) {
    TypeDescriptor& type = types_[i];
    type.id = static_cast<TypeId>(i);
    type.info = &typeInfo(type.id);
    type.chosen = 0;
    type.recordCount = type.occurrenceCount = 0;
    type.totalBytes = type.selectedCount = type.selectedBytes = 0;
    type.modified = 0;
    type.shortSummary = 0;
    type.filter = FilterSettings{};
    // Each descriptor gets its own copy, because chooseIterators later rewrites nextVisible and
    // prevVisible on the Schedule descriptor.
    type.methods = initialMethods(type.id);
    type.sortKeys.assign(type.info->sortKeys.begin(), type.info->sortKeys.end());
    std::span<const FieldDef> fields = defaultFields(type.id);
    type.fields.assign(fields.begin(), fields.end());
    type.duplicates.setKey(type.info->duplicateKey);
  }
  active.clear();
  // Seven types start active, in kInitialActiveTypes order; Repeating goes in neither list.
  for (TypeId id : kInitialActiveTypes) active.push_back(&type(id));
  inactive.clear();
  current_ = &type(TypeId::Telephone);
  viewMode = 0;
  acceptDuplicates = deselectTwins = calendarMerge = false;
  duplicateGroups = true;
  std::snprintf(selectedDay, sizeof selectedDay, "%s", "1901-01-01");
}

void RecordStore::reset() {
  for (TypeDescriptor& type : types_) {
    discardAll(type);
    clearCriteria(type.filter);
  }
  // Handles and kindsReplaced are cleared only here; initialise leaves them as they are.
  handles.clear();
  kindsReplaced = 0;
  initialise();
}

void RecordStore::discardAll(TypeDescriptor& type) {
  type.index.forEach(freeRecord);
  type.index.clear();
  type.duplicates.clear();
  type.inversions = 0;
  type.recordCount = type.occurrenceCount = 0;
  type.totalBytes = type.selectedCount = type.selectedBytes = 0;
}

RecordNode* RecordStore::recordOf(std::string_view line) {
  RecordNode* record = handles.find(handleOfLine(line));
  if (record == nullptr) return nullptr;
  if (record->type == current_->id) return record;
  if (current_->id == TypeId::Schedule && record->type == TypeId::Repeating) return record;
  return nullptr;
}

void RecordStore::writeLine(const TypeDescriptor& type, const RecordNode* record, std::string& line) {
  line.clear();
  if (record != nullptr && !bareLines) type.methods.formatSummary(type, *record, recordFields(*record), line);
  appendHandle(line, record != nullptr ? handleOf(*record) : kNullHandle);
}

std::uint32_t RecordStore::handleOf(const RecordNode& record) {
  // A failed acquire leaves the null handle stored, so the next call tries again.
  if (record.handle == kNullHandle) record.handle = handles.acquire(const_cast<RecordNode*>(&record));
  return record.handle;
}

RecordStore& recordStore() {
  static RecordStore store;
  return store;
}

std::uint32_t handleOfLine(std::string_view line) {
  std::size_t mark = line.rfind(kHandleMark);
  // rfind takes the last mark, which is the one appendHandle put at the end; a line with no mark
  // gives the null handle.
  return mark == std::string_view::npos ? kNullHandle : hexValue(line.substr(mark + 1));
}

void appendHandle(std::string& line, std::uint32_t handle) {
  // Written for every line handed out: no printf machinery.
  constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  constexpr int kDigits = 8;
  char digits[kDigits + 1];
  digits[0] = kHandleMark;
  // Digits are filled from position 8 downward, lowest nibble first, so handle 0x2A gives the mark
  // followed by 0000002A.
  for (int i = kDigits; i >= 1; --i, handle >>= 4) digits[i] = kHexDigits[handle & 0xF];
  line.append(digits, kDigits + 1);
}

std::string nullLine() {
  std::string line;
  appendHandle(line, kNullHandle);
  return line;
}

}  // namespace mivora::store
