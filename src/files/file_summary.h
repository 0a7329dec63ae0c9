#pragma once
// What the store holds, type by type, as File Information and "diruru info"
// show it: "Telephone            911 bytes in 11 records".
#include <cstdint>
#include <string>
#include <vector>

namespace mivora::files {

struct TypeTotals {
  std::string name;
  std::uint32_t records = 0;
  std::uint32_t bytes = 0;  // as the organizer counts them
};

// One entry per active record type, in the store's order; the current type
// stays selected.
std::vector<TypeTotals> activeTypeTotals();
// "%-20s %s%s": the name, "N bytes in " and "N records" in their singular
// and zero forms.
std::string typeTotalsLine(const TypeTotals& totals);

}  // namespace mivora::files
