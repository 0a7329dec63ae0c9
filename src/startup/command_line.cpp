/*
 * Turns command-line words into option letters, file names, help requests and bad words.
 * OptionScanner keeps a cursor: word_ indexes the word and position_ the letter inside a grouped
 * option word. Successive next() calls therefore return "-nv" as 'n', then 'v', before moving to
 * the next word.
 */
#include "startup/command_line.h"

#include "platform/paths.h"

namespace mivora::startup {

namespace {

bool isSwitchChar(char c) { return c == '-' || c == '/'; }

}  // namespace

bool isOptionWord(const std::string& word) {
  if (word.empty() || !isSwitchChar(word[0])) return false;
  // Words starting with '-', and "/" words of at most two characters, are always options. A longer
  // "/" word is an option only if it has no further '/' and names nothing that exists, so "/nv" is
  // an option unless such a path exists.
  if (word[0] == '-' || word.size() <= 2) return true;
  // Linux paths begin with "/": keep them file names.
  return word.find('/', 1) == std::string::npos && !platform::pathExists(word);
}

OptionScanner::OptionScanner(std::vector<std::string> words, std::FILE* err) : words_(std::move(words)), err_(err) {}

int OptionScanner::next() {
  argument_.clear();
  if (position_ == 0) {
    if (word_ >= words_.size()) return kScanEnd;
    const std::string& word = words_[word_];
    if (word == kHelpWord) {
      ++word_;
      return kScanHelp;
    }
    if (!isOptionWord(word)) {
      argument_ = word;
      ++word_;
      return kScanFileName;
    }
    // "-" or "/" alone, and "--", "-/", "/-", "//".
    if (word.size() == 1 || (word.size() == 2 && isSwitchChar(word[1]))) {
      ++word_;
      return kScanBadWord;
    }
    position_ = 1;
  }

  const std::string& word = words_[word_];
  char letter = word[position_++];
  bool wordDone = position_ >= word.size();
  std::size_t at = kOptionLetters.find(letter);
  // ':' is itself in kOptionLetters, so it is rejected here rather than accepted as a letter.
  if (letter == ':' || at == std::string_view::npos) {
    std::fprintf(err_, "\n%s'%c'\n", std::string(kUnknownOptionText).c_str(), letter);
    if (wordDone) {
      ++word_;
      position_ = 0;
    }
    return kScanBadWord;
  }

  // "-pdir" takes "dir" from its own word. "-p dir" takes the next word and skips both. A trailing
  // "-p" leaves the argument empty.
  bool takesArgument = at + 1 < kOptionLetters.size() && kOptionLetters[at + 1] == ':';
  if (takesArgument) {
    if (!wordDone) {
      argument_ = word.substr(position_);
    } else if (word_ + 1 < words_.size()) {
      argument_ = words_[++word_];
    }
    ++word_;
    position_ = 0;
  } else if (wordDone) {
    ++word_;
    position_ = 0;
  }
  // The unsigned cast keeps every letter non-negative, so none can be mistaken for kScanEnd.
  return static_cast<unsigned char>(letter);
}

}  // namespace mivora::startup
