// The file dialog on a folder of 10,000 files: opening it (listing the
// folder, matching the pattern, filling both lists, painting) and closing
// it again must take at most 100 ms.  The folder's listing alone is shown
// beside it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/app_state.h"
#include "app/command_hooks.h"
#include "app/file_dialog.h"
#include "cpmsrc/commands.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "bench_folder.h"
#include "headless_program.h"
#include "platform/directory.h"

namespace {

using namespace mivora;

constexpr int kFiles = 10000;
constexpr int kModelWithEverything = 11;

// The folder, made once: every tenth file a data file.
const std::string& bigFolder() {
  static bench::BenchFolder folder;
  static const bool made = [] {
    for (int i = 0; i < kFiles; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "file%05d.%s", i, i % 10 == 0 ? "DXA" : "txt");
      if (FILE* f = std::fopen(folder.file(name).c_str(), "w")) std::fclose(f);
    }
    return true;
  }();
  (void)made;
  return folder.path();
}

// The chooser on "*.DXA", closed as Cancel would (without the button's
// flash) once it has filled and painted its lists and waits for input.
// (Open's own dialog adds a comment preview that waits ten ticks: no listing.)
void openAndClose(bench::HeadlessProgram& program) {
  bool closeDialog = true;
  program.onStarved([&closeDialog] {
    if (!closeDialog) return;
    closeDialog = false;
    const rud::WindowHandle focus = rud::queryFocus();
    if (focus != rud::kNoWindow) rud::dismissDialog(rud::queryWindow(focus, rud::QW_PARENT), rud::DID_CANCEL);
  });
  app::commandHooks().chooseFile(app::appState().mainClient, "Open File", "*.DXA");
  program.runUntilIdle();
  program.onStarved(nullptr);
}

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
  bench::HeadlessProgram program(kModelWithEverything);
  for (auto _ : state) {
    app::rememberedDirectory() = folder;
    openAndClose(program);
  }
  if (app::rememberedDirectory() != folder + "/") state.SkipWithError("the dialog did not show the folder");
}
BENCHMARK(OpenDialogOnBigFolder)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
