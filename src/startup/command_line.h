#pragma once
// The option scanner of the command line: option words begin with "-" (or
// "/", see isOptionWord), several letters may share one word (-nv), and an
// option that takes an argument takes the rest of its word or the next word.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace mivora::startup {

// The letters the program knows; a letter followed by ':' takes an argument.
inline constexpr std::string_view kOptionLetters = "@:P:p:F:f:NnVvSsHh";
inline constexpr std::string_view kUsageText = "Usage:  mivora [ filename[.[ext]] ]";
// What -h and --help print: the usage line and one line per option.
inline constexpr std::string_view kHelpText =
    "Usage:  mivora [ filename[.[ext]] ]\n"
    "  filename, -f FILE  the data file to open (\".DXA\" is added to a name without an extension)\n"
    "  -p FOLDER          keep the settings file \"mivora.ini\" in FOLDER\n"
    "  -n                 start without the banner\n"
    "  -v                 print the banner and end\n"
    "  -h, --help         print this help and end\n";
inline constexpr std::string_view kHelpWord = "--help";
inline constexpr std::string_view kUnknownOptionText = "Unknown option ";

// Results of OptionScanner::next besides the option letters.
inline constexpr int kScanFileName = 0x200;  // a word that is not an option word
inline constexpr int kScanHelp = 0x300;      // the word "--help"
inline constexpr int kScanBadWord = 0x100;
inline constexpr int kScanEnd = -1;

// A word beginning with "-" is an option word.  One beginning with "/" is one
// too, except when it is a path: when it holds a second "/" or names
// something that exists ("/home/ann/data.DXA" is a file name, "/nv" options).
bool isOptionWord(const std::string& word);

class OptionScanner {
 public:
  // Unknown letters are reported on err.
  OptionScanner(std::vector<std::string> words, std::FILE* err);

  // The next option letter, kScanFileName, kScanHelp, kScanBadWord or kScanEnd.
  int next();
  // The argument of the last option letter that takes one (empty when it was
  // the last word), or the file name word.
  const std::string& argument() const { return argument_; }

 private:
  std::vector<std::string> words_;
  std::FILE* err_;
  std::size_t word_ = 0;
  std::size_t position_ = 0;  // inside a grouped option word; 0 = at a new word
  std::string argument_;
};

}  // namespace mivora::startup
