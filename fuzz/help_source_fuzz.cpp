// The help source that helpbuild compiles, against any text: a source it
// accepts builds a help file that opens, lists every topic under its title
// and gives back every topic's lines as they were compiled.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "help/help_file.h"
#include "help/help_source.h"
#include "scratch_file.h"
#include "startup/memory.h"

using namespace mivora;

// Each input goes through parseHelpSource, then buildHelpFile, then HelpFile reading it back. The
// topics compiled in memory are what the reader's answers are compared with: the count, the title
// at the index findTopic gives, and each topic's lines.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One scratch file serves the whole run, and each accepted source overwrites it.
  static const fuzz::ScratchFile file("mivora.hlp");
  std::vector<help::HelpTopic> topics;
  std::string error;
  // The source is given the name "fuzz.txt", so a refusal's message must start with that name and
  // a colon.
  if (!help::parseHelpSource(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt", topics, error)) {
    fuzz::check(error.starts_with("fuzz.txt:"), "a refused source did not name the line");
    return 0;
  }
  for (const help::HelpTopic& topic : topics)
    for (const std::string& line : topic.lines)
      fuzz::check(line.size() <= help::kHelpTextWidth, "a compiled line was wider than the help window");
  // The built bytes replace whatever an earlier input left in the file.
  file.write(help::buildHelpFile(topics));

  startup::resetMemory();
  help::HelpFile help;
  fuzz::check(help.open(file.path()) == help::kHelpOk, "a built help file did not open");
  fuzz::check(help.topicCount() == topics.size(), "the built file lost a topic");
  std::vector<std::string> titles;
  fuzz::check(help.readTitles(titles), "the built file's titles could not be read");
  std::vector<std::string> lines;
  for (const help::HelpTopic& topic : topics) {
    std::optional<std::size_t> found = help.findTopic(topic.context);
    fuzz::check(found.has_value(), "a topic could not be found by its context name");
    fuzz::checkSame(titles[*found], topic.title, "a topic was listed under another title");
    fuzz::check(help.readTopic(*found, lines), "a topic's text could not be read");
    std::string read, compiled;
    // Both sides are joined with line feeds, so checkSame can report the first line that differs
    // rather than a bare mismatch.
    for (const std::string& line : lines) read += line + "\n";
    for (const std::string& line : topic.lines) compiled += line + "\n";
    fuzz::checkSame(read, compiled, "a topic's text read back differently");
  }
  return 0;
}
