/*
 * Completes a start-up data file name with the default extension and checks that the path names a
 * usable data file before it is opened. checkStartupFile reports any problem itself and hands the
 * absolute path of a good file to accept.
 */
#include "startup/startup_file.h"

#include "cpmsrc/string_ids.h"
#include "platform/paths.h"
#include "startup/errors.h"

namespace mivora::startup {

std::string completeDataFileName(const std::string& name) {
  if (name.empty()) return name;
  std::size_t lastComponent = name.rfind('/');
  lastComponent = lastComponent == std::string::npos ? 0 : lastComponent + 1;
  // Only a dot in the last component counts: "v1.2/plan" gets ".DXA", while "plan.old" does not.
  if (name.find('.', lastComponent) != std::string::npos) return name;
  return name + std::string(kDataFileExtension);
}

bool checkStartupFile(const std::string& name, const StartupFileCheck& check) {
  if (name.empty()) return false;
  int error = 0;
  switch (platform::examinePath(name)) {
    case platform::PathKind::File:
      if (!check.isDataFile(name)) error = rud::ERR_STARTUP_FILE_INVALID;
      break;
    case platform::PathKind::Missing:
      error = rud::ERR_STARTUP_FILE_MISSING;
      break;
    case platform::PathKind::MissingDirectory:
      error = rud::ERR_DIRECTORY_DOES_NOT_EXIST;
      break;
    case platform::PathKind::NotReady:
      error = rud::ERR_STARTUP_DRIVE_UNAVAILABLE;
      break;
    case platform::PathKind::Directory:
    // Directories, special files and invalid paths all give the same invalid-name message.
    case platform::PathKind::Special:
    case platform::PathKind::Invalid:
      error = rud::ERR_STARTUP_NAME_INVALID;
      break;
  }
  if (error != 0) {
    setAndReport(error, name);
    return false;
  }
  if (check.accept) check.accept(platform::absolutePath(name));
  return true;
}

}  // namespace mivora::startup
