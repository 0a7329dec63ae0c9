#pragma once
// Reading data files into the store for diruru's commands, with the system's
// messages on standard error.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/data_file_store.h"

namespace mivora::diruru {

// Opens (or merges) path into the store and reports what the file layer left
// pending.  False when the file could not be read (the message is out).
// Opening takes the file's free files as the program does: the records of
// its free-file folder, not its Free File lines.  result (when given)
// receives what the load counted.
bool readDataFile(const std::string& path, bool merge, std::string* description = nullptr,
                  files::LoadResult* result = nullptr);

// Says on standard error what a save would lose of what was read from path:
// lines skipped (too long, or of a type the model lacks) and reminder kinds
// replaced by plain ones.  True when there is anything.
bool reportLosses(const std::string& path, const files::LoadResult& result);

// Reports the pending message, if any, on standard error; returns its number.
int reportPending();

// The type code of a type name in any letter case ("to do", "BUSINESS CARD").
std::optional<std::uint16_t> typeCodeByName(std::string_view name);

}  // namespace mivora::diruru
