/*
 * Turns the organizer's byte stream into checked frames. readFrame skips bytes until a frame
 * start, readFrameText collects the hex text, whose length follows from its count digits, and
 * decodeFrame checks it. Every byte passes through nextByte, which turns line errors, an abort or
 * error byte and a hello CR LF into outcomes instead of data. textBytes_ holds the text offset
 * across calls; category and end-of-record frames reset it.
 */
#include "link/read_frame.h"

#include "link/frame.h"
#include "link/serial_timing.h"

namespace mivora::link {

namespace {

// About one second for each byte.
constexpr int kByteTimeoutTicks = 18;
// A CR is a restarting peer's hello when its LF follows within 50 ms.
constexpr int kHelloLfMs = 50;

// Offsets are compared modulo 4096: with textBytes_ at 4100, a frame whose address ends in 0x004
// passes.
constexpr std::size_t kTextOffsetMask = 0x0FFF;

// Half-open range: kAddressTextEnd itself is not a text address.
bool isTextAddress(std::uint16_t address) { return address >= kAddressTextBase && address < kAddressTextEnd; }

}  // namespace

// A time-out is passed on as TimedOut, and status bits in kLineErrorMask, on the wait or on the
// read itself, make the byte Damaged.
FrameReader::ByteRead FrameReader::nextByte(LinkLine& line, std::uint8_t& byte) {
  SerialPort& port = line.port();
  InputWait wait = waitForInput(port, kByteTimeoutTicks);
  if (wait.result == kSerialTimeout) return ByteRead::TimedOut;
  if (wait.result != kSerialOk || (wait.status & kLineErrorMask) != 0) return ByteRead::Damaged;
  int remaining = 0;
  std::uint8_t status = 0;
  if (port.readByte(byte, remaining, status) != kSerialOk || (status & kLineErrorMask) != 0) return ByteRead::Damaged;
  if (byte == LINK_ABORT || byte == LINK_ERROR) return ByteRead::Abandoned;
  if (byte == LINK_HELLO_CR) {
    int next = line.linkPollByte(kHelloLfMs);
    if (next == LINK_HELLO_LF) return ByteRead::Restarted;
    // A lone CR is noise; what followed it is the byte read.
    if (next < 0) return nextByte(line, byte);
    // The byte that followed the CR replaces it and is checked for abort and error, but not for
    // another CR.
    byte = static_cast<std::uint8_t>(next);
    if (byte == LINK_ABORT || byte == LINK_ERROR) return ByteRead::Abandoned;
  }
  return ByteRead::Byte;
}

FrameReader::ByteRead FrameReader::readFrameText(LinkLine& line, std::string& text) {
  text.assign(1, static_cast<char>(LINK_FRAME_START));
  std::size_t wanted = 3;  // ":" and the two count digits
  while (text.size() < wanted) {
    std::uint8_t byte = 0;
    ByteRead read = nextByte(line, byte);
    if (read == ByteRead::TimedOut) return ByteRead::Damaged;
    if (read != ByteRead::Byte) return read;
    text += static_cast<char>(byte);
    if (text.size() == 3) {
      int high = hexDigitValue(text[1]);
      int low = hexDigitValue(text[2]);
      int count = high < 0 || low < 0 ? -1 : high << 4 | low;
      // Above 128 data bytes the frame would not fit the 268-byte buffer.
      if (count < 0 || count > kMaxReceivedFrameCount) return ByteRead::Damaged;
      // With count 0x10 the frame is kFrameOverhead plus 32 characters long, two hex digits per
      // data byte, and the loop reads until text has that size.
      wanted = static_cast<std::size_t>(kFrameOverhead + 2 * count);
    }
  }
  return ByteRead::Byte;
}

FrameOutcome FrameReader::readFrame(LinkLine& line, DeviceCodec& codec) {
  for (;;) {
    std::uint8_t byte = 0;
    do {
      switch (nextByte(line, byte)) {
        case ByteRead::Byte:
          break;
        case ByteRead::TimedOut:
          return kFrameTimedOut;
        case ByteRead::Damaged:
          return kFrameDamaged;
        case ByteRead::Abandoned:
          return kFrameAbandoned;
        case ByteRead::Restarted:
          return kFramePeerRestarted;
      }
    } while (byte != LINK_FRAME_START);

    // A time-out inside a frame counts as damage, unlike a time-out while hunting for ':'.
    switch (readFrameText(line, text_)) {
      case ByteRead::Byte:
        break;
      case ByteRead::Abandoned:
        return kFrameAbandoned;
      case ByteRead::Restarted:
        return kFramePeerRestarted;
      case ByteRead::TimedOut:
      case ByteRead::Damaged:
        return kFrameDamaged;
    }
    std::optional<LinkFrame> frame = decodeFrame(text_);
    if (!frame) return kFrameDamaged;

    switch (frame->type) {
      case FRAME_DATA:
        // Example: after a 16-byte text frame at offset 0, the next must carry 0x010 in its low
        // bits; data frames outside the text range skip this check.
        if (isTextAddress(frame->address)) {
          // The sender keeps the count in the address's low 12 bits.
          if ((frame->address & kTextOffsetMask) != (textBytes_ & kTextOffsetMask)) return kFrameDamaged;
          textBytes_ += frame->data.size();
        }
        codec.addReceivedFrame(frame->type, frame->address, frame->data);
        break;
      case FRAME_END_OF_RECORD:
        // Read before textBytes_ is reset below, so attributeFlag() describes the record this
        // frame completes.
        attributeFlag_ = (frame->address & kAddressMarkedRecord) != 0;
        codec.addReceivedFrame(frame->type, frame->address, frame->data);
        textBytes_ = 0;
        return kFrameRecordComplete;
      case FRAME_CATEGORY: {
        textBytes_ = 0;
        int answer = codec.addReceivedFrame(frame->type, frame->address, frame->data);
        if (frame->data.size() < 2 || answer != kFrameKnownCategory) return kFrameUnknownCategory;
        return kFrameKnownCategory;
      }
      case FRAME_END_OF_TRANSMISSION:
        return kFrameEndOfTransmission;
      default:
        break;  // other frame types are read and ignored
    }
  }
}

}  // namespace mivora::link
