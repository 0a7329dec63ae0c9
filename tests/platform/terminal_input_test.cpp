// The input decoder against byte strings that real terminals send.
#include "platform/terminal_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal_keys.h"

namespace mivora::platform {
namespace {

// One-letter aliases of the flag constants keep the table rows below short.
constexpr std::uint8_t S = kShiftFlag;
constexpr std::uint8_t C = kCtrlFlag;
constexpr std::uint8_t A = kAltFlag;
constexpr std::uint8_t P = kPastedFlag;

// Only kind, key and shift matter to describe for a key event, so the other fields need no value.
InputEvent key(std::uint16_t code, std::uint8_t shift = 0) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = code;
  e.shift = shift;
  return e;
}

// A wheel event carries kMouseWheel and a direction, -1 for up and 1 for down in the cases below.
InputEvent wheel(int x, int y, int direction) {
  InputEvent e;
  e.kind = InputEvent::Kind::Mouse;
  e.x = static_cast<std::int16_t>(x);
  e.y = static_cast<std::int16_t>(y);
  e.events = kMouseWheel;
  e.wheel = static_cast<std::int8_t>(direction);
  return e;
}

// buttons holds every button down after the report, e.g. 3 while two are held.
InputEvent mouse(int x, int y, std::uint8_t events, std::uint8_t buttons) {
  InputEvent e;
  e.kind = InputEvent::Kind::Mouse;
  e.x = static_cast<std::int16_t>(x);
  e.y = static_cast<std::int16_t>(y);
  e.events = events;
  e.buttons = buttons;
  return e;
}

InputEvent breakKey() {
  InputEvent e;
  e.kind = InputEvent::Kind::Break;
  return e;
}

// Turns events into text so a failing EXPECT_EQ prints both lists readably; only the fields
// printed for each kind take part in the comparison.
std::string describe(const std::vector<InputEvent>& events) {
  std::string s;
  char buf[64];
  for (const auto& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::Key:
        // Key code as four hex digits and shift flags as two, e.g. "key 4800/00 ".
        std::snprintf(buf, sizeof buf, "key %04X/%02X ", e.key, e.shift);
        break;
      case InputEvent::Kind::Mouse:
        std::snprintf(buf, sizeof buf, "mouse %d,%d ev %02X bt %X wh %d ", e.x, e.y, e.events, e.buttons, e.wheel);
        break;
      case InputEvent::Kind::Break:
        std::snprintf(buf, sizeof buf, "break ");
        break;
      case InputEvent::Kind::Resize:
        std::snprintf(buf, sizeof buf, "resize ");
        break;
      case InputEvent::Kind::End:
        std::snprintf(buf, sizeof buf, "end ");
        break;
    }
    // The switch covers all five kinds, so buf is rewritten for every event.
    s += buf;
  }
  return s;
}

// One table row: a label shown on failure, the bytes a terminal sends, and the events they must
// decode to, in order.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<InputEvent> expected;
};

// Feeds the whole string at once, then lets any waiting Esc time out.
std::vector<InputEvent> decodeAll(TerminalInputDecoder& decoder, const std::string& bytes) {
  std::vector<InputEvent> out;
  // All bytes arrive at time 1000.
  decoder.feed(bytes, 1000, out);
  // Expire at exactly 1000 + kLoneEscapeMs releases any waiting Esc: the deadline counts as
  // reached at that instant.
  decoder.expire(1000 + kLoneEscapeMs, out);
  return out;
}

void runTable(const std::vector<Case>& cases, InputDecoderOptions options = {}) {
  for (const auto& c : cases) {
    // A fresh decoder per row, so held buttons, an open paste or a waiting Esc cannot leak into
    // the next row.
    TerminalInputDecoder decoder(options);
    EXPECT_EQ(describe(decodeAll(decoder, c.bytes)), describe(c.expected)) << c.name;
  }
}

// Every test string is also fed one byte at a time: terminals' writes may be
// split anywhere, and a split must not change what is decoded.
void runTableBytewise(const std::vector<Case>& cases, InputDecoderOptions options = {}) {
  for (const auto& c : cases) {
    TerminalInputDecoder decoder(options);
    std::vector<InputEvent> out;
    // Every byte is fed at the same time 1000, so no deadline passes between bytes and only the
    // splitting differs from runTable.
    for (char ch : c.bytes) decoder.feed(std::string_view(&ch, 1), 1000, out);
    decoder.expire(1000 + kLoneEscapeMs, out);
    EXPECT_EQ(describe(out), describe(c.expected)) << c.name << " (byte by byte)";
  }
}

// Rows whose bytes end in a lone Esc, or in an Esc with one byte after it such as "Alt+[ alone",
// decode only when decodeAll's expire runs. Unknown sequences, terminal reports and over-long
// sequences are dropped whole, and the byte after them decodes normally.
const std::vector<Case> kXtermCases = {
    {"Up", "\x1b[A", {key(0x4800)}},
    {"Up, application cursor mode", "\x1bOA", {key(0x4800)}},
    {"Down Right Left", "\x1b[B\x1b[C\x1b[D", {key(0x5000), key(0x4D00), key(0x4B00)}},
    {"Shift+Up", "\x1b[1;2A", {key(0x4800, S)}},
    {"Ctrl+Up", "\x1b[1;5A", {key(0x9000, C)}},
    {"Ctrl+Down", "\x1b[1;5B", {key(0x9100, C)}},
    {"Ctrl+Right", "\x1b[1;5C", {key(0x7400, C)}},
    {"Ctrl+Left", "\x1b[1;5D", {key(0x7300, C)}},
    {"Alt+Up", "\x1b[1;3A", {key(0x9800, A)}},
    {"Ctrl+Shift+Left", "\x1b[1;6D", {key(0x7300, C | S)}},
    {"Home End", "\x1b[H\x1b[F", {key(0x4700), key(0x4F00)}},
    {"Home End, application mode", "\x1bOH\x1bOF", {key(0x4700), key(0x4F00)}},
    {"Ctrl+Home Ctrl+End", "\x1b[1;5H\x1b[1;5F", {key(0x7700, C), key(0x7500, C)}},
    {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {key(0x5200), key(0x5300), key(0x4900), key(0x5100)}},
    {"Ctrl+Ins Ctrl+Del", "\x1b[2;5~\x1b[3;5~", {key(0x9200, C), key(0x9300, C)}},
    {"Shift+Ins Shift+Del", "\x1b[2;2~\x1b[3;2~", {key(0x5200, S), key(0x5300, S)}},
    {"Ctrl+PgUp Ctrl+PgDn", "\x1b[5;5~\x1b[6;5~", {key(0x8400, C), key(0x7600, C)}},
    {"Alt+Del", "\x1b[3;3~", {key(0xA300, A)}},
    {"F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {key(0x3B00), key(0x3C00), key(0x3D00), key(0x3E00)}},
    {"F5-F10",
     "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
     {key(0x3F00), key(0x4000), key(0x4100), key(0x4200), key(0x4300), key(0x4400)}},
    {"F11 F12", "\x1b[23~\x1b[24~", {key(0x8500), key(0x8600)}},
    {"Shift+F1 Ctrl+F1 Alt+F1", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", {key(0x5400, S), key(0x5E00, C), key(0x6800, A)}},
    {"Shift+F3", "\x1b[1;2R", {key(0x5600, S)}},
    {"Ctrl+F6", "\x1b[17;5~", {key(0x6300, C)}},
    {"Shift+F10 Alt+F10", "\x1b[21;2~\x1b[21;3~", {key(0x5D00, S), key(0x7100, A)}},
    {"Shift+Tab", "\x1b[Z", {key(0x0F00, S)}},
    {"Enter Tab Backspace", "\r\t\x7f", {key(0x1C0D), key(0x0F09), key(0x0E08)}},
    {"Backspace as ^H", "\x08", {key(0x0E08)}},
    {"Space", " ", {key(0x3920)}},
    {"letters and digits", "aA1!", {key(0x1E61), key(0x1E41, S), key(0x0231), key(0x0221, S)}},
    {"punctuation", ";:/?", {key(0x273B), key(0x273A, S), key(0x352F), key(0x353F, S)}},
    {"Ctrl+A Ctrl+S Ctrl+X Ctrl+Z",
     "\x01\x13\x18\x1a",
     {key(0x1E01, C), key(0x1F13, C), key(0x2D18, C), key(0x2C1A, C)}},
    {"Ctrl+C is the break key", "\x03", {breakKey()}},
    {"Ctrl+Space", std::string("\0", 1), {key(0x3920, C)}},
    {"Ctrl+backslash Ctrl+J", "\x1c\x0a", {key(0x2B1C, C), key(0x240A, C)}},
    {"Alt+F Alt+X", "\x1b" "f\x1bx", {key(0x2100, A), key(0x2D00, A)}},
    {"Alt+1 Alt+0 Alt+-", "\x1b" "1\x1b" "0\x1b-", {key(0x7800, A), key(0x8100, A), key(0x8200, A)}},
    {"Alt+Shift+F", "\x1b" "F", {key(0x2100, A | S)}},
    {"Alt+Backspace Alt+Enter", "\x1b\x7f\x1b\r", {key(0x0E00, A), key(0x1C00, A)}},
    {"Alt+Ctrl+A", "\x1b\x01", {key(0x1E00, A | C)}},
    {"Alt+Up as Esc prefix", "\x1b\x1b[A", {key(0x9800, A)}},
    {"Alt+Esc", "\x1b\x1b", {key(0x0100, A)}},
    {"Esc", "\x1b", {key(0x011B)}},
    {"Alt+[ alone", "\x1b[", {key(0x1A00, A)}},
    {"Alt+Shift+O alone", "\x1bO", {key(0x1800, A | S)}},
    {"modifyOtherKeys Ctrl+M", "\x1b[27;5;109~", {key(0x320D, C)}},
    {"modifyOtherKeys Ctrl+I", "\x1b[27;5;105~", {key(0x1709, C)}},
    {"modifyOtherKeys Ctrl+Shift+R", "\x1b[27;6;114~", {key(0x1312, C | S)}},
    {"modifyOtherKeys Ctrl+Shift+V", "\x1b[27;6;86~", {key(0x2F16, C | S)}},
    {"modifyOtherKeys Shift+Enter", "\x1b[27;2;13~", {key(0x1C0D, S)}},
    {"modifyOtherKeys Ctrl+Enter", "\x1b[27;5;13~", {key(0x1C0A, C)}},
    {"modifyOtherKeys Ctrl+Tab", "\x1b[27;5;9~", {key(0x8F00, C)}},
    {"modifyOtherKeys Ctrl+C", "\x1b[27;5;99~", {breakKey()}},
    {"modifyOtherKeys Alt+A", "\x1b[27;3;97~", {key(0x1E00, A)}},
    {"modifyOtherKeys Ctrl+1 has no PC code", "\x1b[27;5;49~", {}},
    {"formatOtherKeys Ctrl+M", "\x1b[109;5u", {key(0x320D, C)}},
    {"UTF-8 letters", "\xc3\xa9\xc3\xb1\xc3\x9f", {key(0x0082), key(0x00A4), key(0x00E1)}},
    {"UTF-8 box character", "\xe2\x96\x91", {key(0x00B0)}},
    {"UTF-8 without a code page form", "\xe2\x82\xac" "a", {key(0x1E61)}},
    {"Alt+e-acute", "\x1b\xc3\xa9", {key(0x0082, A)}},
    {"invalid UTF-8 dropped", "\xc3(\xff" "b", {key(0x0A28, S), key(0x3062)}},
    {"device attributes answer dropped", "\x1b[?1;2cx", {key(0x2D78)}},
    {"kitty flags answer dropped", "\x1b[?31u", {}},
    {"focus reports dropped", "\x1b[I\x1b[O", {}},
    {"position report dropped", "\x1b[12;40R", {}},
    {"unknown tilde key dropped whole", "\x1b[99~x", {key(0x2D78)}},
    {"unknown final dropped whole", "\x1b[1;5Xy", {key(0x1579)}},
    {"string of parameters dropped whole", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12qz", {key(0x2C7A)}},
    {"broken sequence then a key", "\x1b[1;\x1b[A", {key(0x4800)}},
    {"sequence cut by a control character", "\x1b[1\r", {key(0x1C0D)}},
    {"over-long sequence dropped whole", "\x1b[" + std::string(100, '1') + "Ab", {key(0x3062)}},
};

// SGR reports give 1-based positions, so 10;5 decodes to 9,4. Past the 80 by 25 area, moves and
// the release of a press made inside clamp to 79,24, while presses there and their releases are
// dropped. X10 reports send each value plus 32 in one byte, positions 1-based: '+' (43) and '&'
// (38) decode to 10 and 5.
const std::vector<Case> kMouseCases = {
    {"left press and release", "\x1b[<0;10;5M\x1b[<0;10;5m", {mouse(9, 4, 0x02, 1), mouse(9, 4, 0x04, 0)}},
    {"right press", "\x1b[<2;1;1M", {mouse(0, 0, 0x08, 2)}},
    {"middle press and release", "\x1b[<1;3;3M\x1b[<1;3;3m", {mouse(2, 2, 0x20, 4), mouse(2, 2, 0x40, 0)}},
    {"drag", "\x1b[<0;10;5M\x1b[<32;11;5M", {mouse(9, 4, 0x02, 1), mouse(10, 4, 0x01, 1)}},
    {"move without buttons", "\x1b[<35;20;10M", {mouse(19, 9, 0x01, 0)}},
    {"two buttons", "\x1b[<0;5;5M\x1b[<2;5;5M\x1b[<0;5;5m",
     {mouse(4, 4, 0x02, 1), mouse(4, 4, 0x08, 3), mouse(4, 4, 0x04, 2)}},
    {"wheel up and down, a notch each", "\x1b[<64;5;5M\x1b[<65;6;7M", {wheel(4, 4, -1), wheel(5, 6, 1)}},
    {"wheel beyond the screen ignored", "\x1b[<65;100;5M", {}},
    {"extra buttons ignored", "\x1b[<128;5;5M", {}},
    {"shift+click", "\x1b[<4;10;5M", {mouse(9, 4, 0x02, 1)}},
    {"press beyond the screen and its release ignored", "\x1b[<0;100;5M\x1b[<0;100;5m", {}},
    {"release beyond the screen of a press inside", "\x1b[<0;80;25M\x1b[<0;90;30m",
     {mouse(79, 24, 0x02, 1), mouse(79, 24, 0x04, 0)}},
    {"move beyond the screen stops at its edge", "\x1b[<35;120;40M", {mouse(79, 24, 0x01, 0)}},
    {"X10 press and release", "\x1b[M !!\x1b[M#!!", {mouse(0, 0, 0x02, 1), mouse(0, 0, 0x04, 0)}},
    {"X10 right press at 10,5", "\x1b[M\"+&", {mouse(10, 5, 0x08, 2)}},
    {"X10 drag", "\x1b[M !!\x1b[M@\"!", {mouse(0, 0, 0x02, 1), mouse(1, 0, 0x01, 1)}},
    {"X10 wheel up", "\x1b[M`!!", {wheel(0, 0, -1)}},
};

// Built once; it matches the event the decoder emits when the closing marker arrives, flagged as
// pasted.
const InputEvent kPasteEnd = [] {
  InputEvent e;
  e.key = kPasteEndCode;
  e.shift = kPastedFlag;
  return e;
}();

// Inside a paste CR LF, a lone LF and a lone CR each give one Enter; Tab is kept, other control
// bytes, Esc included, are dropped, so the bytes after an Esc are typed as the characters they
// are.
const std::vector<Case> kPasteCases = {
    {"paste typed as characters", "\x1b[200~h\xc3\xa9!\x1b[201~",
     {key(0x2368, P), key(0x0082, P), key(0x0221, S | P), kPasteEnd}},
    {"paste lines", "\x1b[200~a\r\nb\nc\rd\x1b[201~",
     {key(0x1E61, P), key(0x1C0D, P), key(0x3062, P), key(0x1C0D, P), key(0x2E63, P), key(0x1C0D, P), key(0x2064, P),
      kPasteEnd}},
    {"paste keeps tabs, drops other controls", "\x1b[200~a\tb\x03\x1b[A\x7f\x1b[201~",
     {key(0x1E61, P), key(0x0F09, P), key(0x3062, P), key(0x1A5B, P), key(0x1E41, S | P), kPasteEnd}},
    {"keys after the paste are keys again", "\x1b[200~x\x1b[201~\x1b[A", {key(0x2D78, P), kPasteEnd, key(0x4800)}},
};

// Run only with whole strings; both extended-key forms must give the same keys.
const std::vector<Case> kTmuxCases = {
    {"Home End as tmux sends them", "\x1b[1~\x1b[4~", {key(0x4700), key(0x4F00)}},
    {"extended keys, xterm form", "\x1b[27;5;109~\x1b[27;6;82~", {key(0x320D, C), key(0x1312, C | S)}},
    {"extended keys, CSI u form", "\x1b[109;5u\x1b[114;6u", {key(0x320D, C), key(0x1312, C | S)}},
    {"Ctrl+arrows", "\x1b[1;5A\x1b[1;5B", {key(0x9000, C), key(0x9100, C)}},
    {"Shift+F5 Ctrl+F6", "\x1b[15;2~\x1b[17;5~", {key(0x5800, S), key(0x6300, C)}},
};

// In these rows the final character marks the modifier: '$' Shift, '^' Ctrl, '@' both; a
// lower-case arrow letter means Shift after '[' and Ctrl after 'O'.
const std::vector<Case> kRxvtCases = {
    {"F1 Home End", "\x1b[11~\x1b[7~\x1b[8~", {key(0x3B00), key(0x4700), key(0x4F00)}},
    {"Shift+Ins", "\x1b[2$", {key(0x5200, S)}},
    {"Ctrl+Del", "\x1b[3^", {key(0x9300, C)}},
    {"Ctrl+Shift+PgUp", "\x1b[5@", {key(0x8400, C | S)}},
    {"Shift+Up", "\x1b[a", {key(0x4800, S)}},
    {"Ctrl+Up", "\x1bOa", {key(0x9000, C)}},
    {"Shift+F3 Shift+F10", "\x1b[25~\x1b[34~", {key(0x5600, S), key(0x5D00, S)}},
};

// Needs the linuxConsole option: here 23~ and 24~ are Shift+F1 and Shift+F2, while the xterm table
// reads the same bytes as F11 and F12.
const std::vector<Case> kLinuxConsoleCases = {
    {"F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {key(0x3B00), key(0x3C00), key(0x3D00), key(0x3E00), key(0x3F00)}},
    {"F6 F10", "\x1b[17~\x1b[21~", {key(0x4000), key(0x4400)}},
    {"Home End Ins Del", "\x1b[1~\x1b[4~\x1b[2~\x1b[3~", {key(0x4700), key(0x4F00), key(0x5200), key(0x5300)}},
    {"Shift+F1 Shift+F2", "\x1b[23~\x1b[24~", {key(0x5400, S), key(0x5500, S)}},
    {"Shift+F3 Shift+F10", "\x1b[25~\x1b[34~", {key(0x5600, S), key(0x5D00, S)}},
    {"keypad 5 gives nothing", "\x1b[G", {}},
    {"Backspace Alt+A Shift+Tab", "\x7f\x1b" "a\x1b[Z", {key(0x0E08), key(0x1E00, A), key(0x0F00, S)}},
    {"X10 mouse", "\x1b[M !!\x1b[M#!!", {mouse(0, 0, 0x02, 1), mouse(0, 0, 0x04, 0)}},
};

// After the key and its modifiers come optional fields split by ':' or ';': an event type, where 3
// is a release and is ignored and 2 is a repeat that counts as a press; alternate key codes; and
// the text. A bare Alt press and release gives the pressed and released codes; with another key or
// a click between, they give nothing of their own.
const std::vector<Case> kKittyCases = {
    {"letter press and release", "\x1b[97;;97u\x1b[97;1:3u", {key(0x1E61)}},
    {"letter without text", "\x1b[97u", {key(0x1E61)}},
    {"Shift+A", "\x1b[97:65;2;65u", {key(0x1E41, S)}},
    {"Shift+A without text or alternate", "\x1b[97;2u", {key(0x1E41, S)}},
    {"Shift+1 without text", "\x1b[49:33;2u", {key(0x0221, S)}},
    {"Caps Lock letter", "\x1b[97;65;65u", {key(0x1E41, S)}},
    {"repeat counts as a press", "\x1b[97;1:2;97u", {key(0x1E61)}},
    {"Ctrl+A", "\x1b[97;5u", {key(0x1E01, C)}},
    {"Ctrl+M differs from Enter", "\x1b[109;5u\x1b[13u", {key(0x320D, C), key(0x1C0D)}},
    {"Ctrl+I differs from Tab", "\x1b[105;5u\x1b[9u", {key(0x1709, C), key(0x0F09)}},
    {"Ctrl+Shift+R", "\x1b[114:82;6u", {key(0x1312, C | S)}},
    {"Ctrl+[ differs from Esc", "\x1b[91;5u\x1b[27u", {key(0x1A1B, C), key(0x011B)}},
    {"Shift+Tab Ctrl+Tab", "\x1b[9;2u\x1b[9;5u", {key(0x0F00, S), key(0x8F00, C)}},
    {"Backspace Ctrl+Backspace", "\x1b[127u\x1b[127;5u", {key(0x0E08), key(0x0E7F, C)}},
    {"Enter release ignored", "\x1b[13u\x1b[13;1:3u", {key(0x1C0D)}},
    {"Ctrl+C", "\x1b[99;5u", {breakKey()}},
    {"Ctrl+Pause", "\x1b[57362;5u", {breakKey()}},
    {"Up press and release", "\x1b[A\x1b[1;1:3A", {key(0x4800)}},
    {"Ctrl+Up with event type", "\x1b[1;5:1A", {key(0x9000, C)}},
    {"F1 F3 F5", "\x1b[P\x1b[13~\x1b[15~", {key(0x3B00), key(0x3D00), key(0x3F00)}},
    {"Del release ignored", "\x1b[3~\x1b[3;1:3~", {key(0x5300)}},
    {"keypad digit and Enter", "\x1b[57399;;48u\x1b[57414u", {key(0x0B30), key(0x1C0D)}},
    {"keypad Home", "\x1b[57423u", {key(0x4700)}},
    {"F13 and lock keys give nothing", "\x1b[57376u\x1b[57358u", {}},
    {"bare Alt", "\x1b[57443;3u\x1b[57443;1:3u", {key(kAltPressedCode, A), key(kAltReleasedCode)}},
    {"bare right Alt", "\x1b[57449;3u\x1b[57449;1:3u", {key(kAltPressedCode, A), key(kAltReleasedCode)}},
    {"held Alt repeats", "\x1b[57443;3u\x1b[57443;3:2u\x1b[57443;3:2u\x1b[57443;1:3u",
     {key(kAltPressedCode, A), key(kAltReleasedCode)}},
    {"Alt+F gives the Alt code alone", "\x1b[57443;3u\x1b[102;3u\x1b[102;3:3u\x1b[57443;1:3u", {key(0x2100, A)}},
    {"Alt with Shift is no bare Alt", "\x1b[57443;3u\x1b[57441;4u\x1b[57441;3:3u\x1b[57443;1:3u", {}},
    {"Alt with a click is no bare Alt", "\x1b[57443;3u\x1b[<8;5;5M\x1b[<8;5;5m\x1b[57443;1:3u",
     {mouse(4, 4, 0x02, 1), mouse(4, 4, 0x04, 0)}},
    {"Alt+letter on another layout uses the base key", "\x1b[1072::102;3u", {key(0x2100, A)}},
    {"Ctrl+letter on another layout uses the base key", "\x1b[1089::99;5u", {breakKey()}},
    {"letter with no code page form", "\x1b[1072::102;;1072u", {}},
    {"text with two characters", "\x1b[97;;101:769u", {key(0x1265)}},
    {"Esc", "\x1b[27u", {key(0x011B)}},
    {"Alt+Esc", "\x1b[27;3u", {key(0x0100, A)}},
};

// Each table with a bytewise run checks that splitting the bytes changes nothing.
TEST(TerminalInputDecoder, XtermSequences) {
  runTable(kXtermCases);
  runTableBytewise(kXtermCases);
}

TEST(TerminalInputDecoder, MouseReports) {
  runTable(kMouseCases);
  runTableBytewise(kMouseCases);
}

TEST(TerminalInputDecoder, BracketedPaste) {
  runTable(kPasteCases);
  runTableBytewise(kPasteCases);
}

// The tmux rows are run only as whole strings.
TEST(TerminalInputDecoder, TmuxSequences) { runTable(kTmuxCases); }

// The rxvt rows are run only as whole strings.
TEST(TerminalInputDecoder, RxvtSequences) { runTable(kRxvtCases); }

TEST(TerminalInputDecoder, LinuxConsoleSequences) {
  // The Linux console rows need the option in both runs.
  InputDecoderOptions linux;
  linux.linuxConsole = true;
  runTable(kLinuxConsoleCases, linux);
  runTableBytewise(kLinuxConsoleCases, linux);
}

TEST(TerminalInputDecoder, KittyKeyboardProtocol) {
  runTable(kKittyCases);
  runTableBytewise(kKittyCases);
}

TEST(TerminalInputDecoder, LoneEscapeWaitsForItsDeadline) {
  TerminalInputDecoder decoder;
  std::vector<InputEvent> out;
  decoder.feed("\x1b", 1000, out);
  EXPECT_TRUE(out.empty());
  // The deadline is the feed time plus kLoneEscapeMs.
  EXPECT_EQ(decoder.deadline(), 1000 + kLoneEscapeMs);
  // One unit early, nothing comes out.
  decoder.expire(1000 + kLoneEscapeMs - 1, out);
  EXPECT_TRUE(out.empty());
  decoder.expire(1000 + kLoneEscapeMs, out);
  EXPECT_EQ(describe(out), describe({key(0x011B)}));
  // -1 means nothing is waiting.
  EXPECT_EQ(decoder.deadline(), -1);
}

TEST(TerminalInputDecoder, KeyWithinTheDeadlineAfterEscIsAltKey) {
  TerminalInputDecoder decoder;
  std::vector<InputEvent> out;
  decoder.feed("\x1b", 1000, out);
  // Five before the deadline, the Esc and the x combine into one Alt key.
  decoder.feed("x", 1000 + kLoneEscapeMs - 5, out);
  EXPECT_EQ(describe(out), describe({key(0x2D00, A)}));
}

TEST(TerminalInputDecoder, KeyAfterTheDeadlineIsEscThenTheKey) {
  TerminalInputDecoder decoder;
  std::vector<InputEvent> out;
  decoder.feed("\x1b", 1000, out);
  // Feed first releases the expired Esc, then decodes x on its own.
  decoder.feed("x", 1000 + kLoneEscapeMs + 30, out);
  EXPECT_EQ(describe(out), describe({key(0x011B), key(0x2D78)}));
}

TEST(TerminalInputDecoder, CutOffSequenceIsDroppedAtItsDeadline) {
  TerminalInputDecoder decoder;
  std::vector<InputEvent> out;
  decoder.feed("\x1b[1;5", 1000, out);
  EXPECT_TRUE(out.empty());
  // The cut-off sequence is discarded at its deadline without an event.
  decoder.expire(1000 + kLoneEscapeMs, out);
  // The later A starts afresh and decodes as a shifted letter, not as the sequence's final byte.
  decoder.feed("Ab", 2000, out);
  EXPECT_EQ(describe(out), describe({key(0x1E41, S), key(0x3062)}));
}

TEST(TerminalInputDecoder, PasteWaitsForItsEndWithoutDeadline) {
  TerminalInputDecoder decoder;
  std::vector<InputEvent> out;
  decoder.feed("\x1b[200~ab\x1b[20", 1000, out);
  // Inside a paste no deadline is set, even with a partial end marker pending.
  EXPECT_EQ(decoder.deadline(), -1);
  // So this expire does nothing, and the marker completes with the next bytes.
  decoder.expire(5000, out);
  decoder.feed("1~\x1b[A", 6000, out);
  EXPECT_EQ(describe(out), describe({key(0x1E61, P), key(0x3062, P), kPasteEnd, key(0x4800)}));
}

TEST(TerminalInputDecoder, CharacterWithoutCodePageFormAsksForABeep) {
  TerminalInputDecoder decoder;
  std::vector<InputEvent> out;
  decoder.feed("a", 1000, out);
  EXPECT_FALSE(decoder.takeBeepRequest());
  decoder.feed("\xe2\x82\xac", 1000, out);
  EXPECT_TRUE(decoder.takeBeepRequest());
  // Reading the request clears it.
  EXPECT_FALSE(decoder.takeBeepRequest());
}

TEST(TerminalInputDecoder, SingleByteCharset) {
  InputDecoderOptions latin1;
  latin1.utf8 = false;
  // -1 marks bytes with no code-page form.
  latin1.singleByteCharset.fill(-1);
  latin1.singleByteCharset[0xE9] = 0x82;  // e acute
  TerminalInputDecoder decoder(latin1);
  std::vector<InputEvent> out;
  // 0xE9 maps to a key; 0xA4 has no form, so it gives no event but leaves a beep request.
  decoder.feed("\xe9\xa4", 1000, out);
  EXPECT_EQ(describe(out), describe({key(0x0082)}));
  EXPECT_TRUE(decoder.takeBeepRequest());
}

TEST(TerminalInputDecoder, ShiftFlagsFollowKeysAndMouse) {
  TerminalInputDecoder decoder;
  std::vector<InputEvent> out;
  decoder.feed("\x1b[1;6A", 1000, out);
  EXPECT_EQ(decoder.shiftFlags(), C | S);
  // The mouse report carries its own modifiers, which replace the ones from the key before.
  decoder.feed("\x1b[<16;1;1M", 1000, out);
  EXPECT_EQ(decoder.shiftFlags(), C);
  EXPECT_EQ(decoder.mouseButtons(), 1);
  decoder.feed("a", 1000, out);
  // A plain letter clears the flags.
  EXPECT_EQ(decoder.shiftFlags(), 0);
}

TEST(TerminalInputDecoder, ResetForgetsHeldButtonsAndWaitingBytes) {
  TerminalInputDecoder decoder;
  std::vector<InputEvent> out;
  // Leaves a button held, a paste open and an Esc waiting; reset must drop all three, so the arrow
  // decodes plain, not pasted.
  decoder.feed("\x1b[<0;1;1M\x1b[200~abc\x1b", 1000, out);
  decoder.reset();
  out.clear();
  decoder.feed("\x1b[A", 2000, out);
  EXPECT_EQ(describe(out), describe({key(0x4800)}));
  EXPECT_EQ(decoder.mouseButtons(), 0);
}

// Arbitrary bytes never crash the decoder and never leave it waiting
// forever outside a paste.
TEST(TerminalInputDecoder, SurvivesArbitraryBytes) {
  // A fixed seed gives every run the same bytes.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    // A linear congruential step, wrapping in 32 bits.
    seed = seed * 1103515245 + 12345;
    // Bits 16 to 23 become the byte.
    return static_cast<std::uint8_t>(seed >> 16);
  };
  for (int round = 0; round < 200; ++round) {
    TerminalInputDecoder decoder;
    std::vector<InputEvent> out;
    std::string bytes;
    // Lengths run from 1 to 64.
    const int length = 1 + next() % 64;
    for (int i = 0; i < length; ++i) {
      const std::uint8_t b = next();
      // About a third of the bytes are swapped for one of the 18 characters that make up
      // sequences, so the decoder meets many partial and malformed ones; e.g. b = 48 is divisible
      // by 3, and 48 % 18 = 12 picks '8'.
      bytes.push_back(static_cast<char>(b % 3 == 0 ? "\x1b[;<0123456789Mm~u"[b % 18] : b));
    }
    decoder.feed(bytes, 1000, out);
    // 2000 is past any deadline set at 1000.
    decoder.expire(2000, out);
    // The closing marker ends any paste the random bytes opened, and the next expire drops
    // whatever it left.
    decoder.feed("\x1b[201~", 3000, out);
    decoder.expire(4000, out);
    // Nothing may be left waiting.
    EXPECT_EQ(decoder.deadline(), -1);
    out.clear();
    decoder.feed("q", 5000, out);
    ASSERT_FALSE(out.empty());
    // A plain q must come out last as its own key, showing the decoder is back to normal.
    EXPECT_EQ(out.back().key, 0x1071);
  }
}

}  // namespace
}  // namespace mivora::platform
