// The window tree: relations, lookups by id and point, and the operations
// that walk a window with all its descendants.
#include "cpmsrc/messages.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/rud_state.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"

namespace mivora::rud {

using detail::state;

namespace {

// Visits a window before its children, depth first, in sibling order. The next sibling is read
// before recursing, so the walk continues even if a visit changes that child's sibling link. An
// unknown handle ends the walk of that branch.
template <typename Visit>
void forTree(WindowHandle hwnd, Visit&& visit) {
  WindowRecord* w = windowRecord(hwnd);
  if (w == nullptr) return;
  visit(*w);
  for (WindowHandle child = w->firstChild; child != kNoWindow;) {
    const WindowRecord* c = windowRecord(child);
    if (c == nullptr) break;
    const WindowHandle next = c->nextSibling;
    forTree(child, visit);
    child = next;
  }
}

}  // namespace

// QW_FRAME starts at hwnd itself and climbs parents to the first window whose class derives from
// CLASS_FRAME, falling back to the desktop. For hwnd 0 the loop does not run and the desktop is
// returned.
WindowHandle queryWindow(WindowHandle hwnd, int relation) {
  const WindowRecord* w = windowRecord(hwnd);
  if (relation == QW_FRAME) {
    for (WindowHandle h = hwnd; h != kNoWindow;) {
      const WindowRecord* r = windowRecord(h);
      if (r == nullptr) break;
      if (isClassDerived(r->classId, CLASS_FRAME)) return h;
      h = r->parent;
    }
    return kDesktop;
  }
  if (w == nullptr) return kNoWindow;
  switch (relation) {
    case QW_PARENT: return w->parent;
    case QW_FIRSTCHILD: return w->firstChild;
    case QW_NEXTSIBLING: return w->nextSibling;
    case QW_PREVSIBLING: return w->prevSibling;
    // Unknown relations give 0.
    default: return kNoWindow;
  }
}

// Checks the parent itself, then only its direct children, not grandchildren; the first match in
// sibling order wins.
WindowHandle windowFromId(WindowHandle parent, std::int16_t id) {
  const WindowRecord* p = windowRecord(parent);
  if (p == nullptr) return kNoWindow;
  if (p->id == id) return parent;
  for (WindowHandle child = p->firstChild; child != kNoWindow;) {
    const WindowRecord* c = windowRecord(child);
    if (c == nullptr) break;
    if (c->id == id) return child;
    child = c->nextSibling;
  }
  return kNoWindow;
}

// A window counts as its own descendant: hwnd equal to ancestor returns true on the first step.
bool isDescendant(WindowHandle ancestor, WindowHandle hwnd) {
  if (ancestor == kNoWindow) return false;
  // Bounded by the table size, in case of a damaged parent chain.
  WindowHandle h = hwnd;
  for (int steps = 0; h != kNoWindow && steps < kWindowCount; ++steps) {
    if (h == ancestor) return true;
    const WindowRecord* w = windowRecord(h);
    if (w == nullptr) return false;
    h = w->parent;
  }
  return false;
}

WindowHandle windowFromPoint(Point p) {
  const auto& s = state();
  for (WindowHandle h = s.zTop; h != kNoWindow; h = s.windows[h].zBelow) {
    const WindowRecord& w = s.windows[h];
    // Hidden or disabled windows are skipped without blocking, so the point falls through to
    // whatever window lies below them.
    if ((w.style & WS_VISIBLE) == 0 || (w.style & WS_DISABLED) != 0) continue;
    if (pointInRect(w.rect, p)) return h;
  }
  return kNoWindow;
}

// value is not masked. With mask WS_VISIBLE and value 0, visibility is cleared, but any bit set in
// value is set even if it lies outside mask.
void setWindowBits(WindowHandle hwnd, std::uint32_t mask, std::uint32_t value) {
  if (WindowRecord* w = windowRecord(hwnd)) w->style = (w->style & ~mask) | value;
}

// The record keeps the caller's pointer, so the characters must outlive the window. A length above
// 255 is stored as 255. The result is 1 even for an unknown handle.
int setWindowText(WindowHandle hwnd, std::string_view text) {
  if (WindowRecord* w = windowRecord(hwnd)) {
    w->textLength = static_cast<std::uint8_t>(text.size() > 255 ? 255 : text.size());
    w->text = text.data();
  }
  return 1;
}

int showWindowTree(WindowHandle hwnd, bool show) {
  forTree(hwnd, [show](WindowRecord& w) {
    // Skips only this record: forTree still descends into its children, so children of a disabled
    // window change visibility.
    if ((w.style & WS_DISABLED) != 0) return;
    w.style = show ? (w.style | WS_VISIBLE) : (w.style & ~WS_VISIBLE);
  });
  return 1;
}

// The offset is added to every rect in the tree and narrowed back to 16 bits.
void moveWindowTree(WindowHandle hwnd, int dx, int dy) {
  forTree(hwnd, [dx, dy](WindowRecord& w) {
    w.rect.x = static_cast<std::int16_t>(w.rect.x + dx);
    w.rect.y = static_cast<std::int16_t>(w.rect.y + dy);
  });
}

void invalidateWindowTree(WindowHandle hwnd) {
  forTree(hwnd, [](WindowRecord& w) {
    // A shadowed window has its rect enlarged by withShadow, so the shadow area is repainted as
    // well.
    invalidateRect((w.style & WS_SHADOW) != 0 ? withShadow(w.rect) : w.rect);
  });
}

// The menu bar is looked up among the desktop's direct children by ID_MENU.
void closeMenus() { sendMessage(windowFromId(kDesktop, ID_MENU), MSG_MENU_END, 0, 0); }

}  // namespace mivora::rud
