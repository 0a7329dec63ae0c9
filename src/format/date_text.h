#pragma once
// Dates and times as text: the stored form inside record texts (YYYY-MM-DD,
// HH:MM) and the display form chosen by the user's format options.
#include <cstddef>
#include <string>
#include <string_view>

#include "format/date.h"

namespace mivora::format {

inline constexpr int kTime12Hour = 0;
inline constexpr int kTime24Hour = 1;
inline constexpr int kDateMonthDayYear = 1;
inline constexpr int kDateDayMonthYear = 2;
inline constexpr int kDateYearMonthDay = 3;

// The display options: time format, time separator, the two 12-hour
// indicators, date format and date separator.
struct DisplayFormat {
  int timeFormat = kTime12Hour;
  char timeSeparator = ':';
  std::string amText = "a";
  std::string pmText = "p";
  int dateFormat = kDateMonthDayYear;
  char dateSeparator = '/';
};

// The display options as the option store holds them now.
DisplayFormat currentDisplayFormat();

// The decimal number at pos, read as atoi does (leading blanks, a sign,
// digits); 0 when there is none or pos lies beyond the text.
int numberAt(std::string_view text, std::size_t pos);

// Stored dates: numbers at positions 0, 5 and 8.
Date parseIsoDate(std::string_view stored);
// The date of a text that is exactly YYYY-MM-DD (as every date a record
// stores is); false for any other text.  Such texts sort as their dates do.
inline bool readPlainIsoDate(std::string_view text, Date& date) {
  constexpr std::size_t kLength = 10;
  auto digit = [&](std::size_t i) { return static_cast<unsigned>(text[i] - '0'); };
  if (text.size() != kLength || text[4] != '-' || text[7] != '-') return false;
  constexpr std::size_t kDigitsAt[] = {0, 1, 2, 3, 5, 6, 8, 9};
  for (std::size_t i : kDigitsAt)
    if (digit(i) > 9) return false;
  date.year = static_cast<std::uint16_t>(digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3));
  date.month = static_cast<std::uint8_t>(digit(5) * 10 + digit(6));
  date.day = static_cast<std::uint8_t>(digit(8) * 10 + digit(9));
  return true;
}
std::string formatIsoDate(Date date);

// Display dates.  The stored form is empty or TAB-led for "no date".
std::string formatDisplayDate(Date date, const DisplayFormat& format);
std::string formatDisplayDate(std::string_view stored, const DisplayFormat& format);
std::string formatDisplayDate(std::string_view stored);
Date parseDisplayDate(std::string_view display, const DisplayFormat& format);
Date parseDisplayDate(std::string_view display);
std::string displayDateToIso(std::string_view display, const DisplayFormat& format);
std::string displayDateToIso(std::string_view display);

// hour * 100 + minute from the numbers at positions 0 and 3.
int timeTextToHhmm(std::string_view text);

// Display times.  The stored form is empty or TAB-led for "no time".
std::string formatDisplayTime(std::string_view stored, const DisplayFormat& format);
std::string formatDisplayTime(std::string_view stored);
std::string displayTimeToIso(std::string_view display, const DisplayFormat& format);
std::string displayTimeToIso(std::string_view display);

}  // namespace mivora::format
