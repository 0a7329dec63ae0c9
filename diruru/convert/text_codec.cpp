/*
 * Converts texts between the store's code page 437 with CR line ends and UTF-8 with LF, and reads
 * Latin-1 or Windows-1252 into UTF-8. One strict UTF-8 decoder serves cp437FromUtf8 and isUtf8,
 * rejecting overlong forms, surrogates and values past 0x10FFFF. Characters without a code page
 * 437 form and bytes that are not UTF-8 become "?" and are collected in Unmapped, whose add merges
 * the results of several texts without repeats and whose note words them for the user. Control
 * characters other than line breaks and TAB pass unchanged in both directions.
 */
#include "convert/text_codec.h"

#include <algorithm>
#include <array>

#include "platform/terminal_charset.h"

namespace mivora::diruru::convert {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kTab = '\t';
constexpr char kReplacement = '?';
constexpr char kDelete = 0x7F;

// Windows-1252's characters at 0x80-0x9F (0 where the code is unassigned).
constexpr std::array<char32_t, 32> kWindows1252High = {
    U'€', 0,     U'‚', U'ƒ', U'„', U'…', U'†', U'‡', U'ˆ', U'‰', U'Š', U'‹', U'Œ', 0,     U'Ž', 0,
    0,    U'‘', U'’', U'“', U'”', U'•', U'–', U'—', U'˜', U'™', U'š', U'›', U'œ', 0,     U'ž', U'Ÿ',
};

// Decodes one UTF-8 character at text[i]; advances i.  -1: not UTF-8 (one
// byte consumed).
long decodeUtf8(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  // The lead byte's high bits give the length; minimum is the smallest value that needs that
  // length.
  int length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return -1;
  }
  // A sequence cut off by the end of the text is not UTF-8.
  if (i + static_cast<std::size_t>(length) > text.size()) {
    ++i;
    return -1;
  }
  for (int k = 1; k < length; ++k) {
    unsigned char next = byte(i + static_cast<std::size_t>(k));
    // Each continuation byte must have the form 10xxxxxx.
    if ((next & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    // For E2 82 AC: value starts at 0x2, becomes (0x2 << 6) | 0x02 = 0x82, then (0x82 << 6) | 0x2C
    // = 0x20AC.
    value = (value << 6) | (next & 0x3F);
  }
  // An overlong form such as C0 80 decodes to 0, below the minimum 0x80, and is refused.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    // Only the lead byte is consumed on failure, so decoding resumes at the very next byte.
    ++i;
    return -1;
  }
  i += static_cast<std::size_t>(length);
  return static_cast<long>(value);
}

}  // namespace

std::string utf8FromCp437(std::string_view text) {
  std::string out;
  // A quarter more room for characters that grow to several UTF-8 bytes.
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (c == kCr) {
      out.push_back(kLf);
    } else if (byte < 0x20 || c == kDelete) {
      // Control characters pass as themselves, so that they come back.
      out.push_back(c);
    } else {
      // Every other byte, printable ASCII included, goes through the code page table.
      platform::appendUtf8(out, platform::kCp437ToUnicode[byte]);
    }
  }
  return out;
}

// Adds the other characters not yet listed, keeping first-seen order.
void Unmapped::add(const Unmapped& other) {
  for (const std::string& c : other.characters)
    if (std::find(characters.begin(), characters.end(), c) == characters.end()) characters.push_back(c);
  invalidBytes = invalidBytes || other.invalidBytes;
}

std::string Unmapped::note() const {
  std::string text;
  if (!characters.empty()) {
    text = "no code page 437 form, written as \"?\":";
    for (const std::string& c : characters) text += " " + c;
  }
  if (invalidBytes) {
    if (!text.empty()) text += "; ";
    text += "bytes that are not UTF-8 written as \"?\"";
  }
  // "" when nothing was replaced.
  return text;
}

std::string cp437FromUtf8(std::string_view text, Unmapped& unmapped) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == kCr) {
      out.push_back(kCr);
      // A CR LF pair becomes one CR, as does a lone CR or LF.
      i += (i + 1 < text.size() && text[i + 1] == kLf) ? 2 : 1;
      continue;
    }
    if (c == kLf) {
      out.push_back(kCr);
      ++i;
      continue;
    }
    if (c == kTab) {
      // A TAB would split the record's field, so it is written as a space.
      out.push_back(' ');
      ++i;
      continue;
    }
    std::size_t start = i;
    long value = decodeUtf8(text, i);
    if (value < 0) {
      unmapped.invalidBytes = true;
      // One "?" for each byte that does not start valid UTF-8.
      out.push_back(kReplacement);
      continue;
    }
    // CR, LF and TAB were handled above, so these are the other control characters and DEL.
    if (value < 0x20 || value == kDelete) {
      out.push_back(static_cast<char>(value));
      continue;
    }
    int cp437 = platform::cp437FromUnicode(static_cast<char32_t>(value));
    if (cp437 < 0) {
      // The character's own UTF-8 bytes are kept, once each, for the note.
      std::string character(text.substr(start, i - start));
      if (std::find(unmapped.characters.begin(), unmapped.characters.end(), character) == unmapped.characters.end())
        unmapped.characters.push_back(character);
      out.push_back(kReplacement);
      continue;
    }
    out.push_back(static_cast<char>(cp437));
  }
  return out;
}

bool isUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size())
    if (decodeUtf8(text, i) < 0) return false;
  return true;
}

std::string utf8FromLatin1(std::string_view text, bool windows1252) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    char32_t value = byte;
    // Only with Windows-1252 are 0x80-0x9F remapped; its unassigned codes keep their Latin-1
    // value.
    if (windows1252 && byte >= 0x80 && byte < 0xA0 && kWindows1252High[byte - 0x80] != 0)
      value = kWindows1252High[byte - 0x80];
    // Each byte gives one code point, so this conversion never replaces anything.
    platform::appendUtf8(out, value);
  }
  return out;
}

}  // namespace mivora::diruru::convert
