#pragma once
// The progress of a command-line transfer on standard error, when that is a
// terminal: the progress dialog's status line, its count line and what its
// bar shows, rewritten in place whenever they change.
#include <string>

#include "link/transfer_progress.h"

namespace mivora::diruru {

// "Transmitting all records.  transmitted:  12  Percentage Complete:  40%",
// "Receiving all records.  received:  12  Bytes Received:  3456".
std::string progressText(const link::TransferProgress& progress, bool transmitting);

class TransferDisplay {
 public:
  // shown: standard error is a terminal.
  TransferDisplay(bool shown, bool transmitting) : shown_(shown), transmitting_(transmitting) {}
  ~TransferDisplay() { finish(); }
  TransferDisplay(const TransferDisplay&) = delete;
  TransferDisplay& operator=(const TransferDisplay&) = delete;

  void update(const link::TransferProgress& progress);
  // Ends the progress line, so that a message starts on a line of its own.
  void finish();

 private:
  bool shown_;
  bool transmitting_;
  std::string last_;
};

}  // namespace mivora::diruru
