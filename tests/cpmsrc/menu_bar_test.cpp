// Menu bars as windows: the desktop's bar and its replacement, a frame's own
// bar that goes with the frame, a bar without items, and a bar that cannot
// be built because the window table runs out.
#include <gtest/gtest.h>

#include <vector>

#include "cpmsrc/keyboard.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/window_table.h"
#include "menu_test_support.h"

namespace mivora::rud {
namespace {

using MenuBars = test::MenuFixture;

TEST_F(MenuBars, DesktopBarIsFoundByIdWithItsPulldownsBeforeIt) {
  EXPECT_EQ(windowFromId(kDesktop, ID_MENU), bar);
  EXPECT_EQ(menuBarFor(client), bar);
  EXPECT_EQ(windowRecord(bar)->rect, makeRect(0, 0, 79, 0));
  EXPECT_EQ(windowRecord(kDesktop)->templateId, kMainMenuSet);
  EXPECT_NE(windowRecord(kDesktop)->style & WS_VISIBLE, 0u);
  // Six pull-downs, hidden and disabled until opened, ids = their top items.
  for (CommandId top : {MENU_FILE, MENU_EDIT, MENU_TRANSFER, MENU_SEARCH, MENU_OPTIONS, MENU_HELP}) {
    const WindowHandle pd = pulldownOf(bar, top);
    ASSERT_NE(pd, kNoWindow) << top;
    const WindowRecord* w = windowRecord(pd);
    EXPECT_EQ(w->id, top);
    EXPECT_EQ(w->parent, kDesktop);
    EXPECT_EQ(w->style & (WS_VISIBLE | WS_DISABLED | WS_SHADOW), WS_DISABLED | WS_SHADOW);
  }
  EXPECT_EQ(windowRecord(pulldownOf(bar, MENU_FILE))->rect, makeRect(1, 1, 22, 15));
  EXPECT_EQ(windowRecord(pulldownOf(bar, MENU_OPTIONS))->rect, makeRect(31, 1, 20, 9));
}

TEST_F(MenuBars, ReplacingTheDesktopMenuLeavesNoWindowsBehind) {
  const int before = windowsInUse();
  const WindowHandle second = setDesktopMenu(kMainMenuSet);
  ASSERT_NE(second, kNoWindow);
  EXPECT_EQ(windowsInUse(), before);
  EXPECT_EQ(windowFromId(kDesktop, ID_MENU), second);
  bar = second;
  ui.key(0x2100, KF_ALT);
  ui.runUntilIdle();
  EXPECT_EQ(openTop(), MENU_FILE);
}

// A frame with a menu of its own: its client's keys go to that bar, and the
// bar with its pull-downs goes when the frame is destroyed, also while open.
TEST_F(MenuBars, FrameMenuServesItsFrameAndGoesWithIt) {
  const int before = windowsInUse();
  const WindowHandle own = createWindow(kDesktop, CLASS_FRAME, -1, WS_VISIBLE, "", makeRect(10, 5, 59, 14), 0,
                                        kInsertLast, 0);
  const WindowHandle ownBar = createMenuBar(own, makeRect(1, 1, 57, 0), kMainMenuSet);
  ASSERT_NE(ownBar, kNoWindow);
  const WindowHandle ownClient = createWindow(own, windowRecord(client)->classId, ID_CLIENT, WS_VISIBLE, "",
                                              makeRect(1, 2, 57, 11), 1, kInsertLast, 0);
  EXPECT_EQ(windowsInUse(), before + 9);
  EXPECT_EQ(menuBarFor(ownClient), ownBar);
  const WindowHandle file = pulldownOf(ownBar, MENU_FILE);
  EXPECT_EQ(windowRecord(file)->parent, own);
  EXPECT_EQ(windowRecord(file)->rect, makeRect(12, 7, 22, 15));
  EXPECT_EQ(windowRecord(pulldownOf(ownBar, MENU_HELP))->rect.x, 11 + 57 + 1 - 7 - 2) << "right end of its own bar";

  setFocus(ownClient);
  ui.key(0x2100, KF_ALT);
  ui.runUntilIdle();
  EXPECT_EQ(queryFocus(), file);
  EXPECT_EQ(pulldownOf(bar, MENU_FILE) != file, true);
  EXPECT_EQ(openTop(), 0) << "the desktop's menu stays closed";

  destroyWindow(own);
  EXPECT_EQ(windowsInUse(), before);
  EXPECT_FALSE(menuModeActive());
  EXPECT_EQ(queryModalWindow(), kNoWindow);
  ui.runUntilIdle();
}

TEST_F(MenuBars, DestroyingTheBarTakesItsPulldowns) {
  const int before = windowsInUse();
  ui.key(0x1400, KF_ALT);  // Transfer open
  ui.runUntilIdle();
  destroyMenuBar(bar);
  EXPECT_EQ(windowsInUse(), before - 7);
  EXPECT_FALSE(menuModeActive());
  EXPECT_EQ(windowFromId(kDesktop, ID_MENU), kNoWindow);
  EXPECT_EQ(menuBarFor(client), kNoWindow);
  ui.key(0x2100, KF_ALT);
  ui.runUntilIdle();
  EXPECT_EQ(keysAtClient(), (std::vector<std::uint16_t>{0x2100})) << "without a bar the key goes on";
  bar = kNoWindow;
}

TEST_F(MenuBars, BarWithoutItemsCreatesNothingAndTakesNoKeys) {
  const int before = windowsInUse();
  const WindowHandle own = createWindow(kDesktop, CLASS_FRAME, -1, WS_VISIBLE, "", makeRect(10, 5, 59, 14), 1,
                                        kInsertLast, 0);
  const WindowHandle emptyBar = createMenuBar(own, makeRect(1, 1, 57, 0), 1);  // set 1: keys but no menu
  ASSERT_NE(emptyBar, kNoWindow);
  EXPECT_EQ(windowsInUse(), before + 2);
  EXPECT_EQ(sendMessage(emptyBar, MSG_MENU_QUERYSELID, 0, 0), -1);
  EXPECT_FALSE(routeKeyToMenu(emptyBar, makePair(KF_ALT, 0x2100), 0x2100));
  ui.runUntilIdle();
  EXPECT_EQ(ui.text(11, 6, 58), std::string(58, ' '));
  destroyWindow(own);
  EXPECT_EQ(windowsInUse(), before);
}

// When the window table runs out halfway through the pull-downs, the bar is
// not made and nothing it made is left over.
TEST_F(MenuBars, BarThatCannotBeBuiltLeavesNothingBehind) {
  destroyMenuBar(bar);
  bar = kNoWindow;
  std::vector<WindowHandle> fillers;
  while (windowsInUse() < kWindowCount - 2 - 4) {
    const WindowHandle f = createWindow(kDesktop, CLASS_WINDOW, 1, 0, "", makeRect(0, 0, 0, 0), 0, kInsertLast, 0);
    ASSERT_NE(f, kNoWindow);
    fillers.push_back(f);
  }
  const int before = windowsInUse();
  EXPECT_EQ(setDesktopMenu(kMainMenuSet), kNoWindow);
  EXPECT_EQ(windowsInUse(), before);
  EXPECT_EQ(windowFromId(kDesktop, ID_MENU), kNoWindow);
  for (WindowHandle f : fillers) destroyWindow(f);
  bar = setDesktopMenu(kMainMenuSet);
  EXPECT_NE(bar, kNoWindow);
}

}  // namespace
}  // namespace mivora::rud
