/*
 * Builds the masks of date and time fields from the display options given, and applies the typing,
 * blanking and checking rules over them. dateMask and timeMask lay out the digit positions from
 * the separator and date order, then stamp that mask's separators onto a placeholder text from the
 * string table; maskFor picks between them by kind. The cursor helpers walk the mask's 'd'
 * positions, and typeIntoMask uses them to write one digit and step over separators.
 * displayToStored treats a field with no typed digit as empty, checks the rest with isValidTime or
 * isValidDate and converts it through the format library; storedToDisplay goes the other way.
 */
#include "app/field_masks.h"

#include <cctype>

#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "format/date.h"

namespace mivora::app {

namespace {

constexpr std::size_t kMinutesEnd = 5;  // "hh:mm" before any indicator
constexpr char kZero = '0';

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A placeholder string with the separator put in at the mask's separator places.
std::string withSeparators(std::string_view text, const std::string& mask) {
  // Cuts or pads the text to the mask's length, then forces in each non-'d' character of the mask,
  // so the separators shown always match the option in force: text "mm-dd-yyyy" over mask
  // "dd/dd/dddd" gives "mm/dd/yyyy".
  std::string out(text.substr(0, std::min(text.size(), mask.size())));
  out.resize(mask.size(), ' ');
  for (std::size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] != kMaskDigit) out[i] = mask[i];
  }
  return out;
}

bool yearFirst(const format::DisplayFormat& format) { return format.dateFormat == format::kDateYearMonthDay; }

// Compares only the first character, ignoring case; an empty indicator never matches.
bool startsWithLetter(const std::string& indicator, char ch) {
  return !indicator.empty() &&
         std::toupper(static_cast<unsigned char>(indicator[0])) == std::toupper(static_cast<unsigned char>(ch));
}

}  // namespace

FieldMask timeMask(const format::DisplayFormat& format) {
  FieldMask m;
  m.kind = KIND_TIME;
  m.mask = std::string("dd") + format.timeSeparator + "dd";
  // In 12-hour form the AM text follows the masked part, so an empty field shows morning; the mask
  // itself never covers the indicator.
  const std::string indicator = format.timeFormat == format::kTime12Hour ? format.amText : std::string();
  m.placeholder = withSeparators(rud::getString(rud::STR_PLACEHOLDER_TIME), m.mask) + indicator;
  m.dashed = withSeparators(rud::getString(rud::STR_PLACEHOLDER_TIME_EMPTY), m.mask) + indicator;
  return m;
}

FieldMask dateMask(const format::DisplayFormat& format) {
  FieldMask m;
  m.kind = KIND_DATE;
  const char s = format.dateSeparator;
  // Day-first and month-first orders share one mask; only their placeholder texts tell them apart.
  m.mask = yearFirst(format) ? std::string("dddd") + s + "dd" + s + "dd" : std::string("dd") + s + "dd" + s + "dddd";
  rud::StringId shown = rud::STR_PLACEHOLDER_DATE_MDY;
  if (format.dateFormat == format::kDateDayMonthYear) shown = rud::STR_PLACEHOLDER_DATE_DMY;
  // Tested last, so the year-first placeholder wins over the day-month one.
  if (yearFirst(format)) shown = rud::STR_PLACEHOLDER_DATE_YMD;
  m.placeholder = withSeparators(rud::getString(shown), m.mask);
  m.dashed = withSeparators(rud::getString(yearFirst(format) ? rud::STR_PLACEHOLDER_DATE_EMPTY_YEAR_FIRST
                                                             : rud::STR_PLACEHOLDER_DATE_EMPTY),
                            m.mask);
  return m;
}

FieldMask maskFor(EditFieldKind kind, const format::DisplayFormat& format) {
  if (kind == KIND_TIME) return timeMask(format);
  if (kind == KIND_DATE) return dateMask(format);
  // Other kinds get an empty mask and placeholder, which storedToDisplay and displayToStored take
  // as plain text.
  FieldMask m;
  m.kind = kind;
  return m;
}

bool isDigitPosition(const FieldMask& m, int pos) {
  return pos >= 0 && static_cast<std::size_t>(pos) < m.mask.size() && m.mask[static_cast<std::size_t>(pos)] == kMaskDigit;
}

int digitAtOrAfter(const FieldMask& m, int pos) {
  const int n = static_cast<int>(m.mask.size());
  // A negative pos starts the search at 0; the mask's length returned below means "past the last
  // digit".
  for (int i = std::max(pos, 0); i < n; ++i) {
    if (isDigitPosition(m, i)) return i;
  }
  return n;
}

int digitBefore(const FieldMask& m, int pos) {
  // A pos past the end is clamped to the mask's length: digitBefore(m, 100) on "dd:dd" gives 4.
  for (int i = std::min(pos, static_cast<int>(m.mask.size())) - 1; i >= 0; --i) {
    if (isDigitPosition(m, i)) return i;
  }
  return -1;
}

bool typeIntoMask(std::string& text, int& cursor, char ch, const FieldMask& m, const format::DisplayFormat& format) {
  // Letters reach the indicator only in a 12-hour time field; Space falls through and becomes a
  // zero.
  if (m.kind == KIND_TIME && format.timeFormat == format::kTime12Hour && !isDigit(ch) && ch != ' ') {
    const std::string* indicator = nullptr;
    if (startsWithLetter(format.amText, ch)) indicator = &format.amText;
    else if (startsWithLetter(format.pmText, ch)) indicator = &format.pmText;
    if (indicator == nullptr) return false;
    // Keeps "hh:mm" and puts the whole indicator after it, leaving the cursor where it is: "11:30"
    // plus the AM text, typed 'p', becomes "11:30" plus the PM text.
    text = text.substr(0, std::min(text.size(), kMinutesEnd)) + *indicator;
    return true;
  }
  if (ch == ' ') ch = kZero;
  if (!isDigit(ch)) return false;
  const int at = digitAtOrAfter(m, cursor);
  if (at >= static_cast<int>(m.mask.size())) return false;
  // A shorter text is padded with spaces so the digit position exists before it is written.
  if (text.size() < m.mask.size()) text.resize(m.mask.size(), ' ');
  text[static_cast<std::size_t>(at)] = ch;
  // Past the group's last digit the cursor goes on over the separator.
  cursor = at + 1;
  if (!isDigitPosition(m, cursor)) {
    const int next = digitAtOrAfter(m, cursor);
    cursor = next < static_cast<int>(m.mask.size()) ? next : static_cast<int>(m.mask.size());
  }
  return true;
}

bool blankMaskDigit(std::string& text, int pos, const FieldMask& m) {
  if (!isDigitPosition(m, pos) || static_cast<std::size_t>(pos) >= text.size()) return false;
  // The character put back is the placeholder's at pos (with placeholder "mm/dd/yyyy", pos 0 gets
  // 'm'); false when it is already there, so the caller can tell nothing changed.
  const char blank = static_cast<std::size_t>(pos) < m.placeholder.size() ? m.placeholder[static_cast<std::size_t>(pos)] : ' ';
  if (text[static_cast<std::size_t>(pos)] == blank) return false;
  text[static_cast<std::size_t>(pos)] = blank;
  return true;
}

bool isUntouched(std::string_view text, const FieldMask& m) {
  for (std::size_t i = 0; i < m.mask.size(); ++i) {
    // Only digit positions count: a 12-hour field whose indicator was changed but which has no
    // digit typed is still untouched.
    if (m.mask[i] == kMaskDigit && i < text.size() && isDigit(text[i])) return false;
  }
  return true;
}

bool isValidTime(std::string_view text, const format::DisplayFormat& format) {
  if (text.size() < kMinutesEnd) return false;
  // The digits of "hh:mm" sit at fixed places; the separator at 2 is not checked.
  for (std::size_t i : {0u, 1u, 3u, 4u}) {
    if (!isDigit(text[i])) return false;
  }
  const int hours = (text[0] - kZero) * 10 + (text[1] - kZero);
  const int minutes = (text[3] - kZero) * 10 + (text[4] - kZero);
  if (minutes > 59) return false;
  const int hhmm = hours * 100 + minutes;
  // 24-hour form allows nothing after the minutes; with minutes at most 59, hhmm up to 2359 means
  // hours up to 23, so "24:00" is refused.
  if (format.timeFormat != format::kTime12Hour) return text.size() == kMinutesEnd && hhmm <= 2359;
  const std::string_view indicator = text.substr(kMinutesEnd);
  if (indicator != format.amText && indicator != format.pmText) return false;
  // 100 to 1259 refuses hour 0 and hours past 12: "00:30" and "13:00" both fail.
  return hhmm >= 100 && hhmm <= 1259;
}

bool isValidDate(std::string_view text, const format::DisplayFormat& format) {
  // The mask is built again from the options given, so the check follows the date order in force.
  const FieldMask m = dateMask(format);
  if (text.size() != m.mask.size()) return false;
  for (std::size_t i = 0; i < m.mask.size(); ++i) {
    if (m.mask[i] == kMaskDigit && !isDigit(text[i])) return false;
  }
  return format::isValidDate(format::parseDisplayDate(text, format));
}

std::string storedToDisplay(std::string_view stored, const FieldMask& m, const format::DisplayFormat& format) {
  // An empty stored value shows the placeholder, not the dashed text.
  if (stored.empty()) return m.placeholder;
  if (m.kind == KIND_TIME) return format::formatDisplayTime(stored, format);
  if (m.kind == KIND_DATE) return format::formatDisplayDate(stored, format);
  return std::string(stored);
}

bool displayToStored(std::string_view display, const FieldMask& m, const format::DisplayFormat& format,
                     std::string& stored) {
  stored.clear();
  if (m.kind != KIND_TIME && m.kind != KIND_DATE) {
    stored = display;
    return true;
  }
  // An untouched field succeeds with stored left empty by the clear above.
  if (isUntouched(display, m)) return true;
  if (m.kind == KIND_TIME) {
    if (!isValidTime(display, format)) return false;
    stored = format::displayTimeToIso(display, format);
    return true;
  }
  if (!isValidDate(display, format)) return false;
  stored = format::displayDateToIso(display, format);
  return true;
}

}  // namespace mivora::app
