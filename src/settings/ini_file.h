#pragma once
// The initialization file "mivora.ini": the option image (57-byte header,
// 687-byte body) kept between runs.
#include <string>
#include <string_view>

namespace mivora::settings {

inline constexpr std::string_view kIniFileName = "mivora.ini";

enum class IniLoad {
  Loaded,       // read, valid and within range
  Missing,      // no such file (no message)
  NotRead,      // not opened (105), not valid (102, the default header) or a read error (104)
  ValuesReset,  // read, but values outside their range were reset (103)
};

// Fills the option store from the file at path.  The options are usable in
// every case; messages are left pending with path.
IniLoad readOptions(const std::string& path);
// True when the file was read, valid and within range.
inline bool loadOptions(const std::string& path) { return readOptions(path) == IniLoad::Loaded; }

// Writes the option store to path when it was changed, through a temporary
// file, so that a failed write leaves the old file whole.  True on failure
// (104 or 105, or a device error, left pending).
bool saveOptions(const std::string& path);

}  // namespace mivora::settings
