#pragma once
// Message numbers of the window system's core.  Control messages and menu
// messages have headers of their own; numbers from 4096 up belong to the
// application.
#include "cpmsrc/rud_types.h"

namespace mivora::rud {

enum CoreMessage : MessageId {
  MSG_CREATE = 1,            // mp1 createParam
  MSG_DESTROY = 2,
  MSG_ENABLE = 4,            // mp1 1 enable, 0 disable
  MSG_SHOW = 5,              // mp1 1 show, 0 hide
  MSG_ACTIVATE = 13,         // the frame tells its client that it became active
  MSG_NOTIFY_PARENT = 14,    // mp1 (control id, code); code -2: out of memory
  MSG_SETFOCUS = 15,         // mp1 (gaining, losing), mp2 1 gaining / 0 losing
  MSG_CHILDCREATED = 17,     // mp1 child id, sign-extended
  MSG_COMMAND = 32,          // mp1 command id
  MSG_HELP = 34,             // mp1 help id
  MSG_PAINT = 35,            // posted: mp1 0 or pointer to a screen Rect
  MSG_TIMER = 36,            // mp1 timer id
  MSG_CLOSE = 41,
  MSG_QUIT = 42,             // mp1 result, mp2 1 quit the program / 0 innermost loop
  MSG_CLASSCHANGED = 46,
  MSG_CONTROL = 48,          // mp1 (control id, notification code), mp2 data
  MSG_VSCROLL = 49,          // mp1 (scroll bar id, track length), mp2 (position, code)
  MSG_ERASEBACKGROUND = 79,
  // Mouse: mp1 (x, y) relative to the receiving window, mp2 (event bits, button bits).
  MSG_MOUSEMOVE = 112,
  MSG_BUTTON1DOWN = 113,
  MSG_BUTTON1UP = 114,
  MSG_BUTTON1DBLCLK = 115,
  MSG_BUTTON2DOWN = 116,
  MSG_BUTTON2UP = 117,
  MSG_BUTTON2DBLCLK = 118,
  MSG_BUTTON3DOWN = 119,
  MSG_BUTTON3UP = 120,
  MSG_BUTTON3DBLCLK = 121,
  MSG_CHAR = 122,            // mp1 (shift flags, scan code << 8), mp2 key code
  // The wheel turned over the window: mp1 (x, y) relative to it, mp2 the
  // lines to scroll (negative: up).  Unhandled, it goes on to the parent.
  MSG_MOUSEWHEEL = 123,
  MSG_MENU_QUERYSELID = 394, // a menu answers its highlighted item id (-1 none)
  MSG_MENU_END = 405,        // closes the menu
};

constexpr bool isMouseMessage(MessageId msg) { return msg >= MSG_MOUSEMOVE && msg <= MSG_BUTTON3DBLCLK; }

// Shift flags in the low word of MSG_CHAR's mp1.
inline constexpr std::uint16_t KF_SHIFT = 0x08;
inline constexpr std::uint16_t KF_CTRL = 0x10;
inline constexpr std::uint16_t KF_ALT = 0x20;
// Typed by a paste of the terminal, which ends with KEY_PASTE_END.
inline constexpr std::uint16_t KF_PASTED = 0x40;

}  // namespace mivora::rud
