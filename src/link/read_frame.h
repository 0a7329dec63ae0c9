#pragma once
// Reading frames from the organizer: bytes are discarded up to ":", the
// frame is read and checked, data frames go to the record builder, and the
// first frame that ends a record, announces a category or ends the
// transmission gives the outcome.
#include <cstddef>
#include <string>

#include "link/link_line.h"
#include "link/link_protocol.h"
#include "link/record_callbacks.h"

namespace mivora::link {

class FrameReader {
 public:
  // Forgets the record being put together (the builder is reset alongside).
  void resetRecord() { textBytes_ = 0; }
  // The end-of-record frame's mark of the record just completed.
  bool attributeFlag() const { return attributeFlag_; }

  // Reads frames until one gives an outcome.  Each byte waits at most 18
  // ticks.  Text frames must continue the record where the previous one
  // ended (address 0x8000 + text bytes before them); a frame that does not
  // means one went missing and the record is damaged.
  FrameOutcome readFrame(LinkLine& line, DeviceCodec& codec);

 private:
  enum class ByteRead { Byte, TimedOut, Damaged, Abandoned, Restarted };
  ByteRead nextByte(LinkLine& line, std::uint8_t& byte);
  ByteRead readFrameText(LinkLine& line, std::string& text);

  std::size_t textBytes_ = 0;
  bool attributeFlag_ = false;
  std::string text_;
};

}  // namespace mivora::link
