#include "files/data_file.h"
#include "format/text_compare.h"

namespace mivora::files {

namespace {

constexpr char kTab = '\t';
constexpr unsigned char kFirstPlainCharacter = 0x20;
constexpr char kHexDigits[] = "0123456789ABCDEF";

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Lower case is read as its upper-case value: the writer never produces it,
  // but files edited by hand or by other programs may hold it.
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool needsEscape(char c) {
  return (static_cast<unsigned char>(c) < kFirstPlainCharacter && c != kTab) || c == kEscapeMark;
}

}  // namespace

void trimRecordText(std::string& text) {
  format::trimFieldEnds(text);
  std::size_t end = text.find_last_not_of(kTab);
  text.resize(end == std::string::npos ? 0 : end + 1);
}

bool needsTrimming(std::string_view text) {
  constexpr char kCarriageReturn = '\r';
  if (text.empty()) return false;
  return text.back() == kTab || text.back() == kCarriageReturn ||
         text.find(std::string_view("\r\t")) != std::string_view::npos;
}

int parseHexPair(char high, char low) {
  int h = hexDigitValue(high);
  int l = hexDigitValue(low);
  return h < 0 || l < 0 ? -1 : h * 16 + l;
}

void appendHexPair(std::string& out, std::uint8_t value) {
  out.push_back(kHexDigits[value >> 4]);
  out.push_back(kHexDigits[value & 0x0F]);
}

void appendEscapedRecordText(std::string& out, std::string_view text) {
  std::size_t plainStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!needsEscape(text[i])) continue;
    out.append(text.substr(plainStart, i - plainStart));
    out.push_back(kEscapeMark);
    appendHexPair(out, static_cast<std::uint8_t>(text[i]));
    plainStart = i + 1;
  }
  out.append(text.substr(plainStart));
}

std::string escapeRecordText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendEscapedRecordText(out, text);
  return out;
}

std::string unescapeRecordText(std::string_view escaped) {
  std::string text;
  text.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    char c = escaped[i];
    // A NUL written into the line as it is ends the text as an escaped one does.
    if (c == '\0') break;
    int value = -1;
    if (c == kEscapeMark && escaped.size() - i >= 3) value = parseHexPair(escaped[i + 1], escaped[i + 2]);
    if (value < 0) {
      text.push_back(c);
      continue;
    }
    // Record texts end at a NUL, as the store keeps them.
    if (value == 0) break;
    text.push_back(static_cast<char>(value));
    i += 2;
  }
  return text;
}

}  // namespace mivora::files
