#include "store/handle_table.h"

#include <new>

namespace mivora::store {

namespace {
constexpr int kSlotBits = 22;
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr std::uint32_t kGenerationMask = (1u << (32 - kSlotBits)) - 1;

std::uint32_t slotOf(std::uint32_t handle) { return handle & kSlotMask; }
std::uint32_t generationOf(std::uint32_t handle) { return handle >> kSlotBits; }
}  // namespace

std::uint32_t HandleTable::acquire(RecordNode* node) {
  std::uint32_t slot;
  try {
    if (slots_.empty()) slots_.emplace_back();  // slot 0 stays unused: handle 0 is null
    if (!free_.empty()) {
      slot = free_.front();
      free_.pop_front();
    } else {
      if (slots_.size() > kSlotMask) return kNullHandle;
      slot = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
    }
  } catch (const std::bad_alloc&) {
    return kNullHandle;
  }
  slots_[slot].node = node;
  return slots_[slot].generation << kSlotBits | slot;
}

void HandleTable::release(std::uint32_t handle) {
  std::uint32_t slot = slotOf(handle);
  if (find(handle) == nullptr) return;
  slots_[slot].node = nullptr;
  slots_[slot].generation = (slots_[slot].generation + 1) & kGenerationMask;
  try {
    free_.push_back(slot);
  } catch (const std::bad_alloc&) {
    // The slot is lost for reuse; nothing else depends on it.
  }
}

RecordNode* HandleTable::find(std::uint32_t handle) const {
  std::uint32_t slot = slotOf(handle);
  if (slot == 0 || slot >= slots_.size()) return nullptr;
  const Slot& entry = slots_[slot];
  return entry.generation == generationOf(handle) ? entry.node : nullptr;
}

void HandleTable::clear() {
  slots_.clear();
  free_.clear();
}

}  // namespace mivora::store
