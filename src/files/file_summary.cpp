/*
 * Lists each active record type's name, byte count and record count, and formats one entry as a
 * padded line. activeTypeTotals walks the types by changing the store's selected type and puts the
 * earlier selection back before returning.
 */
#include "files/file_summary.h"

#include <cstdio>

#include "strings/string_ids.h"
#include "strings/strings.h"
#include "store/store_api.h"

namespace mivora::files {

namespace {

std::string byteText(std::uint32_t bytes) {
  const int id = bytes == 0 ? strings::STR_BYTES_IN_NONE : bytes == 1 ? strings::STR_BYTE_IN : strings::STR_BYTES_IN;
  return strings::formatString(strings::getString(id), {std::to_string(bytes)});
}

std::string recordText(std::uint32_t count) {
  const int id = count == 0 ? strings::STR_RECORDS_NONE : count == 1 ? strings::STR_RECORD : strings::STR_RECORDS;
  return strings::formatString(strings::getString(id), {std::to_string(count)});
}

}  // namespace

std::vector<TypeTotals> activeTypeTotals() {
  const std::uint16_t previous = store::currentTypeCode();
  std::vector<TypeTotals> totals;
  // Each selectType call moves the store's selection, which is why previous is selected again
  // after the loop.
  for (int status = store::selectType(0, store::SELECT_FIRST_ACTIVE); status == store::ST_OK;
       status = store::selectType(0, store::SELECT_NEXT_TYPE)) {
    TypeTotals t;
    store::getTypeAttribute(store::ATTR_TYPE_NAME, t.name);
    t.bytes = store::byteCount(0);
    t.records = store::countRecords(0);
    totals.push_back(std::move(t));
  }
  store::selectType(previous);
  return totals;
}

std::string typeTotalsLine(const TypeTotals& totals) {
  std::string line = totals.name;
  // Shorter names are padded to 20 columns: "Telephone" (9 characters) gets 11 blanks; longer
  // names are kept whole, not cut.
  if (line.size() < 20) line.append(20 - line.size(), ' ');
  return line + " " + byteText(totals.bytes) + recordText(totals.records);
}

}  // namespace mivora::files
