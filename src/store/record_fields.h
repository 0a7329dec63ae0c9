#pragma once
// A record text seen as its TAB-separated fields, without copying it.
#include <array>
#include <cstdint>
#include <string_view>

#include "store/record_types.h"

namespace mivora::store {

inline constexpr char kFieldSeparator = '\t';
inline constexpr char kLineBreak = '\r';  // separates lines inside a field

struct Fields {
  std::array<std::string_view, kMaxFields> field{};
  int count = 0;          // fields present in the text (at least 1)
  std::string_view text;  // the whole text the fields come from

  // Field i; empty beyond the last one.
  std::string_view operator[](int i) const { return i >= 0 && i < kMaxFields ? field[i] : std::string_view{}; }
};

// Splits at TABs into at most kMaxFields fields; whatever follows the last
// kept field's TAB is ignored (a data file can hold more TABs than a type has
// fields).
Fields splitFields(std::string_view text);

// The value of the hexadecimal digits at the start of text (at most 8).
std::uint32_t hexValue(std::string_view text);

// The part of a field before its first carriage return (summary lines show
// only the first line of a field).
std::string_view firstLine(std::string_view field);

}  // namespace mivora::store
