/*
 * Builds and parses the link's hex text frames. appendFrame writes ':' and then the count, address
 * high and low bytes, type, data and checksum, each as two upper-case hex digits. frameText,
 * categoryFrame, endOfTransmissionFrame and endOfRecordFrame wrap it for whole frames. decodeFrame
 * reverses the layout: it checks the start character, the length against the count, every digit,
 * and the checksum. It uses the same byteSum that frameChecksum negates.
 */
#include "link/frame.h"

#include <array>

namespace mivora::link {

namespace {

constexpr std::array<char, 16> kHexDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                             '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

void appendHexByte(std::string& out, std::uint8_t byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

// The byte at position index of the hex text, or -1 when a digit is not hex.
int hexByteAt(std::string_view text, std::size_t index) {
  // decodeFrame checks the text length before each call, so index and index + 1 are inside the
  // text.
  int high = hexDigitValue(text[index]);
  int low = hexDigitValue(text[index + 1]);
  if (high < 0 || low < 0) return -1;
  return high << 4 | low;
}

std::uint8_t byteSum(std::uint8_t count, std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> data) {
  // Only the low 8 bits of the total matter. An unsigned total holds 255 data bytes plus four
  // header bytes without wrapping.
  unsigned sum = count + (address >> 8) + (address & 0xFF) + type;
  for (std::uint8_t b : data) sum += b;
  return static_cast<std::uint8_t>(sum);
}

}  // namespace

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::uint8_t frameChecksum(std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> data) {
  auto count = static_cast<std::uint8_t>(data.size());
  // Negating modulo 256 makes the sum plus the checksum 0. The end-of-transmission frame sums
  // count 0, address 0 and type 0xFF to 0xFF, so its checksum is 0x01.
  return static_cast<std::uint8_t>(-byteSum(count, type, address, data));
}

void appendFrame(std::string& out, std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> data) {
  // Room for the 11 fixed characters plus two per data byte, so the appends below do not
  // reallocate.
  out.reserve(out.size() + kFrameOverhead + 2 * data.size());
  out += static_cast<char>(LINK_FRAME_START);
  appendHexByte(out, static_cast<std::uint8_t>(data.size()));
  appendHexByte(out, static_cast<std::uint8_t>(address >> 8));
  appendHexByte(out, static_cast<std::uint8_t>(address & 0xFF));
  appendHexByte(out, type);
  for (std::uint8_t b : data) appendHexByte(out, b);
  appendHexByte(out, frameChecksum(type, address, data));
}

void appendFrame(std::string& out, std::uint8_t type, std::uint16_t address, std::string_view data) {
  // The string's characters are read as their raw bytes, so a text frame carries exactly the bytes
  // of the string.
  appendFrame(out, type, address,
              std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

std::string frameText(std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> data) {
  std::string out;
  appendFrame(out, type, address, data);
  return out;
}

std::string categoryFrame(std::uint16_t code) {
  const std::array<std::uint8_t, 2> data = {static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code & 0xFF)};
  return frameText(FRAME_CATEGORY, 0, data);
}

std::string endOfTransmissionFrame() { return frameText(FRAME_END_OF_TRANSMISSION, 0); }

std::string endOfRecordFrame(bool marked) { return frameText(FRAME_END_OF_RECORD, marked ? kAddressMarkedRecord : 0); }

std::optional<LinkFrame> decodeFrame(std::string_view text, int maxCount) {
  // A text shorter than the fixed part, or one not starting with ':', is rejected before any digit
  // is read.
  if (text.size() < static_cast<std::size_t>(kFrameOverhead) || text[0] != LINK_FRAME_START) return std::nullopt;
  int count = hexByteAt(text, 1);
  if (count < 0 || count > maxCount) return std::nullopt;
  // The length must match the count exactly: a count of 2 needs 11 + 4 = 15 characters.
  if (text.size() != static_cast<std::size_t>(kFrameOverhead + 2 * count)) return std::nullopt;
  int addressHigh = hexByteAt(text, 3);
  int addressLow = hexByteAt(text, 5);
  int type = hexByteAt(text, 7);
  if (addressHigh < 0 || addressLow < 0 || type < 0) return std::nullopt;
  LinkFrame frame;
  frame.type = static_cast<std::uint8_t>(type);
  frame.address = static_cast<std::uint16_t>(addressHigh << 8 | addressLow);
  frame.data.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    int b = hexByteAt(text, 9 + 2 * static_cast<std::size_t>(i));
    if (b < 0) return std::nullopt;
    frame.data.push_back(static_cast<std::uint8_t>(b));
  }
  int checksum = hexByteAt(text, 9 + 2 * static_cast<std::size_t>(count));
  if (checksum < 0) return std::nullopt;
  std::uint8_t sum = byteSum(static_cast<std::uint8_t>(count), frame.type, frame.address, frame.data);
  // The checksum plus the sum of the other fields must wrap to 0.
  if (static_cast<std::uint8_t>(sum + checksum) != 0) return std::nullopt;
  return frame;
}

}  // namespace mivora::link
