#pragma once
// What diruru sets up before a command, the way Mivora starts: the options
// from "mivora.ini" (found as Mivora finds it, or in the -P folder), the
// model given with --model, the record types the model has, and the store
// hooks through which the options name fields and order business cards.
#include <string>

#include "arguments.h"

namespace mivora::diruru {

// False (with problem set) for a usage error.
bool prepareEnvironment(const Invocation& invocation, const std::string& programPath, std::string& problem);

}  // namespace mivora::diruru
