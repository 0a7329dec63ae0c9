#pragma once
// The window system's screen and input device.  The terminal console drives a
// real terminal; the headless console serves tests with scripted input and a
// readable screen copy.  The window system sees only this interface.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mivora::platform {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

// One screen cell: a code page 437 character and a BIOS attribute
// (background << 4 | foreground).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

using ScreenImage = std::array<Cell, kScreenColumns * kScreenRows>;

enum class CursorShape : std::uint8_t { Saved = 0, Underline = 1, HalfBlock = 2, Block = 3 };

// Key shift flags as the window system's MSG_CHAR carries them.
inline constexpr std::uint8_t kShiftFlag = 0x08;
inline constexpr std::uint8_t kCtrlFlag = 0x10;
inline constexpr std::uint8_t kAltFlag = 0x20;
// The key was typed by a bracketed paste of the terminal; the paste ends with
// the key kPasteEndCode (terminal_keys.h), so that a receiver can take it as
// one paste.
inline constexpr std::uint8_t kPastedFlag = 0x40;

// Mouse driver event bits.
inline constexpr std::uint8_t kMouseMoved = 0x01;
inline constexpr std::uint8_t kMouseLeftDown = 0x02;
inline constexpr std::uint8_t kMouseLeftUp = 0x04;
inline constexpr std::uint8_t kMouseRightDown = 0x08;
inline constexpr std::uint8_t kMouseRightUp = 0x10;
inline constexpr std::uint8_t kMouseMiddleDown = 0x20;
inline constexpr std::uint8_t kMouseMiddleUp = 0x40;
// The wheel turned: InputEvent::wheel says which way (negative: up).
inline constexpr std::uint8_t kMouseWheel = 0x80;

struct InputEvent {
  enum class Kind : std::uint8_t {
    Key,     // key = BIOS code (scan << 8 | character), shift = flags above
    Mouse,   // x, y = cell; events = driver event bits; buttons = held (1 left, 2 right, 4 middle)
    Break,   // Ctrl+Break (Ctrl+C, SIGINT)
    Resize,  // the terminal changed size; everything must be repainted
    End,     // the program is asked to end (terminal closed, SIGTERM): key = the signal
  };
  Kind kind = Kind::Key;
  std::uint16_t key = 0;
  std::uint8_t shift = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint8_t events = 0;
  std::uint8_t buttons = 0;
  std::int8_t wheel = 0;  // Mouse with kMouseWheel: -1 up, +1 down
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

class Console {
 public:
  virtual ~Console() = default;

  // Sets the device up; false when it cannot be used.
  virtual bool start() = 0;
  // Why the last start failed, in words for the user ("the terminal: ...");
  // empty when it did not fail or the device cannot say.
  virtual std::string failureReason() const { return {}; }
  // Gives everything back (modes, screen); safe to call twice.
  virtual void stop() = 0;
  // Around another program's run: back to the normal state, then set up again
  // and repaint everything.
  virtual void suspend() = 0;
  virtual void resume() = 0;
  // Stops the program as the shell's job control does (Ctrl+Z): the device
  // goes back to its normal state first; continued, it is set up again and
  // a resize event asks for a repaint.  A device without job control does
  // nothing.
  virtual void stopProgram() {}

  // Shows the screen image; a cursor position outside the screen hides it.
  virtual void present(const ScreenImage& screen, int cursorX, int cursorY, CursorShape shape) = 0;
  // Waits until input arrives or timeoutMs passes (-1: no time-out) and
  // appends what arrived.  Blocks without using the processor.
  virtual void waitForInput(std::int64_t timeoutMs, std::vector<InputEvent>& out) = 0;
  // The shift flags held now (best knowledge: the flags of the last key).
  virtual std::uint8_t shiftFlags() const = 0;

  // The desktop pattern's cell: a device larger than the screen shows its
  // colour around the screen.
  virtual void setDesktopPattern(Cell pattern) { static_cast<void>(pattern); }

  // The title of the terminal's window while the program runs; the title it
  // had before comes back when the console stops.
  virtual void setTitle(const std::string& title) { static_cast<void>(title); }

  // Puts code page 437 text (lines ended by CR) on the clipboard of the
  // terminal's window, where the terminal takes it from a program; write
  // only: nothing is ever read back.  A device without one does nothing.
  virtual void copyToClipboard(const std::string& text) { static_cast<void>(text); }

  virtual void beep(int durationMs) = 0;
  virtual bool hasMouse() const = 0;
  // True when the device shows no colour (the window system then uses the
  // monochrome scheme).
  virtual bool isMonochrome() const = 0;
};

}  // namespace mivora::platform
