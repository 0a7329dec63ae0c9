#include "link/encode_frames.h"

#include "link/device_categories.h"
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
  std::uint32_t mask = store::hexValue(hexDigits);
  std::string bytes;
  for (int shift = (kMaskBytes - 1) * 8; shift >= 0; shift -= 8) bytes += static_cast<char>((mask >> shift) & 0xFF);
  return bytes;
}

}  // namespace

void FrameEncoder::start(std::uint8_t kind, bool marked, std::string_view text, RecordForm form) {
  kind_ = kind;
  marked_ = marked;
  form_ = form;
  text_.assign(text);
  rewind();
}

void FrameEncoder::rewind() {
  cursor_ = 0;
  textSent_ = 0;
  started_ = false;
}

std::string_view FrameEncoder::takeField() {
  std::string_view rest = std::string_view(text_).substr(cursor_);
  std::size_t tab = rest.find(kTab);
  if (tab == std::string_view::npos) {
    cursor_ = text_.size();
    return rest;
  }
  cursor_ += tab + 1;
  return rest.substr(0, tab);
}

void FrameEncoder::addSpecialFields(std::vector<FieldFrame>& frames) {
  if (form_ == RecordForm::FreeFileHeader) {
    addIfNotEmpty(frames, ADDR_FREE_FILE_FLAG, takeField());
    addIfNotEmpty(frames, ADDR_FREE_FILE_NAME, takeField());
    cursor_ = text_.size();  // the header is the two fields only
    return;
  }
  switch (kind_) {
    case WIRE_APPOINTMENT: {
      addIfNotEmpty(frames, ADDR_FIRST_SPECIAL, takeField());
      std::string_view startTime = takeField();
      std::string_view stopTime = takeField();
      if (!startTime.empty()) {
        std::string times(startTime);
        if (!stopTime.empty()) (times += kStopSeparator) += stopTime;
        frames.push_back(dataFrame(ADDR_SECOND_SPECIAL, times));
      }
      addIfNotEmpty(frames, ADDR_ALARM, takeField());
      break;
    }
    case WIRE_DATE_REMINDER:
    case WIRE_WEEKDAY_REMINDER:
      addIfNotEmpty(frames, ADDR_FIRST_SPECIAL, takeField());
      addIfNotEmpty(frames, ADDR_ALARM, takeField());
      break;
    case WIRE_TODO:
      addIfNotEmpty(frames, ADDR_FIRST_SPECIAL, takeField());
      addIfNotEmpty(frames, ADDR_SECOND_SPECIAL, takeField());
      break;
    case WIRE_CALENDAR: {
      addIfNotEmpty(frames, ADDR_FIRST_SPECIAL, takeField());
      std::string_view mask = takeField();
      if (!mask.empty()) frames.push_back(dataFrame(ADDR_DAY_MASK, maskBytes(mask)));
      break;
    }
    default:
      break;  // the whole text is text
  }
}

void FrameEncoder::addTextPiece(std::vector<FieldFrame>& frames) {
  std::string piece;
  while (cursor_ < text_.size() && piece.size() < kTextFrameCharacters) {
    char c = text_[cursor_++];
    piece += c == kTab ? kLineFeed : c;
    if (c == kTab || c == kCarriageReturn) break;
    // A piece full of characters still takes the separator that follows it.
    if (piece.size() == kTextFrameCharacters && cursor_ < text_.size() &&
        (text_[cursor_] == kTab || text_[cursor_] == kCarriageReturn)) {
      piece += text_[cursor_] == kTab ? kLineFeed : kCarriageReturn;
      ++cursor_;
    }
  }
  // The offset stays within the low 12 bits, so that a long text can never
  // produce the address of a special field.
  auto address = static_cast<std::uint16_t>(ADDR_TEXT | (textSent_ & kTextOffsetMask));
  textSent_ += piece.size();
  frames.push_back(dataFrame(address, piece));
}

bool FrameEncoder::nextGroup(std::vector<FieldFrame>& frames) {
  if (!started_) {
    started_ = true;
    addSpecialFields(frames);
  }
  if (cursor_ < text_.size()) addTextPiece(frames);
  if (cursor_ < text_.size()) return true;
  frames.push_back(FieldFrame{FieldFrame::Kind::EndOfRecord, marked_ ? kMarkedEndAddress : kUnmarkedEndAddress, {}});
  return false;
}

std::vector<FieldFrame> encodeRecord(std::uint8_t kind, bool marked, std::string_view text, RecordForm form) {
  FrameEncoder encoder;
  encoder.start(kind, marked, text, form);
  std::vector<FieldFrame> frames;
  while (encoder.nextGroup(frames)) {
  }
  return frames;
}

}  // namespace mivora::link
