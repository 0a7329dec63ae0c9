#pragma once
// The block every transfer shares between its dialogs, its progress display
// and the record callbacks, and the checks around a transfer: the capacity
// check before sending, the receive policies, and the old-data check after
// receiving.
#include <cstdint>
#include <functional>
#include <string>

#include "format/date.h"

namespace mivora::link {

struct TransferState {
  std::uint32_t recordsDone = 0;   // transmitted or received
  std::uint32_t recordsShown = 0;  // the count on screen, repainted on change
  std::uint32_t bytesDone = 0;     // acknowledged so far
  std::uint32_t bytesTotal = 0;    // to send, or the model's capacity when receiving
  std::uint32_t oldRecords = 0;    // received records older than the delete-before date
  bool cancelRequested = false;
  bool mergeMode = true;  // receive: merge with memory (false: memory was replaced)
  bool synchronize = false;
  bool highlightsChanged = false;  // received calendar highlights were merged
  bool oldDataDeleted = false;
  bool diskFile = false;
  bool transmit = true;       // direction; false when receiving
  std::string insertionLine;  // the store line the record callbacks work with
  std::string statusText;
  std::string countText;

  // OK in a transfer dialog: counters and the insertion line start again.
  void resetCounters();
};

// The one transfer block; null while no transfer is open.
TransferState* transferState();
// The block, allocated when none exists (a transfer dialog opens, or
// Synchronize starts); null when memory is short.
TransferState* openTransferState();
void freeTransferState();

// Answers of checkCapacity: nothing to send, more than the organizer holds,
// or fine (no message).
enum CapacityCheck : int {
  CAPACITY_NOTHING_TO_SEND = 116,
  CAPACITY_EXCEEDED = 178,
  CAPACITY_FITS = 77,
};
// Puts the bytes to send into state.bytesTotal and compares them with the
// selected model's memory.
int checkCapacity(TransferState& state);

// How received records join the store.
struct ReceivePolicy {
  bool merge = true;              // false: memory is replaced
  bool removeDuplicates = true;   // a record equal to a stored one is refused
};
// Sets the store's insertion policy and the transfer's merge mode for a
// reception.  Replacing memory clears every record and every type's modified
// flag (the user has been offered to save first).
void beginReceive(TransferState& state, const ReceivePolicy& policy);
// After a reception: the transfer choices are reset, the free-file records
// are rebuilt from their folder (models with free files), and the store
// refuses duplicates again.  Views are refreshed by the caller.
void endReceive();

// Clears every type's chosen flag and sets the view mode to 0: the end of
// every transmit and receive.
void resetTransferChoices();

// The date before which appointments and highlights count as old: today
// minus the "Delete after:" months when old schedule data is deleted, else
// the earliest date the program knows.
format::Date deleteBeforeDate();

// The questions the old-data check asks.
struct OldDataPrompts {
  // Yes/No question (title "Warning"): true for Yes.
  std::function<bool(const std::string& question)> askYesNo;
  // A warning shown once.
  std::function<void(const std::string& text)> warn;
};
// After a reception that ended without a message: offers to delete the old
// records received, and tells the user what is left to delete on the
// organizer.
void oldDataCheck(TransferState& state, const OldDataPrompts& prompts);

// The warning after old data were deleted on the PC (%s: the date).
inline constexpr const char* kOldDataOnOrganizerText =
    "There is old data in your RN unit.  To complete the old-data deletion, you must delete old appointments up to "
    "the date %s.  See the VANTO user manual.";

}  // namespace mivora::link
