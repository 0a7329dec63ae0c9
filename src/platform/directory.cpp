/*
 * Wraps POSIX directory, stat and access calls for the program's folder needs, returning errno
 * values or empty optionals rather than recording device errors. Both listing functions add a
 * trailing slash to the folder and read its entries, telling the end of the directory from a read
 * error through errno. They sort the result by byte value. Calls that change paths first strip
 * trailing slashes through withoutTrailingSlash. matchesPattern works on names alone and touches
 * no file system.
 */
#include "platform/directory.h"

#include <dirent.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "platform/paths.h"

namespace mivora::platform {

namespace {

// Splits a timestamp into local calendar fields; when localtime_r fails, the result is returned as
// constructed and never marked valid.
LocalDateTime localTimeOf(const struct timespec& when) {
  LocalDateTime result;
  std::time_t seconds = when.tv_sec;
  std::tm parts{};
  if (localtime_r(&seconds, &parts) == nullptr) return result;
  result.year = parts.tm_year + 1900;
  result.month = parts.tm_mon + 1;
  result.day = parts.tm_mday;
  result.hour = parts.tm_hour;
  result.minute = parts.tm_min;
  result.second = parts.tm_sec;
  result.valid = true;
  return result;
}

// A lone "/" is kept so that the root stays a path: "/a//" becomes "/a" and "///" becomes "/".
std::string withoutTrailingSlash(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

}  // namespace

std::optional<FileInfo> fileInfo(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file counts, while a folder, a device or a
  // dangling link gives nothing.
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  FileInfo info;
  std::size_t slash = path.rfind('/');
  info.name = slash == std::string::npos ? path : path.substr(slash + 1);
  info.size = static_cast<std::uint64_t>(st.st_size);
  info.modified = localTimeOf(st.st_mtim);
  return info;
}

std::optional<std::vector<FileInfo>> listFiles(const std::string& folder, int* err, bool includeHidden) {
  std::string base = folder.empty() ? std::string("./") : folder;
  if (base.back() != '/') base.push_back('/');
  DIR* dir = opendir(base.c_str());
  if (dir == nullptr) {
    if (err != nullptr) *err = errno;
    return std::nullopt;
  }
  std::vector<FileInfo> files;
  errno = 0;
  // readdir returns null both at the end and on an error, so errno is zeroed before each call and
  // read afterwards; fileInfo's stat may set errno, hence the reset inside the loop.
  while (dirent* entry = readdir(dir)) {
    std::string_view name(entry->d_name);
    if (name == "." || name == ".." || (name[0] == '.' && !includeHidden)) continue;
    // Entries that are not regular files fall out here.
    std::optional<FileInfo> info = fileInfo(base + entry->d_name);
    if (info) files.push_back(std::move(*info));
    errno = 0;
  }
  int readErr = errno;
  closedir(dir);
  if (readErr != 0) {
    if (err != nullptr) *err = readErr;
    return std::nullopt;
  }
  // Plain byte comparison, so upper-case names sort before lower-case ones.
  std::sort(files.begin(), files.end(), [](const FileInfo& a, const FileInfo& b) { return a.name < b.name; });
  if (err != nullptr) *err = 0;
  return files;
}

int makeDirectory(const std::string& path) {
  return mkdir(withoutTrailingSlash(path).c_str(), 0777) == 0 ? 0 : errno;
}

int removeDirectory(const std::string& path) {
  return rmdir(withoutTrailingSlash(path).c_str()) == 0 ? 0 : errno;
}

int removeFile(const std::string& path) { return unlink(path.c_str()) == 0 ? 0 : errno; }

int renamePath(const std::string& from, const std::string& to) {
  return std::rename(withoutTrailingSlash(from).c_str(), withoutTrailingSlash(to).c_str()) == 0 ? 0 : errno;
}

std::optional<std::string> findDirectoryByLetterCase(const std::string& path) {
  std::string p = withoutTrailingSlash(path);
  if (p.empty()) return std::nullopt;
  if (isDirectory(p)) return p;
  std::string folder = directoryPart(p);
  std::string name = p.substr(folder.size());
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return std::nullopt;
  // The first match in name order, so that the choice does not depend on the
  // order the file system lists entries in.
  std::optional<std::string> best;
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name.c_str()) != 0) continue;
    if (!isDirectory(folder + entry->d_name)) continue;
    if (!best || std::string(entry->d_name) < *best) best = entry->d_name;
  }
  closedir(dir);
  if (!best) return std::nullopt;
  return folder + *best;
}

std::size_t pathLimit() { return PATH_MAX; }

std::optional<std::vector<std::string>> listSubdirectories(const std::string& folder, int* err) {
  std::string base = folder.empty() ? std::string("./") : folder;
  if (base.back() != '/') base.push_back('/');
  DIR* dir = opendir(base.c_str());
  if (dir == nullptr) {
    if (err != nullptr) *err = errno;
    return std::nullopt;
  }
  std::vector<std::string> names;
  errno = 0;
  while (dirent* entry = readdir(dir)) {
    std::string_view name(entry->d_name);
    if (name.empty() || name[0] == '.') continue;
    struct stat st {};
    if (stat((base + entry->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) names.emplace_back(name);
    errno = 0;
  }
  int readErr = errno;
  closedir(dir);
  if (readErr != 0) {
    if (err != nullptr) *err = readErr;
    return std::nullopt;
  }
  std::sort(names.begin(), names.end());
  if (err != nullptr) *err = 0;
  return names;
}

bool hasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool matchesPattern(std::string_view name, std::string_view pattern) {
  // These two accept any name at once; other patterns need their literal characters, so "*.txt"
  // rejects a name that does not end in ".txt" in some letter case.
  if (pattern == "*.*" || pattern == "*") return true;
  // Iterative match with one back-tracking point for the last "*".
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t starP = std::string_view::npos;
  std::size_t starN = 0;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // Example: "Readme.TXT" against "*.txt": the star is recorded at pattern 0, and '.' fails
  // against each of the first six characters, each retry moving starN on by one. At name position
  // 6 the '.' matches, then t, x and t match with case ignored, and the pattern ends together with
  // the name.
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

int folderWriteError(const std::string& folder) {
  const std::string path = folder.empty() ? std::string(".") : folder;
  struct statvfs fs {};
  // A read-only mount gives EROFS ahead of any permission result; when statvfs itself fails,
  // access decides.
  if (statvfs(path.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0) return EROFS;
  // Creating an entry needs both write and search permission on the folder.
  if (access(path.c_str(), W_OK | X_OK) != 0) return errno;
  return 0;
}

int fileWriteError(const std::string& path) {
  struct statvfs fs {};
  if (statvfs(path.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0) return EROFS;
  struct stat st {};
  // A missing file gives stat's errno, such as ENOENT.
  if (stat(path.c_str(), &st) != 0) return errno;
  // Checked before access, because access grants root write permission even when no write bit is
  // set.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
  if (access(path.c_str(), W_OK) != 0) return errno;
  return 0;
}

std::string homeDirectory() {
  std::string home;
  // HOME counts only when it is an absolute path; otherwise the password entry of the real user ID
  // is used.
  if (const char* env = std::getenv("HOME"); env != nullptr && env[0] == '/') {
    home = env;
  } else if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    home = pw->pw_dir;
  }
  home = withoutTrailingSlash(home);
  return home.empty() ? std::string("/") : home;
}

}  // namespace mivora::platform
