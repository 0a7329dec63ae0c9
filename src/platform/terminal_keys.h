#pragma once
// The PC BIOS key codes (scan code << 8 | character) of the keys a terminal
// reports, with and without Shift, Ctrl and Alt, so that the window system
// sees exactly the codes a PC keyboard gives.
#include <cstdint>

namespace mivora::platform {

// Keys that are not characters.
enum class NamedKey : std::uint8_t {
  Enter,
  Escape,
  Tab,
  Backspace,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Up, Down, Left, Right,
  Home, End, PageUp, PageDown,
  Insert, Delete,
};

// A key as the window system receives it.
struct BiosKey {
  std::uint16_t code = 0;  // 0: the BIOS gives no code for this combination
  std::uint8_t shift = 0;  // kShiftFlag | kCtrlFlag | kAltFlag held
};

// Codes the keyboard handler adds for keys the BIOS does not report.
inline constexpr std::uint16_t kAltPressedCode = 0x3800;
inline constexpr std::uint16_t kAltReleasedCode = 0x38FE;
inline constexpr std::uint16_t kCtrlTabCode = 0x8F00;
inline constexpr std::uint16_t kCtrlUpCode = 0x9000;
inline constexpr std::uint16_t kCtrlDownCode = 0x9100;
inline constexpr std::uint16_t kCtrlInsCode = 0x9200;
inline constexpr std::uint16_t kCtrlDelCode = 0x9300;
// The end of a bracketed paste (with kPastedFlag); no key gives it.
inline constexpr std::uint16_t kPasteEndCode = 0xFE00;

// The code of a named key with the modifiers in shift.  Where several
// modifiers are held, Alt wins over Ctrl and Ctrl over Shift, as on the PC.
BiosKey biosNamedKey(NamedKey key, std::uint8_t shift);

// The code of a code page 437 character typed with the modifiers in shift.
// Printable ASCII goes through the US keyboard's table (Shift is added for
// characters on a key's upper position); Ctrl and Alt give the key's control
// and Alt codes.  Other characters carry no scan code.  code 0: no such key.
BiosKey biosCharKey(std::uint8_t ch, std::uint8_t shift);

// The key code of a control character typed on a terminal (0x00-0x1F, 0x7F)
// without Ctrl+C, which is the break key.  Enter, Tab, Backspace and Esc are
// themselves; the others are Ctrl+letter.
BiosKey biosControlKey(std::uint8_t byte, std::uint8_t shift);

}  // namespace mivora::platform
