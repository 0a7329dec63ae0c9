#pragma once
// The display settings the window system keeps besides the colours: beep
// length, double-click time, button swap, text cursor shape, and the
// international date format with the date formatter used for file lists.
#include <cstdint>
#include <string>

namespace mivora::rud {

// Orders of the date fields.
enum class DateOrder : std::uint8_t { MonthDayYear = 0, DayMonthYear = 1, YearMonthDay = 2 };

// The built-in date formats (setDateFormat): order and separator.
inline constexpr int DATE_FORMAT_MDY_SLASH = 0;  // "MM/DD/YY  USA"
inline constexpr int DATE_FORMAT_DMY_DOT = 1;    // "DD.MM.YY  Germany, England, France"
inline constexpr int DATE_FORMAT_DMY_SLASH = 2;  // "DD/MM/YY  Italy, Spain"
inline constexpr int DATE_FORMAT_YMD_DASH = 3;   // "YY-MM-DD  Sweden"
inline constexpr int kDateFormatCount = 4;

struct DateFormat {
  DateOrder order;
  char separator;
  int choiceText;  // string id of its line in a choice list
};
// The formats in index order.
const DateFormat& dateFormat(int index);

// Time formats: separator and choice-list text.
struct TimeFormat {
  const char* separator;
  int choiceText;
};
inline constexpr int kTimeFormatCount = 3;
const TimeFormat& timeFormat(int index);

inline constexpr int kDefaultBeepMs = 75;
inline constexpr int kDefaultDoubleClickTicks = 7;

struct DisplaySettings {
  int beepMs = kDefaultBeepMs;                        // 0 silences the beep
  int doubleClickTicks = kDefaultDoubleClickTicks;    // between the presses of a double click
  bool rightButtonActive = false;                     // exchanges the left and right buttons
  int cursorKind = 1;                                 // 1 underline, 2 half block, 3 block, other: as found
  DateOrder dateOrder = DateOrder::MonthDayYear;
  char dateSeparator = '/';
  bool leadingZeros = true;                           // day and month below 10 get a leading 0

  void reset() { *this = DisplaySettings{}; }
};

// The settings in use.
DisplaySettings& displaySettings();

// Order and separator of date format index (0..3); other values change nothing.
void setDateFormat(int index);

// Writes a packed file date (year - 1980 << 9 | month << 5 | day) in the
// current format: day and month as numbers, or the month as its short name
// with monthNames, the year as two digits.  Returns false, with nothing
// written, when the date is invalid or outside 1980..2099.
bool formatFileDate(std::uint16_t packed, std::string& out, bool monthNames);

// The window system's start: the settings' defaults, colour scheme 0 on a
// monochrome display and 1 on others (until the saved options choose
// another), the random scheme's generator seeded from the clock, and the
// option side effects below.  Needs the screen (initVideo) to be up.
void initDisplaySettings();

// The display options from the option store, at start-up: date order
// (option 14) and separator (15), colour scheme (26; scheme 1 shows the block
// cursor) and flicker adjustment (42).  Later changes of these options take
// effect at once (installDisplayOptionHook).
void applyDisplayOptions();

// The option store's side effects on the display: the date order (option
// 14, 1..3) and separator (15), the colour scheme (26) and the flicker
// adjustment (42) take effect at once when the option is set.
void installDisplayOptionHook();

}  // namespace mivora::rud
