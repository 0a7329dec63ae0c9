/*
 * Answers file-system questions through stat, realpath, readlink, the PATH variable and directory
 * listings. examinePath classifies a path for messages from the stat result or its errno. Both
 * examinePath and findByLetterCase use directoryPart to split a path into its folder and its name.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <strings.h>
#include <system_error>

namespace mivora::platform {

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool pathExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

std::string directoryPart(const std::string& path) {
  std::size_t slash = path.rfind('/');
  // "a/b/c.txt" gives "a/b/", "/x" gives "/", and a name without a slash gives an empty string.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

PathKind examinePath(const std::string& path) {
  if (path.empty()) return PathKind::Invalid;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) return PathKind::File;
    if (S_ISDIR(st.st_mode)) return PathKind::Directory;
    return PathKind::Special;
  }
  switch (errno) {
    case ENOENT: {
      std::string folder = directoryPart(path);
      // For ENOENT the result is Missing when there is no folder part or the folder exists;
      // otherwise a folder on the way is missing.
      return folder.empty() || isDirectory(folder) ? PathKind::Missing : PathKind::MissingDirectory;
    }
    case ENOTDIR:
      return PathKind::MissingDirectory;
    // Permission and device errors are reported as NotReady. Any unlisted error, such as a name
    // that is too long, is reported as Invalid.
    case EACCES:
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return PathKind::NotReady;
    default:
      return PathKind::Invalid;
  }
}

std::string currentDirectory() {
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  // Falls back to "." when the current directory cannot be read.
  return ec ? std::string(".") : cwd.string();
}

std::string absolutePath(const std::string& path) {
  if (path.empty()) return currentDirectory();
  char resolved[PATH_MAX];
  // realpath succeeds only for existing paths. Otherwise the path is folded lexically, so "../x"
  // in /home/u gives /home/x.
  if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  std::filesystem::path p(path);
  if (p.is_relative()) p = std::filesystem::path(currentDirectory()) / p;
  return p.lexically_normal().string();
}

std::string executablePath(const char* argv0) {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink adds no terminating NUL, so the string is built from the length n.
  if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
  return argv0 != nullptr ? std::string(argv0) : std::string();
}

std::vector<std::string> pathDirectories() {
  std::vector<std::string> folders;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return folders;
  std::string list(path);
  std::size_t start = 0;
  while (true) {
    std::size_t colon = list.find(':', start);
    std::string entry = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // "/bin::/usr/bin:" gives /bin, ., /usr/bin and . in that order.
    folders.push_back(entry.empty() ? std::string(".") : entry);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return folders;
}

std::optional<std::string> findByLetterCase(const std::string& path) {
  if (path.empty()) return std::nullopt;
  struct stat st {};
  // An exact hit is returned whatever its kind. Only the case-insensitive fallback requires a
  // regular file.
  if (stat(path.c_str(), &st) == 0) return path;
  std::string folder = directoryPart(path);
  std::string name = path.substr(folder.size());
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return std::nullopt;
  // The first match in name order, so that the choice does not depend on the
  // order the file system lists entries in.
  std::optional<std::string> best;
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name.c_str()) != 0) continue;
    // Ties are broken by byte-wise string order, so "README" is chosen over "ReadMe".
    if (!best || std::string(entry->d_name) < *best) best = entry->d_name;
  }
  closedir(dir);
  if (!best) return std::nullopt;
  std::string found = folder + *best;
  return isRegularFile(found) ? std::optional<std::string>(found) : std::nullopt;
}

}  // namespace mivora::platform
