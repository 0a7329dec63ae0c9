// Entry point of the mivora program.
#include <string>
#include <vector>

#include "platform/paths.h"
#include "startup/start_sequence.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  mivora::startup::StartupServices services;
  return mivora::startup::runMivora(words, mivora::platform::executablePath(argv[0]), services);
}
