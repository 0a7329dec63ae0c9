#pragma once
// What the control procedures share: their instance data, reports to the
// parent, repaint requests, key decoding and the few state changes every
// control answers the same way.  Only the control files include this.
#include <cstdint>
#include <string_view>

#include "cpmsrc/rud_types.h"
#include "cpmsrc/window_table.h"

namespace mivora::rud::control {

// Key codes the controls read (scan code << 8 | character).
inline constexpr std::uint16_t kKeyEnter = 0x1C0D;
inline constexpr std::uint16_t kKeySpace = 0x3920;
inline constexpr std::uint16_t kKeyEsc = 0x011B;
inline constexpr std::uint16_t kKeyBackspace = 0x0E08;
inline constexpr std::uint16_t kKeyCtrlBackspace = 0x0E7F;
inline constexpr std::uint16_t kKeyHome = 0x4700;
inline constexpr std::uint16_t kKeyUp = 0x4800;
inline constexpr std::uint16_t kKeyPgUp = 0x4900;
inline constexpr std::uint16_t kKeyLeft = 0x4B00;
inline constexpr std::uint16_t kKeyRight = 0x4D00;
inline constexpr std::uint16_t kKeyEnd = 0x4F00;
inline constexpr std::uint16_t kKeyDown = 0x5000;
inline constexpr std::uint16_t kKeyPgDn = 0x5100;
inline constexpr std::uint16_t kKeyDel = 0x5300;
inline constexpr std::uint16_t kKeyCtrlLeft = 0x7300;
inline constexpr std::uint16_t kKeyCtrlRight = 0x7400;
inline constexpr std::uint16_t kKeyCtrlEnd = 0x7500;
inline constexpr std::uint16_t kKeyCtrlHome = 0x7700;
// The keypad's 8, 2, 4 and 6 with Num Lock on.
inline constexpr std::uint16_t kKeyPad8 = 0x4838;
inline constexpr std::uint16_t kKeyPad2 = 0x5032;
inline constexpr std::uint16_t kKeyPad4 = 0x4B34;
inline constexpr std::uint16_t kKeyPad6 = 0x4D36;

// The window's record; the caller knows the handle is live (it is the
// window whose procedure runs).
WindowRecord& record(WindowHandle hwnd);

template <typename T>
T* instance(WindowHandle hwnd) {
  WindowRecord* w = windowRecord(hwnd);
  return w == nullptr ? nullptr : static_cast<T*>(w->instanceData);
}

bool hasStyle(WindowHandle hwnd, std::uint32_t bits);
// Sets or clears bits; true when the style changed.
bool changeStyle(WindowHandle hwnd, std::uint32_t bits, bool on);

// MSG_CONTROL (id, code) with data to the parent, sent or posted.
MResult notifyParent(WindowHandle hwnd, int code, MParam data);
void postToParent(WindowHandle hwnd, int code, MParam data);

// Marks the window's cells (or a part given in screen cells) for repainting.
void invalidate(WindowHandle hwnd);
void invalidatePart(const Rect& screenRect);

// MSG_ENABLE and MSG_SHOW: change the bit and repaint when it changed.
MResult enableControl(WindowHandle hwnd, bool enable);
MResult showControl(WindowHandle hwnd, bool show);

// The key code, shift flags and character of a MSG_CHAR.
inline std::uint16_t keyCode(MParam mp2) { return lowWord(mp2); }
inline std::uint16_t shiftFlags(MParam mp1) { return lowWord(mp1); }
inline std::uint8_t keyChar(MParam mp2) { return static_cast<std::uint8_t>(lowWord(mp2) & 0xFF); }
// The upper-case letter a key names for mnemonics: its character, or with
// Alt held the letter of its scan code.  0 when none.
std::uint8_t mnemonicLetter(MParam mp1, MParam mp2);
// True when the key is the window's mnemonic (with or without Alt).
bool isOwnMnemonic(WindowHandle hwnd, MParam mp1, MParam mp2);
// Code page 437 upper case.
std::uint8_t upperCase(std::uint8_t ch);

// Capturing the mouse while a button is held: the capture before (a modal
// dialog's frame holds one) comes back on release.
void holdCapture(WindowHandle hwnd);
// Gives the capture back if hwnd holds it; true when it did.
bool releaseCapture(WindowHandle hwnd);

// The mouse point of a mouse message, relative to the window.
Point mousePoint(MParam mp1);
bool pointInWindow(WindowHandle hwnd, Point relative);

// Waits ticks clock ticks in the console's input wait, so that the screen
// stays shown and what is typed meanwhile joins the queue.
void waitTicks(std::uint32_t ticks);

// The window's text (not owned by the window).
std::string_view windowText(WindowHandle hwnd);
// The number of characters text shows when each '~' marks a hot letter.
int shownLength(std::string_view text);
// Where the hot letter of text shows, counted in shown characters; -1 if none.
int hotLetterColumn(std::string_view text);

}  // namespace mivora::rud::control
