#pragma once
// Why a serial device could not be opened, in words the user can act on:
// the device is missing, the user may not use it (and which group may), it
// is in use, or no hardware answers there.
#include <string>

namespace mivora::platform {

// "<path>: <reason>." for the errno of a failed open (or of the lock).
std::string describeSerialOpenFailure(const std::string& path, int error);

// "<path>: <reason>." for a device that went away while open: error is the
// errno of the failing read, write or query, or 0 for a hang-up poll reported.
std::string describeSerialLineLoss(const std::string& path, int error);

}  // namespace mivora::platform
