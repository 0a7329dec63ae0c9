#pragma once
// How a failed file operation of the free-file code becomes its message.
#include <string>

namespace mivora::files {

// A recorded device error wins (write protected, write fault, ...);
// a read-only file refused for writing gives 145; otherwise message (104
// or 105) with path.  err is the errno of the failure.
void noteFileFailure(int err, const std::string& path, int message);

}  // namespace mivora::files
