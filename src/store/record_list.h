#pragma once
// The work every type shares: ordering records, linking and unlinking them,
// finding duplicates, visibility, the filter bit and the counters.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "store/record_store.h"
#include "store/type_descriptor.h"

namespace mivora::store {

// Two sort-key fields compared: negative when a sorts first.  Case and accents
// are folded over the whole field first (a field that is a prefix of the other
// sorts first); the raw bytes only break a tie, so upper case comes first.
int compareKeyField(std::string_view a, std::string_view b);
int compareSortKeys(std::span<const std::uint8_t> keys, const Fields& a, const Fields& b);
// The same with a stored record's fields, read only as far as they decide.
int compareSortKeys(std::span<const std::uint8_t> keys, const RecordNode& a, const Fields& b);
inline bool keysEqual(const TypeDescriptor& type, const Fields& a, const Fields& b) {
  return compareSortKeys(type.sortKeys, a, b) == 0;
}

// A new unlinked record holding a copy of text, with its handle; nullptr
// when memory is short (nothing is kept then).
RecordNode* newRecord(TypeId type, std::string_view text);
// Releases the handle, the text (unless shared) and the node.
void freeRecord(RecordNode* record);

// fresh: the record's fields when the caller has split them already;
// freshHash: what they hash to in the type's duplicate index, when known.
void linkAt(TypeDescriptor& type, OrderIndex::Position position, RecordNode* record, const Fields* fresh = nullptr,
            const std::uint32_t* freshHash = nullptr);
void linkAfter(TypeDescriptor& type, RecordNode* after, RecordNode* record);
void linkBefore(TypeDescriptor& type, RecordNode* before, RecordNode* record);
void unlink(TypeDescriptor& type, RecordNode* record);
// Puts the type's records in the given order (the same records), with their
// duplicate groups and order count rebuilt.
void relinkInOrder(TypeDescriptor& type, const std::vector<RecordNode*>& records);
// Counts the neighbours out of sort-key order again (after the keys changed).
void recountInversions(TypeDescriptor& type);

// Where a record with these fields goes: after every record with keys not
// greater than its own.  neighbour is the record it follows (null: the first).
struct InsertionPoint {
  OrderIndex::Position position;
  RecordNode* neighbour = nullptr;
};
InsertionPoint findInsertionPoint(const TypeDescriptor& type, const Fields& fresh);
// The same, looked for from hint, a record of the type that sorts before the
// new one or with equal keys (nullptr, or a record that sorts after it, or a
// list out of order: the whole list is searched).  hintChecked: the caller
// knows that hint does not sort after the new one.
InsertionPoint findInsertionPoint(const TypeDescriptor& type, const Fields& fresh, const RecordNode* hint,
                                  bool hintChecked = false);

// Visits the records whose sort keys equal fresh's: from neighbour backwards,
// then from the neighbour's successor forwards, leaving out skip.  Answers the
// first that duplicates fresh (and, for twins, is selected).  freshHash:
// what fresh hashes to in the type's duplicate index, when known.
RecordNode* findDuplicate(const TypeDescriptor& type, RecordNode* neighbour, const Fields& fresh,
                          const RecordNode* skip = nullptr, const std::uint32_t* freshHash = nullptr);
RecordNode* findSelectedTwin(const TypeDescriptor& type, RecordNode* neighbour, const Fields& fresh,
                             const RecordNode* skip = nullptr, const std::uint32_t* freshHash = nullptr);

// Whether the duplicate groups give the walk's answers: the list is in
// sort-key order and every record is in its group.
bool duplicateGroupsAnswer(const TypeDescriptor& type);

// How a new record stands against the records already stored.
enum class Admission { New, FlaggedNew, Duplicate };
// Decides it the way insertion does: a selected twin is deselected when twins
// are being deselected.  duplicate receives the record that fresh duplicates.
Admission admit(TypeDescriptor& type, RecordNode* neighbour, const Fields& fresh, const RecordNode* skip,
                RecordNode** duplicate = nullptr, const std::uint32_t* freshHash = nullptr);

// The insertSorted slot shared by every type.
int commonInsertSorted(TypeDescriptor& type, RecordNode* record);
// The same for a record whose fields the caller has split already.
int insertSorted(TypeDescriptor& type, RecordNode* record, const Fields& fresh);
// The same for a record known to duplicate no stored record (its duplicate
// search would find none): linked at its sorted place, not a duplicate.
void insertUnique(TypeDescriptor& type, RecordNode* record, const Fields& fresh);
// The same with the place looked for from hint (see findInsertionPoint).
void insertUnique(TypeDescriptor& type, RecordNode* record, const Fields& fresh, const RecordNode* hint,
                  bool hintChecked = false);

// Sets or clears the filter bit from the type's criteria.
void computeFilterBit(TypeDescriptor& type, RecordNode& record);
// Changes flag bits and keeps the index counts right.
void changeFlags(TypeDescriptor& type, RecordNode& record, std::uint16_t mask, std::uint16_t value);

// Visibility under the view mode and the type's filter.
bool typeHidden(const TypeDescriptor& type);
std::uint16_t visibleMask(const TypeDescriptor& type);
bool isVisible(const TypeDescriptor& type, const RecordNode& record);
int commonNextVisible(const TypeDescriptor& type, RecordNode*& record);
int commonPrevVisible(const TypeDescriptor& type, RecordNode*& record);

// The device size of a record (type op 14).
std::uint32_t deviceSize(TypeDescriptor& type, const RecordNode& record);
// The counters for a record that joins or leaves the list.
void countIn(TypeDescriptor& type, const RecordNode& record);
// The same with the record's device size known.
void countIn(TypeDescriptor& type, const RecordNode& record, std::uint32_t size);
void countOut(TypeDescriptor& type, const RecordNode& record);

// The remove slot shared by every type but Schedule.
RecordNode* commonRemove(TypeDescriptor& type, RecordNode* record);
// The setFlags slot shared by every type but Schedule.
int commonSetFlags(TypeDescriptor& type, RecordNode* record, std::uint16_t mask, std::uint16_t value);
// The getText slot shared by every type but Schedule.
int commonGetText(const TypeDescriptor& type, const RecordNode* record, std::string* out);

}  // namespace mivora::store

namespace mivora::store {

// Gives a linked record a new text in place, keeping its handle and place:
// the filter bit and the byte totals follow.  false (nothing changed) when
// memory is short.
bool rewriteText(TypeDescriptor& type, RecordNode& record, std::string_view text);

// The update that replaces: the old record (if any) goes, a new one with the
// old flags is inserted sorted.  A change that would be refused as a
// duplicate is refused before the old record is touched.
int replaceRecord(TypeDescriptor& type, RecordNode* old, std::string& line, std::string_view text);

// The update that changes the text in place (Memo, and To Do while the
// record keeps its place), with the duplicate bookkeeping of both texts.
int updateInPlace(TypeDescriptor& type, RecordNode* record, std::string& line, std::string_view text);

}  // namespace mivora::store
