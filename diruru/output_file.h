#pragma once
// Writing a command's output whole: to a file that is replaced only once the
// text is written, or to standard output.
#include <optional>
#include <string>

namespace mivora::diruru {

// False with the message pending (startup/errors.h) when it failed.
bool writeOutput(const std::string& text, const std::optional<std::string>& path);

// The whole content of a file; nothing (with 105 or 104 pending) when it
// cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);

}  // namespace mivora::diruru
