/*
 * Checks how mouse input reaches windows: the harness queues presses, releases and moves, the test
 * windows log what they receive, and two helpers filter that shared log by window. Double clicks
 * are decided by cell, button and a tick limit taken from the display settings, which can also
 * swap buttons 1 and 2. Clicks inside a frame go to the frame with frame-relative cells and are
 * passed on to the child, while capture overrides hit testing. Hit testing skips hidden and
 * disabled windows, a press ends any open menu, and key state reflects the buttons of the last
 * mouse message.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cpmsrc/display_settings.h"
#include "cpmsrc/window_system.h"
#include "rud_test_windows.h"
#include "support/rud_harness.h"

namespace mivora::rud {
namespace {

using testing::RudHarness;
using testwin::Classes;

// Keeps the log's order, so tests can compare exact message sequences for one window.
std::vector<MessageId> mouseMessagesTo(WindowHandle w) {
  std::vector<MessageId> out;
  for (const auto& r : testwin::log()) {
    if (r.hwnd == w && isMouseMessage(r.msg)) out.push_back(r.msg);
  }
  return out;
}

// Drops moves and the three release messages, leaving only downs and double clicks; this lets the
// double-click tests ignore the releases that every click also produces.
std::vector<MessageId> pressesTo(WindowHandle w) {
  std::vector<MessageId> out;
  for (MessageId m : mouseMessagesTo(w)) {
    if (m != MSG_MOUSEMOVE && m != MSG_BUTTON1UP && m != MSG_BUTTON2UP && m != MSG_BUTTON3UP) out.push_back(m);
  }
  return out;
}

// With the default limit of 7 ticks, a gap built from 7 is still a double click and one built from
// 8 is not, so the extra millisecond never pushes a gap over the limit.
constexpr std::int64_t msOfTicks(int ticks) { return platform::ticksToMs(static_cast<std::uint32_t>(ticks)) + 1; }

TEST(DoubleClicks, ASecondPressOnTheSameCellWithinTheDoubleClickTimeIsADoubleClick) {
  struct Press {
    int x;
    int y;
    int button;
    int ticksAfterPrevious;
  };
  struct Case {
    const char* name;
    std::vector<Press> presses;
    std::vector<MessageId> expected;
  };
  const std::vector<Case> cases = {
      {"7 ticks apart", {{5, 5, 1, 0}, {5, 5, 1, 7}}, {MSG_BUTTON1DOWN, MSG_BUTTON1DBLCLK}},
      {"8 ticks apart", {{5, 5, 1, 0}, {5, 5, 1, 8}}, {MSG_BUTTON1DOWN, MSG_BUTTON1DOWN}},
      {"another cell", {{5, 5, 1, 0}, {6, 5, 1, 1}}, {MSG_BUTTON1DOWN, MSG_BUTTON1DOWN}},
      {"a third press starts again",
       {{5, 5, 1, 0}, {5, 5, 1, 1}, {5, 5, 1, 1}, {5, 5, 1, 1}},
       {MSG_BUTTON1DOWN, MSG_BUTTON1DBLCLK, MSG_BUTTON1DOWN, MSG_BUTTON1DBLCLK}},
      {"right button", {{5, 5, 2, 0}, {5, 5, 2, 3}}, {MSG_BUTTON2DOWN, MSG_BUTTON2DBLCLK}},
      {"middle button", {{5, 5, 3, 0}, {5, 5, 3, 3}}, {MSG_BUTTON3DOWN, MSG_BUTTON3DBLCLK}},
      {"left then right", {{5, 5, 1, 0}, {5, 5, 2, 1}}, {MSG_BUTTON1DOWN, MSG_BUTTON2DOWN}},
  };
  // Each case gets its own harness and window, so no press from an earlier case can pair with this
  // one.
  for (const Case& c : cases) {
    RudHarness ui;
    Classes classes;
    const WindowHandle w = testwin::make(classes.plain, kDesktop, 1, makeRect(0, 0, 20, 10));
    for (const Press& p : c.presses) {
      // The gap is waited before the press, and the release follows at once.
      ui.press(p.x, p.y, p.button, msOfTicks(p.ticksAfterPrevious));
      ui.release(p.x, p.y, p.button);
    }
    ui.runUntilIdle();
    EXPECT_EQ(pressesTo(w), c.expected) << c.name;
  }
}

TEST(DoubleClicks, TheDoubleClickTimeIsADisplaySetting) {
  RudHarness ui;
  Classes classes;
  const WindowHandle w = testwin::make(classes.plain, kDesktop, 1, makeRect(0, 0, 20, 10));
  // With the limit raised to 12, a gap of 11 ticks counts as a double click although it exceeds
  // the default of 7.
  displaySettings().doubleClickTicks = 12;
  ui.click(3, 3);
  ui.click(3, 3, 1, msOfTicks(11));
  ui.runUntilIdle();
  EXPECT_EQ(pressesTo(w), (std::vector<MessageId>{MSG_BUTTON1DOWN, MSG_BUTTON1DBLCLK}));
}

TEST(MouseRouting, TheRightButtonActiveSettingExchangesTheButtons) {
  RudHarness ui;
  Classes classes;
  const WindowHandle w = testwin::make(classes.plain, kDesktop, 1, makeRect(0, 0, 20, 10));
  // Clicks 20 ticks apart cannot pair; the expected messages show button 1 arriving as button 2
  // and the reverse, while button 3 is left alone.
  displaySettings().rightButtonActive = true;
  ui.click(1, 1, 1);
  ui.click(1, 1, 2, msOfTicks(20));
  ui.click(1, 1, 3, msOfTicks(20));
  ui.runUntilIdle();
  EXPECT_EQ(mouseMessagesTo(w), (std::vector<MessageId>{MSG_BUTTON2DOWN, MSG_BUTTON2UP, MSG_BUTTON1DOWN, MSG_BUTTON1UP,
                                                        MSG_BUTTON3DOWN, MSG_BUTTON3UP}));
}

TEST(MouseRouting, ClicksGoToTheFrameOfTheWindowUnderThePointerWithFrameRelativeCells) {
  RudHarness ui;
  Classes classes;
  const WindowHandle frame = testwin::make(CLASS_FRAME, kDesktop, 1, makeRect(10, 5, 30, 10));
  const WindowHandle control = testwin::make(classes.plain, frame, 2, makeRect(2, 2, 5, 0));
  const WindowHandle loose = testwin::make(classes.plain, kDesktop, 3, makeRect(50, 20, 5, 2));
  // The frame's origin is 10,5, so 13,7 becomes 3,2 for the frame, and 1,0 for the control at 2,2
  // inside it.
  ui.click(13, 7);   // on the control inside the frame
  ui.click(52, 21);  // on a window that has no frame
  // The bare desktop has no logging window, which is why only three downs are recorded.
  ui.click(0, 0);    // on the bare desktop
  ui.runUntilIdle();
  const auto downs = testwin::received(MSG_BUTTON1DOWN);
  // The frame gets the click and its default handling hands it on to the
  // control under the pointer, in the control's own cells.
  ASSERT_EQ(downs.size(), 3u);
  EXPECT_EQ(downs[0].hwnd, frame);
  EXPECT_EQ(downs[0].mp1, makePair(3, 2));
  EXPECT_EQ(highWord(downs[0].mp2), 1);  // the left button is held
  EXPECT_EQ(downs[1].hwnd, control);
  EXPECT_EQ(downs[1].mp1, makePair(1, 0));
  EXPECT_EQ(downs[2].hwnd, loose);
  // The loose window at 50,20 gets its own cells: 52 - 50 and 21 - 20.
  EXPECT_EQ(downs[2].mp1, makePair(2, 1));
}

TEST(MouseRouting, TheCaptureWindowGetsEveryMouseMessageWherever) {
  RudHarness ui;
  Classes classes;
  const WindowHandle a = testwin::make(classes.plain, kDesktop, 1, makeRect(0, 0, 9, 9));
  const WindowHandle b = testwin::make(classes.plain, kDesktop, 2, makeRect(40, 10, 9, 9));
  setCapture(a);
  EXPECT_EQ(queryCapture(), a);
  ui.press(45, 12);
  ui.move(46, 12);
  ui.release(46, 12);
  ui.runUntilIdle();
  EXPECT_EQ(mouseMessagesTo(a), (std::vector<MessageId>{MSG_BUTTON1DOWN, MSG_MOUSEMOVE, MSG_BUTTON1UP}));
  EXPECT_TRUE(mouseMessagesTo(b).empty());
  // Window a lies at 0,0, so 46,12 is both the screen cell and a's own cell, even though the
  // pointer was over b.
  EXPECT_EQ(testwin::received(MSG_BUTTON1UP)[0].mp1, makePair(46, 12));
  // Released, the mouse goes by the pointer again.
  setCapture(kNoWindow);
  // Twenty ticks after the captured press, so this click cannot be taken as a double click.
  ui.click(41, 11, 1, msOfTicks(20));
  ui.runUntilIdle();
  EXPECT_EQ(pressesTo(b), (std::vector<MessageId>{MSG_BUTTON1DOWN}));
}

TEST(MouseRouting, HiddenAndDisabledWindowsAreNotHitAndTheOneBelowIs) {
  struct Case {
    const char* name;
    std::uint32_t topStyle;
    bool topHit;
  };
  const Case cases[] = {
      {"visible", WS_VISIBLE, true},
      {"hidden", 0, false},
      {"disabled", WS_VISIBLE | WS_DISABLED, false},
  };
  for (const Case& c : cases) {
    RudHarness ui;
    Classes classes;
    const WindowHandle below = testwin::make(classes.plain, kDesktop, 1, makeRect(0, 0, 20, 10));
    const WindowHandle top = testwin::make(classes.plain, kDesktop, 2, makeRect(5, 5, 4, 2), c.topStyle);
    EXPECT_EQ(windowFromPoint({6, 6}), c.topHit ? top : below) << c.name;
    // 30,6 lies outside both windows, so no window is hit there.
    EXPECT_EQ(windowFromPoint({30, 6}), kNoWindow) << c.name;
  }
}

// The window with id `ID_MENU` gets `MSG_MENU_END` on the press; the count staying at one shows
// that the release and the move send nothing more.
TEST(MouseRouting, APressClosesTheMenusFirstAndAReleaseDoesNot) {
  RudHarness ui;
  Classes classes;
  const WindowHandle menu = testwin::make(classes.plain, kDesktop, ID_MENU, makeRect(0, 0, 79, 0));
  testwin::make(classes.plain, kDesktop, 1, makeRect(0, 1, 79, 20));
  ui.press(4, 4);
  ui.runUntilIdle();
  EXPECT_EQ(testwin::receivers(MSG_MENU_END), (std::vector<WindowHandle>{menu}));
  ui.release(4, 4);
  ui.move(5, 5);
  ui.runUntilIdle();
  EXPECT_EQ(testwin::receivers(MSG_MENU_END).size(), 1u);
}

TEST(MouseRouting, KeyStateReportsTheButtonsOfTheLastMouseMessage) {
  RudHarness ui;
  Classes classes;
  testwin::make(classes.plain, kDesktop, 1, makeRect(0, 0, 20, 10));
  ui.press(3, 3, 2);
  ui.runUntilIdle();
  EXPECT_EQ(queryKeyState(kDesktop, 1), 0);
  // Only button 2 is held, so only it reads 0x8000; after the release it reads 0 again.
  EXPECT_EQ(queryKeyState(kDesktop, 2), 0x8000);
  EXPECT_EQ(queryKeyState(kDesktop, 3), 0);
  ui.release(3, 3, 2);
  ui.runUntilIdle();
  EXPECT_EQ(queryKeyState(kDesktop, 2), 0);
}

}  // namespace
}  // namespace mivora::rud
