/*
 * Connects the store to the print writers. printFormatsFor looks up the formats each record type
 * offers. printStoreHeader titles the run with the current type's name and, for itineraries, the
 * dates of the first and last visible records. printStoreRecord fetches a record's text by its
 * line and hands it to the writer of run.formatId, while run carries the itinerary's previous date
 * between calls. printStoreYearLine feeds the year calendar with day masks read from the store for
 * each month.
 */
#include "format/print_store.h"

#include <algorithm>
#include <array>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "format/print_writers.h"
#include "store/engine.h"
#include "store/store_api.h"

namespace mivora::format {

namespace {

constexpr char kFieldSeparator = '\t';
// Schedule records print Date to Description; the repeat fields stay out.
constexpr std::uint16_t kSchedulePrintedFields = store::SCHED_DESCRIPTION + 1;

struct OfferedFormats {
  std::uint16_t typeCode;
  std::span<const int> formats;
};
constexpr int kListAndExpanded[] = {rud::STR_FORMAT_SUMMARY, rud::STR_FORMAT_EXPANDED};
constexpr int kWithLabels[] = {rud::STR_FORMAT_SUMMARY, rud::STR_FORMAT_EXPANDED, rud::STR_FORMAT_LABEL};
constexpr int kWithItinerary[] = {rud::STR_FORMAT_SUMMARY, rud::STR_FORMAT_EXPANDED, rud::STR_FORMAT_ITINERARY};
constexpr int kYearOnly[] = {rud::STR_FORMAT_SELECTED_YEAR};
constexpr int kListOnly[] = {rud::STR_FORMAT_SUMMARY};
// A type with no entry gets an empty span, which means no formats.
constexpr OfferedFormats kOfferedFormats[] = {
    {store::TYPE_TELEPHONE, kWithLabels}, {store::TYPE_BUSINESS_CARD, kWithLabels},
    {store::TYPE_MEMO, kListAndExpanded}, {store::TYPE_SCHEDULE, kWithItinerary},
    {store::TYPE_CALENDAR, kYearOnly},    {store::TYPE_TODO, kListAndExpanded},
    {store::TYPE_FREE_FILE, kListOnly},
};

std::string typeName() {
  std::string name;
  store::getTypeAttribute(store::ATTR_TYPE_NAME, name);
  return name;
}

std::string firstField(const std::string& text) { return text.substr(0, text.find(kFieldSeparator)); }

// The date of the first or the last visible record.
std::string endDate(bool last) {
  std::string line = store::nullLine();
  std::string text;
  int status = last ? store::prevRecord(line, &text) : store::nextRecord(line, &text);
  // The date is the first TAB-separated field. Any status other than ST_OK gives an empty date.
  return status == store::ST_OK ? firstField(text) : std::string();
}

bool printExpanded(std::ostream& out, const std::string& text) {
  std::uint16_t count = store::fieldCount();
  // Schedule records are capped so that their repeat fields stay out of the listing.
  if (store::currentTypeCode() == store::TYPE_SCHEDULE) count = std::min(count, kSchedulePrintedFields);
  // names holds the strings that the PrintField views point into. It is sized before the loop, so
  // it never reallocates under those views while printExpandedRecord runs.
  std::vector<std::string> names(count);
  std::vector<PrintField> fields(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    std::uint16_t kind = store::FIELD_TEXT;
    store::getFieldName(i, names[i]);
    store::getFieldKind(i, kind);
    fields[i] = PrintField{names[i], kind};
  }
  return printExpandedRecord(out, fields, text);
}

}  // namespace

std::span<const int> printFormatsFor(std::uint16_t typeCode) {
  for (const OfferedFormats& offered : kOfferedFormats)
    if (offered.typeCode == typeCode) return offered.formats;
  return {};
}

bool printStoreHeader(std::ostream& out, int formatId) {
  switch (formatId) {
    case rud::STR_FORMAT_SUMMARY:
    case rud::STR_FORMAT_EXPANDED:
      return printHeader(out, typeName(), formatId);
    case rud::STR_FORMAT_ITINERARY:
      // endDate(false) is the first visible record's date and endDate(true) the last.
      return printItineraryHeader(out, typeName(), endDate(false), endDate(true));
    default:
      // Labels and the year calendar write no header, so only the stream's state is returned.
      return out.good();
  }
}

bool printStoreRecord(std::ostream& out, PrintRun& run, const std::string& line) {
  // getRecord works on a copy, so line is still as given when the summary case prints it.
  std::string lineCopy = line;
  std::string text;
  // A line that names no record fails the whole call before anything is written.
  if (store::getRecord(lineCopy, &text) != store::ST_OK) return false;
  switch (run.formatId) {
    case rud::STR_FORMAT_EXPANDED:
      return printExpanded(out, text);
    case rud::STR_FORMAT_LABEL:
      return printLabelRecord(out, store::currentTypeCode(), text);
    case rud::STR_FORMAT_ITINERARY: {
      std::string alarmName;
      // The alarm's label in the itinerary is the schedule's own name for its Alarm field.
      store::getFieldName(store::SCHED_ALARM, alarmName);
      return printItineraryRecord(out, text, alarmName, run.previousDate);
    }
    default:
      // Summary, and any unlisted format, prints the record line itself rather than the fetched
      // record text.
      return printSummaryRecord(out, line);
  }
}

bool printStoreYearLine(std::ostream& out, int year, int line, int weekStart) {
  // Each month's mask is looked up by the date of its 1st.
  auto maskOf = [](int maskYear, int month) {
    return store::monthMask(Date{static_cast<std::uint16_t>(maskYear), static_cast<std::uint8_t>(month), 1});
  };
  return printYearLine(out, year, line, weekStart, maskOf);
}

}  // namespace mivora::format
