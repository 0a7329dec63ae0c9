/*
 * Keeps the date texts of repeat occurrences and builds the blocks that hold them. A packed day
 * inside the table's year range has a fixed slot in one zero-filled table, and any other day goes
 * into a map. keepDayText must succeed for a day before dateText reads it, because dateText looks
 * the day up without checking. Each occurrence block starts with a head pointing to its
 * definition, which definitionOf reaches through each occurrence's index.
 */
#include "store/record_node.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>

#include "format/date_text.h"
#include "store/store_memory.h"

namespace mivora::store {

namespace {

// The texts of the dates occurrences fall on.  Dates of ordinary years have
// a place in one table (its pages are only taken from the system once a date
// on them is used); any other date a damaged record may give is kept aside.
constexpr std::uint32_t kFirstTableYear = 1900;
constexpr std::uint32_t kTableYears = 256;
constexpr std::uint32_t kMonths = 12;
constexpr std::uint32_t kDays = 31;

char* dayTable() {
  // Allocated once, on first use, and zero-filled: 256 years × 12 × 31 slots of 10 bytes. If it
  // fails, tableSlot answers null and every date goes to the map instead.
  static char* table = static_cast<char*>(std::calloc(kTableYears * kMonths * kDays, kDateLength));
  return table;
}

char* tableSlot(std::uint32_t day) {
  std::uint32_t year = day >> 16;
  std::uint32_t month = day >> 8 & 0xFF;
  std::uint32_t date = day & 0xFF;
  if (year < kFirstTableYear || year >= kFirstTableYear + kTableYears || month < 1 || month > kMonths || date < 1 ||
      date > kDays)
    return nullptr;
  char* table = dayTable();
  if (table == nullptr) return nullptr;
  // For 2024-03-05: ((124 × 12 + 2) × 31 + 4) × 10 = 461940 bytes in.
  return table + (((year - kFirstTableYear) * kMonths + month - 1) * kDays + date - 1) * kDateLength;
}

std::map<std::uint32_t, std::array<char, kDateLength>>& otherDays() {
  static std::map<std::uint32_t, std::array<char, kDateLength>> days;
  return days;
}

void writeDayText(std::uint32_t day, char* out) {
  std::memcpy(out, format::formatIsoDate(unpackDay(day)).data(), kDateLength);
}

}  // namespace

bool keepDayText(std::uint32_t day) {
  if (char* slot = tableSlot(day)) {
    // A zero first byte marks a slot not yet written, so each text is formatted once.
    if (slot[0] == '\0') writeDayText(day, slot);
    return true;
  }
  try {
    // Adds an entry only for a new day; a failed insert reports false.
    auto [at, added] = otherDays().try_emplace(day);
    if (added) writeDayText(day, at->second.data());
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

std::string_view OccurrenceNode::dateText() const {
  if (const char* slot = tableSlot(day)) return {slot, kDateLength};
  return {otherDays().find(day)->second.data(), kDateLength};
}

OccurrenceNode* allocateOccurrenceBlock(DefinitionNode& definition, std::uint32_t count) {
  static_assert(sizeof(OccurrenceBlockHead) % alignof(OccurrenceNode) == 0);
  // The head sits just before the first occurrence; the static_assert keeps that occurrence
  // aligned.
  void* memory = allocateMemory(sizeof(OccurrenceBlockHead) + count * sizeof(OccurrenceNode));
  if (memory == nullptr) return nullptr;
  auto* head = new (memory) OccurrenceBlockHead;
  head->definition = &definition;
  auto* first = reinterpret_cast<OccurrenceNode*>(head + 1);
  for (std::uint32_t i = 0; i < count; ++i) {
    auto* occurrence = new (&first[i]) OccurrenceNode;
    occurrence->index = i;
  }
  return first;
}

void freeOccurrenceBlock(OccurrenceNode* first) {
  if (first == nullptr) return;
  // Steps back over the head to the start of the allocation.
  freeMemory(reinterpret_cast<OccurrenceBlockHead*>(first) - 1);
}

Fields recordFields(const RecordNode& record) {
  Fields fields = splitFields(record.textView());
  // The shared text's date field is empty, so the occurrence's own date replaces field 0.
  if (record.isOccurrence()) fields.field[0] = asOccurrence(record).dateText();
  return fields;
}

void appendRecordText(const RecordNode& record, std::string& out) {
  if (record.isOccurrence()) out.append(asOccurrence(record).dateText());
  out.append(record.textView());
}

}  // namespace mivora::store
