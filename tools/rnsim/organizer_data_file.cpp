/*
 * Loads a data file into OrganizerData by driving the disk-file send callbacks as an organizer
 * answering "#" to every record, and saves OrganizerData by rebuilding each record through a
 * record codec and handing it to the disk-file receive callbacks. On load, records of kinds the
 * model lacks or with no device category are dropped, and each kept record keeps only its Data
 * frames, grouped under its category code in first-seen order. On save, categories the codec or
 * the file does not accept are skipped with their records, and a failed record closes the file
 * unfinished. Failures report the pending startup error, or a fallback text when none is pending.
 */
#include "organizer_data_file.h"

#include <algorithm>
#include <cctype>

#include "link/device_categories.h"
#include "link/device_codec.h"
#include "link/disk_file_callbacks.h"
#include "link/encode_frames.h"
#include "link/frame.h"
#include "startup/errors.h"
#include "store/model_table.h"

namespace mivora::rnsim {

namespace {

using namespace mivora::link;

// The message the failed file operation left pending, as the user would see it.
std::string pendingMessage(const std::string& path, const char* fallback) {
  // A zero number means no error was left pending, so the fallback text names the failure;
  // otherwise the report pairs the number with its pending text.
  int number = startup::takePending(true);
  if (number == 0) return path + ": " + fallback;
  return startup::formatReport(number, startup::pendingText());
}

// Whether the organizer model holds records of wire kind.
bool modelHoldsKind(int model, int kind) {
  struct Needs {
    int kind;
    int attribute;
  };
  // Only these three kinds depend on the model; any other kind falls through to true and is kept
  // for every model.
  static constexpr Needs kNeeds[] = {{WIRE_BUSINESS_CARD, store::MODEL_BUSINESS_CARDS},
                                     {WIRE_TODO, store::MODEL_TO_DO},
                                     {WIRE_FREE_FILE, store::MODEL_FREE_FILES}};
  for (const Needs& n : kNeeds) {
    if (n.kind == kind) return store::modelHas(model, n.attribute);
  }
  return true;
}

// Finds the category with this code, or appends an empty one at the end, so categories keep the
// order in which their first record appeared.
OrganizerCategory& categoryFor(OrganizerData& data, std::uint16_t code) {
  for (OrganizerCategory& category : data.categories) {
    if (category.code == code) return category;
  }
  data.categories.push_back({code, {}});
  return data.categories.back();
}

}  // namespace

bool isDataFilePath(const std::string& path) {
  // Shorter paths cannot end in ".DXA"; the last four characters are upper-cased so "notes.dxa"
  // matches as well.
  if (path.size() < 4) return false;
  std::string extension = path.substr(path.size() - 4);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return extension == ".DXA";
}

bool loadDataFile(const std::string& path, int model, OrganizerData& data, std::string& error) {
  TransferState state;
  state.transmit = true;
  DiskFileSendCallbacks file(state, model);
  if (!file.open(path)) {
    error = file.notDataFile() ? path + ": not a data file" : pendingMessage(path, "cannot be read");
    return false;
  }
  // Cleared only after the file opened, so a file that cannot be opened leaves the caller's data
  // as it was; a read failing later leaves what was gathered so far.
  data = {};
  // The organizer takes every record it can hold; each answer is "#".
  for (;;) {
    OutgoingRecord record;
    // LINK_ACK stands for the organizer's answer to the record before, so every record is taken.
    const int answer = file.produceRecord(record, LINK_ACK);
    if (answer == kNothingLeft) break;
    // A free-file header counts as a record like any other.
    if (answer != kRecordProduced && answer != kFreeFileHeaderProduced) {
      error = pendingMessage(path, "cannot be read to its end");
      return false;
    }
    if (!modelHoldsKind(model, record.wireKind)) continue;
    const DeviceCategory* category = categoryOfKind(static_cast<std::uint8_t>(record.wireKind));
    if (category == nullptr) continue;
    OrganizerRecord held{record.attributeFlag, {}};
    // Only Data frames are kept: the category is carried by the grouping and the marked flag by
    // attributeFlag.
    for (const FieldFrame& frame : encodeRecord(record)) {
      if (frame.kind == FieldFrame::Kind::Data) held.frames.push_back({frame.address, frame.data});
    }
    categoryFor(data, category->code).records.push_back(std::move(held));
  }
  // Discards whatever error is still pending after a successful read, so it is not reported
  // against a later operation.
  startup::takePending(true);
  return true;
}

bool saveDataFile(const std::string& path, int model, const OrganizerData& data, std::string& error) {
  TransferState state;
  DeviceRecordCodec codec;
  // The codec starts a fresh transfer before any frame is fed to it.
  codec.resetTransfer();
  DiskFileReceiveCallbacks file(state, codec, model);
  if (!file.create(path, "rnsim")) {
    error = pendingMessage(path, "cannot be written");
    return false;
  }
  auto bytesOf = [](const std::string& text) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  };
  for (const OrganizerCategory& category : data.categories) {
    // The category code goes big-endian, high byte first, as a category frame carries it.
    const std::uint8_t code[] = {static_cast<std::uint8_t>(category.code >> 8),
                                 static_cast<std::uint8_t>(category.code & 0xFF)};
    // An unknown category code, or one the file refuses, skips all of its records.
    if (codec.addReceivedFrame(FRAME_CATEGORY, 0, code) != kFrameKnownCategory) continue;
    if (file.beginCategory(codec.currentKind()) != kCategoryAccepted) continue;
    for (const OrganizerRecord& record : category.records) {
      // Each record is built from scratch, so no frame of the record before leaks into it.
      codec.resetRecordBuilder();
      for (const DataFrame& frame : record.frames) codec.addReceivedFrame(FRAME_DATA, frame.address, bytesOf(frame.bytes));
      // The end-of-record frame carries the marked flag in its address.
      codec.addReceivedFrame(FRAME_END_OF_RECORD, record.marked ? kAddressMarkedRecord : 0, {});
      // A record the codec built no text for is left out of the file.
      if (codec.recordText().empty()) continue;
      if (file.consumeRecord(codec.recordText(), record.marked, kFrameRecordComplete) != 0) {
        // Reception is ended before the unsuccessful finish, in the same order as at the normal
        // end.
        file.beginCategory(kReceptionEnded);
        file.finish(false);
        error = pendingMessage(path, "cannot be written");
        return false;
      }
    }
  }
  file.beginCategory(kReceptionEnded);
  if (!file.finish(true)) {
    error = pendingMessage(path, "cannot be written");
    return false;
  }
  startup::takePending(true);
  return true;
}

}  // namespace mivora::rnsim
