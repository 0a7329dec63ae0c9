/*
 * Builds summary columns: one field's first line is cut to a limit, then padded with blanks on the
 * side set by the alignment.
 */
#include "store/summary_text.h"

#include <algorithm>

#include "store/record_fields.h"

namespace mivora::store {

void appendField(std::string& line, std::string_view field, std::size_t limit, std::size_t width, Align align) {
  std::string_view shown = firstLine(field);
  shown = shown.substr(0, std::min(shown.size(), limit));
  // For example, "Ann" with width 6 gets 3 blanks; with width 0, or a field as wide as the column,
  // nothing is padded.
  std::size_t padding = width > shown.size() ? width - shown.size() : 0;
  if (align == Align::Right) line.append(padding, ' ');
  line.append(shown);
  if (align == Align::Left) line.append(padding, ' ');
}

}  // namespace mivora::store
