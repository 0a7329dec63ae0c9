#pragma once
// A console without a terminal, for tests: input comes from a script of key,
// mouse, break and resize events, each optionally some milliseconds after the
// one before; what the window system shows is kept as a screen copy that can
// be read as text and attributes.  Waiting moves a FakeClock instead of
// sleeping, so time-outs and timers run at once and the same every time.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"

namespace mivora::platform {

class HeadlessConsole final : public Console {
 public:
  // With a clock, waits advance it; without one, waits really sleep.
  explicit HeadlessConsole(FakeClock* clock = nullptr);

  // The script.  delayMs is the time between the previous event and this one.
  void push(const InputEvent& event, std::int64_t delayMs = 0);
  void pushKey(std::uint16_t key, std::uint8_t shift = 0, std::int64_t delayMs = 0);
  void pushMouse(int x, int y, std::uint8_t events, std::uint8_t buttons, std::int64_t delayMs = 0);
  void pushBreak(std::int64_t delayMs = 0);
  void pushResize(std::int64_t delayMs = 0);
  // Events not yet handed out.
  std::size_t pendingInput() const { return script_.size(); }
  void clearInput() { script_.clear(); }

  // Called when the window system waits without a time-out and the script is
  // empty (or has waited an hour of pretended time for timers alone).  It may push more input, or arrange other work and answer true (the
  // wait then returns empty).  Without one, or when it answers false and
  // pushed nothing, the wait fails the program loudly instead of hanging.
  void setStarvedHandler(std::function<bool()> handler) { starved_ = std::move(handler); }

  // Settings of the pretended device.
  void setMonochrome(bool mono) { mono_ = mono; }
  void setMouse(bool present) { mouse_ = present; }
  void setStartFails(bool fails) { startFails_ = fails; }

  // What was shown last.
  const ScreenImage& screen() const { return screen_; }
  Cell cellAt(int x, int y) const;
  // Row y as code page 437 bytes, columns x .. x+width-1 (clipped).
  std::string text(int x, int y, int width) const;
  std::string row(int y) const { return text(0, y, kScreenColumns); }
  // Row y with each cell shown as its Unicode character, in UTF-8.
  std::string rowUtf8(int y) const;
  // The attribute bytes of row y, columns x .. x+width-1.
  std::vector<std::uint8_t> attributes(int x, int y, int width) const;
  int cursorX() const { return cursorX_; }
  int cursorY() const { return cursorY_; }
  CursorShape cursorShape() const { return shape_; }
  int presentCount() const { return presents_; }
  bool started() const { return started_; }
  bool suspended() const { return suspended_; }

  // Waits asked for, and the time-out of the last one.
  int waitCount() const { return waits_; }
  std::int64_t lastTimeoutMs() const { return lastTimeout_; }
  // Waits that could block (time-out other than 0), and the last one's time-out.
  int blockingWaitCount() const { return blockingWaits_; }
  std::int64_t lastBlockingTimeoutMs() const { return lastBlockingTimeout_; }
  // Beeps sounded and the length of the last one.
  int beepCount() const { return beeps_; }
  // How often the program asked to be stopped (Ctrl+Z).
  int stopCount() const { return stops_; }
  int lastBeepMs() const { return lastBeepMs_; }
  Cell desktopPattern() const { return pattern_; }

  bool start() override;
  void stop() override;
  void suspend() override { suspended_ = true; }
  void resume() override { suspended_ = false; }
  void stopProgram() override { ++stops_; }
  void present(const ScreenImage& screen, int cursorX, int cursorY, CursorShape shape) override;
  void waitForInput(std::int64_t timeoutMs, std::vector<InputEvent>& out) override;
  std::uint8_t shiftFlags() const override { return shift_; }
  void setDesktopPattern(Cell pattern) override { pattern_ = pattern; }
  void beep(int durationMs) override;
  bool hasMouse() const override { return mouse_; }
  bool isMonochrome() const override { return mono_; }

 private:
  struct Scripted {
    InputEvent event;
    std::int64_t delayMs;
  };
  void pass(std::int64_t ms);

  FakeClock* clock_;
  std::deque<Scripted> script_;
  std::function<bool()> starved_;
  ScreenImage screen_{};
  int cursorX_ = -1;
  int cursorY_ = -1;
  CursorShape shape_ = CursorShape::Underline;
  int presents_ = 0;
  int waits_ = 0;
  int blockingWaits_ = 0;
  std::int64_t lastBlockingTimeout_ = 0;
  std::int64_t idleMs_ = 0;
  std::int64_t lastTimeout_ = 0;
  int beeps_ = 0;
  int lastBeepMs_ = 0;
  std::uint8_t shift_ = 0;
  Cell pattern_{};
  bool mono_ = false;
  bool mouse_ = true;
  bool startFails_ = false;
  bool started_ = false;
  bool suspended_ = false;
  int stops_ = 0;
};

}  // namespace mivora::platform
