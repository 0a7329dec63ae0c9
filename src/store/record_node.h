#pragma once
// One record of the store: a node of its type's doubly linked list.
#include <cstdint>
#include <string_view>

#include "store/record_fields.h"
#include "store/record_types.h"

namespace mivora::store {

struct IndexChunk;

inline constexpr std::size_t kDateLength = 10;  // YYYY-MM-DD

struct RecordNode {
  RecordNode* next = nullptr;
  RecordNode* prev = nullptr;
  // The record text, NUL-terminated.  A repeat occurrence shares the text of
  // its definition (whose date field is empty) and keeps its own date below.
  char* text = nullptr;
  IndexChunk* chunk = nullptr;  // where the order index keeps the node
  // A repeating appointment's definition and its occurrences, in date order.
  RecordNode* definition = nullptr;      // an occurrence: its definition
  RecordNode* occurrences = nullptr;     // a definition: its first occurrence
  RecordNode* nextOccurrence = nullptr;  // an occurrence: the next one of its definition
  std::uint32_t textLength = 0;
  std::uint32_t handle = 0;
  std::uint32_t selectedOccurrences = 0;  // a definition: its selected occurrences
  std::uint16_t flags = 0;
  TypeId type = TypeId::Telephone;
  // A definition: the selected model repeats its kind itself, so its
  // occurrences cost nothing and the definition counts once in Schedule.
  bool native = false;
  char date[kDateLength + 1] = {};  // a repeat occurrence: its own date

  std::string_view textView() const { return {text, textLength}; }
  bool isOccurrence() const { return (flags & REC_OWN_BLOCK) != 0; }
  bool has(std::uint16_t bits) const { return (flags & bits) == bits; }
};

// The record's fields; a repeat occurrence's field 0 is its own date.
Fields recordFields(const RecordNode& record);

// The record's text as callers see it: an occurrence's date, then the shared
// text (which begins with the TAB after the empty date field).
void appendRecordText(const RecordNode& record, std::string& out);

}  // namespace mivora::store
