// Focus, the active frame and client, capture and the modal window.  The
// focus protocol asks the gaining side first (through its frame) and lets it
// name the window that really takes the focus, then tells the losing side.
#include <vector>

#include "cpmsrc/messages.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/rud_state.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"

namespace mivora::rud {

using detail::state;

namespace {

bool isFrameOrDesktopClass(std::uint16_t classId) {
  return isClassDerived(classId, CLASS_FRAME) || isClassDerived(classId, CLASS_DESKTOP);
}

bool frameIsCovered(WindowHandle frame) {
  const auto& s = state();
  for (WindowHandle h = s.windows[frame].zAbove; h != kNoWindow; h = s.windows[h].zAbove) {
    if (isFrameOrDesktopClass(s.windows[h].classId)) return true;
  }
  return false;
}

// The window before its children, children in sibling order; frames and
// clients are walked but stay where they are.
void raiseTree(WindowHandle hwnd) {
  auto& s = state();
  const WindowRecord& w = s.windows[hwnd];
  if (!isClassDerived(w.classId, CLASS_FRAME) && w.id != ID_CLIENT) detail::zPutOnTop(hwnd);
  for (WindowHandle c = w.firstChild; c != kNoWindow; c = s.windows[c].nextSibling) raiseTree(c);
}

// A covered frame comes to the top with everything it holds, in the order
// they had among themselves: its controls must not stay below the frame,
// which would paint its interior over them.
void raiseFrameWithItsWindows(WindowHandle frame) {
  auto& s = state();
  std::vector<WindowHandle> tree;
  for (WindowHandle h = s.zBottom; h != kNoWindow; h = s.windows[h].zAbove) {
    if (h == frame || isDescendant(frame, h)) tree.push_back(h);
  }
  for (const WindowHandle h : tree) detail::zPutOnTop(h);
}

}  // namespace

bool setFocus(WindowHandle hwnd) {
  auto& s = state();
  if (hwnd == s.focus) return true;
  if (hwnd != kNoWindow && !isWindowInUse(hwnd)) return false;
  const WindowHandle oldFocus = s.focus;
  const MParam pair = makePair(hwnd, oldFocus);
  WindowHandle frame = kDesktop;
  WindowHandle taker = kNoWindow;
  if (hwnd != kNoWindow) {
    frame = queryWindow(hwnd, QW_FRAME);
    taker = static_cast<WindowHandle>(sendMessage(frame != kDesktop ? frame : hwnd, MSG_SETFOCUS, pair, 1));
    if (taker == kNoWindow) return false;
    if (taker == s.focus) return true;
  }
  const WindowHandle loser = isDescendant(s.activeFrame, oldFocus) ? s.activeFrame : oldFocus;
  sendMessage(loser, MSG_SETFOCUS, pair, 0);
  if (hwnd == kNoWindow) {
    s.focus = kNoWindow;
    s.activeFrame = kNoWindow;
    s.activeClient = kNoWindow;
    return true;
  }
  if (frame != kDesktop) {
    s.activeFrame = frame;
    s.activeClient = windowFromId(frame, ID_CLIENT);
  }
  // A procedure may answer with a handle that is no window; the focus then
  // stays with the window asked for.
  s.focus = isWindowInUse(taker) ? taker : hwnd;
  if (frame != kDesktop && frameIsCovered(frame)) raiseFrameWithItsWindows(frame);
  raiseTree(s.focus);
  return true;
}

WindowHandle queryFocus() { return state().focus; }
WindowHandle queryActiveFrame() { return state().activeFrame; }
WindowHandle queryActiveClient() { return state().activeClient; }

WindowHandle setActiveClient(WindowHandle hwnd) {
  const WindowHandle previous = state().activeClient;
  state().activeClient = hwnd;
  return previous;
}

void setCapture(WindowHandle hwnd) { state().capture = hwnd; }
WindowHandle queryCapture() { return state().capture; }

WindowHandle setModalWindow(WindowHandle hwnd) {
  const WindowHandle previous = state().modal;
  state().modal = hwnd;
  return previous;
}
WindowHandle queryModalWindow() { return state().modal; }

}  // namespace mivora::rud
