#include "link/synchronize_twins.h"

#include <vector>

#include "files/data_file.h"
#include "link/conversions.h"
#include "link/decode_record.h"
#include "link/device_categories.h"
#include "link/encode_frames.h"
#include "link/record_callbacks.h"
#include "store/model_table.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::link {

namespace {

// The text the organizer sends back for a record it was sent as record: the
// frames it got, put together again as the receiving side does.
std::string echoedText(const OutgoingRecord& record) {
  const DeviceCategory* category = categoryOfKind(static_cast<std::uint8_t>(record.wireKind));
  RecordAssembler assembler;
  assembler.beginCategory(category->code);
  assembler.resetRecord();
  for (const FieldFrame& frame : encodeRecord(record)) {
    if (frame.kind == FieldFrame::Kind::Data)
      assembler.addData(frame.address, frame.data);
    else
      assembler.endRecord(frame.address);
  }
  return assembler.text();
}

bool isSelected(const std::string& line) {
  std::uint16_t flags = 0;
  return store::getRecordFlags(line, flags) == store::ST_OK && (flags & store::REC_SELECTED) != 0;
}

}  // namespace

std::string storedFormOfReceived(const std::string& received, int wireKind, bool* repeatResolved) {
  std::string record = received;
  bool resolved = false;
  if (isScheduleKind(static_cast<std::uint8_t>(wireKind)))
    resolved = scheduleFromDevice(record) == 1;
  else if (wireKind == WIRE_TODO)
    toDoFromDevice(record);
  // Kept as a data file keeps it: an empty last field or a CR ending a field
  // would make the record differ from a stored one only until it is saved, and
  // opening the saved file would then lose one of the two.
  files::trimRecordText(record);
  if (repeatResolved != nullptr) *repeatResolved = resolved;
  return record;
}

std::string SelectedTwins::key(std::uint16_t type, const std::string& storedForm) {
  std::string k(1, static_cast<char>(type >> 8));
  k += static_cast<char>(type & 0xFF);
  return k + storedForm;
}

void SelectedTwins::indexRecord(const std::string& line, std::string text, std::uint16_t type) {
  if (!isSelected(line)) return;
  OutgoingRecord record;
  WireKind kind = static_cast<WireKind>(type >> 8);
  if (type == store::TYPE_SCHEDULE) {
    if (scheduleToDevice(text, store::rnModel(model_), kind) == kConvertSkip) return;
  } else if (type == store::TYPE_TODO) {
    toDoToDevice(text);
  }
  record.text = std::move(text);
  record.wireKind = kind;
  lines_.emplace(key(type, storedFormOfReceived(echoedText(record), kind)), line);
}

void SelectedTwins::indexType(std::uint16_t type) {
  indexed_.insert(type);
  // Records a filter hides are selected and sent back all the same.
  store::filterOp(store::FILTER_SUSPEND_ALL);
  std::string line = store::nullLine();
  std::string text;
  while (store::nextRecord(line, &text) == store::ST_OK) indexRecord(line, text, type);
  if (type == store::TYPE_SCHEDULE) {
    // Repeat definitions go to the organizer themselves when it repeats
    // them; the save iterators reach them.
    std::uint16_t mode = store::viewMode();
    store::setViewMode(mode | store::VIEW_DEFINITIONS);
    line = store::nullLine();
    while (store::nextRecord(line, &text) == store::ST_OK)
      if (text.empty() || text.front() == '\t') indexRecord(line, text, type);
    store::setViewMode(mode);
  }
  store::filterOp(store::FILTER_RESUME_ALL);
}

bool SelectedTwins::takeTwin(const std::string& storedForm) {
  std::uint16_t type = store::currentTypeCode();
  if (type == store::TYPE_CALENDAR || type == store::TYPE_FREE_FILE) return false;
  if (indexed_.count(type) == 0) indexType(type);
  const std::string wanted = key(type, storedForm);
  for (auto it = lines_.find(wanted); it != lines_.end(); it = lines_.find(wanted)) {
    std::string line = it->second;
    lines_.erase(it);
    // An occurrence and its definition share their selection: one of them
    // may have been taken already.
    if (!isSelected(line)) continue;
    store::setRecordFlags(line, store::REC_SELECTED, 0);
    return true;
  }
  return false;
}

}  // namespace mivora::link
