/*
 * Checks that checkRanges repairs a damaged settings body. Each case starts from the default image
 * with its header cut off. Its damage lambda changes bytes addressed by option id and port. The
 * case then compares what checkRanges returns with the expected reset flag and runs a predicate on
 * the repaired body. Cases with a false return that still change a byte show that some repairs,
 * such as trimming text or mapping model 7 to 9, do not count as a reset. A last test pins
 * fastestBaudOf to the model table.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <cstring>
#include <functional>
#include <span>

#include "settings/option_layout.h"
#include "settings/option_ranges.h"
#include "settings/options.h"

namespace mivora::settings {
namespace {

using Body = std::array<std::uint8_t, kBodySize>;

// Copies only the body of the default image, skipping the kHeaderSize header bytes, so the cases
// can index it with at().
Body defaultBody() {
  Body body;
  std::memcpy(body.data(), defaultImage().data() + kHeaderSize, kBodySize);
  return body;
}

// Slot offsets count from the start of the whole image, so subtracting kHeaderSize gives an index
// into the body; port picks one of the per-port slots, as with OPT_PORT_IRQ for port 2.
std::size_t at(int id, int port = 0) { return optionSlot(id, port).offset - kHeaderSize; }

// One case: damage changes the body, reset is the value checkRanges must return, and holds checks
// the body after the repair.
struct RangeCase {
  const char* name;
  std::function<void(Body&)> damage;
  bool reset;
  std::function<bool(const Body&)> holds;
};
// Lets gtest print a failing case by its name instead of dumping its lambdas.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class CheckRangesTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(CheckRangesTest, ResetsWhatIsInvalid) {
  const RangeCase& c = GetParam();
  Body body = defaultBody();
  c.damage(body);
  // checkRanges works in place on the fixed-size span, so holds sees the repaired bytes.
  EXPECT_EQ(checkRanges(std::span<std::uint8_t, kBodySize>(body)), c.reset);
  EXPECT_TRUE(c.holds(body));
}

const RangeCase kRangeCases[] = {
    {"DefaultsAreValid", [](Body&) {}, false, [](const Body& b) { return b == defaultBody(); }},
    {"CalendarViewZero", [](Body& b) { b[at(OPT_CALENDAR_MONTHS)] = 0; }, true,
     [](const Body& b) { return b[at(OPT_CALENDAR_MONTHS)] == 1; }},
    {"Model7ReadsAs9", [](Body& b) { b[at(OPT_MODEL)] = 7; }, false,
     [](const Body& b) { return b[at(OPT_MODEL)] == 9; }},
    {"Model5ReadsAs9", [](Body& b) { b[at(OPT_MODEL)] = 5; }, false,
     [](const Body& b) { return b[at(OPT_MODEL)] == 9; }},
    {"ModelWithoutRow", [](Body& b) { b[at(OPT_MODEL)] = 16; }, true,
     [](const Body& b) { return b[at(OPT_MODEL)] == 3; }},
    {"Model17", [](Body& b) { b[at(OPT_MODEL)] = 17; }, true, [](const Body& b) { return b[at(OPT_MODEL)] == 3; }},
    {"ComPort5", [](Body& b) { b[at(OPT_COM_PORT)] = 5; }, true,
     [](const Body& b) { return b[at(OPT_COM_PORT)] == 1; }},
    {"AmTextCutAtTwoCharacters",
     [](Body& b) {
       // The AM text slot keeps two characters, so the third byte is forced to zero, and this
       // trimming does not count as a reset.
       std::memcpy(&b[at(OPT_AM_TEXT)], "abX", 3);
     },
     false, [](const Body& b) { return std::memcmp(&b[at(OPT_AM_TEXT)], "ab\0", 3) == 0; }},
    {"PmTextUnprintable", [](Body& b) { b[at(OPT_PM_TEXT)] = 0x07; }, true,
     [](const Body& b) { return std::memcmp(&b[at(OPT_PM_TEXT)], "p\0\0", 3) == 0; }},
    {"EmptyAmTextIsValid", [](Body& b) { b[at(OPT_AM_TEXT)] = 0; }, false,
     [](const Body& b) { return b[at(OPT_AM_TEXT)] == 0; }},
    {"TimeSeparatorControl", [](Body& b) { b[at(OPT_TIME_SEPARATOR)] = '\t'; }, true,
     [](const Body& b) { return b[at(OPT_TIME_SEPARATOR)] == ':'; }},
    {"DateSeparatorHigh", [](Body& b) { b[at(OPT_DATE_SEPARATOR)] = 0xFA; }, true,
     [](const Body& b) { return b[at(OPT_DATE_SEPARATOR)] == '/'; }},
    {"LabelLines67", [](Body& b) { b[at(OPT_LABEL_LINES)] = 67; }, true,
     [](const Body& b) { return b[at(OPT_LABEL_LINES)] == 6; }},
    {"ColourScheme11IsValid", [](Body& b) { b[at(OPT_COLOUR_SCHEME)] = 11; }, false,
     [](const Body& b) { return b[at(OPT_COLOUR_SCHEME)] == 11; }},
    {"IrqSixOfTheSelectedPort",
     [](Body& b) {
       // Port 2 is selected first because only the selected port's IRQ is checked; the next case
       // leaves port 3's bad IRQ untouched.
       b[at(OPT_COM_PORT)] = 2;
       b[at(OPT_PORT_IRQ, 2)] = 6;
     },
     true, [](const Body& b) { return b[at(OPT_PORT_IRQ, 2)] == 3; }},
    {"IrqOfAnotherPortIsNotChecked", [](Body& b) { b[at(OPT_PORT_IRQ, 3)] = 9; }, false,
     [](const Body& b) { return b[at(OPT_PORT_IRQ, 3)] == 9; }},
    {"AddressZero",
     [](Body& b) {
       // Both bytes of the two-byte address are zeroed, and the repair puts back the default bytes
       // F8 03.
       b[at(OPT_PORT_ADDRESS, 1)] = 0;
       b[at(OPT_PORT_ADDRESS, 1) + 1] = 0;
     },
     true, [](const Body& b) { return b[at(OPT_PORT_ADDRESS, 1)] == 0xF8 && b[at(OPT_PORT_ADDRESS, 1) + 1] == 0x03; }},
    {"BaudAboveTheModelsFastest",
     [](Body& b) {
       // Model 0's fastest baud is 1 (see FastestBaud below), so 2 is out of range for this model
       // and drops to 1.
       b[at(OPT_MODEL)] = 0;
       b[at(OPT_BAUD)] = 2;
     },
     true, [](const Body& b) { return b[at(OPT_BAUD)] == 1; }},
    {"BaudOutOfRange", [](Body& b) { b[at(OPT_BAUD)] = 3; }, true, [](const Body& b) { return b[at(OPT_BAUD)] == 2; }},
    {"DefaultFileIsTerminated", [](Body& b) { std::memset(&b[at(OPT_DEFAULT_FILE)], 'x', 129); }, false,
     [](const Body& b) { return b[at(OPT_DEFAULT_FILE) + 128] == 0 && b[at(OPT_DEFAULT_FILE) + 127] == 'x'; }},
    {"EditorIsTerminated", [](Body& b) { std::memset(&b[at(OPT_EDITOR)], 'e', 129); }, false,
     [](const Body& b) { return b[at(OPT_EDITOR) + 128] == 0; }},
    {"ReservedFlag23", [](Body& b) { b[at(OPT_RESERVED_23)] = 2; }, true,
     [](const Body& b) { return b[at(OPT_RESERVED_23)] == 0; }},
    {"FlickerAnyValue",
     [](Body& b) {
       // Neither the flicker byte nor the large-chars byte has a range, so any value survives
       // without a reset.
       b[at(OPT_FLICKER)] = 0xFF;
       b[at(OPT_LARGE_CHARS)] = 0x33;
     },
     false, [](const Body& b) { return b[at(OPT_FLICKER)] == 0xFF && b[at(OPT_LARGE_CHARS)] == 0x33; }},
};

// The generator uses each case's name as the test name, so names must stay unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, CheckRangesTest, ::testing::ValuesIn(kRangeCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Models 0, 1, 2 and 15 top out at baud 1, and the other models listed top out at 2; models 5, 7
// and 8 are not asserted here.
TEST(FastestBaud, FollowsTheModelTable) {
  for (int model : {0, 1, 2, 15}) EXPECT_EQ(fastestBaudOf(model), 1) << model;
  for (int model : {3, 4, 6, 9, 10, 11, 12, 13, 14}) EXPECT_EQ(fastestBaudOf(model), 2) << model;
}

}  // namespace
}  // namespace mivora::settings
