#pragma once
// How the organizer names the kinds of records on the link: the wire kind of
// each record kind, the category code that announces it, the longest record
// text accepted from the organizer, and the field addresses of data frames.
#include <cstddef>
#include <cstdint>

#include "store/record_types.h"

namespace mivora::link {

// Kind of a record on the wire.  Schedule records travel as one of three
// kinds: dated appointments and the two forms of reminders the organizer
// repeats by itself.
enum WireKind : std::uint8_t {
  WIRE_TELEPHONE = 0,
  WIRE_BUSINESS_CARD = 1,
  WIRE_MEMO = 2,
  WIRE_APPOINTMENT = 3,
  WIRE_CALENDAR = 4,
  WIRE_DATE_REMINDER = 5,
  WIRE_TODO = 6,
  WIRE_FREE_FILE = 7,
  WIRE_WEEKDAY_REMINDER = 8,
};
enum CategoryCode : std::uint16_t {
  CATEGORY_TELEPHONE = 0x9000,
  CATEGORY_BUSINESS_CARD = 0xC000,
  CATEGORY_MEMO = 0xA000,
  CATEGORY_APPOINTMENT = 0xB000,
  CATEGORY_DATE_REMINDER = 0x9100,
  CATEGORY_WEEKDAY_REMINDER = 0xA100,
  CATEGORY_CALENDAR = 0x8000,
  CATEGORY_TODO = 0xC100,
  CATEGORY_FREE_FILE = 0xB100,
};

// Addresses of data frames.  Whole-field frames have 0 in the low 12 bits;
// a text frame carries the number of text bytes sent before it there.
enum FieldAddress : std::uint16_t {
  ADDR_FIRST_SPECIAL = 0xF000,   // a date, a date range, a date pattern or a calendar month
  ADDR_SECOND_SPECIAL = 0xE000,  // times; a to-do time
  ADDR_DAY_MASK = 0xD000,        // calendar: 4 bytes, most significant first
  ADDR_ALARM = 0xC000,           // schedule: time, "-" and the alarm city code
  ADDR_FREE_FILE_FLAG = 0x7000,  // free-file header: the flag byte
  ADDR_FREE_FILE_NAME = 0x9000,  // free-file header: the long name
  ADDR_TEXT = 0x8000,            // + bytes of text already sent
};

struct DeviceCategory {
  WireKind kind;
  CategoryCode code;
  store::TypeCode type;
  std::size_t receivedLimit;  // characters of a received record text kept
};

// The category of a wire kind or of a category code; null when unknown.
const DeviceCategory* categoryOfKind(std::uint8_t kind);
const DeviceCategory* categoryOfCode(std::uint16_t code);

inline bool isScheduleKind(std::uint8_t kind) {
  return kind == WIRE_APPOINTMENT || kind == WIRE_DATE_REMINDER || kind == WIRE_WEEKDAY_REMINDER;
}

}  // namespace mivora::link
