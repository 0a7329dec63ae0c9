#pragma once
// The work of the transfer progress dialog without its screen: the serial
// settings built from the options, one link step at a time, the message
// each result leaves pending, and the status line, count line and bar the
// dialog shows.  The dialog drives it one posted message per step; a
// command-line transfer and the tests drive it with runTransfer.
#include <cstdint>
#include <functional>
#include <string>

#include "link/device_transfer.h"
#include "link/link_session.h"
#include "link/record_callbacks.h"
#include "link/serial_port.h"

namespace mivora::link {

// The line parameters of the options: COM port, baud, parity, data bits, and
// the port's address and interrupt line.
SerialSettings serialSettingsFromOptions();

class TransferProgress {
 public:
  // recordsPhrase is the string number of the phrase "Transmitting %s" ends
  // with (all records, or selected records).  The direction is the state's.
  TransferProgress(LinkSession& session, TransferState& state, int recordsPhrase);

  // The dialog's creation and MSG_LINK_START: the status and count lines,
  // the receive side's total (the model's capacity), then the settings and
  // the record callbacks handed to the link.
  void start(const SerialSettings& settings, RecordCallbacks& callbacks, DeviceCodec& codec);
  // Transmitting from a disk file: the bar counts records against these.
  void setRecordsTotal(std::uint32_t total) { recordsTotal_ = total; }

  // MSG_LINK_STEP: one step of the machine with the state's cancel flag.
  // The message of a final result (or of a refused category) is left
  // pending.  True once the machine has finished.
  bool step();
  // The Cancel button: the next step cancels.
  void requestCancel() { state_.cancelRequested = true; }
  bool finished() const { return finished_; }
  // The result the machine finished with (LINK_BUSY before).
  LinkResult result() const { return result_; }
  // A category was refused on the way (its message is pending).
  bool categoryRefused() const { return categoryRefused_; }
  // After LINK_PORT_ERROR: the device and why it could not be opened.
  const std::string& portFailureText() const { return session_.portFailureText(); }
  // After a send or receive error because the device went away: the device
  // and the reason.
  std::string lostLineText() const { return session_.lostLineText(); }

  const std::string& statusLine() const { return state_.statusText; }
  const std::string& countLine() const { return state_.countText; }
  // The bar: done against total (records of a disk file when transmitting
  // one, else bytes), done never above total.
  std::uint32_t barDone() const;
  std::uint32_t barTotal() const;
  // Cells of a bar width cells wide.
  int barCells(int width) const;
  // True when the count line was rewritten since the last call (the records
  // done differ from those shown).
  bool takeCountChange();

 private:
  void noteResult(LinkResult result);
  void writeCountLine();

  LinkSession& session_;
  TransferState& state_;
  int recordsPhrase_;
  std::uint32_t recordsTotal_ = 0;
  bool finished_ = false;
  bool categoryRefused_ = false;
  bool countChanged_ = false;
  LinkResult result_ = LINK_BUSY;
};

// Runs a started transfer to its end as the progress dialog does, without a
// screen: cancelled is asked before every step (it sets the state's cancel
// flag), shown is called after every step.  Answers the final result.
LinkResult runTransfer(TransferProgress& progress, const std::function<bool()>& cancelled,
                       const std::function<void(const TransferProgress&)>& shown);

}  // namespace mivora::link
