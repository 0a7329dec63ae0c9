#pragma once
// Finding the files that belong with the program ("mivora.hlp",
// "mivora.ini", "mivora.cty"): in the current directory, beside the program's
// own executable, then in the folders of PATH.
#include <string>

namespace mivora::startup {

struct LocatedFile {
  bool found = false;
  std::string path;  // the full path when found, else the bare name
};

LocatedFile locateProgramFile(const std::string& name, const std::string& programPath);

}  // namespace mivora::startup
