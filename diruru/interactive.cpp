// diruru without arguments, as Mivora's Translate command starts it: the
// choices are asked for on the terminal, one line each, and nothing is
// changed before the preview has been shown and the user has agreed.
#include <cctype>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "commands.h"
#include "conversion.h"
#include "convert/format.h"
#include "convert/record_text.h"
#include "store_files.h"

namespace mivora::diruru {

namespace {

std::string trimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  return text.substr(start);
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// One answer; nothing at the end of the input.
std::optional<std::string> ask(const std::string& question) {
  std::fputs(question.c_str(), stdout);
  std::fflush(stdout);
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  return trimmed(line);
}

// Asks until the answer is not empty (or, with allowEmpty, once).
std::optional<std::string> askFor(const std::string& question, bool allowEmpty = false) {
  for (;;) {
    std::optional<std::string> answer = ask(question);
    if (!answer || allowEmpty || !answer->empty()) return answer;
  }
}

std::optional<bool> askYesNo(const std::string& question) {
  for (;;) {
    std::optional<std::string> answer = ask(question + " (y/n): ");
    if (!answer) return std::nullopt;
    std::string word = lower(*answer);
    if (word == "y" || word == "yes") return true;
    if (word == "n" || word == "no") return false;
    std::puts("Please answer y or n.");
  }
}

std::string formatChoices(bool exporting) {
  std::string names;
  for (const convert::Format& format : convert::formats()) {
    if (!convert::handles(format, exporting)) continue;
    if (!names.empty()) names += ", ";
    names += format.name;
  }
  return names;
}

std::optional<std::string> askFormat(bool exporting) {
  for (;;) {
    std::optional<std::string> answer = askFor("Format (" + formatChoices(exporting) + "): ");
    if (!answer) return std::nullopt;
    const convert::Format* format = convert::findFormat(*answer);
    if (format != nullptr && convert::handles(*format, exporting)) return *answer;
    std::puts(format == nullptr ? "No format has that name." : "That format is not available for this direction.");
  }
}

// A file of the format holds one record type: which one, out of those it
// carries.
std::optional<std::string> askOneType(const convert::Format& format) {
  std::string names;
  for (std::uint16_t type : format.types) {
    if (!names.empty()) names += ", ";
    names += lower(std::string(convert::typeNameOf(type)));
  }
  for (;;) {
    std::optional<std::string> answer = askFor("Record type (" + names + "): ");
    if (!answer) return std::nullopt;
    std::optional<std::uint16_t> type = typeCodeByName(*answer);
    if (type && convert::carries(format, *type)) return *answer;
    std::puts(type ? "The format does not carry that type." : "No record type has that name.");
  }
}

int noAnswer() {
  std::fputs("\ndiruru: no answer; nothing changed\n", stderr);
  return kExitUsage;
}

}  // namespace

int runInteractive() {
  std::puts("Diruru: converting Mivora data files to and from other programs' formats.");
  std::optional<std::string> dataFile = askFor("Data file: ");
  if (!dataFile) return noAnswer();
  std::optional<bool> exporting;
  while (!exporting) {
    std::optional<std::string> answer = askFor("Export or import (e/i): ");
    if (!answer) return noAnswer();
    std::string word = lower(*answer);
    if (word == "e" || word == "export") exporting = true;
    if (word == "i" || word == "import") exporting = false;
  }
  std::optional<std::string> format = askFormat(*exporting);
  if (!format) return noAnswer();
  // A format of one type per file cannot take "all": ask before the file
  // questions rather than fail after them.
  const convert::Format* chosen = convert::findFormat(*format);
  std::optional<std::string> type = *exporting && chosen->oneTypePerFile
                                        ? askOneType(*chosen)
                                        : askFor("Record type (Enter for all the format takes): ", true);
  if (!type) return noAnswer();
  std::optional<std::string> typeName;
  if (!type->empty()) typeName = *type;

  Confirmation confirm = [](const std::string& question) { return askYesNo(question).value_or(false); };
  if (*exporting) {
    std::optional<std::string> output = askFor("Write to file: ");
    if (!output) return noAnswer();
    return exportRecords({*dataFile, *format, typeName, *output}, confirm);
  }
  std::optional<std::string> input = askFor("Read from file: ");
  if (!input) return noAnswer();
  ImportRequest request;
  request.dataFile = *dataFile;
  request.format = *format;
  request.typeName = typeName;
  request.inputs = {*input};
  return importRecords(request, confirm);
}

}  // namespace mivora::diruru
