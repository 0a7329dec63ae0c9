/*
 * Splits a field's text into printed lines, one piece per call, consuming the caller's view as it
 * goes.
 */
#include "format/wrap.h"

#include <algorithm>

namespace mivora::format {

namespace {
constexpr char kCarriageReturn = '\r';
constexpr char kBlank = ' ';
}  // namespace

std::string_view wrapPiece(std::string_view& rest, std::size_t width) {
  width = std::max<std::size_t>(width, 1);
  std::size_t lineEnd = std::min(rest.find(kCarriageReturn), rest.size());
  if (lineEnd <= width) {
    std::string_view piece = rest.substr(0, lineEnd);
    rest.remove_prefix(lineEnd < rest.size() ? lineEnd + 1 : lineEnd);
    return piece;
  }
  // Too long: cut at the last blank that leaves something on this line.
  std::size_t cut = rest.substr(0, width + 1).find_last_of(kBlank);
  // A blank at position 0 would give an empty piece that never advances. For width 5 and "
  // abcdefgh", the piece becomes " abcd".
  if (cut == std::string_view::npos || cut == 0) cut = width;
  std::string_view piece = rest.substr(0, cut);
  rest.remove_prefix(cut);
  if (!rest.empty() && rest.front() == kBlank) rest.remove_prefix(1);
  return piece;
}

}  // namespace mivora::format
