#pragma once
// A serial port whose received bytes come from a script: bytes, pauses and
// line errors as they would arrive from the organizer, on a clock that only
// moves when the link waits, so a reception that would take minutes on a
// real line runs in a moment.  What the link sends is kept for inspection.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "link/serial_port.h"
#include "platform/clock.h"

namespace mivora::fuzz {

class ScriptedPort final : public link::SerialPort {
 public:
  explicit ScriptedPort(platform::FakeClock& clock) : clock_(clock), arrival_(clock.monotonicMs()) {}

  // Script: the next bytes arrive after ms more of silence.
  void pause(std::int64_t ms) { arrival_ += ms; }
  void receive(std::uint8_t byte, std::uint8_t status = 0) { script_.push_back({arrival_, byte, status}); }
  void receive(std::string_view bytes) {
    for (char c : bytes) receive(static_cast<std::uint8_t>(c));
  }

  const std::string& sent() const { return sent_; }
  bool everOpened() const { return everOpened_; }

  int open(int, std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t) override {
    open_ = everOpened_ = true;
    return link::kSerialOk;
  }
  std::string openFailureText() const override { return {}; }
  bool isOpen() const override { return open_; }
  int setParameter(link::SerialParameter, int) override { return open_ ? link::kSerialOk : link::kSerialFailure; }
  std::uint8_t readModemStatus() override { return link::kModemStatusCts; }
  void discardReceiveQueue() override {
    while (!script_.empty() && arrived(script_.front())) script_.pop_front();
  }
  void discardTransmitQueue() override {}
  int sendByte(std::uint8_t byte) override {
    if (!open_) return link::kSerialFailure;
    sent_ += static_cast<char>(byte);
    return link::kSerialOk;
  }
  // The line is fast: whatever was sent has left.
  int transmitPending() override { return open_ ? 0 : -1; }
  // A line error shows with the byte it damaged: in the status read while
  // that byte waits first, and when it is read.
  int receivePending(std::uint8_t& status) override {
    if (!open_) return -1;
    status = !script_.empty() && arrived(script_.front()) ? script_.front().status : 0;
    return arrivedCount();
  }
  int readByte(std::uint8_t& byte, int& remaining, std::uint8_t& status) override {
    if (!open_ || script_.empty() || !arrived(script_.front())) return link::kSerialFailure;
    byte = script_.front().byte;
    status = script_.front().status;
    script_.pop_front();
    remaining = arrivedCount();
    return link::kSerialOk;
  }
  void close() override { open_ = false; }

  // Time passes only here: up to the next arrival when input is awaited,
  // otherwise the whole time-out.
  void waitFor(link::LineEvent event, int timeoutMs) override {
    std::int64_t step = timeoutMs > 0 ? timeoutMs : 1;
    if (event == link::LineEvent::Input && !script_.empty()) {
      std::int64_t untilNext = script_.front().at - clock_.monotonicMs();
      if (untilNext <= 0) return;
      step = std::min(step, untilNext);
    }
    clock_.advanceMs(step);
  }

  bool exhausted() const { return script_.empty(); }

 private:
  struct Arrival {
    std::int64_t at;
    std::uint8_t byte;
    std::uint8_t status;
  };
  bool arrived(const Arrival& a) const { return a.at <= clock_.monotonicMs(); }
  // Arrival times never decrease along the script.
  int arrivedCount() const {
    auto end = std::partition_point(script_.begin(), script_.end(), [this](const Arrival& a) { return arrived(a); });
    return static_cast<int>(end - script_.begin());
  }

  platform::FakeClock& clock_;
  std::int64_t arrival_;
  std::deque<Arrival> script_;
  std::string sent_;
  bool open_ = false;
  bool everOpened_ = false;
};

}  // namespace mivora::fuzz
