/*
 * Routes all allocation through malloc and realloc. The first failure enters a low-memory state
 * once: the emergency reserve is freed, ERR_LOW_MEMORY is reported, and the listener is told.
 * recoverMemory leaves that state once the reserve can be allocated again. The work buffer is
 * allocated once by reserveMemory and lent through lendWorkBuffer. failuresPlanned lets tests
 * force failures.
 */
#include "startup/memory.h"

#include <cstdlib>

#include "cpmsrc/string_ids.h"
#include "startup/errors.h"

namespace mivora::startup {

namespace {

struct MemoryState {
  bool low = false;
  bool armed = true;
  void* reserve = nullptr;
  std::uint8_t* work = nullptr;
  int failuresPlanned = 0;
  std::function<void(bool)> listener;
  std::function<void()> reloadList;
};

MemoryState& state() {
  static MemoryState instance;
  return instance;
}

// Each allocate or reallocate call uses up one planned failure.
bool plannedFailure() {
  MemoryState& s = state();
  if (s.failuresPlanned <= 0) return false;
  --s.failuresPlanned;
  return true;
}

void* rawAllocate(std::size_t size) { return plannedFailure() ? nullptr : std::malloc(size == 0 ? 1 : size); }

void enterLowMemory() {
  MemoryState& s = state();
  // A second failure while low, or any failure while disarmed, shows no message and calls no
  // listener.
  if (s.low || !s.armed) return;
  std::free(s.reserve);
  s.reserve = nullptr;
  s.low = true;
  report(rud::ERR_LOW_MEMORY);
  if (s.listener) s.listener(true);
}

}  // namespace

void* allocate(std::size_t size) {
  void* block = rawAllocate(size);
  if (block == nullptr) enterLowMemory();
  return block;
}

void* reallocate(void* block, std::size_t size) {
  // On failure realloc leaves block untouched, so the caller still owns it.
  void* resized = plannedFailure() ? nullptr : std::realloc(block, size == 0 ? 1 : size);
  if (resized == nullptr) enterLowMemory();
  return resized;
}

void release(void* block) { std::free(block); }

bool lowMemory(bool enter) {
  if (enter) enterLowMemory();
  return state().low;
}

void setLowMemoryArmed(bool armed) { state().armed = armed; }
bool lowMemoryArmed() { return state().armed; }

void reserveMemory() {
  MemoryState& s = state();
  // If the reserve cannot be allocated, memory becomes low and later calls skip it, but the work
  // buffer is still attempted.
  if (!s.low && s.reserve == nullptr) s.reserve = allocate(kEmergencyReserveSize);
  if (s.work == nullptr) s.work = static_cast<std::uint8_t*>(allocate(kWorkBufferSize));
}

bool recoverMemory() {
  MemoryState& s = state();
  if (!s.low) return false;
  // rawAllocate keeps a failed retry from calling enterLowMemory. The state stays low and true is
  // returned.
  s.reserve = rawAllocate(kEmergencyReserveSize);
  if (s.reserve == nullptr) return true;
  s.low = false;
  report(rud::ERR_MEMORY_RESTORED);
  if (s.listener) s.listener(false);
  return false;
}

void setLowMemoryListener(std::function<void(bool low)> listener) { state().listener = std::move(listener); }

std::span<std::uint8_t> workBuffer() {
  MemoryState& s = state();
  return s.work == nullptr ? std::span<std::uint8_t>() : std::span<std::uint8_t>(s.work, kWorkBufferSize);
}

std::span<std::uint8_t> lendWorkBuffer(std::size_t size) {
  MemoryState& s = state();
  if (size == 0) {
    if (s.reloadList) s.reloadList();
    return {};
  }
  // Any size from 1 to 15360 gets the whole buffer; 20000 gets an empty span.
  if (size > kWorkBufferSize) return {};
  return workBuffer();
}

void setReloadListHook(std::function<void()> hook) { state().reloadList = std::move(hook); }

void failNextAllocations(int n) { state().failuresPlanned = n; }

void resetMemory() {
  MemoryState& s = state();
  std::free(s.reserve);
  std::free(s.work);
  // Assigning a default MemoryState restores low false and armed true, and clears the hooks and
  // planned failures.
  s = MemoryState();
}

}  // namespace mivora::startup
