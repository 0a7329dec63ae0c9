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
  // A new handle for node; kNullHandle when no slot can be had.
  std::uint32_t acquire(RecordNode* node);
  void release(std::uint32_t handle);
  // The live record of a handle; nullptr for the null handle and stale ones.
  RecordNode* find(std::uint32_t handle) const;
  void clear();

 private:
  // A slot holds its record, or, while free, the generation its next
  // handle gets: (generation << 1) | 1.  The record keeps its own handle,
  // which tells a stale handle from a live one.
  std::vector<std::uintptr_t> slots_;
  // Freed slots are reused oldest first, so a stale handle stays stale long.
  std::deque<std::uint32_t> free_;
};

}  // namespace mivora::store
