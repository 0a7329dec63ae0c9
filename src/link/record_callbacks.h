#pragma once
// What the link needs from the record side.  The step machines move opaque
// record texts and category codes; which records go out, how a record is cut
// into frames with field addresses, and how received frames become a record
// belong to the device record encoding behind these two interfaces.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "link/link_protocol.h"

namespace mivora::link {

// One record on its way to the organizer, with the frame builder's cursor.
struct OutgoingRecord {
  std::string text;              // the record text as it goes on the wire (after conversions)
  bool attributeFlag = false;    // record flag 0x0001: the organizer's mark
  int wireKind = kNoCategory;    // category in the wire-kind numbering
  std::uint32_t byteSize = 0;    // added to the progress count when acknowledged
  bool freeFileHeader = false;   // produced with kFreeFileHeaderProduced
  // Frame builder state; the send machine sets both to 0 to rewind a record.
  std::size_t cursor = 0;         // next unread byte of text
  std::size_t textBytesSent = 0;  // text bytes in earlier text frames (the 0x8000 + n address)

  void rewind() {
    cursor = 0;
    textBytesSent = 0;
  }
};

// The installed record callbacks: the store-backed or the disk-file ones.
class RecordCallbacks {
 public:
  virtual ~RecordCallbacks() = default;

  // Fills record with the next record to send (its text, flag, wire kind and
  // byte size) and answers kRecordProduced or kFreeFileHeaderProduced, or
  // kNothingLeft at the end.  lastReply is the last control byte received
  // from the organizer: LINK_SKIP tells the producer to leave the current
  // category, LINK_RESEND that the last record must go again.
  virtual int produceRecord(OutgoingRecord& record, std::uint8_t lastReply) = 0;

  // Stores one complete received record; non-zero when it cannot be stored
  // (the reception then ends with LINK_STORE_ERROR).  frameResult is the
  // outcome that completed it (kFrameRecordComplete).
  virtual int consumeRecord(const std::string& text, bool attributeFlag, int frameResult) = 0;

  // A category announced by the organizer, as its wire kind: answers
  // kCategoryAccepted, kCategoryIncompatible or kCategoryRefusedSilently.
  // Called with kReceptionEnded once when reception ends.
  virtual int beginCategory(int wireKind) = 0;
};

// addReceivedFrame's answer for a data frame.
inline constexpr int kFrameTaken = 0;

// The device record encoding the machines use for every transfer.
class DeviceCodec {
 public:
  virtual ~DeviceCodec() = default;

  // The category code announced for a wire kind (0x9000 for telephone, ...).
  virtual std::uint16_t categoryCode(int wireKind) const = 0;

  // Appends the next group of frames of record to frames (frame texts back
  // to back, built with appendFrame) and advances the record's cursor.
  // Answers true while text remains (call again), false once the group ends
  // with the end-of-record frame.
  virtual bool buildFrames(OutgoingRecord& record, std::string& frames) = 0;

  // Receive side.  Empties the record text and the held special fields; the
  // category stays.
  virtual void resetRecordBuilder() = 0;
  // One received frame of type FRAME_CATEGORY, FRAME_DATA or
  // FRAME_END_OF_RECORD, already checked.
  //   category: the code (data[0] high byte, data[1] low byte; the link
  //     answers unknown itself when fewer than 2 bytes came); empties held
  //     fields and text; answers kFrameKnownCategory or
  //     kFrameUnknownCategory (data is then ignored until the next
  //     category frame).
  //   data: a piece of the current record; answers kFrameTaken.
  //   end of record: flushes held fields no text frame flushed yet; answers
  //     kFrameRecordComplete.
  virtual int addReceivedFrame(std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> data) = 0;
  // The record text put together so far.
  virtual const std::string& recordText() const = 0;
  // The wire kind of the current category (kNoCategory when none or unknown).
  virtual int currentKind() const = 0;
};

}  // namespace mivora::link
