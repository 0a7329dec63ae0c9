/*
 * Rebuilds a received record text from its data frames, dispatching on the current category's wire
 * kind. Dates, times and alarms arrive in special-address frames and are held. flushHeld then
 * writes them once, in the record's field order, before the first text frame, or for schedule
 * kinds at endRecord. In text frames, line feeds become TABs and other control bytes are dropped.
 * append cuts everything past the category's receivedLimit. resetRecord must run between records
 * so the held fields and the flushed_ flag start empty.
 */
#include "link/decode_record.h"

#include <algorithm>
#include <cstdio>

#include "link/link_protocol.h"

namespace mivora::link {

namespace {

constexpr char kTab = '\t';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kKeptControl = 0x15;
constexpr char kFileEnd = 0x1A;
constexpr unsigned char kFirstPrintable = 0x20;
constexpr char kRangeMark = '~';
constexpr char kCityMark = '-';
constexpr std::size_t kDateLength = 10;
constexpr std::size_t kTimeLength = 5;
constexpr std::size_t kTimeWithCityLength = 10;
constexpr std::size_t kStopAt = 6;  // after "HH:MM~"
constexpr std::size_t kWeekPartLength = 4;
constexpr std::size_t kMaskBytes = 4;

// Held fields are dates and times: control bytes in them could only split
// the record's fields, so they are left out.
std::string heldField(std::string_view data, std::size_t length) {
  std::string field;
  for (char c : data.substr(0, length))
    if (static_cast<unsigned char>(c) >= kFirstPrintable) field += c;
  return field;
}

// A time, or a time with "-" and a city code.
std::size_t timeLength(std::string_view data) {
  // "09:30-ABCD" has the dash at index 5, so 10 bytes are taken, while "09:30" alone gives 5.
  return data.size() > kTimeLength && data[kTimeLength] == kCityMark ? kTimeWithCityLength : kTimeLength;
}

// A date, "~" and a date: a multi-day range.
std::size_t dateLength(std::string_view data) {
  // A range is 10 + 1 + 10 = 21 bytes and a single date is 10.
  return data.size() > kDateLength && data[kDateLength] == kRangeMark ? 2 * kDateLength + 1 : kDateLength;
}

// A reminder pattern: a date, any number of "~" and a date, and a weekday part.
std::size_t patternLength(std::string_view data) {
  std::size_t length = kDateLength;
  while (length < data.size() && data[length] == kRangeMark) length += kDateLength + 1;
  if (length < data.size() && data[length] == kCityMark) length += kWeekPartLength + 1;
  return length;
}

}  // namespace

void RecordAssembler::resetTransfer() {
  category_ = nullptr;
  resetRecord();
}

bool RecordAssembler::beginCategory(std::uint16_t code) {
  category_ = categoryOfCode(code);
  resetRecord();
  return category_ != nullptr;
}

void RecordAssembler::resetRecord() {
  text_.clear();
  heldDate_.clear();
  heldStart_.clear();
  heldStop_.clear();
  heldAlarm_.clear();
  flushed_ = false;
  anyData_ = false;
  marked_ = false;
}

void RecordAssembler::append(std::string_view raw) {
  // room is the number of characters that still fit. The min keeps it at 0, instead of wrapping
  // around, once text_ has reached the limit. category_ must be set when this runs.
  std::size_t room = category_->receivedLimit - std::min(category_->receivedLimit, text_.size());
  text_.append(raw.substr(0, room));
}

void RecordAssembler::appendText(std::string_view data) {
  std::string text;
  // A line feed becomes a TAB, the field separator. CR and kKeptControl are kept, and every other
  // byte below 0x20 is dropped.
  for (char c : data) {
    if (c == kLineFeed)
      text += kTab;
    else if (c == kCarriageReturn || c == kKeptControl || static_cast<unsigned char>(c) >= kFirstPrintable)
      text += c;
  }
  append(text);
}

void RecordAssembler::flushHeld() {
  // The held fields are written at most once per record, so later text frames of the same record
  // do not repeat them.
  if (flushed_) return;
  flushed_ = true;
  std::string held;
  switch (category_->kind) {
    case WIRE_APPOINTMENT:
      // Each field ends in a TAB, so the text that follows starts the next field. An empty held
      // field still leaves its TAB.
      held = heldDate_ + kTab + heldStart_ + kTab + heldStop_ + kTab + heldAlarm_ + kTab;
      break;
    case WIRE_DATE_REMINDER:
    case WIRE_WEEKDAY_REMINDER:
      held = heldDate_ + kTab + heldAlarm_ + kTab;
      break;
    case WIRE_TODO:
      held = heldDate_ + kTab + heldStart_ + kTab;
      heldDate_.clear();
      heldStart_.clear();
      break;
    // Other kinds hold nothing, so an empty string is appended.
    default:
      break;
  }
  append(held);
}

void RecordAssembler::addAppointmentData(std::uint16_t address, std::string_view data) {
  switch (address) {
    case ADDR_FIRST_SPECIAL:
      heldDate_ = heldField(data, dateLength(data));
      break;
    case ADDR_SECOND_SPECIAL: {
      heldStart_ = heldField(data, kTimeLength);
      // The stop time starts after "HH:MM~". A frame shorter than 6 bytes gives an empty stop
      // rather than an out-of-range substr.
      std::string_view stop = data.substr(std::min(kStopAt, data.size()));
      heldStop_ = heldField(stop, timeLength(stop));
      break;
    }
    case ADDR_ALARM:
      heldAlarm_ = heldField(data, timeLength(data));
      break;
    default:
      // Any other address is a text frame, so the held fields go out first and precede the text.
      flushHeld();
      appendText(data);
  }
}

void RecordAssembler::addReminderData(std::uint16_t address, std::string_view data) {
  switch (address) {
    case ADDR_FIRST_SPECIAL:
      heldDate_ = heldField(data, patternLength(data));
      break;
    case ADDR_ALARM:
      heldAlarm_ = heldField(data, timeLength(data));
      break;
    default:
      flushHeld();
      appendText(data);
  }
}

void RecordAssembler::addCalendarData(std::uint16_t address, std::string_view data) {
  if (address == ADDR_FIRST_SPECIAL) {
    heldDate_ = heldField(data, kDateLength);
    return;
  }
  // The first four bytes form the mask, most significant first, and missing bytes count as 0. For
  // example, bytes 01 02 give 0x01020000, written as "01020000".
  std::uint32_t mask = 0;
  for (std::size_t i = 0; i < kMaskBytes; ++i)
    mask = mask << 8 | (i < data.size() ? static_cast<unsigned char>(data[i]) : 0u);
  char digits[9];
  // Eight hex digits plus the terminator fill digits exactly.
  std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(mask));
  // Every frame other than the month date appends a line made of the held month, a TAB and the
  // mask.
  append(heldDate_ + kTab + digits);
}

void RecordAssembler::addToDoData(std::uint16_t address, std::string_view data) {
  switch (address) {
    case ADDR_SECOND_SPECIAL:
      // To-do frames are taken whole, with only their control bytes removed.
      heldStart_ = heldField(data, data.size());
      break;
    case ADDR_FIRST_SPECIAL:
      heldDate_ = heldField(data, data.size());
      break;
    default:
      flushHeld();
      appendText(data);
  }
}

void RecordAssembler::addFreeFileData(std::uint16_t address, std::string_view data) {
  switch (address) {
    case ADDR_FREE_FILE_FLAG:
      // The flag is kept up to its first NUL byte and appended raw, then a TAB ends the field.
      append(data.substr(0, data.find('\0')));
      append(std::string_view(&kTab, 1));
      break;
    case ADDR_FREE_FILE_NAME:
      appendText(data);
      break;
    default:
      // A piece starting with kFileEnd is appended raw so its control byte survives. Other pieces
      // go through appendText.
      if (!data.empty() && data.front() == kFileEnd)
        append(data);
      else
        appendText(data);
  }
}

void RecordAssembler::addData(std::uint16_t address, std::string_view data) {
  // Frames that follow an unknown category are ignored.
  if (category_ == nullptr) return;
  anyData_ = true;
  switch (category_->kind) {
    case WIRE_APPOINTMENT:
      addAppointmentData(address, data);
      break;
    case WIRE_DATE_REMINDER:
    case WIRE_WEEKDAY_REMINDER:
      addReminderData(address, data);
      break;
    case WIRE_CALENDAR:
      addCalendarData(address, data);
      break;
    case WIRE_TODO:
      addToDoData(address, data);
      break;
    case WIRE_FREE_FILE:
      addFreeFileData(address, data);
      break;
    default:
      appendText(data);
  }
}

void RecordAssembler::endRecord(std::uint16_t address) {
  // The mark is taken even when the record is empty or the category is unknown.
  marked_ = address == kAddressMarkedRecord;
  if (category_ == nullptr || !anyData_) return;
  // Only schedule kinds flush here. Held to-do fields are written only when a text frame arrives.
  if (isScheduleKind(category_->kind)) flushHeld();
}

}  // namespace mivora::link
