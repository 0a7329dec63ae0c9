#include <strings.h>

#include <cerrno>
#include <string>

#include "strings/string_ids.h"
#include "files/free_file.h"
#include "files/free_file_errors.h"
#include "platform/critical_error.h"
#include "platform/directory.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "startup/errors.h"

namespace mivora::files {

namespace {

std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool sameDirectory(const std::string& a, const std::string& b) {
  return platform::absolutePath(withoutTrailingSlash(a)) == platform::absolutePath(withoutTrailingSlash(b));
}

std::string parentOf(const std::string& directory) {
  return platform::directoryPart(platform::absolutePath(withoutTrailingSlash(directory)));
}

bool diskFull(int err) { return err == ENOSPC || err == EDQUOT; }

// A byte-for-byte copy of source to target; target is replaced only once the
// copy is whole.
bool copyFile(const std::string& source, const std::string& target) {
  platform::File in = platform::File::open(source, "rb");
  if (!in.isOpen()) {
    noteFileFailure(in.lastErrno(), source, strings::ERR_FILE_OPEN);
    return false;
  }
  platform::ReplacementFile out = platform::ReplacementFile::create(target);
  if (!out.file().isOpen()) {
    noteFileFailure(out.lastErrno(), target, strings::ERR_FILE_OPEN);
    return false;
  }
  char block[kCopyBlockSize];
  while (std::size_t n = in.read(block, sizeof block)) {
    if (out.file().write(block, n) != n) break;
  }
  if (in.error()) {
    noteFileFailure(in.lastErrno(), source, strings::ERR_FILE_ACCESS);
    return false;
  }
  if (!out.commit()) {
    noteFileFailure(out.lastErrno(), target, strings::ERR_FILE_ACCESS);
    return false;
  }
  return true;
}

// A name for file in directory that no file there has (letter case ignored).
std::string freeNameIn(const std::string& directory, const std::string& name,
                       const std::vector<platform::FileInfo>& present) {
  return uniqueDosName(name, [&](std::string_view candidate) {
    std::string c(candidate);
    if (platform::pathExists(directory + c)) return true;
    for (const platform::FileInfo& p : present) {
      if (strcasecmp(p.name.c_str(), c.c_str()) == 0) return true;
    }
    return false;
  });
}

}  // namespace

std::optional<std::string> importFreeFile(const std::string& source, std::string_view longName) {
  platform::File in = platform::File::open(source, "rb");
  if (!in.isOpen()) {
    noteFileFailure(in.lastErrno(), source, strings::ERR_FILE_OPEN);
    return std::nullopt;
  }
  FreeFileWriter writer;
  if (writer.create(longName, {}, false, false) != FREE_OK) return std::nullopt;
  char block[kCopyBlockSize];
  // A failed write shows when the file is put in place.
  while (std::size_t n = in.read(block, sizeof block)) {
    if (!writer.writeBytes(std::string_view(block, n))) break;
  }
  if (in.error()) {
    noteFileFailure(in.lastErrno(), source, strings::ERR_FILE_ACCESS);
    writer.abandon();
    return std::nullopt;
  }
  if (!writer.close()) return std::nullopt;
  return writer.dosName();
}

bool exportFreeFile(std::string_view dosName, const std::string& destination) {
  FreeFileReader reader;
  int status = reader.open(dosName);
  if (status != FREE_OK && status != FREE_NO_HEADER) return false;
  platform::ReplacementFile out = platform::ReplacementFile::create(destination);
  if (!out.file().isOpen()) {
    noteFileFailure(out.lastErrno(), destination, strings::ERR_FILE_OPEN);
    return false;
  }
  while (true) {
    std::string block = reader.readBytes(kCopyBlockSize);
    if (block.empty() || !out.file().write(block)) break;
  }
  if (reader.error()) {
    noteFileFailure(EIO, reader.path(), strings::ERR_FILE_ACCESS);
    return false;
  }
  if (!out.commit()) {
    if (diskFull(out.lastErrno())) {
      platform::takeCriticalError();
      startup::setPending(strings::ERR_DRIVE_NO_SPACE, destination);
    } else {
      noteFileFailure(out.lastErrno(), destination, strings::ERR_FILE_ACCESS);
    }
    return false;
  }
  return true;
}

bool deleteFreeFile(std::string_view dosName) {
  std::string path = freeFileDirectory() + std::string(dosName);
  if (!isPlainFileName(dosName)) {
    startup::setPending(strings::ERR_FILE_ACCESS, path);
    return false;
  }
  int err = platform::removeFile(path);
  if (err != 0 && err != ENOENT) {
    startup::setPending(strings::ERR_FILE_ACCESS, path);
    return false;
  }
  return true;
}

bool copyFreeFiles(const std::string& from, const std::string& to, bool move) {
  if (sameDirectory(from, to)) return true;
  int err = 0;
  auto files = platform::listFiles(from, &err, true);
  if (!files) {
    if (err == ENOENT) return true;  // nothing to carry over
    startup::setPending(strings::ERR_FILE_ACCESS, from);
    return false;
  }
  if (!ensureFreeFileDirectory(to)) return false;
  auto present = platform::listFiles(to, nullptr, true).value_or(std::vector<platform::FileInfo>{});
  bool ok = true;
  for (const platform::FileInfo& file : *files) {
    std::string target = freeNameIn(to, file.name, present);
    if (target.empty()) {
      ok = false;
      continue;
    }
    std::string source = from + file.name;
    if (!copyFile(source, to + target)) {
      ok = false;
      continue;
    }
    present.push_back({target, file.size, file.modified});
    if (move && platform::removeFile(source) != 0) {
      startup::setPending(strings::ERR_FREE_FILE_DELETE, source);
      ok = false;
    }
  }
  if (move && ok && platform::removeDirectory(from) != 0) {
    startup::setPending(strings::ERR_FILE_ACCESS, from);
    ok = false;
  }
  return ok;
}

bool deleteFreeFiles(const std::string& dataFile) {
  std::string directory = freeFileDirectoryFor(dataFile);
  int err = 0;
  auto files = platform::listFiles(directory, &err, true);
  if (!files) {
    if (err == ENOENT) return true;
    startup::setPending(strings::ERR_FILE_ACCESS, directory);
    return false;
  }
  bool ok = true;
  for (const platform::FileInfo& file : *files) {
    if (platform::removeFile(directory + file.name) != 0) {
      startup::setPending(strings::ERR_FILE_ACCESS, directory + file.name);
      ok = false;
    }
  }
  if (ok && platform::removeDirectory(directory) != 0) {
    startup::setPending(strings::ERR_FILE_ACCESS, directory);
    ok = false;
  }
  return ok;
}

bool renameFreeFiles(const std::string& oldDataFile, const std::string& newDataFile) {
  std::string from = freeFileDirectoryFor(oldDataFile);
  std::string to = freeFileDirectoryFor(newDataFile);
  if (!platform::isDirectory(from) || sameDirectory(from, to)) return true;
  if (parentOf(from) == parentOf(to) && !platform::pathExists(withoutTrailingSlash(to))) {
    if (platform::renamePath(from, to) == 0) return true;
    startup::setPending(strings::ERR_FILE_ACCESS, from);
    return false;
  }
  return copyFreeFiles(from, to, true);
}

bool copyFreeFileForSave(std::string_view dosName, const std::string& toDataFile) {
  const std::string& from = freeFileDirectory();
  std::string to = freeFileDirectoryFor(toDataFile);
  if (sameDirectory(from, to)) return true;
  if (!isPlainFileName(dosName)) {
    startup::setPending(strings::ERR_FILE_OPEN, from + std::string(dosName));
    return false;
  }
  if (!ensureFreeFileDirectory(to)) return false;
  return copyFile(from + std::string(dosName), to + std::string(dosName));
}

}  // namespace mivora::files
