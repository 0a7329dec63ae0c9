#pragma once
// The store's picture of one record type: its constant facts, its changeable
// field table and sort keys, its counters, its filter, its list of records and
// the eleven methods the store calls through.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/duplicate_index.h"
#include "store/order_index.h"
#include "store/record_fields.h"
#include "store/record_node.h"
#include "store/record_types.h"

namespace mivora::store {

struct TypeDescriptor;

// The method table, in slot order.
struct TypeMethods {
  // 1: writes the summary text (without the handle) into line; its length.
  std::size_t (*formatSummary)(const TypeDescriptor& type, const RecordNode& record, const Fields& fields,
                               std::string& line);
  // 2: copies the record's text into out; 7 without a record.
  int (*getText)(const TypeDescriptor& type, const RecordNode* record, std::string* out);
  // 3, 4: moves record to the next (previous) visible record; null is before
  // the first (after the last).  0, or 12 when the walk runs off the list.
  int (*nextVisible)(const TypeDescriptor& type, RecordNode*& record);
  int (*prevVisible)(const TypeDescriptor& type, RecordNode*& record);
  // 5: stores text, replacing record (null: adds); rewrites line for the
  // stored record.  0, 2, 3 or 4.
  int (*update)(TypeDescriptor& type, RecordNode* record, std::string& line, std::string_view text);
  // 6: removes and frees record; answers the record that takes its place.
  RecordNode* (*remove)(TypeDescriptor& type, RecordNode* record);
  // 7: 0 acceptable, 2 a required field is empty (out[0] names it), 3 nothing
  // entered, 4 and 5 date problems of a schedule record.
  int (*validate)(const TypeDescriptor& type, std::string_view text, std::uint16_t out[2]);
  // 8: the type's own operations; 11 for an op the type does not know.
  int (*typeOp)(TypeDescriptor& type, int op, std::intptr_t arg, void* out);
  // 9: flags = (flags & ~mask) | (mask & value) with the store's bookkeeping.
  int (*setFlags)(TypeDescriptor& type, RecordNode* record, std::uint16_t mask, std::uint16_t value);
  // 10: links a new record into the sorted list; 0, or 2 when refused as a duplicate.
  int (*insertSorted)(TypeDescriptor& type, RecordNode* record);
  // 11: whether a new record duplicates an existing one.
  bool (*equals)(const Fields& existing, const Fields& fresh);
};

inline constexpr int kMaxCriteria = 4;

struct FilterCriterion {
  char* text = nullptr;  // an owned copy, or the shared empty text
  std::uint8_t length = 0;
  bool prefix = false;
  std::uint8_t field = 0;
};

struct FilterSettings {
  FilterCriterion criteria[kMaxCriteria];
  std::uint8_t criterionCount = 0;
  std::uint16_t requiredFlags = 0;
  std::uint16_t filterOn = 0;
  std::uint16_t savedFilterOn = 0;
  // Suspensions nest (a save inside a command that suspended them already):
  // only the outermost resume turns the filter back on.
  std::uint16_t suspendDepth = 0;
};

struct TypeDescriptor {
  TypeId id = TypeId::Telephone;
  const TypeInfo* info = nullptr;
  std::uint16_t chosen = 0;
  std::uint32_t recordCount = 0;
  std::uint32_t occurrenceCount = 0;
  std::uint32_t totalBytes = 0;
  std::uint32_t selectedCount = 0;
  std::uint32_t selectedBytes = 0;
  std::uint16_t modified = 0;
  std::uint16_t shortSummary = 0;  // Schedule: the calendar's short summary layout
  FilterSettings filter;
  TypeMethods methods{};
  std::vector<std::uint8_t> sortKeys;
  std::vector<FieldDef> fields;
  OrderIndex index;  // the records in list order
  DuplicateIndex duplicates;
  // Neighbours out of sort-key order (an empty record placed by type op 50);
  // while there are any, the duplicate test walks the list as it stands.
  std::uint32_t inversions = 0;

  std::uint16_t code() const { return info->code; }
  int fieldCount() const { return static_cast<int>(fields.size()); }
  std::span<const std::uint8_t> mainFields() const { return info->mainFields; }
};

// The method table each type starts with.
const TypeMethods& initialMethods(TypeId id);

}  // namespace mivora::store
