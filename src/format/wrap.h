#pragma once
// Breaking a field's text into printed lines.
#include <cstddef>
#include <string_view>

namespace mivora::format {

// Takes the next piece of at most |width| characters (at least 1) from the
// front of |rest| and advances |rest| past it.  A carriage return ends a piece
// and is dropped; a longer run is cut at its last blank within width + 1
// characters (at width when there is none past its first character), and the
// blank at such a cut is dropped.  A blank after a carriage return is kept, so
// indented lines stay indented.
std::string_view wrapPiece(std::string_view& rest, std::size_t width);

}  // namespace mivora::format
