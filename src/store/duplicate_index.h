#pragma once
// An index kept beside a type's list for the duplicate test.  Records whose
// deciding fields (the sort keys together with the fields the type's equals
// test looks at) are equal byte for byte form a group; a group is kept in list
// order and found through a hash table.  "Which stored record does this one
// duplicate" then looks at the group instead of walking every record with
// equal sort keys (all Memos, all To Dos of one Done state).  Repeat
// occurrences are not kept: they are found through their definitions' groups.
#include <cstdint>
#include <span>
#include <vector>

#include "store/record_fields.h"
#include "store/record_node.h"

namespace mivora::store {

class OrderIndex;

class DuplicateIndex {
 public:
  DuplicateIndex() = default;
  DuplicateIndex(const DuplicateIndex&) = delete;
  DuplicateIndex& operator=(const DuplicateIndex&) = delete;

  // The deciding fields, by number; empty: the whole text decides.
  void setKey(std::span<const std::uint8_t> fields);

  // What the deciding fields hash to.  A caller that looks a record's group
  // up and then inserts it hashes it once and hands the hash to both.
  std::uint32_t hashOf(const Fields& fields) const;
  // The first record (in list order) of the group fresh would join; nullptr
  // when no stored record has fresh's deciding fields.
  RecordNode* group(const Fields& fresh) const { return group(fresh, hashOf(fresh)); }
  RecordNode* group(const Fields& fresh, std::uint32_t hash) const;
  // Adds a linked record to its group, at its place in the list (an
  // occurrence is left out).  fresh: the record's fields when the caller has
  // split them already; hash: what they hash to, when known.
  void insert(RecordNode* record, const OrderIndex& order, const Fields* fresh = nullptr,
              const std::uint32_t* hash = nullptr);
  // Adds a record known to come after every member of its group.
  void append(RecordNode* record);
  void erase(RecordNode* record);
  void clear();

  // False after the table could not grow: the groups are incomplete and the
  // store must walk the list instead (until the next clear).
  bool usable() const { return usable_; }

  static RecordNode* lastOf(const RecordNode* first) { return keyed(*first).prevTwin; }
  static RecordNode* nextOf(const RecordNode* member) { return keyed(*member).nextTwin; }
  static RecordNode* prevOf(const RecordNode* member) { return keyed(*member).prevTwin; }
  static bool isFirst(const RecordNode* record) { return nextOf(prevOf(record)) == nullptr; }
  // Whether a record is the only member of its group (false when it is in none).
  static bool isAlone(const RecordNode* record) { return prevOf(record) == record && nextOf(record) == nullptr; }

 private:
  template <class FieldSource>
  std::uint32_t keyHash(FieldSource& fields) const;
  std::uint32_t hashOf(const RecordNode& record) const;
  // Whether a stored record has these deciding fields.
  bool matches(const RecordNode& record, const Fields& fields) const;
  std::size_t home(std::uint32_t hash) const { return hash & (slots_.size() - 1); }
  // The slot holding the first record of fields' group, or the empty slot where it would go.
  std::size_t slotFor(const Fields& fields, std::uint32_t hash) const;
  bool reserveOneMore();
  void emptySlot(std::size_t slot);
  // Adds a record as the first of a new group, or returns the group's first.
  RecordNode* joinOrFound(RecordNode* record, const Fields* fresh, const std::uint32_t* hash, std::size_t& slot);

  std::span<const std::uint8_t> key_;
  // The deciding fields as runs of consecutive ones, each hashed as one piece.
  struct KeyRun {
    std::uint8_t first;
    std::uint8_t last;
  };
  std::vector<KeyRun> runs_;
  std::vector<RecordNode*> slots_;  // first records of groups; a power of two in size
  std::vector<std::uint32_t> hashes_;  // the hash of each slot's group
  std::size_t used_ = 0;
  bool usable_ = true;
};

}  // namespace mivora::store
