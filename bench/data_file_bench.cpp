// Data files of 100,000 records: reading one into the store (at most 1.0 s),
// saving the store (at most 0.5 s), and the peak memory of reading (at most
// three times the file size plus 8 MB).  The memory figure is taken in a
// child process that starts with an empty store, so that memory the
// benchmark itself used before does not hide what reading takes.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "process_memory.h"
#include "bench_folder.h"
#include "files/data_file.h"
#include "files/data_file_store.h"
#include "platform/paths.h"
#include "startup/errors.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace {

using namespace mivora;

constexpr int kRecords = 100000;
constexpr double kMegabyte = 1024.0 * 1024.0;

using bench::BenchFolder;

BenchFolder& folder() {
  static BenchFolder instance;
  return instance;
}

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }
std::string dateText(int serial) {
  int year = 2026 + serial % 3;
  int month = 1 + serial / 3 % 12;
  int day = 1 + serial / 36 % 28;
  return std::to_string(year) + "-" + twoDigits(month) + "-" + twoDigits(day);
}

// The kinds of files measured.
enum Mix : int {
  // Like a well-used organizer's: mostly telephone entries, appointments and
  // memos, some cards and to-dos, a few repeating appointments and months.
  MIX_ORGANIZER = 0,
  // The same without memos and to-dos: only records that the store orders by
  // keys of their own (the store looks for duplicates among the records with
  // the same keys, and memos have none, to-dos only "Done").
  MIX_KEYED = 1,
};

// One invented record of the mix.
files::RecordLine record(int i, int mix) {
  std::string n = std::to_string(i);
  int kind = i % 20;
  // Memos and to-dos become telephone entries and appointments.
  if (mix == MIX_KEYED && kind >= 9 && kind <= 11) kind = 0;
  if (mix == MIX_KEYED && kind >= 16) kind = 13;
  switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
      return {0x00, static_cast<std::uint8_t>(i % 7 == 0),
              "Lastname" + n + ", Firstname\t555-" + n + "\t" + n + " Long Street\rSpringfield\tMobile 555-9" + n};
    case 7:
    case 8:
      return {0x01, 0,
              "Company " + n + "\tContact " + n + "\t555-1" + n + "\tBuyer\tSales\tPO Box " + n + "\t" + n +
                  " Market Square\rRiverside\t\t555-2" + n};
    case 9:
    case 10:
    case 11:
      return {0x02, 0, "Memo " + n + "\rA second line of the memo\rand a third one with a C:\\PATH\\" + n};
    case 12:
    case 13:
    case 14:
    case 15:
      if (i % 1000 == 12)  // repeating: weekly, as its definition
        return {0x03, 0,
                "\t18:00\t19:00\t\tWeekly meeting " + n + "\t2028-12-31\tc\t2026-01-0" + std::to_string(1 + i % 7) +
                    "\t0000"};
      return {0x03, 0, dateText(i) + "\t09:" + twoDigits(i % 60) + "\t10:00\t\tAppointment " + n + "\t\t\t\t0000"};
    case 16:
      if (i % 400 == 16) return {0x04, 0, dateText(i / 36 * 36).substr(0, 8) + "01\t00010001"};
      [[fallthrough]];
    default:
      return {0x06, 0, "Task number " + n + "\t" + (i % 3 == 0 ? "*" : "") + "\t" + dateText(i) + "\t"};
  }
}

// The benchmark file of a mix, written the way Mivora writes it: the records
// stored once and saved, in a child process so that the store's memory stays
// out of this one.
std::string makeBenchFile(int mix) {
  std::string raw = folder().file("raw.DXA");
  std::string saved = folder().file(mix == MIX_ORGANIZER ? "records.DXA" : "keyed.DXA");
  pid_t child = fork();
  if (child == 0) {
    auto file = files::DataFile::create(raw, "Benchmark records");
    for (int i = 0; i < kRecords; ++i) {
      files::RecordLine r = record(i, mix);
      file->writeRecordLine(r.text, r.typeNumber, r.attributes);
    }
    file->close();
    store::setInsertPolicy(store::POLICY_ACCEPT_DUPLICATES);
    files::loadDataFile(raw);
    _exit(files::saveDataFile(saved, "Benchmark records").saved ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return saved;
}

const std::string& benchFile(int mix) {
  static const std::string organizer = makeBenchFile(MIX_ORGANIZER);
  static const std::string keyed = makeBenchFile(MIX_KEYED);
  return mix == MIX_ORGANIZER ? organizer : keyed;
}

long fileSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return static_cast<long>(in.tellg());
}

void loadFresh(const std::string& path) {
  store::resetStore();
  startup::resetErrors();
  store::setInsertPolicy(store::POLICY_ACCEPT_DUPLICATES);
  files::loadDataFile(path);
}

void BM_data_file_read(benchmark::State& state) {
  const std::string& path = benchFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    store::resetStore();
    startup::resetErrors();
    store::setInsertPolicy(store::POLICY_ACCEPT_DUPLICATES);
    state.ResumeTiming();
    files::LoadResult result = files::loadDataFile(path);
    benchmark::DoNotOptimize(result.stored);
    state.counters["records"] = result.read;
  }
  state.counters["file_MB"] = static_cast<double>(fileSize(path)) / kMegabyte;
  state.counters["limit_s"] = 1.0;
}

void BM_data_file_save(benchmark::State& state) {
  const std::string& path = benchFile(static_cast<int>(state.range(0)));
  loadFresh(path);
  std::string target = folder().file("saved.DXA");
  for (auto _ : state) {
    files::SaveResult result = files::saveDataFile(target, "Benchmark records");
    benchmark::DoNotOptimize(result.written);
    state.counters["records"] = result.written;
  }
  state.counters["limit_s"] = 0.5;
  state.counters["same_file"] = fileSize(target) == fileSize(path) ? 1 : 0;
}

// Peak memory of one read, measured in a child whose store is empty.
void BM_data_file_read_memory(benchmark::State& state) {
  const std::string& path = benchFile(static_cast<int>(state.range(0)));
  double extraMB = 0;
  for (auto _ : state) {
    store::resetStore();
    const std::optional<long> extra = bench::peakBytesInChild([&] {
      loadFresh(path);
    });
    if (!extra) {
      state.SkipWithError("no figure from the child");
      return;
    }
    extraMB = static_cast<double>(*extra) / kMegabyte;
  }
  double fileMB = static_cast<double>(fileSize(path)) / kMegabyte;
  state.counters["peak_MB"] = extraMB;
  state.counters["file_MB"] = fileMB;
  state.counters["limit_MB"] = 3 * fileMB + 8;
}

// The file layer alone: every record line read and unescaped, no store.
void BM_data_file_parse(benchmark::State& state) {
  const std::string& path = benchFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto file = files::DataFile::open(path);
    files::RecordLine line;
    long lines = 0;
    while (file->readRecordLine(line) == files::LINE_RECORD) ++lines;
    state.counters["records"] = static_cast<double>(lines);
  }
}

// Argument: the mix (0 organizer, 1 keyed records only).
BENCHMARK(BM_data_file_read_memory)->Arg(MIX_ORGANIZER)->Arg(MIX_KEYED)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_data_file_parse)->Arg(MIX_ORGANIZER)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_data_file_read)->Arg(MIX_ORGANIZER)->Arg(MIX_KEYED)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_data_file_save)->Arg(MIX_ORGANIZER)->Arg(MIX_KEYED)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
