/*
 * Drives a LinkSession's send or receive step machine on a FakeSerialPort in virtual time, while a
 * scripted organizer answers it. The organizer is fed each byte the port sends, through
 * onByteSent, and replies by scheduling deliveries back on the same port. Tests set up the
 * organizer's answers first, with acceptEverything or their own onHello and onFrame, then call
 * send or receive. Each run installs default serial settings and the ListRecords callbacks, loops
 * over steps until the session reports finished, and returns a StepRun summary.
 */
#pragma once
// The link's step machines on a serial port in virtual time, with a
// scripted organizer that answers what it hears.
#include <cstdint>
#include <vector>

#include "fake_serial_port.h"
#include "link/link_session.h"
#include "link_test_codec.h"
#include "platform/clock.h"

namespace mivora::link::testing {

// Summary of one run; result stays LINK_BUSY if the step cap is reached before the session reports
// finished.
struct StepRun {
  LinkResult result = LINK_BUSY;
  std::vector<LinkResult> reported;  // non-busy results before the end
  std::uint32_t bytes = 0;
  int steps = 0;
  std::int64_t elapsedMs = 0;
};

class VirtualLink {
 public:
  VirtualLink() {
    port.onByteSent = [this](std::uint8_t b) { organizer.hear(b); };
  }

  // An organizer that receives everything: DC1 for the hello, "#" for each
  // category and record.
  void acceptEverything() {
    // Every hello and every category, end-of-record or end-of-transmission frame gets its answer 5
    // ms later; data frames get none.
    organizer.onHello = [this] { port.deliver("\x11", 5); };
    organizer.onFrame = [this](const LinkFrame& f) {
      if (f.type == FRAME_CATEGORY || f.type == FRAME_END_OF_RECORD || f.type == FRAME_END_OF_TRANSMISSION) {
        port.deliver("#", 5);
      }
    };
  }

  StepRun send(int cancelAtStep = 0) { return run(true, cancelAtStep); }
  StepRun receive(int cancelAtStep = 0) { return run(false, cancelAtStep); }

  platform::FakeClock clock;
  platform::ScopedClock scopedClock{clock};
  FakeSerialPort port{clock};
  LinkSession session{port};
  PlainCodec codec;
  ListRecords records;
  SentStream organizer;

 private:
  StepRun run(bool sending, int cancelAtStep) {
    StepRun out;
    session.setSerialSettings(SerialSettings{});
    session.installRecordCallbacks(records, codec);
    const std::int64_t start = clock.monotonicMs();
    bool finished = false;
    // The cap of a million steps ends a run whose step machine never finishes, so a hung protocol
    // fails instead of looping forever.
    while (!finished && out.steps < 1000000) {
      ++out.steps;
      // Once cancelAtStep is reached, every later step also asks to cancel, not only that one
      // step.
      bool cancel = cancelAtStep > 0 && out.steps >= cancelAtStep;
      LinkResult r = sending ? session.sendStep(cancel, out.bytes, finished) : session.receiveStep(cancel, out.bytes, finished);
      if (finished) {
        out.result = r;
      } else if (r != LINK_BUSY) {
        out.reported.push_back(r);
      }
    }
    out.elapsedMs = clock.monotonicMs() - start;
    return out;
  }
};

inline std::size_t countOf(const std::string& haystack, std::string_view needle) {
  std::size_t n = 0;
  // Searching again from at + 1 counts overlapping matches, so "aa" is found twice in "aaa".
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

}  // namespace mivora::link::testing
