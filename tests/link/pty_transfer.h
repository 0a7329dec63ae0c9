#pragma once
// One transfer between the link and the organizer simulator over a
// pseudo-terminal pair: the simulator plays on the master in a thread, the
// link's step machine runs on the slave through the termios serial port.
// The cable loops RTS to CTS unless the test asks for the PC's pacing (a
// pseudo-terminal has no modem lines, so the PC would otherwise pause 40 ms
// before every 18th byte).
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <vector>

#include "link/link_session.h"
#include "link_test_codec.h"
#include "looped_cts_port.h"
#include "organizer_data.h"
#include "organizer_line.h"
#include "organizer_sim.h"
#include "platform/serial_pty.h"
#include "platform/serial_termios.h"

namespace mivora::link::testing {

struct TransferOutcome {
  LinkResult result = LINK_BUSY;
  std::vector<LinkResult> reported;  // results other than busy before the end
  std::uint32_t bytes = 0;
  int steps = 0;
  double seconds = 0;
  rnsim::SimReport organizer;
};

class PtyTransfer {
 public:
  explicit PtyTransfer(bool paced = false) {
    if (paced) {
      auto termios = std::make_unique<platform::TermiosSerialPort>();
      termios->setDevicePath(pty.slavePath());
      port = std::move(termios);
    } else {
      port = std::make_unique<LoopedCtsPort>(pty.slavePath());
    }
    session = std::make_unique<LinkSession>(*port);
  }

  // Runs the organizer with options and data while the link sends
  // (sending = true) or receives.  cancelAtStep > 0 asks to cancel from that step on.
  TransferOutcome run(bool sending, const rnsim::SimOptions& options, const rnsim::OrganizerData& data = {},
                      int cancelAtStep = 0) {
    TransferOutcome out;
    rnsim::OrganizerLine line(pty, options.baud);
    auto organizer = std::async(std::launch::async, [&] { return rnsim::runOrganizer(line, options, data); });
    session->setSerialSettings(settings);
    session->installRecordCallbacks(records, codecInUse != nullptr ? *codecInUse : codec);
    const auto start = std::chrono::steady_clock::now();
    bool finished = false;
    while (!finished) {
      ++out.steps;
      bool cancel = cancelAtStep > 0 && out.steps >= cancelAtStep;
      LinkResult r = sending ? session->sendStep(cancel, out.bytes, finished)
                             : session->receiveStep(cancel, out.bytes, finished);
      if (finished) {
        out.result = r;
      } else if (r != LINK_BUSY) {
        out.reported.push_back(r);
      }
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(90)) {
        session->reset();
        break;
      }
    }
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.organizer = organizer.get();
    return out;
  }

  platform::SerialPtyPair pty;
  std::unique_ptr<SerialPort> port;
  std::unique_ptr<LinkSession> session;
  SerialSettings settings;
  PlainCodec codec;
  DeviceCodec* codecInUse = nullptr;  // another codec in place of the plain one
  ListRecords records;
};

}  // namespace mivora::link::testing
