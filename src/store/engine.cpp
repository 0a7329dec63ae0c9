/*
 * Carries out engineOp requests against the record store. engineOp first asks readsOnly whether
 * the op can change the visible order, and if so drops the remembered walk position; dispatch then
 * routes the op number to a helper, or to the current type's typeOp for numbers it does not
 * handle. Arguments arrive as a pointer-sized integer and an untyped pointer: as() reinterprets
 * them as the type the op expects, and low/high split out their 16-bit halves. Most helpers work
 * on recordStore().current(), and those with an all-types flag go through scope to reach the
 * active types. Records are named by line strings, turned into nodes with recordOf and written
 * back with writeLine; update, delete and duplicate removal set the owning type's modified flag.
 */
#include "store/engine.h"

#include <algorithm>
#include <string>
#include <vector>

#include "format/date_text.h"
#include "store/filter.h"
#include "store/find.h"
#include "store/record_list.h"
#include "store/record_store.h"
#include "store/store_memory.h"
#include "store/visible_walk.h"

namespace mivora::store {

namespace {

template <class T>
T* as(std::intptr_t arg) {
  return reinterpret_cast<T*>(arg);
}
template <class T>
T* as(void* out) {
  return static_cast<T*>(out);
}

// Splits a packed argument into its halves: packArg(5, 3) gives 0x00030005, so low returns 5 and
// high returns 3.
std::uint16_t low(std::intptr_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }
std::uint16_t high(std::intptr_t value) { return static_cast<std::uint16_t>((value >> 16) & 0xFFFF); }
// For ops that carry a number in out instead of a pointer, the pointer's value is read as that
// number.
std::uint16_t low(void* out) { return low(reinterpret_cast<std::intptr_t>(out)); }
std::uint16_t high(void* out) { return high(reinterpret_cast<std::intptr_t>(out)); }

// The types an operation with an "all types" flag works on.
std::vector<TypeDescriptor*> scope(bool allTypes) {
  RecordStore& store = recordStore();
  // Returns a copy of the active list, so callers may change store.active while iterating without
  // upsetting the loop.
  if (allTypes) return store.active;
  return {&store.current()};
}

// Linear search by type code over the given list; nullptr when no type in it has that code.
TypeDescriptor* findType(std::vector<TypeDescriptor*>& list, std::uint16_t code) {
  auto at = std::find_if(list.begin(), list.end(), [code](TypeDescriptor* t) { return t->code() == code; });
  return at == list.end() ? nullptr : *at;
}

void freeType(TypeDescriptor& type) {
  RecordStore& store = recordStore();
  store.discardAll(type);
  // Schedule's repeats live on in the repeating store.
  if (type.id == TypeId::Schedule) store.discardAll(store.type(TypeId::Repeating));
  type.modified = 0;
}

int freeRecords(std::uint16_t currentOnly) {
  for (TypeDescriptor* type : scope(currentOnly == 0)) freeType(*type);
  // The memory reserve is restored only when every active type was freed, never for a
  // current-type-only request.
  if (currentOnly == 0) restoreMemoryReserve();
  return ST_OK;
}

int selectType(std::uint16_t code, std::uint16_t by, std::uint16_t* out) {
  RecordStore& store = recordStore();
  TypeDescriptor* chosen = nullptr;
  switch (by) {
    case SELECT_BY_CODE:
      chosen = findType(store.active, code);
      break;
    case SELECT_FIRST_ACTIVE:
      chosen = store.active.empty() ? nullptr : store.active.front();
      break;
    case SELECT_NEXT_TYPE: {
      // Looks in both lists for the current type and takes the one after it, so a current type
      // that is last in its list leaves chosen null.
      for (auto* list : {&store.active, &store.inactive}) {
        auto at = std::find(list->begin(), list->end(), &store.current());
        if (at != list->end() && at + 1 != list->end()) chosen = *(at + 1);
      }
      break;
    }
    case SELECT_FIRST_CHOSEN: {
      auto at =
          std::find_if(store.active.begin(), store.active.end(), [](TypeDescriptor* t) { return t->chosen != 0; });
      chosen = at == store.active.end() ? nullptr : *at;
      break;
    }
    default:
      break;
  }
  // On failure the current type stays as it was, yet out still receives its code; an unmatched
  // code such as kCurrentTypeCode therefore just reports the current code, with ST_NO_TYPE.
  if (chosen != nullptr) store.setCurrent(*chosen);
  if (out != nullptr) *out = store.current().code();
  return chosen != nullptr ? ST_OK : ST_NO_TYPE;
}

void copyText(TypeDescriptor& type, const RecordNode* record, std::string* out) {
  // A null out means the caller wants only the line; a null record clears the text instead of
  // leaving old content.
  if (out == nullptr) return;
  if (record == nullptr)
    out->clear();
  else
    type.methods.getText(type, record, out);
}

int stepRecord(bool forward, std::string* line, std::string* text) {
  RecordStore& store = recordStore();
  TypeDescriptor& type = store.current();
  if (line == nullptr) return ST_NO_RECORD;
  RecordNode* record = store.recordOf(*line);
  int status = forward ? type.methods.nextVisible(type, record) : type.methods.prevVisible(type, record);
  // A failed step is treated as the end of the list: the line is rewritten for a null record and
  // the text is cleared.
  if (status != ST_OK) record = nullptr;
  store.writeLine(type, record, *line);
  copyText(type, record, text);
  return record != nullptr ? ST_OK : ST_NO_RECORD;
}

int setViewMode(std::uint16_t mode) {
  RecordStore& store = recordStore();
  store.viewMode = mode;
  // Only active types are told of the new mode; inactive ones pick it up from store.viewMode.
  for (TypeDescriptor* type : store.active) type->methods.typeOp(*type, TOP_VIEW_MODE_CHANGED, mode, nullptr);
  return ST_OK;
}

int getRecord(std::string* line, std::string* text) {
  RecordStore& store = recordStore();
  TypeDescriptor& type = store.current();
  if (line == nullptr) return ST_NO_RECORD;
  RecordNode* record = store.recordOf(*line);
  // The line is rewritten even when it names no record.
  store.writeLine(type, record, *line);
  copyText(type, record, text);
  // A found record still yields ST_NO_RECORD when the caller gave no text buffer.
  return record != nullptr && text != nullptr ? ST_OK : ST_NO_RECORD;
}

int updateRecord(std::string* line, const std::string* text) {
  RecordStore& store = recordStore();
  TypeDescriptor& type = store.current();
  if (line == nullptr || text == nullptr) return ST_NO_RECORD;
  // recordOf may give null for a line that names no stored record; that null goes to the type's
  // update unchanged.
  int status = type.methods.update(type, store.recordOf(*line), *line, *text);
  // ST_REMARK means the record was stored, so it marks the type modified just like ST_OK.
  if (status == ST_OK || status == ST_REMARK) type.modified = 1;
  return status;
}

int getTypeAttribute(std::uint16_t attribute, void* out) {
  TypeDescriptor& type = recordStore().current();
  switch (attribute) {
    case ATTR_TYPE_NAME:
      *as<std::string>(out) = type.info->typeName;
      return ST_OK;
    case ATTR_LIST_NAME:
      *as<std::string>(out) = type.info->listName;
      return ST_OK;
    case ATTR_RECORD_NAME:
      *as<std::string>(out) = type.info->recordName;
      return ST_OK;
    case ATTR_CHOSEN:
      *as<std::uint16_t>(out) = type.chosen;
      return ST_OK;
    case ATTR_FILTER_ON:
      *as<std::uint16_t>(out) = type.filter.filterOn;
      return ST_OK;
    default:
      // Unknown attributes clear out as a string when out is given.
      if (out != nullptr) as<std::string>(out)->clear();
      return ST_NO_ATTRIBUTE;
  }
}

std::uint32_t bytesPassingFilter(TypeDescriptor& type) {
  std::uint32_t total = 0;
  type.index.forEach([&](const RecordNode* record) {
    // Only records flagged as passing the current filter add their device size.
    if (record->has(REC_PASSES_FILTER)) total += deviceSize(type, *record);
  });
  return total;
}

int getByteCount(std::uint16_t flags, std::uint32_t* out) {
  std::uint32_t total = 0;
  for (TypeDescriptor* type : scope(flags & BYTES_ALL_TYPES)) {
    // The flags are checked in order: with 0x12 (passing filter and selected), passing-filter
    // bytes win and the selected total is ignored.
    if (flags & BYTES_PASSING_FILTER)
      total += bytesPassingFilter(*type);
    else if (flags & BYTES_SELECTED)
      total += type->selectedBytes;
    else
      total += type->totalBytes;
  }
  *out = total;
  return ST_OK;
}

int setRecordFlags(const std::string* line, void* out) {
  RecordStore& store = recordStore();
  TypeDescriptor& type = store.current();
  RecordNode* record = line != nullptr ? store.recordOf(*line) : nullptr;
  if (record == nullptr) return ST_NO_RECORD;
  // out carries a number: the low word is the mask, cut down to the changeable bits, and the high
  // word holds the values for those bits.
  return type.methods.setFlags(type, record, low(out) & REC_CHANGEABLE, high(out));
}

int deleteRecord(std::string* line, std::string* text) {
  RecordStore& store = recordStore();
  TypeDescriptor& type = store.current();
  RecordNode* record = line != nullptr ? store.recordOf(*line) : nullptr;
  if (record == nullptr) return ST_NO_RECORD;
  // The type removes the record and names the record now at its place, which becomes the caller's
  // new line and text.
  RecordNode* successor = type.methods.remove(type, record);
  type.modified = 1;
  store.writeLine(type, successor, *line);
  copyText(type, successor, text);
  return ST_OK;
}

int setInsertPolicy(std::uint16_t accept, std::uint16_t twins) {
  RecordStore& store = recordStore();
  store.acceptDuplicates = accept == POLICY_ACCEPT_DUPLICATES;
  // Twin deselection changes only for the values 1 and 2; any other high word leaves it as it was.
  if (twins == POLICY_TWINS_ON) store.deselectTwins = true;
  if (twins == POLICY_TWINS_OFF) store.deselectTwins = false;
  return ST_OK;
}

int getFieldInfo(std::uint16_t what, std::uint16_t field, void* out) {
  TypeDescriptor& type = recordStore().current();
  // The field number is checked for every query, including the count and longest-name ones that do
  // not use it.
  if (field >= type.fieldCount()) return ST_BAD_FIELD;
  switch (what) {
    case FIELD_INFO_NAME:
      *as<std::string>(out) = type.fields[field].nameText();
      break;
    case FIELD_INFO_KIND:
      *as<std::uint16_t>(out) = type.fields[field].kind;
      break;
    case FIELD_INFO_COUNT:
      *as<std::uint16_t>(out) = static_cast<std::uint16_t>(type.fieldCount());
      break;
    default: {
      std::size_t longest = 0;
      // The default case measures the longest field name, truncated to 16 bits.
      for (const FieldDef& def : type.fields) longest = std::max(longest, def.nameText().size());
      *as<std::uint16_t>(out) = static_cast<std::uint16_t>(longest);
      break;
    }
  }
  return ST_OK;
}

int setFieldInfo(std::uint16_t what, std::uint16_t field, void* out) {
  TypeDescriptor& type = recordStore().current();
  // The field number is checked against the count before any resize.
  if (field >= type.fieldCount()) return ST_BAD_FIELD;
  if (what == FIELD_INFO_NAME) {
    type.fields[field].setName(*as<const std::string>(out));
  } else if (what == FIELD_INFO_KIND) {
    type.fields[field].kind = *as<const std::uint16_t>(out);
  } else {
    // A count of 0 becomes 1 and anything above kMaxFields becomes kMaxFields before the field
    // list is resized.
    std::size_t count = std::clamp<std::size_t>(*as<const std::uint8_t>(out), 1, kMaxFields);
    type.fields.resize(count);
  }
  return ST_OK;
}

int deleteDuplicates(std::uint16_t currentOnly, std::uint32_t* out) {
  RecordStore& store = recordStore();
  std::uint32_t removed = 0;
  for (TypeDescriptor* type : scope(currentOnly == 0)) {
    // Handles, because removing one record may take others with it.
    std::vector<std::uint32_t> flagged;
    type->index.forEach([&](const RecordNode* record) {
      // An occurrence stands for its whole repeating appointment, which is a
      // duplicate when its definition is.  The occurrences' own flags go
      // stale when the twin repeat is removed or regenerated, and would take
      // the remaining copy (or both) with them.
      const RecordNode& decides = record->isOccurrence() ? definitionOf(*record) : *record;
      // Handles are taken in the first pass and removal happens only afterwards, so the index is
      // not changed while forEach walks it.
      if (decides.has(REC_DUPLICATE)) flagged.push_back(store.handleOf(*record));
    });
    std::uint32_t before = removed;
    for (std::uint32_t handle : flagged) {
      // A handle that no longer resolves belongs to a record taken along by an earlier removal; it
      // is skipped and not counted.
      if (RecordNode* record = store.handles.find(handle)) {
        type->methods.remove(*type, record);
        ++removed;
      }
    }
    // removed runs across all types, so comparing with before tells whether this type lost any
    // records.
    if (removed != before) type->modified = 1;
  }
  if (out != nullptr) *out = removed;
  return ST_OK;
}

int countRecords(std::uint16_t flags, std::uint32_t* out) {
  std::uint32_t total = 0;
  // The flags are tested in a fixed order: 0x12 counts records both passing the filter and
  // selected, while 0x04 alone returns the stored occurrence count.
  for (TypeDescriptor* type : scope(flags & COUNT_ALL_TYPES)) {
    if (flags & COUNT_PASSING_FILTER) {
      std::uint16_t mask = REC_PASSES_FILTER | ((flags & COUNT_SELECTED) ? REC_SELECTED : 0);
      total += type->index.count(mask);
    } else if (flags & COUNT_SELECTED) {
      total += type->selectedCount;
    } else if ((flags & COUNT_OCCURRENCES) && (flags & COUNT_VISIBLE)) {
      total += countVisible(*type, REC_OWN_BLOCK);
    } else if (flags & COUNT_VISIBLE) {
      total += countVisible(*type, 0);
    } else if (flags & COUNT_OCCURRENCES) {
      total += type->occurrenceCount;
    } else {
      total += type->recordCount;
    }
  }
  *out = total;
  return ST_OK;
}

int selectAll(std::uint16_t flags) {
  std::uint16_t value = (flags & SELECT_SET) ? REC_SELECTED : 0;
  // The SELECT_CURRENT_TYPE bit limits the pass to the current type; without it every active type
  // is covered.
  for (TypeDescriptor* type : scope((flags & SELECT_CURRENT_TYPE) == 0)) {
    RecordNode* record = nullptr;
    // The walk starts from a null record and goes on while nextVisible returns ST_OK, moving
    // record forward, so only visible records are selected or deselected.
    while (type->methods.nextVisible(*type, record) == ST_OK)
      type->methods.setFlags(*type, record, REC_SELECTED, value);
  }
  return ST_OK;
}

TypeDescriptor* typeWithCode(std::uint16_t code) {
  RecordStore& store = recordStore();
  TypeId id;
  // Looks the code up among all types through typeIdOf, so inactive types can be reached as well.
  return typeIdOf(code, id) ? &store.type(id) : nullptr;
}

int isModified(std::uint16_t which, std::uint16_t code) {
  RecordStore& store = recordStore();
  if (which == MODIFIED_CURRENT) return store.current().modified;
  if (which == MODIFIED_TYPE) {
    TypeDescriptor* type = typeWithCode(code);
    return type != nullptr ? type->modified : 0;
  }
  // Any scope other than current or one type checks all kTypeCount types, inactive ones included.
  for (int i = 0; i < kTypeCount; ++i)
    if (store.type(static_cast<TypeId>(i)).modified) return 1;
  return 0;
}

int setModified(std::uint16_t which, std::uint16_t code, std::uint16_t value) {
  RecordStore& store = recordStore();
  if (which == MODIFIED_CURRENT) {
    store.current().modified = value;
  } else if (which == MODIFIED_TYPE) {
    if (TypeDescriptor* type = typeWithCode(code)) type->modified = value;
  } else {
    for (int i = 0; i < kTypeCount; ++i) store.type(static_cast<TypeId>(i)).modified = value;
  }
  return ST_OK;
}

int getTotalBytes(std::uint32_t* out) {
  RecordStore& store = recordStore();
  std::uint32_t total = 0;
  for (TypeDescriptor* type : store.active) {
    // The view mode decides what counts: unchosen types are skipped with VIEW_ONLY_CHOSEN, and
    // VIEW_ONLY_SELECTED sums selected bytes instead of the totals.
    if ((store.viewMode & VIEW_ONLY_CHOSEN) && type->chosen == 0) continue;
    total += (store.viewMode & VIEW_ONLY_SELECTED) ? type->selectedBytes : type->totalBytes;
  }
  *out = total;
  return ST_OK;
}

int getLineAt(std::string* line, std::uint32_t n) {
  RecordStore& store = recordStore();
  TypeDescriptor& type = store.current();
  // n counts visible records of the current type from 0; past the end the record is null and
  // ST_END_OF_LIST is returned.
  RecordNode* record = visibleAt(type, n);
  if (line != nullptr) store.writeLine(type, record, *line);
  return record != nullptr ? ST_OK : ST_END_OF_LIST;
}

int getIndexOf(const std::string* line, std::uint32_t* out) {
  RecordStore& store = recordStore();
  RecordNode* record = line != nullptr ? store.recordOf(*line) : nullptr;
  std::uint32_t index = 0;
  // On failure out is left untouched.
  if (record == nullptr || !visibleIndexOf(store.current(), record, index)) return ST_END_OF_LIST;
  *out = index;
  return ST_OK;
}

int getRecordSize(const std::string* line, std::uint32_t* out) {
  RecordStore& store = recordStore();
  RecordNode* record = line != nullptr ? store.recordOf(*line) : nullptr;
  // A line naming no record returns ST_OK without writing out.
  if (record == nullptr) return ST_OK;
  TypeDescriptor& owner = store.type(record->type);
  // A definition listed by Schedule is sized by Schedule's rules.
  *out = deviceSize(record->type == TypeId::Repeating ? store.current() : owner, *record);
  return ST_OK;
}

// A type goes back to its own place in the list, so that a type switched off
// and on again (the model changed) is walked, saved and sent in the order
// every data file has.
int moveType(std::vector<TypeDescriptor*>& from, std::vector<TypeDescriptor*>& to, std::uint16_t code) {
  TypeDescriptor* type = findType(from, code);
  if (type == nullptr) return ST_NO_TYPE;
  from.erase(std::find(from.begin(), from.end(), type));
  // Inserts before the first type with a larger id, keeping the list in id order: with ids 0, 2, 3
  // present, id 1 goes before 2.
  const auto place = std::find_if(to.begin(), to.end(), [&](const TypeDescriptor* t) { return t->id > type->id; });
  to.insert(place, type);
  return ST_OK;
}

int dispatch(int op, std::intptr_t arg, void* out) {
  RecordStore& store = recordStore();
  // Bound before the switch; OP_SELECT_TYPE may change the current type, but that case does not
  // use this reference.
  TypeDescriptor& type = store.current();
  switch (op) {
    case OP_FREE_RECORDS:
      return freeRecords(low(arg));
    case OP_GET_CAPACITY:
      *as<std::uint16_t>(arg) = type.info->capacity[1];
      *as<std::uint16_t>(out) = type.info->capacity[0];
      return ST_OK;
    case OP_SELECT_TYPE:
      return selectType(low(arg), high(arg), as<std::uint16_t>(out));
    case OP_NEXT_RECORD:
      return stepRecord(true, as<std::string>(arg), as<std::string>(out));
    case OP_PREV_RECORD:
      return stepRecord(false, as<std::string>(arg), as<std::string>(out));
    case OP_SET_VIEW_MODE:
      return setViewMode(low(arg));
    case OP_GET_RECORD_FLAGS: {
      const std::string* line = as<const std::string>(arg);
      RecordNode* record = line != nullptr ? store.recordOf(*line) : nullptr;
      *as<std::uint16_t>(out) = record != nullptr ? record->flags : 0;
      return record != nullptr ? ST_OK : ST_NO_RECORD;
    }
    case OP_GET_RECORD:
      return getRecord(as<std::string>(arg), as<std::string>(out));
    case OP_UPDATE_RECORD:
      return updateRecord(as<std::string>(arg), as<const std::string>(out));
    case OP_SET_TYPE_ATTRIBUTE:
      if (low(arg) != ATTR_CHOSEN) return ST_NO_ATTRIBUTE;
      type.chosen = *as<const std::uint16_t>(out);
      return ST_OK;
    case OP_GET_TYPE_ATTRIBUTE:
      return getTypeAttribute(low(arg), out);
    case OP_GET_ACTIVE_TYPE_COUNT:
      *as<std::uint16_t>(out) = static_cast<std::uint16_t>(store.active.size());
      return ST_OK;
    case OP_GET_BYTE_COUNT:
      return getByteCount(low(arg), as<std::uint32_t>(out));
    case OP_FILTER:
      return filterOp(type, low(arg), as<SearchSpec>(out));
    case OP_SET_RECORD_FLAGS:
      return setRecordFlags(as<const std::string>(arg), out);
    case OP_DELETE_RECORD:
      return deleteRecord(as<std::string>(arg), as<std::string>(out));
    case OP_SET_INSERT_POLICY:
      return setInsertPolicy(low(arg), high(arg));
    case OP_FIND_RECORD:
      return findRecord(type, as<std::string>(arg), as<SearchSpec>(out));
    case OP_SET_TYPE_VALUE: {
      std::string day = format::formatIsoDate(*as<const format::Date>(arg));
      // At most kDateLength characters of the formatted date are copied into selectedDay.
      day.copy(store.selectedDay, kDateLength);
      return ST_OK;
    }
    case OP_GET_FIELD_INFO:
      return getFieldInfo(low(arg), high(arg), out);
    case OP_DELETE_DUPLICATES:
      return deleteDuplicates(low(arg), as<std::uint32_t>(out));
    case OP_VALIDATE_RECORD:
      return type.methods.validate(type, *as<const std::string>(arg), as<std::uint16_t>(out));
    case OP_COUNT_RECORDS:
      return countRecords(low(arg), as<std::uint32_t>(out));
    case OP_SELECT_ALL:
      return selectAll(low(out));
    case OP_IS_MODIFIED:
      return isModified(low(arg), high(arg));
    case OP_SET_MODIFIED:
      return setModified(low(arg), high(arg), low(out));
    case OP_GET_TOTAL_BYTES:
      return getTotalBytes(as<std::uint32_t>(arg));
    case OP_GET_LINE_AT:
      // out carries the index as a number, not as a pointer.
      return getLineAt(as<std::string>(arg), static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(out)));
    case OP_GET_INDEX_OF:
      return getIndexOf(as<const std::string>(arg), as<std::uint32_t>(out));
    case OP_SET_FIELD_INFO:
      return setFieldInfo(low(arg), high(arg), out);
    case OP_GET_VIEW_MODE:
      *as<std::uint16_t>(arg) = store.viewMode;
      return ST_OK;
    case OP_GET_ACCEPT_DUPLICATES:
      *as<std::uint16_t>(arg) = store.acceptDuplicates ? 1 : 0;
      return ST_OK;
    case OP_GET_RECORD_SIZE:
      return getRecordSize(as<const std::string>(arg), as<std::uint32_t>(out));
    case OP_DEACTIVATE_TYPE:
      return moveType(store.active, store.inactive, low(arg));
    case OP_ACTIVATE_TYPE:
      return moveType(store.inactive, store.active, low(arg));
    case OP_SET_CALENDAR_MERGE:
      store.calendarMerge = low(arg) != 0;
      return ST_OK;
    default:
      // Op 14 is getByteCount here; a type's size op takes a record only
      // from inside the store.
      if (op == TOP_RECORD_SIZE) return ST_UNKNOWN_OP;
      // Op numbers not handled above go to the current type's own operations.
      return type.methods.typeOp(type, op, arg, out);
  }
}

// Operations that change nothing the visible order depends on.
bool readsOnly(int op) {
  switch (op) {
    case OP_GET_CAPACITY:
    case OP_NEXT_RECORD:
    case OP_PREV_RECORD:
    case OP_GET_RECORD_FLAGS:
    case OP_GET_RECORD:
    case OP_GET_TYPE_ATTRIBUTE:
    case OP_GET_ACTIVE_TYPE_COUNT:
    case OP_GET_BYTE_COUNT:
    case OP_FIND_RECORD:
    case OP_GET_FIELD_INFO:
    case OP_VALIDATE_RECORD:
    case OP_COUNT_RECORDS:
    case OP_IS_MODIFIED:
    case OP_GET_TOTAL_BYTES:
    case OP_GET_LINE_AT:
    case OP_GET_INDEX_OF:
    case OP_GET_VIEW_MODE:
    case OP_GET_ACCEPT_DUPLICATES:
    case OP_GET_RECORD_SIZE:
      return true;
    default:
      return false;
  }
}

}  // namespace

int engineOp(int op, std::intptr_t arg, void* out) {
  // Any op not listed in readsOnly drops the remembered walk position before it runs, so a
  // position from an earlier walk is not reused after records, flags, filters or the view may have
  // changed.
  if (!readsOnly(op)) forgetWalkPosition();
  return dispatch(op, arg, out);
}

}  // namespace mivora::store
