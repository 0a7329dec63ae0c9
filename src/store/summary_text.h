#pragma once
// Pieces of summary lines: a field's first line, cut to a limit, padded to a
// column width.
#include <cstddef>
#include <string>
#include <string_view>

namespace mivora::store {

enum class Align { Left, Right };

// Appends the field's first line, at most limit characters, padded with
// blanks to width ("%-W.*s", or "%W.*s" aligned right).
void appendField(std::string& line, std::string_view field, std::size_t limit, std::size_t width = 0,
                 Align align = Align::Left);

}  // namespace mivora::store
