/*
 * Drives the window system through the test harness and checks the screen update: which windows
 * receive MSG_PAINT, in what order, and what the harness console shows. Each test makes its
 * windows and runs until idle so their first paints are done. It then clears the recording log,
 * and only after that posts paints or invalidates areas, so the checked receivers come from that
 * step alone. Rectangles are origin plus an inclusive extent, so makeRect(0, 0, 30, 10) covers
 * columns 0..30 and rows 0..10.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/window_system.h"
#include "rud_test_windows.h"
#include "support/rud_harness.h"

namespace mivora::rud {
namespace {

using testing::RudHarness;
using testwin::Classes;
using testwin::make;

// Five paint requests for one window, posted before the loop runs, must merge into a single
// MSG_PAINT and a single present to the console.
TEST(ScreenUpdate, RepeatedPaintRequestsCostOnePaintAndOneCopy) {
  RudHarness ui;
  Classes classes;
  const WindowHandle w = make(classes.plain, kDesktop, 1, makeRect(5, 5, 9, 2), WS_VISIBLE, "Five");
  ui.runUntilIdle();
  testwin::log().clear();
  // The baseline is taken after the creation paints, so the later checks count only the presents
  // caused by the five posts.
  const int presents = ui.console().presentCount();
  for (int i = 0; i < 5; ++i) postMessage(w, MSG_PAINT, 0, 0);
  ui.runUntilIdle();
  EXPECT_EQ(testwin::receivers(MSG_PAINT), (std::vector<WindowHandle>{w}));
  EXPECT_EQ(ui.console().presentCount(), presents + 1);
  // Nothing dirty: no pass, nothing sent to the display.
  EXPECT_EQ(updateScreen(), 0);
  EXPECT_EQ(ui.console().presentCount(), presents + 1);
}

TEST(ScreenUpdate, WindowsMeetingTheDirtyAreaPaintBottomToTopAndOnlyThose) {
  RudHarness ui;
  Classes classes;
  const WindowHandle under = make(classes.plain, kDesktop, 1, makeRect(0, 0, 30, 10), WS_VISIBLE, "Under");
  const WindowHandle over = make(classes.plain, kDesktop, 2, makeRect(10, 2, 10, 4), WS_VISIBLE, "Over");
  const WindowHandle far = make(classes.plain, kDesktop, 3, makeRect(50, 15, 5, 2), WS_VISIBLE, "Far");
  const WindowHandle hidden = make(classes.plain, kDesktop, 4, makeRect(0, 0, 79, 24), 0, "Hidden");
  ui.runUntilIdle();
  EXPECT_TRUE(ui.screenShows(0, 0, {"Under"}));
  EXPECT_TRUE(ui.screenShows(10, 2, {"Over  "}));
  EXPECT_TRUE(ui.screenShows(50, 15, {"Far"}));
  EXPECT_TRUE(ui.screenShows(49, 15, {"\xB0"})) << "the desktop pattern around windows";

  testwin::log().clear();
  postMessage(under, MSG_PAINT, 0, 0);
  ui.runUntilIdle();
  // Under (columns 0..30, rows 0..10) is dirtied. Over (10..20, 2..6) meets it and repaints after
  // it because it lies higher. Far (50..55, 15..17) lies outside the area, and Hidden is not
  // visible.
  EXPECT_EQ(testwin::receivers(MSG_PAINT), (std::vector<WindowHandle>{under, over}));
  EXPECT_TRUE(ui.screenShows(10, 2, {"Over  "})) << "the upper window stays on top";
  // The casts only mark the two handles as used; the test needs the windows to exist, not to
  // receive anything.
  static_cast<void>(far);
  static_cast<void>(hidden);
}

TEST(ScreenUpdate, AShadowWidensTheAreaAWindowCovers) {
  RudHarness ui;
  Classes classes;
  // With WS_SHADOW the window's area 0..9 by 0..2 grows by one column and one row to 0..10 by
  // 0..3, so cell (10, 3) belongs both to it and to the window beside it.
  const WindowHandle shadowed = make(classes.plain, kDesktop, 1, makeRect(0, 0, 9, 2), WS_VISIBLE | WS_SHADOW);
  const WindowHandle beside = make(classes.plain, kDesktop, 2, makeRect(10, 3, 3, 0));
  ui.runUntilIdle();
  testwin::log().clear();
  // Only the shadow's corner cell is dirty: the shadowed window repaints.
  const Rect corner = makeRect(10, 3, 0, 0);
  // The dirty area goes by pointer in the first parameter; corner stays alive because the loop
  // runs before it leaves scope.
  postMessage(kDesktop, MSG_PAINT, reinterpret_cast<MParam>(&corner), 0);
  ui.runUntilIdle();
  EXPECT_EQ(testwin::receivers(MSG_PAINT), (std::vector<WindowHandle>{shadowed, beside}));
}

TEST(ScreenUpdate, AModalWindowClipsTheUpdateToItselfAndWhatLiesAbove) {
  RudHarness ui;
  Classes classes;
  const WindowHandle background = make(classes.plain, kDesktop, 1, makeRect(0, 0, 79, 24), WS_VISIBLE, "Back");
  const WindowHandle dialog = make(classes.plain, kDesktop, 2, makeRect(20, 5, 20, 5), WS_VISIBLE, "Dialog");
  const WindowHandle button = make(classes.plain, dialog, 3, makeRect(2, 2, 5, 0), WS_VISIBLE, "OK");
  ui.runUntilIdle();
  setModalWindow(dialog);
  testwin::log().clear();
  invalidateScreen();
  ui.runUntilIdle();
  // With the dialog modal, a full-screen invalidation paints only the dialog and its child; the
  // full-screen background under them gets nothing.
  EXPECT_EQ(testwin::receivers(MSG_PAINT), (std::vector<WindowHandle>{dialog, button}));
  static_cast<void>(background);
  // Outside the modal window nothing is painted at all.
  testwin::log().clear();
  const Rect corner = makeRect(0, 0, 3, 0);
  postMessage(kDesktop, MSG_PAINT, reinterpret_cast<MParam>(&corner), 0);
  ui.runUntilIdle();
  EXPECT_TRUE(testwin::receivers(MSG_PAINT).empty());
  // Clearing the modal window hands back the one set before, the dialog.
  EXPECT_EQ(setModalWindow(kNoWindow), dialog);
}

TEST(ScreenUpdate, AWindowIsPaintedOnlyOnceCreatedAndVisible) {
  RudHarness ui;
  Classes classes;
  // Style 0 leaves the window hidden, so the idle run paints nothing and its text never reaches
  // the screen.
  const WindowHandle w = make(classes.plain, kDesktop, 1, makeRect(0, 0, 9, 0), 0, "Later");
  ui.runUntilIdle();
  EXPECT_TRUE(testwin::receivers(MSG_PAINT).empty());
  EXPECT_FALSE(ui.screenShows(0, 0, {"Later"}));
  // Showing is not relied on alone; invalidating the tree makes the shown window dirty so that the
  // next run paints it.
  showWindowTree(w, true);
  invalidateWindowTree(w);
  ui.runUntilIdle();
  EXPECT_TRUE(ui.screenShows(0, 0, {"Later"}));
  // Destroyed, its area shows the desktop again.
  destroyWindow(w);
  ui.runUntilIdle();
  EXPECT_TRUE(ui.screenShows(0, 0, {"\xB0\xB0\xB0\xB0\xB0"}));
}

// Asks for one more repaint of itself while painting, the first time.
int repaintsAsked = 0;
MResult repaintAgain(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  // The post-increment lets only the first paint post another, so exactly two paints arrive and
  // the loop can go idle.
  if (msg == MSG_PAINT && repaintsAsked++ == 0) postMessage(hwnd, MSG_PAINT, 0, 0);
  return testwin::recordingProc(hwnd, msg, mp1, mp2);
}

TEST(ScreenUpdate, ARepaintAskedForWhilePaintingIsNotLost) {
  RudHarness ui;
  Classes classes;
  repaintsAsked = 0;
  const std::uint16_t cls = registerClass(CLASS_WINDOW, repaintAgain);
  const WindowHandle w = make(cls, kDesktop, 1, makeRect(0, 0, 5, 0));
  ui.runUntilIdle();
  EXPECT_EQ(testwin::receivers(MSG_PAINT), (std::vector<WindowHandle>{w, w}));
  // The second paint was handled, so nothing is left dirty once the loop is idle.
  EXPECT_TRUE(isEmptyRect(dirtyRect()));
}

TEST(ScreenUpdate, AResizeRepaintsEverything) {
  RudHarness ui;
  Classes classes;
  const WindowHandle w = make(classes.plain, kDesktop, 1, makeRect(70, 20, 5, 0));
  ui.runUntilIdle();
  testwin::log().clear();
  // The window at columns 70..75 of row 20 was clean; a resize makes it paint again without any
  // explicit invalidation.
  ui.resize();
  ui.runUntilIdle();
  EXPECT_EQ(testwin::receivers(MSG_PAINT), (std::vector<WindowHandle>{w}));
}

TEST(ScreenUpdate, TheDesktopPatternUsesTheDesktopColour) {
  RudHarness ui;
  ui.runUntilIdle();
  // No windows are made, so the centre cell shows the desktop pattern.
  const platform::Cell cell = ui.console().cellAt(40, 12);
  EXPECT_EQ(cell.ch, 0xB0);
  EXPECT_EQ(cell.attr, roleAttribute(ROLE_DESKTOP));
}

TEST(DirtyRectangle, InvalidationsMergeIntoTheSmallestRectangleOnTheScreen) {
  RudHarness ui;
  ui.runUntilIdle();
  ASSERT_TRUE(isEmptyRect(dirtyRect()));
  invalidateRect(makeRect(5, 5, 2, 2));
  invalidateRect(makeRect(20, 1, 0, 0));
  // The cells (5, 5)..(7, 7) united with the cell (20, 1) span columns 5..20 and rows 1..7, which
  // gives extents 15 and 6.
  EXPECT_EQ(dirtyRect(), makeRect(5, 1, 15, 6));
  invalidateRect(kEmptyRect);
  EXPECT_EQ(dirtyRect(), makeRect(5, 1, 15, 6));
  // Areas off the screen are cut to it.
  invalidateRect(makeRect(75, 20, 10, 10));
  // Columns 75..85 by rows 20..30 are cut to 75..79 by 20..24. The union then grows to columns
  // 5..79 and rows 1..24, extents 74 and 23.
  EXPECT_EQ(dirtyRect(), makeRect(5, 1, 74, 23));
}

}  // namespace
}  // namespace mivora::rud
