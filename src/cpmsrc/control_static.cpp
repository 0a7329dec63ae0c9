// Static text: a label that draws its text as a block and never keeps the
// focus or the keys; both go to its parent.
#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/control_common.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/screen_draw.h"
#include "cpmsrc/windows.h"

namespace mivora::rud {

using namespace control;

namespace {

void paintStatic(WindowHandle hwnd) {
  const WindowRecord& w = record(hwnd);
  const std::uint8_t attr = roleAttribute(ROLE_STATIC);
  drawTextBlock(w.textView(), w.rect, attr & 0x0F, attr >> 4, w.style & 0xFFFF);
}

// The parent takes the focus in the static's place, through its own focus
// handling (a dialog's client passes it on to its first tab stop).
MResult passFocusToParent(WindowHandle hwnd, MParam mp1) {
  const WindowHandle parent = record(hwnd).parent;
  if (parent == kNoWindow || parent == kDesktop) return 0;
  return sendMessage(parent, MSG_SETFOCUS, makePair(parent, highWord(mp1)), 1);
}

}  // namespace

MResult staticTextProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  switch (msg) {
    case MSG_CREATE:
      // Without SS_HOTKEYS a '~' is shown as it is (a message naming a file
      // "~notes"): no letter the user cannot see may take the keys.
      if (!hasStyle(hwnd, SS_HOTKEYS)) windowRecord(hwnd)->mnemonic = -1;
      return callSuperclassProc(hwnd, msg, mp1, mp2);
    case MSG_PAINT: paintStatic(hwnd); return 0;
    case MSG_SETFOCUS:
      if (mp2 != 0 && lowWord(mp1) == hwnd) return passFocusToParent(hwnd, mp1);
      return callSuperclassProc(hwnd, msg, mp1, mp2);
    case MSG_BUTTON1DOWN: {
      const WindowHandle parent = record(hwnd).parent;
      if (parent != kDesktop) setFocus(parent);
      return 1;
    }
    case MSG_CHAR: return sendMessage(record(hwnd).parent, msg, mp1, mp2);
    case MSG_ENABLE: return enableControl(hwnd, mp1 != 0);
    case MSG_SHOW: return showControl(hwnd, mp1 != 0);
    default: return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace mivora::rud
