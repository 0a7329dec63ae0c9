/*
 * Answers position questions about a type's visible records: the n-th one, the position of a given
 * one, and how many carry some bits. When a type uses the common next/prev iterators, its order
 * index answers directly through select, rank or count under visibleMask. Otherwise the type's own
 * iterators are stepped one record at a time. A single file-wide remembered (type, record, index)
 * lets the next walk start where the last one ended. forgetWalkPosition must run whenever records
 * or visibility change, because the remembered record is reused as it stands.
 */
#include "store/visible_walk.h"

#include "store/engine.h"
#include "store/record_list.h"

namespace mivora::store {

namespace {

// The last position a walk reached.
struct WalkPosition {
  const TypeDescriptor* type = nullptr;
  RecordNode* record = nullptr;
  std::uint32_t index = 0;
};
WalkPosition remembered;

bool ordinaryIterators(const TypeDescriptor& type) {
  return type.methods.nextVisible == &commonNextVisible && type.methods.prevVisible == &commonPrevVisible;
}

RecordNode* walkTo(TypeDescriptor& type, std::uint32_t n) {
  RecordNode* record = nullptr;
  std::uint32_t index = 0;
  bool started = false;
  if (remembered.type == &type && remembered.record != nullptr) {
    std::uint32_t distance = remembered.index > n ? remembered.index - n : n - remembered.index;
    // The remembered spot is used only when it is no farther from n than the start is: remembered
    // at 10 and asked for 4 gives distance 6 > 4, so the walk restarts at position 0.
    if (distance <= n) {
      record = remembered.record;
      index = remembered.index;
      started = true;
    }
  }
  if (!started) {
    // With record still null, the first nextVisible call lands on position 0; failing here means
    // there is no visible record at all.
    if (type.methods.nextVisible(type, record) != ST_OK) return nullptr;
    index = 0;
  }
  while (index < n) {
    if (type.methods.nextVisible(type, record) != ST_OK) return nullptr;
    ++index;
  }
  while (index > n) {
    if (type.methods.prevVisible(type, record) != ST_OK) return nullptr;
    --index;
  }
  // Even a walk that only stepped backwards updates the remembered spot, so the next call measures
  // its distance from here.
  remembered = {&type, record, index};
  return record;
}

}  // namespace

void forgetWalkPosition() { remembered = {}; }

RecordNode* visibleAt(TypeDescriptor& type, std::uint32_t n) {
  if (!ordinaryIterators(type)) return walkTo(type, n);
  // A hidden type has no visible records, so the index is not consulted.
  if (typeHidden(type)) return nullptr;
  return type.index.select(n, visibleMask(type));
}

bool visibleIndexOf(TypeDescriptor& type, RecordNode* record, std::uint32_t& index) {
  if (ordinaryIterators(type)) {
    // A record of another type, or one that is not visible, gets false before rank is asked.
    if (record->type != type.id || !isVisible(type, *record)) return false;
    index = type.index.rank(record, visibleMask(type));
    return true;
  }
  // Right after visibleAt returned this same record, the answer comes without any walk.
  if (remembered.type == &type && remembered.record == record) {
    index = remembered.index;
    return true;
  }
  RecordNode* walker = nullptr;
  // A full walk from position 0; the match is remembered so a following visibleAt near it is
  // short.
  for (std::uint32_t i = 0; type.methods.nextVisible(type, walker) == ST_OK; ++i) {
    if (walker == record) {
      remembered = {&type, record, i};
      index = i;
      return true;
    }
  }
  return false;
}

std::uint32_t countVisible(TypeDescriptor& type, std::uint16_t bits) {
  // The index shortcut serves only bits == 0; with any bits set, each visible record is tested
  // with has(bits).
  if (bits == 0 && ordinaryIterators(type)) return typeHidden(type) ? 0 : type.index.count(visibleMask(type));
  std::uint32_t count = 0;
  RecordNode* record = nullptr;
  while (type.methods.nextVisible(type, record) == ST_OK)
    if (record->has(bits)) ++count;
  return count;
}

}  // namespace mivora::store
