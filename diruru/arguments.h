#pragma once
// The command line of diruru, Mivora's translator program, and its usage text.
#include <optional>
#include <string>
#include <vector>

namespace mivora::diruru {

enum class Command { Info, List, Copy, Print, Help };

struct Invocation {
  Command command = Command::Help;
  std::vector<std::string> files;          // the command's file operands
  std::vector<std::string> merges;         // copy: --merge FILE, in order
  std::optional<std::string> typeName;     // --type
  std::optional<std::string> format;       // print: --format
  std::optional<int> year;                 // print: --year
  std::optional<std::string> output;       // print: -o
  std::optional<std::string> settingsDir;  // -P, as Mivora takes it
  std::optional<char> model;               // --model: the model dialog's letter
};

struct ParsedArguments {
  std::optional<Invocation> invocation;  // empty: a usage error
  std::string problem;                   // what was wrong, for the usage message
};

ParsedArguments parseArguments(const std::vector<std::string>& words);

// The usage text, one line per command.
std::string usageText();

}  // namespace mivora::diruru
