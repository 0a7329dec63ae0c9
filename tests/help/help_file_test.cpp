/*
 * Opens help files built from source text and checks what HelpFile reports. Each test compiles
 * source with parseHelpSource, packs the topics with buildHelpFile, and writes the result into a
 * temporary directory before opening it. The tests then check the open results for damaged
 * headers, missing paths and a failed allocation, along with titles, context lookup and topic
 * lines. The HelpSourceTest cases check the source rules directly: wrapping, word cutting and the
 * file:line error messages. The fixture's TearDown calls resetMemory, so an allocation failure
 * armed in one test cannot reach the next.
 */
#include "help/help_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help_source.h"
#include "startup/memory.h"
#include "support/temp_dir.h"

namespace mivora::help {
namespace {

using mivora::testing::TempDir;

// A parse failure is reported as a non-fatal failure that carries the error text, and the caller
// still gets whatever topics were collected.
std::vector<HelpTopic> compile(std::string_view source) {
  std::vector<HelpTopic> topics;
  std::string error;
  EXPECT_TRUE(parseHelpSource(source, "test.txt", topics, error)) << error;
  return topics;
}

// The '#' line before the first topic is accepted, unlike the stray text in the "text first" case
// below. The second topic's title sorts first, which is why DH_FILE_OPEN is topic 0 in the lookups
// that follow.
constexpr std::string_view kSource =
    "# two topics\n"
    "@WH_PHONE_SUM Phone list\n"
    "The phone list shows one line per entry.\n"
    "\n"
    "  Enter  edit the entry\n"
    "@DH_FILE_OPEN Alpha: opening a file\n"
    "Choose a data file.\n";

class HelpFileTest : public ::testing::Test {
 protected:
  void TearDown() override { startup::resetMemory(); }
  // Every call writes to the same name, mivora.hlp, so a second call in one test replaces the
  // first file.
  std::string writeHelp(std::string_view source) { return dir.write("mivora.hlp", buildHelpFile(compile(source))); }
  TempDir dir;
  HelpFile help;
};

TEST_F(HelpFileTest, OpenResults) {
  std::string good = buildHelpFile(compile(kSource));
  std::string badMark = good;
  // Damages one byte of an otherwise good file, so only the mark check can reject it.
  badMark[kHelpMarkOffset] = 'x';
  std::string badVersion = good;
  badVersion[kHelpVersionOffset] = 2;
  // Keeps the header and a single index entry, while kSource has two topics, so the index ends
  // early.
  std::string shortIndex = good.substr(0, kHelpHeaderSize + kHelpIndexEntrySize);
  const struct {
    const char* name;
    std::string bytes;
    int result;
  } cases[] = {
      {"good", good, kHelpOk},
      {"mark not 0x1A", badMark, kHelpFileBad},
      {"version not 3", badVersion, kHelpFileBad},
      {"header cut short", good.substr(0, kHelpHeaderSize - 1), kHelpFileBad},
      {"index cut short", shortIndex, kHelpFileBad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh HelpFile for each case, so no open is answered with kHelpAlreadyOpen.
    HelpFile file;
    EXPECT_EQ(file.open(dir.write("case.hlp", c.bytes)), c.result);
    // available() follows the open result: true only for kHelpOk.
    EXPECT_EQ(file.available(), c.result == kHelpOk);
  }
  EXPECT_EQ(help.open(dir.file("missing.hlp")), kHelpFileMissing);
  // A directory path is reported the same way as a path that does not exist.
  EXPECT_EQ(help.open(dir.path()), kHelpFileMissing);
}

TEST_F(HelpFileTest, OpenTwiceAndClose) {
  const std::string path = writeHelp(kSource);
  ASSERT_EQ(help.open(path), kHelpOk);
  EXPECT_TRUE(help.enabled());
  // A second open on an open file is refused, and the file stays open and enabled.
  EXPECT_EQ(help.open(path), kHelpAlreadyOpen);
  EXPECT_TRUE(help.enable(false));
  EXPECT_FALSE(help.enabled());
  help.close();
  EXPECT_FALSE(help.available());
  // Once the file is closed, enable(true) is refused and reports false.
  EXPECT_FALSE(help.enable(true));
  EXPECT_FALSE(help.enabled());
}

TEST_F(HelpFileTest, NoMemoryForTheIndexLeavesHelpUnavailable) {
  const std::string path = writeHelp(kSource);
  // Makes one allocation fail. The result must be kHelpNoMemory, help must stay unavailable, and a
  // later open must still succeed.
  startup::failNextAllocations(1);
  EXPECT_EQ(help.open(path), kHelpNoMemory);
  EXPECT_FALSE(help.available());
  EXPECT_EQ(help.open(path), kHelpOk);
}

TEST_F(HelpFileTest, TopicsAreListedByTitleAndFoundIgnoringCase) {
  ASSERT_EQ(help.open(writeHelp(kSource)), kHelpOk);
  std::vector<std::string> titles;
  ASSERT_TRUE(help.readTitles(titles));
  EXPECT_EQ(titles, (std::vector<std::string>{"Alpha: opening a file", "Phone list"}));

  const struct {
    std::string_view name;
    std::optional<std::size_t> topic;
  } cases[] = {
      {"DH_FILE_OPEN", 0}, {"dh_file_open", 0}, {"Wh_Phone_Sum", 1},
      {"DH_FILE", std::nullopt}, {"DH_FILE_OPENX", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(help.findTopic(c.name), c.topic) << c.name;

  std::vector<std::string> lines;
  ASSERT_TRUE(help.readTopic(1, lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"The phone list shows one line per entry.", "",
                                             "  Enter  edit the entry"}));
  // 3 matches the three lines of the phone topic, the longest in kSource.
  EXPECT_EQ(help.lineLimit(), 3u);
}

// DH_OPT_COMM_HWXY is 16 characters long. Only the first 16 characters of a lookup are compared,
// so "DH_OPT_COMM_HWXY_AND_MORE" finds it, unlike the 13-character miss above.
TEST_F(HelpFileTest, SixteenCharacterNamesCompareOnSixteen) {
  ASSERT_EQ(help.open(writeHelp("@DH_OPT_COMM_HWXY Sixteen\ntext\n")), kHelpOk);
  EXPECT_EQ(help.contextName(0), "DH_OPT_COMM_HWXY");
  EXPECT_EQ(help.findTopic("dh_opt_comm_hwxy"), 0u);
  EXPECT_EQ(help.findTopic("DH_OPT_COMM_HWXY_AND_MORE"), 0u);
}

TEST_F(HelpFileTest, LongTopicIsReadInPiecesWithoutSplittingLines) {
  // Lines of 40 characters do not divide 1024: every piece ends inside a line.
  std::string source = "@DH_REPEAT Repeats\n";
  std::vector<std::string> expected;
  for (int i = 0; i < 100; ++i) {
    // The dots pad every line, and resize(40) trims it, so each line is exactly 40 characters
    // whatever the digits of i.
    std::string line = "  line " + std::to_string(i) + std::string(40, '.');
    line.resize(40);
    source += line + "\n";
    expected.push_back(line);
  }
  ASSERT_EQ(help.open(writeHelp(source)), kHelpOk);
  std::vector<std::string> lines;
  ASSERT_TRUE(help.readTopic(0, lines));
  EXPECT_EQ(lines, expected);
}

TEST_F(HelpFileTest, FileVanishingAfterOpenFailsTheRead) {
  const std::string path = writeHelp(kSource);
  ASSERT_EQ(help.open(path), kHelpOk);
  // With the file removed, both reads must fail, so neither is answered from what open loaded.
  ASSERT_EQ(std::remove(path.c_str()), 0);
  std::vector<std::string> lines;
  EXPECT_FALSE(help.readTopic(0, lines));
  std::vector<std::string> titles;
  EXPECT_FALSE(help.readTitles(titles));
}

TEST(HelpSourceTest, ParagraphsWrapAtTheTextWidth) {
  // "one" through "ten" is 48 characters, and adding " eleven" makes 55, past the width of 52. The
  // source's line break before "fourteen" is joined into the second line.
  const auto topics = compile(
      "@MH_FILE_NEW New\n"
      "one two three four five six seven eight nine ten eleven twelve thirteen\n"
      "fourteen\n");
  ASSERT_EQ(topics.size(), 1u);
  for (const std::string& line : topics[0].lines) EXPECT_LE(line.size(), kHelpTextWidth) << line;
  EXPECT_EQ(topics[0].lines.front(), "one two three four five six seven eight nine ten");
  EXPECT_EQ(topics[0].lines.back(), "eleven twelve thirteen fourteen");
}

TEST(HelpSourceTest, WordWiderThanTheWindowIsCutIntoPiecesThatFit) {
  const auto topics = compile("@MH_FILE_NEW New\nsee " + std::string(60, 'x') + " here\n");
  ASSERT_EQ(topics.size(), 1u);
  // The 60-character word cannot join "see". It is cut into 52 and 8 characters, and " here"
  // follows the last piece.
  EXPECT_EQ(topics[0].lines,
            (std::vector<std::string>{"see", std::string(kHelpTextWidth, 'x'), std::string(8, 'x') + " here"}));
}

TEST(HelpSourceTest, RulesBrokenNameTheLine) {
  const struct {
    const char* name;
    std::string source;
    std::string_view message;
  } cases[] = {
      {"text first", "stray\n@A T\n", "test.txt:1: text before"},
      {"duplicate", "@ABC T\nx\n@abc_ U\n@ABC V\n", "test.txt:3: context names"},
      {"twice", "@ABC T\nx\n@ABC V\n", "test.txt:3: context ABC is described twice"},
      {"long name", "@ABCDEFGHIJKLMNOPQ T\n", "test.txt:1: context names"},
      {"no title", "@ABC\n", "test.txt:1: a topic needs a title"},
      {"long kept line", "@ABC T\n" + std::string(60, ' ') + "x\n", "test.txt:2: a kept line"},
      {"not ascii", "@ABC T\ncaf\xc3\xa9\n", "test.txt:2: only ASCII"},
      {"control character", "@ABC T\nbell\x07\n", "test.txt:2: only ASCII"},
      {"NUL as the title", std::string("@ABC \0\n", 7), "test.txt:1: only ASCII"},
  };
  for (const auto& c : cases) {
    std::vector<HelpTopic> topics;
    std::string error;
    EXPECT_FALSE(parseHelpSource(c.source, "test.txt", topics, error)) << c.name;
    // Only the message prefix is checked, including the file name and line number.
    EXPECT_TRUE(error.starts_with(c.message)) << c.name << ": " << error;
  }
}

}  // namespace
}  // namespace mivora::help
