#pragma once
// The program's memory operations and its low-memory state.  Every
// allocation goes through allocate/reallocate; when one fails, the program
// enters the low-memory state once (message 135): a 2560-byte emergency
// reserve is given back, and the memory-hungry commands stay disabled until
// the reserve can be allocated again after all records were freed (message 94).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace mivora::startup {

inline constexpr std::size_t kEmergencyReserveSize = 2560;
inline constexpr std::size_t kWorkBufferSize = 15360;

// A block of at least size bytes, or nullptr (after entering the low-memory
// state).  A size of 0 is served as 1 so that a block is a block.
void* allocate(std::size_t size);
// Resizes block (nullptr allocates).  On failure returns nullptr after
// entering the low-memory state, and block stays valid and unchanged.
void* reallocate(void* block, std::size_t size);
void release(void* block);

// Enters the low-memory state when enter is set (nothing happens when memory
// is already low or the reaction is disarmed); returns whether memory is low.
bool lowMemory(bool enter = false);

// The reaction is armed at start; the file viewer disarms it while it shows a
// file, so that its own allocation failures do not count.
void setLowMemoryArmed(bool armed);
bool lowMemoryArmed();

// Start-up: the emergency reserve (unless memory is already low) and the
// shared work buffer.  Failures enter the low-memory state.
void reserveMemory();

// The record store calls this after it freed all records: when memory is low
// and the reserve can be allocated again, the state is left and message 94
// is reported.  Returns whether memory is still low.
bool recoverMemory();

// Called whenever the state changes (entered: true, left: false), after the
// message; the main window re-applies its low-memory menu here.
void setLowMemoryListener(std::function<void(bool low)> listener);

// The shared work buffer: the active record view keeps its list lines in it.
// Empty when it could not be allocated.
std::span<std::uint8_t> workBuffer();

// The buffer's lender, for the help system and the disk-file transfers.
// Asked for size bytes (1..15360) it hands out the whole buffer; above that,
// or without a buffer, it refuses with an empty span.  Asked with 0 it takes
// the buffer back and asks the active view to refill its list.
std::span<std::uint8_t> lendWorkBuffer(std::size_t size);
// Sends APP_RELOAD_LIST to the active view window; filled by the main window.
void setReloadListHook(std::function<void()> hook);

// Tests: the next n allocations (and reallocations) fail.
void failNextAllocations(int n);

// Frees the reserve and the work buffer and restores the state at start:
// memory not low, reaction armed, no hooks, no planned failures (tests).
void resetMemory();

}  // namespace mivora::startup
