#pragma once
// Reading data files into the store for diruru's commands, with the system's
// messages on standard error.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mivora::diruru {

// Opens (or merges) path into the store and reports what the file layer left
// pending.  False when the file could not be read (the message is out).
bool readDataFile(const std::string& path, bool merge, std::string* description = nullptr);

// Reports the pending message, if any, on standard error; returns its number.
int reportPending();

// The type code of a type name in any letter case ("to do", "BUSINESS CARD").
std::optional<std::uint16_t> typeCodeByName(std::string_view name);

}  // namespace mivora::diruru
