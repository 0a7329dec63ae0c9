/*
 * Drives one transfer direction through a LinkSession and keeps the shared TransferState's status
 * line, count line and bar figures current. start resets the flags and texts, then hands the
 * settings and record callbacks to the session. Each step calls sendStep or receiveStep as
 * state_.transmit says, lets noteResult leave a pending message for the result, and rewrites the
 * count line when recordsDone has moved. The result is kept only from the step that reports done.
 * runTransfer repeats step until finished, passing any cancel request into the state first.
 */
#include "link/transfer_progress.h"

#include <algorithm>
#include <array>
#include <string>

#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "settings/options.h"
#include "startup/errors.h"
#include "store/model_table.h"

namespace mivora::link {

namespace {

// The message a final result leaves pending (0: none of its own).
struct ResultMessage {
  LinkResult result;
  int message;
};
// Results found here only set their message; noteResult returns before its switch, and only
// LINK_PORT_ERROR adds the port failure text.
constexpr std::array<ResultMessage, 4> kResultMessages = {{
    {LINK_NO_RESPONSE, rud::ERR_RN_NOT_RESPONDING},
    {LINK_SEND_ERROR, rud::ERR_TRANSMIT_FAILED},
    {LINK_RECEIVE_ERROR, rud::ERR_RECEIVE_FAILED},
    {LINK_PORT_ERROR, rud::ERR_SERIAL_PORT_INIT},
}};

// The baud option (0, 1, 2) and the data-bits option (0, 1) become the
// line driver's codes by these offsets.
constexpr int kBaudCodeOffset = kBaudCode2400;
// For example, baud option 1 becomes kBaudCode2400 + 1; an option outside the listed range gives a
// code past the last one.
constexpr int kDataBitsCodeOffset = kDataBitsCode7;

std::string formatted(int id, std::string_view argument) {
  return rud::formatString(rud::getString(id), {argument});
}

}  // namespace

SerialSettings serialSettingsFromOptions() {
  SerialSettings settings;
  settings.port = static_cast<std::uint8_t>(settings::optGet(settings::OPT_COM_PORT));
  settings.baudCode = static_cast<std::uint8_t>(settings::optGet(settings::OPT_BAUD) + kBaudCodeOffset);
  settings.parityCode = static_cast<std::uint8_t>(settings::optGet(settings::OPT_PARITY));
  settings.dataBitsCode = static_cast<std::uint8_t>(settings::optGet(settings::OPT_DATA_BITS) + kDataBitsCodeOffset);
  settings.irq = settings::optGet(settings::OPT_PORT_IRQ);
  settings.baseAddress = settings::optGet(settings::OPT_PORT_ADDRESS);
  return settings;
}

TransferProgress::TransferProgress(LinkSession& session, TransferState& state, int recordsPhrase)
    : session_(session), state_(state), recordsPhrase_(recordsPhrase) {}

void TransferProgress::start(const SerialSettings& settings, RecordCallbacks& callbacks, DeviceCodec& codec) {
  // The flags and result are reset here, so a TransferProgress can be started again after
  // finishing.
  finished_ = false;
  categoryRefused_ = false;
  result_ = LINK_BUSY;
  if (state_.transmit) {
    state_.statusText = formatted(rud::STR_TRANSMITTING, rud::getString(recordsPhrase_));
  } else {
    // The receive bar counts bytes against the model's capacity, and the old-record count starts
    // over for this reception.
    state_.oldRecords = 0;
    state_.statusText = std::string(rud::getString(rud::STR_PRESS_SET_TO_BEGIN));
    state_.bytesTotal = store::selectedModel().capacity;
  }
  writeCountLine();
  session_.setSerialSettings(settings);
  session_.installRecordCallbacks(callbacks, codec);
}

void TransferProgress::writeCountLine() {
  state_.countText = formatted(state_.transmit ? rud::STR_COUNT_TRANSMITTED : rud::STR_COUNT_RECEIVED,
                               std::to_string(state_.recordsDone));
  // recordsShown records what the line now shows, so step rewrites it only when recordsDone
  // changes; countChanged_ stays set until takeCountChange reads it.
  state_.recordsShown = state_.recordsDone;
  countChanged_ = true;
}

void TransferProgress::noteResult(LinkResult result) {
  for (const ResultMessage& entry : kResultMessages) {
    if (entry.result != result) continue;
    startup::setPending(entry.message, result == LINK_PORT_ERROR ? portFailureText() : std::string());
    return;
  }
  switch (result) {
    case LINK_CANCELLED:
    case LINK_NO_MEMORY:
      // Whatever else was pending, the cancel is what the user is told.
      startup::takePending(true);
      startup::setPending(rud::ERR_OPERATION_CANCELED);
      return;
    case LINK_STORE_ERROR:
      // The store or the file left its own message; should it have left
      // none, the reception must still not pass for done.
      if (startup::takePending(false) == 0) startup::setPending(rud::ERR_RECEIVE_FAILED);
      return;
    case LINK_CATEGORY_REFUSED: {
      categoryRefused_ = true;
      // The disk-file wording applies only when transmitting from a file; a reception or a store
      // transmit names the model instead.
      int context = state_.transmit && state_.diskFile ? rud::STR_FILE_FROM_OTHER_MODEL : rud::STR_CHECK_MODEL;
      startup::setPending(state_.transmit ? rud::ERR_RN_DID_NOT_ACCEPT : rud::ERR_MODEL_INCOMPATIBLE,
                          rud::getString(context));
      return;
    }
    case LINK_CONNECTED:
      state_.statusText = std::string(rud::getString(rud::STR_RECEIVING_ALL_RECORDS));
      return;
    default:
      return;
  }
}

bool TransferProgress::step() {
  // Once finished, the session is not stepped again and the kept result stays as it is.
  if (finished_) return true;
  bool done = false;
  LinkResult result = state_.transmit ? session_.sendStep(state_.cancelRequested, state_.bytesDone, done)
                                      : session_.receiveStep(state_.cancelRequested, state_.bytesDone, done);
  noteResult(result);
  if (state_.recordsDone != state_.recordsShown) writeCountLine();
  if (done) {
    // Results from steps that are not done, such as LINK_CONNECTED, change only the texts; result_
    // stays LINK_BUSY until done.
    finished_ = true;
    result_ = result;
  }
  return finished_;
}

std::uint32_t TransferProgress::barTotal() const {
  return state_.transmit && state_.diskFile ? recordsTotal_ : state_.bytesTotal;
}

std::uint32_t TransferProgress::barDone() const {
  std::uint32_t done = state_.transmit && state_.diskFile ? state_.recordsDone : state_.bytesDone;
  // Clamped so the bar never passes its end, even if the session reports more bytes than the
  // capacity.
  return std::min(done, barTotal());
}

int TransferProgress::barCells(int width) const {
  std::uint32_t total = barTotal();
  if (total == 0 || width <= 0) return 0;
  // Multiplied in 64 bits so width times done cannot overflow: width 40, done 500, total 2000
  // gives 10 cells.
  return static_cast<int>(static_cast<std::uint64_t>(width) * barDone() / total);
}

bool TransferProgress::takeCountChange() {
  bool changed = countChanged_;
  countChanged_ = false;
  return changed;
}

LinkResult runTransfer(TransferProgress& progress, const std::function<bool()>& cancelled,
                       const std::function<void(const TransferProgress&)>& shown) {
  while (!progress.finished()) {
    // The flag is set before the step, so that same step already passes the cancel to the session.
    if (cancelled && cancelled()) progress.requestCancel();
    progress.step();
    if (shown) shown(progress);
  }
  return progress.result();
}

}  // namespace mivora::link
