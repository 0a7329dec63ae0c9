#pragma once
// The program's window layer on a headless console that never waits for a
// key, for benchmarks that drive the main window, and what a terminal is
// sent for its screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "app/app.h"
#include "app/app_messages.h"
#include "app/app_state.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/window_system.h"
#include "cpmsrc/windows.h"
#include "platform/headless_console.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_writer.h"
#include "settings/options.h"
#include "startup/errors.h"
#include "startup/memory.h"
#include "store/store_api.h"

namespace mivora::bench {

// The main window started on a headless console.  When the program runs out
// of input the starved hook runs (by default nothing) and an empty message
// is posted, which runUntilIdle takes as the sign to stop.  Message boxes
// are answered by nobody: they would wait for a key.
class HeadlessProgram {
 public:
  explicit HeadlessProgram(int model) {
    console_.setStarvedHandler([this] {
      if (starved_) starved_();
      rud::postMessage(rud::kNoWindow, 0, 0, 0);
      return true;
    });
    startup::resetErrors();
    startup::resetMemory();
    settings::resetOptions();
    store::resetStore();
    settings::optSet(settings::OPT_MODEL, model);
    startup::setMessageBoxHook([](const std::string&, bool) {});
    rud::initWindowSystem(console_);
    rud::setDesktopMenu(rud::kMainMenuSet);
    startup::reserveMemory();
    app::startApplication();
    runUntilIdle();
  }
  ~HeadlessProgram() {
    app::stopApplication();
    while (const rud::WindowHandle child = rud::queryWindow(rud::kDesktop, rud::QW_FIRSTCHILD)) rud::destroyWindow(child);
    rud::termWindowSystem();
    startup::setMessageBoxHook(nullptr);
    store::resetStore();
    startup::resetMemory();
  }
  HeadlessProgram(const HeadlessProgram&) = delete;
  HeadlessProgram& operator=(const HeadlessProgram&) = delete;

  // Runs whenever the program waits for input (a dialog's loop included).
  void onStarved(std::function<void()> hook) { starved_ = std::move(hook); }

  void open(const std::string& path) {
    app::setStartupFile(path);
    rud::sendMessage(app::appState().mainClient, app::APP_OPEN_FILE, 0, 0);
    runUntilIdle();
  }
  void key(std::uint16_t code, std::uint8_t shift = 0) {
    console_.pushKey(code, shift);
    runUntilIdle();
  }
  // Queued for later: a dialog about to open takes it.
  void push(std::uint16_t code) { console_.pushKey(code); }
  // Everything queued is handled and the screen brought up to date.
  void runUntilIdle() {
    rud::QueuedMessage m;
    for (;;) {
      if (rud::getMessage(m) == 0) break;
      if (m.msg == 0 && m.hwnd == rud::kNoWindow && !rud::messageWaiting() && console_.pendingInput() == 0) break;
      rud::dispatchMessage(m);
    }
    rud::updateScreen();
  }
  const platform::ScreenImage& screen() const { return console_.screen(); }

 private:
  platform::HeadlessConsole console_;
  std::function<void()> starved_;
};

// The bytes a terminal writer sends to bring a terminal up to date with a
// screen, counted over the keys of a benchmark (outside its timing).  The
// terminal starts with the screen as it is when this is made.
class TerminalBytes {
 public:
  explicit TerminalBytes(const platform::ScreenImage& screen)
      : screen_(screen),
        writer_(platform::WriterCapabilities{platform::ColourDepth::Sixteen, true, platform::CursorStyleControl::Decscusr},
                platform::utf8Glyphs()) {
    render();
  }

  // The terminal brought up to date with a step that does not count.
  void catchUp() { render(); }
  // The bytes for the screen as a key has left it.
  void count() {
    render();
    bytes_ += out_.size();
    most_ = std::max(most_, out_.size());
    ++keys_;
  }
  // "bytes_per_key" and "most_bytes".
  void report(benchmark::State& state) const {
    state.counters["bytes_per_key"] = static_cast<double>(bytes_) / static_cast<double>(keys_);
    state.counters["most_bytes"] = static_cast<double>(most_);
  }

 private:
  void render() {
    out_.clear();
    writer_.render(screen_, -1, -1, platform::CursorShape::Underline, out_);
  }

  const platform::ScreenImage& screen_;
  platform::TerminalWriter writer_;
  std::string out_;
  std::size_t bytes_ = 0;
  std::size_t most_ = 0;
  std::int64_t keys_ = 0;
};

}  // namespace mivora::bench
