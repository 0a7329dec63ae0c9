#pragma once
// Synchronize: the organizer's records are received and merged into the
// store, recognising the PC records the organizer already holds, and then
// only the PC records the organizer lacks are sent back.  The procedure is
// the program's; the dialogs it shows are the caller's, given as hooks, so
// that the procedure runs the same behind the windows and in tests.
#include <functional>
#include <string>
#include <vector>

#include "link/device_transfer.h"

namespace mivora::link {

struct SynchronizeHooks {
  // The Receive dialog in its Synchronize form: true for OK, false for Cancel.
  std::function<bool(TransferState& state)> receiveDialog;
  // The progress dialog for one direction (state.transmit tells which) with
  // the store's record callbacks, run to its end as the dialog runs it
  // (with the old-data check after a reception); true when it ended without
  // a message, false when it showed one (a cancel, a failure, a refused
  // category).
  std::function<bool(TransferState& state)> progressDialog;
  // The note on clearing the organizer's calendar highlights (its lines).
  std::function<void(const std::vector<std::string>& lines)> highlightNote;
  // The Transmit dialog in its Synchronize form: true for OK, false for Cancel.
  std::function<bool(TransferState& state)> transmitDialog;
  // The closing note (its lines).
  std::function<void(const std::vector<std::string>& lines)> completionNote;
};

// Clears the selection of every record, also of those a filter hides, as
// Synchronize leaves the store after a cancel, a failure or its end.
void clearWholeSelection();

// Runs the whole procedure with the model of the options.
void synchronize(const SynchronizeHooks& hooks);

// The lines of the two notes as the selected model words them: the
// highlight-clearing note, and the closing note given whether nothing was
// sent, whether the organizer may still differ (highlights merged or old
// data deleted) and whether the model has free files.
std::vector<std::string> highlightNoteLines(int model);
std::vector<std::string> completionNoteLines(bool nothingSent, bool mayDiffer, bool freeFiles);

}  // namespace mivora::link
