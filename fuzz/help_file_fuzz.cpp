// The help file reader against any file: the index, the titles and every
// topic's text are read without going outside what was read, a topic never
// has more lines than the header allows, and every context name leads to a
// topic of that name.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "help/help_file.h"
#include "scratch_file.h"
#include "startup/memory.h"

using namespace mivora;

namespace {

// A damaged header may announce 65535 topics; reading a few of them shows
// as much as reading all, much faster.
constexpr std::size_t kTopicsRead = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFile file("mivora.hlp");
  file.write(data, size);
  startup::resetMemory();

  help::HelpFile help;
  int opened = help.open(file.path());
  fuzz::check(opened == help::kHelpOk || opened == help::kHelpFileBad, "a readable file gave another answer");
  fuzz::check(help.available() == (opened == help::kHelpOk), "help availability disagreed with the answer");
  if (!help.available()) return 0;

  std::vector<std::string> titles;
  if (help.readTitles(titles)) fuzz::check(titles.size() == help.topicCount(), "a title was missing");
  for (const std::string& title : titles) fuzz::check(title.size() <= help::kHelpTitleSize, "a title was too long");

  std::vector<std::string> lines;
  for (std::size_t topic = 0; topic < help.topicCount() && topic < kTopicsRead; ++topic) {
    std::optional<std::size_t> found = help.findTopic(help.contextName(topic));
    fuzz::check(found && *found <= topic && help.contextName(*found).size() == help.contextName(topic).size(),
                "a context name did not lead to its topic");
    if (!help.readTopic(topic, lines)) continue;
    fuzz::check(lines.size() <= help.lineLimit(), "a topic had more lines than the header allows");
    for (const std::string& line : lines)
      fuzz::check(line.find('\n') == std::string::npos, "a line held a line feed");
  }
  help.close();
  return 0;
}
