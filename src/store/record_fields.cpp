#include "store/record_fields.h"

#include <cstring>

namespace mivora::store {

Fields splitFields(std::string_view text) {
  Fields fields;
  fields.text = text;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = text.find(kFieldSeparator, start);
    std::size_t end = tab == std::string_view::npos ? text.size() : tab;
    fields.field[fields.count++] = text.substr(start, end - start);
    if (tab == std::string_view::npos || fields.count == kMaxFields) break;
    start = tab + 1;
  }
  return fields;
}

std::uint32_t hexValue(std::string_view text) {
  constexpr std::size_t kMaxDigits = 8;
  std::uint32_t value = 0;
  for (char c : text.substr(0, kMaxDigits)) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                       : -1;
    if (digit < 0) break;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

std::string_view firstLine(std::string_view field) { return field.substr(0, field.find(kLineBreak)); }

}  // namespace mivora::store
