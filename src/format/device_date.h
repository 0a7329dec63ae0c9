#pragma once
// The organizer's compact forms of dates and times, built from base-62 digits
// (0-9, A-Z, a-z for 0-61).
#include <string>
#include <string_view>

#include "format/date.h"

namespace mivora::format {

// The base-62 digit that stands for "no time".
inline constexpr int kNoTimeDigitValue = 61;
inline constexpr int kBase62NotADigit = -1;

// The digit of value 0-61; any other value gives "z" (61, "none").
char base62Digit(int value);
// The value of a base-62 digit, kBase62NotADigit for any other character.
int base62Value(char digit);

// Four characters: year - 1901 in two hexadecimal digits, the month in one,
// the day as a base-62 digit.  The stored date is read from the whole view.
std::string encodeDeviceDate(std::string_view stored);
// The date of a compact form; the empty date (all zero) when a character is
// not a digit of its kind.
Date decodeDeviceDate(std::string_view compact);

// Two base-62 digits, hour then minute, read from a field of exactly 10
// characters (an alarm time, "-" and its city code); any other field, or one
// that does not start with a time, gives two "none" digits.
std::string encodeDeviceTime(std::string_view field);
// "HH:MM", or empty when either digit means "no time" (or is no digit).
std::string decodeDeviceTime(std::string_view compact);

}  // namespace mivora::format
