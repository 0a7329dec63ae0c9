#pragma once
// Blocking pauses for the few places that simply wait (the start-up banner).
#include <cstdint>

namespace mivora::platform {

// Sleeps for ms milliseconds without using the processor; signals do not
// shorten the pause.
void sleepMs(std::int64_t ms);

}  // namespace mivora::platform
