// Entry point of diruru, Mivora's translator program: batch commands on data
// files (info, list, copy, print), transfers with the organizer (transmit,
// receive) and conversions to and from other programs' formats (export,
// import, or the questions asked when it runs without arguments).
#include <cstdio>
#include <string>
#include <vector>

#include "arguments.h"
#include "commands.h"
#include "environment.h"
#include "person_text.h"
#include "platform/paths.h"

namespace mivora::diruru {

int usageError(const std::string& problem) {
  // One line says what was wrong; the whole usage would push it off the screen.
  const std::string text = messageText(problem);
  std::fprintf(stderr, "diruru: %s\nTry \"diruru --help\".\n", text.c_str());
  return kExitUsage;
}

namespace {

int run(const std::vector<std::string>& words, const std::string& programPath) {
  installMessagePrinter();
  ParsedArguments parsed = parseArguments(words);
  if (!parsed.invocation) return usageError(parsed.problem);
  const Invocation& invocation = *parsed.invocation;
  setRawCp437(invocation.cp437);
  if (invocation.command == Command::Help) {
    std::fputs(usageText().c_str(), stdout);
    return kExitOk;
  }
  std::string problem;
  if (!prepareEnvironment(invocation, programPath, problem)) return usageError(problem);
  switch (invocation.command) {
    case Command::Info:
      return runInfo(invocation);
    case Command::List:
      return runList(invocation);
    case Command::Copy:
      return runCopy(invocation);
    case Command::Print:
      return runPrint(invocation);
    case Command::Transmit:
      return runTransmit(invocation);
    case Command::Receive:
      return runReceive(invocation);
    case Command::Export:
      return runExport(invocation);
    case Command::Import:
      return runImport(invocation);
    case Command::Interactive:
      return runInteractive();
    case Command::Help:
      break;
  }
  return kExitOk;
}

}  // namespace

}  // namespace mivora::diruru

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  return mivora::diruru::run(words, mivora::platform::executablePath(argv[0]));
}
