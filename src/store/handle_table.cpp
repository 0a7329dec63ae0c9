#include "store/handle_table.h"

#include <new>

#include "store/record_node.h"

namespace mivora::store {

namespace {
constexpr int kSlotBits = 22;
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr std::uint32_t kGenerationMask = (1u << (32 - kSlotBits)) - 1;
constexpr std::uintptr_t kFreeMark = 1;

std::uint32_t slotOf(std::uint32_t handle) { return handle & kSlotMask; }
std::uint32_t generationOf(std::uint32_t handle) { return handle >> kSlotBits; }
std::uintptr_t freeSlot(std::uint32_t generation) { return static_cast<std::uintptr_t>(generation) << 1 | kFreeMark; }
}  // namespace

std::uint32_t HandleTable::acquire(RecordNode* node) {
  std::uint32_t slot;
  try {
    if (slots_.empty()) slots_.push_back(freeSlot(0));  // slot 0 stays unused: handle 0 is null
    if (!free_.empty()) {
      slot = free_.front();
      free_.pop_front();
    } else {
      if (slots_.size() > kSlotMask) return kNullHandle;
      slot = static_cast<std::uint32_t>(slots_.size());
      slots_.push_back(freeSlot(0));
    }
  } catch (const std::bad_alloc&) {
    return kNullHandle;
  }
  auto generation = static_cast<std::uint32_t>(slots_[slot] >> 1);
  slots_[slot] = reinterpret_cast<std::uintptr_t>(node);
  return generation << kSlotBits | slot;
}

void HandleTable::release(std::uint32_t handle) {
  if (find(handle) == nullptr) return;
  std::uint32_t slot = slotOf(handle);
  slots_[slot] = freeSlot((generationOf(handle) + 1) & kGenerationMask);
  try {
    free_.push_back(slot);
  } catch (const std::bad_alloc&) {
    // The slot is lost for reuse; nothing else depends on it.
  }
}

RecordNode* HandleTable::find(std::uint32_t handle) const {
  std::uint32_t slot = slotOf(handle);
  if (slot == 0 || slot >= slots_.size() || (slots_[slot] & kFreeMark) != 0) return nullptr;
  auto* node = reinterpret_cast<RecordNode*>(slots_[slot]);
  return node->handle == handle ? node : nullptr;
}

void HandleTable::clear() {
  std::vector<std::uintptr_t>().swap(slots_);
  free_.clear();
}

}  // namespace mivora::store
