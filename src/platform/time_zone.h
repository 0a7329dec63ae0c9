#pragma once
// The host's time zone, for files that carry UTC times: converting between
// a moment (seconds since 1970, UTC) and the local date and time.
#include <ctime>
#include <optional>

#include "platform/clock.h"

namespace mivora::platform {

// valid is false when the moment has no local form.
LocalDateTime localFromUtc(std::time_t moment);
// A local time that does not exist (skipped by a daylight-saving change) is
// taken as the zone's rules read it.
std::optional<std::time_t> utcFromLocal(const LocalDateTime& local);

}  // namespace mivora::platform
