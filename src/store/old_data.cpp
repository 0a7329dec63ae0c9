/*
 * Gives the old-data cut-off: the earliest date when deletion is off, else today moved back the
 * configured months.
 */
#include "store/old_data.h"

#include "settings/options.h"

namespace mivora::store {

format::Date oldDataCutOff() {
  using namespace settings;
  if (optGet(OPT_DELETE_OLD_DATA) == 0) return format::kEarliestDate;
  format::Date date;
  format::today(date);
  format::addMonths(date, -static_cast<long>(optGet(OPT_OLD_DATA_MONTHS)));
  return date;
}

}  // namespace mivora::store
