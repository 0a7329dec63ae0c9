#pragma once
// What the terminal and the locale offer, decided once at start-up from
// terminfo (through ncurses), TERM, COLORTERM, NO_COLOR and LC_CTYPE.
#include <array>
#include <cstdint>
#include <string>

#include "platform/terminal_charset.h"
#include "platform/terminal_input.h"
#include "platform/terminal_writer.h"

namespace mivora::platform {

// The terminfo entries Mivora asks about.
struct TerminfoAnswers {
  bool found = false;  // the terminal type is known
  std::string name;    // its primary name
  int colours = -1;    // "colors"
  bool backColourErase = false;
  bool cursorAddressing = false;    // "cup"
  bool cursorStyles = false;        // "Ss"
  bool mouse = false;               // "kmous"
  std::string enterAlternate;       // "smcup"
  std::string leaveAlternate;       // "rmcup"
};

// Asks terminfo about the terminal type term (TERM when null) for the
// terminal on fd.
TerminfoAnswers readTerminfo(const char* term, int fd);

// The locale's character set.
enum class Charset : std::uint8_t { Utf8, Ascii, SingleByte };

struct TerminalCapabilities {
  bool usable = true;  // false: the terminal cannot address the cursor
  std::string unusableReason;  // why not, for the user
  bool linuxConsole = false;
  WriterCapabilities writer;
  bool alternateScreen = false;
  std::string enterAlternate;
  std::string leaveAlternate;
  bool mouse = false;
  // kitty keyboard protocol and xterm modifyOtherKeys are asked for.
  bool keyboardProtocols = false;
  // Programs may set the window's clipboard (OSC 52); the Linux console has none.
  bool clipboardWrite = false;
  Charset charset = Charset::Utf8;
};

// Decides the capabilities from terminfo's answers and the environment.
// getenv-like lookup so that tests can supply their own environment.
TerminalCapabilities decideCapabilities(const TerminfoAnswers& terminfo, const char* (*getEnv)(const char*),
                                        Charset charset);

// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG).
Charset localeCharset();
// Glyph table and input character table for the locale's character set.
GlyphTable localeGlyphs(Charset charset);
InputDecoderOptions localeInputOptions(Charset charset, bool linuxConsole);

// The bytes that switch the terminal's modes on (alternate screen, mouse
// reporting, bracketed paste, keyboard protocols) and off again.  The off
// string also resets colours and cursor and leaves the alternate screen (or
// clears the screen where there is none).
std::string modesOnSequence(const TerminalCapabilities& caps);
std::string modesOffSequence(const TerminalCapabilities& caps);

}  // namespace mivora::platform
