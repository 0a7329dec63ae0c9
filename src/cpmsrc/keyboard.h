#pragma once
// Keys as the window system sees them: 16-bit PC BIOS key codes (scan code
// in the high byte, character in the low byte) with shift flags, delivered as
// MSG_CHAR messages.  The console already speaks in these codes, including
// the ones the BIOS never reported, which the window system adds itself.
#include <cstdint>
#include <optional>

#include "cpmsrc/messages.h"
#include "cpmsrc/rud_types.h"
#include "platform/console.h"
#include "platform/terminal_keys.h"

namespace mivora::rud {

// Shift flags (KF_SHIFT, KF_CTRL, KF_ALT) are in messages.h.

// The flags from a BIOS shift status byte: bits 0..1 Shift, 2 Ctrl, 3 Alt.
constexpr std::uint16_t shiftFlagsOfStatus(std::uint8_t status) {
  return static_cast<std::uint16_t>(((status & 0x03) != 0 ? KF_SHIFT : 0) | ((status & 0x04) != 0 ? KF_CTRL : 0) |
                                    ((status & 0x08) != 0 ? KF_ALT : 0));
}

constexpr std::uint8_t keyScanCode(std::uint16_t code) { return static_cast<std::uint8_t>(code >> 8); }
constexpr std::uint8_t keyCharacter(std::uint16_t code) { return static_cast<std::uint8_t>(code & 0xFF); }

// Key codes the window system and the application name.
inline constexpr std::uint16_t KEY_ESC = 0x011B;
inline constexpr std::uint16_t KEY_BACKSPACE = 0x0E08;
inline constexpr std::uint16_t KEY_TAB = 0x0F09;
inline constexpr std::uint16_t KEY_SHIFT_TAB = 0x0F00;
inline constexpr std::uint16_t KEY_ENTER = 0x1C0D;
inline constexpr std::uint16_t KEY_SPACE = 0x3920;
inline constexpr std::uint16_t KEY_F1 = 0x3B00;
inline constexpr std::uint16_t KEY_F2 = 0x3C00;
inline constexpr std::uint16_t KEY_F3 = 0x3D00;
inline constexpr std::uint16_t KEY_F4 = 0x3E00;
inline constexpr std::uint16_t KEY_F5 = 0x3F00;
inline constexpr std::uint16_t KEY_F6 = 0x4000;
inline constexpr std::uint16_t KEY_F7 = 0x4100;
inline constexpr std::uint16_t KEY_F8 = 0x4200;
inline constexpr std::uint16_t KEY_F9 = 0x4300;
inline constexpr std::uint16_t KEY_F10 = 0x4400;
inline constexpr std::uint16_t KEY_HOME = 0x4700;
inline constexpr std::uint16_t KEY_UP = 0x4800;
inline constexpr std::uint16_t KEY_PGUP = 0x4900;
inline constexpr std::uint16_t KEY_LEFT = 0x4B00;
inline constexpr std::uint16_t KEY_RIGHT = 0x4D00;
inline constexpr std::uint16_t KEY_END = 0x4F00;
inline constexpr std::uint16_t KEY_DOWN = 0x5000;
inline constexpr std::uint16_t KEY_PGDN = 0x5100;
inline constexpr std::uint16_t KEY_INS = 0x5200;
inline constexpr std::uint16_t KEY_DEL = 0x5300;
inline constexpr std::uint16_t KEY_CTRL_F6 = 0x6300;
inline constexpr std::uint16_t KEY_CTRL_LEFT = 0x7300;
inline constexpr std::uint16_t KEY_CTRL_RIGHT = 0x7400;
inline constexpr std::uint16_t KEY_CTRL_END = 0x7500;
inline constexpr std::uint16_t KEY_CTRL_PGDN = 0x7600;
inline constexpr std::uint16_t KEY_CTRL_HOME = 0x7700;
inline constexpr std::uint16_t KEY_CTRL_PGUP = 0x8400;
// The codes the BIOS does not deliver, which the keyboard handler adds.
inline constexpr std::uint16_t KEY_ALT_PRESSED = platform::kAltPressedCode;    // Alt pressed alone
inline constexpr std::uint16_t KEY_ALT_RELEASED = platform::kAltReleasedCode;  // Alt released
inline constexpr std::uint16_t KEY_CTRL_TAB = platform::kCtrlTabCode;
inline constexpr std::uint16_t KEY_CTRL_UP = platform::kCtrlUpCode;
inline constexpr std::uint16_t KEY_CTRL_DOWN = platform::kCtrlDownCode;
inline constexpr std::uint16_t KEY_CTRL_INS = platform::kCtrlInsCode;
inline constexpr std::uint16_t KEY_CTRL_DEL = platform::kCtrlDelCode;
inline constexpr std::uint16_t KEY_PASTE_END = platform::kPasteEndCode;  // with KF_PASTED

// The MSG_CHAR of a console key event for the active client: mp1 = (shift
// flags, scan code << 8), mp2 = the key code.  Nothing while a mouse button is
// held: such keys are thrown away, not kept for later.
std::optional<QueuedMessage> keyEventMessage(const platform::InputEvent& event);

// The keyboard handler: queues the key's MSG_CHAR, stamped with the tick
// count and the pointer cell.
void keyboardHandler(const platform::InputEvent& event);

// Hands the console's keys and mouse events to the keyboard and mouse
// handlers, and sets the mouse up when the console has one.  Called once the
// window system has started.
void installInputHandlers(const platform::Console& console);

}  // namespace mivora::rud
