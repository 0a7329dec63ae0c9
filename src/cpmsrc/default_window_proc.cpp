// The base behaviour every class falls back on: focus changes travel down
// the tree to the window they concern, a destroyed window's queued messages
// are dropped, a close request ends the innermost loop.  Keyboard navigation,
// templates, help and mouse forwarding join it with the dialogs and menus.
#include "cpmsrc/default_window_proc.h"

#include "cpmsrc/messages.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/rud_state.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"

namespace mivora::rud {

namespace {

// The child of hwnd that is target or holds it; 0 when none.
WindowHandle childOnPathTo(WindowHandle hwnd, WindowHandle target) {
  for (WindowHandle h = target; h != kNoWindow;) {
    const WindowRecord* w = windowRecord(h);
    if (w == nullptr) return kNoWindow;
    if (w->parent == hwnd) return h;
    h = w->parent;
  }
  return kNoWindow;
}

MResult routeFocus(WindowHandle hwnd, MParam mp1, MParam mp2) {
  const auto gaining = static_cast<WindowHandle>(lowWord(mp1));
  const auto losing = static_cast<WindowHandle>(highWord(mp1));
  if (mp2 != 0 && gaining == hwnd) {
    const WindowRecord* w = windowRecord(hwnd);
    if (w != nullptr && w->id == ID_CLIENT) {
      const WindowHandle first = nextFocusItem(hwnd, kNoWindow, EDI_FIRSTTABITEM);
      if (first != kNoWindow) return sendMessage(first, MSG_SETFOCUS, makePair(first, losing), mp2);
    }
    return hwnd;
  }
  const WindowHandle concerned = mp2 != 0 ? gaining : losing;
  if (const WindowHandle child = childOnPathTo(hwnd, concerned); child != kNoWindow) {
    return sendMessage(child, MSG_SETFOCUS, mp1, mp2);
  }
  return mp2 == 0 && losing == hwnd ? hwnd : 0;
}

}  // namespace

MResult defWindowProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  switch (msg) {
    case MSG_CREATE: return 1;
    case MSG_DESTROY: purgeMessages(hwnd, 0, 0, PURGE_NONE); return 1;
    case MSG_SETFOCUS: return routeFocus(hwnd, mp1, mp2);
    case MSG_TIMER:
    case MSG_ERASEBACKGROUND: return 1;
    case MSG_CLOSE: postMessage(kDesktop, MSG_QUIT, 0, 0); return 1;
    default: return 0;
  }
}

}  // namespace mivora::rud
