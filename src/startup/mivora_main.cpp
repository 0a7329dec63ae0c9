// Entry point of the mivora program.
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/terminal_console.h"
#include "platform/terminal_signals.h"
#include "startup/screen_services.h"
#include "startup/start_sequence.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  mivora::platform::TerminalConsole console;
  const mivora::startup::StartupServices services = mivora::startup::screenServices(console);
  const int status = mivora::startup::runMivora(words, mivora::platform::executablePath(argv[0]), services);
  // Ended from outside: the program's parent sees the signal that ended it.
  mivora::platform::raiseDeferredEndSignal();
  return status;
}
