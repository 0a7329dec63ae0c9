/*
 * Runs the Transmit, Receive and Synchronize note dialogs and the transfers behind the transmit,
 * receive, disk-file and synchronize commands, which installTransferHooks registers as command
 * hooks. A command opens a modal dialog and passes it a TransferDialog on its own stack as the
 * create parameter. The dialog opens the shared link::TransferState when it is created, and on OK
 * leaves that block for the command. The command then runs the transfer through runProgressWith,
 * where a TransferJob steps link::TransferProgress under the progress dialog. Plain and disk-file
 * commands free the block when they end, while synchronize keeps it through the hooks it calls
 * back into. Errors travel as pending startup messages: one is taken before a transfer and
 * reported after it.
 */
#include "app/transfer_dialogs.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_hooks.h"
#include "app/file_commands.h"
#include "app/file_dialog.h"
#include "app/progress_dialog.h"
#include "app/templates.h"
#include "app/views.h"
#include "app/window_text.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "files/data_file.h"
#include "link/device_codec.h"
#include "link/device_store_callbacks.h"
#include "link/disk_file_callbacks.h"
#include "link/device_transfer.h"
#include "link/link_session.h"
#include "link/synchronize.h"
#include "link/transfer_progress.h"
#include "platform/paths.h"
#include "startup/errors.h"
#include "store/engine.h"
#include "store/model_table.h"
#include "store/store_api.h"

namespace mivora::app {

namespace {

// Control ids of the Transmit and Receive templates below, looked up with windowFromId by the
// setup and accept functions.
enum : std::int16_t {
  ID_REMOVE_DUPLICATES = 313,
  ID_CHOOSE = 314,
  ID_REPLACE_MEMORY = 315,
  ID_MERGE_WITH_MEMORY = 316,
  ID_INTRO_1 = 318,
  ID_INTRO_2 = 319,
  ID_INTRO_3 = 320,
  ID_RECEIVE_OPTIONS = 321,
  ID_RECEIVE_FUNC_KEY = 462,
  ID_RECEIVE_FUNCTION_KEY = 463,
  ID_OTHER_OPTIONS = 464,
  ID_COMMENT_LABEL = 467,
  ID_COMMENT = 468,
  ID_FUNC_KEY_TWICE = 460,
  ID_FUNCTION_KEY = 461,
  ID_DATA_IN_OUT = 465,
};

// Without WS_VISIBLE these labels are created hidden; setUpTransmit, setUpReceive and syncNoteProc
// show the ones the model and transfer kind call for.
constexpr std::uint32_t kHiddenLabelStyle = rud::WS_GROUP;

// The header count of 17 matches the items that follow. The two key wordings both sit at column 6,
// row 6, so setUpTransmit shows exactly one of them.
constexpr rud::DialogRecord kTransmitTemplate[] = {
    templateHeader(17, "Transmit", kDialogFrameStyle, 8, 4, 63, 14, TPL_TRANSMIT),
    templateItem(rud::CLASS_STATIC, "On both the PC and the RN unit:", kLabelStyle, 2, 1, 31, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "1)", kLabelStyle, 3, 2, 2, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "Make sure the cable is connected.", kLabelStyle, 6, 2, 33, 0,
                 rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "On the RN unit:", kLabelStyle, 2, 4, 15, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "2)3)4)5)6)", kLabelStyle, 3, 5, 2, 3, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "Turn the RN unit ON.", kLabelStyle, 6, 5, 20, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, ", and press DATA IN/OUT if needed.", kHiddenLabelStyle, 26, 5, 34, 0,
                 ID_DATA_IN_OUT),
    templateItem(rud::CLASS_STATIC, "Press the FUNC key twice.", kHiddenLabelStyle, 6, 6, 25, 0, ID_FUNC_KEY_TWICE),
    templateItem(rud::CLASS_STATIC, "Press the FUNCTION key.", kHiddenLabelStyle, 6, 6, 23, 0, ID_FUNCTION_KEY),
    templateItem(rud::CLASS_STATIC, "Select DATA COMMUNICATION.", kLabelStyle, 6, 7, 26, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "Select RECEIVE.", kLabelStyle, 6, 8, 15, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "On the PC:", kLabelStyle, 2, 10, 10, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "6)", kLabelStyle, 3, 11, 2, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "Choose OK immediately to begin sending.", kLabelStyle, 6, 11, 39, 0,
                 rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 5, 13, 10, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 19, 13, 10, 0, rud::DID_CANCEL),
    templateItem(rud::CLASS_BUTTON, "C~hoose...", kButtonStyle, 33, 13, 12, 0, ID_CHOOSE),
};

// kRadio makes Merge and Replace radio choices in one group; kCheck has no CBS_RADIO, so Remove
// Duplicates is a plain checkbox that starts its own tab group.
constexpr std::uint32_t kRadio = rud::WS_VISIBLE | rud::CBS_RADIO;
constexpr std::uint32_t kCheck = rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP;

// The intro lines use rows 1 to 3, the same rows as the receive options, so Synchronize swaps one
// set for the other. The comment label and entry are shown only for disk-file receives, and the
// header count of 21 covers every item.
constexpr rud::DialogRecord kReceiveTemplate[] = {
    templateHeader(21, "Receive", kDialogFrameStyle, 6, 2, 67, 19, TPL_RECEIVE),
    templateItem(rud::CLASS_STATIC, "Receive Options:", kLabelStyle, 2, 1, 16, 0, ID_RECEIVE_OPTIONS),
    templateItem(rud::CLASS_CHECKBOX, "~Merge with Memory", kRadio | rud::WS_GROUP | rud::WS_TABSTOP, 4, 2, 22, 0,
                 ID_MERGE_WITH_MEMORY),
    templateItem(rud::CLASS_CHECKBOX, "~Replace Memory", kRadio, 4, 3, 22, 0, ID_REPLACE_MEMORY),
    templateItem(rud::CLASS_CHECKBOX, "Remove ~Duplicates", kCheck, 32, 2, 22, 0, ID_REMOVE_DUPLICATES),
    templateItem(rud::CLASS_STATIC, "You are starting the Synchronize procedure.  This procedure", kHiddenLabelStyle, 2,
                 1, 59, 0, ID_INTRO_1),
    templateItem(rud::CLASS_STATIC, "walks you through a receive and transmit process that", kHiddenLabelStyle, 2, 2,
                 53, 0, ID_INTRO_2),
    templateItem(rud::CLASS_STATIC, "reconciles any differences between the currently loaded PC file and the RN unit.",
                 kHiddenLabelStyle | rud::SS_WORDWRAP, 2, 3, 63, 1, ID_INTRO_3),
    templateItem(rud::CLASS_STATIC, "On both the PC and the RN unit:", kLabelStyle, 2, 5, 31, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "1) Make sure the cable is connected.", kLabelStyle, 3, 6, 36, 0,
                 rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "On the RN unit:", kLabelStyle, 2, 8, 15, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "2) Turn the unit on.", kLabelStyle, 3, 9, 20, 0, rud::DID_UNADDRESSED),
    // The three steps of each wording are one text broken at its blanks,
    // one step a line.
    templateItem(rud::CLASS_STATIC, "3) Press the FUNC key twice. 4) Select DATA COMM.         5) Select SEND.",
                 kHiddenLabelStyle | rud::SS_WORDWRAP, 3, 10, 29, 2, ID_RECEIVE_FUNC_KEY),
    templateItem(rud::CLASS_STATIC,
                 "3) Press the FUNCTION key.    4) Select DATA COMMUNICATION.  5) Select TRANSMIT (SEND).",
                 kHiddenLabelStyle | rud::SS_WORDWRAP, 3, 10, 30, 2, ID_RECEIVE_FUNCTION_KEY),
    templateItem(rud::CLASS_STATIC, "6) Select ALL DATA ITEMS.", kLabelStyle, 3, 13, 25, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "(For other options see Help.)", kLabelStyle, 32, 13, 29, 0, ID_OTHER_OPTIONS),
    templateItem(rud::CLASS_STATIC, "On the PC:", kLabelStyle, 2, 15, 10, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "7) Choose OK to prepare to receive.", kLabelStyle, 3, 16, 35, 0,
                 rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "Optional File Comment:", kHiddenLabelStyle, 40, 15, 22, 0, ID_COMMENT_LABEL),
    templateItem(rud::CLASS_ENTRY, "", rud::WS_TABSTOP | rud::WS_GROUP, 40, 16, 24, 0, ID_COMMENT),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 18, 18, 10, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 36, 18, 10, 0, rud::DID_CANCEL),
};

// The Synchronize notes: the lines the procedure words for the model, one
// label each, the unused ones hidden.
enum : std::int16_t { ID_NOTE_FIRST_LINE = 1 };
// Labels per Synchronize note; a vector with more lines shows only the first eight.
constexpr int kNoteLines = 8;

// Label for note line row, one row below its index and numbered from ID_NOTE_FIRST_LINE. For
// example, row 7 gets id 8 at y 8, leaving the OK button at y 10 within the header's yExtent of
// 12.
constexpr rud::DialogRecord noteLine(int row) {
  return templateItem(rud::CLASS_STATIC, "", kHiddenLabelStyle, 2, row + 1, 60, 0,
                      static_cast<std::int16_t>(ID_NOTE_FIRST_LINE + row));
}

// The header count kNoteLines + 1 covers the eight lines and OK. OK carries DID_CANCEL, the same
// result syncNoteProc dismisses with for any button.
constexpr rud::DialogRecord kHighlightNoteTemplate[] = {
    templateHeader(kNoteLines + 1, "Synchronize", kDialogFrameStyle, 7, 5, 65, kNoteLines + 4, TPL_SYNC_HIGHLIGHT_NOTE),
    noteLine(0), noteLine(1), noteLine(2), noteLine(3), noteLine(4), noteLine(5), noteLine(6), noteLine(7),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 27, kNoteLines + 2, 10, 0,
                 rud::DID_CANCEL),
};

// Same layout as the highlight note; only the template id differs, and runSyncNote chooses the
// note by that id.
constexpr rud::DialogRecord kCompletionNoteTemplate[] = {
    templateHeader(kNoteLines + 1, "Synchronize", kDialogFrameStyle, 7, 5, 65, kNoteLines + 4, TPL_SYNC_COMPLETION_NOTE),
    noteLine(0), noteLine(1), noteLine(2), noteLine(3), noteLine(4), noteLine(5), noteLine(6), noteLine(7),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 27, kNoteLines + 2, 10, 0,
                 rud::DID_CANCEL),
};

// The Warning box with OK and Cancel the capacity question uses.
constexpr std::uint32_t kQuestionOkCancel = rud::MB_QUESTION | rud::MB_OKCANCEL;

// Copies a string-table entry into a std::string for the message box calls.
std::string text(int id) { return std::string(rud::getString(id)); }

// Per-dialog state handed to transferDialogProc as the create parameter. It lives on the caller's
// stack for the whole modal dialogBox call and carries the user's answers back out.
struct TransferDialog {
  bool transmit = true;
  // kTransferPlain, kTransferDiskFile or kTransferSynchronize; it decides which controls the setup
  // functions show and what OK does.
  int kind = kTransferPlain;
  // Receive: the choices OK took, and the comment of a new disk file.
  link::ReceivePolicy policy;
  std::string comment;
};

// Shows the key wording the selected model uses, and the DATA IN/OUT hint only when the model has
// it. Choose is hidden for synchronize and disk-file sends.
void setUpTransmit(rud::WindowHandle hwnd, const TransferDialog& d) {
  const int model = store::selectedModelIndex();
  const bool shortWording = store::modelHas(model, store::MODEL_SHORT_KEY_WORDING);
  showControl(rud::windowFromId(hwnd, shortWording ? ID_FUNC_KEY_TWICE : ID_FUNCTION_KEY), true);
  showControl(rud::windowFromId(hwnd, ID_DATA_IN_OUT), store::modelHas(model, store::MODEL_DATA_IN_OUT));
  if (d.kind == kTransferSynchronize || d.kind == kTransferDiskFile)
    showControl(rud::windowFromId(hwnd, ID_CHOOSE), false);
  if (d.kind == kTransferSynchronize) rud::setFrameTitle(rud::queryWindow(hwnd, rud::QW_PARENT), "Synchronize");
}

// Merge and Remove Duplicates start checked, giving the default policy acceptReceive reads for a
// plain receive. For the other kinds all four option controls are hidden.
void setUpReceive(rud::WindowHandle hwnd, const TransferDialog& d) {
  const int model = store::selectedModelIndex();
  const bool shortWording = store::modelHas(model, store::MODEL_SHORT_KEY_WORDING);
  showControl(rud::windowFromId(hwnd, shortWording ? ID_RECEIVE_FUNC_KEY : ID_RECEIVE_FUNCTION_KEY), true);
  rud::sendMessage(rud::windowFromId(hwnd, ID_MERGE_WITH_MEMORY), rud::MSG_BUTTON_SETCHECK, 1, 0);
  rud::sendMessage(rud::windowFromId(hwnd, ID_REMOVE_DUPLICATES), rud::MSG_BUTTON_SETCHECK, 1, 0);
  // A plain receive keeps its options visible and needs no more setup.
  if (d.kind == kTransferPlain) return;
  for (std::int16_t id : {ID_REMOVE_DUPLICATES, ID_REPLACE_MEMORY, ID_MERGE_WITH_MEMORY, ID_RECEIVE_OPTIONS})
    showControl(rud::windowFromId(hwnd, id), false);
  if (d.kind == kTransferDiskFile) {
    showControl(rud::windowFromId(hwnd, ID_COMMENT_LABEL), true);
    const rud::WindowHandle entry = rud::windowFromId(hwnd, ID_COMMENT);
    // The limit of 80 matches the substr(0, 80) in acceptReceive; the entry is seeded with the
    // file's existing comment.
    rud::sendMessage(entry, rud::MSG_EDIT_SETLIMIT, 80, 0);
    showControl(entry, true);
    setEntryText(entry, d.comment);
  }
  // Synchronize shows its intro in the rows the hidden options left free and hides the Help
  // pointer.
  if (d.kind == kTransferSynchronize) {
    rud::setFrameTitle(rud::queryWindow(hwnd, rud::QW_PARENT), "Synchronize");
    showControl(rud::windowFromId(hwnd, ID_OTHER_OPTIONS), false);
    for (std::int16_t id : {ID_INTRO_1, ID_INTRO_2, ID_INTRO_3}) showControl(rud::windowFromId(hwnd, id), true);
  }
}

// Any nonzero answer to QUERYCHECK counts as checked.
bool isChecked(rud::WindowHandle hwnd, std::int16_t id) {
  return rud::sendMessage(rud::windowFromId(hwnd, id), rud::MSG_BUTTON_QUERYCHECK, 0, 0) != 0;
}

// OK of the Receive dialog: false keeps the dialog open.  The answer is
// DID_OK, or DID_YES when memory is to be replaced.
int acceptReceive(rud::WindowHandle hwnd, TransferDialog& d, link::TransferState& state) {
  // Counters restart on each OK press, whatever the kind, before any answer is decided.
  state.resetCounters();
  if (d.kind == kTransferDiskFile) {
    // The text is cut to 80 characters, the same limit the entry was given.
    d.comment = entryText(rud::windowFromId(hwnd, ID_COMMENT)).substr(0, 80);
    return rud::DID_OK;
  }
  // Synchronize reads no options, since they are hidden; d.policy stays default.
  if (d.kind != kTransferPlain) return rud::DID_OK;
  d.policy.removeDuplicates = isChecked(hwnd, ID_REMOVE_DUPLICATES);
  // Merge is the default: only a checked Replace Memory turns it off.
  d.policy.merge = !isChecked(hwnd, ID_REPLACE_MEMORY);
  // Replace first offers to save the current file; a zero answer from askSaveChanges returns 0 and
  // keeps the dialog open.
  if (!d.policy.merge && askSaveChanges(hwnd) == 0) return 0;
  // DID_YES tells receiveCommand to start a new file before receiving.
  return d.policy.merge ? rud::DID_OK : rud::DID_YES;
}

// OK of the Transmit dialog: false keeps the dialog open.
bool acceptTransmit(rud::WindowHandle hwnd, const TransferDialog& d, link::TransferState& state) {
  // As in acceptReceive, counters restart on each OK.
  state.resetCounters();
  // Only a plain transmit checks capacity here.
  if (d.kind != kTransferPlain) return true;
  // Nothing to send reports an error and keeps the dialog open. Too much data asks first, and only
  // OK goes ahead; every other capacity answer proceeds.
  switch (link::checkCapacity(state)) {
    case link::CAPACITY_NOTHING_TO_SEND: startup::setAndReport(rud::ERR_NO_DATA_TO_SEND); return false;
    case link::CAPACITY_EXCEEDED:
      return rud::messageBox(rud::kDesktop, hwnd, text(rud::STR_TOO_MUCH_DATA_QUESTION), text(rud::STR_WARNING), 1,
                             kQuestionOkCancel) == rud::DID_OK;
    default: return true;
  }
}

// The help topic of a transfer dialog by its kind and direction.
std::string_view transferHelpContext(const TransferDialog& d) {
  if (d.kind == kTransferSynchronize) return "DH_TRAN_UPDAT";
  if (d.kind == kTransferDiskFile) return d.transmit ? "DH_TRFL_XMIT" : "DH_TRFL_RECV";
  return d.transmit ? "DH_TRAN_XMIT" : "DH_TRAN_RECV";
}

// One procedure serves both Transmit and Receive. d is read from the window record on every
// message and is null until MSG_CREATE stores it.
rud::MResult transferDialogProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  auto* d = static_cast<TransferDialog*>(rud::windowRecord(hwnd)->instanceData);
  switch (msg) {
    case rud::MSG_CREATE: {
      // Stored before defDialogProc runs, so any message delivered while it works already finds
      // the TransferDialog.
      rud::windowRecord(hwnd)->instanceData = reinterpret_cast<void*>(mp1);
      const rud::MResult r = rud::defDialogProc(hwnd, msg, mp1, mp2);
      d = reinterpret_cast<TransferDialog*>(mp1);
      if (d == nullptr) return r;
      // Opens the shared state block and records direction and kind in it before the setup
      // functions shape the controls.
      link::TransferState* state = link::openTransferState();
      if (state == nullptr) return 0;
      state->transmit = d->transmit;
      state->diskFile = d->kind == kTransferDiskFile;
      state->synchronize = d->kind == kTransferSynchronize;
      if (d->transmit) {
        setUpTransmit(hwnd, *d);
      } else {
        setUpReceive(hwnd, *d);
      }
      return r;
    }
    case rud::MSG_CONTROL: {
      const std::int16_t id = rud::lowSigned(mp1);
      link::TransferState* state = link::transferState();
      // OK dismisses only when the accept function agrees. Otherwise the dialog stays open, but
      // the message still counts as handled.
      if (id == rud::DID_OK && d != nullptr && state != nullptr) {
        if (d->transmit) {
          if (acceptTransmit(hwnd, *d, *state)) rud::dismissDialog(hwnd, rud::DID_OK);
        } else if (const int result = acceptReceive(hwnd, *d, *state); result != 0) {
          rud::dismissDialog(hwnd, result);
        }
        return 1;
      }
      // Choose runs the function chooser over this dialog, then puts the focus back on OK.
      if (id == ID_CHOOSE) {
        runChooseFunctionsDialog(hwnd, kChooseSeveralTypes | kChooseRecordsOffered);
        rud::setFocus(rud::windowFromId(hwnd, rud::DID_OK));
        return 1;
      }
      if (id == rud::DID_CANCEL) {
        // Synchronize owns the block until its procedure ends; freeing it
        // here would pull it from under the steps still to come.
        const bool synchronizing = d != nullptr && d->kind == kTransferSynchronize;
        // Cancelling synchronize's transmit step drops the whole selection, while the block itself
        // stays with synchronize.
        if (synchronizing && d->transmit) link::clearWholeSelection();
        if (!synchronizing) link::freeTransferState();
        rud::dismissDialog(hwnd, rud::DID_CANCEL);
        return 1;
      }
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    }
    case rud::MSG_HELP:
      // The help topic follows kind and direction, through transferHelpContext.
      if (d != nullptr) rud::showHelpContext(transferHelpContext(*d));
      return 1;
    case rud::MSG_DESTROY:
      // Cleared because the TransferDialog lives on the caller's stack and goes away once
      // dialogBox returns.
      rud::windowRecord(hwnd)->instanceData = nullptr;
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    default: return rud::defDialogProc(hwnd, msg, mp1, mp2);
  }
}

rud::MResult syncNoteProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  switch (msg) {
    case rud::MSG_CREATE: {
      const rud::MResult r = rud::defDialogProc(hwnd, msg, mp1, mp2);
      // mp1 is the vector runSyncNote passes by address; a null one leaves every line hidden.
      const auto* lines = reinterpret_cast<const std::vector<std::string>*>(mp1);
      if (lines == nullptr) return r;
      // Fills one label per line, up to kNoteLines; labels past the vector's size stay hidden.
      for (int i = 0; i < kNoteLines && i < static_cast<int>(lines->size()); ++i) {
        const rud::WindowHandle label = rud::windowFromId(hwnd, static_cast<std::int16_t>(ID_NOTE_FIRST_LINE + i));
        setShownText(label, (*lines)[static_cast<std::size_t>(i)]);
        showControl(label, true);
      }
      return r;
    }
    case rud::MSG_CONTROL:
      // Any button ends the note.
      rud::dismissDialog(hwnd, rud::DID_CANCEL);
      return 1;
    default: return rud::defDialogProc(hwnd, msg, mp1, mp2);
  }
}

// The vector is passed by address, and the modal dialogBox returns before the caller's vector can
// go away.
void runSyncNote(rud::WindowHandle owner, std::int16_t templateId, const std::vector<std::string>& lines) {
  rud::dialogBox(rud::kDesktop, owner, syncNoteProc, 0, templateId, reinterpret_cast<rud::MParam>(&lines));
}

// One link step per step(): the progress dialog posts a message for each.
class TransferJob final : public ProgressJob {
 public:
  explicit TransferJob(link::TransferProgress& progress) : progress_(progress) {}
  // Inverts the answer of TransferProgress::step for the progress dialog.
  bool step() override { return !progress_.step(); }
  void cancel() override { progress_.requestCancel(); }
  void finish() override {
    // A dialog closed before the machine finished leaves no port open.
    if (!progress_.finished()) link::linkSession().reset();
  }
  // Counts records from the shared state block; total stays 0, and the bar uses barDone and
  // barTotal instead.
  std::uint32_t done() const override { return link::transferState()->recordsDone; }
  std::uint32_t total() const override { return 0; }
  // The bar is full only once the machine has finished: the bytes on the
  // wire may outgrow the estimate (repeats go as their occurrences), and a
  // full bar with records still going says the transfer is done when it is not.
  std::uint32_t barDone() const override {
    // With a total of 1000 and 1200 bytes sent before the end, the bar shows 999; once finished it
    // shows 1200. A zero total passes barDone through, so total - 1 never wraps.
    const std::uint32_t total = progress_.barTotal();
    if (progress_.finished() || total == 0) return progress_.barDone();
    return std::min(progress_.barDone(), total - 1);
  }
  std::uint32_t barTotal() const override { return progress_.barTotal(); }
  std::string statusLine() const override { return progress_.statusLine(); }

 private:
  // A reference: runProgressWith keeps both the TransferProgress and the job on its stack for the
  // whole dialog.
  link::TransferProgress& progress_;
};

}  // namespace

// The kilobyte scale of a receive for the model's capacity.
std::string receiveScale(std::uint32_t capacity) {
  // Picks the smallest of four scales that covers capacity. For example, 50000 bytes gets the 0K
  // to 64K scale in 16K steps, and anything over 128000 gets the 256K scale.
  if (capacity <= 32000) return "0K          8K         16K         24K         32K";
  if (capacity <= 64000) return "0K         16K         32K         48K         64K";
  if (capacity <= 128000) return "0K         32K         64K         96K        128K";
  return "0K         64K        128K        192K        256K";
}

// The old-data check's questions in message boxes.
link::OldDataPrompts oldDataPrompts(rud::WindowHandle owner) {
  // Both prompts capture owner by value and open message boxes over it; askYesNo is true only for
  // a Yes answer.
  link::OldDataPrompts prompts;
  prompts.askYesNo = [owner](const std::string& question) {
    return rud::messageBox(rud::kDesktop, owner, question, text(rud::STR_WARNING), 1, rud::MB_QUESTION | rud::MB_YESNO) ==
           rud::DID_YES;
  };
  prompts.warn = [owner](const std::string& warning) {
    rud::messageBox(rud::kDesktop, owner, warning, text(rud::STR_WARNING), 1, rud::MB_EXCLAMATION | rud::MB_OK);
  };
  return prompts;
}

std::span<const rud::DialogRecord> transferTemplates() {
  // Joined once, on the first call, in the order Transmit, Receive, highlight note, completion
  // note; the static keeps the returned span valid.
  static const std::vector<rud::DialogRecord> joined = [] {
    std::vector<rud::DialogRecord> all(std::begin(kTransmitTemplate), std::end(kTransmitTemplate));
    all.insert(all.end(), std::begin(kReceiveTemplate), std::end(kReceiveTemplate));
    all.insert(all.end(), std::begin(kHighlightNoteTemplate), std::end(kHighlightNoteTemplate));
    all.insert(all.end(), std::begin(kCompletionNoteTemplate), std::end(kCompletionNoteTemplate));
    return all;
  }();
  return joined;
}

// The result collapses to DID_OK or DID_CANCEL; d stays on this stack for the whole modal call.
int runTransmitDialog(rud::WindowHandle owner, int kind) {
  TransferDialog d;
  d.transmit = true;
  d.kind = kind;
  const int result =
      rud::dialogBox(rud::kDesktop, owner, transferDialogProc, 0, TPL_TRANSMIT, reinterpret_cast<rud::MParam>(&d));
  return result == rud::DID_OK ? rud::DID_OK : rud::DID_CANCEL;
}

namespace {

// The progress dialog over the block's transfer with callbacks; recordsTotal
// (a disk file's records) fills the bar by records instead of bytes.  The
// pending message is shown; true when there was none.
bool runProgressWith(rud::WindowHandle owner, link::TransferState& state, link::RecordCallbacks& callbacks,
                     link::DeviceCodec& codec, int recordsPhrase, long recordsTotal) {
  // Uses the one link session and the shared block. Taking the pending message before start drops
  // any left from earlier steps, so a message pending after the dialog came from this transfer.
  link::TransferProgress progress(link::linkSession(), state, recordsPhrase);
  startup::takePending(true);
  progress.start(link::serialSettingsFromOptions(), callbacks, codec);
  // Only a positive record total switches the bar to records; 0 keeps it on bytes.
  if (recordsTotal > 0) progress.setRecordsTotal(static_cast<std::uint32_t>(recordsTotal));
  ProgressTexts texts;
  texts.title = text(state.transmit ? rud::STR_TITLE_TRANSMISSION_PROGRESS : rud::STR_TITLE_RECEIVE_PROGRESS);
  texts.line = progress.statusLine();
  texts.countForm = text(state.transmit ? rud::STR_COUNT_TRANSMITTED : rud::STR_COUNT_RECEIVED);
  texts.stepsPerMessage = 1;
  // Receives get a kilobyte scale sized from bytesTotal and a bytes label; transmit sets neither.
  if (!state.transmit) {
    texts.scale = receiveScale(state.bytesTotal);
    texts.percentLabel = "Bytes Received:";
  }
  TransferJob job(progress);
  runProgressDialog(owner, job, texts);
  // A pending message after the dialog means the transfer did not end cleanly. It is reported,
  // synchronize's selection is cleared, and the old-data check is skipped.
  const int pending = startup::takePending(true);
  if (pending != 0) {
    startup::report(pending);
    if (state.synchronize) link::clearWholeSelection();
    return false;
  }
  // A clean receive runs the old-data check, which asks and warns through message boxes.
  if (!state.transmit) link::oldDataCheck(state, oldDataPrompts(owner));
  return true;
}

}  // namespace

// Runs a transfer of the store's records for the selected model. Without a state block it returns
// false at once.
bool runTransferProgress(rud::WindowHandle owner, int recordsPhrase) {
  link::TransferState* state = link::transferState();
  if (state == nullptr) return false;
  const bool synchronizing = state->synchronize;
  bool clean = false;
  {
    link::DeviceRecordCodec codec;
    link::StoreRecordCallbacks callbacks(*state, codec, store::selectedModelIndex());
    clean = runProgressWith(owner, *state, callbacks, codec, recordsPhrase, 0);
  }
  // Synchronize keeps the block for its later steps.
  if (!synchronizing) link::freeTransferState();
  return clean;
}

// Sends a disk file's records instead of the store's. The file is opened after the dialog, so the
// state block already exists by then.
void diskFileTransmit(rud::WindowHandle owner, const std::string& path) {
  if (runTransmitDialog(owner, kTransferDiskFile) != rud::DID_OK) return;
  link::TransferState* state = link::transferState();
  if (state == nullptr) return;
  {
    link::DeviceRecordCodec codec;
    link::DiskFileSendCallbacks callbacks(*state, store::selectedModelIndex());
    startup::takePending(true);
    if (!callbacks.open(path)) {
      // A file that is not a data file and left no message of its own gets the not-a-data-file
      // message naming the path; whatever is pending is then reported.
      if (callbacks.notDataFile() && startup::takePending(false) == 0) startup::setPending(rud::ERR_NOT_A_DATA_FILE, path);
      startup::report(startup::takePending(true));
    } else if (runProgressWith(owner, *state, callbacks, codec, rud::STR_ALL_RECORDS, callbacks.recordsToSend()) &&
               callbacks.readFailed()) {
      // The link finished, but the file's records were cut short.
      startup::setAndReport(callbacks.readFailureMessage(), callbacks.readFailureText());
    }
  }
  // Freed on every path once the dialog has returned OK.
  link::freeTransferState();
}

// The comment of a data file that already exists, to start the entry with.
std::string existingComment(const std::string& path) {
  std::string description;
  // Only an existing file that opens as a data file gives its description; a failed open clears
  // any partial text.
  if (platform::examinePath(path) == platform::PathKind::File && files::DataFile::open(path, &description) == nullptr) description.clear();
  // Drops any message the open left pending, so a missing or foreign file starts the entry empty
  // without a report.
  startup::takePending(true);
  return description;
}

void diskFileReceive(rud::WindowHandle owner, const std::string& path) {
  link::ReceivePolicy policy;
  std::string comment = existingComment(path);
  if (runReceiveDialog(owner, kTransferDiskFile, policy, comment) == rud::DID_CANCEL) return;
  link::TransferState* state = link::transferState();
  if (state == nullptr) return;
  state->transmit = false;
  // The selected model's capacity sizes the receive's kilobyte scale.
  state->bytesTotal = store::selectedModel().capacity;
  {
    link::DeviceRecordCodec codec;
    link::DiskFileReceiveCallbacks callbacks(*state, codec, store::selectedModelIndex());
    startup::takePending(true);
    // A failed create reports its pending message and skips the transfer.
    if (!callbacks.create(path, comment)) {
      startup::report(startup::takePending(true));
    } else {
      const bool clean = runProgressWith(owner, *state, callbacks, codec, rud::STR_ALL_RECORDS, 0);
      // finish gets true only when the link ended cleanly and no write failed. A failed finish, or
      // a clean link with a write failure, reports what is pending.
      if (!callbacks.finish(clean && !callbacks.writeFailed()) || (clean && callbacks.writeFailed()))
        startup::report(startup::takePending(true));
    }
  }
  link::freeTransferState();
}

void diskFileTransferCommand(rud::WindowHandle owner) {
  if (!viewsAgree()) return;
  const std::optional<DiskTransferChoice> choice = runDiskTransferChooser(owner);
  if (!choice) return;
  // The chooser's button picks the direction; the transfer choices are reset after either one.
  if (choice->button == kTransmitButton) {
    diskFileTransmit(owner, choice->path);
  } else {
    diskFileReceive(owner, choice->path);
  }
  link::resetTransferChoices();
}

void transmitCommand(rud::WindowHandle owner) {
  if (!viewsAgree()) return;
  // An empty store reports nothing to send before any dialog opens.
  if (store::totalBytes() == 0) {
    startup::setAndReport(rud::ERR_NO_DATA_TO_SEND);
    return;
  }
  if (runTransmitDialog(owner, kTransferPlain) == rud::DID_OK) {
    // Filters are suspended only around the transfer and resumed straight after it.
    store::filterOp(store::FILTER_SUSPEND_ALL);
    // The only-selected view mode picks which records phrase the progress dialog shows.
    const bool selectedOnly = (store::viewMode() & store::VIEW_ONLY_SELECTED) != 0;
    runTransferProgress(owner, selectedOnly ? rud::STR_SELECTED_RECORDS : rud::STR_ALL_RECORDS);
    store::filterOp(store::FILTER_RESUME_ALL);
  }
  // The block, the transfer choices and the views are reset whether OK or Cancel ended the dialog.
  link::freeTransferState();
  link::resetTransferChoices();
  refreshAllViews();
}

// comment goes both ways: it seeds the entry and gets the edited text back. policy and comment are
// written only on OK or Yes; every other result returns DID_CANCEL.
int runReceiveDialog(rud::WindowHandle owner, int kind, link::ReceivePolicy& policy, std::string& comment) {
  TransferDialog d;
  d.transmit = false;
  d.kind = kind;
  d.comment = comment;
  const int result =
      rud::dialogBox(rud::kDesktop, owner, transferDialogProc, 0, TPL_RECEIVE, reinterpret_cast<rud::MParam>(&d));
  if (result != rud::DID_OK && result != rud::DID_YES) return rud::DID_CANCEL;
  policy = d.policy;
  comment = d.comment;
  return result;
}

void receiveCommand(rud::WindowHandle owner) {
  if (!viewsAgree()) return;
  link::ReceivePolicy policy;
  std::string comment;
  const int answer = runReceiveDialog(owner, kTransferPlain, policy, comment);
  if (answer == rud::DID_CANCEL) return;
  if (answer == rud::DID_YES) {
    // The user was offered to save in the dialog: New empties the store and
    // leaves the file untitled.
    store::setModified(store::MODIFIED_ANY, 0);
    // The modified flags were cleared first, because the save question was already asked in
    // acceptReceive.
    newFileCommand(owner);
  }
  // The receive runs only if a state block exists; freeTransferState and endReceive follow on
  // every path past the dialog.
  if (link::TransferState* state = link::transferState()) {
    link::beginReceive(*state, policy);
    runTransferProgress(owner, rud::STR_ALL_RECORDS);
  }
  link::freeTransferState();
  link::endReceive();
  refreshAllViews();
}

// Each hook opens one dialog for link::synchronize, and all of them capture owner by value. The
// receive and transmit hooks pass kTransferSynchronize, so those dialogs hide their options and
// leave the block to synchronize.
link::SynchronizeHooks synchronizeHooks(rud::WindowHandle owner) {
  link::SynchronizeHooks hooks;
  hooks.receiveDialog = [owner](link::TransferState&) {
    link::ReceivePolicy policy;
    std::string comment;
    return runReceiveDialog(owner, kTransferSynchronize, policy, comment) != rud::DID_CANCEL;
  };
  hooks.progressDialog = [owner](link::TransferState&) { return runTransferProgress(owner, rud::STR_ALL_RECORDS); };
  hooks.highlightNote = [owner](const std::vector<std::string>& lines) {
    runSyncNote(owner, TPL_SYNC_HIGHLIGHT_NOTE, lines);
  };
  hooks.transmitDialog = [owner](link::TransferState&) {
    return runTransmitDialog(owner, kTransferSynchronize) == rud::DID_OK;
  };
  hooks.completionNote = [owner](const std::vector<std::string>& lines) {
    runSyncNote(owner, TPL_SYNC_COMPLETION_NOTE, lines);
  };
  return hooks;
}

void synchronizeCommand(rud::WindowHandle owner) {
  if (!viewsAgree()) return;
  link::synchronize(synchronizeHooks(owner));
  // Views are refreshed after synchronize returns, however it ended.
  refreshAllViews();
}

// Registers the four command entry points in the shared command hooks.
void installTransferHooks() {
  commandHooks().diskFileTransfer = diskFileTransferCommand;
  commandHooks().synchronize = synchronizeCommand;
  commandHooks().transmit = transmitCommand;
  commandHooks().receive = receiveCommand;
}

}  // namespace mivora::app
