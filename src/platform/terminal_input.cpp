#include "platform/terminal_input.h"

#include <algorithm>
#include <utility>

#include "platform/terminal_charset.h"
#include "platform/terminal_keys.h"

namespace mivora::platform {

namespace {

constexpr char kEsc = '\x1b';
constexpr std::uint8_t kCtrlC = 0x03;
constexpr std::string_view kPasteEnd = "\x1b[201~";
// A control sequence longer than this is garbage, not a key: it is read to
// its end and dropped.
constexpr std::size_t kMaxSequence = 64;
constexpr std::size_t kMaxParams = 8;
constexpr std::size_t kMaxSubParams = 8;
constexpr std::uint32_t kMaxParamValue = 0x10FFFF;

// kitty keyboard protocol: event types and the key numbers of keys that are
// not characters.
constexpr std::uint32_t kEventPress = 1;
constexpr std::uint32_t kEventRelease = 3;
constexpr std::uint32_t kKittyFirstFunctional = 57344;  // private-use plane
constexpr std::uint32_t kKittyLastFunctional = 63743;
constexpr std::uint32_t kKittyPause = 57362;
constexpr std::uint32_t kKittyKeypadFirst = 57399;  // KP_0
constexpr std::uint32_t kKittyKeypadLast = 57427;   // KP_BEGIN
constexpr std::uint32_t kKittyLeftShift = 57441;
constexpr std::uint32_t kKittyLeftAlt = 57443;
constexpr std::uint32_t kKittyRightAlt = 57449;
constexpr std::uint32_t kKittyLastModifier = 57454;

// Mouse report bits (X10 and SGR encodings alike).
constexpr std::uint32_t kReportShift = 4;
constexpr std::uint32_t kReportAlt = 8;
constexpr std::uint32_t kReportCtrl = 16;
constexpr std::uint32_t kReportMotion = 32;
constexpr std::uint32_t kReportWheel = 64;
constexpr std::uint32_t kReportExtraButtons = 128;
constexpr int kNoButton = 3;

// xterm-style modifier parameter (1 + bits) as shift flags.
std::uint8_t modifierFlags(std::uint32_t parameter) {
  const std::uint32_t bits = parameter > 0 ? parameter - 1 : 0;
  std::uint8_t flags = 0;
  if (bits & 1) flags |= kShiftFlag;
  if (bits & 2) flags |= kAltFlag;
  if (bits & 4) flags |= kCtrlFlag;
  return flags;
}

// CSI n ~ keys (xterm, tmux, the Linux console, rxvt, kitty).
struct TildeKey {
  std::uint32_t number;
  NamedKey key;
  std::uint8_t shift;  // Shift+F3..F10 have numbers of their own on the Linux console and rxvt
};
constexpr TildeKey kTildeKeys[] = {
    {1, NamedKey::Home, 0},       {2, NamedKey::Insert, 0},     {3, NamedKey::Delete, 0},
    {4, NamedKey::End, 0},        {5, NamedKey::PageUp, 0},     {6, NamedKey::PageDown, 0},
    {7, NamedKey::Home, 0},       {8, NamedKey::End, 0},        {11, NamedKey::F1, 0},
    {12, NamedKey::F2, 0},        {13, NamedKey::F3, 0},        {14, NamedKey::F4, 0},
    {15, NamedKey::F5, 0},        {17, NamedKey::F6, 0},        {18, NamedKey::F7, 0},
    {19, NamedKey::F8, 0},        {20, NamedKey::F9, 0},        {21, NamedKey::F10, 0},
    {23, NamedKey::F11, 0},       {24, NamedKey::F12, 0},       {25, NamedKey::F3, kShiftFlag},
    {26, NamedKey::F4, kShiftFlag}, {28, NamedKey::F5, kShiftFlag}, {29, NamedKey::F6, kShiftFlag},
    {31, NamedKey::F7, kShiftFlag}, {32, NamedKey::F8, kShiftFlag}, {33, NamedKey::F9, kShiftFlag},
    {34, NamedKey::F10, kShiftFlag},
};

// Final letters of CSI and SS3 key sequences.
struct LetterKey {
  char final;
  NamedKey key;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', NamedKey::Up},   {'B', NamedKey::Down}, {'C', NamedKey::Right}, {'D', NamedKey::Left},
    {'H', NamedKey::Home}, {'F', NamedKey::End},  {'P', NamedKey::F1},    {'Q', NamedKey::F2},
    {'R', NamedKey::F3},   {'S', NamedKey::F4},
};

// The Linux console's F1-F5: CSI [ A .. CSI [ E.
constexpr NamedKey kLinuxFunctionKeys[] = {NamedKey::F1, NamedKey::F2, NamedKey::F3, NamedKey::F4, NamedKey::F5};

// SS3 keypad keys in application keypad mode (xterm): the characters they type.
struct KeypadKey {
  char final;
  char ch;
};
constexpr KeypadKey kSs3KeypadKeys[] = {
    {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'}, {'p', '0'}, {'q', '1'}, {'r', '2'},
    {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'}, {'X', '='},
};

// kitty's keypad keys from KP_0 on: a character, or a named key.
struct KittyKeypadKey {
  char ch;  // 0: named
  NamedKey key;
};
constexpr KittyKeypadKey kKittyKeypad[] = {
    {'0', {}}, {'1', {}}, {'2', {}}, {'3', {}}, {'4', {}}, {'5', {}}, {'6', {}}, {'7', {}}, {'8', {}}, {'9', {}},
    {'.', {}}, {'/', {}}, {'*', {}}, {'-', {}}, {'+', {}},
    {0, NamedKey::Enter}, {'=', {}}, {',', {}},
    {0, NamedKey::Left}, {0, NamedKey::Right}, {0, NamedKey::Up}, {0, NamedKey::Down},
    {0, NamedKey::PageUp}, {0, NamedKey::PageDown}, {0, NamedKey::Home}, {0, NamedKey::End},
    {0, NamedKey::Insert}, {0, NamedKey::Delete},
    {1, {}},  // KP_BEGIN (keypad 5 without Num Lock): no key on the PC
};

// Key numbers of kitty and modifyOtherKeys that are named keys.
struct CodeKey {
  std::uint32_t code;
  NamedKey key;
};
constexpr CodeKey kCodeKeys[] = {
    {13, NamedKey::Enter}, {9, NamedKey::Tab}, {127, NamedKey::Backspace}, {8, NamedKey::Backspace},
    {27, NamedKey::Escape},
};

bool isAsciiLetter(char32_t c) { return c >= 'a' && c <= 'z'; }

}  // namespace

// One control sequence after ESC [ (or ESC O): parameters with their
// colon-separated sub-parameters, private marker, intermediate, final byte.
struct TerminalInputDecoder::Scan {
  char marker = 0;
  char intermediate = 0;
  char final = 0;
  std::size_t count = 0;  // parameters seen
  std::array<std::array<std::uint32_t, kMaxSubParams>, kMaxParams> values{};
  std::array<std::size_t, kMaxParams> subCount{};

  std::uint32_t param(std::size_t i, std::uint32_t fallback = 0) const {
    return i < count && i < kMaxParams && values[i][0] != 0 ? values[i][0] : fallback;
  }
  std::uint32_t sub(std::size_t i, std::size_t j, std::uint32_t fallback = 0) const {
    return i < count && i < kMaxParams && j < subCount[i] && values[i][j] != 0 ? values[i][j] : fallback;
  }
  bool plainDigits = true;  // only digits so far (rxvt's '$' final)
};

TerminalInputDecoder::TerminalInputDecoder(InputDecoderOptions options) : options_(options) {}

void TerminalInputDecoder::reset() {
  pending_.clear();
  deadline_ = -1;
  inPaste_ = false;
  pasteAfterCr_ = false;
  altAlone_ = false;
  buttons_ = 0;
  ignoredButtons_ = 0;
}

bool TerminalInputDecoder::takeBeepRequest() { return std::exchange(beep_, false); }

std::int64_t TerminalInputDecoder::deadline() const { return deadline_; }

void TerminalInputDecoder::feed(std::string_view bytes, std::int64_t nowMs, std::vector<InputEvent>& out) {
  expire(nowMs, out);
  pending_.append(bytes);
  decode(out, false);
  deadline_ = !pending_.empty() && !inPaste_ ? nowMs + kLoneEscapeMs : -1;
}

void TerminalInputDecoder::expire(std::int64_t nowMs, std::vector<InputEvent>& out) {
  if (deadline_ < 0 || nowMs < deadline_) return;
  deadline_ = -1;
  decode(out, true);
}

void TerminalInputDecoder::decode(std::vector<InputEvent>& out, bool atDeadline) {
  std::size_t pos = 0;
  while (pos < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(pos);
    std::size_t used = 0;
    const Step step = inPaste_ ? decodePaste(rest, used, out) : decodeOne(rest, used, 0, atDeadline, out);
    if (step == Step::NeedMore) break;
    pos += std::max<std::size_t>(used, 1);
  }
  pending_.erase(0, pos);
}

TerminalInputDecoder::Step TerminalInputDecoder::decodeOne(std::string_view in, std::size_t& used,
                                                             std::uint8_t extraShift, bool atDeadline,
                                                             std::vector<InputEvent>& out) {
  const auto b = static_cast<std::uint8_t>(in[0]);
  if (b == static_cast<std::uint8_t>(kEsc)) return decodeEscape(in, used, extraShift, atDeadline, out);
  if (b < 0x20 || b == 0x7F) {
    used = 1;
    if (b == kCtrlC) {
      emitBreak(out);
    } else {
      emitControl(b, extraShift, out);
    }
    return Step::Done;
  }
  const Step step = decodeText(in, used, extraShift, out);
  if (step == Step::NeedMore && atDeadline) {
    used = in.size();
    return Step::Invalid;
  }
  return step;
}

TerminalInputDecoder::Step TerminalInputDecoder::decodeEscape(std::string_view in, std::size_t& used,
                                                                std::uint8_t extraShift, bool atDeadline,
                                                                std::vector<InputEvent>& out) {
  auto escapeKey = [&]() {
    used = 1;
    emitKey(biosNamedKey(NamedKey::Escape, extraShift).code, extraShift, out);
    return Step::Done;
  };
  if (in.size() == 1) return atDeadline ? escapeKey() : Step::NeedMore;
  const char intro = in[1];
  if (intro == '[' || intro == 'O') {
    if (in.size() == 2) {
      if (!atDeadline) return Step::NeedMore;
      used = 2;  // Alt+[ or Alt+Shift+O typed alone
      emitChar(static_cast<std::uint8_t>(intro), extraShift | kAltFlag, out);
      return Step::Done;
    }
    auto cutOff = [&]() {
      if (!atDeadline) return Step::NeedMore;
      used = in.size();
      return Step::Invalid;
    };

    if (intro == '[' && in[2] == '[') {  // Linux console F1-F5
      if (in.size() < 4) return cutOff();
      used = 4;
      const char c = in[3];
      if (c >= 'A' && c <= 'E') {
        emitKey(biosNamedKey(kLinuxFunctionKeys[c - 'A'], extraShift).code, extraShift, out);
      }
      return Step::Done;
    }
    if (intro == '[' && in[2] == 'M') {  // X10 mouse report: three raw bytes follow
      if (in.size() < 6) return cutOff();
      used = 6;
      x10Mouse(static_cast<std::uint8_t>(in[3]), static_cast<std::uint8_t>(in[4]),
               static_cast<std::uint8_t>(in[5]), out);
      return Step::Done;
    }

    Scan seq;
    std::size_t i = 2;
    std::size_t sub = 0;
    for (;; ++i) {
      if (i >= in.size()) return cutOff();
      const auto c = static_cast<std::uint8_t>(in[i]);
      if (c >= '0' && c <= '9') {
        if (seq.count == 0) seq.count = 1;
        if (seq.count <= kMaxParams && sub < kMaxSubParams) {
          auto& v = seq.values[seq.count - 1][sub];
          v = std::min<std::uint32_t>(v * 10 + (c - '0'), kMaxParamValue);
          seq.subCount[seq.count - 1] = std::max(seq.subCount[seq.count - 1], sub + 1);
        }
      } else if (c == ':') {
        if (seq.count == 0) seq.count = 1;
        ++sub;
        seq.plainDigits = false;
      } else if (c == ';') {
        if (seq.count == 0) seq.count = 1;
        ++seq.count;
        sub = 0;
        seq.plainDigits = false;
      } else if (c >= 0x3C && c <= 0x3F) {  // < = > ?
        if (i == 2) seq.marker = static_cast<char>(c);
        seq.plainDigits = false;
      } else if (c == '$' && intro == '[' && seq.plainDigits && seq.count > 0) {
        seq.final = '$';  // rxvt's Shift forms end in '$'
        break;
      } else if (c >= 0x20 && c <= 0x2F) {
        seq.intermediate = static_cast<char>(c);
        seq.plainDigits = false;
      } else if (c >= 0x40 && c <= 0x7E) {
        seq.final = static_cast<char>(c);
        break;
      } else {
        // A control character or Esc inside the sequence: what came so far is
        // broken; the character starts something new.
        used = i;
        return Step::Invalid;
      }
    }
    used = i + 1;
    if (used > kMaxSequence) return Step::Invalid;  // garbage, dropped whole
    if (intro == 'O') {
      if (seq.marker == 0 && seq.intermediate == 0 && seq.count <= 1) {
        ss3Sequence(seq.param(0, 1), seq.final, extraShift, out);
      }
    } else {
      csiSequence(seq, extraShift, out);
    }
    return Step::Done;
  }

  // Esc before a key: that key with Alt.  Inside such a prefix another Esc
  // is the Esc key itself (Alt+Esc), so a run of Esc bytes cannot nest.
  if (extraShift & kAltFlag) return escapeKey();
  std::size_t inner = 0;
  const Step step = decodeOne(in.substr(1), inner, extraShift | kAltFlag, atDeadline, out);
  used = 1 + inner;
  return step;
}

TerminalInputDecoder::Step TerminalInputDecoder::decodeText(std::string_view in, std::size_t& used,
                                                              std::uint8_t extraShift, std::vector<InputEvent>& out) {
  const auto b = static_cast<std::uint8_t>(in[0]);
  if (b < 0x80) {
    used = 1;
    emitChar(b, extraShift, out);
    return Step::Done;
  }
  if (!options_.utf8) {
    used = 1;
    const int ch = options_.singleByteCharset[b];
    if (ch < 0) {
      keyPressed();
      beep_ = true;
    } else {
      emitChar(ch, extraShift, out);
    }
    return Step::Done;
  }
  std::size_t length = 0;
  char32_t c = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    c = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    c = b & 0x07;
  } else {
    used = 1;  // not a lead byte
    return Step::Invalid;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= in.size()) return Step::NeedMore;
    const auto cont = static_cast<std::uint8_t>(in[i]);
    if ((cont & 0xC0) != 0x80) {
      used = i;  // broken character: drop it, the byte starts something new
      return Step::Invalid;
    }
    c = c << 6 | (cont & 0x3F);
  }
  used = length;
  const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return Step::Invalid;
  emitCodePoint(c, extraShift, out);
  return Step::Done;
}

// The keys of a paste carry kPastedFlag, and its end is a key of its own.
TerminalInputDecoder::Step TerminalInputDecoder::decodePaste(std::string_view in, std::size_t& used,
                                                               std::vector<InputEvent>& out) {
  const std::size_t before = out.size();
  const Step step = decodePasted(in, used, out);
  for (std::size_t i = before; i < out.size(); ++i) out[i].shift |= kPastedFlag;
  return step;
}

TerminalInputDecoder::Step TerminalInputDecoder::decodePasted(std::string_view in, std::size_t& used,
                                                                std::vector<InputEvent>& out) {
  if (in[0] == kEsc) {
    if (in.size() < kPasteEnd.size() && kPasteEnd.starts_with(in)) return Step::NeedMore;
    if (in.starts_with(kPasteEnd)) {
      inPaste_ = false;
      pasteAfterCr_ = false;
      used = kPasteEnd.size();
      InputEvent end;
      end.kind = InputEvent::Kind::Key;
      end.key = kPasteEndCode;
      out.push_back(end);
      return Step::Done;
    }
    used = 1;  // an Esc inside pasted text is not typed
    return Step::Invalid;
  }
  const auto b = static_cast<std::uint8_t>(in[0]);
  const bool afterCr = std::exchange(pasteAfterCr_, false);
  if (b == '\r' || b == '\n') {
    used = 1;
    pasteAfterCr_ = b == '\r';
    if (!(b == '\n' && afterCr)) emitKey(biosNamedKey(NamedKey::Enter, 0).code, 0, out);
    return Step::Done;
  }
  if (b == '\t') {
    used = 1;
    emitKey(biosNamedKey(NamedKey::Tab, 0).code, 0, out);
    return Step::Done;
  }
  if (b < 0x20 || b == 0x7F) {
    used = 1;  // other control characters in pasted text are not keys
    return Step::Invalid;
  }
  return decodeText(in, used, 0, out);
}

void TerminalInputDecoder::csiSequence(const Scan& seq, std::uint8_t extraShift, std::vector<InputEvent>& out) {
  if (seq.marker == '<') {
    if (seq.final == 'M' || seq.final == 'm') sgrMouse(seq, out);
    return;
  }
  // Other private markers are the terminal's answers to questions
  // (device attributes, keyboard flags): nothing typed.
  if (seq.marker != 0 || seq.intermediate != 0) return;

  const char final = seq.final;
  if (final == 'u') {
    kittyKey(seq, extraShift, out);
    return;
  }
  if (final == '~' && seq.param(0) == 200) {
    inPaste_ = true;
    pasteAfterCr_ = false;
    return;
  }
  if (final == '~' && seq.param(0) == 27 && seq.count >= 3) {  // xterm modifyOtherKeys
    Scan key;
    key.count = 2;
    key.values[0][0] = seq.param(2);
    key.subCount[0] = 1;
    key.values[1][0] = seq.param(1, 1);
    key.subCount[1] = 1;
    kittyKey(key, extraShift, out);
    return;
  }

  const std::uint32_t eventType = seq.sub(1, 1, kEventPress);
  auto press = [&](NamedKey key, std::uint8_t shift) {
    if (eventType == kEventRelease) return;
    shift |= extraShift;
    emitKey(biosNamedKey(key, shift).code, shift, out);
  };

  // CSI n ~ with rxvt's '$' (Shift), '^' (Ctrl) and '@' (Ctrl+Shift) forms.
  if (final == '~' || final == '$' || final == '^' || final == '@') {
    std::uint8_t shift = modifierFlags(seq.param(1, 1));
    if (final == '$') shift |= kShiftFlag;
    if (final == '^') shift |= kCtrlFlag;
    if (final == '@') shift |= kCtrlFlag | kShiftFlag;
    const std::uint32_t number = seq.param(0);
    if (options_.linuxConsole && (number == 23 || number == 24)) {
      press(number == 23 ? NamedKey::F1 : NamedKey::F2, shift | kShiftFlag);
      return;
    }
    for (const auto& k : kTildeKeys) {
      if (k.number == number) {
        press(k.key, shift | k.shift);
        return;
      }
    }
    keyPressed();  // a key we do not know still ends a lone Alt
    return;
  }

  // CSI [1;m] letter.  A position report (CSI row;col R) only arrives when it
  // was asked for, and is not read here.
  if (seq.count > 2 || (seq.count >= 1 && seq.param(0, 1) != 1)) return;
  const std::uint8_t shift = modifierFlags(seq.param(1, 1));
  for (const auto& k : kLetterKeys) {
    if (k.final == final) {
      press(k.key, shift);
      return;
    }
  }
  switch (final) {
    case 'Z':  // back tab
      press(NamedKey::Tab, shift | kShiftFlag);
      return;
    case 'a':  // rxvt Shift+arrows
    case 'b':
    case 'c':
    case 'd': {
      constexpr NamedKey arrows[] = {NamedKey::Up, NamedKey::Down, NamedKey::Right, NamedKey::Left};
      press(arrows[final - 'a'], shift | kShiftFlag);
      return;
    }
    case 'E':  // keypad 5 without Num Lock
    case 'G':
      if (eventType != kEventRelease) keyPressed();
      return;
    default:
      return;  // focus reports and other sequences nobody asked for
  }
}

void TerminalInputDecoder::ss3Sequence(std::uint32_t modifiers, char final, std::uint8_t extraShift,
                                       std::vector<InputEvent>& out) {
  const std::uint8_t shift = modifierFlags(modifiers) | extraShift;
  for (const auto& k : kLetterKeys) {
    if (k.final == final) {
      emitKey(biosNamedKey(k.key, shift).code, shift, out);
      return;
    }
  }
  if (final == 'M') {
    emitKey(biosNamedKey(NamedKey::Enter, shift).code, shift, out);
    return;
  }
  if (final >= 'a' && final <= 'd') {  // rxvt Ctrl+arrows
    constexpr NamedKey arrows[] = {NamedKey::Up, NamedKey::Down, NamedKey::Right, NamedKey::Left};
    const std::uint8_t ctrl = shift | kCtrlFlag;
    emitKey(biosNamedKey(arrows[final - 'a'], ctrl).code, ctrl, out);
    return;
  }
  for (const auto& k : kSs3KeypadKeys) {
    if (k.final == final) {
      emitChar(static_cast<std::uint8_t>(k.ch), shift, out);
      return;
    }
  }
}

// kitty keyboard protocol: CSI key[:shifted[:base]] ; mods[:event] ; text u.
// xterm's modifyOtherKeys comes here too, as a key number and modifiers.
void TerminalInputDecoder::kittyKey(const Scan& seq, std::uint8_t extraShift, std::vector<InputEvent>& out) {
  const std::uint32_t code = seq.param(0);
  const std::uint32_t shifted = seq.sub(0, 1);
  const std::uint32_t base = seq.sub(0, 2);
  const std::uint32_t event = seq.sub(1, 1, kEventPress);
  const std::uint8_t shift = modifierFlags(seq.sub(1, 0, 1)) | extraShift;

  if (code >= kKittyLeftShift && code <= kKittyLastModifier) {
    // A bare Alt press and release is reported only when nothing came
    // between; Alt with another key gives that key's Alt code alone.
    const bool alt = code == kKittyLeftAlt || code == kKittyRightAlt;
    if (alt && event == kEventPress) {
      altAlone_ = true;
    } else if (alt && event == kEventRelease) {
      if (std::exchange(altAlone_, false)) {
        emitKey(kAltPressedCode, kAltFlag, out);
        emitKey(kAltReleasedCode, 0, out);
        altAlone_ = false;
      }
    } else if (event == kEventPress) {
      altAlone_ = false;
    }
    return;
  }
  if (event == kEventRelease) return;

  for (const auto& k : kCodeKeys) {
    if (k.code == code) {
      emitKey(biosNamedKey(k.key, shift).code, shift, out);
      return;
    }
  }
  if (code == kKittyPause && (shift & kCtrlFlag)) {
    emitBreak(out);  // Ctrl+Pause is Ctrl+Break
    return;
  }
  if (code >= kKittyKeypadFirst && code <= kKittyKeypadLast) {
    const auto& k = kKittyKeypad[code - kKittyKeypadFirst];
    if (k.ch == 0) {
      emitKey(biosNamedKey(k.key, shift).code, shift, out);
    } else if (k.ch == 1) {
      keyPressed();
    } else {
      emitChar(static_cast<std::uint8_t>(k.ch), shift, out);
    }
    return;
  }
  if (code >= kKittyFirstFunctional && code <= kKittyLastFunctional) {
    keyPressed();  // lock keys, F13 and up, media keys: nothing on the PC
    return;
  }
  if (code < 0x20 || code == 0x7F) return;

  if (shift & (kCtrlFlag | kAltFlag)) {
    // Ctrl and Alt combinations go by the key, on the base layout where the
    // terminal names it, so that Alt+letter works on any keyboard layout.
    const char32_t key = base != 0 ? base : code;
    if (key < 0x80) {
      const char32_t lower = key >= 'A' && key <= 'Z' ? key + ('a' - 'A') : key;
      if (lower == 'c' && (shift & kCtrlFlag) && !(shift & kAltFlag)) {
        emitBreak(out);
      } else {
        emitChar(static_cast<std::uint8_t>(lower), shift, out);
      }
      return;
    }
    emitCodePoint(key, shift, out);
    return;
  }

  // Typed text: the terminal's text when it sends it, else the key (shifted).
  if (seq.count >= 3 && seq.subCount[2] > 0 && seq.values[2][0] != 0) {
    for (std::size_t i = 0; i < seq.subCount[2] && i < kMaxSubParams; ++i) {
      if (seq.values[2][i] != 0) emitCodePoint(seq.values[2][i], shift, out);
    }
    return;
  }
  char32_t typed = code;
  if (shift & kShiftFlag) {
    if (shifted != 0) {
      typed = shifted;
    } else if (isAsciiLetter(code)) {
      typed = code - ('a' - 'A');
    }
  }
  emitCodePoint(typed, shift, out);
}

void TerminalInputDecoder::sgrMouse(const Scan& seq, std::vector<InputEvent>& out) {
  const std::uint32_t b = seq.param(0);
  if (b & kReportExtraButtons) return;
  if (b & kReportWheel) {
    if (seq.final == 'M') wheelReport(b, static_cast<int>(seq.param(1, 1)) - 1, static_cast<int>(seq.param(2, 1)) - 1, out);
    return;
  }
  std::uint8_t shift = 0;
  if (b & kReportShift) shift |= kShiftFlag;
  if (b & kReportAlt) shift |= kAltFlag;
  if (b & kReportCtrl) shift |= kCtrlFlag;
  const bool motion = (b & kReportMotion) != 0;
  const bool release = seq.final == 'm';
  const int x = static_cast<int>(seq.param(1, 1)) - 1;
  const int y = static_cast<int>(seq.param(2, 1)) - 1;
  mouseReport(static_cast<int>(b & 3), !motion && !release, release, motion && !release, x, y, shift, out);
}

void TerminalInputDecoder::x10Mouse(std::uint8_t buttonByte, std::uint8_t xByte, std::uint8_t yByte,
                                    std::vector<InputEvent>& out) {
  if (buttonByte < 32 || xByte < 33 || yByte < 33) return;
  const std::uint32_t b = buttonByte - 32u;
  if (b & kReportExtraButtons) return;
  if (b & kReportWheel) {
    wheelReport(b, xByte - 33, yByte - 33, out);
    return;
  }
  std::uint8_t shift = 0;
  if (b & kReportShift) shift |= kShiftFlag;
  if (b & kReportAlt) shift |= kAltFlag;
  if (b & kReportCtrl) shift |= kCtrlFlag;
  const int x = xByte - 33;
  const int y = yByte - 33;
  const bool motion = (b & kReportMotion) != 0;
  const int button = static_cast<int>(b & 3);
  if (button == kNoButton && !motion) {
    // X10 does not say which button went up: every held one did.
    struct HeldButton {
      int report;
      std::uint8_t bit;
    };
    constexpr HeldButton kHeld[] = {{0, 1}, {2, 2}, {1, 4}};  // left, right, middle
    shiftFlags_ = shift;
    for (const auto& h : kHeld) {
      if ((buttons_ | ignoredButtons_) & h.bit) mouseReport(h.report, false, true, false, x, y, shift, out);
    }
    return;
  }
  mouseReport(button, !motion, false, motion, x, y, shift, out);
}

// The wheel (reported as buttons 4 and 5): one event per notch, on the
// screen's cells only.
void TerminalInputDecoder::wheelReport(std::uint32_t b, int x, int y, std::vector<InputEvent>& out) {
  if ((b & 3) > 1 || x < 0 || y < 0 || x >= kScreenColumns || y >= kScreenRows) return;
  InputEvent e;
  e.kind = InputEvent::Kind::Mouse;
  e.x = static_cast<std::int16_t>(x);
  e.y = static_cast<std::int16_t>(y);
  e.events = kMouseWheel;
  e.wheel = (b & 1) != 0 ? 1 : -1;
  out.push_back(e);
}

void TerminalInputDecoder::mouseReport(int button, bool press, bool release, bool motion, int x, int y,
                                       std::uint8_t shift, std::vector<InputEvent>& out) {
  shiftFlags_ = shift;
  if (!press && !release && !motion) return;
  // Buttons: 0 left, 1 middle, 2 right in the reports; 1 left, 2 right, 4
  // middle for the window system.
  std::uint8_t bit = 0;
  std::uint8_t downEvent = 0;
  std::uint8_t upEvent = 0;
  switch (button) {
    case 0:
      bit = 1, downEvent = kMouseLeftDown, upEvent = kMouseLeftUp;
      break;
    case 1:
      bit = 4, downEvent = kMouseMiddleDown, upEvent = kMouseMiddleUp;
      break;
    case 2:
      bit = 2, downEvent = kMouseRightDown, upEvent = kMouseRightUp;
      break;
    default:
      break;
  }
  if ((press || release) && bit == 0) return;

  // The mouse works on the 80x25 screen only: a press beyond it (on a larger
  // terminal) and its release are not the screen's; moves stop at its edge.
  const bool inside = x >= 0 && x < kScreenColumns && y >= 0 && y < kScreenRows;
  InputEvent e;
  e.kind = InputEvent::Kind::Mouse;
  e.x = static_cast<std::int16_t>(std::clamp(x, 0, kScreenColumns - 1));
  e.y = static_cast<std::int16_t>(std::clamp(y, 0, kScreenRows - 1));
  if (press) {
    keyPressed();
    if (!inside) {
      ignoredButtons_ |= bit;
      return;
    }
    buttons_ |= bit;
    e.events = downEvent;
  } else if (release) {
    if (ignoredButtons_ & bit) {
      ignoredButtons_ &= static_cast<std::uint8_t>(~bit);
      return;
    }
    buttons_ &= static_cast<std::uint8_t>(~bit);
    e.events = upEvent;
  } else {
    e.events = kMouseMoved;
  }
  e.buttons = buttons_;
  out.push_back(e);
}

void TerminalInputDecoder::keyPressed() { altAlone_ = false; }

void TerminalInputDecoder::emitKey(std::uint16_t code, std::uint8_t shift, std::vector<InputEvent>& out) {
  keyPressed();
  if (code == 0) return;  // a combination the PC keyboard does not give
  shiftFlags_ = shift;
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = code;
  e.shift = shift;
  out.push_back(e);
}

void TerminalInputDecoder::emitChar(int cp437, std::uint8_t shift, std::vector<InputEvent>& out) {
  const BiosKey k = biosCharKey(static_cast<std::uint8_t>(cp437), shift);
  emitKey(k.code, k.shift, out);
}

void TerminalInputDecoder::emitCodePoint(char32_t c, std::uint8_t shift, std::vector<InputEvent>& out) {
  const int ch = cp437FromUnicode(c);
  if (ch < 0) {
    keyPressed();
    beep_ = true;
    return;
  }
  emitChar(ch, shift, out);
}

void TerminalInputDecoder::emitControl(std::uint8_t byte, std::uint8_t shift, std::vector<InputEvent>& out) {
  const BiosKey k = biosControlKey(byte, shift);
  emitKey(k.code, k.shift, out);
}

void TerminalInputDecoder::emitBreak(std::vector<InputEvent>& out) {
  keyPressed();
  shiftFlags_ = kCtrlFlag;
  InputEvent e;
  e.kind = InputEvent::Kind::Break;
  out.push_back(e);
}

}  // namespace mivora::platform
