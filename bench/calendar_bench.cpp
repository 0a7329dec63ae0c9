// The calendar views on the headless console with 10,000 appointments (about
// fourteen a day over two years) and a marked month each.  Figure: moving the
// calendar by one month ("=" and "_" in turn) costs at most 10 ms of CPU, in
// the one-month view (which lists the new day's appointments) and in the
// two-month view (two grids and their highlights).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/views.h"
#include "format/date.h"
#include "headless_program.h"
#include "settings/options.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace {

using namespace mivora;

constexpr int kAppointments = 10000;
constexpr int kDays = 730;
constexpr int kModelWithEverything = 11;
constexpr std::uint16_t kF7 = 0x4100;
constexpr std::uint16_t kEquals = 0x0D3D;
constexpr std::uint16_t kUnderscore = 0x0C5F;
constexpr std::uint16_t kPgDn = 0x5100;
constexpr std::uint16_t kPgUp = 0x4900;

void fillStore() {
  store::selectType(store::TYPE_SCHEDULE);
  format::Date first;
  format::today(first);
  first.day = 1;
  for (int i = 0; i < kAppointments; ++i) {
    format::Date d = first;
    format::addDays(d, i % kDays);
    char text[96];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u\t%02d:%02d\t\t\tAppointment %05d\t\t\t\t0000", unsigned{d.year},
                  unsigned{d.month}, unsigned{d.day}, 8 + i % 10, (i * 7) % 60, i);
    std::string line = store::nullLine();
    store::updateRecord(line, text);
  }
  store::selectType(store::TYPE_CALENDAR);
  for (int m = 0; m < kDays / 30; ++m) {
    format::Date d = first;
    format::addMonths(d, m);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-01\t%08X", unsigned{d.year}, unsigned{d.month}, 0x41820001u);
    std::string line = store::nullLine();
    store::updateRecord(line, text);
  }
}

// The step buttons flash for two ticks when pressed: their wall time is
// mostly that pause; PgDn and PgUp move the grid itself without it.
void MoveByOneMonth(benchmark::State& state, int months, bool pageKeys) {
  bench::HeadlessProgram program(kModelWithEverything);
  fillStore();
  settings::optSet(settings::OPT_CALENDAR_MONTHS, static_cast<std::uint16_t>(months));
  program.key(kF7);
  if (app::activeView() == rud::kNoWindow) state.SkipWithError("no calendar view");
  int moves = 0;
  for (auto _ : state) {
    // Forward for a year, then back, so that every month has appointments.
    const bool forward = (moves++ / 12) % 2 == 0;
    if (pageKeys) {
      program.key(forward ? kPgDn : kPgUp);
    } else if (forward) {
      program.key(kEquals);
    } else {
      program.key(kUnderscore, rud::KF_SHIFT);
    }
  }
}
BENCHMARK_CAPTURE(MoveByOneMonth, OneMonthView, 1, false)->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK_CAPTURE(MoveByOneMonth, TwoMonthView, 2, false)->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK_CAPTURE(MoveByOneMonth, OneMonthViewPageKeys, 1, true)->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace
