#pragma once
// The readable source of the help file and its compilation into the binary
// layout the help system reads (help_file.h).
//
// Source format, one or more files read in order:
//   # a comment line
//   @CONTEXT_NAME Title shown in the list of topics
//   Paragraph text; consecutive lines are joined and wrapped to the width of
//   the help window.
//
//     A line that starts with a blank is kept as it stands (key tables).
//   An empty line stays an empty line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mivora::help {

// Columns of one row of the help window's text view.
inline constexpr std::size_t kHelpTextWidth = 52;
// Longest title the list of topics shows.
inline constexpr std::size_t kHelpTitleWidth = 52;

struct HelpTopic {
  std::string context;
  std::string title;
  std::vector<std::string> lines;
};

// Appends the topics of one source text; false with a message naming the
// line when the source breaks a rule (unknown or duplicate context name,
// over-long title or verbatim line, non-ASCII text).
bool parseHelpSource(std::string_view source, std::string_view sourceName,
                     std::vector<HelpTopic>& topics, std::string& error);

// The help file's bytes: topics listed by title, ignoring letter case.
std::string buildHelpFile(std::vector<HelpTopic> topics);

}  // namespace mivora::help
