/*
 * Checks formatString against a table of printf-style cases whose arguments are all passed as
 * text. Conversions are filled in order, and width, precision, left alignment, zero padding and
 * the l modifier apply to those texts. "%%" gives one sign, and a missing argument or a trailing
 * lone "%" comes out as each row lists.
 */
#include <gtest/gtest.h>

#include "strings/strings.h"

namespace mivora::strings {
namespace {

struct FormatCase {
  const char* name;
  const char* format;
  // Numbers are given as text too: "7" fills %4d as "   7" and "-42" fills %05d as "-0042".
  std::initializer_list<std::string_view> args;
  const char* expected;
};

TEST(FormatString, FillsConversionsInOrderWithWidthAndPrecision) {
  const FormatCase cases[] = {
      {"plain text", "abc", {}, "abc"},
      {"one text", "The file %s could not be opened.", {"A.DXA"}, "The file A.DXA could not be opened."},
      {"two texts in order", "Error: %s Program: '%s'", {"x", "y"}, "Error: x Program: 'y'"},
      {"percent sign", "100%% done", {}, "100% done"},
      {"missing argument leaves conversion out", "a%sb", {}, "ab"},
      {"precision cuts a drive name", "%2.2s\n\nDisk is write protected.", {"/media/x"},
       "/m\n\nDisk is write protected."},
      {"width pads a number on the left", "Files left : %4d     ", {"7"}, "Files left :    7     "},
      {"left alignment pads on the right", "[%-6s]", {"ab"}, "[ab    ]"},
      {"zero padding keeps the sign first", "%05d", {"-42"}, "-0042"},
      {"long modifier", "code %ld.", {"200"}, "code 200."},
      {"character conversion", "'%c'", {"x"}, "'x'"},
      {"trailing lone percent stays", "50%", {}, "50%"},
  };
  for (const FormatCase& c : cases) {
    // The case name goes into the failure message, since every row shares this one EXPECT.
    EXPECT_EQ(formatString(c.format, c.args), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace mivora::strings
