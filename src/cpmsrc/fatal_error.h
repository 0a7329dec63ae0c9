#pragma once
// The window system's one fatal-error hook.  Internal inconsistencies (bad
// handle, table full, queue full) are reported here; the hook returns and the
// operation answers with its own fallback (0 handle, -1, nothing queued).
#include <cstdint>

namespace mivora::rud {

enum FatalErrorCode : std::int32_t {
  FE_NO_FREE_TIMER = 4,
  FE_WINDOW_TABLE_EMPTY = 8,
  FE_WINDOW_TABLE_EXHAUSTED = 16,
  FE_NO_FREE_CLASS = 32,
  FE_LAST_CLASS_TAKEN = 64,
  FE_BAD_WINDOW_HANDLE = 128,
  FE_BAD_CLASS_ID = 512,
  FE_CREATE_FAILED = 1024,
  FE_QUEUE_FULL = 2048,
  FE_LAST_TIMER_TAKEN = 4096,
  FE_BREAK_EXIT = 0x2000,
};

using FatalErrorHook = void (*)(std::int32_t code);

// Reports code to the hook in use (none: nothing happens).
void fatalError(std::int32_t code);
// Installs hook (nullptr: none) and returns the previous one.
FatalErrorHook setFatalErrorHook(FatalErrorHook hook);

}  // namespace mivora::rud
