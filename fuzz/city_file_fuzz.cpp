// The city file reader against any file content, as the Choose Alarm City
// dialog uses it: open, then pages asked for in any order (the list scrolls),
// and the code read from the chosen item.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "files/city_file.h"
#include "scratch_file.h"
#include "settings/options.h"
#include "startup/errors.h"

namespace {

using namespace mivora;

// The first bytes choose the pages; the rest is the file.
constexpr std::size_t kPageRequests = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFile file("mivora.cty");
  if (size < 2 * kPageRequests) return -1;
  file.write(data + 2 * kPageRequests, size - 2 * kPageRequests);

  settings::resetOptions();
  startup::resetErrors();
  files::CityFile& city = files::cityFile();
  city.reset();
  city.setPath(file.path());
  if (!city.open()) {
    int pending = startup::takePending(true);
    fuzz::check(pending == rud::ERR_CITY_FILE_INVALID, "a refused city file gave another message than 114");
    fuzz::check(!city.isOpen(), "a refused city file was left open");
    return 0;
  }
  std::vector<std::string> items;
  for (std::size_t i = 0; i < kPageRequests; ++i) {
    int first = data[2 * i] % (files::kCityListEntries + 8) - 4;  // a few outside the list too
    int count = data[2 * i + 1] % 32;
    if (!city.loadPage(first, count, items)) {
      fuzz::check(items.empty(), "a refused page handed items to the list");
      continue;
    }
    fuzz::check(items.size() <= static_cast<std::size_t>(count), "a page held more items than asked for");
    for (const std::string& item : items) {
      fuzz::check(item.size() == files::kCityRecordSize, "an item was not one record long");
      (void)files::parseCityCode(files::cityItemCode(item));
    }
  }
  city.close();
  return 0;
}
