/*
 * Builds a string from a printf-like format, putting the given strings in order in place of each
 * conversion, whatever its letter; "%%" gives one percent sign.
 */
#include "cpmsrc/strings.h"

namespace mivora::rud {

std::string formatString(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(format.size() + 64);
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%' || i + 1 >= format.size()) {
      out += c;
      continue;
    }
    std::size_t j = i + 1;
    if (format[j] == '%') {
      out += '%';
      i = j;
      continue;
    }
    // Skip flags, width and length modifiers up to the conversion letter.
    while (j < format.size() && std::string_view("-+ #0123456789.lh").find(format[j]) != std::string_view::npos) ++j;
    // A conversion cut off by the format's end, such as "%5", is copied as it stands.
    if (j >= format.size()) {
      out.append(format.substr(i));
      break;
    }
    // A conversion past the last argument produces nothing.
    if (next != args.end()) out.append(*next++);
    i = j;
  }
  return out;
}

}  // namespace mivora::rud
