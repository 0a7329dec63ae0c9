#pragma once
// The string table lives in strings/, below every layer; the window system
// keeps these names so that its code and its callers read as before.
#include "strings/strings.h"

namespace mivora::rud {

using strings::formatString;
using strings::getString;
using strings::kStringCount;

}  // namespace mivora::rud
