/*
 * Turns single field values between the store's forms and the text outside files show, and checks
 * dates and times. Schedule repeat codes become the repeat dialog's names and back, and the
 * Calendar mask's eight hexadecimal digits become a list of day numbers and back. Every other
 * field passes through the code page 437 and UTF-8 codecs, with date and time fields trimmed on
 * the way in. fieldsProblem then checks a whole record's date, time and month fields once all its
 * values are in.
 */
#include "convert/field_values.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "convert/record_text.h"
#include "format/date.h"
#include "store/record_types.h"

namespace mivora::diruru::convert {

namespace {

struct RepeatName {
  char code;
  std::string_view name;
};
// The labels of the repeat dialog.
constexpr std::array<RepeatName, 15> kRepeatNames = {{
    {'a', "None"},
    {'b', "Daily"},
    {'c', "Weekly"},
    {'d', "Bi-weekly"},
    {'e', "Monthly by Date"},
    {'f', "Monthly by Day"},
    {'g', "Yearly by Date"},
    {'h', "Yearly by Day"},
    {'i', "Term Data"},
    {'j', "Daily Reminder 1"},
    {'k', "Monthly Reminder 1 by Date"},
    {'l', "Yearly Reminder 1 by Date"},
    {'m', "Weekly Reminder 2"},
    {'n', "Monthly Reminder 2 by Day"},
    {'o', "Yearly Reminder 2 by Day"},
}};

// One bit per day of a month, bit 0 for day 1, written as eight hexadecimal digits.
constexpr int kDaysInMask = 32;
constexpr std::size_t kMaskDigits = 8;
constexpr std::size_t kDateLength = 10;
constexpr std::size_t kTimeLength = 5;
constexpr int kLastHour = 23;
constexpr int kLastMinute = 59;

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// False when the text ends before count digits, so callers can then read those positions with
// number.
bool digitsAt(std::string_view text, std::size_t from, std::size_t count) {
  for (std::size_t i = from; i < from + count; ++i)
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// Makes no checks of its own: callers first confirm the digits with digitsAt.
int number(std::string_view text, std::size_t from, std::size_t count) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

bool isHexMask(std::string_view text) {
  if (text.size() != kMaskDigits) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Lists the set bits as day numbers, e.g. mask 00000011 gives "1, 5"; text that is not eight
// hexadecimal digits comes back unchanged.
std::string daysOfMask(std::string_view hex) {
  if (!isHexMask(hex)) return std::string(hex);
  auto mask = static_cast<std::uint32_t>(std::strtoul(std::string(hex).c_str(), nullptr, 16));
  std::string days;
  for (int day = 1; day <= kDaysInMask; ++day) {
    if ((mask & (1U << (day - 1))) == 0) continue;
    if (!days.empty()) days += ", ";
    days += std::to_string(day);
  }
  return days;
}

// "1, 5, 17" (or the eight hexadecimal digits themselves) as the mask.
bool maskOfDays(std::string_view text, std::string& out) {
  // Hexadecimal masks are kept, uppercased. Commas, spaces and semicolons all separate days, so
  // "1;5 17" is read as days 1, 5 and 17; a repeated day sets the same bit again, and 0, a day
  // past 32 or any other character refuses the text.
  text = trimmed(text);
  if (isHexMask(text)) {
    out = std::string(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return true;
  }
  std::uint32_t mask = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == ',' || c == ' ' || c == ';') {
      ++i;
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    int day = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      day = day * 10 + (text[i] - '0');
      // Checking inside the digit loop stops a long run of digits before day can overflow.
      if (day > kDaysInMask) return false;
      ++i;
    }
    if (day < 1) return false;
    mask |= 1U << (day - 1);
  }
  char buffer[kMaskDigits + 1];
  std::snprintf(buffer, sizeof buffer, "%08X", static_cast<unsigned>(mask));
  out = buffer;
  return true;
}

// Fields of unknown types or past the type's fields count as plain text, so their values get no
// date or time handling.
std::uint16_t fieldKind(std::uint16_t type, int field) {
  store::TypeId id{};
  if (!store::typeIdOf(type, id)) return store::FIELD_TEXT;
  auto fields = store::defaultFields(id);
  if (field < 0 || static_cast<std::size_t>(field) >= fields.size()) return store::FIELD_TEXT;
  return fields[static_cast<std::size_t>(field)].kind;
}

bool isRepeatField(std::uint16_t type, int field) {
  return type == store::TYPE_SCHEDULE && field == store::SCHED_REPEAT_CODE;
}
bool isMaskField(std::uint16_t type, int field) { return type == store::TYPE_CALENDAR && field == store::CAL_MASK; }

}  // namespace

std::string_view repeatKindName(char code) {
  for (const RepeatName& repeat : kRepeatNames)
    if (repeat.code == code) return repeat.name;
  return {};
}

// A single letter matches a code as well as a full name, so "E", "e" and "monthly by date" all
// give 'e'.
char repeatKindCode(std::string_view name) {
  name = trimmed(name);
  for (const RepeatName& repeat : kRepeatNames)
    if (sameLetters(repeat.name, name) || (name.size() == 1 && sameLetters(name, std::string_view(&repeat.code, 1))))
      return repeat.code;
  return 0;
}

bool isStoredDate(std::string_view text) {
  // Only the exact ten-character YYYY-MM-DD form gets as far as format::isValidDate, which judges
  // whether the day exists.
  if (text.size() != kDateLength || text[4] != '-' || text[7] != '-') return false;
  if (!digitsAt(text, 0, 4) || !digitsAt(text, 5, 2) || !digitsAt(text, 8, 2)) return false;
  format::Date date;
  date.year = static_cast<std::uint16_t>(number(text, 0, 4));
  date.month = static_cast<std::uint8_t>(number(text, 5, 2));
  date.day = static_cast<std::uint8_t>(number(text, 8, 2));
  return format::isValidDate(date);
}

bool isStoredTime(std::string_view text) {
  if (text.size() != kTimeLength || text[2] != ':' || !digitsAt(text, 0, 2) || !digitsAt(text, 3, 2)) return false;
  // Hours 00 to 23 and minutes 00 to 59 pass; "24:00" is refused.
  return number(text, 0, 2) <= kLastHour && number(text, 3, 2) <= kLastMinute;
}

std::string outsideValue(std::uint16_t type, int field, std::string_view value) {
  // An unknown repeat code, or one longer than a letter, falls through to plain text conversion.
  if (isRepeatField(type, field) && value.size() == 1) {
    std::string_view name = repeatKindName(value[0]);
    if (!name.empty()) return std::string(name);
  }
  if (isMaskField(type, field)) return daysOfMask(value);
  return utf8FromCp437(value);
}

bool insideValue(std::uint16_t type, int field, std::string_view value, std::string& out, Unmapped& unmapped,
                 std::string& problem) {
  // An empty repeat cell is not looked up and falls to plain conversion below, so a record without
  // a repeat kind still imports.
  if (isRepeatField(type, field) && !trimmed(value).empty()) {
    char code = repeatKindCode(value);
    if (code == 0) {
      problem = "\"" + std::string(value) + "\" is no repeat kind";
      return false;
    }
    out = std::string(1, code);
    return true;
  }
  if (isMaskField(type, field)) {
    if (trimmed(value).empty()) {
      out.clear();
      return true;
    }
    if (!maskOfDays(value, out)) {
      problem = "\"" + std::string(value) + "\" is no list of days";
      return false;
    }
    return true;
  }
  std::uint16_t kind = fieldKind(type, field);
  // Date and time values are trimmed so fieldsProblem can check their exact form; other text keeps
  // its spaces.
  if (kind == store::FIELD_DATE || kind == store::FIELD_TIME) value = trimmed(value);
  out = cp437FromUtf8(value, unmapped);
  return true;
}

std::string fieldsProblem(std::uint16_t type, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string& value = fields[i];
    if (value.empty()) continue;
    int field = static_cast<int>(i);
    std::uint16_t kind = fieldKind(type, field);
    // The Calendar Month field is checked as a date by its position, whatever its kind.
    bool month = type == store::TYPE_CALENDAR && field == store::CAL_MONTH;
    if ((kind == store::FIELD_DATE || month) && !isStoredDate(value))
      return "the " + builtInFieldName(type, field) + " \"" + utf8FromCp437(value) + "\" is not a date (YYYY-MM-DD)";
    if (kind == store::FIELD_TIME && !isStoredTime(value))
      return "the " + builtInFieldName(type, field) + " \"" + utf8FromCp437(value) + "\" is not a time (HH:MM)";
  }
  return {};
}

}  // namespace mivora::diruru::convert
