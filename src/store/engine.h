#pragma once
// engineOp: the one entry point to the record store.  Every view, the data
// file, printing and the organizer link name records by record lines (a
// summary text, 0x0E and the record's handle in 8 upper-case hexadecimal
// digits) and reach them only through these operations.
//
// Argument conventions (64-bit form of the organizer-era interface):
// - arg and out are pointer-sized.  "lo"/"hi" mean the low and high 16 bits of
//   arg (packArg).  Where arg or out is a pointer it points to the type named.
// - Lines and texts are std::string.  Record counts, positions and byte totals
//   are std::uint32_t (a PC store can hold more than 65535 records); flags, type
//   codes, attributes, capacity words and field numbers are std::uint16_t.
// - Ops 17, 26, 28 and 30 take a number in out instead of a pointer.
//
// | op | arg                                   | out                                |
// |  1 | lo: nonzero = current type only       | -                                  |
// |  2 | uint16_t*: second capacity word       | uint16_t*: first capacity word     |
// |  3 | lo type code, hi SelectBy             | uint16_t* or null: current code    |
// |  4 | string* line (in/out)                 | string* text or null               |
// |  5 | string* line (in/out)                 | string* text or null               |
// |  6 | lo: view mode                         | -                                  |
// |  7 | const string* line                    | uint16_t*: flags                   |
// |  8 | string* line (in/out)                 | string* text or null               |
// |  9 | string* line (in/out; null = add)     | const string*: the new text        |
// | 11 | lo: 6 (chosen flag)                   | const uint16_t*: value             |
// | 12 | lo: TypeAttribute                     | string* (1-3) or uint16_t* (6, 7)  |
// | 13 | -                                     | uint16_t*: active type count       |
// | 14 | lo: ByteCountFlags                    | uint32_t*                          |
// | 15 | lo: FilterSubOp                       | SearchSpec* for sub-op 4           |
// | 17 | const string* line                    | number: lo mask, hi value          |
// | 18 | string* line (in/out)                 | string* text or null               |
// | 19 | lo accept, hi twins (InsertPolicy)    | -                                  |
// | 20 | string* line (in/out)                 | SearchSpec*                        |
// | 21 | const format::Date*                   | -                                  |
// | 22 | lo FieldInfo, hi field                | string* (name) or uint16_t*        |
// | 23 | lo: nonzero = current type only       | uint32_t* or null: number deleted  |
// | 24 | const string* text                    | uint16_t[2]                        |
// | 25 | lo: CountFlags                        | uint32_t*                          |
// | 26 | -                                     | number: SelectAllFlags             |
// | 27 | lo ModifiedScope, hi type code        | -                                  |
// | 28 | lo ModifiedScope, hi type code        | number: low word is the value      |
// | 29 | uint32_t*                             | -                                  |
// | 30 | string* line (out)                    | number: the index                  |
// | 31 | const string* line                    | uint32_t*                          |
// | 32 | lo FieldInfo, hi field                | const string* / const uint16_t* / const uint8_t* |
// | 42 | uint16_t*                             | -                                  |
// | 45 | uint16_t*                             | -                                  |
// | 46 | const string* line                    | uint32_t*                          |
// | 47 | lo: type code                         | -                                  |
// | 48 | lo: type code                         | -                                  |
// | 51 | lo: calendar merge flag               | -                                  |
// Every other op goes to the current type (TypeOp below).
#include <cstdint>
#include <string>

#include "format/date.h"

namespace mivora::store {

enum EngineOp : int {
  OP_FREE_RECORDS = 1,
  OP_GET_CAPACITY = 2,
  OP_SELECT_TYPE = 3,
  OP_NEXT_RECORD = 4,
  OP_PREV_RECORD = 5,
  OP_SET_VIEW_MODE = 6,
  OP_GET_RECORD_FLAGS = 7,
  OP_GET_RECORD = 8,
  OP_UPDATE_RECORD = 9,
  OP_SET_TYPE_ATTRIBUTE = 11,
  OP_GET_TYPE_ATTRIBUTE = 12,
  OP_GET_ACTIVE_TYPE_COUNT = 13,
  OP_GET_BYTE_COUNT = 14,
  OP_FILTER = 15,
  OP_SET_RECORD_FLAGS = 17,
  OP_DELETE_RECORD = 18,
  OP_SET_INSERT_POLICY = 19,
  OP_FIND_RECORD = 20,
  OP_SET_TYPE_VALUE = 21,
  OP_GET_FIELD_INFO = 22,
  OP_DELETE_DUPLICATES = 23,
  OP_VALIDATE_RECORD = 24,
  OP_COUNT_RECORDS = 25,
  OP_SELECT_ALL = 26,
  OP_IS_MODIFIED = 27,
  OP_SET_MODIFIED = 28,
  OP_GET_TOTAL_BYTES = 29,
  OP_GET_LINE_AT = 30,
  OP_GET_INDEX_OF = 31,
  OP_SET_FIELD_INFO = 32,
  OP_GET_VIEW_MODE = 42,
  OP_GET_ACCEPT_DUPLICATES = 45,
  OP_GET_RECORD_SIZE = 46,
  OP_DEACTIVATE_TYPE = 47,
  OP_ACTIVATE_TYPE = 48,
  OP_SET_CALENDAR_MERGE = 51,
};

// Operations of the types themselves, reached through engineOp.
enum TypeOp : int {
  TOP_VIEW_MODE_CHANGED = 6,  // all: sent by setViewMode
  TOP_RECORD_SIZE = 14,       // all: arg const RecordNode* (inside the store), out uint32_t*
  TOP_SUMMARY_LAYOUT = 16,    // Schedule: arg 0 normal, 1 short
  TOP_REMOVE_OLD = 34,        // Calendar, Schedule: remove records flagged old
  TOP_COUNT_DEFINITIONS =
      35,               // Schedule: arg flags (bit 4: selected with a visible occurrence); the count is the result
  TOP_REGENERATE = 36,  // Schedule: rebuild every repeat's occurrences
  TOP_LINE_ON_OR_AFTER = 37,  // Schedule: arg string* line (out), out const format::Date*
  TOP_DATE_OF = 38,           // Schedule: arg const string* line, out format::Date*
  TOP_SORT_KEY = 43,  // Business Card: arg 2 reads the first key (result); else out const uint16_t* field to move first
  TOP_RESORT = 44,    // Business Card: sort again
  TOP_FIRST_OF_DATE = 49,  // Schedule: out string* line (in/out); arg string* or 0 also receives it
  TOP_INSERT_BEFORE = 50,  // Memo, To Do: arg string* line (in/out)
};

enum StoreStatus : int {
  ST_OK = 0,
  ST_DUPLICATE = 2,  // refused as a duplicate
  ST_REMARK = 3,     // stored, with a remark (old or repeating data)
  ST_NO_MEMORY = 4,
  ST_NO_RECORD = 7,  // null handle, or the end of the list
  ST_NO_TYPE = 8,
  ST_BAD_FIELD = 9,
  ST_FILTER_FULL = 10,
  ST_UNKNOWN_OP = 11,
  ST_END_OF_LIST = 12,
  ST_NO_ATTRIBUTE = 13,
  ST_NO_FILTER = 14,
};

// View mode bits (op 6).
enum ViewMode : std::uint16_t {
  VIEW_DEFINITIONS = 0x1,    // Schedule lists repeating appointments by their definitions
  VIEW_SELECTED_DAY = 0x2,   // Schedule lists only the selected day
  VIEW_ONLY_SELECTED = 0x4,  // only selected records are visible
  VIEW_ONLY_CHOSEN = 0x8,    // types not chosen have no visible records
};

// op 3, hi word.
enum SelectBy : std::uint16_t {
  SELECT_BY_CODE = 0,
  SELECT_FIRST_ACTIVE = 1,
  SELECT_NEXT_TYPE = 2,
  SELECT_FIRST_CHOSEN = 3,
};
inline constexpr std::uint16_t kCurrentTypeCode = 0xFFFF;  // op 3 lo with SELECT_BY_CODE: only read the code

// op 11/12 attributes.
enum TypeAttribute : std::uint16_t {
  ATTR_TYPE_NAME = 1,
  ATTR_LIST_NAME = 2,
  ATTR_RECORD_NAME = 3,
  ATTR_CHOSEN = 6,
  ATTR_FILTER_ON = 7,
};

// op 14 flags.
enum ByteCountFlags : std::uint16_t {
  BYTES_ALL_TYPES = 0x01,
  BYTES_PASSING_FILTER = 0x02,
  BYTES_SELECTED = 0x10,
};

// op 25 flags.
enum CountFlags : std::uint16_t {
  COUNT_ALL_TYPES = 0x01,
  COUNT_PASSING_FILTER = 0x02,  // with COUNT_SELECTED: passing and selected
  COUNT_OCCURRENCES = 0x04,     // alone: occurrenceCount; with COUNT_VISIBLE: visible occurrences
  COUNT_VISIBLE = 0x08,
  COUNT_SELECTED = 0x10,
};

// op 15 sub-ops.
enum FilterSubOp : std::uint16_t {
  FILTER_IS_ON = 0,
  FILTER_ON = 1,
  FILTER_OFF = 2,
  FILTER_CLEAR = 3,
  FILTER_ADD = 4,
  FILTER_SUSPEND_ALL = 6,
  FILTER_RESUME_ALL = 7,
  FILTER_CLEAR_ALL = 8,
};

// op 19.
enum InsertPolicy : std::uint16_t {
  POLICY_ACCEPT_DUPLICATES = 1,  // lo; any other value refuses them
  POLICY_TWINS_ON = 1,           // hi
  POLICY_TWINS_OFF = 2,          // hi; any other value leaves it
};

// op 22/32 lo.
enum FieldInfo : std::uint16_t {
  FIELD_INFO_NAME = 1,
  FIELD_INFO_KIND = 2,
  FIELD_INFO_COUNT = 3,
  FIELD_INFO_LONGEST_NAME = 4,
};

// op 26 flags.
enum SelectAllFlags : std::uint16_t {
  SELECT_CURRENT_TYPE = 0x01,
  SELECT_SET = 0x20,  // without it: deselect
};

// op 27/28 lo.
enum ModifiedScope : std::uint16_t {
  MODIFIED_ANY = 0,
  MODIFIED_CURRENT = 1,
  MODIFIED_TYPE = 2,  // the type with code hi
};

// The request of a filter criterion (op 15 sub-op 4) and of a search (op 20).
struct SearchSpec {
  // Filter: the field to test.  Find: in, the position of the record the
  // search starts after; out, the position of the found record among the
  // records that pass the filter (from 0).
  std::uint32_t number = 0;
  std::uint16_t options = 0;        // SearchOptions
  std::uint16_t requiredFlags = 0;  // filter only
  std::string text;
};

enum SearchOptions : std::uint16_t {
  SEARCH_IGNORE_CASE = 0x1,  // find: collation table 1 instead of 0 (filters always ignore case)
  SEARCH_PREFIX = 0x2,
  SEARCH_MAIN_FIELDS = 0x4,  // find only
};

int engineOp(int op, std::intptr_t arg, void* out);

// arg from its two 16-bit halves.
constexpr std::intptr_t packArg(std::uint16_t lo, std::uint16_t hi = 0) {
  return static_cast<std::intptr_t>(static_cast<std::uint32_t>(hi) << 16 | lo);
}

}  // namespace mivora::store
