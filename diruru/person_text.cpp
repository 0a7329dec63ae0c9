/*
 * Turns code page 437 texts into UTF-8 for output, each byte going through appendGlyph to its
 * screen character. personText, printoutText and messageText differ only in which bytes pass
 * untouched: nothing but TAB, also line ends and page breaks, or also well-formed UTF-8 sequences.
 * gRaw, set by setRawCp437, is read at each call, and while true every conversion returns its
 * input unchanged. installMessagePrinter hooks the startup message box so that messages are
 * reworded, converted and written to standard error.
 */
#include "person_text.h"

#include <array>
#include <cstdint>

#include "platform/terminal_charset.h"
#include "startup/errors.h"
#include "strings/string_ids.h"
#include "strings/strings.h"

namespace mivora::diruru {

namespace {

constexpr char kTab = '\t';

bool gRaw = false;

// TAB is kept as it is instead of being looked up in the table, so column layout survives.
void appendGlyph(std::string& out, unsigned char byte) {
  if (byte == kTab) {
    out.push_back(kTab);
    return;
  }
  platform::appendUtf8(out, platform::kCp437ToUnicode[byte]);
}

// The length of the well-formed UTF-8 sequence of two bytes or more at
// text[at], or 0 when there is none (overlong forms and surrogates are none).
std::size_t utf8SequenceAt(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  // low and high bound the second byte. E0 needs at least A0 and F0 at least 90, which excludes
  // overlong forms; ED allows at most 9F, which excludes surrogates; F4 allows at most 8F, which
  // keeps to U+10FFFF. For example, ED A0 80 has A0 above 9F and gives 0.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 could only start overlong forms, and ASCII bytes give 0, so they go out as single
  // glyphs.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as none, and its bytes become glyphs.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// The program's texts that send the user to its menus, and what diruru
// says instead.
struct Rewording {
  int id;
  std::string_view text;
};
constexpr std::array<Rewording, 2> kRewordings = {{
    {strings::STR_CHECK_MODEL, "Make sure the organizer model is right (choose it with --model LETTER)."},
    {strings::ERR_SERIAL_PORT_INIT,
     "Unable to initialize the serial port.  Name its device with --port DEVICE (or MIVORA_COM1 ... MIVORA_COM4)."},
}};

std::string reworded(std::string text) {
  for (const Rewording& r : kRewordings) {
    const std::string_view menuText = strings::getString(r.id);
    // The search resumes after the inserted text, so a rewording that contains the menu text is
    // not replaced again.
    for (std::size_t at = text.find(menuText); at != std::string::npos; at = text.find(menuText, at + r.text.size()))
      text.replace(at, menuText.size(), r.text);
  }
  return text;
}

}  // namespace

void setRawCp437(bool raw) { gRaw = raw; }
bool rawCp437() { return gRaw; }

std::string personText(std::string_view cp437) {
  if (gRaw) return std::string(cp437);
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) appendGlyph(out, static_cast<unsigned char>(c));
  return out;
}

std::string printoutText(std::string_view cp437) {
  if (gRaw) return std::string(cp437);
  constexpr char kFormFeed = '\f';
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    // Every other byte, CR and other control bytes included, goes out as its glyph.
    if (c == '\n' || c == kFormFeed) out.push_back(c);
    else appendGlyph(out, static_cast<unsigned char>(c));
  }
  return out;
}

std::string messageText(std::string_view mixed) {
  if (gRaw) return std::string(mixed);
  std::string out;
  out.reserve(mixed.size());
  for (std::size_t i = 0; i < mixed.size();) {
    const auto byte = static_cast<unsigned char>(mixed[i]);
    // Line ends separate a message's paragraphs.
    if (byte == '\n') {
      out.push_back('\n');
      ++i;
      continue;
    }
    // A code page 437 text whose bytes happen to form a well-formed sequence passes as UTF-8 too;
    // a lone byte such as C3 followed by a space does not, and becomes a glyph.
    if (std::size_t length = utf8SequenceAt(mixed, i); length > 0) {
      out.append(mixed.substr(i, length));
      i += length;
      continue;
    }
    appendGlyph(out, byte);
    ++i;
  }
  return out;
}

void writePersonLine(std::FILE* stream, std::string_view cp437) {
  const std::string text = personText(cp437);
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fputc('\n', stream);
}

void installMessagePrinter() {
  startup::setMessageBoxHook([](const std::string& text, bool /*warning*/) {
    // Rewording runs before the conversion so that it matches the program's texts while they are
    // still in code page 437.
    const std::string out = messageText(reworded(text));
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fputc('\n', stderr);
  });
}

}  // namespace mivora::diruru
