/*
 * Expands printf-like message texts whose arguments already arrive as text. formatString copies
 * the format as it goes, and at each '%' parseConversion reads flags, width, precision and length
 * letters into a Conversion. appendConverted then pads or cuts the next argument. The letter
 * converts nothing: it only decides whether precision cuts (s) and whether zero padding applies
 * (d, u, x, X). Arguments are taken strictly in order, and a '%' whose conversion runs off the end
 * of the format is copied literally.
 */
#include "strings/strings.h"

#include <cstdlib>

namespace mivora::strings {

namespace {

struct Conversion {
  bool leftAlign = false;
  bool zeroPad = false;
  std::size_t width = 0;
  // Example: "%2.2s" with "C:\data" cuts the text to "C:", and the width of 2 then adds no
  // padding.
  std::size_t precision = std::string::npos;  // npos: none given
  char letter = 0;
};

// Reads flags, width, precision and length modifiers after a '%'; returns the
// index of the conversion letter (format.size() when the text ends first).
std::size_t parseConversion(std::string_view format, std::size_t i, Conversion& c) {
  for (; i < format.size(); ++i) {
    if (format[i] == '-') c.leftAlign = true;
    else if (format[i] == '0') c.zeroPad = true;
    else if (format[i] != '+' && format[i] != ' ' && format[i] != '#') break;
  }
  while (i < format.size() && format[i] >= '0' && format[i] <= '9') c.width = c.width * 10 + (format[i++] - '0');
  if (i < format.size() && format[i] == '.') {
    // A bare '.' means precision 0, so "%.s" cuts a text down to nothing.
    c.precision = 0;
    ++i;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') c.precision = c.precision * 10 + (format[i++] - '0');
  }
  while (i < format.size() && (format[i] == 'l' || format[i] == 'h')) ++i;
  if (i < format.size()) c.letter = format[i];
  return i;
}

void appendConverted(std::string& out, const Conversion& c, std::string_view arg) {
  // Precision cuts texts only; numbers arrive as their decimal text already.
  if (c.letter == 's' && c.precision != std::string::npos && arg.size() > c.precision) arg = arg.substr(0, c.precision);
  std::size_t pad = c.width > arg.size() ? c.width - arg.size() : 0;
  bool numeric = c.letter == 'd' || c.letter == 'u' || c.letter == 'x' || c.letter == 'X';
  if (c.leftAlign) {
    out.append(arg);
    out.append(pad, ' ');
  } else if (c.zeroPad && numeric) {
    // The minus sign stays in front of the zeros: "-5" under "%04d" gives pad 2 and the output
    // "-005".
    std::size_t sign = !arg.empty() && arg[0] == '-' ? 1 : 0;
    out.append(arg.substr(0, sign));
    out.append(pad, '0');
    out.append(arg.substr(sign));
  } else {
    out.append(pad, ' ');
    out.append(arg);
  }
}

}  // namespace

std::string formatString(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(format.size() + 64);
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    char ch = format[i];
    // A '%' as the very last character has nothing after it and is copied as is.
    if (ch != '%' || i + 1 >= format.size()) {
      out += ch;
      continue;
    }
    if (format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    Conversion c;
    std::size_t end = parseConversion(format, i + 1, c);
    // No conversion letter before the end: the rest of the format, from the '%' on, is copied and
    // expansion stops.
    if (end >= format.size()) {
      out.append(format.substr(i));
      break;
    }
    // i lands on the letter and the loop's ++i moves past it, so the conversion is consumed even
    // when no argument is left.
    if (next != args.end()) appendConverted(out, c, *next++);
    i = end;
  }
  return out;
}

}  // namespace mivora::strings
