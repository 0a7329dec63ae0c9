// Window records live in one fixed table.  Free records form a list through
// their parent field; taking from the head and returning at the tail means a
// freed handle comes back only after every other free handle was used, so a
// stale handle names a cleared record for a long time rather than a new window.
#include "cpmsrc/window_table.h"

#include "cpmsrc/fatal_error.h"
#include "cpmsrc/rud_state.h"

namespace mivora::rud {

using detail::state;

namespace {
constexpr WindowHandle kFirstFree = 2;
constexpr WindowHandle kLastHandle = kWindowCount - 1;
}  // namespace

void initWindowTable() {
  auto& s = state();
  s.windows.fill(WindowRecord{});
  s.inUse.reset();
  s.inUse.set(kDesktop);
  for (WindowHandle h = kFirstFree; h < kLastHandle; ++h) s.windows[h].parent = static_cast<WindowHandle>(h + 1);
  s.freeHead = kFirstFree;
  s.freeTail = kLastHandle;
  s.windowsInUse = 0;
  s.windowsHighWater = 0;
  s.zTop = kDesktop;
  s.zBottom = kDesktop;
}

WindowHandle allocWindowRecord() {
  auto& s = state();
  const WindowHandle taken = s.freeHead;
  if (taken == kNoWindow) {
    fatalError(FE_WINDOW_TABLE_EMPTY);
    return kNoWindow;
  }
  s.freeHead = s.windows[taken].parent;
  s.windows[taken].parent = kNoWindow;
  s.inUse.set(taken);
  if (s.freeHead == kNoWindow) {
    s.freeTail = kNoWindow;
    fatalError(FE_WINDOW_TABLE_EXHAUSTED);
  }
  ++s.windowsInUse;
  if (s.windowsInUse > s.windowsHighWater) s.windowsHighWater = s.windowsInUse;
  return taken;
}

void freeWindowRecord(WindowHandle hwnd) {
  auto& s = state();
  // The desktop is never freed: it is the root every window hangs from.
  // A record freed twice would put a loop into the free list.
  if (hwnd <= kDesktop || hwnd > kLastHandle || !s.inUse.test(hwnd)) {
    fatalError(FE_BAD_WINDOW_HANDLE);
    return;
  }
  s.windows[hwnd] = WindowRecord{};
  s.inUse.reset(hwnd);
  if (s.freeTail == kNoWindow) {
    s.freeHead = hwnd;
  } else {
    s.windows[s.freeTail].parent = hwnd;
  }
  s.freeTail = hwnd;
  --s.windowsInUse;
}

WindowRecord* windowRecord(WindowHandle hwnd) {
  if (hwnd == kNoWindow) return nullptr;
  if (hwnd > kLastHandle) {
    fatalError(FE_BAD_WINDOW_HANDLE);
    return nullptr;
  }
  return &state().windows[hwnd];
}

bool isWindowInUse(WindowHandle hwnd) { return hwnd < kWindowCount && state().inUse.test(hwnd); }

int windowsInUse() { return state().windowsInUse; }
int windowsHighWater() { return state().windowsHighWater; }

}  // namespace mivora::rud
