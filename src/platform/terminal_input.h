#pragma once
// Turns the bytes a terminal sends into the window system's key and mouse
// events: plain and UTF-8 text, the xterm family of escape sequences with
// modifiers, xterm's modifyOtherKeys, the kitty keyboard protocol, SGR and
// X10 mouse reports, bracketed paste (its keys marked kPastedFlag, its end a
// key of its own), and the Linux console's own keys.  It owns no descriptor and reads no clock: the caller hands it bytes with the
// time they arrived, and asks it to settle a waiting Esc when its deadline
// passes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace mivora::platform {

// An Esc with nothing after it for this long is the Esc key; a key that
// follows it sooner is that key with Alt.
inline constexpr std::int64_t kLoneEscapeMs = 20;

struct InputDecoderOptions {
  // Text arrives as UTF-8.  Otherwise each byte from 0x80 up is looked up in
  // singleByteCharset (the locale's character set as code page 437, -1: none).
  bool utf8 = true;
  std::array<std::int16_t, 256> singleByteCharset{};
  // The terminal is the Linux console, whose Shift+F1 and Shift+F2 send what
  // xterm sends for F11 and F12.
  bool linuxConsole = false;
};

class TerminalInputDecoder {
 public:
  explicit TerminalInputDecoder(InputDecoderOptions options = {});

  // Decodes bytes read at nowMs and appends the complete events.  A sequence
  // cut off at the end waits for the next call (or for expire).
  void feed(std::string_view bytes, std::int64_t nowMs, std::vector<InputEvent>& out);
  // When bytes that may still be the start of a sequence wait: the time at
  // which they count as what they are alone; -1 when nothing waits.
  std::int64_t deadline() const;
  // Settles what waits once its deadline has passed: a lone Esc becomes the
  // Esc key, Esc with one more character Alt with it, a cut-off sequence is
  // dropped.
  void expire(std::int64_t nowMs, std::vector<InputEvent>& out);

  // True once after a typed character had to be dropped because code page
  // 437 has no form of it (the caller beeps).
  bool takeBeepRequest();
  // Shift, Ctrl and Alt as the last key or mouse report showed them.
  std::uint8_t shiftFlags() const { return shiftFlags_; }
  // Mouse buttons held (1 left, 2 right, 4 middle).
  std::uint8_t mouseButtons() const { return buttons_; }

  // Forgets everything waiting and every held button (after the terminal
  // was given back and set up again).
  void reset();

 private:
  enum class Step : std::uint8_t { Done, NeedMore, Invalid };
  struct Scan;

  void decode(std::vector<InputEvent>& out, bool atDeadline);
  Step decodeOne(std::string_view in, std::size_t& used, std::uint8_t extraShift, bool atDeadline,
                 std::vector<InputEvent>& out);
  Step decodeEscape(std::string_view in, std::size_t& used, std::uint8_t extraShift, bool atDeadline,
                    std::vector<InputEvent>& out);
  Step decodeText(std::string_view in, std::size_t& used, std::uint8_t extraShift, std::vector<InputEvent>& out);
  Step decodePaste(std::string_view in, std::size_t& used, std::vector<InputEvent>& out);
  Step decodePasted(std::string_view in, std::size_t& used, std::vector<InputEvent>& out);

  void csiSequence(const Scan& seq, std::uint8_t extraShift, std::vector<InputEvent>& out);
  void ss3Sequence(std::uint32_t modifiers, char final, std::uint8_t extraShift, std::vector<InputEvent>& out);
  void kittyKey(const Scan& seq, std::uint8_t extraShift, std::vector<InputEvent>& out);
  void sgrMouse(const Scan& seq, std::vector<InputEvent>& out);
  void x10Mouse(std::uint8_t buttonByte, std::uint8_t xByte, std::uint8_t yByte, std::vector<InputEvent>& out);
  void wheelReport(std::uint32_t b, int x, int y, std::vector<InputEvent>& out);
  void mouseReport(int button, bool press, bool release, bool motion, int x, int y, std::uint8_t shift,
                   std::vector<InputEvent>& out);

  void emitKey(std::uint16_t code, std::uint8_t shift, std::vector<InputEvent>& out);
  void emitChar(int cp437, std::uint8_t shift, std::vector<InputEvent>& out);
  void emitCodePoint(char32_t c, std::uint8_t shift, std::vector<InputEvent>& out);
  void emitControl(std::uint8_t byte, std::uint8_t shift, std::vector<InputEvent>& out);
  void emitBreak(std::vector<InputEvent>& out);
  void keyPressed();

  InputDecoderOptions options_;
  std::string pending_;
  std::int64_t deadline_ = -1;
  bool inPaste_ = false;
  bool pasteAfterCr_ = false;
  bool beep_ = false;
  bool altAlone_ = false;  // kitty: Alt went down and no other key since
  std::uint8_t shiftFlags_ = 0;
  std::uint8_t buttons_ = 0;         // held, as reported
  std::uint8_t ignoredButtons_ = 0;  // pressed outside the screen
};

}  // namespace mivora::platform
