// ctybuild CITIES.TXT OUTPUT.CTY
// Checks the city list and writes the city file the Choose Alarm City dialog
// reads.  The output is written beside its final name and renamed over it, so
// a failed build never leaves a damaged file behind.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "files/city_file_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: ctybuild CITIES.TXT OUTPUT.CTY\n";
    return 2;
  }
  const std::string sourceName = argv[1];
  const std::string outputName = argv[2];

  std::ifstream source(sourceName, std::ios::binary);
  if (!source) {
    std::cerr << "ctybuild: cannot read " << sourceName << "\n";
    return 1;
  }
  std::ostringstream text;
  text << source.rdbuf();

  std::vector<mivora::files::CitySource> cities;
  std::string error;
  if (!mivora::files::parseCitySource(text.str(), cities, error)) {
    std::cerr << sourceName << ": " << error << "\n";
    return 1;
  }

  const std::string temporary = outputName + ".tmp";
  {
    std::ofstream output(temporary, std::ios::binary | std::ios::trunc);
    output << mivora::files::buildCityFile(cities);
    output.close();
    if (!output) {
      std::cerr << "ctybuild: cannot write " << temporary << "\n";
      std::remove(temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), outputName.c_str()) != 0) {
    std::cerr << "ctybuild: cannot rename " << temporary << " to " << outputName << "\n";
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
