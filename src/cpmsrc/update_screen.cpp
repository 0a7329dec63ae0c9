// The screen update: every window that meets the dirty rectangle repaints
// itself into the off-screen copy, bottom to top, and only the dirty
// rectangle goes to the display.  Any number of invalidations between two
// updates cost one pass.
#include "cpmsrc/messages.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/rud_state.h"
#include "cpmsrc/window_table.h"
#include "platform/console.h"

namespace mivora::rud {

using detail::state;

namespace {

constexpr Rect kScreenRect = makeRect(0, 0, platform::kScreenColumns - 1, platform::kScreenRows - 1);

bool isPainted(const WindowRecord& w) {
  constexpr std::uint32_t kBoth = WS_VISIBLE | WS_CREATED;
  return (w.style & kBoth) == kBoth;
}

}  // namespace

void invalidateRect(const Rect& screenRect) {
  const Rect onScreen = intersectRect(screenRect, kScreenRect);
  if (isEmptyRect(onScreen)) return;
  state().dirty = unionRect(state().dirty, onScreen);
}

void invalidateScreen() { invalidateRect(kScreenRect); }

Rect dirtyRect() { return state().dirty; }

int updateScreen() {
  auto& s = state();
  if (isEmptyRect(s.dirty)) return 0;
  Rect area = s.dirty;
  // Emptied before the pass: a window that asks for a repaint while painting
  // gets it on the next update instead of losing it.
  s.dirty = kEmptyRect;

  WindowHandle start = s.zBottom;
  if (const WindowRecord* modal = windowRecord(s.modal); modal != nullptr && isWindowInUse(s.modal)) {
    area = intersectRect(area, modal->rect);
    start = s.modal;
  }
  if (isEmptyRect(area)) return 1;

  detail::fillDesktopPattern(area);
  for (WindowHandle h = start; h != kNoWindow;) {
    const WindowRecord& w = s.windows[h];
    const WindowHandle above = w.zAbove;
    const Rect covered = (w.style & WS_SHADOW) != 0 ? withShadow(w.rect) : w.rect;
    if (isPainted(w) && !isEmptyRect(intersectRect(covered, area))) sendMessage(h, MSG_PAINT, 0, 0);
    h = above;
  }
  detail::presentToDisplay(area);
  return 1;
}

}  // namespace mivora::rud
