// The z-order list holds every window, the desktop at the bottom.  The paint
// pass walks it upward, windowFromPoint downward.
#include "cpmsrc/rud_state.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"

namespace mivora::rud {

using detail::state;

namespace detail {

// The top or bottom end moves only when hwnd is that end. For a window that is not linked in, only
// its own links are cleared.
void zUnlink(WindowHandle hwnd) {
  auto& s = state();
  WindowRecord& w = s.windows[hwnd];
  if (w.zAbove != kNoWindow) {
    s.windows[w.zAbove].zBelow = w.zBelow;
  } else if (s.zTop == hwnd) {
    s.zTop = w.zBelow;
  }
  if (w.zBelow != kNoWindow) {
    s.windows[w.zBelow].zAbove = w.zAbove;
  } else if (s.zBottom == hwnd) {
    s.zBottom = w.zAbove;
  }
  w.zAbove = kNoWindow;
  w.zBelow = kNoWindow;
}

void zPutOnTop(WindowHandle hwnd) {
  auto& s = state();
  // Already on top: unlinking and relinking would be wasted work.
  if (s.zTop == hwnd) return;
  zUnlink(hwnd);
  WindowRecord& w = s.windows[hwnd];
  w.zBelow = s.zTop;
  w.zAbove = kNoWindow;
  if (s.zTop != kNoWindow) s.windows[s.zTop].zAbove = hwnd;
  s.zTop = hwnd;
  // In an empty list the window is both top and bottom.
  if (s.zBottom == kNoWindow) s.zBottom = hwnd;
}

// Placing a window above itself, or above 0, is ignored. When below was the top, hwnd becomes the
// new top.
void zPutAbove(WindowHandle hwnd, WindowHandle below) {
  auto& s = state();
  if (hwnd == below || below == kNoWindow) return;
  zUnlink(hwnd);
  WindowRecord& w = s.windows[hwnd];
  WindowRecord& b = s.windows[below];
  w.zBelow = below;
  w.zAbove = b.zAbove;
  if (b.zAbove != kNoWindow) {
    s.windows[b.zAbove].zBelow = hwnd;
  } else {
    s.zTop = hwnd;
  }
  b.zAbove = hwnd;
}

}  // namespace detail

WindowHandle zOrderTop() { return state().zTop; }
WindowHandle zOrderBottom() { return state().zBottom; }

}  // namespace mivora::rud
