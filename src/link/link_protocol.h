#pragma once
// The organizer link's wire vocabulary: control bytes, frame types, the
// results of the step machines and the outcomes of reading a frame.
#include <cstdint>

namespace mivora::link {

// Single control bytes outside frames.
inline constexpr std::uint8_t LINK_HELLO_CR = 0x0D;  // the hello is CR LF
inline constexpr std::uint8_t LINK_HELLO_LF = 0x0A;
inline constexpr std::uint8_t LINK_READY = 0x11;     // DC1
inline constexpr std::uint8_t LINK_ACK = '#';
inline constexpr std::uint8_t LINK_RESEND = '?';
inline constexpr std::uint8_t LINK_SKIP = '$';
inline constexpr std::uint8_t LINK_ABORT = '!';
inline constexpr std::uint8_t LINK_ERROR = '"';
inline constexpr std::uint8_t LINK_XOFF = 0x13;
inline constexpr std::uint8_t LINK_FRAME_START = ':';

// Frame types.
inline constexpr std::uint8_t FRAME_DATA = 0x00;
inline constexpr std::uint8_t FRAME_END_OF_RECORD = 0x01;
inline constexpr std::uint8_t FRAME_CATEGORY = 0x02;
inline constexpr std::uint8_t FRAME_END_OF_TRANSMISSION = 0xFF;

// Frame addresses the protocol itself gives meaning to.
inline constexpr std::uint16_t kAddressMarkedRecord = 0x8000;  // end of record: attribute bit 0x0001 set
inline constexpr std::uint16_t kAddressTextBase = 0x8000;      // text frame: 0x8000 + text bytes before it
inline constexpr std::uint16_t kAddressTextEnd = 0x9000;       // first address above the text range

// A frame carries at most this many data bytes when received; the sender
// may put 129 in a text frame (128 characters and the separator).
inline constexpr int kMaxReceivedFrameCount = 128;
inline constexpr int kMaxSentFrameCount = 129;
// ":" + count + address + type + checksum, without data.
inline constexpr int kFrameOverhead = 11;
// The receive side's frame buffer and the send side's group buffer.
inline constexpr int kReceiveFrameBufferSize = 268;
inline constexpr int kSendFrameBufferSize = 1084;

// No category on the wire yet.
inline constexpr int kNoCategory = 0xFF;
// The free-file category in the wire-kind numbering.
inline constexpr int kFreeFileKind = 7;

// Results of sendStep and receiveStep.
enum LinkResult : int {
  LINK_BUSY = 1,
  LINK_DONE = 2,
  LINK_NO_RESPONSE = 3,
  LINK_SEND_ERROR = 4,
  LINK_RECEIVE_ERROR = 5,
  LINK_PORT_ERROR = 6,
  LINK_CANCELLED = 7,
  LINK_STORE_ERROR = 8,
  LINK_CATEGORY_REFUSED = 9,
  LINK_CONNECTED = 11,
  LINK_NO_MEMORY = 12,
};

// Outcomes of readFrame.
enum FrameOutcome : int {
  kFrameDamaged = 5,
  kFrameAbandoned = 7,
  kFrameUnknownCategory = 9,
  kFrameTimedOut = 10,
  kFramePeerRestarted = 11,
  kFrameRecordComplete = 15,
  kFrameKnownCategory = 17,
  kFrameEndOfTransmission = 18,
};

// Answers of beginCategory.
inline constexpr int kCategoryAccepted = 0;
inline constexpr int kCategoryIncompatible = 9;
inline constexpr int kCategoryRefusedSilently = 14;
// beginCategory is called with this once when reception ends.
inline constexpr int kReceptionEnded = 0xFF;

// Answers of produceRecord.
inline constexpr int kRecordProduced = 15;
inline constexpr int kFreeFileHeaderProduced = 19;  // the two-field free-file header form
inline constexpr int kNothingLeft = 20;

}  // namespace mivora::link
