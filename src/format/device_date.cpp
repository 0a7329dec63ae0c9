/*
 * Converts stored dates and times to and from the organizer's compact forms and back.
 * encodeDeviceDate reads a stored YYYY-MM-DD through parseIsoDate and packs it into four
 * characters: the year offset in two hexadecimal digits, the month in one, and the day as a
 * base-62 digit. decodeDeviceDate reverses this and returns the empty Date when any character is
 * damaged. Times become two base-62 digits, where 61 means "none". charAt turns reads past the end
 * into '\0', which no digit table contains, so short input always fails cleanly.
 */
#include "format/device_date.h"

#include <algorithm>
#include <cstdio>

#include "format/date_text.h"

namespace mivora::format {

namespace {

constexpr std::string_view kBase62Digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
// Year 1901 encodes as "00"; for example, 2024 is 123, which is 0x7B, which is "7B".
constexpr int kDeviceYearBase = 1901;
constexpr std::size_t kAlarmFieldLength = 10;  // "HH:MM-cccc"
constexpr int kLargestTwoHexDigits = 0xFF;
constexpr int kLargestHexDigit = 0xF;

// Accepts both letter cases. The -1 result is what decodeDeviceDate treats as a damaged form.
int hexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

// Positions past the end read as '\0', so a short compact form fails the digit checks instead of
// indexing out of range.
char charAt(std::string_view text, std::size_t pos) { return pos < text.size() ? text[pos] : '\0'; }

}  // namespace

char base62Digit(int value) {
  // Out-of-range values, such as a parsed hour of 99 or a negative number, fall back to 'z', the
  // "none" digit.
  if (value < 0 || value > kNoTimeDigitValue) return kBase62Digits[kNoTimeDigitValue];
  return kBase62Digits[static_cast<std::size_t>(value)];
}

int base62Value(char digit) {
  // The position in the table is the value: 'A' gives 10 and 'a' gives 36.
  std::size_t at = kBase62Digits.find(digit);
  return at == std::string_view::npos ? kBase62NotADigit : static_cast<int>(at);
}

// Example: "2024-03-15" gives year 123, written "7B", then month "3", then day 15, written 'F', so
// the result is "7B3F".
std::string encodeDeviceDate(std::string_view stored) {
  Date date = parseIsoDate(stored);
  // Two and one hexadecimal digits hold no more; clamping keeps the form four
  // characters long whatever the text held.
  int year = std::clamp(date.year - kDeviceYearBase, 0, kLargestTwoHexDigits);
  int month = std::min<int>(date.month, kLargestHexDigit);
  std::string compact;
  compact += kHexDigits[static_cast<std::size_t>(year >> 4)];
  compact += kHexDigits[static_cast<std::size_t>(year & 0xF)];
  compact += kHexDigits[static_cast<std::size_t>(month)];
  compact += base62Digit(date.day);
  return compact;
}

Date decodeDeviceDate(std::string_view compact) {
  int yearHigh = hexValue(charAt(compact, 0));
  int yearLow = hexValue(charAt(compact, 1));
  int month = hexValue(charAt(compact, 2));
  int day = base62Value(charAt(compact, 3));
  // A damaged form decodes to the empty (invalid) date rather than to a
  // plausible one.
  if (yearHigh < 0 || yearLow < 0 || month < 0 || day == kBase62NotADigit) return Date{};
  // Example: "7B3F" decodes to 1901 + 7 * 16 + 11 = 2024, month 3, day 15.
  return Date{static_cast<std::uint16_t>(kDeviceYearBase + yearHigh * 16 + yearLow), static_cast<std::uint8_t>(month),
              static_cast<std::uint8_t>(day)};
}

std::string encodeDeviceTime(std::string_view field) {
  int hour = kNoTimeDigitValue;
  int minute = kNoTimeDigitValue;
  std::string text(field);
  // The copy into text gives sscanf a terminated string. For example, "09:30-cccc" reads hour 9
  // and minute 30, which encode as "9U".
  if (field.size() != kAlarmFieldLength || std::sscanf(text.c_str(), "%d:%d", &hour, &minute) != 2) {
    // Both values are reset because sscanf may already have stored the hour before it failed on
    // the minute.
    hour = kNoTimeDigitValue;
    minute = kNoTimeDigitValue;
  }
  return {base62Digit(hour), base62Digit(minute)};
}

std::string decodeDeviceTime(std::string_view compact) {
  int hour = base62Value(charAt(compact, 0));
  int minute = base62Value(charAt(compact, 1));
  if (hour == kNoTimeDigitValue || minute == kNoTimeDigitValue || hour == kBase62NotADigit ||
      minute == kBase62NotADigit)
    return {};
  // Eight bytes hold "HH:MM" plus the terminator for any pair of digit values up to 60.
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
  return text;
}

}  // namespace mivora::format
