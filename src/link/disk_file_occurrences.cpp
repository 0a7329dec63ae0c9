/*
 * Derives the days a repeat goes out on from today's date, the repeat-months option and the
 * delete-before date, which currentRepeatWindow gathers.
 */
#include "link/disk_file_occurrences.h"

#include "settings/options.h"
#include "store/old_data.h"
#include "store/schedule_repeat.h"

namespace mivora::link {

using format::compareDates;
using format::Date;

std::vector<Date> occurrenceDays(char code, Date start, Date end, const RepeatWindow& window) {
  Date first = compareDates(start, window.today) > 0 ? start : window.today;
  Date last = window.today;
  format::addMonths(last, window.months);
  // last is the earlier of the repeat's end and today plus the months.
  if (compareDates(end, last) < 0) last = end;
  first = store::nextOccurrence(code, first, start);
  // A window holding no occurrence collapses to the start day, which must still reach the cut-off.
  if (compareDates(first, last) > 0) first = last = start;
  std::vector<Date> days;
  for (Date day = first; compareDates(day, last) <= 0;) {
    if (compareDates(day, window.cutOff) >= 0) days.push_back(day);
    // Stepping one day past each hit makes the next search move forward.
    format::addDays(day, 1);
    day = store::nextOccurrence(code, day, start);
  }
  return days;
}

RepeatWindow currentRepeatWindow() {
  RepeatWindow window;
  format::today(window.today);
  window.months = settings::optGet(settings::OPT_REPEAT_MONTHS);
  window.cutOff = store::oldDataCutOff();
  return window;
}

}  // namespace mivora::link
