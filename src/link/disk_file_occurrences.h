#pragma once
// The days on which a repeating appointment read from a data file goes to an
// organizer that cannot repeat it: the days the record store would generate
// occurrences on (from today or the repeat's start, whichever is later, to
// today plus the "Create Repeat Appointments for:" months or the repeat's
// end, whichever is earlier), without those before the delete-before date.
#include <vector>

#include "format/date.h"

namespace mivora::link {

struct RepeatWindow {
  format::Date today;
  int months = 0;         // option "Create Repeat Appointments for:"
  format::Date cutOff;    // the delete-before date
};

// Days in order, first to last.  A window that holds no occurrence gives the
// repeat's start day, as the store keeps it (unless that is before cutOff).
std::vector<format::Date> occurrenceDays(char code, format::Date start, format::Date end, const RepeatWindow& window);

// The window of the current options and today's date.
RepeatWindow currentRepeatWindow();

}  // namespace mivora::link
