// Creating and destroying windows.  A new window goes on top of the z-order
// and its area is marked dirty; destroying moves the focus out of the tree
// first, tells every window of the tree, then frees children before parents.
#include <algorithm>
#include <vector>

#include "cpmsrc/fatal_error.h"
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

// Code page 437 upper case from 0x80 up (mnemonics of accented letters).
constexpr std::uint8_t upperCp437(std::uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
  switch (c) {
    case 0x81: return 0x9A;
    case 0x82: return 0x90;
    case 0x83: case 0x85: case 0xA0: return 'A';
    case 0x84: return 0x8E;
    case 0x86: return 0x8F;
    case 0x87: return 0x80;
    case 0x88: case 0x89: case 0x8A: return 'E';
    case 0x8B: case 0x8C: case 0x8D: case 0xA1: return 'I';
    case 0x91: return 0x92;
    case 0x93: case 0x95: case 0xA2: return 'O';
    case 0x94: return 0x99;
    case 0x96: case 0x97: case 0xA3: return 'U';
    case 0xA4: return 0xA5;
    default: return c;
  }
}

void linkChild(WindowHandle parent, WindowHandle hwnd, WindowHandle insertBehind) {
  auto& s = state();
  WindowRecord& p = s.windows[parent];
  WindowRecord& w = s.windows[hwnd];
  w.parent = parent;
  if (insertBehind == kInsertFirst || p.firstChild == kNoWindow) {
    w.nextSibling = p.firstChild;
    if (p.firstChild != kNoWindow) s.windows[p.firstChild].prevSibling = hwnd;
    p.firstChild = hwnd;
    return;
  }
  // After the named sibling; when it is not a sibling, last.
  WindowHandle after = p.firstChild;
  while (after != insertBehind && s.windows[after].nextSibling != kNoWindow) after = s.windows[after].nextSibling;
  WindowRecord& a = s.windows[after];
  w.prevSibling = after;
  w.nextSibling = a.nextSibling;
  if (a.nextSibling != kNoWindow) s.windows[a.nextSibling].prevSibling = hwnd;
  a.nextSibling = hwnd;
}

void unlinkChild(WindowHandle hwnd) {
  auto& s = state();
  WindowRecord& w = s.windows[hwnd];
  if (w.prevSibling != kNoWindow) {
    s.windows[w.prevSibling].nextSibling = w.nextSibling;
  } else if (w.parent != kNoWindow && s.windows[w.parent].firstChild == hwnd) {
    s.windows[w.parent].firstChild = w.nextSibling;
  }
  if (w.nextSibling != kNoWindow) s.windows[w.nextSibling].prevSibling = w.prevSibling;
}

void collectBottomUp(WindowHandle hwnd, std::vector<WindowHandle>& out) {
  for (WindowHandle c = state().windows[hwnd].firstChild; c != kNoWindow; c = state().windows[c].nextSibling) {
    collectBottomUp(c, out);
  }
  out.push_back(hwnd);
}

Rect paintArea(const WindowRecord& w) { return (w.style & WS_SHADOW) != 0 ? withShadow(w.rect) : w.rect; }

// The topmost frame outside the dying tree, or 0.
WindowHandle topmostOtherFrame(WindowHandle dying) {
  const auto& s = state();
  for (WindowHandle h = s.zTop; h != kNoWindow; h = s.windows[h].zBelow) {
    if (isDescendant(dying, h)) continue;
    if (isClassDerived(s.windows[h].classId, CLASS_FRAME)) return h;
  }
  return kNoWindow;
}

void moveFocusOut(WindowHandle hwnd) {
  auto& s = state();
  if (!isDescendant(hwnd, s.focus)) return;
  const WindowHandle parent = s.windows[hwnd].parent;
  setFocus(parent != kDesktop ? parent : topmostOtherFrame(hwnd));
  // A window that refuses the focus must not leave it on a freed record.
  if (isDescendant(hwnd, s.focus)) s.focus = kNoWindow;
  if (isDescendant(hwnd, s.activeFrame)) {
    s.activeFrame = kNoWindow;
    s.activeClient = kNoWindow;
  }
}

// The core's own references to a freed window are dropped with it.
void forgetWindow(WindowHandle hwnd) {
  auto& s = state();
  if (s.focus == hwnd) s.focus = kNoWindow;
  if (s.activeFrame == hwnd) s.activeFrame = kNoWindow;
  if (s.activeClient == hwnd) s.activeClient = kNoWindow;
  if (s.capture == hwnd) s.capture = kNoWindow;
  if (s.modal == hwnd) s.modal = kNoWindow;
  if (s.lastPress.window == hwnd) s.lastPress.window = kNoWindow;
  bool timersChanged = false;
  for (detail::Timer& t : s.timers) {
    if (t.busy && t.owner == hwnd) {
      t = detail::Timer{};
      timersChanged = true;
    }
  }
  if (timersChanged) detail::recomputeTimerDue();
}

}  // namespace

std::int16_t mnemonicOf(std::string_view text) {
  const std::size_t tilde = text.find('~');
  if (tilde == std::string_view::npos || tilde + 1 >= text.size()) return -1;
  return upperCp437(static_cast<std::uint8_t>(text[tilde + 1]));
}

WindowHandle createWindow(WindowHandle parent, std::uint16_t classId, std::int16_t id, std::uint32_t style,
                          std::string_view text, const Rect& rect, std::uint16_t templateId,
                          WindowHandle insertBehind, MParam createParam) {
  const WindowRecord* p = windowRecord(parent);
  if (p == nullptr || !isWindowInUse(parent) || classEntry(classId) == nullptr) {
    fatalError(FE_CREATE_FAILED);
    return kNoWindow;
  }
  const Rect parentRect = p->rect;
  const WindowHandle hwnd = allocWindowRecord();
  if (hwnd == kNoWindow) {
    fatalError(FE_CREATE_FAILED);
    return kNoWindow;
  }
  linkChild(parent, hwnd, insertBehind);
  detail::zPutOnTop(hwnd);

  WindowRecord& w = state().windows[hwnd];
  w.classId = classId;
  w.id = id;
  w.style = style & ~WS_CREATED;
  setWindowText(hwnd, text);
  w.mnemonic = mnemonicOf(text.substr(0, w.textLength));
  w.rect = makeRect(rect.x + parentRect.x, rect.y + parentRect.y, rect.xExtent, rect.yExtent);
  w.templateId = templateId;
  w.userData = 0;
  invalidateRect(paintArea(w));

  sendMessage(hwnd, MSG_CREATE, createParam, 0);
  // A procedure may destroy its window while creating it.
  if (isWindowInUse(hwnd)) state().windows[hwnd].style |= WS_CREATED;
  sendMessage(parent, MSG_CHILDCREATED, static_cast<MParam>(id), 0);
  return hwnd;
}

int destroyWindow(WindowHandle hwnd) {
  // The desktop is never destroyed; a stale handle names nothing to destroy.
  if (hwnd == kNoWindow || hwnd == kDesktop || !isWindowInUse(hwnd)) return 1;
  moveFocusOut(hwnd);
  broadcastMessage(hwnd, MSG_DESTROY, 0, 0, 1);
  if (!isWindowInUse(hwnd)) return 1;  // destroyed while handling MSG_DESTROY
  invalidateRect(paintArea(state().windows[hwnd]));

  std::vector<WindowHandle> order;
  collectBottomUp(hwnd, order);
  for (WindowHandle h : order) {
    unlinkChild(h);
    detail::zUnlink(h);
    forgetWindow(h);
    freeWindowRecord(h);
  }
  return 1;
}

}  // namespace mivora::rud
