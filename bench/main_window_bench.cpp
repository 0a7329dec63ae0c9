// The main window on the headless console with a file of 100,000 telephone
// records.  Figures: opening the file through the progress dialog against
// reading it plainly (at most 1.5 times); the list's type-ahead, Find and a
// filter from its dialog (each at most 50 ms of CPU) and Select All with its
// status line (at most 30 ms); and what moving in the record list costs: PgDn at most 2 ms of CPU and 2,500 bytes to the terminal, moving the
// current row by one inside the page at most 200 bytes ("bytes_per_key" of
// OneRowInThePage; DownThroughTheList also scrolls the list).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/app_messages.h"
#include "app/app_state.h"
#include "app/views.h"
#include "bench_folder.h"
#include "headless_program.h"
#include "cpmsrc/commands.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/paint.h"
#include "files/data_file_store.h"
#include "settings/options.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace {

using namespace mivora;

constexpr int kRecords = 100000;
constexpr int kModelWithEverything = 11;
constexpr std::uint16_t kPgDn = 0x5100;
constexpr std::uint16_t kDown = 0x5000;
constexpr std::uint16_t kUp = 0x4800;
constexpr std::uint16_t kHome = 0x4700;

// The data file, written once.
const std::string& phoneFile() {
  static bench::BenchFolder folder;
  static const std::string path = [] {
    const std::string file = folder.file("phones.DXA");
    store::resetStore();
    store::selectType(store::TYPE_TELEPHONE);
    for (int i = 0; i < kRecords; ++i) {
      std::string line = store::nullLine();
      char text[96];
      std::snprintf(text, sizeof text, "Person %06d, Some\t555-%04d\t%d Long Street\rSpringfield", (i * 7919) % kRecords,
                    i % 10000, i % 900);
      store::updateRecord(line, text);
    }
    files::saveDataFile(file, "benchmark");
    store::resetStore();
    return file;
  }();
  return path;
}

// The program with every record function.
class HeadlessProgram : public bench::HeadlessProgram {
 public:
  HeadlessProgram() : bench::HeadlessProgram(kModelWithEverything) {}
};

void PlainLoad(benchmark::State& state) {
  const std::string& path = phoneFile();
  for (auto _ : state) {
    store::resetStore();
    settings::optSet(settings::OPT_MODEL, kModelWithEverything);
    benchmark::DoNotOptimize(files::loadDataFile(path).stored);
  }
  store::resetStore();
}
BENCHMARK(PlainLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void OpenThroughProgressDialog(benchmark::State& state) {
  const std::string& path = phoneFile();
  for (auto _ : state) {
    state.PauseTiming();
    {
      HeadlessProgram program;
      state.ResumeTiming();
      program.open(path);
      state.PauseTiming();
      if (store::countRecords(store::COUNT_ALL_TYPES) != kRecords) state.SkipWithError("not every record was read");
    }
    state.ResumeTiming();
  }
}
BENCHMARK(OpenThroughProgressDialog)->Unit(benchmark::kMillisecond)->Iterations(5);

// Keys in the Phone list of 100,000 records; the bytes a terminal writer
// sends for each screen afterwards.
// A key of 0 alternates Down and Up: the current row moves by one inside the
// page, with no scrolling.
void MoveInList(benchmark::State& state, std::uint16_t key) {
  HeadlessProgram program;
  program.open(phoneFile());
  program.key(0x3D00);  // F3: the Phone list
  bench::TerminalBytes terminal(program.screen());
  int moves = 0;
  for (auto _ : state) {
    // Back to the top before the end of the list, outside the timing.
    if (++moves % 5000 == 0) {
      state.PauseTiming();
      program.key(kHome);
      terminal.catchUp();
      state.ResumeTiming();
    }
    program.key(key != 0 ? key : moves % 2 != 0 ? kDown : kUp);
    state.PauseTiming();
    terminal.count();
    state.ResumeTiming();
  }
  terminal.report(state);
}
BENCHMARK_CAPTURE(MoveInList, PageDown, kPgDn)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK_CAPTURE(MoveInList, DownThroughTheList, kDown)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK_CAPTURE(MoveInList, OneRowInThePage, 0)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The list's work on 100,000 records (each at most 50 ms; Select All with
// its status line at most 30 ms).
class PhoneList {
 public:
  PhoneList() {
    program.open(phoneFile());
    program.key(0x3D00);  // F3
    view = app::activeView();
  }
  HeadlessProgram program;
  rud::WindowHandle view = rud::kNoWindow;
};

void TypeAheadKey(benchmark::State& state) {
  PhoneList list;
  int n = 0;
  for (auto _ : state) {
    list.program.key(static_cast<std::uint16_t>(0x1900 | ('p' + (n++ % 2))));  // "p" or "q": found and not found
    state.PauseTiming();
    list.program.key(0x011B);  // Esc empties the text
    state.ResumeTiming();
  }
}
BENCHMARK(TypeAheadKey)->Unit(benchmark::kMillisecond)->Iterations(50);

void SelectAllWithStatusLine(benchmark::State& state) {
  PhoneList list;
  bool select = true;
  for (auto _ : state) {
    rud::postMessage(list.view, rud::MSG_COMMAND, select ? rud::CMD_SELECT_ALL : rud::CMD_DESELECT_ALL, 0);
    list.program.runUntilIdle();
    select = !select;
  }
}
BENCHMARK(SelectAllWithStatusLine)->Unit(benchmark::kMillisecond)->Iterations(20);

void FindText(benchmark::State& state) {
  PhoneList list;
  store::SearchSpec& request = app::appState().find;
  request.text = "Springfield-none";  // searched through every record
  request.options = store::SEARCH_IGNORE_CASE;
  for (auto _ : state) {
    rud::postMessage(list.view, app::APP_FIND_NEXT, reinterpret_cast<rud::MParam>(&request), 0);
    list.program.runUntilIdle();
  }
  startup::takePending(true);
}
BENCHMARK(FindText)->Unit(benchmark::kMillisecond)->Iterations(20);

void FilterFromTheDialog(benchmark::State& state) {
  PhoneList list;
  for (auto _ : state) {
    // "Person 05" typed into the Filter dialog, then OK.
    for (char c : std::string("Person 05")) list.program.push(static_cast<std::uint16_t>(static_cast<unsigned char>(c)));
    list.program.push(0x1C0D);
    rud::postMessage(list.view, rud::MSG_CONTROL, rud::makePair(512, 1), 0);
    list.program.runUntilIdle();
    state.PauseTiming();
    store::selectType(store::TYPE_TELEPHONE);
    store::filterOp(store::FILTER_CLEAR);
    state.ResumeTiming();
  }
}
BENCHMARK(FilterFromTheDialog)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
