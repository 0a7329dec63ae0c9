/*
 * Turns the program's argument words into an Invocation, or into a problem text with no
 * invocation. An empty word list means interactive use, and a help request anywhere gives an
 * Invocation whose command stays at its default, Help. Otherwise one pass splits the words into
 * operands and option/value pairs, matching each option word against kOptions. The first operand
 * is then looked up in kCommands and the rest become its files. Each collected option is checked
 * with accepts and written by store, in the order given. File counts and required options are
 * checked last.
 */
#include "arguments.h"

#include <array>
#include <charconv>
#include <string_view>
#include <utility>

namespace mivora::diruru {

namespace {

// These are the bounds of --year's range check. The problem text in store spells out the same
// numbers, so change both together.
constexpr int kEarliestYear = 1753;
constexpr int kLatestYear = 9999;

// files is the exact number of file operands, unless moreFiles is set, in which case it is the
// least number. Import's 2 with moreFiles accepts 2, 3 or more files.
struct CommandName {
  std::string_view name;
  Command command;
  std::size_t files;     // file operands the command takes
  bool moreFiles = false;  // and any number after them
};
// Looked up by the first operand only. Interactive and Help have no entry here: they come only
// from an empty word list or a help request.
constexpr std::array<CommandName, 8> kCommands = {{
    {"info", Command::Info, 1},
    {"list", Command::List, 1},
    {"copy", Command::Copy, 2},
    {"print", Command::Print, 1},
    {"transmit", Command::Transmit, 1},
    {"receive", Command::Receive, 1},
    {"export", Command::Export, 1},
    {"import", Command::Import, 2, true},
}};

// The options that take a value, and where it goes.
enum class ValueOption {
  Merge,
  Type,
  Format,
  Year,
  Output,
  SettingsDir,
  Model,
  Port,
  Baud,
  Parity,
  DataBits,
  Comment,
  To,
  From,
  // The three switches are recognised only through isSwitch, so a new switch needs adding there as
  // well.
  DryRun,  // a switch: takes no value
  Force,   // a switch
  Cp437,   // a switch: takes no value
};
struct OptionName {
  std::string_view name;
  ValueOption option;
};
// matchOption scans this table in order and takes the first entry that fits. Short names ("-o",
// "-P", "-p") also accept a value glued on, as in "-oout.txt".
constexpr std::array<OptionName, 19> kOptions = {{
    {"--merge", ValueOption::Merge},
    {"--type", ValueOption::Type},
    {"--format", ValueOption::Format},
    {"--year", ValueOption::Year},
    {"-o", ValueOption::Output},
    {"--output", ValueOption::Output},
    {"-P", ValueOption::SettingsDir},
    {"-p", ValueOption::SettingsDir},
    {"--model", ValueOption::Model},
    {"--port", ValueOption::Port},
    {"--baud", ValueOption::Baud},
    {"--parity", ValueOption::Parity},
    {"--data-bits", ValueOption::DataBits},
    {"--comment", ValueOption::Comment},
    {"--to", ValueOption::To},
    {"--from", ValueOption::From},
    {"--dry-run", ValueOption::DryRun},
    {"--force", ValueOption::Force},
    {"--cp437", ValueOption::Cp437},
}};

bool isSwitch(ValueOption option) {
  return option == ValueOption::DryRun || option == ValueOption::Force || option == ValueOption::Cp437;
}

// Which commands accept an option.
bool accepts(Command command, ValueOption option) {
  switch (option) {
    case ValueOption::Merge:
      return command == Command::Copy;
    case ValueOption::Type:
      return command == Command::List || command == Command::Print || command == Command::Export ||
             command == Command::Import;
    case ValueOption::Format:
    case ValueOption::Year:
      return command == Command::Print;
    case ValueOption::Output:
      return command == Command::Print || command == Command::Export;
    case ValueOption::To:
      return command == Command::Export;
    case ValueOption::From:
    case ValueOption::DryRun:
      return command == Command::Import;
    case ValueOption::Force:
      return command == Command::Import || command == Command::Copy;
    case ValueOption::SettingsDir:
    case ValueOption::Model:
    case ValueOption::Cp437:
      return true;
    case ValueOption::Port:
    case ValueOption::Baud:
    case ValueOption::Parity:
    case ValueOption::DataBits:
      return command == Command::Transmit || command == Command::Receive;
    case ValueOption::Comment:
      return command == Command::Receive;
  }
  return false;
}

// Splits "--name=value" and "-Pvalue" forms; value is empty when the word
// carries none.
const OptionName* matchOption(std::string_view word, std::string_view& value, bool& hasValue) {
  for (const OptionName& option : kOptions) {
    if (word == option.name) {
      hasValue = false;
      return &option;
    }
    // Names longer than two characters use the '=' form, and two-character names use the glued
    // form.
    bool longName = option.name.size() > 2;
    if (longName && word.size() > option.name.size() + 1 && word.substr(0, option.name.size()) == option.name &&
        word[option.name.size()] == '=') {
      value = word.substr(option.name.size() + 1);
      hasValue = true;
      return &option;
    }
    if (!longName && word.size() > 2 && word.substr(0, 2) == option.name) {
      value = word.substr(2);
      hasValue = true;
      return &option;
    }
  }
  return nullptr;
}

// Writes one option into the invocation. Repeating an option overwrites the earlier value, except
// --merge, which appends. Only Year and Model can fail, and they set problem when they do.
bool store(Invocation& invocation, ValueOption option, std::string_view value, std::string& problem) {
  switch (option) {
    case ValueOption::Merge:
      invocation.merges.emplace_back(value);
      return true;
    case ValueOption::Type:
      invocation.typeName = std::string(value);
      return true;
    case ValueOption::Format:
      invocation.format = std::string(value);
      return true;
    case ValueOption::Year: {
      int year = 0;
      // from_chars rejects leading spaces and a leading '+'. The end check rejects trailing
      // characters such as "2024x". "1752" parses as a number but fails the range test.
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), year);
      if (error != std::errc() || end != value.data() + value.size() || year < kEarliestYear || year > kLatestYear) {
        problem = "the year must be a number from 1753 to 9999";
        return false;
      }
      invocation.year = year;
      return true;
    }
    case ValueOption::Output:
      invocation.output = std::string(value);
      return true;
    case ValueOption::SettingsDir:
      invocation.settingsDir = std::string(value);
      return true;
    case ValueOption::Model:
      // The value must be exactly one character. Which letter it is gets no check here.
      if (value.size() != 1) {
        problem = "--model takes one letter";
        return false;
      }
      invocation.model = value[0];
      return true;
    case ValueOption::Port:
      invocation.port = std::string(value);
      return true;
    case ValueOption::Baud:
      invocation.baud = std::string(value);
      return true;
    case ValueOption::Parity:
      invocation.parity = std::string(value);
      return true;
    case ValueOption::DataBits:
      invocation.dataBits = std::string(value);
      return true;
    case ValueOption::Comment:
      invocation.comment = std::string(value);
      return true;
    case ValueOption::To:
      invocation.toFormat = std::string(value);
      return true;
    case ValueOption::From:
      invocation.fromFormat = std::string(value);
      return true;
    case ValueOption::DryRun:
      invocation.dryRun = true;
      return true;
    case ValueOption::Force:
      invocation.force = true;
      return true;
    case ValueOption::Cp437:
      invocation.cp437 = true;
      return true;
  }
  return false;
}

}  // namespace

ParsedArguments parseArguments(const std::vector<std::string>& words) {
  ParsedArguments parsed;
  if (words.empty()) {
    parsed.invocation = Invocation{};
    parsed.invocation->command = Command::Interactive;
    return parsed;
  }
  // Help wherever it is asked for ("diruru list --help" too).
  if (words.front() == "help") {
    parsed.invocation = Invocation{};
    return parsed;
  }
  for (const std::string& word : words) {
    // Stopping at "--" keeps a later "--help" as an operand.
    if (word == "--") break;
    if (word == "--help" || word == "-h") {
      parsed.invocation = Invocation{};
      return parsed;
    }
  }
  // Options may stand anywhere, before the command word too.
  std::vector<std::string> operands;
  // Options are collected before the command is known, because they may come before the command
  // word. They are checked against the command afterwards.
  std::vector<std::pair<const OptionName*, std::string>> options;
  bool operandsOnly = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string_view word = words[i];
    if (!operandsOnly && word == "--") {
      operandsOnly = true;
      continue;
    }
    // Empty words and a lone "-" are operands. Any other word starting with '-' must be an option,
    // so an operand such as "-5" needs "--" before it.
    if (operandsOnly || word.empty() || word.front() != '-' || word == "-") {
      operands.emplace_back(word);
      continue;
    }
    std::string_view value;
    bool hasValue = false;
    const OptionName* option = matchOption(word, value, hasValue);
    if (option == nullptr) {
      parsed.problem = "unknown option '" + std::string(word) + "'";
      return parsed;
    }
    if (isSwitch(option->option)) {
      if (hasValue) {
        parsed.problem = std::string(option->name) + " takes no value";
        return parsed;
      }
    } else if (!hasValue) {
      if (i + 1 == words.size()) {
        parsed.problem = std::string(option->name) + " needs a value";
        return parsed;
      }
      // The next word becomes the value whatever it is, so "--comment -x" stores "-x" and
      // "--comment --" stores "--".
      value = words[++i];
    }
    options.emplace_back(option, std::string(value));
  }
  if (operands.empty()) {
    parsed.problem = "no command given";
    return parsed;
  }
  const CommandName* command = nullptr;
  // Command names are distinct, so at most one entry matches even though the loop does not break.
  for (const CommandName& c : kCommands)
    if (operands.front() == c.name) command = &c;
  if (command == nullptr) {
    parsed.problem = "unknown command '" + operands.front() + "'";
    return parsed;
  }
  Invocation invocation;
  invocation.command = command->command;
  invocation.files.assign(operands.begin() + 1, operands.end());
  for (const auto& [option, value] : options) {
    // Options are checked in the order they appeared, and the first one that fails ends the parse
    // with its problem.
    if (!accepts(invocation.command, option->option)) {
      parsed.problem = std::string(option->name) + " does not go with " + std::string(command->name);
      return parsed;
    }
    if (!store(invocation, option->option, value, parsed.problem)) return parsed;
  }
  // For copy (2 files, no more), three files fail the second test and give "copy takes two files".
  // For import, one file fails the first test.
  if (invocation.files.size() < command->files || (!command->moreFiles && invocation.files.size() != command->files)) {
    parsed.problem = std::string(command->name) + " takes " +
                     (command->moreFiles ? "a data file and the files to import"
                                         : (command->files == 1 ? "one file" : "two files"));
    return parsed;
  }
  // Required options are checked only after the file counts have passed, so a wrong file count is
  // reported first.
  if (invocation.command == Command::Print && (!invocation.typeName || !invocation.format)) {
    parsed.problem = "print needs --type and --format";
    return parsed;
  }
  if (invocation.command == Command::Export && !invocation.toFormat) {
    parsed.problem = "export needs --to";
    return parsed;
  }
  if (invocation.command == Command::Import && !invocation.fromFormat) {
    parsed.problem = "import needs --from";
    return parsed;
  }
  parsed.invocation = invocation;
  return parsed;
}

// The text is fixed and is not built from kCommands or kOptions, so new commands or options need
// adding here by hand.
std::string usageText() {
  return "Usage:  diruru info FILE\n"
         "        diruru list FILE [--type TYPE]\n"
         "        diruru copy IN OUT [--merge FILE]... [--force]\n"
         "        diruru print FILE --type TYPE --format summary|expanded|label|itinerary|year\n"
         "                     [--year YYYY] [-o OUT]\n"
         "        diruru transmit FILE [LINE OPTIONS]     send FILE's records to the organizer\n"
         "        diruru receive FILE [LINE OPTIONS] [--comment TEXT]\n"
         "                     the organizer's records into a new FILE\n"
         "        diruru export FILE --to vcard|ics|csv|text [--type TYPE] [-o OUT]\n"
         "        diruru import FILE --from vcard|ics|csv [--type TYPE] [--dry-run] [--force] IN...\n"
         "                     IN merged into FILE (made when missing); the report says what\n"
         "                     happens to each record, --dry-run changes nothing\n"
         "                     copy and import stop before saving what the model would lose\n"
         "                     (lines too long, record types, reminder kinds) unless --force\n"
         "        diruru               asks for each choice, line by line\n"
         "LINE OPTIONS:  --port DEV, --baud 2400|4800|9600, --parity none|odd|even, --data-bits 7|8\n"
         "               (default: the connection options; COM1-COM4 are MIVORA_COM1-4, else /dev/ttyS0-3)\n"
         "Options of every command:  -P DIR (settings folder), --model LETTER (A, B, D-N),\n"
         "               --cp437 (texts as their code page 437 bytes instead of UTF-8)\n"
         "TYPE:  telephone, business card, memo, schedule, calendar, to do, free file\n"
         "Exit status:  0 done, 1 a mistake on the command line, 2 a file that could not be read\n"
         "              or written, 3 the link with the organizer failed or was cancelled\n";
}

}  // namespace mivora::diruru
