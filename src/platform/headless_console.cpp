/*
 * Plays a queued script of input events back to the window system and keeps a copy of the last
 * presented screen for inspection. The push methods append events with a delay clamped to zero or
 * more. waitForInput hands the events out in order, spending each delay on the FakeClock (or in a
 * real sleep without one) and counting each call. present stores the screen and cursor that
 * cellAt, text, rowUtf8 and attributes read back. A wait without limit on an empty script goes to
 * the starved handler, or else aborts the program.
 */
#include "platform/headless_console.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/sleep.h"
#include "platform/terminal_charset.h"

namespace mivora::platform {

namespace {

// As many events as the terminal console hands out per wait, so that long
// scripts reach the window system's queue in the same portions.
constexpr std::size_t kEventsPerWait = 32;
// One hour in milliseconds. Idle time must exceed it, so exactly 3600000 ms of empty waits is not
// yet too long.
constexpr std::int64_t kLongestIdleMs = 3600 * 1000;

bool onScreen(int x, int y) { return x >= 0 && y >= 0 && x < kScreenColumns && y < kScreenRows; }

}  // namespace

HeadlessConsole::HeadlessConsole(FakeClock* clock) : clock_(clock) {}

void HeadlessConsole::push(const InputEvent& event, std::int64_t delayMs) {
  script_.push_back({event, std::max<std::int64_t>(0, delayMs)});
}

void HeadlessConsole::pushKey(std::uint16_t key, std::uint8_t shift, std::int64_t delayMs) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = key;
  e.shift = shift;
  push(e, delayMs);
}

void HeadlessConsole::pushMouse(int x, int y, std::uint8_t events, std::uint8_t buttons, std::int64_t delayMs) {
  InputEvent e;
  e.kind = InputEvent::Kind::Mouse;
  e.x = static_cast<std::int16_t>(x);
  e.y = static_cast<std::int16_t>(y);
  e.events = events;
  e.buttons = buttons;
  push(e, delayMs);
}

void HeadlessConsole::pushBreak(std::int64_t delayMs) {
  InputEvent e;
  e.kind = InputEvent::Kind::Break;
  push(e, delayMs);
}

void HeadlessConsole::pushResize(std::int64_t delayMs) {
  InputEvent e;
  e.kind = InputEvent::Kind::Resize;
  push(e, delayMs);
}

// Positions outside the screen give a default Cell. Inside, screen_ is read row by row, so (3, 2)
// is element 2 * kScreenColumns + 3.
Cell HeadlessConsole::cellAt(int x, int y) const {
  if (!onScreen(x, y)) return Cell{};
  return screen_[static_cast<std::size_t>(y * kScreenColumns + x)];
}

// Off-screen cells are skipped, so a span running past the right edge returns fewer bytes than
// width.
std::string HeadlessConsole::text(int x, int y, int width) const {
  std::string out;
  for (int i = 0; i < width; ++i) {
    if (onScreen(x + i, y)) out.push_back(static_cast<char>(cellAt(x + i, y).ch));
  }
  return out;
}

std::string HeadlessConsole::rowUtf8(int y) const {
  std::string out;
  for (int x = 0; x < kScreenColumns && onScreen(x, y); ++x) {
    const std::uint8_t ch = cellAt(x, y).ch;
    appendUtf8(out, ch == 0 ? U' ' : kCp437ToUnicode[ch]);
  }
  return out;
}

std::vector<std::uint8_t> HeadlessConsole::attributes(int x, int y, int width) const {
  std::vector<std::uint8_t> out;
  for (int i = 0; i < width; ++i) {
    if (onScreen(x + i, y)) out.push_back(cellAt(x + i, y).attr);
  }
  return out;
}

bool HeadlessConsole::start() {
  if (startFails_) return false;
  started_ = true;
  return true;
}

void HeadlessConsole::stop() { started_ = false; }

void HeadlessConsole::present(const ScreenImage& screen, int cursorX, int cursorY, CursorShape shape) {
  screen_ = screen;
  // A cursor outside the screen is stored as -1, -1.
  cursorX_ = onScreen(cursorX, cursorY) ? cursorX : -1;
  cursorY_ = onScreen(cursorX, cursorY) ? cursorY : -1;
  shape_ = shape;
  ++presents_;
}

void HeadlessConsole::pass(std::int64_t ms) {
  if (ms <= 0) return;
  if (clock_ != nullptr) {
    clock_->advanceMs(ms);
  } else {
    sleepMs(ms);
  }
}

void HeadlessConsole::waitForInput(std::int64_t timeoutMs, std::vector<InputEvent>& out) {
  ++waits_;
  lastTimeout_ = timeoutMs;
  // Negative time-outs, which wait without limit, count as blocking too.
  if (timeoutMs != 0) {
    ++blockingWaits_;
    lastBlockingTimeout_ = timeoutMs;
  }
  // Timers alone can keep a program waiting for ever; after an hour of
  // pretended time without input the script counts as used up.
  const bool waitedTooLong = script_.empty() && idleMs_ > kLongestIdleMs;
  if (script_.empty() && (timeoutMs < 0 || waitedTooLong)) {
    idleMs_ = 0;
    const bool handled = starved_ && starved_();
    // A handler that answered true and pushed nothing ends this wait empty. One that pushed events
    // lets them be handed out below.
    if (handled && script_.empty()) return;
    if (script_.empty()) {
      std::fputs("HeadlessConsole: the program waits for input and the script is empty\n", stderr);
      std::abort();
    }
  }
  // With an empty script and a time-out, the whole time-out passes and adds to the idle time; a
  // time-out of 0 passes nothing.
  if (script_.empty()) {
    pass(timeoutMs);
    idleMs_ += timeoutMs;
    return;
  }
  idleMs_ = 0;
  // The next event comes after its delay; a shorter time-out ends the wait
  // first, with that much of the delay gone.
  Scripted& next = script_.front();
  // Example: a delay of 500 with a time-out of 200 spends 200 and leaves 300. The next wait, with
  // a time-out of 400, spends those 300 and delivers the event.
  if (next.delayMs > 0) {
    if (timeoutMs >= 0 && timeoutMs < next.delayMs) {
      pass(timeoutMs);
      next.delayMs -= timeoutMs;
      return;
    }
    pass(next.delayMs);
    next.delayMs = 0;
  }
  // Only events whose delay is 0 join the same batch, at most 32 of them. An event with a later
  // delay waits for the next call.
  while (!script_.empty() && script_.front().delayMs == 0 && out.size() < kEventsPerWait) {
    const InputEvent& e = script_.front().event;
    if (e.kind == InputEvent::Kind::Key) shift_ = e.shift;
    out.push_back(e);
    script_.pop_front();
  }
}

void HeadlessConsole::beep(int durationMs) {
  if (durationMs <= 0) return;
  ++beeps_;
  lastBeepMs_ = durationMs;
}

}  // namespace mivora::platform
