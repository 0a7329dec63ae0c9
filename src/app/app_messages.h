#pragma once
// The application's own messages (numbers from 4096 up) and the command ids
// that only the application windows know.
#include "cpmsrc/commands.h"
#include "cpmsrc/rud_types.h"

namespace mivora::app {

enum AppMessage : rud::MessageId {
  // A view rebuilds its list: mp1 the line to stand on (or 0), mp2 the load mode.
  APP_REFRESH = 4097,
  // A view searches for the find request at mp1, from the first record.
  APP_FIND_NEXT = 4098,
  // A view searches for the find request at mp1, after the current record.
  APP_FIND_AGAIN = 4099,
  // mp1 file name (null: the current file), mp2 LoadFlags.
  APP_MERGE_FILE = 4100,
  // Writes the store to the current file; the result is 0 when it was written.
  APP_SAVE_FILE = 4101,
  // Asked of every view before the store is written, replaced or sent: a
  // nonzero answer refuses (the view has told the user why).
  APP_QUERY_COMMIT = 4102,
  // As APP_MERGE_FILE, with the store accepting duplicates while it reads.
  APP_OPEN_FILE = 4103,
  // A view builds its title again.
  APP_UPDATE_TITLE = 4104,
  // The shared work buffer came back from a borrower: refill the list lines.
  APP_RELOAD_LIST = 4105,
  // A view that is about to be replaced keeps its position in its ViewData;
  // the result points to the ViewData.
  APP_VIEW_RELEASE = 4106,
  // The display options changed: a calendar reopens in the chosen form.
  APP_DISPLAY_CHANGED = 4107,
  // The store was written: mp1 0 when a view's undo no longer applies.
  APP_FILE_SAVED = 4108,
  // The model may have changed: the function buttons follow its features.
  APP_CHECK_MODEL = 4109,
  // Posted by a progress dialog to itself: do the next piece of work.
  APP_PROGRESS_STEP = 4110,
  // The message loop noticed a request to stop (terminal closed, SIGTERM):
  // unsaved records go to a recovery file, then the program ends.
  APP_EMERGENCY_EXIT = 4111,
};

// APP_MERGE_FILE and APP_OPEN_FILE flags.
inline constexpr int kLoadMerge = 0x1;
inline constexpr int kLoadReportEmpty = 0x2;

// Closes the view that has the focus (Ctrl+F4).
inline constexpr rud::CommandId CMD_CLOSE_VIEW = 105;

}  // namespace mivora::app
