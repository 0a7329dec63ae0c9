/*
 * Plays the organizer's side of one transfer over an OrganizerLine, with faults injected at chosen
 * points. Organizer::run picks silence, sending or receiving; every outgoing frame passes through
 * transmit and every incoming byte through nextByte, where the one-shot byte faults (lost, noisy,
 * duplicated) and the damaged frame are counted and applied, while strike carries out the stage
 * faults at the handshake, the Nth category, the Nth record or the end. The sender says hello
 * until the PC is ready, then sends each category and its records, recovering from "?", then the
 * end frame; the receiver answers the hello, reads frames and gathers what it acknowledged into
 * the report.
 */
#include "organizer_sim.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "link/device_categories.h"
#include "link/frame.h"
#include "link/link_protocol.h"
#include "store/model_table.h"

namespace mivora::rnsim {

namespace {

using namespace mivora::link;

// How long a byte inside a frame may take before the frame counts as damaged.
constexpr int kInFrameTimeoutMs = 1000;
// The LF of a hello follows its CR within this time.
constexpr int kHelloLfMs = 100;

// Text frames longer than the organizer's own frames (the PC may send 129
// bytes) go out cut at 128, at the addresses their text offsets give.
constexpr std::size_t kOwnFrameBytes = 128;

bool isTextAddress(std::uint16_t address) {
  // Text addresses span 0x1000 from the text base; only frames at these addresses are cut into
  // 128-byte pieces when sent.
  return address >= kAddressTextBase && address < kAddressTextBase + 0x1000;
}

// A free-file record counts as a file's header when any of its frames sits at the flag or the name
// address.
bool isFreeFileHeader(const OrganizerRecord& record) {
  return std::any_of(record.frames.begin(), record.frames.end(), [](const DataFrame& f) {
    return f.address == ADDR_FREE_FILE_FLAG || f.address == ADDR_FREE_FILE_NAME;
  });
}

class Organizer {
 public:
  Organizer(OrganizerLine& line, const SimOptions& options) : line_(line), options_(options) {
    // The plain options apply only when the matching fault point is unset; silentAfterRecords 3
    // becomes silence at record 4, that is after three records.
    abortAt_ = options.abortAt;
    if (abortAt_.stage == Stage::None && options.abortAtRecord > 0) abortAt_ = {Stage::Record, options.abortAtRecord};
    silentAt_ = options.silentAt;
    if (silentAt_.stage == Stage::None && options.silentAfterRecords > 0)
      silentAt_ = {Stage::Record, options.silentAfterRecords + 1};
  }

  SimReport run(const OrganizerData& data) {
    const std::int64_t start = monotonicMicros();
    if (options_.silent) {
      report_.outcome = silence();
    } else if (options_.role == OrganizerRole::Send) {
      report_.outcome = sendAll(data);
    } else {
      report_.outcome = receiveAll();
    }
    report_.bytesOut = line_.bytesSent();
    report_.bytesIn = line_.bytesReceived();
    report_.elapsedMicros = monotonicMicros() - start;
    return report_;
  }

 private:
  // --- the line, with the faults of the outgoing and incoming data ---

  // Frames and replies; the hello goes straight to the line.
  bool transmit(std::string bytes, bool isFrame) {
    // Frame and byte counters run only over frames; replies from transmitByte and the hello bypass
    // them. With loseByte 5 the fifth frame byte is left out, and duplicateByte puts a byte on the
    // line twice.
    if (isFrame) {
      if (++framesOut_ == options_.damageFrame) garble(bytes);
      std::string onLine;
      for (char c : bytes) {
        ++bytesOut_;
        if (bytesOut_ == options_.loseByte) continue;
        if (bytesOut_ == options_.noiseByte) c = static_cast<char>(noise(static_cast<std::uint8_t>(c)));
        onLine += c;
        if (bytesOut_ == options_.duplicateByte) onLine += c;
      }
      bytes = std::move(onLine);
    }
    return line_.send(bytes);
  }

  // A byte as a burst of noise leaves it: two bits flipped, so that a hex
  // digit or a colon no longer is one.
  static std::uint8_t noise(std::uint8_t byte) { return static_cast<std::uint8_t>(byte ^ 0x50); }
  bool transmitByte(std::uint8_t byte) { return line_.send(std::string(1, static_cast<char>(byte))); }

  // Flips one digit of the checksum: the frame keeps its length but no
  // longer adds up.
  static void garble(std::string& frame) {
    // The last character is taken as a checksum digit: '0' becomes '1' and any other character
    // becomes '0'.
    char& digit = frame.back();
    digit = digit == '0' ? '1' : '0';
  }

  int nextByte(int timeoutMs) {
    // A duplicated byte is handed out once more without reading the line or counting it again.
    if (repeated_) return *std::exchange(repeated_, std::nullopt);
    for (;;) {
      int byte = line_.receive(timeoutMs);
      if (byte < 0) return byte;
      // Bytes count from the first frame on, as on the sending side.
      if (!countingIn_) return byte;
      ++bytesIn_;
      if (bytesIn_ == options_.loseByte) continue;
      if (bytesIn_ == options_.noiseByte) byte = noise(static_cast<std::uint8_t>(byte));
      if (bytesIn_ == options_.duplicateByte) repeated_ = byte;
      return byte;
    }
  }

  // The fault planned for this point of the transfer, carried out; empty
  // when there is none and the transfer goes on.
  std::optional<SimOutcome> strike(Stage stage, int number) {
    // Handshake and End match whatever number is given; Category and Record must match it. The
    // first matching fault wins, in the order vanish, silence, "!", double quote.
    auto at = [&](const FaultPoint& point) {
      return point.stage == stage && (stage == Stage::Handshake || stage == Stage::End || point.number == number);
    };
    if (at(options_.vanishAt)) return SimOutcome::Vanished;
    if (at(silentAt_)) return silence();
    if (at(abortAt_)) {
      transmitByte(LINK_ABORT);
      return SimOutcome::AbortedHere;
    }
    if (at(options_.errorAt)) {
      transmitByte(LINK_ERROR);
      return SimOutcome::ErrorSentHere;
    }
    return std::nullopt;
  }

  // Waits for one of the reply bytes; others (a DC1) are passed over.
  int awaitReply() {
    for (;;) {
      // Each byte read restarts the reply timeout; a timeout or a lost line comes back as its
      // negative code.
      int byte = nextByte(options_.replyTimeoutMs);
      if (byte < 0) return byte;
      if (byte == LINK_ACK || byte == LINK_RESEND || byte == LINK_SKIP || byte == LINK_ABORT || byte == LINK_ERROR) {
        return byte;
      }
    }
  }

  // After "?" the PC reads the line quiet and then says it is ready again.
  std::optional<SimOutcome> awaitReady() {
    for (;;) {
      int byte = nextByte(options_.replyTimeoutMs);
      if (byte == kLineGone) return SimOutcome::LineGone;
      if (byte == kNoByte) return SimOutcome::TimedOut;
      if (byte == LINK_READY) return std::nullopt;
      if (byte == LINK_ABORT) return SimOutcome::CancelledByPc;
      if (byte == LINK_ERROR) return SimOutcome::ErrorFromPc;
    }
  }

  // ACK, "?" and "$" give no outcome, so the caller goes on with them.
  static std::optional<SimOutcome> endingReply(int reply) {
    switch (reply) {
      case LINK_ABORT:
        return SimOutcome::CancelledByPc;
      case LINK_ERROR:
        return SimOutcome::ErrorFromPc;
      case kNoByte:
        return SimOutcome::TimedOut;
      case kLineGone:
        return SimOutcome::LineGone;
      default:
        return std::nullopt;
    }
  }

  // Reads and drops everything until the line stays quiet or the PC gives up.
  SimOutcome silence() {
    for (;;) {
      // Each byte read restarts the timeout, so the line must stay quiet for a whole
      // replyTimeoutMs before silence ends.
      int byte = nextByte(options_.replyTimeoutMs);
      if (byte < 0 || byte == LINK_ABORT || byte == LINK_ERROR) return SimOutcome::Silent;
    }
  }

  // --- the organizer sends ---

  SimOutcome sendAll(const OrganizerData& data) {
    if (auto ended = handshakeAsSender()) return *ended;
    int recordNumber = 0;
    int categoryNumber = 0;
    for (const OrganizerCategory& category : data.categories) {
      // Category numbers count refused categories too, and record numbers run on across all
      // categories.
      if (auto ended = strike(Stage::Category, ++categoryNumber)) return *ended;
      int reply = sendCategory(category.code);
      if (auto ended = endingReply(reply)) return *ended;
      if (reply == LINK_SKIP) {
        ++report_.categoriesRefused;
        continue;
      }
      // Stays pointing at the last header seen in this category, so each later piece of that file
      // can be preceded by it.
      const OrganizerRecord* fileHeader = nullptr;  // of the free file being sent
      for (const OrganizerRecord& record : category.records) {
        if (auto ended = strike(Stage::Record, ++recordNumber)) return *ended;
        const bool header = category.code == CATEGORY_FREE_FILE && isFreeFileHeader(record);
        if (header) fileHeader = &record;
        bool headerFirst = false;
        for (;;) {
          // The first pass sends only the record; after "?" the header may go first, and the
          // record goes only when the header is answered "#".
          reply = headerFirst ? sendRecord(*fileHeader) : LINK_ACK;
          if (reply == LINK_ACK) reply = sendRecord(record);
          if (auto ended = endingReply(reply)) return *ended;
          if (reply == LINK_ACK) break;
          if (reply != LINK_RESEND) continue;
          // "?": the category and the record go again once the PC is ready;
          // a piece of a free file goes after its file's header.
          ++report_.resendsAsked;
          if (auto ended = awaitReady()) return *ended;
          reply = sendCategory(category.code);
          if (auto ended = endingReply(reply)) return *ended;
          // Only a piece following a header gets the header first; the header itself, or a record
          // in a category without one, goes alone.
          headerFirst = fileHeader != nullptr && !header && !options_.resendWithoutHeader;
        }
        ++report_.recordsSent;
      }
    }
    if (auto ended = strike(Stage::End, 1)) return *ended;
    for (;;) {
      if (!transmit(endOfTransmissionFrame(), true)) return SimOutcome::LineGone;
      int reply = awaitReply();
      if (auto ended = endingReply(reply)) return *ended;
      if (reply != LINK_RESEND) return SimOutcome::Done;
      // A damaged end goes again once the PC is ready.
      ++report_.resendsAsked;
      if (auto ended = awaitReady()) return *ended;
    }
  }

  std::optional<SimOutcome> handshakeAsSender() {
    // A handshake fault strikes before the first hello, so none is sent.
    if (auto ended = strike(Stage::Handshake, 1)) return ended;
    const std::int64_t giveUp = monotonicMicros() + std::int64_t{options_.startWaitMs} * 1000;
    while (monotonicMicros() < giveUp) {
      if (!line_.send("\r\n")) return SimOutcome::LineGone;
      const std::int64_t next = monotonicMicros() + std::int64_t{options_.helloIntervalMs} * 1000;
      for (std::int64_t now = monotonicMicros(); now < next; now = monotonicMicros()) {
        // The wait is rounded up to whole milliseconds, so a remaining 1 microsecond still waits 1
        // ms rather than 0.
        int byte = nextByte(static_cast<int>((next - now + 999) / 1000));
        if (byte == kLineGone) return SimOutcome::LineGone;
        if (byte == LINK_READY) return std::nullopt;
        if (byte == LINK_ABORT) return SimOutcome::CancelledByPc;
      }
    }
    return SimOutcome::NoPc;
  }

  // Sends a category frame until it is answered with "#", "$" or an ending.
  int sendCategory(std::uint16_t code) {
    for (;;) {
      if (!transmit(categoryFrame(code), true)) return kLineGone;
      int reply = awaitReply();
      if (reply != LINK_RESEND) return reply;
      ++report_.resendsAsked;
      // awaitReady's ending becomes a reply byte: a cancel becomes "!", and every other ending
      // becomes kNoByte, which callers report as TimedOut.
      if (auto ended = awaitReady()) return *ended == SimOutcome::CancelledByPc ? LINK_ABORT : kNoByte;
    }
  }

  int sendRecord(const OrganizerRecord& record) {
    for (const DataFrame& frame : record.frames) {
      const bool text = isTextAddress(frame.address);
      std::size_t at = 0;
      do {
        // A 129-byte text frame at the text base goes as 128 bytes at the base and 1 byte at base
        // + 128; other frames go whole, and an empty frame still goes once.
        const std::size_t piece = text ? std::min(kOwnFrameBytes, frame.bytes.size() - at) : frame.bytes.size();
        const auto address = static_cast<std::uint16_t>(frame.address + (text ? at : 0));
        if (!transmit(frameText(FRAME_DATA, address,
                                std::span(reinterpret_cast<const std::uint8_t*>(frame.bytes.data()) + at, piece)),
                      true)) {
          return kLineGone;
        }
        at += piece;
      } while (at < frame.bytes.size());
    }
    // The reply to the end-of-record frame is the answer to the whole record.
    if (!transmit(endOfRecordFrame(record.marked), true)) return kLineGone;
    return awaitReply();
  }

  // --- the organizer receives ---

  SimOutcome receiveAll() {
    if (auto ended = handshakeAsReceiver()) return *ended;
    // record gathers Data frames until end-of-record; refusing marks the current category as
    // answered "$"; awaitingHello drops frames after a "?" until the PC's hello; resendDone keeps
    // the "?" for resendRecord to one.
    std::optional<OrganizerRecord> record;
    bool refusing = false;
    bool resendDone = false;
    bool awaitingHello = false;
    int frameNumber = 0;
    int categoryNumber = 0;
    for (;;) {
      int byte = nextByte(options_.replyTimeoutMs);
      if (byte == kLineGone) return SimOutcome::LineGone;
      if (byte == kNoByte) return SimOutcome::TimedOut;
      if (byte == LINK_ABORT) return SimOutcome::CancelledByPc;
      if (byte == LINK_ERROR) return SimOutcome::ErrorFromPc;
      if (byte == LINK_HELLO_CR) {
        // The PC's hello again (after a "?"): ready again, record dropped.
        if (nextByte(kHelloLfMs) == LINK_HELLO_LF) {
          record.reset();
          awaitingHello = false;
          transmitByte(LINK_READY);
        }
        continue;
      }
      // Bytes outside a frame, such as a DC1, are passed over.
      if (byte != LINK_FRAME_START) continue;

      int interruption = 0;
      std::optional<LinkFrame> frame = readFrameAfterColon(interruption);
      if (interruption == LINK_ABORT) return SimOutcome::CancelledByPc;
      if (interruption == LINK_ERROR) return SimOutcome::ErrorFromPc;
      if (interruption == LINK_HELLO_LF) {
        record.reset();
        awaitingHello = false;
        transmitByte(LINK_READY);
        continue;
      }
      // After a "?" the rest of the record is passed over until the PC
      // starts again with its hello.
      if (awaitingHello) continue;
      // damageFrame counts only frames that arrived whole and were not passed over after a "?".
      if (frame && ++frameNumber == options_.damageFrame) frame.reset();
      if (!frame) {
        ++report_.resendsAsked;
        record.reset();
        awaitingHello = true;
        transmitByte(LINK_RESEND);
        continue;
      }
      switch (frame->type) {
        case FRAME_CATEGORY: {
          if (auto ended = strike(Stage::Category, ++categoryNumber)) return *ended;
          // The code is big-endian in the first two data bytes; shorter data gives code 0.
          std::uint16_t code = frame->data.size() >= 2 ? static_cast<std::uint16_t>(frame->data[0] << 8 | frame->data[1]) : 0;
          refusing = std::find(options_.refuseCategories.begin(), options_.refuseCategories.end(), code) !=
                         options_.refuseCategories.end() ||
                     !modelHolds(code);
          record.reset();
          if (refusing) {
            ++report_.categoriesRefused;
            transmitByte(LINK_SKIP);
            break;
          }
          // A category sent again after a "?" continues the same one.
          if (report_.received.categories.empty() || report_.received.categories.back().code != code) {
            report_.received.categories.push_back({code, {}});
          }
          transmitByte(LINK_ACK);
          break;
        }
        case FRAME_DATA:
          if (!record) record.emplace();
          record->frames.push_back({frame->address, std::string(frame->data.begin(), frame->data.end())});
          break;
        case FRAME_END_OF_RECORD: {
          if (!record) record.emplace();
          record->marked = (frame->address & kAddressMarkedRecord) != 0;
          // The number comes from the count of records received so far, so a record sent again
          // after its "?" keeps the same number.
          const int recordNumber = static_cast<int>(report_.received.recordCount()) + 1;
          if (auto ended = strike(Stage::Record, recordNumber)) return *ended;
          if (recordNumber == options_.resendRecord && !resendDone) {
            resendDone = true;
            ++report_.resendsAsked;
            record.reset();
            awaitingHello = true;
            transmitByte(LINK_RESEND);
            break;
          }
          // Records of a refused category are still answered "#" but not kept.
          if (!refusing && !report_.received.categories.empty()) {
            report_.received.categories.back().records.push_back(std::move(*record));
          }
          record.reset();
          transmitByte(LINK_ACK);
          break;
        }
        case FRAME_END_OF_TRANSMISSION:
          if (auto ended = strike(Stage::End, 1)) return *ended;
          transmitByte(LINK_ACK);
          return SimOutcome::Done;
        default:
          break;
      }
    }
  }

  std::optional<SimOutcome> handshakeAsReceiver() {
    // Waits for CR LF until startWaitMs runs out; a handshake fault replaces the ready answer, and
    // input counting starts only once ready is sent.
    const std::int64_t giveUp = monotonicMicros() + std::int64_t{options_.startWaitMs} * 1000;
    for (std::int64_t now = monotonicMicros(); now < giveUp; now = monotonicMicros()) {
      int byte = nextByte(static_cast<int>((giveUp - now + 999) / 1000));
      if (byte == kLineGone) return SimOutcome::LineGone;
      if (byte == LINK_ABORT) return SimOutcome::CancelledByPc;
      if (byte == LINK_HELLO_CR && nextByte(kHelloLfMs) == LINK_HELLO_LF) {
        if (auto ended = strike(Stage::Handshake, 1)) return ended;
        transmitByte(LINK_READY);
        countingIn_ = true;
        return std::nullopt;
      }
    }
    return SimOutcome::NoPc;
  }

  // Whether the organizer model holds records of category code.
  bool modelHolds(std::uint16_t code) const {
    // A negative model holds every category.
    if (options_.model < 0) return true;
    struct Needs {
      std::uint16_t code;
      int attribute;
    };
    static constexpr Needs kNeeds[] = {{link::CATEGORY_BUSINESS_CARD, store::MODEL_BUSINESS_CARDS},
                                       {link::CATEGORY_TODO, store::MODEL_TO_DO},
                                       {link::CATEGORY_FREE_FILE, store::MODEL_FREE_FILES}};
    for (const Needs& n : kNeeds) {
      if (n.code == code) return store::modelHas(options_.model, n.attribute);
    }
    return true;
  }

  // The rest of a frame after its ":"; empty when it is damaged.  The PC
  // may break off inside it: "!" or the double quote (it gave up), or a
  // hello (it starts again; interruption is then LINK_HELLO_LF).
  std::optional<LinkFrame> readFrameAfterColon(int& interruption) {
    // Reads the colon plus two hex count digits, rejects a count above maxFrameCount, then reads
    // up to kFrameOverhead + 2 * count characters: a count of 0x10 wants kFrameOverhead + 32. A
    // byte not arriving within kInFrameTimeoutMs counts as damage.
    std::string text(1, static_cast<char>(LINK_FRAME_START));
    std::size_t wanted = 3;
    while (text.size() < wanted) {
      int byte = nextByte(kInFrameTimeoutMs);
      if (byte < 0) return std::nullopt;
      if (byte == LINK_ABORT || byte == LINK_ERROR) {
        interruption = byte;
        return std::nullopt;
      }
      if (byte == LINK_HELLO_CR) {
        if (nextByte(kHelloLfMs) == LINK_HELLO_LF) interruption = LINK_HELLO_LF;
        return std::nullopt;
      }
      text += static_cast<char>(byte);
      if (text.size() == 3) {
        int high = hexDigitValue(text[1]);
        int low = hexDigitValue(text[2]);
        if (high < 0 || low < 0 || (high << 4 | low) > options_.maxFrameCount) return std::nullopt;
        wanted = static_cast<std::size_t>(kFrameOverhead + 2 * (high << 4 | low));
      }
    }
    // decodeFrame makes the final check of the characters gathered.
    return decodeFrame(text, options_.maxFrameCount);
  }

  OrganizerLine& line_;
  const SimOptions& options_;
  SimReport report_;
  int framesOut_ = 0;
  int bytesOut_ = 0;
  int bytesIn_ = 0;
  bool countingIn_ = false;
  std::optional<int> repeated_;  // a byte taken twice
  FaultPoint abortAt_;
  FaultPoint silentAt_;
};

}  // namespace

const char* simOutcomeName(SimOutcome outcome) {
  switch (outcome) {
    case SimOutcome::Done:
      return "done";
    case SimOutcome::CancelledByPc:
      return "cancelled by the PC";
    case SimOutcome::ErrorFromPc:
      return "ended by the PC after an error";
    case SimOutcome::AbortedHere:
      return "abandoned by the organizer";
    case SimOutcome::NoPc:
      return "the PC never started";
    case SimOutcome::TimedOut:
      return "the PC stopped answering";
    case SimOutcome::LineGone:
      return "the line is gone";
    case SimOutcome::Silent:
      return "stayed silent";
    case SimOutcome::ErrorSentHere:
      return "ended by the organizer after an error";
    case SimOutcome::Vanished:
      return "left the line";
  }
  return "?";
}

// A bare number is a record; a name may carry ":N" only if it is numbered. N must be all decimal
// digits and above zero, and point is changed only on success.
bool parseFaultPoint(std::string_view text, FaultPoint& point) {
  struct Name {
    std::string_view name;
    Stage stage;
    bool numbered;
  };
  static constexpr Name kNames[] = {{"handshake", Stage::Handshake, false},
                                    {"category", Stage::Category, true},
                                    {"record", Stage::Record, true},
                                    {"end", Stage::End, false}};
  auto number = [](std::string_view digits, int& value) {
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() && value > 0;
  };
  FaultPoint parsed;
  // A leading digit makes "7" mean record 7; "7x" or "0" is rejected.
  if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
    parsed.stage = Stage::Record;
    if (!number(text, parsed.number)) return false;
    point = parsed;
    return true;
  }
  const std::size_t colon = text.find(':');
  const std::string_view name = text.substr(0, colon);
  for (const Name& n : kNames) {
    if (n.name != name) continue;
    parsed.stage = n.stage;
    // "category" without a colon keeps number 1, and "handshake:2" is rejected.
    if (colon != std::string_view::npos && (!n.numbered || !number(text.substr(colon + 1), parsed.number))) return false;
    point = parsed;
    return true;
  }
  return false;
}

SimReport runOrganizer(OrganizerLine& line, const SimOptions& options, const OrganizerData& data) {
  // Each call builds a fresh Organizer, so its counters and one-shot faults start anew for every
  // transfer.
  return Organizer(line, options).run(data);
}

}  // namespace mivora::rnsim
