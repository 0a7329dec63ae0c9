#pragma once
// Field values as other programs show them, and back: the repeat kind by its
// name, a month's marked days as a list of days, dates and times checked for
// the store's forms.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/text_codec.h"

namespace mivora::diruru::convert {

// The UTF-8 text of a field for outside files.
std::string outsideValue(std::uint16_t type, int field, std::string_view value);

// The store's form of an outside field value; false with problem set when the
// value cannot be the field's (an unknown repeat kind, a day that is no day).
bool insideValue(std::uint16_t type, int field, std::string_view value, std::string& out, Unmapped& unmapped,
                 std::string& problem);

// The name of a repeat kind ("Monthly by Date" for 'e'); "" for none.
std::string_view repeatKindName(char code);
// The code of a repeat kind's name or letter, in any letter case; 0 for none.
char repeatKindCode(std::string_view name);

// Whether text is a date in the store's form (YYYY-MM-DD) that exists.
bool isStoredDate(std::string_view text);
// Whether text is a time in the store's form (HH:MM, 24-hour).
bool isStoredTime(std::string_view text);

// Why the fields cannot be a record of type ("" when they can): a date or
// time field that is not in the store's form.
std::string fieldsProblem(std::uint16_t type, const std::vector<std::string>& fields);

}  // namespace mivora::diruru::convert
