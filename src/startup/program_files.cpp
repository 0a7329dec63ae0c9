/*
 * Finds a program file by trying the name as given, then beside the executable, then in each PATH
 * folder. The first regular file found wins and is returned as an absolute path.
 */
#include "startup/program_files.h"

#include "platform/paths.h"

namespace mivora::startup {

LocatedFile locateProgramFile(const std::string& name, const std::string& programPath) {
  if (platform::isRegularFile(name)) return {true, platform::absolutePath(name)};
  std::string programFolder = platform::directoryPart(programPath);
  if (!programFolder.empty() && platform::isRegularFile(programFolder + name)) {
    return {true, platform::absolutePath(programFolder + name)};
  }
  for (const std::string& folder : platform::pathDirectories()) {
    std::string candidate = folder + (folder.ends_with('/') ? "" : "/") + name;
    if (platform::isRegularFile(candidate)) return {true, platform::absolutePath(candidate)};
  }
  // When nothing is found, the bare name comes back, so callers can still use or report it.
  return {false, name};
}

}  // namespace mivora::startup
