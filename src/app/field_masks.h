#pragma once
// The shapes of date and time fields while they are typed: the mask of digit
// positions, the placeholder an empty field shows, the typing rules over the
// mask and the checks of a finished value.  The record editor and the field
// entry class both use these, so a date is typed the same way everywhere.
// Everything is derived from the display options given, so a changed option
// takes effect on the next field built.
#include <string>
#include <string_view>

#include "format/date_text.h"

namespace mivora::app {

// How a record field is shown and typed.
enum EditFieldKind : int {
  KIND_TEXT = 0,
  KIND_TIME = 1,
  KIND_DATE = 2,
  KIND_DIGIT = 3,
  KIND_CHECK = 4,
};

// 'd' marks a digit position; any other character is a separator.
inline constexpr char kMaskDigit = 'd';

struct FieldMask {
  EditFieldKind kind = KIND_TEXT;
  std::string mask;         // "dd:dd", "dd/dd/dddd" or "dddd/dd/dd"
  std::string placeholder;  // an empty field: "hh:mma", "mm/dd/yyyy", ...
  std::string dashed;       // a field that shows nothing and stores nothing
};

FieldMask timeMask(const format::DisplayFormat& format);
FieldMask dateMask(const format::DisplayFormat& format);
// The mask of a time or date field; an empty mask for the other kinds.
FieldMask maskFor(EditFieldKind kind, const format::DisplayFormat& format);

bool isDigitPosition(const FieldMask& m, int pos);
// The first digit position at or after pos; the mask's length when none.
int digitAtOrAfter(const FieldMask& m, int pos);
// The last digit position before pos; -1 when none.
int digitBefore(const FieldMask& m, int pos);

// Types ch at cursor into a field showing text: digits (Space types "0")
// overwrite the digit position at or after the cursor, which then moves past
// the group's separator; in a 12-hour time the first letter of either
// indicator (any case) replaces the indicator.  False when refused.
bool typeIntoMask(std::string& text, int& cursor, char ch, const FieldMask& m, const format::DisplayFormat& format);
// Blanks the digit at pos (its placeholder character comes back).
bool blankMaskDigit(std::string& text, int pos, const FieldMask& m);

// True when no digit position holds a typed digit: the field counts as empty.
bool isUntouched(std::string_view text, const FieldMask& m);
// A complete time: digits at 0, 1, 3, 4, minutes to 59, and 1:00 to 12:59
// with either indicator in 12-hour form, or at most 23:59 in 24-hour form.
bool isValidTime(std::string_view text, const format::DisplayFormat& format);
// A complete date that parses in the date order and is a real calendar date.
bool isValidDate(std::string_view text, const format::DisplayFormat& format);

// The display text of a stored value: the placeholder when it is empty.
std::string storedToDisplay(std::string_view stored, const FieldMask& m, const format::DisplayFormat& format);
// The stored form of a field's display text: empty when untouched; false
// when the text is neither a valid value nor untouched.
bool displayToStored(std::string_view display, const FieldMask& m, const format::DisplayFormat& format,
                     std::string& stored);

}  // namespace mivora::app
