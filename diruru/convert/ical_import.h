#pragma once
// An iCalendar object read into record texts: events as Schedule records
// (repeating ones as definitions of their repeat kind), to-dos as To Do
// records, marked days as Calendar months.  What Mivora cannot hold is listed
// with the reason, never changed silently.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/text_codec.h"

namespace mivora::diruru::convert {

struct IcalRecord {
  std::uint16_t type = 0;           // store::TypeCode
  std::string text;                 // record text, code page 437
  std::string label;                // how the user knows the entry
  std::vector<std::string> notes;   // conversions made on the way in
};

struct IcalSkipped {
  std::string label;
  std::string reason;
};

struct IcalImport {
  bool readable = true;               // false: nothing in the text is iCalendar
  std::vector<IcalRecord> records;
  std::vector<IcalSkipped> skipped;
  std::vector<std::string> notes;     // about the file as a whole (where it was cut off)
  Unmapped unmapped;                  // characters that became "?"
};

IcalImport importIcal(std::string_view text);
// The same, handing each record to sink as soon as its entry is read (the
// marked days' months last); the answer's records stay empty.
IcalImport importIcal(std::string_view text, const std::function<void(IcalRecord&&)>& sink);

}  // namespace mivora::diruru::convert
