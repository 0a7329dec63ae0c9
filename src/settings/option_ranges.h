#pragma once
// The validity check of the option values read from an initialization file.
#include <cstdint>
#include <span>

#include "settings/options.h"

namespace mivora::settings {

// Resets every invalid value of body (the 687-byte body block) to its
// default, in the fixed order of the check; true when anything was reset.
// Models 5, 7 and 8 are read as 9 without counting as a reset.
bool checkRanges(std::span<std::uint8_t, kBodySize> body);

// The fastest baud option (0 = 2400, 1 = 4800, 2 = 9600) the organizer model
// can use.
std::uint8_t fastestBaudOf(int model);

}  // namespace mivora::settings
