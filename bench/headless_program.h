#pragma once
// The program's window layer on a headless console that never waits for a
// key, for benchmarks that drive the main window.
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
  void key(std::uint16_t code) {
    console_.pushKey(code);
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

}  // namespace mivora::bench
