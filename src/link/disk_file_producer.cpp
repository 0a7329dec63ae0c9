// Sending straight from a data file: each record line converted into the
// organizer's form, repeats the model cannot hold expanded into their dated
// occurrences, free files read in pieces from the file's free-file folder.
#include <algorithm>
#include <string>

#include "format/date_text.h"
#include "link/conversion_fields.h"
#include "link/conversions.h"
#include "link/device_categories.h"
#include "link/disk_file_callbacks.h"
#include "link/disk_file_occurrences.h"
#include "startup/errors.h"
#include "store/model_table.h"
#include "store/record_fields.h"
#include "store/record_types.h"
#include "store/schedule_repeat.h"

namespace mivora::link {

namespace {

// Bytes of a free file's text per record, and the record that ends a file.
constexpr std::size_t kFreeFileChunk = 384;
constexpr char kFreeFileEnd = 0x1A;
// Flag byte of a free-file header: 2 when the reply before it was "$".
constexpr char kHeaderAfterAccept = 0x01;
constexpr char kHeaderAfterSkip = 0x02;
constexpr std::uint8_t kMarkedAttribute = 0x01;
// produceRecord's answer when the file could not be read to its end: not a
// record, so the send machine ends with a send error.
constexpr int kReadError = 0;

constexpr format::Date kOpenStart{1901, 1, 1};
constexpr format::Date kOpenEnd{2099, 12, 31};

// The wire kind of a record line's type number; kNoCategory for numbers that
// name no type the organizer knows (Schedule is sorted out by its text).
int wireKindOfTypeNumber(std::uint8_t typeNumber) {
  const DeviceCategory* category = categoryOfKind(typeNumber);
  if (category == nullptr || (category->type >> 8) != typeNumber) return kNoCategory;
  return category->kind;
}

}  // namespace

DiskFileSendCallbacks::DiskFileSendCallbacks(TransferState& state, int model) : state_(state), model_(model) {}

DiskFileSendCallbacks::~DiskFileSendCallbacks() { closeFreeFile(); }

bool DiskFileSendCallbacks::open(const std::string& path) {
  notDataFile_ = false;
  readFailed_ = false;
  int before = startup::takePending(false);
  file_ = files::DataFile::open(path);
  if (!file_) {
    // A first line that is not the signature fails without a message.
    notDataFile_ = startup::takePending(false) == before;
    return false;
  }
  path_ = path;
  freeFileFolder_ = files::freeFileDirectoryFor(path);
  state_.diskFile = true;
  state_.transmit = true;
  return true;
}

long DiskFileSendCallbacks::recordsToSend() const {
  if (!file_) return -1;
  // The pass reads what the transfer reads: whatever it leaves pending, the
  // transfer leaves again itself.
  const int pending = startup::takePending(false);
  const std::string pendingText = startup::pendingText();
  TransferState counted;
  long total = -1;
  {
    DiskFileSendCallbacks pass(counted, model_);
    if (pass.open(path_)) {
      OutgoingRecord record;
      int answer = kRecordProduced;
      while (answer == kRecordProduced || answer == kFreeFileHeaderProduced) answer = pass.produceRecord(record, LINK_ACK);
      if (!pass.readFailed()) total = static_cast<long>(counted.recordsDone);
    }
  }
  startup::takePending(true);
  if (pending != 0) startup::setPending(pending, pendingText);
  return total;
}

void DiskFileSendCallbacks::fill(OutgoingRecord& record, std::string text, bool marked, int kind) {
  record.byteSize = static_cast<std::uint32_t>(text.size());
  record.text = std::move(text);
  record.attributeFlag = marked;
  record.wireKind = kind;
  record.freeFileHeader = false;
  record.rewind();
}

bool DiskFileSendCallbacks::sendSchedule(std::string text, bool marked, OutgoingRecord& record) {
  WireKind kind = WIRE_APPOINTMENT;
  if (scheduleToDevice(text, store::rnModel(model_), kind) == kConvertSkip) return false;
  if (refusedKinds_.count(kind) != 0) return false;
  fill(record, std::move(text), marked, kind);
  return true;
}

bool DiskFileSendCallbacks::nextOccurrence(OutgoingRecord& record) {
  while (!days_.empty()) {
    format::Date day = days_.back();
    days_.pop_back();
    if (sendSchedule(format::formatIsoDate(day) + definition_, definitionMarked_, record)) return true;
  }
  return false;
}

// A repeat the model holds itself goes once as its definition; any other is
// sent as the occurrences the record store would show, each carrying the
// repeat in its tag.
bool DiskFileSendCallbacks::takeSchedule(const files::RecordLine& line, OutgoingRecord& record) {
  bool marked = (line.attributes & kMarkedAttribute) != 0;
  std::vector<std::string> fields = splitText(line.text);
  std::string_view codeField = fieldAt(fields, store::SCHED_REPEAT_CODE);
  char code = codeField.empty() ? char{store::REPEAT_NONE} : codeField.front();
  if (!store::isRepeating(code)) return sendSchedule(line.text, marked, record);

  // As the store keeps it: a reminder the model cannot repeat becomes its plain kind.
  if (store::isReminderKind(code) && !store::modelRepeatsNatively(model_, code)) {
    code = store::plainKindFor(code);
    fields[store::SCHED_REPEAT_CODE] = std::string(1, code);
  }
  fields[store::SCHED_DATE].clear();
  std::string definition = joinFields(fields, 0, fields.size());
  if (store::modelRepeatsNatively(model_, code)) return sendSchedule(std::move(definition), marked, record);

  std::string_view start = fieldAt(fields, store::SCHED_REPEAT_START);
  std::string_view end = fieldAt(fields, store::SCHED_REPEAT_END);
  days_ = occurrenceDays(code, start.empty() ? kOpenStart : format::parseIsoDate(start),
                         end.empty() ? kOpenEnd : format::parseIsoDate(end), currentRepeatWindow());
  std::reverse(days_.begin(), days_.end());
  definition_ = std::move(definition);
  definitionMarked_ = marked;
  return nextOccurrence(record);
}

bool DiskFileSendCallbacks::takeRecordLine(const files::RecordLine& line, OutgoingRecord& record) {
  int kind = wireKindOfTypeNumber(line.typeNumber);
  if (kind == kNoCategory) return false;
  bool marked = (line.attributes & kMarkedAttribute) != 0;
  switch (kind) {
    case WIRE_APPOINTMENT:
      // Any of the three schedule categories: the conversion decides which.
      return takeSchedule(line, record);
    case WIRE_FREE_FILE:
      return false;  // handled by the caller
    case WIRE_TODO: {
      if (refusedKinds_.count(kind) != 0) return false;
      std::string text = line.text;
      toDoToDevice(text);
      fill(record, std::move(text), marked, kind);
      return true;
    }
    default:
      if (refusedKinds_.count(kind) != 0) return false;
      fill(record, line.text, marked, kind);
      return true;
  }
}

bool DiskFileSendCallbacks::readNextRecord(OutgoingRecord& record) {
  files::RecordLine line;
  while (true) {
    int status = file_->readRecordLine(line);
    if (status == files::LINE_END) {
      // The reader says "end" for a read error too; the pending slot tells.
      readFailed_ = file_->readError();
      if (readFailed_) {
        readFailureMessage_ = startup::takePending(false);
        readFailureText_ = startup::pendingText();
      }
      return false;
    }
    if (status != files::LINE_RECORD) continue;
    if (wireKindOfTypeNumber(line.typeNumber) == WIRE_FREE_FILE) {
      if (refusedKinds_.count(WIRE_FREE_FILE) != 0) continue;
      if (openFreeFile(line.text)) return true;
      continue;
    }
    if (takeRecordLine(line, record)) return true;
  }
}

int DiskFileSendCallbacks::freeFileHeader(OutgoingRecord& record, std::uint8_t lastReply) {
  std::string text(1, lastReply == LINK_SKIP ? kHeaderAfterSkip : kHeaderAfterAccept);
  text += '\t';
  text += reader_.longName();
  fill(record, std::move(text), reader_.marked(), WIRE_FREE_FILE);
  record.byteSize = 0;
  record.freeFileHeader = true;
  return kFreeFileHeaderProduced;
}

int DiskFileSendCallbacks::freeFileChunk(OutgoingRecord& record) {
  chunkStart_ = reader_.position();
  std::string text = reader_.readText(kFreeFileChunk);
  if (text.empty()) {
    text.assign(1, kFreeFileEnd);
    fileEndSent_ = true;
  }
  fill(record, std::move(text), false, WIRE_FREE_FILE);
  return kRecordProduced;
}

// A Free File record names its file in the data file's free-file folder; a
// file that cannot be read is passed over with its message pending.
bool DiskFileSendCallbacks::openFreeFile(const std::string& recordText) {
  std::string dosName(fieldAt(splitText(recordText), store::FILE_DOS_NAME));
  if (!files::isPlainFileName(dosName)) return false;
  int status = reader_.open(dosName, freeFileFolder_);
  if (status != files::FREE_OK && status != files::FREE_NO_HEADER) return false;
  fileOpen_ = true;
  fileEndSent_ = false;
  chunkStart_ = reader_.position();
  return true;
}

void DiskFileSendCallbacks::closeFreeFile() {
  if (fileOpen_) reader_.close();
  fileOpen_ = false;
  fileEndSent_ = false;
}

int DiskFileSendCallbacks::produceFreeFile(OutgoingRecord& record, std::uint8_t lastReply) {
  if (lastReply == LINK_RESEND) {
    // The organizer lost a piece: the file starts again with its header and
    // goes on from the piece that was lost.
    reader_.seek(chunkStart_);
    fileEndSent_ = false;
    return freeFileHeader(record, lastReply);
  }
  if (!fileEndSent_) return freeFileChunk(record);
  closeFreeFile();
  return kNothingLeft;
}

int DiskFileSendCallbacks::produceRecord(OutgoingRecord& record, std::uint8_t lastReply) {
  if (!file_) return kNothingLeft;
  if (lastReply == LINK_SKIP && lastKind_ != kNoCategory) {
    // The organizer refused this category: none of its records go.
    refusedKinds_.insert(lastKind_);
    if (lastKind_ == WIRE_FREE_FILE) closeFreeFile();
  } else if (lastReply == LINK_RESEND && lastKind_ != kNoCategory && !fileOpen_) {
    // The last text again.
    record = last_;
    record.rewind();
    return lastAnswer_;
  }

  int answer = kNothingLeft;
  if (fileOpen_) answer = produceFreeFile(record, lastReply);
  if (answer == kNothingLeft) {
    if (nextOccurrence(record) || readNextRecord(record)) {
      answer = fileOpen_ ? freeFileHeader(record, lastReply) : kRecordProduced;
      // A free file counts once, by its header.
      ++state_.recordsDone;
    } else if (readFailed_) {
      return kReadError;
    } else {
      lastKind_ = kNoCategory;
      return kNothingLeft;
    }
  }
  lastKind_ = record.wireKind;
  lastAnswer_ = answer;
  last_ = record;
  return answer;
}

// Nothing is received while sending.
int DiskFileSendCallbacks::consumeRecord(const std::string&, bool, int) { return 0; }
int DiskFileSendCallbacks::beginCategory(int) { return kCategoryRefusedSilently; }

}  // namespace mivora::link
