/*
 * Splits record texts at TABs and joins ranges of fields back, treating missing fields as empty.
 */
#include "link/conversion_fields.h"

namespace mivora::link {

std::vector<std::string> splitText(std::string_view text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    // Every TAB ends a field, so a TAB at the end leaves an empty last field.
    std::size_t tab = text.find('\t', start);
    if (tab == std::string_view::npos) {
      fields.emplace_back(text.substr(start));
      return fields;
    }
    fields.emplace_back(text.substr(start, tab - start));
    start = tab + 1;
  }
}

// Fields 0 to 5 of a three-field list end in two extra TABs, one for each missing field.
std::string joinFields(const std::vector<std::string>& fields, std::size_t first, std::size_t last) {
  std::string text;
  for (std::size_t i = first; i < last; ++i) {
    if (i != first) text += '\t';
    text += fieldAt(fields, i);
  }
  return text;
}

std::string_view fieldAt(const std::vector<std::string>& fields, std::size_t i) {
  return i < fields.size() ? std::string_view(fields[i]) : std::string_view{};
}

}  // namespace mivora::link
