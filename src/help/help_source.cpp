/*
 * Turns help source text into topics, and topics into the help file's bytes. parseHelpSource walks
 * the source line by line, keeping a pointer to the topic being filled and a pending paragraph
 * that is wrapped into that topic when an empty line, a kept line, a new topic or the end of the
 * text closes it. Repeated calls add to one list and check context names across all of it.
 * buildHelpFile sorts the topics by title and writes the header, the index, the title table and
 * the texts, with numbers stored low byte first.
 */
#include "help/help_source.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "help/help_file.h"

namespace mivora::help {
namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool isContextChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// Appends the words of a paragraph, wrapped at kHelpTextWidth.  A word wider
// than the window is cut into pieces that fit, so that none of it is hidden.
void wrapParagraph(const std::string& text, std::vector<std::string>& lines) {
  std::istringstream words(text);
  std::string word;
  std::string line;
  while (words >> word) {
    // A 50-character line and a 3-character word need 50 + 1 + 3 = 54 > 52 columns, so the line is
    // flushed first.
    if (!line.empty() && line.size() + 1 + word.size() > kHelpTextWidth) {
      lines.push_back(line);
      line.clear();
    }
    // Any wider word has already flushed the line above; a 120-character word gives two full
    // lines, and its last 16 characters start the next one.
    for (; word.size() > kHelpTextWidth; word.erase(0, kHelpTextWidth)) lines.push_back(word.substr(0, kHelpTextWidth));
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
}

// Low byte first: 0x1234 is written as 0x34, 0x12.
void putWord(std::string& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>(value >> 8);
}
void putDword(std::string& out, std::size_t at, std::uint32_t value) {
  putWord(out, at, static_cast<std::uint16_t>(value & 0xFFFF));
  putWord(out, at + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

bool parseHelpSource(std::string_view source, std::string_view sourceName,
                     std::vector<HelpTopic>& topics, std::string& error) {
  std::string paragraph;
  HelpTopic* topic = nullptr;
  int lineNumber = 0;
  auto fail = [&](const std::string& what) {
    error = std::string(sourceName) + ":" + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  auto endParagraph = [&] {
    if (topic != nullptr && !paragraph.empty()) wrapParagraph(paragraph, topic->lines);
    paragraph.clear();
  };

  std::size_t start = 0;
  while (start < source.size()) {
    // A last line without LF is still read, and a final LF adds no empty line.
    std::size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Control characters would cut a title short (the file pads with NULs) or
    // disturb the help window.
    if (std::any_of(line.begin(), line.end(), [](char c) {
          // TAB counts as a control character too, and comment lines are tested as well.
          return static_cast<unsigned char>(c) >= 0x7F || static_cast<unsigned char>(c) < 0x20;
        })) {
      return fail("only ASCII text without control characters may stand in help texts");
    }
    // Comment lines do not end a paragraph, so text on both sides of one is joined.
    if (line.starts_with('#')) continue;

    if (line.starts_with('@')) {
      endParagraph();
      // "@DH_FILE_OPEN Open a file" gives blank 13, the context DH_FILE_OPEN and the title Open a
      // file.
      const std::size_t blank = std::min(line.find(' '), line.size());
      const std::string context(line.substr(1, blank - 1));
      std::string_view title = blank < line.size() ? line.substr(blank + 1) : std::string_view();
      while (!title.empty() && title.front() == ' ') title.remove_prefix(1);
      if (context.empty() || context.size() > kHelpContextNameSize ||
          !std::all_of(context.begin(), context.end(), isContextChar)) {
        return fail("context names are 1 to 16 upper-case letters, digits or '_'");
      }
      if (title.empty() || title.size() > kHelpTitleWidth) {
        return fail("a topic needs a title of 1 to " + std::to_string(kHelpTitleWidth) + " characters");
      }
      // Stored contexts are raised before comparing, and topics from earlier calls are searched
      // too.
      const bool taken = std::any_of(topics.begin(), topics.end(),
                                     [&](const HelpTopic& t) { return upper(t.context) == context; });
      if (taken) return fail("context " + context + " is described twice");
      topics.push_back({context, std::string(title), {}});
      // Taken anew after each push_back, which may move the topics.
      topic = &topics.back();
      continue;
    }
    if (topic == nullptr) {
      // Space-only lines may precede the first topic; other text has no topic to go into.
      if (line.find_first_not_of(' ') == std::string_view::npos) continue;
      return fail("text before the first topic");
    }
    if (line.empty()) {
      endParagraph();
      topic->lines.emplace_back();
    } else if (line.front() == ' ') {
      endParagraph();
      if (line.size() > kHelpTextWidth) {
        return fail("a kept line is longer than " + std::to_string(kHelpTextWidth) + " characters");
      }
      topic->lines.emplace_back(line);
    } else {
      if (!paragraph.empty()) paragraph += ' ';
      paragraph += line;
    }
  }
  endParagraph();
  for (const HelpTopic& t : topics) {
    // Counts the bytes buildHelpFile writes: all lines plus one LF between each two, so "ab", "",
    // "cde" give 5 + 2 = 7. Trailing empty lines, dropped below, still count.
    std::size_t size = t.lines.empty() ? 0 : t.lines.size() - 1;
    for (const std::string& l : t.lines) size += l.size();
    if (size > 0xFFFF) {
      error = std::string(sourceName) + ": topic " + t.context + " is longer than 65535 bytes";
      return false;
    }
  }
  // Empty lines at a topic's end would only lengthen the scroll range.
  for (HelpTopic& t : topics) {
    while (!t.lines.empty() && t.lines.back().empty()) t.lines.pop_back();
  }
  return true;
}

std::string buildHelpFile(std::vector<HelpTopic> topics) {
  // Stable, so titles that are equal apart from case keep their source order.
  std::stable_sort(topics.begin(), topics.end(), [](const HelpTopic& a, const HelpTopic& b) {
    return upper(a.title) < upper(b.title);
  });
  // With three topics the titles begin at kHelpHeaderSize + 3 × kHelpIndexEntrySize, and the texts
  // begin three title slots later.
  const std::size_t count = topics.size();
  const std::size_t indexOffset = kHelpHeaderSize;
  const std::size_t titleOffset = indexOffset + count * kHelpIndexEntrySize;
  std::size_t textOffset = titleOffset + count * kHelpTitleSize;

  // Zero-filled, so names and titles shorter than their slots end in NUL padding.
  std::string out(textOffset, '\0');
  static constexpr char kBanner[] = "Mivora help file\r\n";
  std::memcpy(out.data(), kBanner, sizeof kBanner - 1);
  out[kHelpMarkOffset] = static_cast<char>(kHelpMark);
  putWord(out, kHelpVersionOffset, kHelpVersion);
  putDword(out, kHelpTitleTableOffset, static_cast<std::uint32_t>(titleOffset));
  putDword(out, kHelpIndexOffset, static_cast<std::uint32_t>(indexOffset));
  putDword(out, kHelpTopicCountOffset, static_cast<std::uint32_t>(count));

  std::size_t lineLimit = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const HelpTopic& topic = topics[i];
    std::string text;
    for (std::size_t l = 0; l < topic.lines.size(); ++l) {
      if (l > 0) text += '\n';
      text += topic.lines[l];
    }
    lineLimit = std::max(lineLimit, topic.lines.size());

    // An index entry holds the context name, then the text's 4-byte offset and its 2-byte length.
    const std::size_t entry = indexOffset + i * kHelpIndexEntrySize;
    std::memcpy(out.data() + entry, topic.context.data(), topic.context.size());
    putDword(out, entry + kHelpContextNameSize, static_cast<std::uint32_t>(textOffset));
    putWord(out, entry + kHelpContextNameSize + 4, static_cast<std::uint16_t>(text.size()));
    std::memcpy(out.data() + titleOffset + i * kHelpTitleSize, topic.title.data(), topic.title.size());
    out += text;
    textOffset += text.size();
  }
  putWord(out, kHelpLineLimitOffset, static_cast<std::uint16_t>(lineLimit));
  return out;
}

}  // namespace mivora::help
