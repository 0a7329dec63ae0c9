// The city list that ctybuild turns into the city file, against any text: a
// list it accepts must give a file the program opens, with every city at its
// entry under its code.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/city_file.h"
#include "files/city_file_source.h"
#include "scratch_file.h"
#include "settings/options.h"
#include "startup/errors.h"

using namespace mivora;

// Treats any input as a city list; only a list that parseCitySource accepts goes on to be built,
// written and opened.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFile file("mivora.cty");
  std::vector<files::CitySource> cities;
  std::string error;
  if (!files::parseCitySource(std::string_view(reinterpret_cast<const char*>(data), size), cities, error)) {
    fuzz::check(!error.empty(), "a refused list gave no reason");
    return 0;
  }
  // An accepted list must hold exactly kFileCityCount cities, one for each file entry.
  fuzz::check(cities.size() == static_cast<std::size_t>(files::kFileCityCount), "an accepted list had a wrong length");
  file.write(files::buildCityFile(cities));

  // Options, errors and the shared city-file object are reset, so the open below sees nothing left
  // from an earlier input.
  settings::resetOptions();
  startup::resetErrors();
  files::CityFile& city = files::cityFile();
  city.reset();
  city.setPath(file.path());
  fuzz::check(city.open(), "the built file did not open");
  std::vector<std::string> items;
  // The whole list is asked for in one page from entry 0, and all of it must arrive.
  fuzz::check(city.loadPage(0, files::kCityListEntries, items), "the built file's list did not load");
  fuzz::check(items.size() == static_cast<std::size_t>(files::kCityListEntries), "the built list was short");
  for (int entry = 0; entry < files::kCityListEntries; ++entry) {
    const std::string& item = items[static_cast<std::size_t>(entry)];
    fuzz::check(files::parseCityCode(files::cityItemCode(item)) == files::cityCodeForEntry(entry),
                "an entry carried another entry's code");
    // Entries from kFirstFileCityEntry on come from the list: entry kFirstFileCityEntry + k must
    // show cities[k]'s text in its first kCityNameSize characters.
    if (entry >= files::kFirstFileCityEntry) {
      const files::CitySource& source = cities[static_cast<std::size_t>(entry - files::kFirstFileCityEntry)];
      fuzz::check(item.substr(0, files::kCityNameSize) == files::cityListText(source), "a city showed another text");
    }
  }
  city.close();
  return 0;
}
