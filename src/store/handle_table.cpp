#include "store/handle_table.h"

#include <new>

#include "store/record_node.h"
#include "store/store_memory.h"

namespace mivora::store {

namespace {
// 26 bits of slot (67 million records, far more than memory holds) and 6 of
// generation: with the oldest free slot reused first, a stale line would have
// to outlive 64 reuses of its slot to name another record.
constexpr int kSlotBits = 26;
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr std::uint32_t kGenerationMask = (1u << (32 - kSlotBits)) - 1;
constexpr std::uintptr_t kFreeMark = 1;
constexpr int kPageBits = 16;
constexpr std::uint32_t kPageSize = 1u << kPageBits;

std::uint32_t slotOf(std::uint32_t handle) { return handle & kSlotMask; }
std::uint32_t generationOf(std::uint32_t handle) { return handle >> kSlotBits; }
std::uintptr_t freeSlot(std::uint32_t generation) { return static_cast<std::uintptr_t>(generation) << 1 | kFreeMark; }
}  // namespace

std::uint32_t HandleTable::capacity() { return kSlotMask; }

HandleTable::Slot& HandleTable::slot(std::uint32_t index) const {
  return pages_[index >> kPageBits][index & (kPageSize - 1)];
}

std::uint32_t HandleTable::acquire(RecordNode* node) {
  std::uint32_t index;
  try {
    if (!free_.empty()) {
      index = free_.front();
      free_.pop_front();
    } else {
      if (used_ > kSlotMask) {
        memoryExhausted();
        return kNullHandle;
      }
      if (used_ == pages_.size() * kPageSize) {
        pages_.reserve(pages_.size() + 1);
        auto* page = static_cast<Slot*>(allocateMemory(kPageSize * sizeof(Slot)));
        if (page == nullptr) return kNullHandle;
        pages_.push_back(page);
      }
      if (used_ == 0) slot(used_++) = freeSlot(0);  // slot 0 stays unused: handle 0 is null
      index = used_++;
      slot(index) = freeSlot(0);
    }
  } catch (const std::bad_alloc&) {
    memoryExhausted();
    return kNullHandle;
  }
  auto generation = static_cast<std::uint32_t>(slot(index) >> 1);
  slot(index) = reinterpret_cast<std::uintptr_t>(node);
  return generation << kSlotBits | index;
}

void HandleTable::release(std::uint32_t handle) {
  if (find(handle) == nullptr) return;
  std::uint32_t index = slotOf(handle);
  slot(index) = freeSlot((generationOf(handle) + 1) & kGenerationMask);
  try {
    free_.push_back(index);
  } catch (const std::bad_alloc&) {
    // The slot is lost for reuse; nothing else depends on it.
  }
}

RecordNode* HandleTable::find(std::uint32_t handle) const {
  std::uint32_t index = slotOf(handle);
  if (index == 0 || index >= used_ || (slot(index) & kFreeMark) != 0) return nullptr;
  auto* node = reinterpret_cast<RecordNode*>(slot(index));
  return node->handle == handle ? node : nullptr;
}

HandleTable::~HandleTable() { clear(); }

void HandleTable::clear() {
  for (Slot* page : pages_) freeMemory(page);
  std::vector<Slot*>().swap(pages_);
  used_ = 0;
  free_.clear();
}

}  // namespace mivora::store
