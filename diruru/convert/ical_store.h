#pragma once
// Imported iCalendar records into the store, each by the store's own
// insertion rules (duplicates, month merging of Calendar records).
#include "convert/ical_import.h"

namespace mivora::diruru::convert {

// The store's status for the record (store::StoreStatus).  Leaves the
// current type as it was.
int storeImported(const IcalRecord& record);

}  // namespace mivora::diruru::convert
