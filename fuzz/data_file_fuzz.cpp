// The data-file record line reader against any file: every record it hands
// out fits the format's limits, and what it read writes out and reads back
// as the same records (stored texts are trimmed, as the store keeps them).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "scratch_file.h"
#include "startup/errors.h"

namespace {

using namespace mivora;

// The records of an open file; each over-long line as a marker record.
std::vector<files::RecordLine> readAll(files::DataFile& file, std::size_t& tooLong) {
  std::vector<files::RecordLine> records;
  files::RecordLine record;
  for (;;) {
    // LINE_END stops reading and LINE_TOO_LONG is only counted; any other status must be
    // LINE_RECORD, whose text must fit kMaxRecordText.
    int status = file.readRecordLine(record);
    if (status == files::LINE_END) break;
    if (status == files::LINE_TOO_LONG) {
      ++tooLong;
      continue;
    }
    fuzz::check(status == files::LINE_RECORD, "the reader answered an unknown status");
    fuzz::check(record.text.size() <= files::kMaxRecordText, "a record text longer than the format allows");
    // The record is pushed as a copy, so reusing record on the next turn does not change what was
    // collected.
    records.push_back(record);
  }
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The scratch files are made once per process and rewritten for every input.
  static const fuzz::ScratchFile input("input.DXA");
  static const fuzz::ScratchFile output("output.DXA");
  input.write(data, size);
  // Errors pending from an earlier input are cleared before opening.
  startup::resetErrors();

  std::string description;
  std::unique_ptr<files::DataFile> file = files::DataFile::open(input.path(), &description);
  // checkDataFile and DataFile::open must agree on every input: both accept or both refuse.
  fuzz::check(files::checkDataFile(input.path()) == (file != nullptr), "the header check and opening disagreed");
  if (!file) return 0;
  fuzz::check(description.size() <= files::kDataHeaderLineLimit, "a description longer than a header line");
  std::size_t tooLong = 0;
  std::vector<files::RecordLine> records = readAll(*file, tooLong);
  fuzz::check(file->close(), "closing a file read to its end failed");

  std::unique_ptr<files::DataFile> copy = files::DataFile::create(output.path(), description);
  fuzz::check(copy != nullptr, "the copy could not be made");
  // Each record's text must survive escaping and be written with its own type and attributes. Only
  // then is the kept copy trimmed, so the reread text is expected to match the trimmed one.
  for (files::RecordLine& record : records) {
    fuzz::check(files::unescapeRecordText(files::escapeRecordText(record.text)) == record.text,
                "a text did not survive escaping");
    fuzz::check(copy->writeRecordLine(record.text, record.typeNumber, record.attributes) == files::LINE_RECORD,
                "a record line could not be written");
    files::trimRecordText(record.text);
  }
  fuzz::check(copy->close(), "the copy could not be put in place");

  std::string copiedDescription;
  std::unique_ptr<files::DataFile> reread = files::DataFile::open(output.path(), &copiedDescription);
  fuzz::check(reread != nullptr, "the copy did not open");
  // The count in the copy's header must equal the number of records written.
  fuzz::check(reread->recordCount() == static_cast<long>(records.size()), "the copy's count line is wrong");
  std::size_t copyTooLong = 0;
  std::vector<files::RecordLine> again = readAll(*reread, copyTooLong);
  // A line this code wrote must never read back as too long.
  fuzz::check(copyTooLong == 0, "a written record line reads back as too long");
  fuzz::check(again.size() == records.size(), "the copy holds another number of records");
  // Records are compared in order, so the copy must keep both their sequence and every field.
  for (std::size_t i = 0; i < again.size(); ++i) {
    fuzz::check(again[i].typeNumber == records[i].typeNumber && again[i].attributes == records[i].attributes,
                "a record's type or marks changed in the copy");
    fuzz::check(again[i].text == records[i].text, "a record's text changed in the copy");
  }
  // Errors are cleared again so nothing from this input is pending for the next one.
  startup::resetErrors();
  return 0;
}
