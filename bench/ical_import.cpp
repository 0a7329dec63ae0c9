// Importing calendars into an empty data file (run: ./dev.sh bench ical).
// Targets on the 2-core machine: each whole import (read, map and store) of
// 5,000 events at most 2 s;
//   ical/read_own          a file this program wrote: single appointments,
//                          repeats of every kind, alarms
//   ical/import_own        the same, stored as the import command stores it
//   ical/import_foreign    the events as other programs write them: UTC
//                          times, rules without the day parts, counted
//                          repeats, left-out dates, which need the day-for-day
//                          check of each rule
//   ical/import_events/N   N such events stored as they are read, as the
//                          import command does: 10,000 at most the time
//                          calcurse 4.7 takes for the same file
//                          (calcurse -D DIR -i FILE), 100,000 at most 3 s
//   ical/import_memory/N   the peak memory of that import, in a child that
//                          starts with an empty store: 100,000 at most 150 MB
//   ical/import_zoned/N    N events on a zone's clock (one in ten repeating)
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "process_memory.h"
#include "convert/format.h"
#include "convert/format_entries.h"
#include "convert/ical_writer.h"
#include "convert/record_text.h"
#include "convert/store_bridge.h"
#include "settings/options.h"
#include "startup/errors.h"
#include "startup/memory.h"
#include "store/store_api.h"

namespace {

using namespace mivora;
using namespace mivora::diruru::convert;

constexpr int kEvents = 5000;
constexpr int kRepeatEvery = 10;  // one event in ten repeats
constexpr const char* kKinds = "bcdefghijklmno";
constexpr int kModelKeepingEveryKind = 10;

std::string dateText(int serial) {
  // Days spread over 2026-2028.
  int month = 1 + serial % 12;
  int day = 1 + (serial * 7) % 28;
  int year = 2026 + (serial / 12) % 3;
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

std::string timeText(int minutes) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", (minutes / 60) % 24, minutes % 60);
  return text;
}

// Schedule texts of a busy calendar.
const std::string& ownCalendar() {
  static const std::string text = [] {
    IcalWriter writer(std::time(nullptr));
    for (int i = 0; i < kEvents; ++i) {
      std::string date = dateText(i);
      std::string start = timeText(8 * 60 + (i % 20) * 30);
      std::string stop = i % 3 == 0 ? timeText(9 * 60 + (i % 20) * 30) : "";
      std::string alarm = i % 4 == 0 ? timeText(7 * 60 + (i % 20) * 30) : "";
      std::string description = "Appointment " + std::to_string(i) + (i % 5 == 0 ? "\rRoom 4B, bring notes" : "");
      std::string fields;
      if (i % kRepeatEvery == 0) {
        char kind = kKinds[(i / kRepeatEvery) % 14];
        fields = "\t" + start + "\t" + stop + "\t" + alarm + "\t" + description + "\t\t" + kind + "\t" + date + "\t0000";
      } else {
        fields = date + "\t" + start + "\t" + stop + "\t" + alarm + "\t" + description + "\t\t\t\t0000";
      }
      writer.addSchedule(fields);
    }
    return writer.text();
  }();
  return text;
}

// The same kind of calendar as other programs write it, of events events:
// times in UTC, or (zoned) on the clock of a zone with daylight saving, as
// calendars exported from a zone mostly are.
std::string makeForeignCalendar(int events, bool zoned = false) {
  static const char* const kRules[] = {"FREQ=DAILY;COUNT=30", "FREQ=WEEKLY", "FREQ=WEEKLY;INTERVAL=2;COUNT=20",
                                       "FREQ=MONTHLY",        "FREQ=YEARLY", "FREQ=MONTHLY;BYDAY=2TU",
                                       "FREQ=WEEKLY;COUNT=12"};
  std::string out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n";
  for (int i = 0; i < events; ++i) {
    std::string date = dateText(i);
    std::string compact = date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2);
    char hour[8];
    std::snprintf(hour, sizeof hour, "%02d", 8 + i % 10);
    out += "BEGIN:VEVENT\r\nUID:event-" + std::to_string(i) + "@example.com\r\nDTSTAMP:20260101T000000Z\r\n";
    if (zoned)
      out += "DTSTART;TZID=America/New_York:" + compact + "T" + hour + "0000\r\nDTEND;TZID=America/New_York:" +
             compact + "T" + hour + "3000\r\n";
    else
      out += "DTSTART:" + compact + "T" + hour + "0000Z\r\nDTEND:" + compact + "T" + hour + "3000Z\r\n";
    out += "SUMMARY:Meeting " + std::to_string(i) + "\r\n";
    if (i % kRepeatEvery == 0) {
      out += std::string("RRULE:") + kRules[(i / kRepeatEvery) % std::size(kRules)] + "\r\n";
      if ((i / kRepeatEvery) % 7 == 6)
        out += zoned ? "EXDATE;TZID=America/New_York:" + compact + "T" + hour + "0000\r\n"
                     : "EXDATE:" + compact + "T" + hour + "0000Z\r\n";
    }
    if (i % 4 == 0) out += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Meeting\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";
    out += "END:VEVENT\r\n";
  }
  out += "END:VCALENDAR\r\n";
  return out;
}

const std::string& foreignCalendar() {
  static const std::string text = makeForeignCalendar(kEvents);
  return text;
}

const std::string& foreignCalendarOf(int events, bool zoned = false) {
  static std::map<std::pair<int, bool>, std::string> texts;
  auto found = texts.find({events, zoned});
  if (found == texts.end()) found = texts.emplace(std::pair(events, zoned), makeForeignCalendar(events, zoned)).first;
  return found->second;
}

void freshStore() {
  settings::resetOptions();
  settings::optSet(settings::OPT_MODEL, kModelKeepingEveryKind);
  startup::resetErrors();
  startup::resetMemory();
  store::resetStore();
}

void importWhole(benchmark::State& state, const std::string& calendar) {
  std::size_t stored = 0;
  for (auto _ : state) {
    state.PauseTiming();
    freshStore();
    state.ResumeTiming();
    ImportResult result = importIcs(calendar, ImportContext{});
    ImportTarget target;
    stored = 0;
    for (const ImportedRecord& record : result.records)
      if (target.apply(record).outcome != Outcome::Skipped) ++stored;
  }
  state.counters["records_stored"] = static_cast<double>(stored);
  state.counters["bytes"] = static_cast<double>(calendar.size());
}

// Stores each record as it is read, as the import command does.
std::size_t importStreamed(const std::string& calendar) {
  ImportTarget target;
  std::size_t stored = 0;
  ImportResult result = streamIcs(calendar, ImportContext{}, [&](ImportedRecord&& record) {
    if (target.apply(record).outcome != Outcome::Skipped) ++stored;
  });
  for (const ImportedRecord& record : result.records)
    if (target.apply(record).outcome != Outcome::Skipped) ++stored;
  return stored;
}

// The peak of one import, measured in a child whose store is empty; the
// calendar's text itself (which the command reads whole) is counted.  It
// runs before the other benchmarks, whose freed memory the child would
// otherwise reuse unseen.
void BM_ImportMemory(benchmark::State& state) {
  int events = static_cast<int>(state.range(0));
  double peakMB = 0;
  for (auto _ : state) {
    freshStore();
    const std::optional<long> extra = bench::peakBytesInChild([&] {
      std::string calendar = makeForeignCalendar(events);
      importStreamed(calendar);
    });
    if (!extra) {
      state.SkipWithError("no figure from the child");
      return;
    }
    peakMB = static_cast<double>(*extra) / (1024.0 * 1024.0);
  }
  state.counters["peak_MB"] = peakMB;
  state.counters["limit_MB"] = 150;
}
BENCHMARK(BM_ImportMemory)
    ->Name("ical/import_memory")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void importEvents(benchmark::State& state, bool zoned) {
  const std::string& calendar = foreignCalendarOf(static_cast<int>(state.range(0)), zoned);
  std::size_t stored = 0;
  for (auto _ : state) {
    state.PauseTiming();
    freshStore();
    state.ResumeTiming();
    stored = importStreamed(calendar);
  }
  state.counters["records_stored"] = static_cast<double>(stored);
  state.counters["file_MB"] = static_cast<double>(calendar.size()) / (1024.0 * 1024.0);
}

void BM_ImportEvents(benchmark::State& state) { importEvents(state, false); }
BENCHMARK(BM_ImportEvents)
    ->Name("ical/import_events")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_ReadOwn(benchmark::State& state) {
  const std::string& calendar = ownCalendar();
  for (auto _ : state) benchmark::DoNotOptimize(importIcs(calendar, ImportContext{}));
}
BENCHMARK(BM_ReadOwn)->Name("ical/read_own")->Unit(benchmark::kMillisecond)->Iterations(3);

// Zoned repeats are followed by the program's own arithmetic unless one of
// their times falls into an hour the zone's clock skips.
void BM_ImportZoned(benchmark::State& state) { importEvents(state, true); }
BENCHMARK(BM_ImportZoned)->Name("ical/import_zoned")->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportOwn(benchmark::State& state) { importWhole(state, ownCalendar()); }
BENCHMARK(BM_ImportOwn)->Name("ical/import_own")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportForeign(benchmark::State& state) { importWhole(state, foreignCalendar()); }
BENCHMARK(BM_ImportForeign)->Name("ical/import_foreign")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
