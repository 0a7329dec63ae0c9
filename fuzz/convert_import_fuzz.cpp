// The vCard and CSV importers against any file content: records of the types
// the format carries, with no more fields than the type has and no line feed
// (lines inside a field are carriage returns); and what they read, written
// out and read again, is written out the same way.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/format.h"
#include "convert/record_text.h"
#include "scratch_file.h"

namespace {

using namespace mivora;
using namespace mivora::diruru::convert;

void checkRecords(const ImportResult& result, const Format& format) {
  for (const ImportedRecord& imported : result.records) {
    fuzz::check(carries(format, imported.record.type), "a record of a type the format does not carry");
    fuzz::check(imported.record.text.find('\n') == std::string::npos, "a line feed inside a record");
    fuzz::check(splitText(imported.record.text).size() <= static_cast<std::size_t>(fieldCountOf(imported.record.type)),
                "more fields than the type has");
  }
}

// Exports what was read (the stored records only); empty when nothing was.
std::string exported(const ImportResult& result, const Format& format) {
  ExportSource source;
  for (const ImportedRecord& imported : result.records)
    if (imported.skipped.empty()) source.records.push_back(imported.record);
  if (source.records.empty()) return {};
  // A CSV file holds one type: the first record's.
  if (format.oneTypePerFile) {
    std::uint16_t type = source.records.front().type;
    std::erase_if(source.records, [type](const StoreRecord& record) { return record.type != type; });
    source.types = {type};
  }
  return format.exporter(source).output;
}

void exercise(const Format& format, std::string_view input) {
  ImportResult first = format.importer(input, {});
  checkRecords(first, format);
  std::string once = exported(first, format);
  if (once.empty()) return;
  ImportContext context;
  if (format.oneTypePerFile) {
    context.type = first.records.front().record.type;
    for (const ImportedRecord& imported : first.records)
      if (imported.skipped.empty()) {
        context.type = imported.record.type;
        break;
      }
    context.typeGiven = true;
  }
  ImportResult second = format.importer(once, context);
  fuzz::check(second.problem.empty(), "what was written cannot be read back");
  checkRecords(second, format);
  fuzz::checkSame(exported(second, format), once, "written again differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  exercise(*findFormat("vcard"), input);
  exercise(*findFormat("csv"), input);
  return 0;
}
