#include "store/record_fields.h"

#include <cstring>

namespace mivora::store {

Fields splitFields(std::string_view text) {
  Fields fields;
  fields.text = text;
  // Fields are mostly a few characters long: a plain scan beats a library
  // search call per field.
  const char* start = text.data();
  const char* const end = start + text.size();
  const char* at = start;
  while (true) {
    while (at != end && *at != kFieldSeparator) ++at;
    fields.field[fields.count++] = std::string_view(start, static_cast<std::size_t>(at - start));
    if (at == end || fields.count == kMaxFields) break;
    start = ++at;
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
