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

constexpr char kFreeFileEnd = 0x1A;
constexpr int kWriteFailed = 1;
constexpr std::uint8_t kMarkedAttribute = 0x01;
constexpr char kTab = '\t';

// A free-file header: its flag byte (or nothing), a TAB and the long name.
bool isFreeFileHeader(const std::string& text) {
  std::size_t tab = text.find(kTab);
  return tab == 0 || (tab == 1 && static_cast<unsigned char>(text[0]) < 0x20);
}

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
  finished_ = false;
  writeFailed_ = false;
  written_.clear();
  state_.diskFile = true;
  state_.transmit = false;
  return true;
}

void DiskFileReceiveCallbacks::dropFreeFiles() {
  if (receivingFile_) writer_.abandon();
  receivingFile_ = false;
  for (const std::string& path : freeFilesWritten_) platform::removeFile(path);
  freeFilesWritten_.clear();
  // The folder goes only when this reception made it and left it empty.
  if (!folderExisted_) platform::removeDirectory(freeFileFolder_);
}

bool DiskFileReceiveCallbacks::finish(bool keep) {
  finished_ = true;
  if (!file_) return false;
  if (receivingFile_) writer_.abandon();
  receivingFile_ = false;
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
  // A free file cut off by a new category or the end is not kept in part.
  if (receivingFile_) writer_.abandon();
  receivingFile_ = false;
  if (wireKind == kReceptionEnded) return kCategoryAccepted;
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
  if (isFreeFileHeader(text)) {
    // A header while a file is open: the organizer sends that file again.
    if (receivingFile_) writer_.abandon();
    longName_ = text.substr(text.find(kTab) + 1);
    marked_ = attributeFlag;
    receivingFile_ = writer_.create(longName_, {}, marked_, false, freeFileFolder_) == files::FREE_OK;
    if (!receivingFile_) writeFailed_ = true;
    return receivingFile_ ? 0 : kWriteFailed;
  }
  if (!receivingFile_) return 0;  // text without a header has nowhere to go
  if (text.size() == 1 && text[0] == kFreeFileEnd) {
    receivingFile_ = false;
    if (!writer_.close()) {
      writeFailed_ = true;
      return kWriteFailed;
    }
    freeFilesWritten_.push_back(writer_.path());
    ++state_.recordsDone;
    return writeRecord(freeFileRecord(longName_, writer_.dosName(), writer_.path()), typeNumberOf(store::TYPE_FREE_FILE),
                       marked_);
  }
  if (!writer_.writeText(text)) {
    writer_.abandon();
    receivingFile_ = false;
    writeFailed_ = true;
    return kWriteFailed;
  }
  return 0;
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
