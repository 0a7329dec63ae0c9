#pragma once
// Transfers between the store's record callbacks and the organizer
// simulator (in a thread of the test) over a pseudo-terminal pair: the link
// machines as a transfer dialog drives them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

#include "link/device_fixture.h"
#include "link/link_session.h"
#include "looped_cts_port.h"
#include "organizer_line.h"
#include "organizer_sim.h"
#include "platform/serial_pty.h"
#include "platform/serial_termios.h"
#include "support/fixed_day_clock.h"
#include "support/pty_organizer.h"

namespace mivora::link::testing {

using mivora::testing::FixedDayClock;

// One pty pair for a test; each run() is one transfer.  With loopedCts the
// cable loops RTS to CTS and the PC sends unpaced (fast); without it the PC
// paces as on any line whose CTS does not follow RTS.
class PtyStoreLink {
 public:
  explicit PtyStoreLink(bool loopedCts = false) {
    if (loopedCts) {
      port_ = std::make_unique<LoopedCtsPort>(pty_.slavePath());
    } else {
      auto termios = std::make_unique<platform::TermiosSerialPort>();
      termios->setDevicePath(pty_.slavePath());
      port_ = std::move(termios);
    }
    session_ = std::make_unique<LinkSession>(*port_);
  }

  bool ok() const { return pty_.ok(); }
  const std::string& failure() const { return pty_.failure(); }

  // The PC transmits (sending) or receives with the store's callbacks for
  // model; the organizer holds or gets data.  The organizer's outcome is
  // checked to be done.
  // adjust, when given, changes the organizer's options (faults, behaviour).
  LinkResult run(bool sending, int model, TransferState& state, rnsim::OrganizerData& data,
                 const std::function<void(rnsim::SimOptions&)>& adjust = {}) {
    rnsim::SimOptions options = mivora::testing::ptyOrganizer(mivora::testing::roleFacing(sending));
    options.helloIntervalMs = 100;
    if (adjust) adjust(options);
    rnsim::OrganizerLine line(pty_, options.baud);
    auto organizer = std::async(std::launch::async, [&] { return rnsim::runOrganizer(line, options, data); });
    DeviceRecordCodec codec;
    StoreRecordCallbacks callbacks(state, codec, model);
    session_->setSerialSettings(SerialSettings{});
    session_->installRecordCallbacks(callbacks, codec);
    LinkResult result = LINK_BUSY;
    bool finished = false;
    auto start = std::chrono::steady_clock::now();
    while (!finished) {
      LinkResult step = sending ? session_->sendStep(false, state.bytesDone, finished)
                                : session_->receiveStep(false, state.bytesDone, finished);
      if (finished) result = step;
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) {
        session_->reset();
        break;
      }
    }
    rnsim::SimReport report = organizer.get();
    EXPECT_EQ(report.outcome, rnsim::SimOutcome::Done)
        << rnsim::simOutcomeName(report.outcome) << ", records " << report.recordsSent << ", resends "
        << report.resendsAsked << ", refused " << report.categoriesRefused << ", PC stored " << state.recordsDone
        << ", state " << static_cast<int>(session_->receiveState());
    if (sending) data = report.received;
    return result;
  }

 private:
  platform::SerialPtyPair pty_;
  std::unique_ptr<SerialPort> port_;
  std::unique_ptr<LinkSession> session_;
};

}  // namespace mivora::link::testing
