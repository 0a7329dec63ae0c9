// Receiving straight into a new data file: each record converted back from
// the organizer's form and appended; the occurrences of a repeat, which all
// resolve to one definition, written once; free files written into the new
// file's free-file folder, with their Free File record lines.
#include <cstdio>
#include <optional>
#include <string>

#include "link/conversion_fields.h"
#include "link/conversions.h"
#include "link/device_categories.h"
#include "link/disk_file_callbacks.h"
#include "platform/directory.h"
#include "platform/paths.h"
#include "startup/errors.h"
#include "store/model_table.h"
#include "store/record_types.h"

namespace mivora::link {

namespace {

constexpr int kWriteFailed = 1;
constexpr std::uint8_t kMarkedAttribute = 0x01;
constexpr char kTab = '\t';

std::uint8_t typeNumberOf(store::TypeCode type) { return static_cast<std::uint8_t>(type >> 8); }

// A Free File record's text: long name, DOS name, size and date.
std::string freeFileRecord(const std::string& longName, const std::string& dosName, const std::string& path) {
  std::string text = longName + kTab + dosName + kTab;
  std::optional<platform::FileInfo> info = platform::fileInfo(path);
  if (info) {
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", info->modified.year % 10000, info->modified.month % 100,
                  info->modified.day % 100);
    text += std::to_string(info->size) + kTab + date;
  }
  return text;
}

}  // namespace

DiskFileReceiveCallbacks::DiskFileReceiveCallbacks(TransferState& state, const DeviceRecordCodec& codec, int model)
    : state_(state), codec_(codec), model_(model) {}

DiskFileReceiveCallbacks::~DiskFileReceiveCallbacks() {
  if (!finished_) finish(false);
}

bool DiskFileReceiveCallbacks::create(const std::string& path, std::string_view comment) {
  file_ = files::DataFile::create(path, comment);
  if (!file_) return false;
  freeFileFolder_ = files::freeFileDirectoryFor(path);
  folderExisted_ = platform::isDirectory(freeFileFolder_);
  fileReceiver_ = std::make_unique<files::FreeFileReceiver>(freeFileFolder_);
  finished_ = false;
  writeFailed_ = false;
  written_.clear();
  state_.diskFile = true;
  state_.transmit = false;
  return true;
}

void DiskFileReceiveCallbacks::dropFreeFiles() {
  fileReceiver_->finish(false);
  for (const std::string& path : freeFilesWritten_) platform::removeFile(path);
  freeFilesWritten_.clear();
  // The folder goes only when this reception made it and left it empty.
  if (!folderExisted_) platform::removeDirectory(freeFileFolder_);
}

bool DiskFileReceiveCallbacks::finish(bool keep) {
  finished_ = true;
  if (!file_) return false;
  fileReceiver_->finish(false);
  bool kept = keep && file_->close();
  if (!kept) {
    file_->abandon();
    dropFreeFiles();
  }
  file_.reset();
  freeFilesWritten_.clear();
  return kept;
}

int DiskFileReceiveCallbacks::beginCategory(int wireKind) {
  // A free file cut off by a new category or the end is not kept in part,
  // and the user is told which.
  if (wireKind == kReceptionEnded) {
    fileReceiver_->finish();
    fileReceiver_->reportIncomplete();
    return kCategoryAccepted;
  }
  fileReceiver_->categoryBegins(wireKind == WIRE_FREE_FILE);
  const DeviceCategory* category = categoryOfKind(static_cast<std::uint8_t>(wireKind));
  if (category == nullptr) return kCategoryIncompatible;
  switch (category->kind) {
    case WIRE_BUSINESS_CARD:
      return store::modelHas(model_, store::MODEL_BUSINESS_CARDS) ? kCategoryAccepted : kCategoryIncompatible;
    case WIRE_TODO:
      return store::modelHas(model_, store::MODEL_TO_DO) ? kCategoryAccepted : kCategoryIncompatible;
    case WIRE_FREE_FILE:
      return store::modelHas(model_, store::MODEL_FREE_FILES) ? kCategoryAccepted : kCategoryIncompatible;
    default:
      return kCategoryAccepted;
  }
}

int DiskFileReceiveCallbacks::writeRecord(const std::string& text, std::uint8_t typeNumber, bool marked) {
  if (!file_ || file_->writeRecordLine(text, typeNumber, marked ? kMarkedAttribute : 0) != files::LINE_RECORD) {
    writeFailed_ = true;
    return kWriteFailed;
  }
  return 0;
}

int DiskFileReceiveCallbacks::receiveFreeFile(const std::string& text, bool attributeFlag) {
  if (!fileReceiver_->take(text, attributeFlag)) {
    writeFailed_ = true;
    return kWriteFailed;
  }
  std::optional<files::FreeFileReceiver::Completed> file = fileReceiver_->takeCompleted();
  if (!file) return 0;
  freeFilesWritten_.push_back(file->path);
  ++state_.recordsDone;
  return writeRecord(freeFileRecord(file->longName, file->dosName, file->path), typeNumberOf(store::TYPE_FREE_FILE),
                     file->marked);
}

int DiskFileReceiveCallbacks::consumeRecord(const std::string& text, bool attributeFlag, int) {
  int kind = codec_.currentKind();
  if (kind == WIRE_FREE_FILE) return receiveFreeFile(text, attributeFlag);
  const DeviceCategory* category = categoryOfKind(static_cast<std::uint8_t>(kind));
  if (category == nullptr) return 0;
  std::string record = text;
  if (isScheduleKind(category->kind)) {
    if (scheduleFromDevice(record) == 1) {
      // Every occurrence of a repeat arrives with its own date and resolves
      // to the same definition: written once, as the definition (no date).
      std::size_t tab = record.find(kTab);
      record.erase(0, tab == std::string::npos ? record.size() : tab);
      if (!written_.insert(record)) {
        ++state_.recordsDone;
        return 0;
      }
    }
  } else if (category->kind == WIRE_TODO) {
    toDoFromDevice(record);
  }
  int answer = writeRecord(record, typeNumberOf(category->type), attributeFlag);
  if (answer == 0) ++state_.recordsDone;
  return answer;
}

// Nothing is sent while receiving.
int DiskFileReceiveCallbacks::produceRecord(OutgoingRecord&, std::uint8_t) { return kNothingLeft; }

}  // namespace mivora::link
