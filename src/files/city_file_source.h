#pragma once
// The text list the city file is built from: one city a line, its name and
// its standard-time offset from UTC as the last word ("Tokyo  +9:00"); blank
// lines and lines starting with "#" are ignored.  The list shows each city as
// its name with the offset at the right, so the user sees which time an alarm
// there keeps.
#include <string>
#include <string_view>
#include <vector>

namespace mivora::files {

struct CitySource {
  std::string name;
  std::string offset;  // "+9:00", "-3:30", "+12:45"
  int line = 0;        // in the source text
};

// Reads and checks the list: exactly as many cities as the file has places for,
// each name beginning with a letter, printable, unique and short enough to
// share the name part with its offset.  On failure |error| says where and why.
bool parseCitySource(std::string_view text, std::vector<CitySource>& cities, std::string& error);

// The text a city shows in the list: name, blanks, offset, 19 characters.
std::string cityListText(const CitySource& city);

// The whole city file: first line, end mark, list marker, the five
// placeholders and the cities with codes from 0101 upward.
std::string buildCityFile(const std::vector<CitySource>& cities);

}  // namespace mivora::files
