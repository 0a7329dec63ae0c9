/*
 * Holds one process-wide free-file state: the data file in use, its free-file folder, and where
 * single free files currently lie when they are elsewhere. freeFileDirectory builds the folder
 * path on first use and rebuilds it after useFreeFileDirectoryOf or resetFreeFileState. Sources
 * are keyed by upper-cased DOS name, so lookups ignore letter case.
 */
#include <cctype>
#include <cerrno>
#include <map>
#include <string>

#include "strings/string_ids.h"
#include "strings/strings.h"
#include "files/free_file.h"
#include "platform/directory.h"
#include "platform/paths.h"
#include "startup/errors.h"

namespace mivora::files {

namespace {

struct FreeFileState {
  std::string dataFile;
  std::string directory;
  bool built = false;
  std::map<std::string, std::string> sources;  // DOS name in upper case -> file
};

FreeFileState& state() {
  static FreeFileState instance;
  return instance;
}

// Room a file name needs inside the folder: a separator and an 8.3 name.
constexpr std::size_t kRoomForName = 1 + kDosNameLimit;

}  // namespace

// Drops the data file's extension and appends kFreeFileExtension. "/a/notes.dat" becomes
// "/a/notes" plus the extension, while in "/a.b/notes" the only dot lies in a folder name and
// stays. With no data file, the base is the untitled name in the current folder. An existing
// folder differing only in letter case is used instead, and the result always ends in a slash.
std::string freeFileDirectoryFor(const std::string& dataFile) {
  std::string base;
  if (dataFile.empty()) {
    base = platform::currentDirectory();
    if (base.empty() || base.back() != '/') base.push_back('/');
    base += kUntitledFreeFileBase;
  } else {
    base = platform::absolutePath(dataFile);
    std::size_t nameStart = base.rfind('/') + 1;  // npos + 1 == 0
    std::size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > nameStart) base.erase(dot);
  }
  std::string directory = base + std::string(kFreeFileExtension);
  if (!platform::isDirectory(directory)) {
    if (auto other = platform::findDirectoryByLetterCase(directory)) directory = *other;
  }
  return directory + "/";
}

const std::string& freeFileDirectory() {
  FreeFileState& s = state();
  // Rebuilt only after useFreeFileDirectoryOf or resetFreeFileState clears built.
  if (!s.built) {
    s.directory = freeFileDirectoryFor(s.dataFile);
    s.built = true;
  }
  return s.directory;
}

void useFreeFileDirectoryOf(const std::string& dataFile) {
  FreeFileState& s = state();
  s.dataFile = dataFile;
  s.built = false;
}

const std::string& freeFileDataFile() { return state().dataFile; }

void resetFreeFileState() { state() = FreeFileState(); }

void noteFreeFileSource(std::string_view dosName, const std::string& path) {
  state().sources[dosNameKey(dosName)] = path;
}

std::string freeFileSourceOf(std::string_view dosName) {
  const auto& sources = state().sources;
  auto found = sources.find(dosNameKey(dosName));
  if (found != sources.end()) return found->second;
  // A name with no noted source is looked for in the current free-file folder.
  return freeFileDirectory() + std::string(dosName);
}

void forgetFreeFileSource(std::string_view dosName) { state().sources.erase(dosNameKey(dosName)); }

void forgetFreeFileSources() { state().sources.clear(); }

const std::map<std::string, std::string>& freeFileSources() { return state().sources; }

bool ensureFreeFileDirectory(const std::string& directory) {
  if (platform::isDirectory(directory)) return true;
  // Checked before creating anything, so no folder is made whose files could not be named within
  // the path limit.
  if (directory.size() + kRoomForName >= platform::pathLimit()) {
    startup::setPending(strings::ERR_FREE_FILE_NO_DIRECTORY, strings::getString(strings::ERR_PATH_TOO_LONG));
    return false;
  }
  int err = platform::makeDirectory(directory);
  if (err == 0) return true;
  switch (err) {
    case EROFS:
      startup::setPending(strings::ERR_DRIVE_WRITE_PROTECTED, directory);
      break;
    case ENAMETOOLONG:
      startup::setPending(strings::ERR_FREE_FILE_NO_DIRECTORY, strings::getString(strings::ERR_PATH_TOO_LONG));
      break;
    default:
      startup::setPending(strings::ERR_FREE_FILE_NO_DIRECTORY, directory);
      break;
  }
  return false;
}

bool hasFreeFileData(const std::string& dataFile) {
  return platform::isDirectory(freeFileDirectoryFor(dataFile));
}

}  // namespace mivora::files
