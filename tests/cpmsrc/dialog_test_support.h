#pragma once
// Dialog tests: stand-in push buttons, labels and fields on the real class
// rows (so that the dialog code finds them by class), a small template
// table, and a record of what each key found while a dialog runs.
#include <string>
#include <vector>

#include "cpmsrc/controls.h"
#include "cpmsrc/default_window_proc.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/screen_draw.h"
#include "cpmsrc/window_system.h"
#include "support/rud_harness.h"

namespace mivora::rud::dialogtest {


// Keys as the keyboard reports them.
inline constexpr std::uint16_t kEsc = 0x011B;
inline constexpr std::uint16_t kEnter = 0x1C0D;
inline constexpr std::uint16_t kTab = 0x0F09;
inline constexpr std::uint16_t kShiftTab = 0x0F00;
inline constexpr std::uint16_t kUp = 0x4800;
inline constexpr std::uint16_t kDown = 0x5000;
inline constexpr std::uint16_t kLeft = 0x4B00;
inline constexpr std::uint16_t kRight = 0x4D00;
inline constexpr std::uint16_t kCtrlTab = 0x8F00;

struct Seen {
  std::int16_t id;  // of the window, when it got the message
  MessageId msg;
  MParam mp1;
  MParam mp2;
};
inline std::vector<Seen>& seen() {
  static std::vector<Seen> log;
  return log;
}

// A push button: clicked, it reports BN_CLICKED to its parent; keys go to
// the default handling.  Paints "[text]".
inline MResult buttonProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  const WindowRecord* w = windowRecord(hwnd);
  if (msg == MSG_BUTTON_CLICK) {
    seen().push_back({windowRecord(hwnd)->id, msg, mp1, mp2});
    sendMessage(w->parent, MSG_CONTROL, makePair(w->id, 1), 0);
    return 1;
  }
  if (msg == MSG_PAINT) {
    std::string caption;
    for (char c : w->textView()) {
      if (c != '~') caption += c;
    }
    if ((w->style & WS_VISIBLE) != 0) drawText(w->rect.x, w->rect.y, "[" + caption + "]", 0x07, true);
    return 1;
  }
  return defWindowProc(hwnd, msg, mp1, mp2);
}

// A label: draws its text as the static control does.
inline MResult labelProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  const WindowRecord* w = windowRecord(hwnd);
  if (msg == MSG_PAINT) {
    if ((w->style & WS_VISIBLE) != 0) drawTextBlock(w->textView(), w->rect, 7, 0, w->style & 0xFFFF);
    return 1;
  }
  return defWindowProc(hwnd, msg, mp1, mp2);
}

// A field that records the keys it is handed and passes them on.
inline MResult fieldProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg == MSG_CHAR) seen().push_back({windowRecord(hwnd)->id, msg, mp1, mp2});
  return defWindowProc(hwnd, msg, mp1, mp2);
}

// What the focus was each time the loop took a key (before handling it).
inline std::vector<std::int16_t>& focusAtKeys() {
  static std::vector<std::int16_t> ids;
  return ids;
}
inline void recordFocus(const QueuedMessage& m) {
  if (m.msg != MSG_CHAR) return;
  const WindowRecord* w = windowRecord(queryFocus());
  focusAtKeys().push_back(w != nullptr ? w->id : 0);
}

// Items of the test dialog, ids 11..14 in one group, then OK and Cancel.
inline constexpr std::int16_t kTestTemplate = 100;
inline constexpr std::uint32_t kTestFrameStyle = WS_VISIBLE | FS_ERASE | FS_BORDER | FS_TITLE | FS_CLOSEBOX | FS_MODAL;
inline const DialogRecord kTestTable[] = {
    {7, CLASS_FRAME, 6, " Test ", kTestFrameStyle, 10, 5, 40, 10, kTestTemplate},
    {0, CLASS_STATIC, 6, "~Name:", WS_VISIBLE | WS_GROUP | TEXT_HOT_KEYS, 2, 1, 5, 0, -1},
    {0, CLASS_CHECKBOX, 6, "~Alpha", WS_VISIBLE | WS_TABSTOP | WS_GROUP, 2, 2, 9, 0, 11},
    {0, CLASS_CHECKBOX, 5, "~Beta", WS_VISIBLE, 2, 3, 9, 0, 12},
    {0, CLASS_CHECKBOX, 6, "~Gamma", WS_VISIBLE | WS_DISABLED, 2, 4, 9, 0, 13},
    {0, CLASS_CHECKBOX, 6, "~Delta", WS_VISIBLE, 2, 5, 9, 0, 14},
    {0, CLASS_BUTTON, 3, "~OK", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFAULT, 2, 8, 9, 0, DID_OK},
    {0, CLASS_BUTTON, 7, "~Cancel", WS_VISIBLE | WS_TABSTOP, 20, 8, 9, 0, DID_CANCEL},
    {0, 0, 0, nullptr, 0, 0, 0, 0, 0, kTemplateTableEnd},
};

// The harness with the stand-in controls and the test templates.
struct DialogFixture {
  testing::RudHarness ui;
  DialogFixture() {
    setClassEntry(CLASS_BUTTON, CLASS_WINDOW, buttonProc);
    setClassEntry(CLASS_STATIC, CLASS_WINDOW, labelProc);
    setClassEntry(CLASS_CHECKBOX, CLASS_WINDOW, fieldProc);
    setDialogTemplateTable(kTestTable);
    seen().clear();
    focusAtKeys().clear();
  }
  ~DialogFixture() { setDialogTemplateTable(nullptr); }
  DialogFixture(const DialogFixture&) = delete;
  DialogFixture& operator=(const DialogFixture&) = delete;
};

// A dialog procedure with nothing of its own.
inline MResult plainDialogProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg == MSG_CONTROL) {
    dismissDialog(hwnd, lowSigned(mp1));
    return 1;
  }
  return defDialogProc(hwnd, msg, mp1, mp2);
}

}  // namespace mivora::rud::dialogtest
