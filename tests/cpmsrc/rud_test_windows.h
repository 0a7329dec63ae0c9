#pragma once
// Window classes for the window-system tests: a procedure that records every
// message it gets (and draws its id when painting), frames that route focus
// like real frames, and helpers to make windows in one line.
#include <string>
#include <vector>

#include "cpmsrc/screen_draw.h"
#include "cpmsrc/window_system.h"

namespace mivora::rud::testwin {

struct Received {
  WindowHandle hwnd;
  MessageId msg;
  MParam mp1;
  MParam mp2;
  friend bool operator==(const Received&, const Received&) = default;
};

inline std::vector<Received>& log() {
  static std::vector<Received> received;
  return received;
}

// The messages of one kind, in the order they came.
inline std::vector<Received> received(MessageId msg) {
  std::vector<Received> out;
  for (const Received& r : log()) {
    if (r.msg == msg) out.push_back(r);
  }
  return out;
}

// Windows that got msg, in order.
inline std::vector<WindowHandle> receivers(MessageId msg) {
  std::vector<WindowHandle> out;
  for (const Received& r : log()) {
    if (r.msg == msg) out.push_back(r.hwnd);
  }
  return out;
}

// Paints the window's text in its top-left cell and passes everything else
// to the superclass.
inline MResult recordingProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  log().push_back({hwnd, msg, mp1, mp2});
  if (msg == MSG_PAINT) {
    const WindowRecord* w = windowRecord(hwnd);
    fillRect(w->rect, ' ', 0x07);
    drawText(w->rect.x, w->rect.y, w->textView(), 0x07, false);
    return 1;
  }
  return callSuperclassProc(hwnd, msg, mp1, mp2);
}

// Classes registered per test (the harness rebuilds the class table).
struct Classes {
  std::uint16_t plain;  // a control or client
  Classes() {
    log().clear();
    plain = registerClass(CLASS_WINDOW, recordingProc);
    // Frames get the recording procedure over the default one, so that focus
    // is passed down as a real frame passes it.
    setClassEntry(CLASS_FRAME, CLASS_WINDOW, recordingProc);
  }
};

inline WindowHandle make(std::uint16_t cls, WindowHandle parent, std::int16_t id, const Rect& rect,
                         std::uint32_t style = WS_VISIBLE, std::string_view text = "",
                         WindowHandle insertBehind = kInsertLast) {
  return createWindow(parent, cls, id, style, text, rect, 0, insertBehind, 0);
}

}  // namespace mivora::rud::testwin
