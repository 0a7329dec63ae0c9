// What the menus look like: the bar's text and colours, an open pull-down's
// box, entries, separators, bullet, shadow and colours, and a pull-down kept
// inside the screen.
#include <gtest/gtest.h>

#include <string>

#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/keyboard.h"
#include "cpmsrc/menus.h"
#include "menu_test_support.h"

namespace mivora::rud {
namespace {

class MenuScreen : public test::MenuFixture {
 protected:
  void SetUp() override {
    test::MenuFixture::SetUp();
    // A scheme where normal, hot, greyed and highlighted differ.
    applyColourScheme(SCHEME_STANDARD_COLOR);
    ui.runUntilIdle();
  }
  std::uint8_t role(ColourRole r) const { return colourSchemeAttributes(SCHEME_STANDARD_COLOR)[r]; }
  std::uint8_t attrAt(int x, int y) { return ui.console().attributes(x, y, 1)[0]; }
  std::vector<std::uint8_t> attrs(int x, int y, int width) { return ui.console().attributes(x, y, width); }
  std::vector<std::uint8_t> same(std::uint8_t attr, int width) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(width), attr);
  }
};

std::string line(char left, char fill, int width, char right) {
  return std::string(1, left) + std::string(static_cast<std::size_t>(width), fill) + std::string(1, right);
}

const std::string kBarRow = "  File  Edit  Transfer  Search  Options" + std::string(33, ' ') + "F1=Help ";

TEST_F(MenuScreen, BarShowsTheTopItemsWithHelpAtTheRightEnd) {
  EXPECT_EQ(ui.row(0), kBarRow);
  EXPECT_EQ(attrs(0, 0, 80), same(role(ROLE_MENU), 80)) << "no hot letters until Alt is held";
}

TEST_F(MenuScreen, AltHeldShowsHotLettersAndMenuModeHighlightsTheItem) {
  ui.key(KEY_ALT_PRESSED, KF_ALT);
  ui.runUntilIdle();
  for (int x : {2, 8, 14, 24, 32, 75}) EXPECT_EQ(attrAt(x, 0), role(ROLE_MENU_HOT)) << x;
  EXPECT_EQ(attrAt(3, 0), role(ROLE_MENU));

  ui.key(KEY_ALT_RELEASED);
  ui.runUntilIdle();
  // File's whole cell range: a blank, the text, a blank.
  EXPECT_EQ(attrs(1, 0, 6), same(role(ROLE_MENU_HIGHLIGHT), 6));
  EXPECT_EQ(attrAt(0, 0), role(ROLE_MENU));
  EXPECT_EQ(attrAt(7, 0), role(ROLE_MENU));
  EXPECT_EQ(attrAt(8, 0), role(ROLE_MENU)) << "the hot letters go with the Alt key";
  EXPECT_EQ(ui.row(0), kBarRow);

  ui.key(KEY_RIGHT);
  ui.runUntilIdle();
  EXPECT_EQ(attrs(7, 0, 6), same(role(ROLE_MENU_HIGHLIGHT), 6));
  EXPECT_EQ(attrs(1, 0, 6), same(role(ROLE_MENU), 6));
}

TEST_F(MenuScreen, GreyedTopItemIsDrawnGrey) {
  sendMessage(bar, MSG_MENU_ENABLEBITS, MENU_SEARCH, makePair(0x0001, 0));
  ui.runUntilIdle();
  EXPECT_EQ(attrs(24, 0, 6), same(role(ROLE_MENU_DISABLED), 6));
  sendMessage(bar, MSG_MENU_ENABLEBITS, MENU_SEARCH, makePair(0, 0x0001));
  ui.runUntilIdle();
  EXPECT_EQ(attrs(24, 0, 6), same(role(ROLE_MENU), 6));
}

TEST_F(MenuScreen, OpenPulldownShowsBoxEntriesSeparatorsAndShadow) {
  sendMessage(bar, MSG_MENU_SETATTR, makePair(CMD_FILE_SAVE, 1), makePair(MA_CHECKED, MA_CHECKED));
  sendMessage(bar, MSG_MENU_SETATTR, makePair(CMD_FILE_MERGE, 1), makePair(MA_DISABLED, MA_DISABLED));
  ui.key(0x2100, KF_ALT);  // Alt+F
  ui.runUntilIdle();
  EXPECT_TRUE(ui.screenShows(1, 1,
                             {
                                 line('\xDA', '\xC4', 21, '\xBF'),
                                 "\xB3 New                 \xB3",
                                 "\xB3 Open...      Ctrl+O \xB3",
                                 "\xB3 Merge...            \xB3",
                                 "\xB3\x07Save         Ctrl+S \xB3",
                                 "\xB3 Save As...          \xB3",
                                 line('\xC3', '\xC4', 21, '\xB4'),
                                 "\xB3 Print...     Ctrl+P \xB3",
                                 line('\xC3', '\xC4', 21, '\xB4'),
                                 "\xB3 Translate...        \xB3",
                                 "\xB3 Manage...           \xB3",
                                 line('\xC3', '\xC4', 21, '\xB4'),
                                 "\xB3 File Info...        \xB3",
                                 "\xB3 About...            \xB3",
                                 "\xB3 Exit         Ctrl+X \xB3",
                                 line('\xC0', '\xC4', 21, '\xD9'),
                             }));
  // The highlighted entry, its hot letter, a plain entry, a greyed one.
  std::vector<std::uint8_t> highlighted = same(role(ROLE_MENU_HIGHLIGHT), 21);
  highlighted[1] = role(ROLE_MENU_HOT);
  EXPECT_EQ(attrs(2, 2, 21), highlighted);
  std::vector<std::uint8_t> plain = same(role(ROLE_MENU), 21);
  plain[1] = role(ROLE_MENU_HOT);
  EXPECT_EQ(attrs(2, 3, 21), plain);
  EXPECT_EQ(attrs(2, 4, 21), same(role(ROLE_MENU_DISABLED), 21));
  EXPECT_EQ(attrAt(1, 2), role(ROLE_MENU)) << "the box";
  // The shadow darkens the column right of the box and the row below it.
  for (int y = 2; y <= 17; ++y) EXPECT_EQ(attrAt(24, y), role(ROLE_SHADOW)) << y;
  EXPECT_EQ(attrs(2, 17, 23), same(role(ROLE_SHADOW), 23));
  EXPECT_NE(attrAt(24, 1), role(ROLE_SHADOW));
  EXPECT_EQ(ui.row(0), kBarRow);
  EXPECT_EQ(attrs(1, 0, 6), same(role(ROLE_MENU_HIGHLIGHT), 6));

  // Moving down repaints only inside the pull-down.
  ui.key(KEY_DOWN);
  ui.runUntilIdle();
  EXPECT_EQ(attrs(2, 3, 21), highlighted);
  EXPECT_EQ(attrs(2, 2, 21), plain);

  // Closed, the desktop shows again where the box and its shadow were.
  ui.key(KEY_ESC, 0, 1);
  ui.key(KEY_ESC, 0, 1);
  ui.runUntilIdle();
  EXPECT_EQ(ui.text(1, 5, 25), std::string(25, '\xB0'));
  EXPECT_EQ(ui.text(1, 17, 25), std::string(25, '\xB0'));
}

TEST_F(MenuScreen, GreyedTopItemGreysItsEntries) {
  sendMessage(bar, MSG_MENU_ENABLEBITS, MENU_SEARCH, makePair(0x0001, 0xFFFE));
  ui.key(KEY_F10);
  for (int i = 0; i < 3; ++i) ui.key(KEY_LEFT);  // Help, Options, Search
  ui.key(KEY_DOWN);
  ui.runUntilIdle();
  ASSERT_EQ(openTop(), MENU_SEARCH);
  // Search's pull-down at column 23: Find Again's row is greyed though its own bit is clear.
  EXPECT_EQ(attrs(24, 3, 22), same(role(ROLE_MENU_DISABLED), 22));
}

TEST_F(MenuScreen, PulldownNearTheRightEdgeMovesLeft) {
  ui.key(0x2300, KF_ALT);  // Alt+H
  ui.runUntilIdle();
  // Box 62..78 and its shadow in column 79.
  EXPECT_TRUE(ui.screenShows(62, 1,
                             {
                                 line('\xDA', '\xC4', 15, '\xBF'),
                                 "\xB3 Topic...    F1\xB3",
                                 "\xB3 General...    \xB3",
                                 "\xB3 Index...      \xB3",
                                 line('\xC0', '\xC4', 15, '\xD9'),
                             }));
  EXPECT_EQ(attrAt(79, 3), role(ROLE_SHADOW));
  EXPECT_EQ(windowRecord(pulldownOf(bar, MENU_HELP))->rect, makeRect(62, 1, 16, 4));
}

TEST_F(MenuScreen, MonochromeShadowIsShaded) {
  applyColourScheme(SCHEME_MONOCHROME);
  ui.key(0x1F00, KF_ALT);  // Alt+S
  ui.runUntilIdle();
  // Search's box spans columns 23..46; its shadow column is 47.
  EXPECT_EQ(ui.text(47, 2, 1), "\xB1");
  EXPECT_EQ(ui.text(24, 5, 24), std::string(24, '\xB1'));
}

}  // namespace
}  // namespace mivora::rud
