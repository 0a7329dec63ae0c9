// A data file of 10,000 appointments read into the store: the records, their
// flags, their summary lines in every listing and the store's counters must
// stay what they were when this digest was taken, whatever is done to make
// loading faster or smaller.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "files/data_file.h"
#include "files/data_file_store.h"
#include "settings/options.h"
#include "store/record_fields.h"
#include "store/store_fixture.h"
#include "support/temp_dir.h"

namespace mivora::files {
namespace {

using mivora::testing::TempDir;
using store::testing::fields;

constexpr int kAppointments = 10000;

// A small fixed generator, so the file is the same on every machine.
class Numbers {
 public:
  std::uint32_t next(std::uint32_t below) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state_ >> 33) % below;
  }

 private:
  std::uint64_t state_ = 20260615;
};

std::string twoDigits(std::uint32_t value) { return (value < 10 ? "0" : "") + std::to_string(value); }

std::string dateText(Numbers& numbers) {
  return std::to_string(2025 + numbers.next(3)) + "-" + twoDigits(1 + numbers.next(12)) + "-" +
         twoDigits(1 + numbers.next(28));
}

std::string timeText(Numbers& numbers) {
  // Few different times, so that many appointments share date and time.
  return twoDigits(7 + numbers.next(12)) + ":" + twoDigits(numbers.next(4) * 15);
}

std::string description(Numbers& numbers, int i) {
  std::string text = "Appointment " + std::to_string(i % 3000);
  switch (numbers.next(8)) {
    case 0:
      return text + " with a description far longer than the forty characters a line shows";
    case 1:
      return text + "\rsecond line\rthird line";
    case 2:
      return "\x82t\x82 " + text;  // accented: folded for sorting
    case 3:
      return "appointment " + std::to_string(i % 3000);  // differs from another only in case
    default:
      return text;
  }
}

RecordLine appointment(Numbers& numbers, int i) {
  constexpr std::string_view kKinds = "bcdefghijklmno";
  auto attributes = static_cast<std::uint8_t>((i % 7 == 0 ? 0x01 : 0) | (i % 11 == 0 ? 0x02 : 0));
  std::string start = numbers.next(10) == 0 ? "" : timeText(numbers);
  std::string stop = start.empty() || numbers.next(3) == 0 ? "" : start.substr(0, 3) + "59";
  std::string alarm = numbers.next(4) == 0 ? start : "";
  std::string what = description(numbers, i);
  if (i % 5 == 0) {
    char kind = kKinds[numbers.next(static_cast<std::uint32_t>(kKinds.size()))];
    std::string end = numbers.next(3) == 0 ? "" : "2026-" + twoDigits(6 + numbers.next(6)) + "-15";
    std::string from = "2026-" + twoDigits(1 + numbers.next(8)) + "-0" + std::to_string(1 + numbers.next(9));
    return {0x03, attributes,
            fields({"", start, stop, alarm, what, end, std::string(1, kind), from, numbers.next(5) == 0 ? "0A1B" : "0000"})};
  }
  return {0x03, attributes, fields({dateText(numbers), start, stop, alarm, what, "", "", "", "0000"})};
}

std::string writeFile(const TempDir& dir) {
  std::string path = dir.file("appointments.DXA");
  auto file = DataFile::create(path, "Appointments");
  Numbers numbers;
  RecordLine previous;
  for (int i = 0; i < kAppointments; ++i) {
    RecordLine record = appointment(numbers, i);
    if (i % 97 == 0 && i > 0) record = previous;  // a duplicate
    if (i % 89 == 0 && i > 0) {                   // a twin that differs only in its alarm
      record = previous;
      store::Fields parts = store::splitFields(previous.text);
      record.text = fields({parts[0], parts[1], parts[2], "06:00", parts[4], parts[5], parts[6], parts[7], parts[8]});
    }
    file->writeRecordLine(record.text, record.typeNumber, record.attributes);
    previous = record;
  }
  file->close();
  return path;
}

std::uint64_t fnv(std::uint64_t hash, std::string_view bytes) {
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ULL;
  return hash;
}

class AppointmentDigestTest : public store::testing::StoreTest {
 protected:
  // Every visible record of Schedule in the view mode: its summary, text and flags.
  std::string listing(std::uint16_t mode) {
    store::setViewMode(mode);
    std::string out;
    std::string line = store::nullLine();
    std::string text;
    while (store::nextRecord(line, &text) == store::ST_OK) {
      std::uint16_t flags = 0;
      store::getRecordFlags(line, flags);
      std::uint32_t size = 0;
      store::getRecordSize(line, size);
      out += store::testing::summaryOf(line) + '|' + text + '|' + std::to_string(flags) + '|' +
             std::to_string(size) + '\n';
    }
    store::setViewMode(0);
    return out;
  }

  std::string counters() {
    std::string out;
    for (int flags : {0, int{store::COUNT_OCCURRENCES}, int{store::COUNT_VISIBLE}, int{store::COUNT_SELECTED}})
      out += std::to_string(store::countRecords(static_cast<std::uint16_t>(flags))) + ',';
    for (int flags : {0, int{store::BYTES_SELECTED}})
      out += std::to_string(store::byteCount(static_cast<std::uint16_t>(flags))) + ',';
    return out + std::to_string(store::countDefinitions(0)) + '\n';
  }

  // The whole of what a user or a peer can see of Schedule.
  std::uint64_t digest() {
    store::selectType(store::TYPE_SCHEDULE);
    std::string all = listing(0) + listing(store::VIEW_DEFINITIONS) + counters();
    store::setSummaryLayout(1);
    all += listing(0);
    store::setSummaryLayout(0);
    for (format::Date day : {format::Date{2026, 6, 15}, format::Date{2026, 7, 1}, format::Date{2025, 3, 3}}) {
      store::setTypeValue(day);
      all += listing(store::VIEW_SELECTED_DAY);
    }
    // Every record selected: the selection counts and device bytes follow.
    store::selectAll(store::SELECT_CURRENT_TYPE | store::SELECT_SET);
    all += counters();
    store::selectAll(store::SELECT_CURRENT_TYPE);
    return fnv(0xcbf29ce484222325ULL, all);
  }

  TempDir dir_;
};

// The digests were taken from the store as it was before records kept their
// fields and occurrences shared their definitions' data.
TEST_F(AppointmentDigestTest, LoadedAppointmentsListAsBefore) {
  std::string path = writeFile(dir_);

  LoadResult refused = loadDataFile(path);
  EXPECT_EQ(refused.read, 10000u);
  EXPECT_EQ(refused.stored + refused.refused, 10000u);
  std::uint64_t refusing = digest();

  store::resetStore();
  store::setInsertPolicy(store::POLICY_ACCEPT_DUPLICATES);
  LoadResult accepted = loadDataFile(path);
  EXPECT_EQ(accepted.stored, 10000u);
  std::uint64_t accepting = digest();

  std::uint32_t removed = 0;
  store::selectType(store::TYPE_SCHEDULE);
  store::deleteDuplicates(true, &removed);
  std::uint64_t withoutDuplicates = digest();

  settings::optSet(settings::OPT_REPEAT_MONTHS, 12);
  store::selectType(store::TYPE_SCHEDULE);
  EXPECT_EQ(store::regenerateRepeats(), store::ST_OK);
  std::uint64_t twelveMonths = digest();

  EXPECT_EQ(refused.refused, 214u);
  EXPECT_EQ(removed, 214u);
  EXPECT_EQ(refusing, 0x6092a2e959c93b08ULL);
  EXPECT_EQ(accepting, 0x2a7160aaa6e4ff59ULL);
  EXPECT_EQ(withoutDuplicates, 0x6092a2e959c93b08ULL);
  EXPECT_EQ(twelveMonths, 0x49ec4f0a4cef90fbULL);
}

}  // namespace
}  // namespace mivora::files
