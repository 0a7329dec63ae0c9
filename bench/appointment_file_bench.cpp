// Appointment-only data files beside a telephone list of the same size
// (run: ./dev.sh bench appointment).  Targets on the 2-core machine:
//   appointment/open/appointments/100000   at most 1.5 x appointment/open/telephone/100000
//                                          (appointment/open_side_by_side: ratio, in turns)
//   appointment/open_memory/...            peak_MB at most 2 x file_MB + 8 (limit_MB)
//   appointment/open/daily_repeats/2       20,000 daily repeats in the default window: at most 1 s
//   appointment/open_memory/daily_repeats/2  at most 60 MB
//   appointment/open/daily_repeats/12      a twelve-month window opens (every record stored)
// The memory figure is taken in a child process that starts with an empty
// store, so that memory the benchmark used before does not hide what reading
// takes.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "process_memory.h"
#include "bench_folder.h"
#include "files/data_file.h"
#include "files/data_file_store.h"
#include "settings/options.h"
#include "startup/errors.h"
#include "startup/memory.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace {

using namespace mivora;

constexpr double kMegabyte = 1024.0 * 1024.0;
constexpr int kDailyRepeats = 20000;
constexpr std::uint16_t kDefaultWindow = 2;  // months of occurrences after today

// The kinds of files measured.
enum Kind : int {
  // Appointments as a busy calendar keeps them: single ones over three
  // years, every fifth one repeating (weekly, bi-weekly, monthly, yearly,
  // some daily for a few weeks).
  KIND_APPOINTMENTS = 0,
  // Telephone entries of about the same size, for comparison.
  KIND_TELEPHONE = 1,
  // 20,000 appointments that repeat daily without end.
  KIND_DAILY_REPEATS = 2,
};

const char* kindName(int kind) {
  switch (kind) {
    case KIND_APPOINTMENTS:
      return "appointments";
    case KIND_TELEPHONE:
      return "telephone";
    default:
      return "daily_repeats";
  }
}

bench::BenchFolder& folder() {
  static bench::BenchFolder instance;
  return instance;
}

std::string twoDigits(int value) {
  char digits[3] = {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10), '\0'};
  return digits;
}
std::string dateText(int serial) {
  int year = 2026 + serial % 3;
  int month = 1 + serial / 3 % 12;
  int day = 1 + serial / 36 % 28;
  return std::to_string(year) + "-" + twoDigits(month) + "-" + twoDigits(day);
}

files::RecordLine record(int kind, int i) {
  std::string n = std::to_string(i);
  if (kind == KIND_TELEPHONE)
    return {0x00, static_cast<std::uint8_t>(i % 7 == 0),
            "Lastname" + n + ", Firstname\t555-" + n + "\t" + n + " Long Street\rSpringfield\t\t\t\t\t\t"};
  if (kind == KIND_DAILY_REPEATS)
    return {0x03, 0, "\t08:" + twoDigits(i % 60) + "\t09:00\t\tDaily " + n + "\t\tb\t2026-01-01\t0000"};
  std::string times = std::string(1, '\t');
  times += twoDigits(7 + i % 12);
  times += ':';
  times += twoDigits(i % 4 * 15);
  times += '\t';
  times += twoDigits(8 + i % 12);
  times += ":00";
  if (i % 5 != 0)
    return {0x03, static_cast<std::uint8_t>(i % 7 == 0),
            dateText(i) + times + '\t' + (i % 3 == 0 ? "07:00" : "") + "\tAppointment " + n +
                " at the office\t\t\t\t0000"};
  // Kinds by share (of 20): weekly 8, monthly by date 4, monthly by day 3,
  // bi-weekly 2, yearly 2, daily until the end of its first month 1.
  static constexpr char kKinds[] = "cccccccceeeeddfffgbh";
  char code = kKinds[i / 5 % 20];
  std::string month = twoDigits(1 + i % 12);
  std::string start = "2026-" + month + '-' + twoDigits(1 + i % 7);
  std::string end = code == 'b' ? "2026-" + month + "-28" : "";
  return {0x03, 0, times + "\t\tRepeating " + n + " meeting\t" + end + '\t' + code + '\t' + start + "\t0000"};
}

int countFor(int kind, int records) { return kind == KIND_DAILY_REPEATS ? kDailyRepeats : records; }

void emptyStore(std::uint16_t months) {
  store::resetStore();
  startup::resetErrors();
  startup::resetMemory();
  settings::optSet(settings::OPT_REPEAT_MONTHS, months);
  store::setInsertPolicy(store::POLICY_ACCEPT_DUPLICATES);
}

// The file of a kind, written the way Mivora writes it: the records stored
// once and saved, in a child process so that the store's memory stays out of
// this one.
std::string makeFile(int kind, int records) {
  std::string name = std::string(kindName(kind)) + std::to_string(records);
  std::string raw = folder().file(name + ".raw.DXA");
  std::string saved = folder().file(name + ".DXA");
  pid_t child = fork();
  if (child == 0) {
    auto file = files::DataFile::create(raw, "Benchmark records");
    for (int i = 0; i < records; ++i) {
      files::RecordLine r = record(kind, i);
      file->writeRecordLine(r.text, r.typeNumber, r.attributes);
    }
    file->close();
    emptyStore(kDefaultWindow);
    files::loadDataFile(raw);
    _exit(files::saveDataFile(saved, "Benchmark records").saved ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  std::remove(raw.c_str());
  return saved;
}

const std::string& benchFile(int kind, int records) {
  static std::map<std::pair<int, int>, std::string> files;
  auto key = std::make_pair(kind, countFor(kind, records));
  auto found = files.find(key);
  if (found == files.end()) found = files.emplace(key, makeFile(kind, key.second)).first;
  return found->second;
}

double fileMB(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return static_cast<double>(in.tellg()) / kMegabyte;
}

std::uint16_t windowOf(const benchmark::State& state) {
  return state.range(0) == KIND_DAILY_REPEATS ? static_cast<std::uint16_t>(state.range(1)) : kDefaultWindow;
}

void countStored(benchmark::State& state) {
  store::selectType(store::TYPE_SCHEDULE);
  state.counters["occurrences"] = store::countRecords(store::COUNT_OCCURRENCES);
}

// Arguments: the kind and the number of records (for daily repeats: the
// window in months; the file always holds 20,000).
void BM_open(benchmark::State& state) {
  int kind = static_cast<int>(state.range(0));
  const std::string& path = benchFile(kind, static_cast<int>(state.range(1)));
  files::LoadResult result;
  for (auto _ : state) {
    state.PauseTiming();
    emptyStore(windowOf(state));
    state.ResumeTiming();
    result = files::loadDataFile(path);
    benchmark::DoNotOptimize(result.stored);
  }
  state.counters["records"] = result.read;
  state.counters["stored"] = result.stored;
  state.counters["cancelled"] = result.cancelled ? 1 : 0;
  state.counters["file_MB"] = fileMB(path);
  countStored(state);
  state.SetLabel(kindName(kind));
}

void BM_save(benchmark::State& state) {
  int kind = static_cast<int>(state.range(0));
  const std::string& path = benchFile(kind, static_cast<int>(state.range(1)));
  emptyStore(kDefaultWindow);
  files::loadDataFile(path);
  std::string target = folder().file("saved.DXA");
  for (auto _ : state) {
    files::SaveResult result = files::saveDataFile(target, "Benchmark records");
    benchmark::DoNotOptimize(result.written);
    state.counters["records"] = result.written;
  }
  state.counters["same_size"] = fileMB(target) == fileMB(path) ? 1 : 0;
  state.SetLabel(kindName(kind));
}

// The two opens the 1.5 x target compares, taken in turns so that a busy
// moment of the machine falls on both alike: the least and the middle time
// of each, and the middle ratio of the two opens of one turn.
void BM_open_side_by_side(benchmark::State& state) {
  const std::string* paths[] = {&benchFile(KIND_APPOINTMENTS, 100000), &benchFile(KIND_TELEPHONE, 100000)};
  std::vector<double> times[2];
  std::vector<double> ratios;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      state.PauseTiming();
      emptyStore(kDefaultWindow);
      state.ResumeTiming();
      auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(files::loadDataFile(*paths[k]).stored);
      times[k].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    ratios.push_back(times[0].back() / times[1].back());
  }
  for (std::vector<double>& t : times) std::sort(t.begin(), t.end());
  std::sort(ratios.begin(), ratios.end());
  state.counters["appointments_min_ms"] = times[0].front();
  state.counters["telephone_min_ms"] = times[1].front();
  state.counters["appointments_median_ms"] = times[0][times[0].size() / 2];
  state.counters["telephone_median_ms"] = times[1][times[1].size() / 2];
  state.counters["ratio"] = ratios[ratios.size() / 2];
  state.counters["limit"] = 1.5;
}

// Peak memory of one open, measured in a child whose store is empty.
void BM_open_memory(benchmark::State& state) {
  int kind = static_cast<int>(state.range(0));
  const std::string& path = benchFile(kind, static_cast<int>(state.range(1)));
  double extraMB = 0;
  for (auto _ : state) {
    emptyStore(windowOf(state));
    const std::optional<long> extra = bench::peakBytesInChild([&] {
      files::loadDataFile(path);
    });
    if (!extra) {
      state.SkipWithError("no figure from the child");
      return;
    }
    extraMB = static_cast<double>(*extra) / kMegabyte;
  }
  double size = fileMB(path);
  state.counters["peak_MB"] = extraMB;
  state.counters["file_MB"] = size;
  state.counters["limit_MB"] = kind == KIND_DAILY_REPEATS ? 60.0 : 2 * size + 8;
  state.SetLabel(kindName(kind));
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Args({KIND_APPOINTMENTS, 10000});
  b->Args({KIND_APPOINTMENTS, 100000});
  b->Args({KIND_TELEPHONE, 100000});
}

void windows(benchmark::internal::Benchmark* b) {
  b->Args({KIND_DAILY_REPEATS, kDefaultWindow});
  b->Args({KIND_DAILY_REPEATS, 12});
}

BENCHMARK(BM_open_memory)
    ->Name("appointment/open_memory")
    ->Apply(sizes)
    ->Apply(windows)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open)->Name("appointment/open")->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_open_side_by_side)->Name("appointment/open_side_by_side")->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_open)->Name("appointment/open")->Apply(windows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_save)->Name("appointment/save")->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
