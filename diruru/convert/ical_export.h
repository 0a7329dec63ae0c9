#pragma once
// The store's Schedule, To Do and Calendar records as one iCalendar object.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace mivora::diruru::convert {

struct IcalExport {
  std::string text;
  std::size_t written = 0;          // events and to-dos
  std::vector<std::string> notes;   // what could not be written as it stands
};

// Repeating appointments go out once, as their definitions.  With a type,
// only that type's records (Schedule, To Do or Calendar).
IcalExport exportIcal(std::optional<std::uint16_t> onlyType = std::nullopt, std::time_t now = std::time(nullptr));

}  // namespace mivora::diruru::convert
