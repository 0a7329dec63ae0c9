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
