/*
 * Tests wrapPiece, which takes the next line-sized piece off the front of a string_view and
 * advances it, cutting at a blank or a line break where it can.
 */
#include "format/wrap.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace mivora::format {
namespace {

std::vector<std::string> pieces(std::string_view text, std::size_t width) {
  std::vector<std::string> out;
  while (!text.empty()) out.emplace_back(wrapPiece(text, width));
  return out;
}

using Pieces = std::vector<std::string>;

struct WrapCase {
  const char* name;
  std::string text;
  std::size_t width;
  Pieces expected;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrapPieceTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapPieceTest, Pieces) { EXPECT_EQ(pieces(GetParam().text, GetParam().width), GetParam().expected); }

// "the quick brown fox" at width 10 is cut at the blank at index 9, and that blank is dropped. A
// blank just past the width also counts. Only one blank is dropped at a cut, which leaves " efg".
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapPieceTest,
    ::testing::Values(
        WrapCase{"FitsWhole", "short text", 20, {"short text"}},
        WrapCase{"ExactlyTheWidth", "abcde", 5, {"abcde"}},
        WrapCase{"CutAtLastBlankAndDropIt", "the quick brown fox", 10, {"the quick", "brown fox"}},
        WrapCase{"BlankRightAfterTheWidthCounts", "abcde fgh", 5, {"abcde", "fgh"}},
        WrapCase{"NoBlankCutsAtWidth", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
        WrapCase{"LineBreakEndsPiece", "one\rtwo", 20, {"one", "two"}},
        WrapCase{"BlankAfterLineBreakKept", "one\r  indented", 20, {"one", "  indented"}},
        WrapCase{"EmptyLineKept", "one\r\rtwo", 20, {"one", "", "two"}},
        WrapCase{"TrailingBreakAddsNothing", "one\r", 20, {"one"}},
        WrapCase{"OnlyOneBlankDroppedAtCut", "abcd  efgh", 4, {"abcd", " efg", "h"}},
        WrapCase{"ZeroWidthActsAsOne", "ab", 0, {"a", "b"}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mivora::format
