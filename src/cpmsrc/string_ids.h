#pragma once
// The string ids live in strings/, below every layer; the window system keeps
// them under its own namespace so that its code and its callers read as before.
#include "strings/string_ids.h"

namespace mivora::rud {

using strings::StringId;
using enum strings::StringId;

}  // namespace mivora::rud
