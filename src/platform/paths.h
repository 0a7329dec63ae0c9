#pragma once
// Questions about paths in the file system, asked the way the program needs
// them: does a file or folder exist, where is the program itself, which
// folders does PATH list, and the letter-case fallback for completed names.
#include <optional>
#include <string>
#include <vector>

namespace mivora::platform {

bool isRegularFile(const std::string& path);
bool isDirectory(const std::string& path);
// Anything at all at path (file, folder, device, dangling link excluded).
bool pathExists(const std::string& path);

// What a path names, for messages that tell the user what is wrong with it.
enum class PathKind {
  File,              // an existing regular file
  Directory,         // an existing directory
  Special,           // a device, pipe or socket
  Missing,           // nothing there, but the folder it would be in exists
  MissingDirectory,  // a folder on the way does not exist
  NotReady,          // the medium cannot be read (no medium, I/O error, no permission)
  Invalid,           // not a usable name (empty, too long)
};
PathKind examinePath(const std::string& path);

std::string currentDirectory();
// The full path: resolved through the file system when it exists, otherwise
// the current directory joined with path, with "." and ".." folded.
std::string absolutePath(const std::string& path);
// The folder part of path including its last "/"; empty when it has none.
std::string directoryPart(const std::string& path);

// The running program's own file (from /proc/self/exe), else argv0.
std::string executablePath(const char* argv0);

// The folders listed in PATH, in order ("" entries stand for ".").
std::vector<std::string> pathDirectories();

// path itself when it exists; otherwise an existing file in the same folder
// whose name differs only in letter case (files copied from DOS media are
// often lower case); nothing when neither exists.
std::optional<std::string> findByLetterCase(const std::string& path);

}  // namespace mivora::platform
