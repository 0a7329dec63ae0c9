/*
 * Looks up the destination for an LPT port number. A non-empty MIVORA_LPTn variable wins, and only
 * port 1 falls back to a spooler command found on PATH.
 */
#include "platform/printer_destination.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/paths.h"

namespace mivora::platform {

namespace {

bool commandInPath(const std::string& name) {
  for (const std::string& folder : pathDirectories()) {
    const std::string candidate = folder + "/" + name;
    // Only regular files with execute permission count.
    if (isRegularFile(candidate) && ::access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace

std::string printerDestination(int port) {
  if (port < 1 || port > 3) return {};
  const std::string variable = "MIVORA_LPT" + std::to_string(port);
  if (const char* named = std::getenv(variable.c_str()); named != nullptr && *named != '\0') return named;
  if (port != 1) return {};
  // If neither command is found, the result is still "|lp".
  return commandInPath("lp") || !commandInPath("lpr") ? "|lp" : "|lpr";
}

}  // namespace mivora::platform
