#pragma once
// The program's table of 336 numbered texts: every message, title and label the
// user sees.  Texts are code page 437 bytes.
#include <string>
#include <string_view>

namespace mivora::strings {

inline constexpr int kStringCount = 336;

// The text of string id; empty for ids outside 0..335 or entries without text.
std::string_view getString(int id);

// printf-style "%s" / "%d" / "%ld" / "%c" substitution used by message texts:
// each conversion takes the next argument in order, "%%" is a percent sign.
// Conversions without an argument are left out.
std::string formatString(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace mivora::strings
