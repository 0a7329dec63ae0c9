// The iCalendar entry of the format table.
#include <ctime>
#include <iterator>
#include <utility>
#include <vector>

#include "convert/format_entries.h"
#include "convert/ical_import.h"
#include "convert/ical_writer.h"
#include "convert/record_text.h"
#include "store/record_types.h"

namespace mivora::diruru::convert {

ExportResult exportIcs(const ExportSource& source) {
  // Stamped with the clock at call time, where exportIcal takes the time as an argument.
  IcalWriter writer(std::time(nullptr));
  for (const StoreRecord& record : source.records) {
    switch (record.type) {
      case store::TYPE_SCHEDULE:
        writer.addSchedule(record.text);
        break;
      case store::TYPE_TODO:
        writer.addToDo(record.text);
        break;
      case store::TYPE_CALENDAR:
        writer.addCalendar(record.text);
        break;
      default:
        break;  // the table offers no other type
    }
  }
  return ExportResult{writer.text(), writer.notes(), {}};
}

// Records of the asked-for type reach the sink as the reader yields them; the returned result
// carries notes, and in records only the skipped entries, each with an empty store record and its
// reason.
ImportResult streamIcs(std::string_view input, const ImportContext& context, const RecordSink& sink) {
  std::size_t otherTypes = 0;
  IcalImport read = importIcal(input, [&](IcalRecord&& record) {
    // With a type given, records of other types are only counted and reported in one note at the
    // end.
    if (context.typeGiven && record.type != context.type) {
      ++otherTypes;
      return;
    }
    sink(ImportedRecord{StoreRecord{record.type, std::move(record.text)}, std::move(record.label),
                        std::move(record.notes), {}});
  });
  ImportResult result;
  // An unreadable input returns just the problem: notes and skipped entries gathered so far are
  // dropped.
  if (!read.readable) {
    result.problem = "not an iCalendar file";
    return result;
  }
  result.notes = std::move(read.notes);
  for (IcalSkipped& skipped : read.skipped)
    result.records.push_back(ImportedRecord{{}, std::move(skipped.label), {}, std::move(skipped.reason)});
  // A count of 1 gives "1 entry of another record type", a count of 3 gives "3 entries of other
  // record types".
  if (otherTypes > 0)
    result.notes.push_back((otherTypes == 1 ? std::string("1 entry of another record type")
                                            : std::to_string(otherTypes) + " entries of other record types") +
                           " left out, as only " + std::string(typeNameOf(context.type)) + " records were asked for");
  // Characters without a mapping are summed up in a single note.
  if (!read.unmapped.empty()) result.notes.push_back(read.unmapped.note());
  return result;
}

// Streams into a vector so that the records come first and the skipped entries follow them.
ImportResult importIcs(std::string_view input, const ImportContext& context) {
  std::vector<ImportedRecord> records;
  ImportResult result =
      streamIcs(input, context, [&records](ImportedRecord&& record) { records.push_back(std::move(record)); });
  // On a problem the result goes back unchanged and the collected records are discarded.
  if (!result.problem.empty()) return result;
  // The skipped entries follow the records, as the report lists them.
  std::move(result.records.begin(), result.records.end(), std::back_inserter(records));
  result.records = std::move(records);
  return result;
}

}  // namespace mivora::diruru::convert
