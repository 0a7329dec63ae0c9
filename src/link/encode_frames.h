#pragma once
// Cutting a record text into the frames that carry it to the organizer: the
// special fields of its category each in a frame of its own at its field
// address, then the rest of the text in pieces, then the end-of-record frame
// whose address carries the organizer's mark.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/record_callbacks.h"

namespace mivora::link {

// One frame of a record as the link sends it (the link adds count, type and
// checksum when it writes the frame out).
struct FieldFrame {
  enum class Kind : std::uint8_t { Data, EndOfRecord };
  Kind kind = Kind::Data;
  std::uint16_t address = 0;
  std::string data;

  friend bool operator==(const FieldFrame&, const FieldFrame&) = default;
};

// Characters of a text frame; the TAB or CR that ends a piece early is added
// after them, so a frame holds at most one more byte.
inline constexpr std::size_t kTextFrameCharacters = 128;

// Appends the next group of frames of record and advances its cursor: on
// the first call (cursor at the start) the special fields of its kind and a
// first text piece, then one text piece per call.  The group that ends the
// text also holds the end-of-record frame and answers false; true means more
// remains (call again).  A free-file header goes as two special frames.
bool nextFrameGroup(OutgoingRecord& record, std::vector<FieldFrame>& frames);

// Every frame of one record, in the order they go out.
std::vector<FieldFrame> encodeRecord(OutgoingRecord record);

}  // namespace mivora::link
