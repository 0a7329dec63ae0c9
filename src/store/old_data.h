#pragma once
// The date before which Calendar months and Schedule appointments count as
// old: today minus the "delete after" months when old data is deleted, else
// the earliest date the program knows.
#include "format/date.h"

namespace mivora::store {

format::Date oldDataCutOff();

}  // namespace mivora::store
