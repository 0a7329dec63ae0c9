/*
 * Starts and stops the window system on a headless console with a fake clock, and checks two rules
 * of the message loop. Painting that asks for another paint is served before the loop waits for
 * input. With no console, an idle loop returns a quit instead of waiting.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cpmsrc/window_system.h"
#include "platform/headless_console.h"
#include "rud_test_windows.h"
#include "support/rud_harness.h"

namespace mivora::rud {
namespace {

using testing::RudHarness;
using testwin::Classes;

// setStartFails makes the console refuse to start, so initWindowSystem fails and leaves no console
// registered.
TEST(WindowSystemStart, AConsoleThatCannotStartFailsTheStart) {
  platform::FakeClock clock;
  platform::ScopedClock scoped(clock);
  platform::HeadlessConsole console(&clock);
  console.setStartFails(true);
  EXPECT_FALSE(initWindowSystem(console));
  EXPECT_EQ(windowSystemConsole(), nullptr);
}

TEST(WindowSystemStart, TheStartBuildsTheDesktopAndTheEndStopsTheConsole) {
  platform::FakeClock clock;
  platform::ScopedClock scoped(clock);
  platform::HeadlessConsole console(&clock);
  ASSERT_TRUE(initWindowSystem(console));
  EXPECT_TRUE(console.started());
  EXPECT_EQ(windowSystemConsole(), &console);
  EXPECT_TRUE(isWindowInUse(kDesktop));
  EXPECT_EQ(zOrderTop(), kDesktop);
  EXPECT_EQ(zOrderBottom(), kDesktop);
  EXPECT_EQ(windowsInUse(), 0);
  EXPECT_EQ(tickCount(), 0u);
  EXPECT_FALSE(isEmptyRect(dirtyRect())) << "the whole screen waits for its first paint";
  termWindowSystem();
  EXPECT_FALSE(console.started());
  EXPECT_EQ(windowSystemConsole(), nullptr);
}

// Inside a loop that waits for a key a second away, a window asks for a
// second repaint while painting: it must be painted again before the wait.
int paintsSoFar = 0;
std::vector<std::int64_t> paintTimes;
// Records the time of each paint. The first paint posts a second one, a key posts a quit to the
// desktop, and the first application message enters a nested modal loop that runs until that quit.
MResult paintTwiceThenWait(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg == MSG_PAINT) paintTimes.push_back(platform::clock().monotonicMs());
  if (msg == MSG_PAINT && ++paintsSoFar == 1) postMessage(hwnd, MSG_PAINT, 0, 0);
  if (msg == MSG_CHAR) postMessage(kDesktop, MSG_QUIT, 0, 0);
  if (msg == kFirstApplicationMessage) {
    runModalLoop(nullptr);
    return 0;
  }
  return testwin::recordingProc(hwnd, msg, mp1, mp2);
}

TEST(WindowSystemStart, TheLoopRepaintsWhatPaintingAskedForBeforeItSleeps) {
  RudHarness ui;
  Classes classes;
  paintsSoFar = 0;
  paintTimes.clear();
  const std::uint16_t cls = registerClass(CLASS_WINDOW, paintTwiceThenWait);
  const WindowHandle w = testwin::make(cls, kDesktop, 1, makeRect(0, 0, 3, 0));
  setActiveClient(w);
  postMessage(w, kFirstApplicationMessage, 0, 0);
  // The key arrives 1000 ms from now, so any paint done before it shares the time stored in
  // before.
  ui.key('x', 0, 1000);
  const std::int64_t before = ui.clock().monotonicMs();
  // Both paints happen inside the modal loop, before the time passes.
  ui.runUntilIdle();
  ASSERT_EQ(paintTimes.size(), 2u);
  EXPECT_EQ(paintTimes[1], before) << "the second paint waited for the key";
  EXPECT_GE(ui.clock().monotonicMs() - before, 1000);
  EXPECT_FALSE(ui.starved());
}

}  // namespace
}  // namespace mivora::rud

namespace mivora::rud {
namespace {

// After termWindowSystem there is no console. getMessage hands out the posted message with 1,
// then, with nothing queued, returns 0 and fills m with MSG_QUIT.
TEST(WindowSystemStart, WithoutAConsoleAnIdleLoopEndsInsteadOfSpinning) {
  platform::FakeClock clock;
  platform::ScopedClock scoped(clock);
  platform::HeadlessConsole console(&clock);
  ASSERT_TRUE(initWindowSystem(console));
  termWindowSystem();
  postMessage(kDesktop, kFirstApplicationMessage, 0, 0);
  QueuedMessage m;
  EXPECT_EQ(getMessage(m), 1);
  EXPECT_EQ(getMessage(m), 0);
  EXPECT_EQ(m.msg, MSG_QUIT);
}

}  // namespace
}  // namespace mivora::rud
