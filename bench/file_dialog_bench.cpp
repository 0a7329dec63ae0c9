// The file dialog on a folder of 10,000 files: opening it (listing the
// folder, matching the pattern, filling both lists, painting) and closing
// it again must take at most 100 ms.  The folder's listing alone is shown
// beside it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "app/app_state.h"
#include "app/command_hooks.h"
#include "app/file_dialog.h"
#include "cpmsrc/commands.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/window_system.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "platform/directory.h"
#include "platform/headless_console.h"
#include "settings/options.h"
#include "startup/errors.h"
#include "startup/memory.h"
#include "store/store_api.h"

namespace {

using namespace mivora;

constexpr int kFiles = 10000;
constexpr int kModelWithEverything = 11;

// The folder, made once: every tenth file a data file.
const std::string& bigFolder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp != nullptr ? tmp : "/tmp") + "/mivora-bench-XXXXXX";
    if (mkdtemp(path.data()) == nullptr) return std::string();
    for (int i = 0; i < kFiles; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/file%05d.%s", i, i % 10 == 0 ? "DXA" : "txt");
      if (FILE* f = std::fopen((path + name).c_str(), "w")) std::fclose(f);
    }
    std::atexit([] {
      for (int i = 0; i < kFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/file%05d.%s", i, i % 10 == 0 ? "DXA" : "txt");
        std::remove((bigFolder() + name).c_str());
      }
      rmdir(bigFolder().c_str());
    });
    return path;
  }();
  return folder;
}

class HeadlessProgram {
 public:
  HeadlessProgram() {
    // Input is wanted only once the dialog has filled and painted its
    // lists: it is then closed as Cancel would, without the button's flash.
    console_.setStarvedHandler([this] {
      if (closeDialog_) {
        closeDialog_ = false;
        const rud::WindowHandle focus = rud::queryFocus();
        if (focus != rud::kNoWindow) rud::dismissDialog(rud::queryWindow(focus, rud::QW_PARENT), rud::DID_CANCEL);
      }
      rud::postMessage(rud::kNoWindow, 0, 0, 0);
      return true;
    });
    startup::resetErrors();
    startup::resetMemory();
    settings::resetOptions();
    store::resetStore();
    settings::optSet(settings::OPT_MODEL, kModelWithEverything);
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
    store::resetStore();
    startup::resetMemory();
  }
  HeadlessProgram(const HeadlessProgram&) = delete;
  HeadlessProgram& operator=(const HeadlessProgram&) = delete;

  // The chooser on "*.DXA", closed once it has drawn its lists.  (Open's
  // own dialog adds a comment preview that waits ten ticks: no listing.)
  void openAndClose() {
    closeDialog_ = true;
    app::commandHooks().chooseFile(app::appState().mainClient, "Open File", "*.DXA");
    runUntilIdle();
  }
  void runUntilIdle() {
    rud::QueuedMessage m;
    for (;;) {
      if (rud::getMessage(m) == 0) break;
      if (m.msg == 0 && m.hwnd == rud::kNoWindow && !rud::messageWaiting() && console_.pendingInput() == 0) break;
      rud::dispatchMessage(m);
    }
    rud::updateScreen();
  }

 private:
  platform::HeadlessConsole console_;
  bool closeDialog_ = false;
};

void ListFolder(benchmark::State& state) {
  const std::string& folder = bigFolder();
  for (auto _ : state) {
    auto files = platform::listFiles(folder);
    std::size_t matching = 0;
    for (const platform::FileInfo& f : *files) matching += platform::matchesPattern(f.name, "*.DXA") ? 1 : 0;
    benchmark::DoNotOptimize(matching);
  }
}
BENCHMARK(ListFolder)->Unit(benchmark::kMillisecond)->Iterations(20);

void OpenDialogOnBigFolder(benchmark::State& state) {
  const std::string& folder = bigFolder();
  HeadlessProgram program;
  for (auto _ : state) {
    app::rememberedDirectory() = folder;
    program.openAndClose();
  }
  if (app::rememberedDirectory() != folder + "/") state.SkipWithError("the dialog did not show the folder");
}
BENCHMARK(OpenDialogOnBigFolder)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
