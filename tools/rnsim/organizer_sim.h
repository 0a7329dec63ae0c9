#pragma once
// The organizer's side of one transfer, played over a pseudo-terminal: as
// the sender it says hello until the PC is ready and sends its categories
// and records, each answered; as the receiver it answers the PC's hello and
// acknowledges what arrives.  Faults can be injected once each: a damaged
// frame, a lost, duplicated or garbled byte, "?" for a record, "$" for a
// category, and at any stage of the transfer "!", the double quote, silence
// or vanishing from the line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "organizer_data.h"
#include "organizer_line.h"

namespace mivora::rnsim {

enum class OrganizerRole : std::uint8_t {
  Send,     // the organizer sends: the PC receives
  Receive,  // the organizer receives: the PC transmits
};

// Where in a transfer a fault strikes: instead of the organizer's hello or
// its answer to the PC's; instead of the Nth category frame or the answer to
// it; instead of the Nth record or the answer to it; instead of the
// end-of-transmission frame or the answer to it.
enum class Stage : std::uint8_t { None, Handshake, Category, Record, End };

struct FaultPoint {
  Stage stage = Stage::None;
  int number = 1;  // the Nth category or record (from 1)
  bool operator==(const FaultPoint&) const = default;
};
// "handshake", "category", "category:N", "record", "record:N", "end", or a
// bare number N for "record:N".  False for anything else.
bool parseFaultPoint(std::string_view text, FaultPoint& point);

struct SimOptions {
  OrganizerRole role = OrganizerRole::Receive;
  int baud = 9600;  // line-rate throttle; 0 for none
  // Largest frame count the organizer takes.  The PC may put 129 bytes in a
  // text frame, so the default takes them.
  int maxFrameCount = 129;

  // Faults (record and frame numbers count from 1; 0 = none).
  int damageFrame = 0;    // garble this frame on the line (in the direction of the data)
  // Bytes of the data stream (the frames, counted from the first one) in the
  // direction of the data: dropped, sent twice, or changed as line noise
  // changes a byte (a pseudo-terminal raises no parity or framing flags, so
  // noise is how a line error shows on it).
  int loseByte = 0;
  int duplicateByte = 0;
  int noiseByte = 0;
  int resendRecord = 0;   // receiving: answer "?" to this record once
  // Sending: after a "?" for a piece of a free file, send the piece again
  // alone, as some organizers do, instead of the file's header and then the
  // piece, as the protocol has it.
  bool resendWithoutHeader = false;
  std::vector<std::uint16_t> refuseCategories;  // receiving: answer "$" to these
  // Receiving as this organizer model (0..15): categories it lacks
  // (business cards, to-dos, free files) are answered "$".  -1: any model.
  int model = -1;
  int abortAtRecord = 0;  // send "!" instead of this record, or in answer to it
  bool silent = false;    // never answer, never send
  int silentAfterRecords = 0;  // go silent after this many records
  FaultPoint abortAt;     // send "!" there
  FaultPoint errorAt;     // send the double quote there
  FaultPoint silentAt;    // from there on answer nothing, send nothing
  FaultPoint vanishAt;    // leave the line there without a word

  int startWaitMs = 120000;   // how long to wait for the PC at the start
  int replyTimeoutMs = 10000; // how long to wait for any one answer
  int helloIntervalMs = 300;  // hello repeated this often while sending
};

enum class SimOutcome : std::uint8_t {
  Done,            // the transfer ended normally
  CancelledByPc,   // the PC sent "!"
  ErrorFromPc,     // the PC sent the double quote
  AbortedHere,     // the organizer sent "!" (fault injection)
  NoPc,            // the PC never started
  TimedOut,        // the PC stopped answering
  LineGone,        // the pseudo-terminal failed
  Silent,          // the organizer stayed silent as asked
  ErrorSentHere,   // the organizer sent the double quote (fault injection)
  Vanished,        // the organizer left the line (fault injection)
};
const char* simOutcomeName(SimOutcome outcome);

struct SimReport {
  SimOutcome outcome = SimOutcome::Done;
  OrganizerData received;      // receiving: categories and records acknowledged
  int recordsSent = 0;         // sending: records acknowledged by the PC
  int resendsAsked = 0;        // "?" the organizer sent or received
  int categoriesRefused = 0;   // "$" sent or received
  std::uint64_t bytesOut = 0;  // bytes the organizer put on the line
  std::uint64_t bytesIn = 0;   // bytes it took from the line
  std::int64_t elapsedMicros = 0;
};

// Plays one transfer; data is what the organizer sends (role Send).
SimReport runOrganizer(OrganizerLine& line, const SimOptions& options, const OrganizerData& data);

}  // namespace mivora::rnsim
