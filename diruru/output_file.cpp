/*
 * Writes a command's whole text either to standard output or through a replacement file, and reads
 * a file whole in 64 KiB blocks. Neither prints its failures: each leaves a message pending
 * through the startup error calls, and the caller only sees false or nothing.
 */
#include "output_file.h"

#include <cstdio>

#include "cpmsrc/string_ids.h"
#include "platform/file_io.h"
#include "startup/errors.h"

namespace mivora::diruru {

namespace {
constexpr std::size_t kReadBlock = 65536;
}

bool writeOutput(const std::string& text, const std::optional<std::string>& path) {
  if (!path) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0;
  }
  // The replacement file takes the text first; the file at path is replaced only by commit, so a
  // failed write leaves the old file as it was.
  platform::ReplacementFile file = platform::ReplacementFile::create(*path);
  if (!file.file().isOpen()) {
    if (platform::isReadOnlyFile(*path)) {
      startup::setPending(rud::ERR_FILE_READ_ONLY, *path);
      return false;
    }
    platform::File none;
    startup::checkFileError(&none, *path);
    return false;
  }
  file.file().write(text);
  if (startup::checkFileError(&file.file(), *path)) return false;
  if (!file.commit()) {
    // When the commit fails but checkFileError finds nothing to report, ERR_FILE_ACCESS is set so
    // that a false answer still has a message pending.
    if (!startup::checkFileError(&file.file(), *path)) startup::setPending(rud::ERR_FILE_ACCESS, *path);
    return false;
  }
  return true;
}

std::optional<std::string> readWholeFile(const std::string& path) {
  platform::File file = platform::File::open(path, "rb");
  if (!file.isOpen()) {
    startup::checkFileError(&file, path);
    return std::nullopt;
  }
  std::string content;
  std::string block(kReadBlock, '\0');
  // A read shorter than the block ends the loop, so an empty file ends at once with empty content.
  // A file of exactly 65536 bytes takes a second read that returns 0; checkFileError afterwards
  // tells a read error from the end of the file.
  for (;;) {
    std::size_t got = file.read(block.data(), block.size());
    content.append(block.data(), got);
    if (got < block.size()) break;
  }
  if (startup::checkFileError(&file, path)) return std::nullopt;
  return content;
}

}  // namespace mivora::diruru
