/*
 * Turns an outgoing record's TAB-separated text into field frames. nextFrameGroup drives the work.
 * On a fresh record it first moves the category's special fields, which takeField cuts from the
 * front of the text, into frames at their own addresses. It then cuts text pieces of up to
 * kTextFrameCharacters, one per call, turning each TAB into a line feed, and ends with the
 * end-of-record frame. The record's cursor and textBytesSent carry the position between calls, so
 * every call must get the same record. encodeRecord runs the groups to completion on a copy.
 */
#include "link/encode_frames.h"

#include "link/device_categories.h"
#include "link/link_protocol.h"
#include "store/record_fields.h"

namespace mivora::link {

namespace {

constexpr char kTab = '\t';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kStopSeparator = '~';
constexpr std::uint16_t kTextOffsetMask = 0x0FFF;
constexpr int kMaskBytes = 4;

FieldFrame dataFrame(std::uint16_t address, std::string_view data) {
  return FieldFrame{FieldFrame::Kind::Data, address, std::string(data)};
}

void addIfNotEmpty(std::vector<FieldFrame>& frames, std::uint16_t address, std::string_view field) {
  if (!field.empty()) frames.push_back(dataFrame(address, field));
}

// The 32-bit day mask, most significant byte first.
std::string maskBytes(std::string_view hexDigits) {
  // The value from store::hexValue is split into four bytes, high byte first; a value of 0x1A2B
  // gives the bytes 00 00 1A 2B.
  std::uint32_t mask = store::hexValue(hexDigits);
  std::string bytes;
  for (int shift = (kMaskBytes - 1) * 8; shift >= 0; shift -= 8) bytes += static_cast<char>((mask >> shift) & 0xFF);
  return bytes;
}

// The next field of the record from its cursor; its TAB is consumed.
std::string_view takeField(OutgoingRecord& record) {
  // Clamping the cursor keeps substr in range once the text is used up. A last field without a TAB
  // takes the rest and leaves the cursor at the end.
  std::string_view rest = std::string_view(record.text).substr(std::min(record.cursor, record.text.size()));
  std::size_t tab = rest.find(kTab);
  if (tab == std::string_view::npos) {
    record.cursor = record.text.size();
    return rest;
  }
  record.cursor += tab + 1;
  return rest.substr(0, tab);
}

void addSpecialFields(OutgoingRecord& record, std::vector<FieldFrame>& frames) {
  if (record.freeFileHeader) {
    addIfNotEmpty(frames, ADDR_FREE_FILE_FLAG, takeField(record));
    addIfNotEmpty(frames, ADDR_FREE_FILE_NAME, takeField(record));
    record.cursor = record.text.size();  // the header is the two fields only
    return;
  }
  switch (record.wireKind) {
    case WIRE_APPOINTMENT: {
      addIfNotEmpty(frames, ADDR_FIRST_SPECIAL, takeField(record));
      std::string_view startTime = takeField(record);
      std::string_view stopTime = takeField(record);
      if (!startTime.empty()) {
        std::string times(startTime);
        // An appointment's two times share one frame: "0900" and "1000" give "0900~1000". A stop
        // time without a start time sends no frame.
        if (!stopTime.empty()) (times += kStopSeparator) += stopTime;
        frames.push_back(dataFrame(ADDR_SECOND_SPECIAL, times));
      }
      addIfNotEmpty(frames, ADDR_ALARM, takeField(record));
      break;
    }
    case WIRE_DATE_REMINDER:
    case WIRE_WEEKDAY_REMINDER:
      addIfNotEmpty(frames, ADDR_FIRST_SPECIAL, takeField(record));
      addIfNotEmpty(frames, ADDR_ALARM, takeField(record));
      break;
    case WIRE_TODO:
      addIfNotEmpty(frames, ADDR_FIRST_SPECIAL, takeField(record));
      addIfNotEmpty(frames, ADDR_SECOND_SPECIAL, takeField(record));
      break;
    case WIRE_CALENDAR: {
      addIfNotEmpty(frames, ADDR_FIRST_SPECIAL, takeField(record));
      std::string_view mask = takeField(record);
      if (!mask.empty()) frames.push_back(dataFrame(ADDR_DAY_MASK, maskBytes(mask)));
      break;
    }
    default:
      break;  // the whole text is text
  }
}

void addTextPiece(OutgoingRecord& record, std::vector<FieldFrame>& frames) {
  const std::string& text = record.text;
  std::string piece;
  // A piece ends after a TAB (sent as a line feed) or a CR, both kept in the piece, or after 128
  // characters.
  while (record.cursor < text.size() && piece.size() < kTextFrameCharacters) {
    char c = text[record.cursor++];
    piece += c == kTab ? kLineFeed : c;
    if (c == kTab || c == kCarriageReturn) break;
    // A piece full of characters still takes the separator that follows it.
    if (piece.size() == kTextFrameCharacters && record.cursor < text.size() &&
        (text[record.cursor] == kTab || text[record.cursor] == kCarriageReturn)) {
      piece += text[record.cursor] == kTab ? kLineFeed : kCarriageReturn;
      ++record.cursor;
    }
  }
  // The offset stays within the low 12 bits, so that a long text can never
  // produce the address of a special field.
  auto address = static_cast<std::uint16_t>(ADDR_TEXT | (record.textBytesSent & kTextOffsetMask));
  // The offset counts the bytes sent, separators included: pieces of 129 and 40 bytes go out at
  // ADDR_TEXT offsets 0 and 129.
  record.textBytesSent += piece.size();
  frames.push_back(dataFrame(address, piece));
}

}  // namespace

bool nextFrameGroup(OutgoingRecord& record, std::vector<FieldFrame>& frames) {
  // Both counters at zero mark a fresh record, so special fields go out only in the first group.
  // addSpecialFields advances the cursor past them, so the first text piece joins the same group,
  // unless a free-file header has moved the cursor to the end.
  if (record.cursor == 0 && record.textBytesSent == 0) addSpecialFields(record, frames);
  if (record.cursor < record.text.size()) addTextPiece(record, frames);
  if (record.cursor < record.text.size()) return true;
  frames.push_back(
      FieldFrame{FieldFrame::Kind::EndOfRecord, static_cast<std::uint16_t>(record.attributeFlag ? kAddressMarkedRecord : 0), {}});
  return false;
}

std::vector<FieldFrame> encodeRecord(OutgoingRecord record) {
  // The record is a copy, so rewinding it and advancing its cursor leave the caller's record
  // unchanged.
  record.rewind();
  std::vector<FieldFrame> frames;
  // Each pass appends one group. The loop stops after the group holding the end-of-record frame
  // answers false.
  while (nextFrameGroup(record, frames)) {
  }
  return frames;
}

}  // namespace mivora::link
