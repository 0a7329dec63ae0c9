// Entry point of the mivora program.
#include <string>
#include <vector>

#include "help/help_file.h"
#include "platform/paths.h"
#include "startup/start_sequence.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  mivora::startup::StartupServices services;
  services.openHelpFile = [](const std::string& path) { return mivora::help::helpFile().open(path); };
  return mivora::startup::runMivora(words, mivora::platform::executablePath(argv[0]), services);
}
