// The record store with years of records on the PC: 100,000 records of one
// type (run: ./dev.sh bench store).  Targets on the 2-core machine:
//   store/add_telephone/random           all 100,000 in at most 1.0 s
//   store/add_telephone/sorted           at most 0.2 s (a saved file reads back in order)
//   store/find_contains_ignoring_case    at most 30 ms over 100,000 records
//   store/filter_reevaluation            at most 50 ms
//   store/get_line_at, get_index_of,
//   next_record_steps                    time grows with the distance walked, not with the list
//   store/memory                         heap_bytes at most 3 x text_bytes + 8 MB
// store/add_memo and store/add_to_do (no sort key, one sort key) show that the
// duplicate test does not walk every record with equal keys.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "settings/options.h"
#include "startup/errors.h"
#include "startup/memory.h"
#include "store/engine.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace {

using namespace mivora;
using namespace mivora::store;

constexpr int kRecords = 100000;

const char* const kSyllables[] = {"an", "ber", "chi", "dol", "ek", "fra", "gun", "hal", "ir",  "jo",
                                  "kas", "lin", "mo",  "ner", "ol", "pet", "qua", "ros", "sto", "tu",
                                  "ul",  "ver", "wi",  "xa",  "yo", "zen", "ma",  "ri",  "ste", "wa"};
const char* const kStreets[] = {"Main St", "High Street", "Station Rd", "Park Ave", "Mill Lane", "Church Rd"};

std::string word(std::mt19937& random, int syllables, bool capital) {
  std::string w;
  for (int i = 0; i < syllables; ++i) w += kSyllables[random() % std::size(kSyllables)];
  if (capital) w[0] = static_cast<char>(w[0] - 'a' + 'A');
  return w;
}

// Telephone texts as people keep them: a name, a number, often an address,
// sometimes a note; every text different.
const std::vector<std::string>& telephoneTexts() {
  static const std::vector<std::string> texts = [] {
    std::mt19937 random(20260615);
    std::vector<std::string> out;
    out.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
      std::string text = word(random, 2 + static_cast<int>(random() % 2), true) + ", " +
                         word(random, 1 + static_cast<int>(random() % 2), true);
      text += "\t+44 " + std::to_string(100 + random() % 900) + " " + std::to_string(100000 + i);
      text += '\t';
      if (random() % 3 != 0)
        text += std::to_string(1 + random() % 200) + " " + kStreets[random() % std::size(kStreets)] + ", " +
                word(random, 2, true);
      text += '\t';
      if (random() % 4 == 0) text += "mobile " + std::to_string(7000000 + random() % 999999);
      text += "\t\t\t\t\t";
      out.push_back(std::move(text));
    }
    return out;
  }();
  return texts;
}

// The same texts in the store's own order.
const std::vector<std::string>& sortedTelephoneTexts() {
  static const std::vector<std::string> texts = [] {
    resetStore();
    for (const std::string& text : telephoneTexts()) {
      std::string line = nullLine();
      updateRecord(line, text);
    }
    std::vector<std::string> out;
    std::string line = nullLine();
    std::string text;
    while (nextRecord(line, &text) == ST_OK) out.push_back(text);
    resetStore();
    return out;
  }();
  return texts;
}

void freshStore() {
  settings::resetOptions();
  startup::resetErrors();
  resetStore();
}

void addAll(const std::vector<std::string>& texts) {
  std::string line;
  for (const std::string& text : texts) {
    line = nullLine();
    benchmark::DoNotOptimize(updateRecord(line, text));
  }
}

void fillTelephone() {
  freshStore();
  addAll(telephoneTexts());
}

void AddTelephone(benchmark::State& state, bool sorted) {
  const std::vector<std::string>& texts = sorted ? sortedTelephoneTexts() : telephoneTexts();
  for (auto _ : state) {
    state.PauseTiming();
    freshStore();
    state.ResumeTiming();
    addAll(texts);
  }
  if (countRecords(0) != kRecords) state.SkipWithError("records were refused");
  state.counters["records"] = static_cast<double>(countRecords(0));
  resetStore();
}
BENCHMARK_CAPTURE(AddTelephone, random, false)->Name("store/add_telephone/random")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(AddTelephone, sorted, true)->Name("store/add_telephone/sorted")->Unit(benchmark::kMillisecond)->Iterations(5);

// Memos and To Dos: every memo has equal (no) keys, To Dos share one of two.
void AddUnkeyed(benchmark::State& state, std::uint16_t type) {
  const std::vector<std::string>& names = telephoneTexts();
  std::vector<std::string> texts;
  for (int i = 0; i < kRecords; ++i) {
    std::string what = names[static_cast<std::size_t>(i)].substr(0, names[static_cast<std::size_t>(i)].find('\t'));
    texts.push_back(type == TYPE_TODO ? what + " call back\t" + (i % 3 == 0 ? "*" : "") : what + " memo " +
                                                                                           std::to_string(i));
  }
  for (auto _ : state) {
    state.PauseTiming();
    freshStore();
    selectType(type);
    state.ResumeTiming();
    addAll(texts);
  }
  state.counters["records"] = static_cast<double>(countRecords(0));
  resetStore();
}
BENCHMARK_CAPTURE(AddUnkeyed, memo, TYPE_MEMO)->Name("store/add_memo")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(AddUnkeyed, to_do, TYPE_TODO)->Name("store/add_to_do")->Unit(benchmark::kMillisecond)->Iterations(3);

void FindContainsIgnoringCase(benchmark::State& state) {
  fillTelephone();
  SearchSpec request;
  request.options = SEARCH_IGNORE_CASE;
  request.text = "QUAXEN";  // in no record: every record is compared
  for (auto _ : state) {
    std::string line = nullLine();
    request.number = 0;
    benchmark::DoNotOptimize(findRecord(line, request));
  }
  resetStore();
}
BENCHMARK(FindContainsIgnoringCase)->Name("store/find_contains_ignoring_case")->Unit(benchmark::kMillisecond);

void FilterReevaluation(benchmark::State& state) {
  fillTelephone();
  SearchSpec criterion;
  criterion.number = PHONE_NAME;
  criterion.text = "ber";  // contains, case folded as filters always are
  for (auto _ : state) {
    benchmark::DoNotOptimize(filterOp(FILTER_ADD, &criterion));
    state.PauseTiming();
    filterOp(FILTER_CLEAR);
    state.ResumeTiming();
  }
  filterOp(FILTER_ADD, &criterion);
  state.counters["passing"] = static_cast<double>(countRecords(COUNT_PASSING_FILTER));
  resetStore();
}
BENCHMARK(FilterReevaluation)->Name("store/filter_reevaluation")->Unit(benchmark::kMillisecond);

// Positions among the visible records with a filter on (about half pass).
void withFilteredTelephone() {
  fillTelephone();
  SearchSpec criterion;
  criterion.number = PHONE_NAME;
  criterion.text = "a";
  filterOp(FILTER_ADD, &criterion);
}

void StepGetLineAt(benchmark::State& state) {
  withFilteredTelephone();
  std::uint32_t visible = countRecords(COUNT_VISIBLE);
  std::uint32_t index = static_cast<std::uint32_t>(state.range(0)) % visible;
  std::string line;
  for (auto _ : state) benchmark::DoNotOptimize(getLineAt(line, index));
  resetStore();
}
BENCHMARK(StepGetLineAt)->Name("store/get_line_at")->Arg(10)->Arg(1000)->Arg(50000);

void StepGetIndexOf(benchmark::State& state) {
  withFilteredTelephone();
  std::string line;
  getLineAt(line, static_cast<std::uint32_t>(state.range(0)));
  std::uint32_t index = 0;
  for (auto _ : state) benchmark::DoNotOptimize(getIndexOf(line, index));
  resetStore();
}
BENCHMARK(StepGetIndexOf)->Name("store/get_index_of")->Arg(10)->Arg(1000)->Arg(50000);

// nextRecord walked n times from the first record.
void StepNextRecord(benchmark::State& state) {
  withFilteredTelephone();
  const int steps = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::string line = nullLine();
    for (int i = 0; i < steps; ++i) benchmark::DoNotOptimize(nextRecord(line));
  }
  state.SetItemsProcessed(state.iterations() * steps);
  resetStore();
}
BENCHMARK(StepNextRecord)->Name("store/next_record_steps")->Arg(10)->Arg(1000)->Arg(50000);

// Heap taken by 100,000 Telephone records against the size of their texts.
void Memory(benchmark::State& state) {
  std::size_t textBytes = 0;
  for (const std::string& text : telephoneTexts()) textBytes += text.size();
  std::size_t heap = 0;
  for (auto _ : state) {
    freshStore();
    malloc_trim(0);
    // Large tables live in mapped blocks, which uordblks leaves out.
    auto inUse = [] {
      struct mallinfo2 info = mallinfo2();
      return info.uordblks + info.hblkhd;
    };
    std::size_t before = inUse();
    addAll(telephoneTexts());
    heap = inUse() - before;
  }
  state.counters["text_bytes"] = static_cast<double>(textBytes);
  state.counters["heap_bytes"] = static_cast<double>(heap);
  state.counters["limit_bytes"] = static_cast<double>(3 * textBytes + 8 * 1024 * 1024);
  state.counters["heap_per_record"] = static_cast<double>(heap) / kRecords;
  resetStore();
}
BENCHMARK(Memory)->Name("store/memory")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
