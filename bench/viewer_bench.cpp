// The file viewer on a 50 MB text file: opening it and going to its end,
// searching it through, and the same search on the block cache alone.
// Memory stays at 20 blocks of 2048 bytes whatever the size.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cpmsrc/controls.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/viewer/viewer.h"
#include "cpmsrc/viewer/viewer_cache.h"
#include "cpmsrc/viewer/viewer_search.h"
#include "cpmsrc/window_system.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/headless_console.h"
#include "platform/terminal_keys.h"

namespace {

using namespace mivora;

constexpr std::size_t kFileSize = 50u * 1024u * 1024u;
constexpr std::int64_t kKeyPaceMs = 200;
constexpr std::uint16_t kEnd = 0x4F00;
constexpr std::uint16_t kEsc = 0x011B;
constexpr std::uint16_t kEnter = 0x1C0D;
constexpr std::uint16_t kSlash = 0x352F;

// Lines of varied length, written once per run of the program and removed
// at its end.
struct BigFile {
  std::string path;
  BigFile() {
    path = (std::filesystem::temp_directory_path() / ("mivora_viewer_bench_" + std::to_string(getpid()) + ".txt")).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::string line;
    std::size_t written = 0;
    std::uint32_t seed = 7;
    while (written < kFileSize) {
      seed = seed * 1103515245u + 12345u;
      const std::size_t length = (seed >> 16) % 100;
      line.assign("record " + std::to_string(written) + " ");
      while (line.size() < length) line += static_cast<char>('a' + (line.size() * 7 + seed) % 26);
      line += "\r\n";
      std::fwrite(line.data(), 1, line.size(), f);
      written += line.size();
    }
    std::fputs("the last words: zebra crossing\n", f);
    std::fclose(f);
  }
  ~BigFile() { std::filesystem::remove(path); }
  BigFile(const BigFile&) = delete;
  BigFile& operator=(const BigFile&) = delete;
};

const std::string& bigFile() {
  static const BigFile file;
  return file.path;
}

// A headless window system for one viewFile run on a script of keys.
struct Screen {
  platform::FakeClock clock;
  platform::ScopedClock scoped{clock};
  platform::HeadlessConsole console{&clock};
  Screen() {
    rud::initWindowSystem(console);
    console.setStarvedHandler([this] {
      console.pushKey(kEsc);
      return true;
    });
  }
  ~Screen() { rud::termWindowSystem(); }
  void key(std::uint16_t code) { console.pushKey(code, 0, kKeyPaceMs); }
  void type(std::string_view text) {
    for (char c : text) {
      const platform::BiosKey k = platform::biosCharKey(static_cast<std::uint8_t>(c), 0);
      console.pushKey(k.code, k.shift, kKeyPaceMs);
    }
  }
};

void BM_ViewFileOpenAndEnd(benchmark::State& state) {
  const std::string& path = bigFile();
  for (auto _ : state) {
    Screen s;
    s.key(kEnd);
    s.key(kEsc);
    benchmark::DoNotOptimize(rud::viewFile(path));
  }
}
BENCHMARK(BM_ViewFileOpenAndEnd)->Unit(benchmark::kMillisecond);

// Opens the file and searches it for a pattern: "zebra" stands only at the
// very end; "absent" nowhere, so the search goes through the file and round.
void BM_ViewFileSearch(benchmark::State& state, const char* pattern) {
  const std::string& path = bigFile();
  for (auto _ : state) {
    Screen s;
    rud::viewerSearchPattern().clear();
    s.key(kSlash);
    s.type(pattern);
    s.key(kEnter);
    s.key(kEsc);
    benchmark::DoNotOptimize(rud::viewFile(path));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileSize));
}
BENCHMARK_CAPTURE(BM_ViewFileSearch, AtTheEnd, "zebra")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ViewFileSearch, Absent, "no such words")->Unit(benchmark::kMillisecond);

// The search on the block cache alone, reading the file directly.
void BM_CacheSearchThrough(benchmark::State& state) {
  const std::string& path = bigFile();
  platform::File file = platform::File::open(path, "rb");
  std::vector<std::uint8_t> memory(rud::kViewerMaxBlocks * rud::kViewerBlockSize);
  std::vector<std::uint8_t*> slots;
  for (int i = 0; i < rud::kViewerMaxBlocks; ++i) slots.push_back(memory.data() + i * rud::kViewerBlockSize);
  std::vector<std::uint8_t> transfer(rud::kViewerBlockSize);
  for (auto _ : state) {
    rud::viewer::BlockCache cache(slots, rud::kViewerBlockSize);
    cache.setRequest([&](rud::viewer::Offset offset) -> std::int64_t {
      file.seek(static_cast<long>(offset), SEEK_SET);
      const std::size_t got = file.read(transfer.data(), transfer.size());
      cache.store(transfer.data(), offset);
      return static_cast<std::int64_t>(got);
    });
    file.seek(0, SEEK_END);
    cache.setSize(file.tell());
    const auto found = rud::viewer::searchAround(cache, "NO SUCH WORDS", 0);
    benchmark::DoNotOptimize(found.match);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileSize));
}
BENCHMARK(BM_CacheSearchThrough)->Unit(benchmark::kMillisecond);

}  // namespace
