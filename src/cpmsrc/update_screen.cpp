// The screen update: every window that meets the dirty rectangle repaints
// itself into the off-screen copy, bottom to top, and only the dirty
// rectangle goes to the display.  Any number of invalidations between two
// updates cost one pass.
#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/rud_state.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/screen_draw.h"
#include "cpmsrc/window_table.h"

namespace mivora::rud {

using detail::state;

namespace {

constexpr std::uint8_t kDesktopCharacter = 0xB0;

bool isPainted(const WindowRecord& w) {
  constexpr std::uint32_t kBoth = WS_VISIBLE | WS_CREATED;
  return (w.style & kBoth) == kBoth;
}

}  // namespace

void invalidateRect(const Rect& screenRect) { addDirtyRect(intersectRect(screenRect, kScreenRect)); }

void invalidateScreen() { invalidateDisplay(); }

Rect dirtyRect() { return screen().paintClip; }
Rect paintingArea() { return state().paintArea; }

int updateScreen() {
  auto& s = state();
  Rect area = screen().paintClip;
  if (isEmptyRect(area)) return 0;
  // Emptied before the pass: a window that asks for a repaint while painting
  // gets it on the next update instead of losing it.
  screen().paintClip = kEmptyRect;

  WindowHandle start = s.zBottom;
  if (s.modal != kNoWindow && isWindowInUse(s.modal)) {
    area = intersectRect(area, s.windows[s.modal].rect);
    start = s.modal;
  }
  if (isEmptyRect(area)) return 1;

  beginPaint(true);
  s.paintArea = area;
  fillRect(area, kDesktopCharacter, roleAttribute(ROLE_DESKTOP));
  for (WindowHandle h = start; h != kNoWindow;) {
    const WindowRecord& w = s.windows[h];
    const WindowHandle above = w.zAbove;
    const Rect covered = (w.style & WS_SHADOW) != 0 ? withShadow(w.rect) : w.rect;
    if (isPainted(w) && !isEmptyRect(intersectRect(covered, area))) sendMessage(h, MSG_PAINT, 0, 0);
    h = above;
  }
  s.paintArea = kEmptyRect;
  copyToDisplay(area);
  endPaint();
  return 1;
}

}  // namespace mivora::rud
