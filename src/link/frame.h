#pragma once
// Link frames: one line of upper-case hexadecimal after ":" in the Intel HEX
// record layout (count, 16-bit address, type, data, checksum), without a
// line terminator.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/link_protocol.h"

namespace mivora::link {

struct LinkFrame {
  std::uint8_t type = FRAME_DATA;
  std::uint16_t address = 0;
  std::vector<std::uint8_t> data;
};

// The byte that brings count, address, type and data to 0 modulo 256.
std::uint8_t frameChecksum(std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> data);

// Appends the frame's text to out.  data holds at most 255 bytes.
void appendFrame(std::string& out, std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> data = {});
void appendFrame(std::string& out, std::uint8_t type, std::uint16_t address, std::string_view data);
std::string frameText(std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> data = {});

// The category frame: the code high byte first.
std::string categoryFrame(std::uint16_t code);
// The end-of-transmission frame, ":000000FF01".
std::string endOfTransmissionFrame();
// The end-of-record frame of a record with or without the organizer's mark.
std::string endOfRecordFrame(bool marked);

// Decodes a whole frame text (with the leading ":").  Empty when the text is
// not a frame: wrong length for its count, a character that is not an
// upper-case hex digit, a count above maxCount, or a checksum that does not
// bring the sum to 0.
std::optional<LinkFrame> decodeFrame(std::string_view text, int maxCount = kMaxReceivedFrameCount);

// Value of an upper-case hexadecimal digit, or -1.
int hexDigitValue(char c);

}  // namespace mivora::link
