#pragma once
// Record handles: the 32-bit numbers that record lines carry.  A handle is a
// slot of this table plus the slot's generation, so a line that names a record
// which has since been removed names nothing rather than another record.
#include <cstdint>
#include <deque>
#include <vector>

namespace mivora::store {

struct RecordNode;

inline constexpr std::uint32_t kNullHandle = 0;

class HandleTable {
 public:
  HandleTable() = default;
  ~HandleTable();
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // A new handle for node; kNullHandle (after entering the low-memory state)
  // when no slot can be had.
  std::uint32_t acquire(RecordNode* node);
  void release(std::uint32_t handle);
  // The live record of a handle; nullptr for the null handle and stale ones.
  RecordNode* find(std::uint32_t handle) const;
  void clear();

  // Slots a handle can name: more records than memory can hold.
  static std::uint32_t capacity();

 private:
  // A slot holds its record, or, while free, the generation its next
  // handle gets: (generation << 1) | 1.  The record keeps its own handle,
  // which tells a stale handle from a live one.
  using Slot = std::uintptr_t;
  Slot& slot(std::uint32_t index) const;

  // Slots live in pages of a fixed size: the table grows without copying
  // what it holds, so a store of millions of records never needs the table
  // twice over while it grows.
  // Pages come from the store's allocator, so a page that cannot be had
  // enters the low-memory state like any record that cannot.
  std::vector<Slot*> pages_;
  std::uint32_t used_ = 0;  // slots handed out at least once (slot 0 included)
  // Freed slots are reused oldest first, so a stale handle stays stale long.
  std::deque<std::uint32_t> free_;
};

}  // namespace mivora::store
