// The iCalendar importer against any input: every record it hands out is one
// the store can take apart, and what it read goes out and comes back as the
// same records.
#include <libical/ical.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "convert/format.h"
#include "convert/format_entries.h"
#include "convert/record_text.h"
#include "scratch_file.h"
#include "store/record_types.h"
#include "store/schedule_repeat.h"

namespace {

using namespace mivora;
using diruru::convert::ImportContext;
using diruru::convert::ImportResult;
using diruru::convert::StoreRecord;

// Keeps only the records imported with nothing skipped, in the importer's order. Only these are
// exported, and the comparison below pairs them with the re-imported ones by index.
std::vector<StoreRecord> storable(const ImportResult& result) {
  std::vector<StoreRecord> records;
  for (const auto& imported : result.records)
    if (imported.skipped.empty()) records.push_back(imported.record);
  return records;
}

// Three properties are checked. The type must be one of the three iCalendar ones. The split text
// may have no more fields than fieldCountOf allows for that type. A schedule's repeat code is
// checked only when that field exists and is not empty, and then only its first character is
// range-checked.
void checkRecord(const StoreRecord& record) {
  fuzz::check(record.type == store::TYPE_SCHEDULE || record.type == store::TYPE_TODO ||
                  record.type == store::TYPE_CALENDAR,
              "a record of a type iCalendar does not carry");
  std::vector<std::string> fields = diruru::convert::splitText(record.text);
  fuzz::check(static_cast<int>(fields.size()) <= diruru::convert::fieldCountOf(record.type),
              "a record with more fields than its type has");
  if (record.type == store::TYPE_SCHEDULE && fields.size() > store::SCHED_REPEAT_CODE &&
      !fields[store::SCHED_REPEAT_CODE].empty()) {
    // The code is a single character ordered between REPEAT_NONE and
    // REPEAT_YEARLY_REMINDER_BY_DAY, so a plain comparison of the two bounds is enough.
    char code = fields[store::SCHED_REPEAT_CODE][0];
    fuzz::check(code >= store::REPEAT_NONE && code <= store::REPEAT_YEARLY_REMINDER_BY_DAY,
                "a repeat code outside a-o");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // Both imports use a default ImportContext, so any difference between them comes from the text
  // alone.
  ImportResult first = diruru::convert::importIcs(input, ImportContext{});
  std::vector<StoreRecord> records = storable(first);
  for (const StoreRecord& record : records) checkRecord(record);

  diruru::convert::ExportSource source;
  source.records = records;
  // Only records that survived the first import are exported. A record skipped on the first pass
  // therefore cannot make the counts differ.
  diruru::convert::ExportResult exported = diruru::convert::exportIcs(source);
  ImportResult again = diruru::convert::importIcs(exported.output, ImportContext{});
  fuzz::check(again.problem.empty(), "an exported file does not read back");
  std::vector<StoreRecord> back = storable(again);
  // When the counts differ, the index loop cannot tell which record went missing. Both lists are
  // printed before failing, so the lost record can be spotted.
  if (back.size() != records.size()) {
    for (const StoreRecord& r : records) std::fprintf(stderr, "written: %s\n", r.text.c_str());
    for (const StoreRecord& r : back) std::fprintf(stderr, "read:    %s\n", r.text.c_str());
    fuzz::fail("an exported file reads back as another number of records");
  }
  // This loop is reached only with equal counts, since fail does not return. Bounding by both
  // sizes keeps the indexing within each vector anyway.
  for (std::size_t i = 0; i < back.size() && i < records.size(); ++i) {
    fuzz::check(back[i].type == records[i].type, "a record reads back as another type");
    fuzz::checkSame(records[i].text, back[i].text, "a record read back differs from the one written");
  }
  // libical keeps temporary strings in a ring and zones it looked up; given
  // back after every input, allocations balance and the leak check stays
  // cheap.
  icalmemory_free_ring();
  icaltimezone_free_builtin_timezones();
  return 0;
}
