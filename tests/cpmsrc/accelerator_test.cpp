// Accelerator tables: keys to commands per table, the shift keys an entry
// needs, and translateAccelerator refusing keys whose menu entry is greyed.
#include <gtest/gtest.h>

#include "cpmsrc/keyboard.h"
#include "cpmsrc/menus.h"
#include "menu_test_support.h"

namespace mivora::rud {
namespace {

// Table identifiers for acceleratorCommand; each selects its own key table, so one key can give a
// command in one view and nothing in another, as the Ctrl+N and Ctrl+D cases below show.
constexpr int kExpanded = 1;
constexpr int kSummary = 26;
constexpr int kMain = 49;
constexpr int kOneMonth = 66;
constexpr int kTwoMonth = 87;

// One row of the table-driven check: name is streamed into the failure message, scan is the 16-bit
// key word, flags are the shift keys held, and an expected value of 0 means the key must not
// translate.
struct KeyCase {
  const char* name;
  int table;
  std::uint16_t scan;
  std::uint16_t flags;
  CommandId expected;
};

// Checks the lookup alone, with no windows or menus. A Ctrl entry still matches when Shift is
// added, but the plain Del entry rejects Shift and Ctrl. Only the high byte of scan is compared:
// 0x180F gives the same command as 0x1800. Ctrl+F4 maps to 105 in every view table but not in the
// main table.
TEST(AcceleratorCommand, KeysToCommands) {
  const KeyCase cases[] = {
      {"Ctrl+O opens", kMain, 0x1800, KF_CTRL, CMD_FILE_OPEN},
      {"Ctrl+S saves", kMain, 0x1F00, KF_CTRL, CMD_FILE_SAVE},
      {"Ctrl+X exits", kMain, 0x2D00, KF_CTRL, CMD_FILE_EXIT},
      {"Ctrl+Y synchronizes", kMain, 0x1500, KF_CTRL, CMD_SYNCHRONIZE},
      {"plain O is typing, not a command", kMain, 0x1800, 0, 0},
      {"Alt+O is no accelerator", kMain, 0x1800, KF_ALT, 0},
      {"Ctrl with Shift still counts as Ctrl", kMain, 0x1F00, KF_CTRL | KF_SHIFT, CMD_FILE_SAVE},
      {"F2 is To Do", kMain, 0x3C00, 0, FN_TO_DO},
      {"F7 is Calendar", kMain, 0x4100, 0, FN_CALENDAR},
      {"F9 is Spreadsheet", kSummary, 0x4300, 0, FN_SPREADSHEET},
      {"F10 has its placeholder", kExpanded, 0x4400, 0, CMD_F10},
      {"Ctrl+N has no record to make in the main window", kMain, 0x3100, KF_CTRL, 0},
      {"Ctrl+N in the summary view", kSummary, 0x3100, KF_CTRL, CMD_NEW_RECORD},
      {"Ctrl+D in the one-month view", kOneMonth, 0x2000, KF_CTRL, CMD_DELETE_RECORD},
      {"no Ctrl+D in the two-month view", kTwoMonth, 0x2000, KF_CTRL, 0},
      {"Ctrl+E in the two-month view", kTwoMonth, 0x1200, KF_CTRL, CMD_EDIT_RECORD},
      {"no Ctrl+F in the one-month view", kOneMonth, 0x2100, KF_CTRL, 0},
      {"Ctrl+A in the summary view", kSummary, 0x1E00, KF_CTRL, CMD_FIND_AGAIN},
      {"Del clears in the expanded view", kExpanded, 0x5300, 0, CMD_EDIT_CLEAR},
      {"Shift+Del is Cut, left to the view", kExpanded, 0x5300, KF_SHIFT, 0},
      {"Ctrl+Del is another key", kExpanded, 0x9300, KF_CTRL, 0},
      {"no Del in the summary view", kSummary, 0x5300, 0, 0},
      {"Ctrl+M in the expanded view", kExpanded, 0x3200, KF_CTRL, CMD_EDIT_SELECT_MODE},
      {"Enter is not Ctrl+M", kExpanded, 0x1C00, 0, 0},
      {"the character byte is not looked at", kMain, 0x180F, KF_CTRL, CMD_FILE_OPEN},
      {"no table", 0, 0x1800, KF_CTRL, 0},
      {"Ctrl+F4 closes the expanded view", kExpanded, 0x6100, KF_CTRL, 105},
      {"Ctrl+F4 closes the summary view", kSummary, 0x6100, KF_CTRL, 105},
      {"Ctrl+F4 closes the one-month view", kOneMonth, 0x6100, KF_CTRL, 105},
      {"Ctrl+F4 closes the two-month view", kTwoMonth, 0x6100, KF_CTRL, 105},
      {"the main window is no view to close", kMain, 0x6100, KF_CTRL, 0},
  };
  // Every row runs even after a failure, and its name identifies which row failed.
  for (const KeyCase& c : cases) EXPECT_EQ(acceleratorCommand(c.table, c.scan, c.flags), c.expected) << c.name;
}

using TranslateAccelerator = test::MenuFixture;

// Keys are queued and only translated ones reach the client as commands, in queue order. Ctrl+N
// (not in the main table) and plain o give none, so exactly two commands are recorded.
TEST_F(TranslateAccelerator, KeysBecomeCommandsForTheClient) {
  ui.key(0x180F, KF_CTRL);  // Ctrl+O
  ui.key(0x3C00);           // F2
  ui.key(0x310E, KF_CTRL);  // Ctrl+N: not in the main window's table
  ui.key(0x186F);           // o
  ui.runUntilIdle();
  EXPECT_EQ(commands(), (std::vector<MParam>{CMD_FILE_OPEN, FN_TO_DO}));
}

// An accelerator does nothing while its entry, or the entry's whole
// pull-down, is greyed.
TEST_F(TranslateAccelerator, GreyedEntryOrPulldownStopsTheKey) {
  // Open is greyed through its own entry attribute; the MSG_MENU_ENABLEBITS call then greys the
  // transfer pull-down's top item, which the next lines show stops every key of that pull-down,
  // including Receive whose own entry stays enabled.
  sendMessage(bar, MSG_MENU_SETATTR, makePair(CMD_FILE_OPEN, 1), makePair(MA_DISABLED, MA_DISABLED));
  sendMessage(bar, MSG_MENU_ENABLEBITS, MENU_TRANSFER, makePair(0x0001, 0));
  ui.key(0x180F, KF_CTRL);  // Ctrl+O: Open is greyed
  ui.key(0x1414, KF_CTRL);  // Ctrl+T: Transmit is the first entry, greyed with its top item
  ui.key(0x1312, KF_CTRL);  // Ctrl+R: Receive is enabled but its top item is greyed
  ui.key(0x1F13, KF_CTRL);  // Ctrl+S still works
  ui.runUntilIdle();
  EXPECT_EQ(commands(), (std::vector<MParam>{CMD_FILE_SAVE}));
  // The greyed state is also reported through isMenuCommandDisabled: Receive counts as disabled
  // because of its pull-down.
  EXPECT_TRUE(isMenuCommandDisabled(bar, CMD_FILE_OPEN));
  EXPECT_TRUE(isMenuCommandDisabled(bar, CMD_RECEIVE));
  EXPECT_FALSE(isMenuCommandDisabled(bar, CMD_FILE_SAVE));
  EXPECT_FALSE(isMenuCommandDisabled(bar, FN_TO_DO)) << "a command without an entry is never greyed";

  // Clearing MA_DISABLED (mask MA_DISABLED, value 0) re-enables Open, and the same Ctrl+O key now
  // produces the command again.
  sendMessage(bar, MSG_MENU_SETATTR, makePair(CMD_FILE_OPEN, 1), makePair(MA_DISABLED, 0));
  ui.key(0x180F, KF_CTRL);
  ui.runUntilIdle();
  EXPECT_EQ(commands().back(), CMD_FILE_OPEN);
}

// translateAccelerator must return 0 for a window whose menu set has no accelerators, for a
// template id past the menu-set table, and for kNoWindow.
TEST_F(TranslateAccelerator, WindowWithoutKeysTranslatesNothing) {
  WindowRecord* w = windowRecord(client);
  // Writing templateId directly on the record changes which menu set is consulted without
  // recreating the window.
  w->templateId = 2;  // a set without accelerators
  EXPECT_EQ(translateAccelerator(client, 0x1800), 0);
  w->templateId = 300;  // beyond the menu-set table
  EXPECT_EQ(translateAccelerator(client, 0x1800), 0);
  EXPECT_EQ(translateAccelerator(kNoWindow, 0x1800), 0);
}

}  // namespace
}  // namespace mivora::rud
