/*
 * Writes the store's visible records to a data file, one record line per step, so that a caller
 * can drive the save piece by piece or run it to the end through saveDataFile. start remembers the
 * selected type and the view mode, suspends the filters, switches the view to repeating
 * definitions and creates the file. step walks the active types with nextType and the store's
 * record cursor. finish puts the file in place or abandons it, then restores the view mode, the
 * filters and the selected type. With free files on, FreeFileStaging is planned in start, given
 * each Free File record in step and committed only after the data file has closed.
 */
#include <utility>

#include "strings/string_ids.h"
#include "files/data_file_store.h"
#include "files/free_file.h"
#include "store/model_table.h"
#include "startup/errors.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::files {

DataFileSave::DataFileSave(std::string path, std::string description, SaveOptions options)
    : path_(std::move(path)), description_(std::move(description)), options_(std::move(options)) {}

DataFileSave::~DataFileSave() { finish(); }

bool DataFileSave::start() {
  previousType_ = store::currentTypeCode();
  savedViewMode_ = store::viewMode();
  store::filterOp(store::FILTER_SUSPEND_ALL);
  // Repeating appointments are saved as their definitions.  The choice of
  // functions and of selected records (Save As, "Choose...") stays; a view of
  // one day's appointments must not limit what is saved.
  std::uint16_t mode =
      static_cast<std::uint16_t>((savedViewMode_ & ~store::VIEW_SELECTED_DAY) | store::VIEW_DEFINITIONS);
  store::setViewMode(mode);
  // Set before the file is created, so that finish, which start calls on failure, still restores
  // the view mode and the filters it changed.
  started_ = true;
  // The difference of the two counts is the figure total() reports for the progress bar.
  total_ = store::countRecords(store::COUNT_ALL_TYPES | store::COUNT_VISIBLE) -
           store::countRecords(store::COUNT_ALL_TYPES | store::COUNT_VISIBLE | store::COUNT_OCCURRENCES);
  file_ = DataFile::create(path_, description_, options_.replaceReadOnly);
  if (!file_) {
    finish();
    return false;
  }
  if (options_.freeFiles && store::modelHas(store::selectedModelIndex(), store::MODEL_FREE_FILES)) {
    staging_ = std::make_unique<FreeFileStaging>(path_);
    staging_->plan();
  }
  return true;
}

bool DataFileSave::nextType() {
  // The first call selects the first active type and every later call the next one; walking_
  // switches between them.
  store::SelectBy by = walking_ ? store::SELECT_NEXT_TYPE : store::SELECT_FIRST_ACTIVE;
  walking_ = true;
  if (store::selectType(0, by) != store::ST_OK) return false;
  type_ = store::currentTypeCode();
  // The store's null line makes nextRecord begin at the type's first record.
  line_ = store::nullLine();
  typeSelected_ = true;
  return true;
}

bool DataFileSave::step() {
  if (!file_ || done_) return false;
  if (cancelRequested_) {
    failed_ = done_ = true;
    return false;
  }
  // Tries types until one yields a record; a type with none left clears typeSelected_, so the next
  // pass selects the following type.
  for (;;) {
    if (!typeSelected_ && !nextType()) {
      done_ = true;
      return false;
    }
    if (store::nextRecord(line_, &text_) == store::ST_OK) break;
    typeSelected_ = false;
  }
  std::uint16_t flags = 0;
  store::getRecordFlags(line_, flags);
  // stage may rewrite text_ with the record's target name before the line is written, so the data
  // file names the staged file.
  if (type_ == store::TYPE_FREE_FILE && staging_ && !staging_->stage(text_)) {
    failed_ = done_ = true;
    return false;
  }
  // The type code's high byte is the number written to the file (the load shifts it back by 8),
  // and only the REC_ATTRIBUTES bits of the flags are kept.
  bool written = file_->writeRecordLine(text_, static_cast<std::uint8_t>(type_ >> 8),
                                        static_cast<std::uint8_t>(flags & store::REC_ATTRIBUTES)) == LINE_RECORD;
  if (written && type_ == store::TYPE_FREE_FILE && options_.copyFreeFile) written = options_.copyFreeFile(text_);
  if (!written) {
    failed_ = done_ = true;
    return false;
  }
  ++result_.written;
  return true;
}

const SaveResult& DataFileSave::finish() {
  if (finished_ || !started_) return result_;
  finished_ = true;
  if (file_) {
    // Stopped before the end: the previous file stays.
    if (!done_) failed_ = true;
    if (failed_)
      file_->abandon();
    else
      result_.saved = file_->close();
    // Both an abandoned file and a close that fails leave 84 pending.
    if (!result_.saved) startup::setPending(strings::ERR_OPERATION_CANCELED);
    // The data file names the free files now: they follow it into place.  A
    // file that cannot is reported, but the save itself has happened.
    if (result_.saved && staging_) staging_->commit();
    staging_.reset();
  }
  store::setViewMode(savedViewMode_);
  store::filterOp(store::FILTER_RESUME_ALL);
  store::selectType(previousType_);
  if (result_.saved) store::setModified(store::MODIFIED_ANY, 0);
  return result_;
}

SaveOptions programSaveOptions(const std::string&) {
  SaveOptions options;
  options.freeFiles = store::modelHas(store::selectedModelIndex(), store::MODEL_FREE_FILES);
  return options;
}

SaveResult saveDataFile(const std::string& path, const std::string& description, SaveOptions options) {
  DataFileSave save(path, description, std::move(options));
  if (save.start()) {
    while (save.step()) {
    }
  }
  return save.finish();
}

}  // namespace mivora::files
