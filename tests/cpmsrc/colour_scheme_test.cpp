/*
 * Tests the colour schemes: each built-in scheme's name and per-role attributes, what applying a
 * scheme does to the screen state and the console, the refusal of out-of-range indexes, the cursor
 * shape chosen per scheme, the seeded random scheme, and the path from the option store to the
 * display settings. Every test starts from a reset screen with video initialised on a recording
 * console and restores the video afterwards. Attributes are compared as hex strings, so a mismatch
 * prints the whole table in the same form the rows below use.
 */
#include "cpmsrc/colour_scheme.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "cpmsrc/display_settings.h"
#include "cpmsrc/strings.h"
#include "screen_test_support.h"
#include "settings/options.h"

namespace mivora::rud {
namespace {

// The schemes as the user documentation lists them: name and the 37 role
// attributes in hex, role 0 first.
struct SchemeRow {
  int index;
  std::string_view name;
  std::string_view attributes;
};

// Rows are in index order, 0 through 10; SCHEME_TOTALLY_RANDOM has no fixed row and is checked
// only by name and by its behaviour. Any change to a scheme's bytes must be mirrored here.
constexpr SchemeRow kSchemeRows[] = {
    {0, "Monochrome", "0F 0F F0 F0 0F 07 0F 09 07 F0 07 70 0F 07 0F 70 0F 0F 0F 09 F0 F9 F0 07 0F 09 07 07 07 0F 70 70 07 07 0F 0F 07"},
    {1, "Black&White/LCD", "70 07 07 70 70 70 07 70 07 70 07 70 07 70 07 07 70 70 70 07 07 70 70 70 70 07 70 07 70 70 07 70 07 70 70 70 70"},
    {2, "Standard Color", "70 7F 7E 4E 7F 70 30 3E 37 0F 17 4F 1E 30 3F E0 3F 30 8F 8E E0 E7 0F 78 30 8E 37 01 3F E0 0E 07 3F 47 4E 4E 08"},
    {3, "Meadow Sunrise", "17 1E 71 7E 1F 14 E0 0F E7 07 07 70 0F 20 2F F0 2E 24 70 7F B0 BC 0B 78 70 7F 78 07 20 B0 0B 70 20 47 4F 4E 08"},
    {4, "Bright", "17 1E 71 9E 1F 14 8F 8E 87 0F 0B 9B 0E 8F 8F E0 8F 80 8F 8E 9F 9E 0B 78 7F 7E 87 01 8F 9F F9 70 8F 47 4F 4E 08"},
    {5, "Formal", "17 15 71 5E 1F 10 7F 75 78 0F 87 57 8E 7F 7F E0 7F 78 0F 05 F0 F5 0F 78 7F 85 78 08 8F F0 0F 70 8F 47 4F 4E 08"},
    {6, "Red", "87 8E 71 7E 8F 84 70 7E 78 07 47 70 4E 70 74 C0 74 78 8F 8E E0 E4 0C 70 7F 7E 78 04 7F E0 0E 70 7F 4F 4F 4F 08"},
    {7, "White", "70 71 0F 0C 71 7F 1F 1C 17 0F F0 0F FC 1F 1E E0 1F 17 0F 0C F0 F4 0F 78 1F 1C 17 0F 1F 0F F0 70 1F 47 4F 4F 08"},
    {8, "Grey", "70 7E 71 0E 7F 70 70 7E 78 0E 70 07 7E 70 7F 0F 7F 70 70 7E 0F 0E 0F 08 70 7E 78 07 70 0F F0 70 70 4F 4F 4F 08"},
    {9, "Tinker's Favorite", "02 0A 20 2A 0A 02 02 0A 02 20 02 20 0A 02 0A 20 0A 02 02 0A 02 20 20 20 02 0A 02 20 02 20 A0 02 20 40 40 40 20"},
    {10, "Way Ugly", "5B 5F 5E 5D 5F 50 6F 6C 68 06 A9 5B AD E4 E3 3E E0 E7 41 4B 1B 1E 0F 08 41 4B 78 D5 E9 5B B5 5B 1F CF CF CF 07"},
};

// Formats each byte as two upper-case hex digits separated by single spaces, with no trailing
// space; for example {0x0F, 0x70} gives "0F 70". An empty Attributes gives an empty string.
std::string hexOf(const Attributes& attrs) {
  std::ostringstream out;
  for (std::size_t i = 0; i < attrs.size(); ++i) {
    if (i > 0) out << ' ';
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // The high nibble is written first, so 0xF0 becomes "F0" and 0x07 becomes "07".
    out << kDigits[attrs[i] >> 4] << kDigits[attrs[i] & 15];
  }
  return out.str();
}

class ColourSchemes : public ::testing::Test {
 protected:
  // The screen is reset before initVideo so no scheme or paint state leaks from an earlier test;
  // ASSERT_TRUE ends the test at once if video cannot start.
  void SetUp() override {
    screentest::resetScreen();
    ASSERT_TRUE(initVideo(console));
  }
  void TearDown() override { restoreVideo(); }

  // Records what the code sends to the console: the shown cells, the desktop cell and cursor
  // shape, and whether it reports itself monochrome.
  screentest::RecordingConsole console;
};

// Checks both the static table and the live screen after applying each scheme, so a scheme that is
// stored correctly but applied wrongly still fails.
TEST_F(ColourSchemes, EveryBuiltInSchemeHasItsNameAndItsAttributesByteForByte) {
  for (const SchemeRow& row : kSchemeRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(getString(colourSchemeName(row.index)), row.name);
    EXPECT_EQ(hexOf(colourSchemeAttributes(row.index)), row.attributes);
    applyColourScheme(row.index);
    EXPECT_EQ(hexOf(screen().attributes), row.attributes);
    EXPECT_EQ(screen().colourScheme, row.index);
  }
  EXPECT_EQ(getString(colourSchemeName(SCHEME_TOTALLY_RANDOM)), "Totally Random");
}

TEST_F(ColourSchemes, ApplyingASchemeRepaintsTheWholeScreenAndTellsTheConsoleTheDesktopColour) {
  // The clip is emptied first, so finding it equal to the whole screen afterwards proves that
  // applying the scheme asked for a full repaint.
  screen().paintClip = kEmptyRect;
  applyColourScheme(SCHEME_FORMAL);
  EXPECT_EQ(screen().paintClip, kScreenRect);
  // The console's desktop cell takes the desktop role attribute of the applied scheme, here 0x08
  // for Formal.
  EXPECT_EQ(console.desktop, (platform::Cell{0xB0, 0x08}));
  EXPECT_EQ(roleAttribute(ROLE_DESKTOP), 0x08);
}

TEST_F(ColourSchemes, OutOfRangeIndexesChangeNothing) {
  applyColourScheme(SCHEME_RED);
  // 12 and 255 lie past the schemes and -1 below them; each must keep Red and its attributes and
  // leave the clip empty, so nothing is repainted.
  for (const int index : {-1, 12, 255}) {
    screen().paintClip = kEmptyRect;
    applyColourScheme(index);
    EXPECT_EQ(screen().colourScheme, SCHEME_RED) << index;
    EXPECT_EQ(screen().attributes, colourSchemeAttributes(SCHEME_RED)) << index;
    EXPECT_TRUE(isEmptyRect(screen().paintClip)) << index;
  }
}

// Only the monochrome scheme forces a block cursor; another scheme returns to the shape saved at
// start-up, and the user's chosen cursor kind is not overwritten either way.
TEST_F(ColourSchemes, MonochromeSchemeShowsABlockCursorAndTheOthersTheShapeFoundAtStart) {
  applyColourScheme(SCHEME_MONOCHROME);
  EXPECT_EQ(screen().cursorShape, platform::CursorShape::Block);
  applyColourScheme(SCHEME_GREY);
  EXPECT_EQ(screen().cursorShape, platform::CursorShape::Saved);
  EXPECT_EQ(displaySettings().cursorKind, kCursorUnderline) << "the chosen cursor kind is kept";
}

// With a fixed seed the random scheme is reproducible; two applications in a row must still
// differ.
TEST_F(ColourSchemes, RandomSchemeNeverGivesARoleEqualColoursAndDiffersEachTime) {
  seedColourRandom(12345);
  applyColourScheme(SCHEME_TOTALLY_RANDOM);
  const Attributes first = screen().attributes;
  EXPECT_EQ(screen().colourScheme, SCHEME_TOTALLY_RANDOM);
  EXPECT_EQ(console.shown[0], (platform::Cell{0xB0, roleAttribute(ROLE_DESKTOP)})) << "the screen is updated at once";
  // The first and last cells of an 80 by 25 screen must match, showing the whole screen was filled
  // at once.
  EXPECT_EQ(console.shown[80 * 25 - 1], console.shown[0]);
  applyColourScheme(SCHEME_TOTALLY_RANDOM);
  const Attributes second = screen().attributes;
  EXPECT_NE(first, second);

  std::set<int> backgrounds;
  // Fifty rounds of 37 roles each check that no attribute has equal foreground and background
  // nibbles, and that at least 14 of the 16 background values occur.
  for (int round = 0; round < 50; ++round) {
    applyColourScheme(SCHEME_TOTALLY_RANDOM);
    for (const std::uint8_t attr : screen().attributes) {
      ASSERT_NE(attr >> 4, attr & 15) << "role colour 0x" << std::hex << int{attr};
      backgrounds.insert(attr >> 4);
    }
  }
  EXPECT_GE(backgrounds.size(), 14u) << "backgrounds spread over the colours";

  // Reseeding with the same value must reproduce the first colouring exactly.
  seedColourRandom(12345);
  applyColourScheme(SCHEME_TOTALLY_RANDOM);
  EXPECT_EQ(screen().attributes, first) << "the same seed gives the same colouring";
}

TEST_F(ColourSchemes, FlickerOptionIsKept) {
  EXPECT_FALSE(queryFlickerAdjustment());
  setFlickerAdjustment(true);
  EXPECT_TRUE(queryFlickerAdjustment());
  setFlickerAdjustment(false);
  EXPECT_FALSE(queryFlickerAdjustment());
}

// With the hook installed, optSet reaches the display at once. Date format 3 selects
// year-month-day; 9 is outside 1..3 and leaves the order unchanged.
TEST_F(ColourSchemes, SettingTheOptionsAppliesSchemeFlickerAndDateFormat) {
  settings::resetOptions();
  installDisplayOptionHook();
  settings::optSet(settings::OPT_COLOUR_SCHEME, SCHEME_BRIGHT);
  EXPECT_EQ(screen().colourScheme, SCHEME_BRIGHT);
  settings::optSet(settings::OPT_FLICKER, 1);
  EXPECT_TRUE(queryFlickerAdjustment());
  settings::optSet(settings::OPT_DATE_FORMAT, 3);
  settings::optSet(settings::OPT_DATE_SEPARATOR, '.');
  EXPECT_EQ(displaySettings().dateOrder, DateOrder::YearMonthDay);
  EXPECT_EQ(displaySettings().dateSeparator, '.');
  settings::optSet(settings::OPT_DATE_FORMAT, 9);
  EXPECT_EQ(displaySettings().dateOrder, DateOrder::YearMonthDay) << "an order outside 1..3 is ignored";
  settings::resetOptions();
}

// applyDisplayOptions reads the store as at start-up: format 2 gives day-month-year, and
// Black&White/LCD shows the block cursor on the console.
TEST_F(ColourSchemes, StartUpDisplayOptionsComeFromTheOptionStore) {
  settings::resetOptions();
  settings::optSet(settings::OPT_DATE_FORMAT, 2);
  settings::optSet(settings::OPT_DATE_SEPARATOR, '-');
  settings::optSet(settings::OPT_COLOUR_SCHEME, SCHEME_BLACK_WHITE_LCD);
  settings::optSet(settings::OPT_FLICKER, 1);
  applyDisplayOptions();
  EXPECT_EQ(displaySettings().dateOrder, DateOrder::DayMonthYear);
  EXPECT_EQ(displaySettings().dateSeparator, '-');
  EXPECT_EQ(screen().colourScheme, SCHEME_BLACK_WHITE_LCD);
  EXPECT_EQ(console.shownShape, platform::CursorShape::Block) << "scheme 1 shows the block cursor";
  EXPECT_TRUE(queryFlickerAdjustment());

  settings::optSet(settings::OPT_COLOUR_SCHEME, SCHEME_GREY);
  EXPECT_EQ(screen().colourScheme, SCHEME_GREY) << "later changes apply at once";
  // Options are reset so the values set here do not reach later tests.
  settings::resetOptions();
}

TEST_F(ColourSchemes, TheWindowSystemStartsInMonochromeOrBlackAndWhite) {
  struct Case {
    bool monochrome;
    int scheme;
  };
  // initVideo alone gives Monochrome or Standard Color depending on the console;
  // initDisplaySettings then applies Monochrome or Black&White/LCD.
  for (const Case c : {Case{true, SCHEME_MONOCHROME}, Case{false, SCHEME_BLACK_WHITE_LCD}}) {
    console.monochrome = c.monochrome;
    ASSERT_TRUE(initVideo(console));
    EXPECT_EQ(screen().colourScheme, c.monochrome ? SCHEME_MONOCHROME : SCHEME_STANDARD_COLOR)
        << "the built-in colours until a scheme is applied";
    // beepMs is zeroed first so the check below proves that initDisplaySettings restores the
    // default.
    displaySettings().beepMs = 0;
    initDisplaySettings();
    EXPECT_EQ(screen().colourScheme, c.scheme);
    EXPECT_EQ(screen().attributes, colourSchemeAttributes(c.scheme));
    EXPECT_EQ(displaySettings().beepMs, kDefaultBeepMs);
  }
  settings::resetOptions();
}

}  // namespace
}  // namespace mivora::rud
