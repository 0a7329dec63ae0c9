#pragma once
// The data file the program opens at start: completing its name and checking
// it before it is opened.
#include <functional>
#include <string>
#include <string_view>

#include "files/data_file.h"

namespace mivora::startup {

inline constexpr std::string_view kDataFileExtension = ".DXA";

// name with ".DXA" appended when its last path component has no "." ("abc"
// gets it, "abc." and "abc.txt" do not).  An empty name stays empty.
std::string completeDataFileName(const std::string& name);

struct StartupFileCheck {
  // The data-file header test ("check" mode of the data-file reader).
  std::function<bool(const std::string& path)> isDataFile = [](const std::string& path) {
    return files::checkDataFile(path);
  };
  // Receives the full path of a file that passed (the main window's current
  // data file name).
  std::function<void(const std::string& fullPath)> accept;
};

// The start-up file check: an empty name fails silently; otherwise a file
// that cannot be used is reported at once (106, 107, 108, 109 or 147, with
// name) and the check fails.
bool checkStartupFile(const std::string& name, const StartupFileCheck& check);

}  // namespace mivora::startup
