/*
 * Converts record text between its stored single-byte form and UTF-8. Record bytes are read as
 * code page 437 with carriage-return line breaks. Going out, each byte is mapped through the
 * code-page table. Coming in, text is decoded as UTF-8 and each character is mapped back, with '?'
 * for anything that cannot be.
 */
#include "convert/ical_text.h"

#include <cstdint>
#include <cstdio>

#include "platform/terminal_charset.h"

namespace mivora::diruru::convert {

namespace {

constexpr char kRecordLineBreak = '\r';
constexpr char kLineFeed = '\n';
constexpr char kReplacement = '?';

// One UTF-8 character from text at pos: its value and length, or a length
// of 0 when the bytes there are not UTF-8.
struct Decoded {
  char32_t value = 0;
  std::size_t length = 0;
};

Decoded decodeUtf8(std::string_view text, std::size_t pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  unsigned char lead = byte(0);
  // The lead byte sets the length: 0xC3 gives 2 and 0xE2 gives 3, while a stray continuation byte
  // such as 0x9F gives 0.
  std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  // A sequence cut short by the end of the text counts as not UTF-8.
  if (length == 0 || pos + length > text.size()) return {};
  char32_t value = length == 1 ? lead : length == 2 ? (lead & 0x1Fu) : length == 3 ? (lead & 0x0Fu) : (lead & 0x07u);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    value = (value << 6) | (byte(i) & 0x3Fu);
  }
  // Over-long forms and values outside Unicode are not UTF-8.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // C3 A9 decodes to 0xE9 and is accepted; C0 80 decodes to 0, below 0x80, so it is rejected as
  // over-long.
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
  return {value, length};
}

}  // namespace

std::string utf8FromRecordText(std::string_view recordText) {
  std::string out;
  out.reserve(recordText.size());
  for (char c : recordText) {
    if (c == kRecordLineBreak) {
      out.push_back(kLineFeed);
      continue;
    }
    // NUL bytes are dropped rather than mapped.
    if (c == '\0') continue;
    platform::appendUtf8(out, platform::kCp437ToUnicode[static_cast<unsigned char>(c)]);
  }
  return out;
}

std::string recordTextFromUtf8(std::string_view utf8, std::vector<std::string>& replaced) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    char c = utf8[pos];
    if (c == '\r' || c == kLineFeed) {
      out.push_back(kRecordLineBreak);
      // CRLF, a lone CR and a lone LF each become one record line break.
      pos += c == '\r' && pos + 1 < utf8.size() && utf8[pos + 1] == kLineFeed ? 2 : 1;
      continue;
    }
    Decoded d = decodeUtf8(utf8, pos);
    if (d.length == 0) {
      char name[24];
      std::snprintf(name, sizeof name, "byte 0x%02X", static_cast<unsigned char>(c));
      replaced.emplace_back(name);
      out.push_back(kReplacement);
      // Only one byte is skipped, so decoding can pick up at the next valid character.
      ++pos;
      continue;
    }
    int cp437 = platform::cp437FromUnicode(d.value);
    if (cp437 < 0) {
      // The caller gets the original UTF-8 character, not the '?' put in its place.
      replaced.emplace_back(utf8.substr(pos, d.length));
      out.push_back(kReplacement);
    } else {
      out.push_back(static_cast<char>(cp437));
    }
    pos += d.length;
  }
  return out;
}

}  // namespace mivora::diruru::convert
