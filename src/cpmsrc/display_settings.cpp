// Display settings, the international date formats and file dates.
#include "cpmsrc/display_settings.h"

#include <array>

#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "platform/clock.h"
#include "settings/options.h"

namespace mivora::rud {

namespace {

// The only settings instance; displaySettings hands out a reference to it.
DisplaySettings theSettings;

// In the index order of the DATE_FORMAT_ constants.
constexpr std::array<DateFormat, kDateFormatCount> kDateFormats{{
    {DateOrder::MonthDayYear, '/', STR_DATE_FORMAT_MDY_SLASH},
    {DateOrder::DayMonthYear, '.', STR_DATE_FORMAT_DMY_DOT},
    {DateOrder::DayMonthYear, '/', STR_DATE_FORMAT_DMY_SLASH},
    {DateOrder::YearMonthDay, '-', STR_DATE_FORMAT_YMD_DASH},
}};

constexpr std::array<TimeFormat, kTimeFormatCount> kTimeFormats{{
    {":", STR_TIME_FORMAT_COLON},
    {".", STR_TIME_FORMAT_DOT},
    {"h ", STR_TIME_FORMAT_H},
}};

constexpr int kFirstFileYear = 1980;
constexpr int kLastFileYear = 2099;

bool isFileDateValid(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || year < kFirstFileYear || year > kLastFileYear) return false;
  // February allows 29 here; the leap-year test below rejects 29 in other years.
  constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (day > kDays[month - 1]) return false;
  // Every year divisible by 4 in 1980..2099 is a leap year (2000 included).
  return !(month == 2 && day == 29 && year % 4 != 0);
}

// At most two digits, the tens only for values of 10 and above or with leadingZero: 7 gives "07"
// or "7".
void appendNumber(std::string& out, int value, bool leadingZero) {
  if (value >= 10 || leadingZero) out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

// The option store keeps the date order as 1..3.
constexpr int kOptionOrderBase = 1;

}  // namespace

const DateFormat& dateFormat(int index) {
  // An index outside 0..3 gives format 0 instead of failing.
  return kDateFormats[static_cast<std::size_t>(index >= 0 && index < kDateFormatCount ? index : 0)];
}

const TimeFormat& timeFormat(int index) {
  return kTimeFormats[static_cast<std::size_t>(index >= 0 && index < kTimeFormatCount ? index : 0)];
}

DisplaySettings& displaySettings() { return theSettings; }

void setDateFormat(int index) {
  // Unlike dateFormat, an out-of-range index changes nothing.
  if (index < 0 || index >= kDateFormatCount) return;
  theSettings.dateOrder = kDateFormats[static_cast<std::size_t>(index)].order;
  theSettings.dateSeparator = kDateFormats[static_cast<std::size_t>(index)].separator;
}

bool formatFileDate(std::uint16_t packed, std::string& out, bool monthNames) {
  // Decodes 7 bits of year, 4 of month, 5 of day: 0x5A21 gives 45 + 1980 = 2025, month 1, day 1;
  // months 13..15 and years past 2099 fail the check.
  const int year = (packed >> 9) + kFirstFileYear;
  const int month = (packed >> 5) & 15;
  const int day = packed & 31;
  if (!isFileDateValid(year, month, day)) return false;

  const bool zeros = theSettings.leadingZeros;
  auto appendDay = [&] { appendNumber(out, day, zeros); };
  auto appendMonth = [&] {
    if (monthNames) {
      out += getString(STR_MONTH_ABBREV_JAN + month - 1);
    } else {
      appendNumber(out, month, zeros);
    }
  };
  // Two digits with a leading zero always: 1999 gives "99", 2005 gives "05".
  auto appendYear = [&] { appendNumber(out, year >= 2000 ? year - 2000 : year - 1900, true); };
  const char sep = theSettings.dateSeparator;

  // Cleared only after the date passes the check, so a false return leaves out untouched.
  out.clear();
  const auto field = [&](int which) {
    if (which == 0) appendDay();
    if (which == 1) appendMonth();
    if (which == 2) appendYear();
  };
  // Day 0, month 1, year 2, in the order of each format.
  constexpr int kFieldOrder[3][3] = {{1, 0, 2}, {0, 1, 2}, {2, 1, 0}};
  const auto& order = kFieldOrder[static_cast<int>(theSettings.dateOrder)];
  field(order[0]);
  out += sep;
  field(order[1]);
  out += sep;
  field(order[2]);
  return true;
}

void initDisplaySettings() {
  theSettings.reset();
  applyColourScheme(screen().mono ? SCHEME_MONOCHROME : SCHEME_BLACK_WHITE_LCD);
  seedColourRandom(static_cast<std::uint32_t>(platform::clock().monotonicMs()));
  installDisplayOptionHook();
}

namespace {

// Option values 1..3 become orders 0..2 and others are ignored; the separator is the value's low
// byte.
void applyDisplayOption(int id, std::uint16_t value) {
  switch (id) {
    case settings::OPT_DATE_FORMAT:
      if (value >= kOptionOrderBase && value <= kOptionOrderBase + 2) {
        theSettings.dateOrder = static_cast<DateOrder>(value - kOptionOrderBase);
      }
      break;
    case settings::OPT_DATE_SEPARATOR:
      theSettings.dateSeparator = static_cast<char>(value);
      break;
    case settings::OPT_COLOUR_SCHEME:
      applyColourScheme(value);
      break;
    case settings::OPT_FLICKER:
      setFlickerAdjustment(value != 0);
      break;
    default:
      break;
  }
}

}  // namespace

void installDisplayOptionHook() { settings::setOptionHook(applyDisplayOption); }

// Applies the four stored options once, then installs the hook so that later changes apply at
// once.
void applyDisplayOptions() {
  for (const int id : {settings::OPT_DATE_FORMAT, settings::OPT_DATE_SEPARATOR, settings::OPT_COLOUR_SCHEME,
                       settings::OPT_FLICKER}) {
    applyDisplayOption(id, settings::optGet(id));
  }
  if (screen().colourScheme == SCHEME_BLACK_WHITE_LCD) setCursorShape(kCursorBlock);
  installDisplayOptionHook();
}

}  // namespace mivora::rud
