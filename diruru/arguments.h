#pragma once
// The command line of diruru, Mivora's translator program, and its usage text.
#include <optional>
#include <string>
#include <vector>

namespace mivora::diruru {

// Interactive: no arguments at all, as Mivora's Translate command starts it.
enum class Command { Info, List, Copy, Print, Transmit, Receive, Export, Import, Interactive, Help };

struct Invocation {
  Command command = Command::Help;
  std::vector<std::string> files;          // the command's file operands
  std::vector<std::string> merges;         // copy: --merge FILE, in order
  std::optional<std::string> typeName;     // --type
  std::optional<std::string> format;       // print: --format
  std::optional<int> year;                 // print: --year
  std::optional<std::string> output;       // print, export: -o
  std::optional<std::string> toFormat;     // export: --to
  std::optional<std::string> fromFormat;   // import: --from
  bool dryRun = false;                     // import: --dry-run
  bool force = false;                      // import, copy: --force, save what the model loses
  bool cp437 = false;                      // --cp437: texts as their code page 437 bytes
  std::optional<std::string> settingsDir;  // -P, as Mivora takes it
  std::optional<char> model;               // --model: the model dialog's letter
  // transmit and receive: the line, as given (checked by the commands).
  std::optional<std::string> port;      // --port DEV
  std::optional<std::string> baud;      // --baud
  std::optional<std::string> parity;    // --parity
  std::optional<std::string> dataBits;  // --data-bits
  std::optional<std::string> comment;   // receive: --comment, the new file's description
};

struct ParsedArguments {
  std::optional<Invocation> invocation;  // empty: a usage error
  std::string problem;                   // what was wrong, for the usage message
};

ParsedArguments parseArguments(const std::vector<std::string>& words);

// The usage text, one line per command.
std::string usageText();

}  // namespace mivora::diruru
