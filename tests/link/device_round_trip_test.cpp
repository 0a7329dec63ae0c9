/*
 * Round-trips a full store through each offered organizer model. fillStore adds one record of
 * every type and repeat kind the model holds, written in the forms the organizer keeps. One test
 * passes the records through the store-backed producer and the frame codec in process. The other
 * sends them to the organizer simulator over a pseudo-terminal and receives them back. Both then
 * compare each type's normalized contents, and the free-file bytes under sent.FRF and back.FRF,
 * against what was stored before sending.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/free_file.h"
#include "link/device_fixture.h"
#include "pty_store_transfer.h"
#include "store/model_table.h"
#include "support/temp_dir.h"

namespace mivora::link::testing {
namespace {

using store::testing::fields;

// Schedule text as the record editor stores it.
std::string appointment(std::string_view date, std::string_view start, std::string_view stop, std::string_view alarm,
                        std::string_view description, std::string_view end = "", std::string_view code = "a",
                        std::string_view repeatStart = "", std::string_view city = "0000") {
  // Unlike the pseudo-terminal test's helper, this one takes a stop time.
  return fields({date, start, stop, alarm, description, end, code, repeatStart, city});
}

// The contents of every file in folder, sorted.
std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> contents;
  // A folder that does not exist gives an empty list, so two models without free files compare
  // equal.
  if (!std::filesystem::is_directory(folder)) return contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string text;
    if (std::FILE* f = std::fopen(entry.path().c_str(), "rb")) {
      char buffer[512];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
      std::fclose(f);
    }
    // An unreadable entry contributes an empty string. Only contents are compared, not names.
    contents.push_back(text);
  }
  // Sorting removes the dependence on directory order.
  std::sort(contents.begin(), contents.end());
  return contents;
}

class RoundTrip : public DeviceStoreTest, public ::testing::WithParamInterface<int> {
 protected:
  // Sets the model from the parameter before each test body runs.
  RoundTrip() { useModel(GetParam()); }

  bool has(int attribute) const { return store::modelHas(model_, attribute); }

  // One record of every type and every repeat kind the model holds.
  void fillStore() {
    addTo(store::TYPE_TELEPHONE, "Alice\t555-0101", true);
    addTo(store::TYPE_TELEPHONE, "Bob\t555-0102");
    addTo(store::TYPE_MEMO, "Shopping\rMilk\rBread");
    // A 128-character line followed by a longer one, so a memo line spans more than one frame.
    addTo(store::TYPE_MEMO, std::string(128, 'm') + "\r" + std::string(200, 'n'), true);
    // Cards are added only when the model has them. contents() of an empty type is empty before
    // and after.
    if (has(store::MODEL_BUSINESS_CARDS)) addTo(store::TYPE_BUSINESS_CARD, "Acme Corp\tCarol Smith\t555-0103", true);

    addTo(store::TYPE_SCHEDULE, appointment("2026-06-20", "10:00", "11:00", "07:30", "Lunch", "", "a", "", "0112"),
          true);
    addTo(store::TYPE_SCHEDULE, appointment("2026-06-20", "09:00", "", "", "Breakfast"));
    addTo(store::TYPE_SCHEDULE, appointment("2026-06-22", "", "", "", "Holiday"));
    addTo(store::TYPE_SCHEDULE, appointment("2026-06-18", "14:00", "15:00", "13:45", "Review\rRoom 4", "", "a", "",
                                            "F003"));
    // Codes b through h all run from 2026-06-16 to 2026-08-31. Only 'c' is marked.
    for (char code : std::string("bcdefgh")) {
      std::string name = std::string("Repeat ") + code;
      addTo(store::TYPE_SCHEDULE,
            appointment("2026-06-16", "10:00", "11:00", "", name, "2026-08-31", std::string(1, code), "2026-06-16"),
            code == 'c');
    }
    // The repeat starts on 2026-06-04, before the date shown, so repeat start and date are not the
    // same field.
    addTo(store::TYPE_SCHEDULE, appointment("2026-06-18", "08:00", "", "07:50", "Weekly call", "2026-12-31", "c", "2026-06-04",
                                            "0112"));
    if (has(store::MODEL_TERM_DATA))
      addTo(store::TYPE_SCHEDULE, appointment("2026-06-20", "", "", "", "Fair", "2026-06-22", "i", "2026-06-20"), true);
    struct Reminder {
      char code;
      const char* start;  // the first occurrence from 1901 on
    };
    for (Reminder reminder : {Reminder{'j', "1901-01-01"}, Reminder{'k', "1901-01-15"}, Reminder{'l', "1901-03-15"},
                              Reminder{'m', "1901-01-04"}, Reminder{'n', "1901-01-08"}, Reminder{'o', "1901-03-12"}}) {
      // Reminders are added only for the codes the model repeats itself. Each is stored in the
      // organizer's form, with an end of 2099-12-31 and the first occurrence from 1901.
      if (!store::modelRepeatsNatively(model_, reminder.code)) continue;
      std::string name = std::string("Reminder ") + reminder.code;
      addTo(store::TYPE_SCHEDULE, appointment("", "", "", "07:30", name, "2099-12-31", std::string(1, reminder.code),
                                              reminder.start),
            reminder.code == 'k');
    }

    addTo(store::TYPE_CALENDAR, "2026-06-01\t00000413", true);
    addTo(store::TYPE_CALENDAR, "2026-07-01\t80000001");
    if (has(store::MODEL_TO_DO)) {
      addTo(store::TYPE_TODO, "Call Bob\t*\t2026-06-15\t10:30");
      addTo(store::TYPE_TODO, "Write report", true);
      addTo(store::TYPE_TODO, "Pay bill\t*");
    }
    if (has(store::MODEL_FREE_FILES)) {
      // Two files, one of them 40 lines long. They are scanned only after both are written.
      writeFreeFile("Meeting notes", true, "Line one\rLine two\r");
      std::string longText;
      for (int line = 0; line < 40; ++line) longText += "Line " + std::to_string(line) + " of a longer file\r";
      writeFreeFile("Long file", false, longText);
      files::scanFreeFiles();
    }
  }

  void writeFreeFile(std::string_view longName, bool marked, std::string_view text) {
    files::FreeFileWriter writer;
    // A failing ASSERT here returns only from this helper, not from the test.
    ASSERT_EQ(writer.create(longName, {}, marked, false), files::FREE_OK);
    ASSERT_TRUE(writer.writeText(text));
    ASSERT_TRUE(writer.close());
  }

  ::mivora::testing::TempDir dir_;
};

// Every test compares all six types, including ones the model lacks.
constexpr std::uint16_t kStoreTypes[] = {store::TYPE_TELEPHONE, store::TYPE_BUSINESS_CARD, store::TYPE_MEMO,
                                         store::TYPE_SCHEDULE, store::TYPE_CALENDAR, store::TYPE_TODO};

TEST_P(RoundTrip, RecordsComeBackAsTheyWereSent) {
  files::useFreeFileDirectoryOf(dir_.file("sent.DXA"));
  fillStore();
  std::vector<std::vector<std::string>> before;
  for (std::uint16_t type : kStoreTypes) before.push_back(contents(type));

  // Uses the default reply, which acknowledges every record.
  std::vector<SentRecord> sent = sendAll();
  EXPECT_FALSE(sent.empty());

  store::resetStore();
  files::useFreeFileDirectoryOf(dir_.file("back.DXA"));
  TransferState state;
  // 0 means no consumeRecord call answered with a non-zero value.
  ASSERT_EQ(receiveAll(sent, state), 0);
  for (std::size_t i = 0; i < std::size(kStoreTypes); ++i)
    EXPECT_EQ(contents(kStoreTypes[i]), before[i]) << "type " << std::hex << kStoreTypes[i];
  EXPECT_EQ(filesIn(dir_.file("back.FRF")), filesIn(dir_.file("sent.FRF")));
  // Every record handed over is counted, repeats refused as duplicates too.
  EXPECT_EQ(state.recordsDone, recordsSent_);
  EXPECT_FALSE(state.highlightsChanged);
}

// The same records sent to the organizer simulator over a pseudo-terminal
// pair (a cable that loops RTS to CTS, so unpaced) and received back from
// it into an empty store.
TEST_P(RoundTrip, RecordsComeBackFromTheOrganizerSimulator) {
  FixedDayClock day;
  platform::setClock(&day);
  // Restores the fixture's clock_ even when an ASSERT ends the test early.
  struct RestoreClock {
    platform::Clock* clock;
    ~RestoreClock() { platform::setClock(clock); }
  } restore{&clock_};
  PtyStoreLink link(true);
  ASSERT_TRUE(link.ok()) << link.failure();
  files::useFreeFileDirectoryOf(dir_.file("sent.DXA"));
  fillStore();
  std::vector<std::vector<std::string>> before;
  for (std::uint16_t type : kStoreTypes) before.push_back(contents(type));

  TransferState sent;
  sent.transmit = true;
  rnsim::OrganizerData organizer;
  ASSERT_EQ(link.run(true, model_, sent, organizer), LINK_DONE);

  store::resetStore();
  files::useFreeFileDirectoryOf(dir_.file("back.DXA"));
  TransferState received;
  // Receives into the emptied store whatever the simulator kept from the sending run.
  ASSERT_EQ(link.run(false, model_, received, organizer), LINK_DONE);
  for (std::size_t i = 0; i < std::size(kStoreTypes); ++i)
    EXPECT_EQ(contents(kStoreTypes[i]), before[i]) << "type " << std::hex << kStoreTypes[i];
  EXPECT_EQ(filesIn(dir_.file("back.FRF")), filesIn(dir_.file("sent.FRF")));
  EXPECT_EQ(received.recordsDone, sent.recordsDone);
  EXPECT_FALSE(received.highlightsChanged);
}

// The model rows the suite runs over, one instantiation each.
constexpr int kOfferedModels[] = {0, 1, 2, 3, 4, 6, 9, 10, 11, 12, 13, 14, 15};

INSTANTIATE_TEST_SUITE_P(Models, RoundTrip, ::testing::ValuesIn(kOfferedModels),
                         [](const auto& row) { return std::string(store::rnModel(row.param).name.substr(3)); });

}  // namespace
}  // namespace mivora::link::testing
