#include <utility>

#include "strings/string_ids.h"
#include "strings/strings.h"
#include "files/data_file_store.h"
#include "files/free_file.h"
#include "settings/options.h"
#include "startup/errors.h"
#include "store/model_table.h"
#include "store/record_fields.h"
#include "store/record_types.h"
#include "store/schedule_repeat.h"
#include "store/store_api.h"

namespace mivora::files {

namespace {

constexpr int kNoType = -1;
// The singular and plural word of the old-data question.
constexpr std::string_view kRecordWord = "record";
constexpr std::string_view kRecordsWord = "records";

}  // namespace

std::string oldDataQuestion(std::uint32_t count) {
  return strings::formatString(strings::getString(strings::STR_DELETE_OLD_RECORDS_QUESTION),
                           {std::to_string(count), count == 1 ? kRecordWord : kRecordsWord});
}

DataFileLoad::DataFileLoad(std::string path, LoadOptions options)
    : path_(std::move(path)), options_(std::move(options)) {}

DataFileLoad::~DataFileLoad() { finish(); }

long DataFileLoad::expectedRecords() const { return file_ ? file_->recordCount() : -1; }

bool DataFileLoad::start() {
  previousType_ = store::currentTypeCode();
  file_ = DataFile::open(path_, &result_.description);
  if (!file_) {
    finished_ = true;
    return false;
  }
  result_.opened = true;
  // Months merged into a file are ORed into the ones there.
  if (options_.merge) store::setCalendarMerge(true);
  return true;
}

bool DataFileLoad::step() {
  if (!file_ || stopped_) return false;
  if (cancelRequested_) {
    startup::setPending(strings::ERR_OPERATION_CANCELED);
    result_.cancelled = true;
    stopped_ = true;
    return false;
  }
  switch (file_->readRecordLine(record_)) {
    case LINE_RECORD:
      ++result_.read;
      storeRecord(record_);
      break;
    case LINE_TOO_LONG:
      ++result_.skipped;
      ++result_.tooLong;
      break;
    default:
      stopped_ = true;
      break;
  }
  return !stopped_;
}

void DataFileLoad::storeRecord(RecordLine& record) {
  int code = record.typeNumber << 8;
  if (code != currentType_) {
    currentType_ = code;
    typeMissing_ = store::selectType(static_cast<std::uint16_t>(code)) != store::ST_OK;
    // Once for each run of lines of a type the store does not have.
    if (typeMissing_) startup::setPending(strings::ERR_UNSUPPORTED_TYPE, strings::getString(strings::STR_CHECK_MODEL));
  }
  if (typeMissing_) {
    ++result_.skipped;
    return;
  }
  // A merged file's free files come from its folder (finish), which its
  // Free File lines only mirror.
  if (options_.merge && code == store::TYPE_FREE_FILE &&
      store::modelHas(store::selectedModelIndex(), store::MODEL_FREE_FILES))
    return;
  trimRecordText(record.text);
  // The store says whether it changed an appointment's reminder kind.
  std::uint32_t replacedBefore = store::replacedKindCount();
  std::string line;
  switch (store::addRecord(line, record.text)) {
    case store::ST_REMARK:
      ++result_.old;
      [[fallthrough]];
    case store::ST_OK:
      ++result_.stored;
      if (store::replacedKindCount() != replacedBefore) ++result_.replaced;
      // Also for old records: their marks would otherwise be lost on the next
      // save when they are not deleted.
      if (record.attributes != 0) store::setRecordFlags(line, record.attributes, record.attributes);
      break;
    case store::ST_NO_MEMORY:
      startup::setPending(strings::ERR_OPERATION_CANCELED);
      result_.cancelled = true;
      stopped_ = true;
      break;
    default:
      ++result_.refused;
      break;
  }
}

const LoadResult& DataFileLoad::finish() {
  if (finished_ || !file_) return result_;
  finished_ = true;
  if (result_.read == 0 && !result_.cancelled) startup::setPending(strings::ERR_FILE_NO_DATA);
  file_->close();
  if (options_.merge) store::setCalendarMerge(false);
  if (options_.merge && !result_.cancelled)
    mergeFreeFiles(path_);
  else if (!options_.merge)
    forgetFreeFileSources();
  // What was just read is what the file holds.
  if (!options_.merge) store::setModified(store::MODIFIED_ANY, 0);
  if (result_.old > 0 && settings::optGet(settings::OPT_DELETE_OLD_DATA) != 0 && options_.askDeleteOld &&
      options_.askDeleteOld(oldDataQuestion(result_.old), result_.old)) {
    for (std::uint16_t type : {store::TYPE_SCHEDULE, store::TYPE_CALENDAR}) {
      if (store::selectType(type) == store::ST_OK) store::removeOldRecords();
    }
    result_.oldDeleted = true;
  }
  store::selectType(previousType_);
  return result_;
}

LoadResult loadDataFile(const std::string& path, LoadOptions options) {
  DataFileLoad load(path, std::move(options));
  if (load.start()) {
    while (load.step()) {
    }
  }
  return load.finish();
}

}  // namespace mivora::files
