// helpbuild OUTPUT.HLP SOURCE.TXT...
// Compiles the readable help texts into the help file the help system reads.
// The output is written beside its final name and renamed over it, so a
// failed build never leaves a damaged file behind.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "help/help_source.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: helpbuild OUTPUT.HLP SOURCE.TXT...\n";
    return 2;
  }
  const std::string outputName = argv[1];
  std::vector<mivora::help::HelpTopic> topics;
  for (int i = 2; i < argc; ++i) {
    std::ifstream source(argv[i], std::ios::binary);
    if (!source) {
      std::cerr << "helpbuild: cannot read " << argv[i] << "\n";
      return 1;
    }
    std::ostringstream text;
    text << source.rdbuf();
    std::string error;
    if (!mivora::help::parseHelpSource(text.str(), argv[i], topics, error)) {
      std::cerr << error << "\n";
      return 1;
    }
  }

  const std::string temporary = outputName + ".tmp";
  {
    std::ofstream output(temporary, std::ios::binary | std::ios::trunc);
    output << mivora::help::buildHelpFile(std::move(topics));
    if (!output.flush()) {
      std::cerr << "helpbuild: cannot write " << temporary << "\n";
      std::remove(temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), outputName.c_str()) != 0) {
    std::cerr << "helpbuild: cannot replace " << outputName << "\n";
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
