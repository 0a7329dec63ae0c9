/*
 * Turns the text city list into the bytes of the city file. parseCitySource splits the text into
 * lines and checks each city's offset, name, length and uniqueness, then the total count, stopping
 * at the first fault with a line-numbered message. cityListText lays a name and its offset into
 * the 19-character name part. buildCityFile writes the header, the five placeholder records and
 * one record per city. buildCityFile repeats none of the checks, so the 19-character width of
 * cityListText holds only for names parseCitySource accepted.
 */
#include "files/city_file_source.h"

#include <set>

#include "files/city_file.h"

namespace mivora::files {

namespace {

constexpr int kLatestOffsetHours = 14;    // UTC+14:00, the Line Islands
constexpr int kEarliestOffsetHours = 12;  // UTC-12:00
constexpr std::string_view kOffsetMinutes[] = {"00", "30", "45"};
constexpr std::string_view kFirstLine = "Mivora City File\n";

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isPrintableAscii(char c) { return c >= ' ' && c <= '~'; }

// Strips blanks, tabs and CRs at both ends, so lines ending in CR LF parse like LF ones; an
// all-blank line becomes empty.
std::string_view trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// "+H:MM" or "-HH:MM" with the minutes a real zone uses.
bool isOffset(std::string_view offset) {
  // Size 5 means one hour digit and size 6 two; hours is the text between the sign and the colon.
  // For "-3:30", hours is "3", the colon is at index 2, 3 is within 12 and "30" is allowed;
  // "+15:00" fails the hour bound.
  if (offset.size() < 5 || offset.size() > 6 || (offset[0] != '+' && offset[0] != '-')) return false;
  std::string_view hours = offset.substr(1, offset.size() - 4);
  if (!isDigit(hours[0]) || (hours.size() == 2 && !isDigit(hours[1])) || offset[offset.size() - 3] != ':')
    return false;
  int value = hours.size() == 2 ? (hours[0] - '0') * 10 + (hours[1] - '0') : hours[0] - '0';
  if (value > (offset[0] == '+' ? kLatestOffsetHours : kEarliestOffsetHours)) return false;
  std::string_view minutes = offset.substr(offset.size() - 2);
  for (std::string_view allowed : kOffsetMinutes)
    if (minutes == allowed) return true;
  return false;
}

std::string where(int line, std::string_view why) { return "line " + std::to_string(line) + ": " + std::string(why); }

}  // namespace

bool parseCitySource(std::string_view text, std::vector<CitySource>& cities, std::string& error) {
  cities.clear();
  std::set<std::string> seen;
  // Every line is counted, blank and comment ones too, so the numbers in messages match the source
  // text.
  int lineNumber = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;

    // The offset is the last word. The line is trimmed, so it starts with a non-blank and any
    // split leaves a name of at least one character; front() below never meets an empty name.
    std::size_t split = line.find_last_of(" \t");
    if (split == std::string_view::npos) {
      error = where(lineNumber, "a city needs a name and an offset");
      return false;
    }
    CitySource city{std::string(trim(line.substr(0, split))), std::string(line.substr(split + 1)), lineNumber};
    if (!isOffset(city.offset)) {
      error = where(lineNumber, "\"" + city.offset + "\" is not an offset like +9:00 or -3:30");
      return false;
    }
    if (!isLetter(city.name.front())) {
      error = where(lineNumber, "a city name must begin with a letter");
      return false;
    }
    for (char c : city.name) {
      if (!isPrintableAscii(c)) {
        error = where(lineNumber, "a city name may hold only printable ASCII characters");
        return false;
      }
    }
    // Name, at least one blank and offset must fit in 19 characters: "Tokyo +9:00" needs 5 + 1 + 5
    // = 11.
    if (city.name.size() + 1 + city.offset.size() > kCityNameSize) {
      error = where(lineNumber, "\"" + city.name + "\" is too long to show with its offset");
      return false;
    }
    // Names are compared exactly, so "Oslo" and "OSLO" both pass.
    if (!seen.insert(city.name).second) {
      error = where(lineNumber, "\"" + city.name + "\" is listed twice");
      return false;
    }
    cities.push_back(std::move(city));
  }
  // Cities fill entries 5 to 223 of the 224, which is 219 places; the count is checked only after
  // every line has passed.
  if (cities.size() != static_cast<std::size_t>(kFileCityCount)) {
    error = "the list holds " + std::to_string(cities.size()) + " cities; the city file has places for exactly " +
            std::to_string(kFileCityCount);
    return false;
  }
  return true;
}

std::string cityListText(const CitySource& city) {
  std::string text = city.name;
  // The name is padded to 19 minus the offset's length, so the offset ends at the 19th character:
  // "Tokyo" with "+9:00" is padded to 14 and yields 19. The length check in parseCitySource keeps
  // this from cutting the name.
  text.resize(kCityNameSize - city.offset.size(), ' ');
  return text + city.offset;
}

std::string buildCityFile(const std::vector<CitySource>& cities) {
  std::string file(kFirstLine);
  file += kCityFileEndMark;
  std::string marker(kCityListMarker);
  marker.resize(kCityRecordSize, ' ');
  file += marker;
  // Entries 0 to 4 get records with blank names and their own codes; the user cities and
  // current-city texts are laid over them when a page is loaded.
  for (int entry = 0; entry < kFirstFileCityEntry; ++entry) file += makeCityRecord("", *cityCodeForEntry(entry));
  int entry = kFirstFileCityEntry;
  for (const CitySource& city : cities) {
    // Cities beyond the last entry are dropped; fewer cities leave the file short of 224 records.
    if (entry == kCityListEntries) break;
    file += makeCityRecord(cityListText(city), *cityCodeForEntry(entry++));
  }
  return file;
}

}  // namespace mivora::files
