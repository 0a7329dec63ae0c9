#pragma once
// An organizer in virtual time for the fault tests: it plays either side of
// a transfer against the link's step machines on a FakeSerialPort (the PC's
// hellos, frames and replies heard byte by byte, its own sent as scheduled
// arrivals) and injects one fault at one stage of the transfer, in the
// direction of the data.  Time-outs of minutes run in milliseconds.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fake_serial_port.h"
#include "forwarding_port.h"
#include "link/frame.h"
#include "link/link_protocol.h"
#include "link_test_codec.h"
#include "platform/clock.h"

namespace mivora::link::testing {

enum class FaultClass : std::uint8_t {
  DamagedFrame,    // a frame (or hello) whose last character is changed
  LostByte,        // one byte of it never arrives
  DuplicatedByte,  // one byte of it arrives twice
  LineError,       // one byte of it arrives with a parity error flagged
  Resend,          // "?" in place of the organizer's answer (or before what it sends)
  Skip,            // "$" likewise
  Abort,           // "!" in place of the answer or of what the organizer sends
  Error,           // the double quote likewise
  Silence,         // from there on the organizer says nothing
  Vanish,          // from there on the organizer is gone from the line
};

// Where: the handshake (the first hello and its answer), the second
// category frame, the second record, the end of transmission.
enum class FaultStage : std::uint8_t { Handshake, Category, Record, End };

struct InjectedFault {
  FaultClass fault;
  FaultStage stage;
};

inline bool isByteFault(FaultClass f) {
  return f == FaultClass::DamagedFrame || f == FaultClass::LostByte || f == FaultClass::DuplicatedByte ||
         f == FaultClass::LineError;
}

// The port the link uses: the fake port, with the organizer given a moment
// whenever the link waits (so that it can repeat its hello or give up on a
// frame that stopped half way).
template <typename Organizer>
class TickingPort final : public ForwardingPort {
 public:
  TickingPort(FakeSerialPort& port, Organizer& organizer) : ForwardingPort(port), port_(port), organizer_(organizer) {}
  int open(int p, std::uint16_t r, std::uint16_t t, std::uint16_t i, std::uint16_t b) override {
    int result = ForwardingPort::open(p, r, t, i, b);
    organizer_.lineOpened();
    return result;
  }
  void waitFor(LineEvent event, int timeoutMs) override {
    // Wait in short slices, so that the organizer's own timers run.
    const std::int64_t until = organizer_.now() + std::max(timeoutMs, 1);
    while (organizer_.now() < until) {
      port_.waitFor(event, static_cast<int>(std::min<std::int64_t>(until - organizer_.now(), 50)));
      organizer_.tick();
      if (event == LineEvent::Input && port_.inputWaiting()) return;
    }
  }

 private:
  FakeSerialPort& port_;
  Organizer& organizer_;
};

class VirtualOrganizer {
 public:
  static constexpr int kReplyDelayMs = 5;
  static constexpr int kHelloIntervalMs = 300;
  static constexpr int kInFrameTimeoutMs = 1000;

  VirtualOrganizer(FakeSerialPort& port, platform::FakeClock& clock, std::optional<InjectedFault> fault)
      : port_(port), clock_(clock), fault_(fault) {
    port_.onByteSent = [this](std::uint8_t b) { hear(b); };
  }

  // The organizer receives (the PC transmits).  A byte fault strikes the
  // byte at heardTarget of what the PC sends (found from a run without it).
  void playReceiver(std::size_t heardTarget = 0) {
    sending_ = false;
    heardTarget_ = heardTarget;
  }
  // The organizer sends records (the PC receives).
  void playSender(std::vector<WireRecord> records) {
    sending_ = true;
    for (const WireRecord& r : records) {
      std::uint16_t code = codec_.categoryCode(r.kind);
      if (categories_.empty() || categories_.back().first != code) categories_.push_back({code, {}});
      categories_.back().second.push_back(r);
    }
  }

  std::int64_t now() const { return clock_.monotonicMs(); }
  void lineOpened() {
    if (sending_ && !started_) {
      started_ = true;
      nextHelloAt_ = now() + 1000;
    }
  }

  void tick() {
    if (ended_) return;
    if (sending_ && !ready_ && started_ && now() >= nextHelloAt_) {
      nextHelloAt_ = now() + kHelloIntervalMs;
      sayHello();
    }
    if (!sending_ && !frame_.empty() && now() - lastHeardAt_ > kInFrameTimeoutMs) {
      frame_.clear();
      if (!awaitingHello_) askResend();
    }
  }

  // --- what the test reads back ---
  std::vector<WireRecord> stored;  // receiving: the records acknowledged
  std::string heard;               // every byte the PC sent, as sent
  bool ended() const { return ended_; }
  // Whether the fault struck (it strikes once).
  bool struck() const { return struck_; }

 private:
  // --- faults ---

  bool strikes(FaultStage stage) {
    if (!fault_ || fault_->stage != stage || struck_) return false;
    struck_ = true;
    return true;
  }
  // Whether a fault other than a byte fault strikes here.
  bool controlStrikes(FaultStage stage) { return fault_ && !isByteFault(fault_->fault) && strikes(stage); }
  // A control fault in place of what the organizer would say next; true
  // when the organizer says no more.
  bool controlFault() {
    switch (fault_->fault) {
      case FaultClass::Resend:
        reply(LINK_RESEND);
        return false;
      case FaultClass::Skip:
        reply(LINK_SKIP);
        return false;
      case FaultClass::Abort:
        reply(LINK_ABORT);
        break;
      case FaultClass::Error:
        reply(LINK_ERROR);
        break;
      default:
        break;
    }
    ended_ = true;
    return true;
  }

  // Puts bytes on the line towards the PC; a byte fault of the stage
  // strikes the byte at offset (the last byte for a damaged frame).
  void transmit(std::string bytes, std::optional<FaultStage> stage = std::nullopt, std::size_t offset = 4) {
    if (stage && fault_ && isByteFault(fault_->fault) && strikes(*stage)) {
      offset = std::min(offset, bytes.size() - 1);
      switch (fault_->fault) {
        case FaultClass::DamagedFrame: {
          char& last = bytes.back();
          last = last == '0' ? '1' : '0';
          break;
        }
        case FaultClass::LostByte:
          bytes.erase(offset, 1);
          break;
        case FaultClass::DuplicatedByte:
          bytes.insert(offset, 1, bytes[offset]);
          break;
        case FaultClass::LineError:
          port_.deliver(bytes.substr(0, offset), kReplyDelayMs);
          port_.deliver(bytes.substr(offset, 1), 0, kStatusParityError);
          port_.deliver(bytes.substr(offset + 1), 0);
          return;
        default:
          break;
      }
    }
    port_.deliver(bytes, kReplyDelayMs);
  }
  void reply(std::uint8_t byte) { port_.deliver(std::string(1, static_cast<char>(byte)), kReplyDelayMs); }

  // --- the PC's bytes ---

  void hear(std::uint8_t byte) {
    heard += static_cast<char>(byte);
    if (ended_) return;
    std::vector<std::uint8_t> bytes{byte};
    if (!sending_ && fault_ && isByteFault(fault_->fault) && heard.size() == heardTarget_ && strikes(fault_->stage)) {
      switch (fault_->fault) {
        case FaultClass::DamagedFrame:
          bytes[0] = byte == '0' ? '1' : '0';
          break;
        case FaultClass::LostByte:
          bytes.clear();
          break;
        case FaultClass::DuplicatedByte:
          bytes.push_back(byte);
          break;
        case FaultClass::LineError:
          lineError_ = true;
          break;
        default:
          break;
      }
    }
    for (std::uint8_t b : bytes) {
      if (sending_) {
        heardAsSender(b);
      } else {
        heardAsReceiver(b);
      }
    }
  }

  // --- the organizer receives ---

  void heardAsReceiver(std::uint8_t byte) {
    lastHeardAt_ = now();
    if (frame_.empty()) {
      if (byte == LINK_FRAME_START) {
        frame_ = ":";
        wanted_ = 3;
      } else if (byte == LINK_HELLO_LF && lastByte_ == LINK_HELLO_CR && !std::exchange(lineError_, false)) {
        helloHeard();
      } else if (byte == LINK_ABORT || byte == LINK_ERROR) {
        ended_ = true;
      }
      lastByte_ = byte;
      return;
    }
    // A hello inside a frame breaks the frame off: the PC starts again.
    const std::uint8_t before = std::exchange(lastByte_, byte);
    if (byte == LINK_HELLO_CR) return;
    if (byte == LINK_HELLO_LF && before == LINK_HELLO_CR) {
      frame_.clear();
      helloHeard();
      return;
    }
    frame_ += static_cast<char>(byte);
    if (frame_.size() == 3) {
      int high = hexDigitValue(frame_[1]);
      int low = hexDigitValue(frame_[2]);
      wanted_ = high < 0 || low < 0 ? 3 : static_cast<std::size_t>(kFrameOverhead + 2 * (high << 4 | low));
    }
    if (frame_.size() < wanted_) return;
    std::optional<LinkFrame> frame = decodeFrame(frame_, kMaxSentFrameCount);
    frame_.clear();
    if (std::exchange(lineError_, false)) frame.reset();
    if (awaitingHello_) return;
    if (!frame) {
      askResend();
      return;
    }
    frameHeard(*frame);
  }

  void askResend() {
    record_.clear();
    awaitingHello_ = true;
    reply(LINK_RESEND);
  }

  void helloHeard() {
    record_.clear();
    awaitingHello_ = false;
    if (++hellos_ == 1 && controlStrikes(FaultStage::Handshake)) {
      controlFault();
      return;
    }
    reply(LINK_READY);
  }

  void frameHeard(const LinkFrame& frame) {
    switch (frame.type) {
      case FRAME_CATEGORY: {
        record_.clear();
        kind_ = -1;
        std::uint16_t code = frame.data.size() >= 2 ? static_cast<std::uint16_t>(frame.data[0] << 8 | frame.data[1]) : 0;
        for (auto [kind, known] : kTestCategories) {
          if (known == code) kind_ = kind;
        }
        if (code != lastCategory_) ++categoriesHeard_;
        lastCategory_ = code;
        if (categoriesHeard_ == 2 && controlStrikes(FaultStage::Category)) {
          if (controlFault()) return;
          if (fault_->fault == FaultClass::Resend) awaitingHello_ = true;
          if (fault_->fault == FaultClass::Skip) refusing_ = code;
          return;
        }
        reply(code == refusing_ ? LINK_SKIP : LINK_ACK);
        return;
      }
      case FRAME_DATA:
        for (std::uint8_t b : frame.data) record_ += b == '\n' ? '\t' : static_cast<char>(b);
        return;
      case FRAME_END_OF_RECORD: {
        if (stored.size() + 1 == 2 && controlStrikes(FaultStage::Record)) {
          if (controlFault()) return;
          if (fault_->fault == FaultClass::Resend) awaitingHello_ = true;
          record_.clear();
          return;
        }
        if (lastCategory_ != refusing_) stored.push_back({kind_, record_, frame.address == kAddressMarkedRecord});
        record_.clear();
        reply(LINK_ACK);
        return;
      }
      case FRAME_END_OF_TRANSMISSION:
        if (controlStrikes(FaultStage::End)) {
          controlFault();
          return;
        }
        reply(LINK_ACK);
        ended_ = true;
        return;
      default:
        return;
    }
  }

  // --- the organizer sends ---

  void sayHello() {
    if (++hellos_ == 1) {
      // A "?" or "$" goes before the hello; the rest instead of it.
      if (controlStrikes(FaultStage::Handshake) && controlFault()) return;
      transmit("\r\n", FaultStage::Handshake, 1);
      return;
    }
    transmit("\r\n");
  }

  void heardAsSender(std::uint8_t byte) {
    if (byte == LINK_ABORT || byte == LINK_ERROR) {
      ended_ = true;
      return;
    }
    if (!ready_) {
      if (byte == LINK_READY) {
        ready_ = true;
        sendCategory();
      }
      return;
    }
    if (awaitingReady_) {
      if (byte == LINK_READY) {
        awaitingReady_ = false;
        if (awaiting_ == Awaiting::End) {
          sendEnd();
        } else {
          // The category and the record again.
          resendRecordAfterCategory_ = awaiting_ == Awaiting::Record;
          sendCategory();
        }
      }
      return;
    }
    if (byte == LINK_RESEND) {
      awaitingReady_ = true;
      return;
    }
    switch (awaiting_) {
      case Awaiting::Category:
        if (byte == LINK_SKIP) {
          nextCategory();
        } else if (byte == LINK_ACK) {
          if (std::exchange(resendRecordAfterCategory_, false)) {
            sendRecord();
          } else {
            recordIndex_ = 0;
            sendRecord();
          }
        }
        return;
      case Awaiting::Record:
        if (byte == LINK_ACK) {
          ++recordsSent_;
          ++recordIndex_;
          if (recordIndex_ < categories_[categoryIndex_].second.size()) {
            sendRecord();
          } else {
            nextCategory();
          }
        }
        return;
      case Awaiting::End:
        if (byte == LINK_ACK) ended_ = true;
        return;
      default:
        return;
    }
  }

  // A "?" or "$" goes before what the organizer sends; the rest instead of it.
  bool sendingFaultAt(FaultStage stage) { return controlStrikes(stage) && controlFault(); }

  void nextCategory() {
    ++categoryIndex_;
    recordIndex_ = 0;
    if (categoryIndex_ >= categories_.size()) {
      sendEnd();
    } else {
      sendCategory();
    }
  }

  void sendCategory() {
    awaiting_ = Awaiting::Category;
    const bool second = categoryIndex_ == 1 && !resendRecordAfterCategory_ && !categorySent_[1];
    if (categoryIndex_ < 2) categorySent_[categoryIndex_] = true;
    if (second && sendingFaultAt(FaultStage::Category)) return;
    transmit(categoryFrame(categories_[categoryIndex_].first),
             second ? std::optional(FaultStage::Category) : std::nullopt);
  }

  void sendRecord() {
    awaiting_ = Awaiting::Record;
    const WireRecord& r = categories_[categoryIndex_].second[recordIndex_];
    const bool second = recordsSent_ == 1 && !secondRecordSent_;
    secondRecordSent_ = secondRecordSent_ || recordsSent_ == 1;
    if (second && sendingFaultAt(FaultStage::Record)) return;
    OutgoingRecord record;
    record.text = r.text;
    record.attributeFlag = r.marked;
    std::string frames;
    while (codec_.buildFrames(record, frames)) {
    }
    // The record's first data frame takes the fault, in its data.
    transmit(frames, second ? std::optional(FaultStage::Record) : std::nullopt, 12);
  }

  void sendEnd() {
    awaiting_ = Awaiting::End;
    const bool first = !endSent_;
    endSent_ = true;
    if (first && sendingFaultAt(FaultStage::End)) return;
    transmit(endOfTransmissionFrame(), first ? std::optional(FaultStage::End) : std::nullopt);
  }

  FakeSerialPort& port_;
  platform::FakeClock& clock_;
  std::optional<InjectedFault> fault_;
  PlainCodec codec_;
  bool struck_ = false;
  bool ended_ = false;
  bool sending_ = false;
  int hellos_ = 0;

  // receiving
  std::size_t heardTarget_ = 0;
  std::string frame_;
  std::size_t wanted_ = 0;
  std::uint8_t lastByte_ = 0;
  bool lineError_ = false;
  bool awaitingHello_ = false;
  std::int64_t lastHeardAt_ = 0;
  std::string record_;
  int kind_ = -1;
  std::uint16_t lastCategory_ = 0;
  std::uint16_t refusing_ = 0;
  int categoriesHeard_ = 0;

  // sending
  enum class Awaiting : std::uint8_t { Nothing, Category, Record, End };
  std::vector<std::pair<std::uint16_t, std::vector<WireRecord>>> categories_;
  bool started_ = false;
  bool ready_ = false;
  bool awaitingReady_ = false;
  bool resendRecordAfterCategory_ = false;
  bool categorySent_[2] = {false, false};
  bool secondRecordSent_ = false;
  bool endSent_ = false;
  std::int64_t nextHelloAt_ = 0;
  Awaiting awaiting_ = Awaiting::Nothing;
  std::size_t categoryIndex_ = 0;
  std::size_t recordIndex_ = 0;
  int recordsSent_ = 0;
};

}  // namespace mivora::link::testing
