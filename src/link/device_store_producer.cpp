// Sending from the record store: the kinds in the organizer's order, the
// records of each kind in the order the organizer wants them, and free files
// in pieces from their folder.
#include <array>
#include <string>

#include "link/conversion_fields.h"
#include "link/conversions.h"
#include "link/device_categories.h"
#include "link/device_store_callbacks.h"
#include "store/model_table.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::link {

namespace {

// Bytes of a free file's text per record.
constexpr std::size_t kFreeFileChunk = 384;
constexpr char kFreeFileEnd = 0x1A;
// Flag byte of a free-file header: 2 when the reply before it was "$".
constexpr char kHeaderAfterAccept = 0x01;
constexpr char kHeaderAfterSkip = 0x02;

// The type each stage sends, indexed by stage.
constexpr std::array<std::uint16_t, 10> kStageTypes = {
    0,
    store::TYPE_TELEPHONE,
    store::TYPE_BUSINESS_CARD,
    store::TYPE_MEMO,
    store::TYPE_SCHEDULE,
    store::TYPE_SCHEDULE,
    store::TYPE_CALENDAR,
    store::TYPE_TODO,
    store::TYPE_FREE_FILE,
    0,
};

bool isNull(const std::string& line) { return line == store::nullLine(); }

}  // namespace

StoreRecordCallbacks::StoreRecordCallbacks(TransferState& state, const DeviceRecordCodec& codec, int model)
    : state_(state), codec_(codec), model_(model), line_(store::nullLine()), secondLine_(store::nullLine()) {}

StoreRecordCallbacks::~StoreRecordCallbacks() {
  setSaveIterators(false);
  closeFreeFile();
  fileReceiver_.finish(false);
}

bool StoreRecordCallbacks::stageWanted(Stage stage) const {
  switch (stage) {
    case Stage::BusinessCard:
      return store::modelHas(model_, store::MODEL_BUSINESS_CARDS);
    case Stage::ToDo:
      return store::modelHas(model_, store::MODEL_TO_DO);
    case Stage::FreeFile:
      // Models without To Do end after Calendar.
      return store::modelHas(model_, store::MODEL_TO_DO) && store::modelHas(model_, store::MODEL_FREE_FILES);
    default:
      return true;
  }
}

void StoreRecordCallbacks::setSaveIterators(bool on) {
  if (on == saveIterators_) return;
  saveIterators_ = on;
  std::uint16_t mode = store::viewMode();
  store::setViewMode(on ? mode | store::VIEW_DEFINITIONS : mode & ~store::VIEW_DEFINITIONS);
}

void StoreRecordCallbacks::enterNextStage() {
  while (stage_ != Stage::Done) {
    stage_ = static_cast<Stage>(static_cast<int>(stage_) + 1);
    line_ = store::nullLine();
    secondLine_ = store::nullLine();
    if (stage_ == Stage::Done) break;
    if (!stageWanted(stage_)) continue;
    if (store::selectType(kStageTypes[static_cast<std::size_t>(stage_)]) != store::ST_OK) continue;
    // Repeat definitions are reached through the save iterators, and only
    // while their pass lasts.
    setSaveIterators(stage_ == Stage::ScheduleSecondPass);
    return;
  }
  setSaveIterators(false);
}

// Days from the last to the first, each day's records from its first to its
// last; models with forward order take the records as they stand.
bool StoreRecordCallbacks::fetchScheduleFirstPass(std::string& text) {
  if (store::modelHas(model_, store::MODEL_FORWARD_SCHEDULE)) return store::nextRecord(line_, &text) == store::ST_OK;
  if (isNull(line_)) {
    if (store::prevRecord(line_) != store::ST_OK) return false;
    secondLine_ = store::nullLine();
  }
  std::uint16_t mode = store::viewMode();
  store::setViewMode(mode | store::VIEW_SELECTED_DAY);
  int sameDay = store::nextRecord(line_, &text);
  store::setViewMode(mode);
  if (sameDay == store::ST_OK) return true;
  if (store::prevRecord(secondLine_) != store::ST_OK) return false;
  store::firstOfSameDate(secondLine_);
  line_ = secondLine_;
  return store::getRecord(line_, &text) == store::ST_OK;
}

bool StoreRecordCallbacks::fetchRecord(std::string& text) {
  switch (stage_) {
    case Stage::Telephone:
    case Stage::BusinessCard:
    case Stage::Calendar:
      return store::prevRecord(line_, &text) == store::ST_OK;
    case Stage::ScheduleFirstPass:
      return fetchScheduleFirstPass(text);
    case Stage::ScheduleSecondPass:
      // Only the repeat definitions: their Date is empty.
      while (store::nextRecord(line_, &text) == store::ST_OK)
        if (text.empty() || text.front() == '\t') return true;
      return false;
    default:
      return store::nextRecord(line_, &text) == store::ST_OK;
  }
}

int StoreRecordCallbacks::produceStoreRecord(OutgoingRecord& record) {
  std::string text;
  while (fetchRecord(text)) {
    std::uint16_t type = kStageTypes[static_cast<std::size_t>(stage_)];
    WireKind kind = static_cast<WireKind>(type >> 8);
    if (type == store::TYPE_SCHEDULE) {
      if (scheduleToDevice(text, store::rnModel(model_), kind) == kConvertSkip) continue;
    } else if (type == store::TYPE_TODO) {
      toDoToDevice(text);
    }
    std::uint16_t flags = 0;
    store::getRecordFlags(line_, flags);
    std::uint32_t size = 0;
    store::getRecordSize(line_, size);
    record.text = std::move(text);
    record.attributeFlag = (flags & store::REC_MARKED) != 0;
    record.wireKind = kind;
    record.byteSize = size;
    record.freeFileHeader = false;
    record.rewind();
    ++state_.recordsDone;
    return kRecordProduced;
  }
  return kNothingLeft;
}

int StoreRecordCallbacks::freeFileHeader(OutgoingRecord& record, std::uint8_t lastReply) {
  record.text = lastReply == LINK_SKIP ? kHeaderAfterSkip : kHeaderAfterAccept;
  record.text += '\t';
  record.text += reader_.longName();
  record.attributeFlag = reader_.marked();
  record.wireKind = WIRE_FREE_FILE;
  record.byteSize = 0;
  record.freeFileHeader = true;
  record.rewind();
  return kFreeFileHeaderProduced;
}

void StoreRecordCallbacks::closeFreeFile() {
  if (fileOpen_) reader_.close();
  fileOpen_ = false;
  fileEndSent_ = false;
}

int StoreRecordCallbacks::produceFreeFile(OutgoingRecord& record, std::uint8_t lastReply) {
  while (true) {
    if (fileOpen_) {
      if (lastReply == LINK_RESEND) {
        // The organizer lost a piece: the file starts again with its header
        // and goes on from the piece that was lost.
        reader_.seek(chunkStart_);
        fileEndSent_ = false;
        return freeFileHeader(record, lastReply);
      }
      if (!fileEndSent_) {
        chunkStart_ = reader_.position();
        std::string text = reader_.readText(kFreeFileChunk);
        if (text.empty()) {
          text.assign(1, kFreeFileEnd);
          fileEndSent_ = true;
        }
        record.byteSize = static_cast<std::uint32_t>(text.size());
        record.text = std::move(text);
        record.attributeFlag = false;
        record.wireKind = WIRE_FREE_FILE;
        record.freeFileHeader = false;
        record.rewind();
        return kRecordProduced;
      }
      closeFreeFile();
    }
    std::string text;
    if (store::nextRecord(line_, &text) != store::ST_OK) return kNothingLeft;
    std::string dosName(fieldAt(splitText(text), store::FILE_DOS_NAME));
    if (!files::isPlainFileName(dosName)) continue;
    int status = reader_.open(dosName);
    // A file that cannot be read leaves its message pending and is passed over.
    if (status != files::FREE_OK && status != files::FREE_NO_HEADER) continue;
    fileOpen_ = true;
    fileEndSent_ = false;
    chunkStart_ = reader_.position();
    ++state_.recordsDone;
    return freeFileHeader(record, lastReply);
  }
}

int StoreRecordCallbacks::produceRecord(OutgoingRecord& record, std::uint8_t lastReply) {
  if (stage_ == Stage::Start) {
    enterNextStage();
  } else if (lastReply == LINK_SKIP && stage_ != Stage::Done) {
    // The organizer refused this kind: none of its records go.
    closeFreeFile();
    enterNextStage();
  }
  while (stage_ != Stage::Done) {
    int produced = stage_ == Stage::FreeFile ? produceFreeFile(record, lastReply) : produceStoreRecord(record);
    if (produced != kNothingLeft) return produced;
    enterNextStage();
  }
  return kNothingLeft;
}

}  // namespace mivora::link
