#pragma once
// One record of the store: a node of its type's doubly linked list.  A
// repeat's definition is a larger node that owns its occurrences; an
// occurrence is a smaller one that keeps only its date of its own.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "format/date.h"
#include "store/record_fields.h"
#include "store/record_types.h"

namespace mivora::store {

struct IndexChunk;

inline constexpr std::size_t kDateLength = 10;  // YYYY-MM-DD

// Records are linked in their type's order by the order index alone: a node
// keeps no neighbours of its own, as records are many (a two-month window of
// daily repeats alone makes millions of occurrences).
struct RecordNode {
  IndexChunk* chunk = nullptr;  // where the order index keeps the node
  // A repeat occurrence gets its handle only once a line names it (see
  // RecordStore::handleOf): most are never shown one by one, and a handle
  // costs a slot of the handle table.
  mutable std::uint32_t handle = 0;
  std::uint16_t flags = 0;
  TypeId type = TypeId::Telephone;

  // The record text, NUL-terminated.  A repeat occurrence shares the text of
  // its definition (whose date field is empty) and keeps its own date.
  // Nodes are many: the length is not kept, the text ends at its NUL.
  inline const char* textData() const;
  std::string_view textView() const { return textData(); }
  bool isOccurrence() const { return (flags & REC_OWN_BLOCK) != 0; }
  bool has(std::uint16_t bits) const { return (flags & bits) == bits; }
};

// Every record but a repeat occurrence: it owns its text, and the duplicate
// index keeps it in the group of the records it duplicates or is duplicated
// by, in list order (the group's first record's prevTwin is its last).
// Occurrences are found through their definitions instead, so that they cost
// no links of their own.
struct KeyedNode : RecordNode {
  char* text = nullptr;
  RecordNode* prevTwin = nullptr;
  RecordNode* nextTwin = nullptr;
};

inline KeyedNode& keyed(RecordNode& record) { return static_cast<KeyedNode&>(record); }
inline const KeyedNode& keyed(const RecordNode& record) { return static_cast<const KeyedNode&>(record); }

struct OccurrenceNode;

// A repeating appointment's definition (a record of the repeating store).
struct DefinitionNode : KeyedNode {
  // Its occurrences, in date order, in one block it owns.
  OccurrenceNode* occurrences = nullptr;
  std::uint32_t occurrenceTotal = 0;
  std::uint32_t selectedOccurrences = 0;  // counts toward selecting the definition
  // The selected model repeats its kind itself, so its occurrences cost
  // nothing and the definition counts once in Schedule.
  bool native = false;
};

// One day of a repeating appointment, in the Schedule list: everything but
// its date and flags comes from its definition.  Occurrences are many, so
// they keep no more: the definition, and with it the text, is found through
// the block they share, and the date's text is kept once for all the
// occurrences on that day.
struct OccurrenceNode : RecordNode {
  std::uint32_t day = 0;    // its own date as packDay gives it
  std::uint32_t index = 0;  // its place in its definition's block

  // Its own date, YYYY-MM-DD (valid as long as the program runs).
  std::string_view dateText() const;
};

// A date as a number that sorts as the date does: year << 16 | month << 8 | day.
constexpr std::uint32_t packDay(std::uint16_t year, std::uint8_t month, std::uint8_t day) {
  return static_cast<std::uint32_t>(year) << 16 | static_cast<std::uint32_t>(month) << 8 | day;
}
constexpr format::Date unpackDay(std::uint32_t day) {
  return {static_cast<std::uint16_t>(day >> 16), static_cast<std::uint8_t>(day >> 8 & 0xFF),
          static_cast<std::uint8_t>(day & 0xFF)};
}
// Makes the text of a packed date ready for dateText; false when memory is short.
bool keepDayText(std::uint32_t day);

// What a definition's block of occurrences begins with.
struct OccurrenceBlockHead {
  DefinitionNode* definition = nullptr;
};
// A block of count occurrences of definition, unlinked, each with its place
// in the block and nothing else set; nullptr when memory is short.
OccurrenceNode* allocateOccurrenceBlock(DefinitionNode& definition, std::uint32_t count);
// Frees a block allocateOccurrenceBlock gave (not the occurrences' handles).
void freeOccurrenceBlock(OccurrenceNode* first);

inline bool isDefinition(const RecordNode& record) { return record.type == TypeId::Repeating; }
inline DefinitionNode& asDefinition(RecordNode& record) { return static_cast<DefinitionNode&>(record); }
inline const DefinitionNode& asDefinition(const RecordNode& record) {
  return static_cast<const DefinitionNode&>(record);
}
inline OccurrenceNode& asOccurrence(RecordNode& record) { return static_cast<OccurrenceNode&>(record); }
inline const OccurrenceNode& asOccurrence(const RecordNode& record) {
  return static_cast<const OccurrenceNode&>(record);
}
// The definition an occurrence belongs to.
inline DefinitionNode& definitionOf(const RecordNode& occurrence) {
  const OccurrenceNode& node = asOccurrence(occurrence);
  const OccurrenceNode* first = &node - node.index;
  return *reinterpret_cast<const OccurrenceBlockHead*>(first)[-1].definition;
}

inline const char* RecordNode::textData() const {
  return isOccurrence() ? definitionOf(*this).text : keyed(*this).text;
}

// The record's fields; a repeat occurrence's field 0 is its own date.
Fields recordFields(const RecordNode& record);

// A record's fields split only as far as they are read: a sort-key
// comparison is mostly decided by the first key, and the duplicate test by
// the first differing field, so the rest of a stored text is never scanned.
class FieldReader {
 public:
  explicit FieldReader(const RecordNode& record)
      : rest_(record.textData()), date_(record.isOccurrence() ? asOccurrence(record).dateText().data() : nullptr) {}

  // Field i as recordFields gives it; empty beyond the last one.
  std::string_view operator[](int i) {
    if (i < 0 || i >= kMaxFields) return {};
    while (split_ <= i && rest_ != nullptr) splitNext();
    if (i >= split_) return {};
    if (i == 0 && date_ != nullptr) return {date_, kDateLength};
    return {begin_[i], length_[i]};
  }

 private:
  void splitNext() {
    const char* end = strchrnul(rest_, kFieldSeparator);
    begin_[split_] = rest_;
    length_[split_] = static_cast<std::size_t>(end - rest_);
    ++split_;
    rest_ = *end == kFieldSeparator && split_ < kMaxFields ? end + 1 : nullptr;
  }

  const char* rest_;  // the first character not yet split; null after the last field
  const char* date_;  // an occurrence's own date
  int split_ = 0;
  // Only the first split_ entries are set.
  const char* begin_[kMaxFields];
  std::size_t length_[kMaxFields];
};

// The record's text as callers see it: an occurrence's date, then the shared
// text (which begins with the TAB after the empty date field).
void appendRecordText(const RecordNode& record, std::string& out);

}  // namespace mivora::store
