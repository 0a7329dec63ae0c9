#pragma once
// The help file as the help system reads it: a 130-byte header, an index of
// context names with the place of each topic's text, a table of titles in the
// same order, and the topic texts (lines separated by line feeds).  The file
// stays closed between reads so that it may be replaced while the program runs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mivora::help {

// openHelpFile results.
inline constexpr int kHelpOk = 0;
inline constexpr int kHelpFileMissing = 1;
inline constexpr int kHelpFileBad = 2;
inline constexpr int kHelpNoMemory = 3;
inline constexpr int kHelpCannotOpen = 5;
inline constexpr int kHelpAlreadyOpen = 6;

// The file's layout.
inline constexpr std::size_t kHelpHeaderSize = 130;
inline constexpr std::size_t kHelpMarkOffset = 97;
inline constexpr std::uint8_t kHelpMark = 0x1A;
inline constexpr std::size_t kHelpVersionOffset = 112;
inline constexpr std::uint16_t kHelpVersion = 3;
inline constexpr std::size_t kHelpTitleTableOffset = 114;
inline constexpr std::size_t kHelpIndexOffset = 118;
inline constexpr std::size_t kHelpTopicCountOffset = 122;
inline constexpr std::size_t kHelpLineLimitOffset = 126;
inline constexpr std::size_t kHelpIndexEntrySize = 22;
inline constexpr std::size_t kHelpContextNameSize = 16;
inline constexpr std::size_t kHelpTitleSize = 53;
// Topic texts are read in pieces of this size, each cut after its last line feed.
inline constexpr std::size_t kHelpReadPiece = 1024;

struct HelpIndexEntry {
  char name[kHelpContextNameSize];  // NUL-padded, not always NUL-terminated
  std::uint32_t offset;
  std::uint16_t length;
};

class HelpFile {
 public:
  HelpFile() = default;
  ~HelpFile();
  HelpFile(const HelpFile&) = delete;
  HelpFile& operator=(const HelpFile&) = delete;

  // Reads the header and the index; help becomes available and enabled.
  int open(const std::string& path);
  // Frees the index and the path; help is unavailable.
  void close();

  bool available() const { return index_ != nullptr; }
  bool enabled() const { return available() && enabled_; }
  // Sets the enabled flag while help is available; returns the availability.
  bool enable(bool flag);

  const std::string& path() const { return path_; }
  std::size_t topicCount() const { return count_; }
  // The greatest number of lines in one topic text.
  std::size_t lineLimit() const { return lineLimit_; }
  std::string contextName(std::size_t topic) const;

  // The topic of a context name, compared on at most 16 characters without
  // regard to letter case.
  std::optional<std::size_t> findTopic(std::string_view name) const;

  // The titles of all topics, in index order; false when the file cannot be
  // opened or read.
  bool readTitles(std::vector<std::string>& titles) const;
  // The lines of one topic's text (at most lineLimit()); false when the file
  // cannot be opened or read.
  bool readTopic(std::size_t topic, std::vector<std::string>& lines) const;

 private:
  HelpIndexEntry* index_ = nullptr;  // count_ entries, from the memory wrappers
  std::size_t count_ = 0;
  std::size_t lineLimit_ = 0;
  std::uint32_t titleTable_ = 0;
  bool enabled_ = false;
  std::string path_;
};

// The program's one help file.
HelpFile& helpFile();

}  // namespace mivora::help
