/*
 * Turns terminfo's answers, the environment and the user's LC_CTYPE into what the console may use:
 * capabilities, a glyph table, an input table and the mode strings sent at start and at exit.
 * decideCapabilities relies on terminfo when the type is known and otherwise assumes an xterm-like
 * terminal. The locale functions switch only the calling thread to the user's LC_CTYPE through
 * withUserCtype. localeGlyphs and localeInputOptions expect the Charset that localeCharset
 * returned.
 */
#include "platform/terminal_capabilities.h"

#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>

namespace mivora::platform {

namespace {

// Modes switched on while the screen is up, each with its way back.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";  // any-event, SGR cells
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";
// xterm: Alt sends Esc (saved and restored), modifyOtherKeys 2; kitty: push
// flags 31 (disambiguate, event types, alternate keys, all keys as escape
// codes, associated text) so that Ctrl+M, Ctrl+I and a bare Alt are seen.
constexpr std::string_view kKeyboardOn = "\x1b[?1036s\x1b[?1036h\x1b[>4;2m\x1b[>31u";
constexpr std::string_view kKeyboardOff = "\x1b[<u\x1b[>4m\x1b[?1036r";
// Cancel (CAN) ends any sequence a signal may have cut in two.
constexpr std::string_view kCancelAndReset = "\x18\x1b[0m";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kDefaultCursorShape = "\x1b[0 q";
constexpr std::string_view kLinuxDefaultCursor = "\x1b[?0c";
constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
constexpr std::string_view kDefaultEnterAlternate = "\x1b[?1049h";
constexpr std::string_view kDefaultLeaveAlternate = "\x1b[?1049l";

// substr clamps to the string's length, so a prefix longer than s simply fails to match.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

// Encodes with whichever locale the calling thread has, so it gives the user's encoding only
// inside withUserCtype; an empty result makes narrowGlyphs fall back to a look-alike.
std::string encodeInThreadLocale(char32_t c) {
  char buf[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t n = std::wcrtomb(buf, static_cast<wchar_t>(c), &state);
  if (n == static_cast<std::size_t>(-1)) return {};
  return std::string(buf, n);
}

// Runs f with the user's LC_CTYPE as this thread's locale.
template <typename F>
void withUserCtype(F f) {
  // An empty name takes LC_CTYPE from the environment; when that locale cannot be built, f never
  // runs and the caller keeps the defaults it set beforehand.
  locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) return;
  locale_t previous = uselocale(user);
  f();
  // The previous locale is put back before the user's is freed, since a locale still current in
  // the thread must not be freed.
  uselocale(previous);
  freelocale(user);
}

}  // namespace

TerminalCapabilities decideCapabilities(const TerminfoAnswers& terminfo, const char* (*getEnv)(const char*),
                                        Charset charset) {
  TerminalCapabilities caps;
  caps.charset = charset;
  const char* termEnv = getEnv("TERM");
  const std::string_view term = termEnv != nullptr ? termEnv : "";
  // The checks below use terminfo's primary name when the type is known, else TERM itself.
  const std::string_view name = terminfo.found ? std::string_view(terminfo.name) : term;
  caps.linuxConsole = startsWith(name, "linux");

  int colours = terminfo.colours;
  if (terminfo.found) {
    caps.usable = terminfo.cursorAddressing;
    caps.writer.backColourErase = terminfo.backColourErase;
    caps.writer.cursorStyle = caps.linuxConsole     ? CursorStyleControl::LinuxConsole
                              : terminfo.cursorStyles ? CursorStyleControl::Decscusr
                                                      : CursorStyleControl::None;
    caps.alternateScreen = !terminfo.enterAlternate.empty();
    caps.enterAlternate = terminfo.enterAlternate;
    caps.leaveAlternate = terminfo.leaveAlternate;
    caps.mouse = terminfo.mouse || startsWith(name, "xterm");
    if (!caps.usable) caps.unusableReason = "the terminal type \"" + std::string(name) + "\" cannot move the cursor";
  } else {
    // A terminal type terminfo does not know (a newer terminal reached over
    // ssh, say): any such terminal speaks the xterm dialect.
    caps.usable = !term.empty() && term != "dumb";
    if (term.empty()) caps.unusableReason = "TERM does not name the terminal type";
    else if (!caps.usable) caps.unusableReason = "the terminal type \"" + std::string(term) + "\" cannot move the cursor";
    caps.writer.cursorStyle = caps.linuxConsole ? CursorStyleControl::LinuxConsole : CursorStyleControl::Decscusr;
    // The Linux console gets no alternate screen, so modesOffSequence clears the screen instead.
    caps.alternateScreen = !caps.linuxConsole;
    caps.enterAlternate = kDefaultEnterAlternate;
    caps.leaveAlternate = kDefaultLeaveAlternate;
    caps.mouse = true;
    // Here the colour count comes from the name alone: xterm-256color gives 256, anything else 8.
    colours = term.find("256col") != std::string_view::npos ? 256 : 8;
  }
  const char* colourTerm = getEnv("COLORTERM");
  // A truecolor or 24bit COLORTERM lifts the count to at least 256, so an 8-colour entry still
  // gets the sixteen-colour writer.
  if (isSet(colourTerm) && (std::strcmp(colourTerm, "truecolor") == 0 || std::strcmp(colourTerm, "24bit") == 0)) {
    colours = std::max(colours, 256);
  }
  // Sixteen is the deepest level, so 256 maps there too; a non-empty NO_COLOR overrides
  // everything, and a missing colors entry (-1) gives Monochrome.
  caps.writer.colours = isSet(getEnv("NO_COLOR")) ? ColourDepth::Monochrome
                        : colours >= 16           ? ColourDepth::Sixteen
                        : colours >= 8            ? ColourDepth::Eight
                                                  : ColourDepth::Monochrome;
  caps.keyboardProtocols = !caps.linuxConsole;
  caps.clipboardWrite = !caps.linuxConsole;
  return caps;
}

// A codeset named UTF-8 or utf8 gives Utf8; any other single-byte codeset except ANSI_X3.4-1968
// gives SingleByte; multibyte non-UTF-8 sets, a null answer and an unbuildable locale stay Ascii.
Charset localeCharset() {
  Charset charset = Charset::Ascii;
  withUserCtype([&charset] {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0)) {
      charset = Charset::Utf8;
    } else if (codeset != nullptr && std::strcmp(codeset, "ANSI_X3.4-1968") != 0 && MB_CUR_MAX == 1) {
      charset = Charset::SingleByte;
    }
  });
  return charset;
}

GlyphTable localeGlyphs(Charset charset) {
  switch (charset) {
    case Charset::Utf8:
      return utf8Glyphs();
    case Charset::Ascii:
      return narrowGlyphs(nullptr);
    case Charset::SingleByte:
      break;
  }
  // The plain table is filled first so that, should the user's locale be unavailable, the ASCII
  // look-alikes remain.
  GlyphTable glyphs = narrowGlyphs(nullptr);
  withUserCtype([&glyphs] { glyphs = narrowGlyphs(&encodeInThreadLocale); });
  return glyphs;
}

InputDecoderOptions localeInputOptions(Charset charset, bool linuxConsole) {
  InputDecoderOptions options;
  options.linuxConsole = linuxConsole;
  // An ASCII locale is mostly an unset one in front of a UTF-8 terminal:
  // text beyond ASCII is taken as UTF-8.
  options.utf8 = charset != Charset::SingleByte;
  options.singleByteCharset.fill(-1);
  if (charset != Charset::SingleByte) return options;
  withUserCtype([&options] {
    // Each high byte is decoded alone in the user's locale; a byte that does not decode to one
    // character, or whose character has no code page 437 byte, keeps -1.
    for (int b = 0x80; b < 0x100; ++b) {
      const char byte = static_cast<char>(b);
      wchar_t wc = 0;
      std::mbstate_t state{};
      if (std::mbrtowc(&wc, &byte, 1, &state) == 1) {
        options.singleByteCharset[static_cast<std::size_t>(b)] =
            static_cast<std::int16_t>(cp437FromUnicode(static_cast<char32_t>(wc)));
      }
    }
  });
  return options;
}

std::string modesOnSequence(const TerminalCapabilities& caps) {
  std::string s;
  if (caps.alternateScreen) s += caps.enterAlternate;
  if (caps.mouse) s += kMouseOn;
  s += kPasteOn;
  if (caps.keyboardProtocols) s += kKeyboardOn;
  return s;
}

std::string modesOffSequence(const TerminalCapabilities& caps) {
  // Starts by cancelling and resetting, then switches modes off in the reverse of
  // modesOnSequence's order, resets the cursor shape where it was controlled, shows the cursor and
  // leaves the alternate screen last.
  std::string s(kCancelAndReset);
  if (caps.keyboardProtocols) s += kKeyboardOff;
  s += kPasteOff;
  if (caps.mouse) s += kMouseOff;
  if (caps.writer.cursorStyle == CursorStyleControl::Decscusr) s += kDefaultCursorShape;
  if (caps.writer.cursorStyle == CursorStyleControl::LinuxConsole) s += kLinuxDefaultCursor;
  s += kShowCursor;
  // Without an alternate screen the program's picture is still on the main screen, so it is
  // cleared instead.
  s += caps.alternateScreen ? caps.leaveAlternate : std::string(kClearScreen);
  return s;
}

}  // namespace mivora::platform
