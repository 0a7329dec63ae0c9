/*
 * Finds an upper-cased pattern in a BlockCache without holding the whole file. findPattern pulls
 * bytes block by block with bytesFrom and maps each through a 256-entry upper-case table. It runs
 * a Boyer-Moore-Horspool search over a buffer that carries the last length - 1 bytes from one
 * block to the next. searchAround builds the viewer's wrap-round search on it: first from just
 * past the origin to the end, then from the file start up to the origin. Only the file's bytes are
 * converted here; the pattern must arrive upper-cased.
 */
#include "cpmsrc/viewer/viewer_search.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "cpmsrc/keyboard_case.h"

namespace mivora::rud::viewer {

namespace {

// Each byte value goes through upperCaseChar once, so the search loop does one table lookup per
// byte.
std::array<char, 256> makeUpperTable() {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = static_cast<char>(upperCaseChar(static_cast<std::uint8_t>(c)));
  return table;
}

// Built on the first call and shared by every search after it.
const std::array<char, 256>& upperTable() {
  static const std::array<char, 256> table = makeUpperTable();
  return table;
}

}  // namespace

std::optional<Offset> findPattern(BlockCache& text, std::string_view upperPattern, Offset from, Offset lastStart) {
  const auto length = static_cast<Offset>(upperPattern.size());
  // An empty pattern never matches.
  if (length == 0) return std::nullopt;
  from = std::max<Offset>(from, 0);
  const std::boyer_moore_horspool_searcher searcher(upperPattern.begin(), upperPattern.end());
  const std::array<char, 256>& upper = upperTable();
  // The bytes looked at so far, upper-cased, less all but the last
  // length - 1 of them, so that a match across two blocks is seen whole.
  std::vector<char> window;
  window.reserve(text.blockSize() + upperPattern.size());
  Offset at = from;
  while (true) {
    // Re-read the end each time: the file may have turned out shorter.
    const Offset end = std::min(text.size(), lastStart + length);
    if (at >= end) return std::nullopt;
    const std::span<const std::uint8_t> bytes = text.bytesFrom(at, kForward);
    if (bytes.empty()) return std::nullopt;
    // Only bytes below end are taken, so a match can start at lastStart at most: with length 3 and
    // lastStart 10, bytes up to 12 are looked at, and the last possible match is 10..12.
    const auto take = static_cast<std::size_t>(std::min<Offset>(static_cast<Offset>(bytes.size()), end - at));
    for (std::size_t i = 0; i < take; ++i) window.push_back(upper[bytes[i]]);
    at += static_cast<Offset>(take);
    const auto found = std::search(window.begin(), window.end(), searcher);
    // The window ends at offset at, so the match starts at at minus its distance from the window's
    // end: at 5000 with the hit 8 bytes from the end gives 4992.
    if (found != window.end()) return at - static_cast<Offset>(window.end() - found);
    const std::size_t keep = upperPattern.size() - 1;
    // No whole match lies in the kept length - 1 bytes, or it would have been found, but one can
    // start there and end in the next block.
    if (window.size() > keep) window.erase(window.begin(), window.end() - static_cast<std::ptrdiff_t>(keep));
  }
}

SearchResult searchAround(BlockCache& text, std::string_view upperPattern, Offset origin) {
  const Offset size = text.size();
  if (upperPattern.empty() || size == 0) return {};
  const auto length = static_cast<Offset>(upperPattern.size());
  // The first pass starts one past origin so the current match is not found again; size - length
  // is the last place a whole pattern fits.
  if (auto match = findPattern(text, upperPattern, origin + 1, size - length)) return {match, false};
  // lastStart stops at origin, so a match at origin itself is found again when it is the only one,
  // reported with wrapped set.
  return {findPattern(text, upperPattern, 0, std::min(origin, text.size() - length)), true};
}

}  // namespace mivora::rud::viewer
