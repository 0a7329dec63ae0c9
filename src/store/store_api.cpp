/*
 * Gives the store's callers one function per request. Each function turns its arguments into a
 * single engineOp call: an operation code, an integer argument (a packed value or a pointer as an
 * integer) and an untyped out pointer. Results come back as the engine's status or through the out
 * pointer. The getters that return a value discard the status and return their zero-initialized
 * local when the engine does not write it. withType switches the current type around one operation
 * and then switches back. monthMask switches to the calendar type and leaves the switching back to
 * its caller.
 */
#include "store/store_api.h"

#include <cstdio>

#include "store/record_fields.h"
#include "store/record_store.h"

namespace mivora::store {

namespace {

// Turns a pointer into the integer argument slot of engineOp; the engine reads the pointed-to
// object, such as the caller's line, through it.
template <class T>
std::intptr_t ptr(T* p) {
  return reinterpret_cast<std::intptr_t>(p);
}
// The const overload lets const strings and dates be passed in the argument slot without a cast at
// each call.
template <class T>
std::intptr_t ptr(const T* p) {
  return reinterpret_cast<std::intptr_t>(p);
}
// Carries a plain number in the out-pointer slot, for operations whose extra value is not an
// address.
void* number(std::uintptr_t value) { return reinterpret_cast<void*>(value); }
// Drops const so an input object such as record text or a field name fits the void* out slot.
void* mutableOut(const void* p) { return const_cast<void*>(p); }

// Runs an operation on a type, active or not, and makes the current type
// current again.
template <class Operation>
auto withType(TypeCode code, Operation operation) {
  RecordStore& store = recordStore();
  TypeDescriptor& previous = store.current();
  // Telephone is the starting value, and it stays in use if typeIdOf leaves id as it found it.
  TypeId id = TypeId::Telephone;
  typeIdOf(code, id);
  store.setCurrent(store.type(id));
  auto result = operation();
  // The previous type is restored after operation returns, so the caller's current type is
  // unchanged on return.
  store.setCurrent(previous);
  return result;
}

// The integer arguments given to TOP_SORT_KEY: this one reads the first sort key, kMoveSortKey
// sets it.
constexpr std::intptr_t kReadFirstSortKey = 2;
constexpr std::intptr_t kMoveSortKey = 0;

}  // namespace

void resetStore() { recordStore().reset(); }

// Counts the Schedule texts whose reminder kind storeAppointment replaced by its plain kind.
std::uint32_t replacedKindCount() { return recordStore().kindsReplaced; }

int freeRecords(bool currentTypeOnly) { return engineOp(OP_FREE_RECORDS, packArg(currentTypeOnly ? 1 : 0), nullptr); }

// second travels by address in the argument slot and first through the out pointer, so the engine
// fills both.
int getCapacity(std::uint16_t& first, std::uint16_t& second) { return engineOp(OP_GET_CAPACITY, ptr(&second), &first); }

int selectType(std::uint16_t code, SelectBy by, std::uint16_t* current) {
  return engineOp(OP_SELECT_TYPE, packArg(code, by), current);
}

std::uint16_t currentTypeCode() {
  std::uint16_t code = 0;
  // Selecting by kCurrentTypeCode reads the current code into code; the status is ignored, so 0
  // comes back when nothing is written.
  engineOp(OP_SELECT_TYPE, packArg(kCurrentTypeCode, SELECT_BY_CODE), &code);
  return code;
}

// line goes by address so the engine can move it; text may be null.
int nextRecord(std::string& line, std::string* text) { return engineOp(OP_NEXT_RECORD, ptr(&line), text); }
int prevRecord(std::string& line, std::string* text) { return engineOp(OP_PREV_RECORD, ptr(&line), text); }
int getRecord(std::string& line, std::string* text) { return engineOp(OP_GET_RECORD, ptr(&line), text); }

int getRecordFlags(const std::string& line, std::uint16_t& flags) {
  return engineOp(OP_GET_RECORD_FLAGS, ptr(&line), &flags);
}

int updateRecord(std::string& line, const std::string& text) {
  return engineOp(OP_UPDATE_RECORD, ptr(&line), mutableOut(&text));
}

int addRecord(std::string& line, const std::string& text) {
  // The guard sets bareLines for exactly the length of the update and clears it even if the update
  // throws; copying is deleted so only one object ever clears the flag.
  struct BareLines {
    BareLines() { recordStore().bareLines = true; }
    ~BareLines() { recordStore().bareLines = false; }
    BareLines(const BareLines&) = delete;
    BareLines& operator=(const BareLines&) = delete;
  } bare;
  // Whatever line the caller passed is overwritten with nullLine() before the update, so addRecord
  // never starts from the caller's record.
  line = nullLine();
  return updateRecord(line, text);
}

int deleteRecord(std::string& line, std::string* text) { return engineOp(OP_DELETE_RECORD, ptr(&line), text); }

int setRecordFlags(const std::string& line, std::uint16_t mask, std::uint16_t value) {
  // mask and value are packed into one number that travels in the out slot; the 32-bit cast makes
  // that number the whole payload.
  return engineOp(OP_SET_RECORD_FLAGS, ptr(&line), number(static_cast<std::uint32_t>(packArg(mask, value))));
}

int getRecordSize(const std::string& line, std::uint32_t& size) {
  return engineOp(OP_GET_RECORD_SIZE, ptr(&line), &size);
}

int setViewMode(std::uint16_t mode) { return engineOp(OP_SET_VIEW_MODE, packArg(mode), nullptr); }

std::uint16_t viewMode() {
  std::uint16_t mode = 0;
  // Unlike setViewMode, the mode is read through a pointer in the argument slot, not through the
  // out pointer.
  engineOp(OP_GET_VIEW_MODE, ptr(&mode), nullptr);
  return mode;
}

int setInsertPolicy(std::uint16_t accept, std::uint16_t twins) {
  return engineOp(OP_SET_INSERT_POLICY, packArg(accept, twins), nullptr);
}

bool acceptDuplicates() {
  std::uint16_t accept = 0;
  engineOp(OP_GET_ACCEPT_DUPLICATES, ptr(&accept), nullptr);
  // Any non-zero value the engine reports counts as accepting duplicates.
  return accept != 0;
}

int setCalendarMerge(bool merge) { return engineOp(OP_SET_CALENDAR_MERGE, packArg(merge ? 1 : 0), nullptr); }

int setTypeValue(const format::Date& day) { return engineOp(OP_SET_TYPE_VALUE, ptr(&day), nullptr); }

// The attribute to set goes in the argument and the new value by address in the out slot.
int setChosen(std::uint16_t chosen) { return engineOp(OP_SET_TYPE_ATTRIBUTE, packArg(ATTR_CHOSEN), &chosen); }

int getTypeAttribute(TypeAttribute attribute, std::string& text) {
  return engineOp(OP_GET_TYPE_ATTRIBUTE, packArg(attribute), &text);
}

int getTypeAttribute(TypeAttribute attribute, std::uint16_t& value) {
  return engineOp(OP_GET_TYPE_ATTRIBUTE, packArg(attribute), &value);
}

std::uint16_t activeTypeCount() {
  std::uint16_t count = 0;
  engineOp(OP_GET_ACTIVE_TYPE_COUNT, 0, &count);
  return count;
}

int deactivateType(std::uint16_t code) { return engineOp(OP_DEACTIVATE_TYPE, packArg(code), nullptr); }
int activateType(std::uint16_t code) { return engineOp(OP_ACTIVATE_TYPE, packArg(code), nullptr); }

std::uint32_t byteCount(std::uint16_t flags) {
  std::uint32_t bytes = 0;
  engineOp(OP_GET_BYTE_COUNT, packArg(flags), &bytes);
  return bytes;
}

std::uint32_t countRecords(std::uint16_t flags) {
  std::uint32_t count = 0;
  engineOp(OP_COUNT_RECORDS, packArg(flags), &count);
  return count;
}

std::uint32_t totalBytes() {
  std::uint32_t bytes = 0;
  // The total is written through a pointer in the argument slot, whereas byteCount receives its
  // answer through the out pointer.
  engineOp(OP_GET_TOTAL_BYTES, ptr(&bytes), nullptr);
  return bytes;
}

int isModified(ModifiedScope scope, std::uint16_t code) {
  // The engine's return value is the answer itself, not just a status.
  return engineOp(OP_IS_MODIFIED, packArg(scope, code), nullptr);
}

int setModified(ModifiedScope scope, std::uint16_t value, std::uint16_t code) {
  return engineOp(OP_SET_MODIFIED, packArg(scope, code), number(value));
}

int filterOp(FilterSubOp subOp, SearchSpec* criterion) { return engineOp(OP_FILTER, packArg(subOp), criterion); }

int findRecord(std::string& line, SearchSpec& request) { return engineOp(OP_FIND_RECORD, ptr(&line), &request); }

// The flags travel as a number in the out slot; the argument is unused.
int selectAll(std::uint16_t flags) { return engineOp(OP_SELECT_ALL, 0, number(flags)); }

int deleteDuplicates(bool currentTypeOnly, std::uint32_t* removed) {
  return engineOp(OP_DELETE_DUPLICATES, packArg(currentTypeOnly ? 1 : 0), removed);
}

// out must have room for the two values the engine writes.
int validateRecord(const std::string& text, std::uint16_t out[2]) {
  return engineOp(OP_VALIDATE_RECORD, ptr(&text), out);
}

// The index travels as a number in the out slot, and line receives the record found there.
int getLineAt(std::string& line, std::uint32_t index) { return engineOp(OP_GET_LINE_AT, ptr(&line), number(index)); }

int getIndexOf(const std::string& line, std::uint32_t& index) { return engineOp(OP_GET_INDEX_OF, ptr(&line), &index); }

// One operation serves all field information; the sub-request and the field number are packed
// together.
int getFieldName(std::uint16_t field, std::string& name) {
  return engineOp(OP_GET_FIELD_INFO, packArg(FIELD_INFO_NAME, field), &name);
}

int getFieldKind(std::uint16_t field, std::uint16_t& kind) {
  return engineOp(OP_GET_FIELD_INFO, packArg(FIELD_INFO_KIND, field), &kind);
}

std::uint16_t fieldCount() {
  std::uint16_t count = 0;
  engineOp(OP_GET_FIELD_INFO, packArg(FIELD_INFO_COUNT), &count);
  return count;
}

std::uint16_t longestFieldName() {
  std::uint16_t length = 0;
  engineOp(OP_GET_FIELD_INFO, packArg(FIELD_INFO_LONGEST_NAME), &length);
  return length;
}

int setFieldName(std::uint16_t field, const std::string& name) {
  return engineOp(OP_SET_FIELD_INFO, packArg(FIELD_INFO_NAME, field), mutableOut(&name));
}

int setFieldKind(std::uint16_t field, std::uint16_t kind) {
  return engineOp(OP_SET_FIELD_INFO, packArg(FIELD_INFO_KIND, field), &kind);
}

int setSummaryLayout(std::uint16_t shortLayout) { return engineOp(TOP_SUMMARY_LAYOUT, shortLayout, nullptr); }

int removeOldRecords() { return engineOp(TOP_REMOVE_OLD, 0, nullptr); }

std::uint32_t countDefinitions(std::uint16_t flags) {
  // The count is the engine's return value itself, not an out-parameter.
  return static_cast<std::uint32_t>(engineOp(TOP_COUNT_DEFINITIONS, flags, nullptr));
}

int regenerateRepeats() { return engineOp(TOP_REGENERATE, 0, nullptr); }

int lineOnOrAfter(std::string& line, const format::Date& date) {
  return engineOp(TOP_LINE_ON_OR_AFTER, ptr(&line), mutableOut(&date));
}

int dateOfRecord(const std::string& line, format::Date& date) { return engineOp(TOP_DATE_OF, ptr(&line), &date); }

int firstOfSameDate(std::string& line) { return engineOp(TOP_FIRST_OF_DATE, 0, &line); }

int insertEmptyBefore(std::string& line) { return engineOp(TOP_INSERT_BEFORE, ptr(&line), nullptr); }

int resortRecords() { return engineOp(TOP_RESORT, 0, nullptr); }

std::string fieldNameOf(TypeCode type, std::uint16_t field) {
  // The getFieldName status is ignored, so the caller gets whatever name holds afterwards, empty
  // if nothing was written.
  return withType(type, [field] {
    std::string name;
    getFieldName(field, name);
    return name;
  });
}

int setFieldNameOf(TypeCode type, std::uint16_t field, const std::string& name) {
  return withType(type, [&] { return setFieldName(field, name); });
}

std::uint16_t businessCardFirstSortKey() {
  // The engine's return value is the sort key, narrowed to 16 bits.
  return withType(TYPE_BUSINESS_CARD,
                  [] { return static_cast<std::uint16_t>(engineOp(TOP_SORT_KEY, kReadFirstSortKey, nullptr)); });
}

int setBusinessCardFirstSortKey(std::uint16_t field) {
  return withType(TYPE_BUSINESS_CARD, [&] { return engineOp(TOP_SORT_KEY, kMoveSortKey, &field); });
}

std::uint32_t monthMask(const format::Date& month, std::uint16_t* previousType) {
  // The current type is read before the switch to the calendar type, and previousType hands it
  // back so the caller can switch back.
  std::uint16_t previous = currentTypeCode();
  if (previousType != nullptr) *previousType = previous;
  if (selectType(TYPE_CALENDAR) != ST_OK) return 0;
  char prefix[16];
  // The prefix is a four-digit year, a hyphen and a two-digit month, so month 3 gives "03"; 16
  // bytes hold even a five-digit year.
  std::snprintf(prefix, sizeof prefix, "%04u-%02u", unsigned{month.year}, unsigned{month.month});
  SearchSpec request;
  request.options = SEARCH_PREFIX;
  request.text = prefix;
  std::string line = nullLine();
  std::string text;
  // Takes the first calendar record whose text starts with the prefix; a failed switch, search or
  // read gives 0.
  if (findRecord(line, request) != ST_OK || getRecord(line, &text) != ST_OK) return 0;
  std::size_t tab = text.find(kFieldSeparator);
  // The mask is the hex value of the text after the first TAB; a record without a TAB gives 0.
  return tab == std::string::npos ? 0 : hexValue(std::string_view(text).substr(tab + 1));
}

}  // namespace mivora::store
