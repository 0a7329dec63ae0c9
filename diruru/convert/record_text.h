#pragma once
// Record texts as lists of fields, and the facts about each type's fields the
// converters share.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/format.h"

namespace mivora::diruru::convert {

// Every field of a TAB-separated text (one empty field for an empty text).
std::vector<std::string> splitText(std::string_view text);
// The fields joined by TABs, as the store keeps a record: without empty fields
// at the end and without carriage returns ending a field.
std::string joinFields(const std::vector<std::string>& fields);

// The number of fields a record of type has (Schedule's alarm city included).
int fieldCountOf(std::uint16_t type);
// The type's name ("Telephone"), or "" for no type.
std::string_view typeNameOf(std::uint16_t type);
// The name of a field as the store has it (the user's names of Free1-Free6
// included), or the converter's own name for a field without a label.
std::string storeFieldName(std::uint16_t type, int field);
FieldNamer storeFieldNamer();
// The built-in name of a field (what the user may have renamed).
std::string builtInFieldName(std::uint16_t type, int field);

// A repeating appointment's definition keeps no Date: outside, its Date is
// its Rpt. Start Date, so that every file shows when it starts.
void fillRepeatDate(std::vector<std::string>& fields);

}  // namespace mivora::diruru::convert
