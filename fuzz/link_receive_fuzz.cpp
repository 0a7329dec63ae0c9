// A reception from the organizer into the record store, with the bytes on
// the line taken from the input: noise, frames (their checksums made right,
// so records get through), pauses, line errors and restarts.  Whatever
// arrives, the reception ends, the port is closed, every record stored can
// be saved and opened again whole, and a received free file stays inside
// the free-file folder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files/data_file_store.h"
#include "files/free_file.h"
#include "link/device_categories.h"
#include "link/device_codec.h"
#include "link/device_store_callbacks.h"
#include "link/device_transfer.h"
#include "link/frame.h"
#include "link/link_session.h"
#include "platform/clock.h"
#include "scratch_file.h"
#include "scripted_port.h"
#include "settings/options.h"
#include "startup/errors.h"
#include "startup/memory.h"
#include "store/model_table.h"
#include "store/store_api.h"

namespace {

using namespace mivora;
namespace fs = std::filesystem;

// Far more steps than any reception of a 4 KB script takes.
constexpr int kStepLimit = 2000000;
constexpr std::int64_t kOrganizerStartsAfterMs = 1000;

constexpr link::WireKind kKinds[] = {
    link::WIRE_TELEPHONE, link::WIRE_BUSINESS_CARD, link::WIRE_MEMO,     link::WIRE_APPOINTMENT,
    link::WIRE_CALENDAR,  link::WIRE_DATE_REMINDER, link::WIRE_TODO,     link::WIRE_FREE_FILE,
    link::WIRE_WEEKDAY_REMINDER,
};
constexpr std::uint16_t kFieldAddresses[] = {
    link::ADDR_FIRST_SPECIAL, link::ADDR_SECOND_SPECIAL, link::ADDR_DAY_MASK,
    link::ADDR_ALARM,         link::ADDR_FREE_FILE_FLAG, link::ADDR_FREE_FILE_NAME,
};

// Reads the input as a script for the port, op by op.
class ScriptReader {
 public:
  ScriptReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string bytes(std::size_t n) {
    n = std::min(n, size_ - at_);
    std::string out(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

void script(ScriptReader& in, fuzz::ScriptedPort& port, const link::DeviceRecordCodec& codec) {
  std::size_t textBytes = 0;
  auto frame = [&port](std::uint8_t type, std::uint16_t address, const std::string& data) {
    port.receive(link::frameText(type, address,
                                 std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size())));
  };
  while (in.more()) {
    switch (in.byte() % 10) {
      case 0:  // noise
        port.receive(in.bytes(in.byte() % 16));
        break;
      case 1: {  // the next piece of the record's text
        std::string data = in.bytes(in.byte() % (link::kMaxReceivedFrameCount + 1));
        frame(link::FRAME_DATA, static_cast<std::uint16_t>(link::kAddressTextBase + textBytes), data);
        textBytes += data.size();
        break;
      }
      case 2: {  // a special field
        std::uint16_t address = kFieldAddresses[in.byte() % std::size(kFieldAddresses)];
        frame(link::FRAME_DATA, address, in.bytes(in.byte() % 32));
        break;
      }
      case 3:  // the end of a record, marked or not
        frame(link::FRAME_END_OF_RECORD, (in.byte() & 1) != 0 ? link::kAddressMarkedRecord : std::uint16_t{0},
              {});
        textBytes = 0;
        break;
      case 4: {  // a category the organizer knows
        std::uint16_t code = codec.categoryCode(kKinds[in.byte() % std::size(kKinds)]);
        frame(link::FRAME_CATEGORY, 0, std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)});
        textBytes = 0;
        break;
      }
      case 5: {  // any frame at all
        std::uint8_t type = in.byte();
        std::uint16_t address = static_cast<std::uint16_t>(in.byte() << 8 | in.byte());
        frame(type, address, in.bytes(in.byte() % (link::kMaxReceivedFrameCount + 8)));
        break;
      }
      case 6:  // silence, up to about 5 seconds
        port.pause(in.byte() * 20);
        break;
      case 7:  // a byte damaged on the line
        port.receive(in.byte(), static_cast<std::uint8_t>(1u << (in.byte() % 8)));
        break;
      case 8:  // the organizer starts again
        port.receive("\r\n");
        textBytes = 0;
        break;
      case 9:
        port.receive(link::endOfTransmissionFrame());
        break;
    }
  }
}

void resetAll() {
  settings::resetOptions();
  startup::resetErrors();
  startup::resetMemory();
  store::resetStore();
  files::resetFreeFileState();
}

// Everything the data file's folder holds must be its free-file folder and
// the files in it.
void checkOnlyFreeFiles(const fs::path& folder, const fs::path& freeFiles) {
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    fs::path relative = entry.path().lexically_relative(folder);
    bool insideFreeFiles = *relative.begin() == freeFiles.filename();
    fuzz::check(insideFreeFiles, "a received file was written outside the free-file folder");
    if (entry.path().parent_path() != freeFiles && entry.path() != freeFiles)
      fuzz::fail("a received file was written into a folder below the free-file folder");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::FakeClock fixedClock;
  static const platform::ScopedClock useFixedClock(fixedClock);
  static const fuzz::ScratchFile dataFile("RECEIVED.DXA");
  static const fuzz::ScratchFile savedFile("SAVED.DXA");
  // MIVORA_FUZZ_VERBOSE=1 tells how each reception went (for writing seeds).
  static const bool verbose = std::getenv("MIVORA_FUZZ_VERBOSE") != nullptr;
  if (size < 2) return -1;
  resetAll();
  const fs::path freeFiles = fs::path(files::freeFileDirectoryFor(dataFile.path())).parent_path();
  std::error_code error;
  fs::remove_all(freeFiles, error);
  files::useFreeFileDirectoryOf(dataFile.path());

  ScriptReader in(data, size);
  const int model = in.byte() % store::kModelCount;
  const std::uint8_t flags = in.byte();
  settings::optSet(settings::OPT_MODEL, static_cast<std::uint16_t>(model));

  link::TransferState state;
  state.synchronize = (flags & 4) != 0;
  const bool keepDuplicates = (flags & 2) != 0;
  link::beginReceive(state, link::ReceivePolicy{(flags & 1) != 0, !keepDuplicates});
  link::DeviceRecordCodec codec;
  codec.resetTransfer();
  fuzz::ScriptedPort port(fixedClock);
  // The organizer starts sending once the link has opened the port and waits.
  port.pause(kOrganizerStartsAfterMs);
  if ((flags & 8) == 0) port.receive("\r\n");
  script(in, port, codec);

  {
    link::StoreRecordCallbacks callbacks(state, codec, model);
    link::LinkSession session(port);
    session.installRecordCallbacks(callbacks, codec);
    bool finished = false;
    std::uint32_t bytes = 0;
    int steps = 0;
    const int cancelAt = (flags >> 4) == 0 ? 0 : (flags >> 4) * 8;
    link::LinkResult result = link::LINK_BUSY;
    while (!finished && ++steps < kStepLimit)
      result = session.receiveStep(cancelAt != 0 && steps >= cancelAt, bytes, finished);
    fuzz::check(finished, "the reception did not end");
    if (verbose)
      std::fprintf(stderr, "result %d after %d steps, %u records, replies \"%s\"\n", static_cast<int>(result), steps,
                   state.recordsDone, port.sent().c_str());
    fuzz::check(!port.isOpen(), "the port was left open");
  }
  link::endReceive();
  checkOnlyFreeFiles(fs::path(dataFile.folder()), freeFiles);

  // What was received is kept as the data file keeps it.
  startup::resetErrors();
  files::SaveResult saved = files::saveDataFile(savedFile.path(), "received");
  fuzz::check(saved.saved, "the received records could not be saved");
  store::resetStore();
  files::LoadResult reopened = files::loadDataFile(savedFile.path());
  fuzz::check(reopened.read == saved.written, "the saved reception read back another number of records");
  // Duplicates the user chose to keep on receiving are dropped when the file
  // is opened, as in any file; nothing else may be.
  fuzz::check(reopened.stored + reopened.refused == reopened.read && reopened.skipped == 0 &&
                  (keepDuplicates || reopened.refused == 0),
              "a received record did not survive saving and opening");
  resetAll();
  fs::remove_all(freeFiles, error);
  return 0;
}
