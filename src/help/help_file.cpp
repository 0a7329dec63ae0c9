/*
 * Loads a help file's header and index into memory, then reads titles and topic texts on demand by
 * reopening the file by its path for each read. open checks the mark byte and the version, then
 * unpacks a count of fixed-size index entries from the index offset. readTitles uses the stored
 * title table offset, and readTopic uses each entry's offset and length, stopping at the header's
 * line limit. helpFile hands out the one shared instance, whose destructor frees the index.
 */
#include "help/help_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/file_io.h"
#include "platform/paths.h"
#include "startup/memory.h"

namespace mivora::help {
namespace {

// Little-endian regardless of the host: bytes 0x34 0x12 give 0x1234.
std::uint16_t word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t dword(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(word(p)) | static_cast<std::uint32_t>(word(p + 2)) << 16;
}

char foldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The text of a NUL-padded field of at most size bytes.
std::string paddedText(const char* field, std::size_t size) {
  return std::string(field, std::find(field, field + size, '\0'));
}

}  // namespace

HelpFile::~HelpFile() { close(); }

int HelpFile::open(const std::string& path) {
  // A second open without close is refused, and the loaded index is kept.
  if (available()) return kHelpAlreadyOpen;
  if (!platform::isRegularFile(path)) return kHelpFileMissing;
  platform::File file = platform::File::open(path, "rb");
  if (!file.isOpen()) return kHelpCannotOpen;

  std::uint8_t header[kHelpHeaderSize];
  if (file.read(header, sizeof header) != sizeof header || header[kHelpMarkOffset] != kHelpMark ||
      word(header + kHelpVersionOffset) != kHelpVersion) {
    return kHelpFileBad;
  }
  const std::size_t count = dword(header + kHelpTopicCountOffset);
  // A count no index entry of the file could hold is a damaged header, not a
  // request for gigabytes.
  if (count > 0xFFFF) return kHelpFileBad;
  // Each entry on disk is 22 bytes: 16 name bytes, a 4-byte offset and a 2-byte length. It is
  // unpacked field by field rather than copied, because the struct's layout in memory need not
  // match the file.
  auto* index = static_cast<HelpIndexEntry*>(startup::allocate(count * sizeof(HelpIndexEntry)));
  if (index == nullptr) return kHelpNoMemory;

  // A failed seek skips the loop and leads to the index being freed as a bad file.
  bool readWhole = file.seek(static_cast<long>(dword(header + kHelpIndexOffset)), SEEK_SET);
  for (std::size_t i = 0; readWhole && i < count; ++i) {
    std::uint8_t entry[kHelpIndexEntrySize];
    readWhole = file.read(entry, sizeof entry) == sizeof entry;
    std::memcpy(index[i].name, entry, kHelpContextNameSize);
    index[i].offset = dword(entry + kHelpContextNameSize);
    index[i].length = word(entry + kHelpContextNameSize + 4);
  }
  if (!readWhole) {
    startup::release(index);
    return kHelpFileBad;
  }
  // Members are set only after the whole index was read, so a failed open leaves the object
  // closed.
  index_ = index;
  count_ = count;
  lineLimit_ = word(header + kHelpLineLimitOffset);
  titleTable_ = dword(header + kHelpTitleTableOffset);
  enabled_ = true;
  path_ = path;
  return kHelpOk;
}

void HelpFile::close() {
  startup::release(index_);
  index_ = nullptr;
  count_ = 0;
  lineLimit_ = 0;
  titleTable_ = 0;
  enabled_ = false;
  path_.clear();
}

bool HelpFile::enable(bool flag) {
  // The flag changes only while a file is open; the return value tells the caller whether help is
  // available at all.
  if (available()) enabled_ = flag;
  return available();
}

std::string HelpFile::contextName(std::size_t topic) const {
  return topic < count_ ? paddedText(index_[topic].name, kHelpContextNameSize) : std::string();
}

std::optional<std::size_t> HelpFile::findTopic(std::string_view name) const {
  // Names are cut to 16 characters, the width of the index's name field, so a longer name compares
  // on its first 16 characters only.
  const std::string_view wanted = name.substr(0, std::min(name.size(), kHelpContextNameSize));
  for (std::size_t i = 0; i < count_; ++i) {
    const std::string entry = contextName(i);
    if (entry.size() == wanted.size() &&
        std::equal(entry.begin(), entry.end(), wanted.begin(),
                   [](char a, char b) { return foldAscii(a) == foldAscii(b); })) {
      return i;
    }
  }
  return std::nullopt;
}

bool HelpFile::readTitles(std::vector<std::string>& titles) const {
  titles.clear();
  if (!available()) return false;
  platform::File file = platform::File::open(path_, "rb");
  if (!file.isOpen() || !file.seek(static_cast<long>(titleTable_), SEEK_SET)) return false;
  for (std::size_t i = 0; i < count_; ++i) {
    char title[kHelpTitleSize];
    if (file.read(title, sizeof title) != sizeof title) return false;
    titles.push_back(paddedText(title, sizeof title));
  }
  return true;
}

bool HelpFile::readTopic(std::size_t topic, std::vector<std::string>& lines) const {
  lines.clear();
  if (topic >= count_) return false;
  platform::File file = platform::File::open(path_, "rb");
  if (!file.isOpen()) return false;

  std::size_t offset = index_[topic].offset;
  std::size_t remaining = index_[topic].length;
  char piece[kHelpReadPiece];
  // A topic stops at lineLimit_ lines even if text remains, matching the text list's storage,
  // which is sized for lineLimit rows.
  while (remaining > 0 && lines.size() < lineLimit_) {
    const std::size_t wanted = std::min(remaining, sizeof piece);
    if (!file.seek(static_cast<long>(offset), SEEK_SET) || file.read(piece, wanted) != wanted) return false;
    // Cut after the last line feed; the rest is read again with the next
    // piece.  A piece without one (or the text's end) is taken whole.
    std::size_t used = wanted;
    // For example, a 1500-byte topic first reads 1024 bytes. If the last line feed is at 1000,
    // used is 1001, and the next read starts 1001 bytes further on for the remaining 499.
    if (wanted < remaining) {
      const char* lastFeed = static_cast<const char*>(memrchr(piece, '\n', wanted));
      if (lastFeed != nullptr) used = static_cast<std::size_t>(lastFeed - piece) + 1;
    }
    std::size_t start = 0;
    while (start < used && lines.size() < lineLimit_) {
      const char* feed = static_cast<const char*>(std::memchr(piece + start, '\n', used - start));
      const std::size_t end = feed != nullptr ? static_cast<std::size_t>(feed - piece) : used;
      lines.emplace_back(piece + start, end - start);
      // start moves past the feed. A final line without a feed runs to used.
      start = end + 1;
    }
    offset += used;
    remaining -= used;
  }
  return true;
}

HelpFile& helpFile() {
  // A function-local static, built on first call and destroyed at program exit.
  static HelpFile file;
  return file;
}

}  // namespace mivora::help
