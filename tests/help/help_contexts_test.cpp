// The help file the build places beside the program: every help context the
// program names opens a topic that the help window can show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "help/help_contexts.h"
#include "help/help_file.h"
#include "help/help_source.h"
#include "startup/memory.h"

namespace mivora::help {
namespace {

// The help window keeps every title and every row of the longest topic in
// 58 bytes each, plus a 1024-byte read buffer, in the shared work buffer it
// borrows; when they do not fit, help cannot be shown at all.
constexpr std::size_t kHelpRowBytes = 58;
constexpr std::size_t kHelpReadBuffer = 1024;

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

class HelpContextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("MIVORA_BIN_DIR");
    if (dir == nullptr) GTEST_SKIP() << "MIVORA_BIN_DIR is not set";
    const std::string path = std::string(dir) + "/mivora.hlp";
    ASSERT_EQ(help.open(path), kHelpOk) << path;
    ASSERT_TRUE(help.readTitles(titles));
    ASSERT_EQ(titles.size(), help.topicCount());
  }
  void TearDown() override {
    help.close();
    startup::resetMemory();
  }

  std::vector<std::string> topicLines(std::size_t topic) const {
    std::vector<std::string> lines;
    EXPECT_TRUE(help.readTopic(topic, lines)) << help.contextName(topic);
    return lines;
  }

  HelpFile help;
  std::vector<std::string> titles;
};

TEST_F(HelpContextsTest, EveryContextOfTheProgramOpensATopicWithText) {
  for (std::string_view context : kHelpContexts) {
    SCOPED_TRACE(std::string(context));
    const std::optional<std::size_t> topic = help.findTopic(context);
    ASSERT_TRUE(topic.has_value());
    const std::vector<std::string> lines = topicLines(*topic);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find_first_not_of(' ') != std::string::npos; }));
    EXPECT_FALSE(titles[*topic].empty());
  }
}

TEST_F(HelpContextsTest, EveryTopicBelongsToAContextOfTheProgram) {
  // A topic under a misspelt name can never be opened by F1.
  for (std::size_t topic = 0; topic < help.topicCount(); ++topic) {
    const std::string name = help.contextName(topic);
    EXPECT_TRUE(std::find(kHelpContexts.begin(), kHelpContexts.end(), name) != kHelpContexts.end()) << name;
  }
}

TEST_F(HelpContextsTest, EveryLineFitsTheHelpWindowAndIsPlainText) {
  for (std::size_t topic = 0; topic < help.topicCount(); ++topic) {
    SCOPED_TRACE(help.contextName(topic));
    const std::vector<std::string> lines = topicLines(topic);
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), kHelpTextWidth) << line;
      EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c >= ' ' && c <= '~'; })) << line;
    }
  }
}

TEST_F(HelpContextsTest, TitlesAreUniqueInTheListOfTopics) {
  // The list is sorted without regard to case, so titles differing only in
  // case would stand side by side, indistinguishable.
  std::map<std::string, std::string> contextOfTitle;
  for (std::size_t topic = 0; topic < titles.size(); ++topic) {
    EXPECT_LE(titles[topic].size(), kHelpTitleWidth) << titles[topic];
    const auto [at, added] = contextOfTitle.emplace(upper(titles[topic]), help.contextName(topic));
    EXPECT_TRUE(added) << "\"" << titles[topic] << "\" names both " << at->second << " and "
                       << help.contextName(topic);
  }
  EXPECT_TRUE(std::is_sorted(titles.begin(), titles.end(),
                             [](const std::string& a, const std::string& b) { return upper(a) < upper(b); }));
}

TEST_F(HelpContextsTest, TheHelpWindowFitsInTheSharedWorkBuffer) {
  const std::size_t needed = (help.topicCount() + help.lineLimit()) * kHelpRowBytes + kHelpReadBuffer;
  EXPECT_LE(needed, startup::kWorkBufferSize) << help.topicCount() << " topics, longest " << help.lineLimit()
                                              << " lines";
}

}  // namespace
}  // namespace mivora::help
