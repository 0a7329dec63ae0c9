/*
 * Tests OptionScanner, which turns command-line words into a series of codes, each with an
 * argument. scanAll calls next() until it returns kScanEnd and records the code and argument()
 * after each step. It also captures whatever the scanner writes to its error stream in a memory
 * buffer. Each case lists the words, the expected steps and the expected error text.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "startup/command_line.h"

namespace mivora::startup {
namespace {

struct Step {
  int code;
  std::string argument;
  friend bool operator==(const Step&, const Step&) = default;
};

void PrintTo(const Step& s, std::ostream* os) { *os << "{" << s.code << ", \"" << s.argument << "\"}"; }

struct Scan {
  std::vector<Step> steps;
  std::string errors;
};

Scan scanAll(std::vector<std::string> words) {
  char* buffer = nullptr;
  std::size_t size = 0;
  // open_memstream collects the scanner's error output in memory; buffer and size only hold the
  // final text after fclose.
  std::FILE* err = open_memstream(&buffer, &size);
  Scan scan;
  OptionScanner scanner(std::move(words), err);
  for (int code = scanner.next(); code != kScanEnd; code = scanner.next()) {
    scan.steps.push_back({code, scanner.argument()});
    // Stopping after 21 steps makes a scanner that never reaches kScanEnd fail the case instead of
    // looping forever.
    if (scan.steps.size() > 20) break;
  }
  std::fclose(err);
  scan.errors.assign(buffer, size);
  // The caller owns the memstream buffer and must free it.
  std::free(buffer);
  return scan;
}

struct ScanCase {
  const char* name;
  std::vector<std::string> words;
  std::vector<Step> steps;
  std::string errors;
};
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class OptionScannerTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(OptionScannerTest, ScansWordsIntoCodes) {
  const ScanCase& c = GetParam();
  Scan scan = scanAll(c.words);
  EXPECT_EQ(scan.steps, c.steps);
  EXPECT_EQ(scan.errors, c.errors);
}

// A letter that takes an argument uses the rest of its word, else the next word even if that
// starts with a dash, else an empty string. Only unknown letters print a message; a bare or
// doubled dash or slash gives kScanBadWord silently. /N and /v are options, while /tmp and longer
// paths are file names.
const ScanCase kScanCases[] = {
    {"NoWords", {}, {}, ""},
    {"FileName", {"abc"}, {{kScanFileName, "abc"}}, ""},
    {"GroupedLetters", {"-nv"}, {{'n', ""}, {'v', ""}}, ""},
    {"SlashOptions", {"/N", "/v"}, {{'N', ""}, {'v', ""}}, ""},
    {"ArgumentInSameWord", {"-Pdir"}, {{'P', "dir"}}, ""},
    {"ArgumentInNextWord", {"-p", "dir", "x"}, {{'p', "dir"}, {kScanFileName, "x"}}, ""},
    {"ArgumentAfterGroupedLetter", {"-nFfile"}, {{'n', ""}, {'F', "file"}}, ""},
    {"ArgumentWordMayLookLikeAnOption", {"-f", "-v"}, {{'f', "-v"}}, ""},
    {"LastWordGetsEmptyArgument", {"-P"}, {{'P', ""}}, ""},
    {"ResumeReference", {"-@:12345"}, {{'@', ":12345"}}, ""},
    {"UnknownLetter", {"-x"}, {{kScanBadWord, ""}}, "\nUnknown option 'x'\n"},
    {"UnknownLetterInGroup", {"-nx", "a"}, {{'n', ""}, {kScanBadWord, ""}, {kScanFileName, "a"}},
     "\nUnknown option 'x'\n"},
    {"ColonIsNoOption", {"-:"}, {{kScanBadWord, ""}}, "\nUnknown option ':'\n"},
    {"DashAlone", {"-"}, {{kScanBadWord, ""}}, ""},
    {"SlashAlone", {"/"}, {{kScanBadWord, ""}}, ""},
    {"DoubleDash", {"--"}, {{kScanBadWord, ""}}, ""},
    {"DashSlash", {"-/"}, {{kScanBadWord, ""}}, ""},
    {"DoubleSlash", {"//"}, {{kScanBadWord, ""}}, ""},
    {"AbsolutePathIsAFileName", {"/no/such/place/abc.DXA"}, {{kScanFileName, "/no/such/place/abc.DXA"}}, ""},
    {"ExistingRootEntryIsAFileName", {"/tmp"}, {{kScanFileName, "/tmp"}}, ""},
};

// The case names become the test names, so they must stay unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, OptionScannerTest, ::testing::ValuesIn(kScanCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mivora::startup
