// The menus driven by the mouse: clicks on the bar and on entries, dragging
// from the bar into a pull-down, clicks outside, and pointing at entries.
#include <gtest/gtest.h>

#include "cpmsrc/keyboard.h"
#include "cpmsrc/menus.h"
#include "menu_test_support.h"

namespace mivora::rud {
namespace {

using MenuMouse = test::MenuFixture;

// Rows of the File entries (the pull-down's box starts on row 1).
constexpr int kOpenRow = 3;
// Screen row of the greyed-able Merge entry.
constexpr int kMergeRow = 4;
// Screen row of the first separator, pull-down row 6 by MSG_MENU_QUERYPOS.
constexpr int kFirstSeparatorRow = 7;
// Screen row of Exit, the last File entry.
constexpr int kExitRow = 15;

TEST_F(MenuMouse, ClickOnTheBarOpensThenAClickOnAnEntryChoosesIt) {
  // Column 9 lies inside Edit, which starts at column 7. The capture taken on the press is let go
  // with the release.
  ui.click(9, 0);  // Edit
  ui.runUntilIdle();
  EXPECT_TRUE(menuModeActive());
  EXPECT_EQ(openTop(), MENU_EDIT);
  EXPECT_EQ(queryCapture(), kNoWindow) << "the capture ends with the release";

  // Row 2 holds the first Edit entry, so row 3 is Copy. Choosing it closes the menu and returns
  // the focus.
  ui.click(10, 3, 1, 10);  // Copy, the second entry
  ui.runUntilIdle();
  EXPECT_EQ(commands(), (std::vector<MParam>{CMD_EDIT_COPY}));
  EXPECT_FALSE(menuModeActive());
  EXPECT_EQ(openTop(), 0);
  EXPECT_EQ(queryFocus(), client);
}

TEST_F(MenuMouse, EntryOfAPulldownOpenedByKeyCanBeClicked) {
  ui.key(0x2100, KF_ALT);
  // A pull-down opened by key accepts clicks on its entries just as one opened by mouse does.
  ui.click(5, kExitRow, 1, 10);
  ui.runUntilIdle();
  EXPECT_EQ(commands(), (std::vector<MParam>{CMD_FILE_EXIT}));
}

TEST_F(MenuMouse, DragFromTheBarToAnEntryChoosesItOnRelease) {
  // While the button is held, the bar keeps the capture and the highlight follows the pointer into
  // the pull-down. The command is sent only on the release.
  ui.press(3, 0);
  ui.move(3, 1, 5);
  ui.move(5, kOpenRow, 5);
  ui.runUntilIdle();
  EXPECT_EQ(queryCapture(), bar);
  EXPECT_EQ(highlightedEntry(MENU_FILE), CMD_FILE_OPEN);
  EXPECT_TRUE(commands().empty());
  ui.release(5, kOpenRow, 1, 5);
  ui.runUntilIdle();
  EXPECT_EQ(commands(), (std::vector<MParam>{CMD_FILE_OPEN}));
  EXPECT_EQ(queryCapture(), kNoWindow);
  EXPECT_FALSE(menuModeActive());
}

TEST_F(MenuMouse, DragAlongTheBarOpensTheItemUnderThePointer) {
  // Dragging along the bar opens each item under the pointer in turn. Releasing over an item that
  // has entries leaves it open.
  ui.press(3, 0);
  ui.move(16, 0, 5);  // Transfer
  ui.move(35, 0, 5);  // Options
  ui.runUntilIdle();
  EXPECT_EQ(openTop(), MENU_OPTIONS);
  ui.release(35, 0, 1, 5);
  ui.runUntilIdle();
  EXPECT_EQ(openTop(), MENU_OPTIONS) << "a release on an item with entries leaves it open";
  EXPECT_TRUE(commands().empty());
}

TEST_F(MenuMouse, ReleaseAwayFromTheMenuClosesIt) {
  // A release away from both the bar and the pull-down closes the menu and frees the capture.
  ui.press(3, 0);
  ui.move(50, 12, 5);
  ui.release(50, 12, 1, 5);
  ui.runUntilIdle();
  EXPECT_FALSE(menuModeActive());
  EXPECT_EQ(openTop(), 0);
  EXPECT_EQ(queryCapture(), kNoWindow);
  EXPECT_TRUE(commands().empty());
}

TEST_F(MenuMouse, ClickOutsideOrOnTheBlankBarCloses) {
  struct Case {
    const char* name;
    int x;
    int y;
  };
  // Each case reopens File and then clicks away. Clicking on the desktop, on the frame below or on
  // the blank bar closes the menu without a command.
  const Case cases[] = {{"desktop", 50, 12}, {"the frame below", 40, 23}, {"blank part of the bar", 55, 0}};
  for (const Case& c : cases) {
    ui.click(3, 0);
    ui.runUntilIdle();
    ASSERT_EQ(openTop(), MENU_FILE) << c.name;
    ui.click(c.x, c.y, 1, 10);
    ui.runUntilIdle();
    EXPECT_FALSE(menuModeActive()) << c.name;
    EXPECT_EQ(openTop(), 0) << c.name;
    EXPECT_EQ(queryFocus(), client) << c.name;
  }
  EXPECT_TRUE(commands().empty());
}

TEST_F(MenuMouse, ClicksThatChooseNothingLeaveThePulldownOpen) {
  sendMessage(bar, MSG_MENU_SETATTR, makePair(CMD_FILE_MERGE, 1), makePair(MA_DISABLED, MA_DISABLED));
  ui.click(3, 0);
  // Clicks on a separator, on the box side or on File again choose nothing and do not beep. A
  // click on the greyed Merge beeps, and File stays open throughout.
  ui.click(5, kFirstSeparatorRow, 1, 10);
  ui.click(1, kOpenRow, 1, 10);  // the box's side
  ui.click(3, 0, 1, 10);         // File again
  ui.runUntilIdle();
  EXPECT_EQ(openTop(), MENU_FILE);
  EXPECT_EQ(beeps(), 0);
  ui.click(5, kMergeRow, 1, 10);
  ui.runUntilIdle();
  EXPECT_EQ(beeps(), 1) << "a greyed entry beeps";
  EXPECT_EQ(openTop(), MENU_FILE);
  EXPECT_TRUE(commands().empty());
}

TEST_F(MenuMouse, ClickOnAnotherTopItemSwitchesPulldowns) {
  ui.click(3, 0);
  // A click on another top item closes File and opens Search. The two Escs still restore the focus
  // saved before File opened.
  ui.click(26, 0, 1, 10);  // Search
  ui.runUntilIdle();
  EXPECT_EQ(openTop(), MENU_SEARCH);
  ui.key(KEY_ESC, 0, 1);
  ui.key(KEY_ESC, 0, 1);
  ui.runUntilIdle();
  EXPECT_EQ(queryFocus(), client) << "the focus from before the first pull-down comes back";
}

TEST_F(MenuMouse, PointingHighlightsTheEntryUnderThePointer) {
  ui.key(0x2100, KF_ALT);
  // Moving the pointer over an entry highlights it. Over a separator the highlight stays where it
  // was, so Enter then chooses Exit.
  ui.move(8, kExitRow, 5);
  ui.runUntilIdle();
  EXPECT_EQ(highlightedEntry(MENU_FILE), CMD_FILE_EXIT);
  ui.move(8, kFirstSeparatorRow, 5);
  ui.runUntilIdle();
  EXPECT_EQ(highlightedEntry(MENU_FILE), CMD_FILE_EXIT) << "a separator is not highlighted";
  ui.key(KEY_ENTER, 0, 1);
  ui.runUntilIdle();
  EXPECT_EQ(commands(), (std::vector<MParam>{CMD_FILE_EXIT}));
}

}  // namespace
}  // namespace mivora::rud
