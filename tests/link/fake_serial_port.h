#pragma once
// A serial port in virtual time: waits move a FakeClock forward instead of
// sleeping, bytes from the peer arrive at scheduled moments, and a scripted
// peer hears every byte the link sends.  Time-outs of minutes run in
// milliseconds this way.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "link/frame.h"
#include "link/link_protocol.h"
#include "link/serial_port.h"
#include "platform/clock.h"

namespace mivora::link::testing {

class FakeSerialPort final : public SerialPort {
 public:
  explicit FakeSerialPort(platform::FakeClock& clock) : clock_(clock) {}

  // --- what the test sets up ---
  int openResult = kSerialOk;
  std::string failureText = "/dev/fake: no such device.";
  // CTS follows RTS (no pacing) when set.
  bool ctsFollowsRts = false;
  // The next this many sendByte calls answer queue full.
  int queueFullAnswers = 0;
  // Bytes reported pending for transmission, and how many leave per wait.
  int transmitBacklog = 0;
  int drainedPerWait = 0;
  // The peer hears each byte sent.
  std::function<void(std::uint8_t)> onByteSent;

  // Bytes from the peer arriving afterMs from now, with status flags raised
  // as the first of them arrives.
  void deliver(std::string_view bytes, std::int64_t afterMs = 1, std::uint8_t status = 0) {
    std::int64_t at = clock_.monotonicMs() + afterMs;
    if (!incoming_.empty()) at = std::max(at, incoming_.back().at);
    bool first = true;
    for (char c : bytes) {
      incoming_.push_back({at, static_cast<std::uint8_t>(c), first ? status : std::uint8_t{0}});
      first = false;
    }
  }
  // Bytes arriving gapMs after the last byte already scheduled (or after now).
  void deliverLater(std::string_view bytes, std::int64_t gapMs, std::uint8_t status = 0) {
    std::int64_t base = incoming_.empty() ? clock_.monotonicMs() : std::max(clock_.monotonicMs(), incoming_.back().at);
    deliver(bytes, base + gapMs - clock_.monotonicMs(), status);
  }
  void deliverStatus(std::uint8_t status, std::int64_t afterMs = 1) {
    incoming_.push_back({clock_.monotonicMs() + afterMs, std::nullopt, status});
  }

  // --- what the test reads back ---
  std::string sent;
  std::vector<std::pair<SerialParameter, int>> parameters;
  int opens = 0;
  int closes = 0;
  int transmitDiscards = 0;
  bool open_ = false;

  // --- the interface ---
  int open(int, std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t) override {
    ++opens;
    open_ = openResult == kSerialOk;
    return openResult;
  }
  std::string openFailureText() const override { return open_ ? std::string() : failureText; }
  bool isOpen() const override { return open_; }
  int setParameter(SerialParameter parameter, int value) override {
    parameters.emplace_back(parameter, value);
    if (parameter == SerialParameter::ModemNormal) rts_ = (value & kModemRts) != 0;
    return kSerialOk;
  }
  std::uint8_t readModemStatus() override { return ctsFollowsRts && rts_ ? kModemStatusCts : 0; }
  void discardReceiveQueue() override {
    arrive();
    arrived_.clear();
  }
  void discardTransmitQueue() override {
    ++transmitDiscards;
    transmitBacklog = 0;
  }
  int sendByte(std::uint8_t byte) override {
    if (queueFullAnswers > 0) {
      --queueFullAnswers;
      return kSerialQueueFull;
    }
    sent += static_cast<char>(byte);
    if (onByteSent) onByteSent(byte);
    return kSerialOk;
  }
  int transmitPending() override { return transmitBacklog; }
  int receivePending(std::uint8_t& status) override {
    arrive();
    status = status_;
    status_ = 0;
    return static_cast<int>(arrived_.size());
  }
  int readByte(std::uint8_t& byte, int& remaining, std::uint8_t& status) override {
    arrive();
    status = status_;
    status_ = 0;
    if (arrived_.empty()) return kSerialFailure;
    byte = arrived_.front();
    arrived_.pop_front();
    remaining = static_cast<int>(arrived_.size());
    return kSerialOk;
  }
  void close() override {
    ++closes;
    open_ = false;
  }
  void waitFor(LineEvent event, int timeoutMs) override {
    std::int64_t until = clock_.monotonicMs() + std::max(timeoutMs, 1);
    if (event == LineEvent::Input && !incoming_.empty()) until = std::min(until, std::max(incoming_.front().at, clock_.monotonicMs()));
    if (event == LineEvent::OutputProgress) transmitBacklog = std::max(0, transmitBacklog - drainedPerWait);
    clock_.advanceMs(std::max<std::int64_t>(until - clock_.monotonicMs(), 0));
    ++waits;
  }
  int waits = 0;

  // Whether a byte or a status flag has arrived, without taking either.
  bool inputWaiting() {
    arrive();
    return !arrived_.empty() || status_ != 0;
  }

  // Everything sent since the last call.
  std::string takeSent() { return std::exchange(sent, {}); }

 private:
  struct Arrival {
    std::int64_t at;
    std::optional<std::uint8_t> byte;
    std::uint8_t status;
  };
  void arrive() {
    while (!incoming_.empty() && incoming_.front().at <= clock_.monotonicMs()) {
      status_ |= incoming_.front().status;
      if (incoming_.front().byte) arrived_.push_back(*incoming_.front().byte);
      incoming_.pop_front();
    }
  }

  platform::FakeClock& clock_;
  std::deque<Arrival> incoming_;
  std::deque<std::uint8_t> arrived_;
  std::uint8_t status_ = 0;
  bool rts_ = false;
};

// Splits what the link sends into hellos, frames and single bytes, so that a
// scripted organizer can answer each.
class SentStream {
 public:
  std::function<void()> onHello;
  std::function<void(const LinkFrame&)> onFrame;
  std::function<void(std::uint8_t)> onControl;
  std::vector<std::string> frames;

  void hear(std::uint8_t byte) {
    if (!frame_.empty()) {
      frame_ += static_cast<char>(byte);
      if (frame_.size() == 3) {
        int high = hexDigitValue(frame_[1]);
        int low = hexDigitValue(frame_[2]);
        wanted_ = high < 0 || low < 0 ? 3 : static_cast<std::size_t>(kFrameOverhead + 2 * (high << 4 | low));
      }
      if (frame_.size() >= 3 && frame_.size() == wanted_) {
        frames.push_back(frame_);
        auto decoded = decodeFrame(frame_, kMaxSentFrameCount);
        frame_.clear();
        if (decoded && onFrame) onFrame(*decoded);
      }
      return;
    }
    if (byte == LINK_FRAME_START) {
      frame_ = ":";
      wanted_ = 3;
    } else if (byte == LINK_HELLO_LF && lastByte_ == LINK_HELLO_CR) {
      if (onHello) onHello();
    } else if (byte != LINK_HELLO_CR && onControl) {
      onControl(byte);
    }
    lastByte_ = byte;
  }

 private:
  std::string frame_;
  std::size_t wanted_ = 0;
  std::uint8_t lastByte_ = 0;
};

}  // namespace mivora::link::testing
