// Records of the store sent to the organizer simulator over a
// pseudo-terminal pair, and what the organizer then holds received back into
// an empty store: the link machines with the store's record callbacks.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "files/free_file.h"
#include "link/device_fixture.h"
#include "link/link_session.h"
#include "organizer_line.h"
#include "organizer_sim.h"
#include "platform/serial_pty.h"
#include "platform/serial_termios.h"
#include "support/temp_dir.h"

namespace mivora::link::testing {
namespace {

using store::testing::fields;

std::string appointment(std::string_view date, std::string_view start, std::string_view alarm,
                        std::string_view description, std::string_view end = "", std::string_view code = "a",
                        std::string_view repeatStart = "", std::string_view city = "0000") {
  return fields({date, start, "", alarm, description, end, code, repeatStart, city});
}

// The fixture's day, with time-outs on the real monotonic clock: the link
// waits for bytes that another thread sends.
class FixedDayClock final : public platform::Clock {
 public:
  std::int64_t monotonicMs() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  platform::LocalDateTime now() const override { return {2026, 6, 15, 9, 30, 0, true}; }
  // The day clock runs on from 09:30, so that waits counted in its ticks end.
  std::int64_t msSinceMidnight() const override { return kStartOfDayMs + monotonicMs() - startMs_; }

 private:
  static constexpr std::int64_t kStartOfDayMs = (9 * 60 + 30) * 60 * 1000;
  std::int64_t startMs_ = monotonicMs();
};

class PtyStoreTransfer : public DeviceStoreTest {
 protected:
  PtyStoreTransfer() {
    platform::setClock(&dayClock_);
    port_.setDevicePath(pty_.slavePath());
  }
  ~PtyStoreTransfer() override { platform::setClock(&clock_); }

  // One transfer with the store's record callbacks; the organizer holds or
  // gets data.
  LinkResult run(bool sending, TransferState& state, rnsim::OrganizerData& data) {
    rnsim::SimOptions options;
    options.role = sending ? rnsim::OrganizerRole::Receive : rnsim::OrganizerRole::Send;
    options.baud = 0;
    options.startWaitMs = 5000;
    options.replyTimeoutMs = 5000;
    rnsim::OrganizerLine line(pty_, options.baud);
    auto organizer = std::async(std::launch::async, [&] { return rnsim::runOrganizer(line, options, data); });
    DeviceRecordCodec codec;
    StoreRecordCallbacks callbacks(state, codec, model_);
    session_.setSerialSettings(SerialSettings{});
    session_.installRecordCallbacks(callbacks, codec);
    LinkResult result = LINK_BUSY;
    bool finished = false;
    auto start = std::chrono::steady_clock::now();
    while (!finished) {
      LinkResult step = sending ? session_.sendStep(false, state.bytesDone, finished)
                                : session_.receiveStep(false, state.bytesDone, finished);
      if (finished) result = step;
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) {
        session_.reset();
        break;
      }
    }
    rnsim::SimReport report = organizer.get();
    EXPECT_EQ(report.outcome, rnsim::SimOutcome::Done)
        << rnsim::simOutcomeName(report.outcome) << ", records " << report.recordsSent << ", resends "
        << report.resendsAsked << ", refused " << report.categoriesRefused << ", PC stored " << state.recordsDone
        << ", state " << static_cast<int>(session_.receiveState());
    if (sending) data = report.received;
    return result;
  }

  FixedDayClock dayClock_;
  platform::SerialPtyPair pty_;
  platform::TermiosSerialPort port_;
  LinkSession session_{port_};
};

TEST_F(PtyStoreTransfer, WhatTheOrganizerWasSentComesBackTheSame) {
  ASSERT_TRUE(pty_.ok()) << pty_.failure();
  useModel(kRnX1);
  ::mivora::testing::TempDir dir;
  files::useFreeFileDirectoryOf(dir.file("sent.DXA"));
  addTo(store::TYPE_TELEPHONE, "Alice\t555-0101", true);
  addTo(store::TYPE_BUSINESS_CARD, "Acme Corp\tCarol Smith\t555-0103");
  // Lines shorter than a frame: the simulator sends back the very frames it
  // got, and a 129-byte one is more than a receiver takes.
  addTo(store::TYPE_MEMO, std::string(100, 'm') + "\r" + std::string(200, 'n'));
  addTo(store::TYPE_SCHEDULE, appointment("2026-06-20", "10:00", "07:30", "Lunch", "", "a", "", "0112"), true);
  addTo(store::TYPE_SCHEDULE, appointment("2026-06-17", "09:00", "", "Team", "2026-07-01", "c", "2026-06-17"));
  addTo(store::TYPE_SCHEDULE, appointment("2026-06-20", "", "", "Fair", "2026-06-22", "i", "2026-06-20"));
  addTo(store::TYPE_SCHEDULE, appointment("", "", "07:30", "Birthday", "2099-12-31", "o", "1901-03-12"));
  addTo(store::TYPE_SCHEDULE, appointment("", "", "", "Rent", "2099-12-31", "k", "1901-01-15"), true);
  addTo(store::TYPE_CALENDAR, "2026-06-01\t00000413");
  addTo(store::TYPE_TODO, "Call Bob\t*\t2026-06-15\t10:30");
  addTo(store::TYPE_TODO, "Write report", true);
  {
    files::FreeFileWriter writer;
    ASSERT_EQ(writer.create("Notes", {}, true, false), files::FREE_OK);
    ASSERT_TRUE(writer.writeText("First\rSecond\r"));
    ASSERT_TRUE(writer.close());
  }
  files::scanFreeFiles();
  std::vector<std::vector<std::string>> before;
  for (std::uint16_t type : {store::TYPE_TELEPHONE, store::TYPE_BUSINESS_CARD, store::TYPE_MEMO, store::TYPE_SCHEDULE,
                             store::TYPE_CALENDAR, store::TYPE_TODO})
    before.push_back(contents(type));

  TransferState sent;
  rnsim::OrganizerData organizer;
  ASSERT_EQ(run(true, sent, organizer), LINK_DONE);
  EXPECT_GT(sent.bytesDone, 0u);

  store::resetStore();
  files::useFreeFileDirectoryOf(dir.file("back.DXA"));
  TransferState received;
  ASSERT_EQ(run(false, received, organizer), LINK_DONE);
  std::vector<std::vector<std::string>> after;
  for (std::uint16_t type : {store::TYPE_TELEPHONE, store::TYPE_BUSINESS_CARD, store::TYPE_MEMO, store::TYPE_SCHEDULE,
                             store::TYPE_CALENDAR, store::TYPE_TODO})
    after.push_back(contents(type));
  EXPECT_EQ(after, before);
  EXPECT_EQ(received.recordsDone, sent.recordsDone);
  EXPECT_EQ(dir.read("back.FRF/Notes"), dir.read("sent.FRF/Notes"));
  EXPECT_FALSE(dir.read("back.FRF/Notes").empty());
}

}  // namespace
}  // namespace mivora::link::testing
