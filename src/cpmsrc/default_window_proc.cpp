// The base behaviour every class falls back on: a window's children from its
// template, focus changes travelling down the tree to the window they
// concern, mouse messages forwarded to the child under the pointer (or a
// drag of the window itself), help, a close request ending the innermost
// loop, and the keyboard navigation of keyboard_navigation.cpp.
#include "cpmsrc/default_window_proc.h"

#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/keyboard_navigation.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"

namespace mivora::rud {

namespace {

// The window being dragged by default handling, and the capture before it.
WindowHandle gDragWindow = kNoWindow;
WindowHandle gCaptureBeforeDrag = kNoWindow;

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

void createTemplateChildren(WindowHandle hwnd) {
  const WindowRecord* w = windowRecord(hwnd);
  const std::uint16_t templateId = w->templateId;
  // The items carry their dialog's template id too: an item must not build
  // the template again inside itself.
  const WindowRecord* parent = windowRecord(w->parent);
  if (parent != nullptr && parent->classId != CLASS_FRAME && parent->templateId == templateId) return;
  const DialogRecord* header = findDialogTemplate(static_cast<std::int16_t>(templateId));
  if (header == nullptr) return;
  for (int i = 1; i <= header->count && isWindowInUse(hwnd); ++i) {
    const DialogRecord& item = header[i];
    const std::string_view text = item.text != nullptr ? std::string_view(item.text, item.textLength) : "";
    createWindow(hwnd, item.classId, item.id, item.style, text, makeRect(item.x, item.y, item.xExtent, item.yExtent),
                 templateId, kInsertLast, 0);
  }
}

MResult routeFocus(WindowHandle hwnd, MParam mp1, MParam mp2) {
  const auto gaining = static_cast<WindowHandle>(lowWord(mp1));
  const auto losing = static_cast<WindowHandle>(highWord(mp1));
  if (mp2 != 0 && gaining == hwnd) {
    const WindowRecord* w = windowRecord(hwnd);
    if (w != nullptr && w->id == ID_CLIENT) {
      const WindowHandle picked = w->templateId == static_cast<std::uint16_t>(kMessageBoxTemplate)
                                      ? queryDefaultButton(hwnd)
                                      : nextFocusItem(hwnd, kNoWindow, EDI_FIRSTTABITEM);
      if (picked != kNoWindow) return sendMessage(picked, MSG_SETFOCUS, makePair(picked, losing), mp2);
    }
    setCursorPos(Point{-1, -1});
    return hwnd;
  }
  const WindowHandle concerned = mp2 != 0 ? gaining : losing;
  if (const WindowHandle child = childOnPathTo(hwnd, concerned); child != kNoWindow) {
    return sendMessage(child, MSG_SETFOCUS, mp1, mp2);
  }
  return mp2 == 0 && losing == hwnd ? hwnd : 0;
}

bool listKeepsEnter(WindowHandle list) {
  const WindowRecord* w = windowRecord(list);
  return w == nullptr || (w->style & LS_KEEPENTER) != 0;
}

MResult pressDefaultButton(WindowHandle parent) {
  const WindowHandle button = queryDefaultButton(parent);
  if (button != kNoWindow) sendMessage(button, MSG_BUTTON_CLICK, 0, 0);
  return 1;
}

MResult handleMouse(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (gDragWindow != kNoWindow) {
    if (msg == MSG_BUTTON1UP) {
      gDragWindow = kNoWindow;
      setCapture(gCaptureBeforeDrag);
    }
    return 1;
  }
  const WindowRecord* w = windowRecord(hwnd);
  const Point relative{lowSigned(mp1), highSigned(mp1)};
  const Point screenPoint = windowToScreen(w->rect, relative);
  const WindowHandle under = pointInSize(w->rect, relative) ? windowFromPoint(screenPoint) : kNoWindow;
  if (under == kNoWindow || (under != hwnd && !isDescendant(hwnd, under))) {
    if (msg == MSG_BUTTON1DOWN) {
      beep();
      return 0;
    }
    return 0;
  }
  if (under != hwnd) {
    const WindowHandle child = childOnPathTo(hwnd, under);
    const Point p = screenToWindow(windowRecord(child)->rect, screenPoint);
    return sendMessage(child, msg, makePair(p.x, p.y), mp2);
  }
  if (msg == MSG_BUTTON1DOWN) {
    gDragWindow = hwnd;
    gCaptureBeforeDrag = queryCapture();
    setCapture(hwnd);
    setFocus(hwnd);
  }
  return 1;
}

}  // namespace

MResult defWindowProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  switch (msg) {
    case MSG_CREATE: createTemplateChildren(hwnd); return 1;
    case MSG_DESTROY:
      purgeMessages(hwnd, 0, 0, PURGE_NONE);
      if (gDragWindow == hwnd) gDragWindow = kNoWindow;
      return 1;
    case MSG_SETFOCUS: return routeFocus(hwnd, mp1, mp2);
    case MSG_HELP: showHelpIndex(); return 1;
    case MSG_TIMER:
    case MSG_ERASEBACKGROUND: return 1;
    case MSG_CLOSE: postMessage(kDesktop, MSG_QUIT, 0, 0); return 1;
    case MSG_CONTROL:
      if (highSigned(mp1) != LN_ENTER) return 0;
      // A list that passes Enter (and a double click) on presses the default
      // button through the key itself: pressing it here as well would press
      // it twice.  Only a list that keeps Enter is helped here.
      if (!listKeepsEnter(windowFromId(hwnd, lowSigned(mp1)))) return 1;
      // The list's report reaches its dialog's client, whose own children
      // hold the buttons; the parent's are asked first.
      if (queryDefaultButton(queryWindow(hwnd, QW_PARENT)) != kNoWindow) {
        return pressDefaultButton(queryWindow(hwnd, QW_PARENT));
      }
      return pressDefaultButton(hwnd);
    case MSG_CHAR: return handleKey(hwnd, mp1, mp2);
    case MSG_MOUSEWHEEL: {
      // A window that does not scroll passes the wheel to the one holding it.
      const WindowHandle parent = queryWindow(hwnd, QW_PARENT);
      if (parent == kNoWindow || parent == kDesktop) return 0;
      const WindowRecord* w = windowRecord(hwnd);
      const WindowRecord* p = windowRecord(parent);
      return sendMessage(parent, MSG_MOUSEWHEEL,
                         makePair(lowSigned(mp1) + w->rect.x - p->rect.x, highSigned(mp1) + w->rect.y - p->rect.y), mp2);
    }
    default:
      if (msg >= MSG_MOUSEMOVE && msg <= MSG_BUTTON2DBLCLK) return handleMouse(hwnd, msg, mp1, mp2);
      return 0;
  }
}

}  // namespace mivora::rud
