#pragma once
// Texts are code page 437 inside Mivora and UTF-8 outside.  Carriage returns
// separate the lines of a field inside; outside lines end with a line feed.
#include <string>
#include <string_view>
#include <vector>

namespace mivora::diruru::convert {

// The UTF-8 form of a code page 437 text; carriage returns become line feeds.
std::string utf8FromCp437(std::string_view text);

// What a UTF-8 text lost on its way into code page 437.
struct Unmapped {
  std::vector<std::string> characters;  // each character (UTF-8) that became "?", once
  bool invalidBytes = false;            // bytes that were no UTF-8 became "?"
  bool empty() const { return characters.empty() && !invalidBytes; }
  void add(const Unmapped& other);
  // The report's note, e.g. "no code page 437 form, written as \"?\": € ✓".
  std::string note() const;
};

// The code page 437 form of one field's UTF-8 text: line ends (CR LF, LF, CR)
// become carriage returns, TABs (the field separator) spaces, and a character
// without a code page 437 form "?", which unmapped lists.
std::string cp437FromUtf8(std::string_view text, Unmapped& unmapped);

// Whether text is well-formed UTF-8.
bool isUtf8(std::string_view text);

// The UTF-8 form of a text in ISO 8859-1 or Windows-1252 (older vCards).
std::string utf8FromLatin1(std::string_view text, bool windows1252);

}  // namespace mivora::diruru::convert
