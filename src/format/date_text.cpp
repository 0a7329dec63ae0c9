/*
 * Converts dates and times between their stored text, Date values and the display form set in the
 * options. Parsing reads numbers at fixed positions through numberAt, so a malformed text yields a
 * clamped value instead of an error. Formatting builds the text with appendPadded and falls back
 * to printf only for rare cases. The overloads without a DisplayFormat read the current options
 * through currentDisplayFormat on every call.
 */
#include "format/date_text.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

#include "settings/options.h"

namespace mivora::format {

namespace {

constexpr char kStoredDateSeparator = '-';
constexpr char kFieldSeparator = '\t';
// Positions of the numbers in the stored and display forms.
constexpr std::size_t kStoredMonthAt = 5;
constexpr std::size_t kStoredDayAt = 8;
// Example: in "05/07/2023" the second group starts at 3 and the year at 6.
constexpr std::size_t kDisplaySecondAt = 3;  // second group of a date with the year last
constexpr std::size_t kDisplayYearLastAt = 6;
constexpr std::size_t kMinuteAt = 3;
constexpr std::size_t kIndicatorAt = 5;
constexpr int kNoon = 1200;

// Out-of-range numbers become the largest value the field holds, so that a
// damaged text never wraps into a valid-looking date.
template <typename Field>
Field saturate(int value) {
  // ~Field{} cast back to Field is the field's largest value, 255 or 65535. Example: a month of
  // 300 becomes 255 and a day of -4 becomes 0, and isValidDate rejects both.
  return static_cast<Field>(std::clamp<long>(value, 0, static_cast<long>(static_cast<Field>(~Field{}))));
}

Date makeDate(int year, int month, int day) {
  return Date{saturate<std::uint16_t>(year), saturate<std::uint8_t>(month), saturate<std::uint8_t>(day)};
}

template <typename... Args>
std::string printed(const char* format, Args... args) {
  // snprintf cuts any longer result to the buffer.
  char text[64];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// value in decimal, with leading zeros to width ("%0*u"): summary lines
// show a date and two times per record, too many for the printf machinery.
void appendPadded(std::string& out, unsigned value, int width) {
  char digits[16];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  // width is a minimum: 7 at width 2 gives "07", while 12345 at width 4 stays "12345".
  for (int i = length; i < width; ++i) out += '0';
  while (length > 0) out += digits[--length];
}

bool noValue(std::string_view stored) { return stored.empty() || stored.front() == kFieldSeparator; }

std::string_view from(std::string_view text, std::size_t pos) {
  // A position past the end gives an empty view, instead of the exception substr would throw.
  return pos <= text.size() ? text.substr(pos) : std::string_view{};
}

}  // namespace

DisplayFormat currentDisplayFormat() {
  using namespace settings;
  DisplayFormat format;
  format.timeFormat = optGet(OPT_TIME_FORMAT);
  format.timeSeparator = static_cast<char>(optGet(OPT_TIME_SEPARATOR));
  format.amText = optGetText(OPT_AM_TEXT);
  format.pmText = optGetText(OPT_PM_TEXT);
  format.dateFormat = optGet(OPT_DATE_FORMAT);
  format.dateSeparator = static_cast<char>(optGet(OPT_DATE_SEPARATOR));
  return format;
}

int numberAt(std::string_view text, std::size_t pos) {
  std::size_t i = pos;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<long long>(value * 10 + (text[i] - '0'), INT_MAX);
  return static_cast<int>(negative ? -value : value);
}

Date parseIsoDate(std::string_view stored) {
  // readPlainIsoDate is tried first; the positional parse only handles text it rejects.
  if (Date plain; readPlainIsoDate(stored, plain)) return plain;
  return makeDate(numberAt(stored, 0), numberAt(stored, kStoredMonthAt), numberAt(stored, kStoredDayAt));
}

std::string formatIsoDate(Date date) {
  std::string text;
  appendPadded(text, date.year, 4);
  text += kStoredDateSeparator;
  appendPadded(text, date.month, 2);
  text += kStoredDateSeparator;
  appendPadded(text, date.day, 2);
  return text;
}

std::string formatDisplayDate(Date date, const DisplayFormat& format) {
  char s = format.dateSeparator;
  unsigned year = date.year, month = date.month, day = date.day;
  std::string text;
  auto layout = [&](unsigned first, int firstWidth, unsigned second, unsigned third, int thirdWidth) {
    appendPadded(text, first, firstWidth);
    text += s;
    appendPadded(text, second, 2);
    text += s;
    appendPadded(text, third, thirdWidth);
  };
  // Any format value other than the two year-last ones lays the date out year first.
  switch (format.dateFormat) {
    case kDateMonthDayYear:
      layout(month, 2, day, year, 4);
      break;
    case kDateDayMonthYear:
      layout(day, 2, month, year, 4);
      break;
    default:
      layout(year, 4, month, day, 2);
      break;
  }
  return text;
}

std::string formatDisplayDate(std::string_view stored, const DisplayFormat& format) {
  if (noValue(stored)) return {};
  return formatDisplayDate(parseIsoDate(stored), format);
}

std::string formatDisplayDate(std::string_view stored) { return formatDisplayDate(stored, currentDisplayFormat()); }

Date parseDisplayDate(std::string_view display, const DisplayFormat& format) {
  int first = numberAt(display, 0);
  switch (format.dateFormat) {
    case kDateMonthDayYear:
      return makeDate(numberAt(display, kDisplayYearLastAt), first, numberAt(display, kDisplaySecondAt));
    case kDateDayMonthYear:
      return makeDate(numberAt(display, kDisplayYearLastAt), numberAt(display, kDisplaySecondAt), first);
    default:
      // The year-first display reads its numbers at the stored positions, because its groups sit
      // where the stored form has them.
      return makeDate(first, numberAt(display, kStoredMonthAt), numberAt(display, kStoredDayAt));
  }
}

Date parseDisplayDate(std::string_view display) { return parseDisplayDate(display, currentDisplayFormat()); }

std::string displayDateToIso(std::string_view display, const DisplayFormat& format) {
  return formatIsoDate(parseDisplayDate(display, format));
}

std::string displayDateToIso(std::string_view display) { return displayDateToIso(display, currentDisplayFormat()); }

int timeTextToHhmm(std::string_view text) {
  // Example: "09:30" gives 100 * 9 + 30 = 930. The sum is computed as long long and clamped back
  // into int.
  long long value = 100LL * numberAt(text, 0) + numberAt(text, kMinuteAt);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::string formatDisplayTime(std::string_view stored, const DisplayFormat& format) {
  if (noValue(stored)) return {};
  int value = timeTextToHhmm(stored);
  std::string_view indicator;
  if (format.timeFormat == kTime12Hour) {
    // From 13:00 on, 12 hours are taken off and the pm text is used; 12:xx is kept and is pm;
    // 00:xx becomes 12:xx am; the rest are am. Example: 1745 shows as 05:45 with the pm text.
    if (value >= kNoon + 60) {
      value -= kNoon;
      indicator = format.pmText;
    } else if (value >= kNoon) {
      indicator = format.pmText;
    } else if (value < 100) {
      value += kNoon;  // 00:xx is 12:xx before noon
      indicator = format.amText;
    } else {
      indicator = format.amText;
    }
  }
  // appendPadded takes only unsigned values, so a negative value goes through printf instead.
  if (value < 0) return printed("%02d%c%02d", value / 100, format.timeSeparator, value % 100) + std::string(indicator);
  std::string text;
  appendPadded(text, static_cast<unsigned>(value / 100), 2);
  text += format.timeSeparator;
  appendPadded(text, static_cast<unsigned>(value % 100), 2);
  return text.append(indicator);
}

std::string formatDisplayTime(std::string_view stored) { return formatDisplayTime(stored, currentDisplayFormat()); }

std::string displayTimeToIso(std::string_view display, const DisplayFormat& format) {
  int value = timeTextToHhmm(display);
  if (format.timeFormat == kTime12Hour) {
    // 12:xx first becomes 00:xx, so "12:30" followed by the pm text gives 12:30, and followed by
    // the am text gives 00:30.
    if (value >= kNoon) value -= kNoon;
    // The indicator is read at position 5, just after "HH:MM". Only the pm text is checked;
    // anything else counts as am.
    if (from(display, kIndicatorAt).substr(0, format.pmText.size()) == format.pmText) value += kNoon;
  }
  return printed("%02d:%02d", value / 100, value % 100);
}

std::string displayTimeToIso(std::string_view display) { return displayTimeToIso(display, currentDisplayFormat()); }

}  // namespace mivora::format
