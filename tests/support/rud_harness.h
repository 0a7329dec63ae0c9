#pragma once
// Runs the window system headless for tests: a fake clock, a scripted
// console, the message loop driven until there is nothing left to do, and
// the screen read back as text.
//
//   RudHarness ui;
//   WindowHandle w = createWindow(kDesktop, myClass, 1, WS_VISIBLE, "", makeRect(0, 0, 9, 0), 0, kInsertLast, 0);
//   ui.key(0x1C0D);
//   ui.runUntilIdle();
//   EXPECT_TRUE(ui.screenShows(0, 0, {"Hello"}));
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "cpmsrc/window_system.h"
#include "platform/clock.h"
#include "platform/headless_console.h"

namespace mivora::testing {

class RudHarness {
 public:
  RudHarness();
  ~RudHarness();
  RudHarness(const RudHarness&) = delete;
  RudHarness& operator=(const RudHarness&) = delete;

  platform::FakeClock& clock() { return clock_; }
  platform::HeadlessConsole& console() { return console_; }
  bool started() const { return started_; }

  // Input, queued in the script; it reaches the window system as the loop
  // runs.  delayMs is the time since the previous scripted event.
  void key(std::uint16_t code, std::uint8_t shift = 0, std::int64_t delayMs = 0);
  // Types text (code page 437) as a US keyboard gives it: each character
  // with its key's scan code, Shift where the character needs it.
  void type(std::string_view text);
  // Button 1 left, 2 right, 3 middle.
  void press(int x, int y, int button = 1, std::int64_t delayMs = 0);
  void release(int x, int y, int button = 1, std::int64_t delayMs = 0);
  void click(int x, int y, int button = 1, std::int64_t delayMs = 0);
  void move(int x, int y, std::int64_t delayMs = 0);
  void ctrlBreak(std::int64_t delayMs = 0);
  void resize(std::int64_t delayMs = 0);

  // Takes and dispatches messages until nothing is queued, nothing scripted
  // and no timer due, and the screen is up to date.  Stops early when the
  // loop takes MSG_QUIT.  Returns the number of messages dispatched.
  int runUntilIdle();
  // Lets time pass with nothing typed, then runs until idle (due timers fire).
  int advanceTicks(std::uint32_t ticks);

  bool quitTaken() const { return quitTaken_; }
  int quitResult() const { return quitResult_; }
  // True when a nested loop waited for input that the script did not have;
  // the harness then ended every loop.
  bool starved() const { return starved_; }

  // The fatal-error codes reported since the start (or the last clear).
  const std::vector<std::int32_t>& fatalErrors() const { return fatalErrors_; }
  void clearFatalErrors() { fatalErrors_.clear(); }

  // The screen as last shown.
  std::string row(int y) const { return console_.row(y); }
  std::string text(int x, int y, int width) const { return console_.text(x, y, width); }
  // Lines of text starting at (x, y), each compared over its own length.
  ::testing::AssertionResult screenShows(int x, int y, std::initializer_list<std::string_view> lines) const;

 private:
  static void recordFatal(std::int32_t code);

  platform::FakeClock clock_;
  platform::ScopedClock scopedClock_;
  platform::HeadlessConsole console_;
  bool started_ = false;
  bool quitTaken_ = false;
  int quitResult_ = 0;
  bool starved_ = false;
  bool inTopLoop_ = false;
  std::vector<std::int32_t> fatalErrors_;
  rud::FatalErrorHook previousHook_ = nullptr;
};

}  // namespace mivora::testing
