// "File Information": the current file's name and comment, and what the
// store holds of each record type.
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/dialogs.h"
#include "app/templates.h"
#include "app/window_text.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "files/data_file.h"
#include "files/file_summary.h"
#include "startup/memory.h"
#include "store/store_api.h"

namespace mivora::app {

namespace {

enum : std::int16_t {
  ID_COMMENT = 304,
  ID_FILE_NAME = 305,
  ID_SUMMARY = 306,
  ID_TOTAL_RECORDS = 323,
  ID_TOTAL_BYTES = 324,
};

// The first header argument, 11, equals the number of items below, so it has to change whenever an
// item is added or removed.
constexpr rud::DialogRecord kTemplate[] = {
    templateHeader(11, "File Information", kDialogFrameStyle, 9, 1, 61, 21, TPL_FILE_INFORMATION),
    templateItem(rud::CLASS_STATIC, "File Name:", kLabelStyle, 3, 2, 10, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "", kLabelStyle, 14, 2, 44, 0, ID_FILE_NAME),
    templateItem(rud::CLASS_STATIC, "File ~Comments:", kLabelStyle | rud::SS_HOTKEYS, 3, 4, 15, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_ENTRY, "", rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP, 3, 5, 55, 0, ID_COMMENT),
    templateItem(rud::CLASS_LISTBOX, "Record Summary",
                 rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP | rud::LS_TITLE | rud::LS_VIEWONLY, 3, 7, 55, 10,
                 ID_SUMMARY),
    templateItem(rud::CLASS_STATIC, "Total Records:", kLabelStyle, 3, 18, 14, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "", kLabelStyle, 18, 18, 8, 0, ID_TOTAL_RECORDS),
    templateItem(rud::CLASS_STATIC, "Total Bytes:", kLabelStyle, 30, 18, 12, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "", kLabelStyle, 43, 18, 10, 0, ID_TOTAL_BYTES),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 15, 20, 11, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 34, 20, 11, 0, rud::DID_CANCEL),
};

// Lives on the stack of runFileInformationDialog. The window's instanceData points at it from
// MSG_CREATE until MSG_DESTROY.
struct InfoState {
  // Texts the statics show (not copied by them).
  std::string fileName;
  std::string totalRecords;
  std::string totalBytes;
};

// Returns null when hwnd has no window record, so callers can test the result instead of reaching
// into a missing record.
InfoState* stateOf(rud::WindowHandle hwnd) {
  rud::WindowRecord* w = rud::windowRecord(hwnd);
  return w == nullptr ? nullptr : static_cast<InfoState*>(w->instanceData);
}

// False when a line could not be added (memory is then low).
bool fill(rud::WindowHandle hwnd, InfoState& s) {
  s.fileName = displayName();
  setShownText(rud::windowFromId(hwnd, ID_FILE_NAME), s.fileName);

  const rud::WindowHandle comment = rud::windowFromId(hwnd, ID_COMMENT);
  // The length limit is the same kMaxDescription cap that takeComment applies on OK. An entry
  // holding a longer comment is still cut there before it is stored.
  rud::sendMessage(comment, rud::MSG_EDIT_SETLIMIT, static_cast<rud::MParam>(files::kMaxDescription), 0);
  setEntryText(comment, appState().fileComment);

  const rud::WindowHandle list = rud::windowFromId(hwnd, ID_SUMMARY);
  std::uint64_t records = 0;
  std::uint64_t bytes = 0;
  // position counts the lines inserted so far, so each type's line goes below the previous one. A
  // negative reply from MSG_LIST_INSERT ends the fill early, and both totals are then left blank.
  int position = 0;
  for (const files::TypeTotals& t : files::activeTypeTotals()) {
    const std::string line = files::typeTotalsLine(t);
    // The insert takes an array of text pointers; makePair(position, 1) passes the line's place
    // and a count of one.
    const char* texts[] = {line.c_str()};
    if (rud::sendMessage(list, rud::MSG_LIST_INSERT, rud::makePair(position, 1), reinterpret_cast<rud::MParam>(texts)) <
        0) {
      return false;
    }
    ++position;
    records += t.records;
    bytes += t.bytes;
  }
  // Both totals are summed in 64 bits. For example, types holding 12 and 3 records show "15". The
  // strings are kept in the state because the statics do not copy them.
  s.totalRecords = std::to_string(records);
  s.totalBytes = std::to_string(bytes);
  setShownText(rud::windowFromId(hwnd, ID_TOTAL_RECORDS), s.totalRecords);
  setShownText(rud::windowFromId(hwnd, ID_TOTAL_BYTES), s.totalBytes);
  return true;
}

// Without memory for the entry's copy the comment stays as it was rather
// than being emptied.
void takeComment(rud::WindowHandle hwnd) {
  std::optional<std::string> typed = queryEntryText(rud::windowFromId(hwnd, ID_COMMENT));
  if (!typed) return;
  std::string comment = std::move(*typed);
  // A longer text is cut to kMaxDescription characters before it is compared.
  if (comment.size() > files::kMaxDescription) comment.resize(files::kMaxDescription);
  // An unchanged comment returns early, so pressing OK without editing does not mark the store
  // modified.
  if (comment == appState().fileComment) return;
  appState().fileComment = comment;
  store::setModified(store::MODIFIED_ANY, 1);
}

rud::MResult fileInformationProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  switch (msg) {
    case rud::MSG_CREATE: {
      // instanceData is set before default processing so that stateOf can find the state during
      // the rest of creation.
      rud::windowRecord(hwnd)->instanceData = reinterpret_cast<void*>(mp1);
      const rud::MResult r = rud::defDialogProc(hwnd, msg, mp1, mp2);
      // If a list line cannot be added, the low-memory flag is raised and the dialog is closed as
      // Cancel, so no comment is taken.
      if (InfoState* s = stateOf(hwnd); s != nullptr && !fill(hwnd, *s)) {
        startup::lowMemory(true);
        rud::dismissDialog(hwnd, rud::DID_CANCEL);
      }
      return r;
    }
    case rud::MSG_CONTROL:
      // The comment is read only on OK, before the dialog is dismissed. Cancel drops any edits.
      if (rud::lowSigned(mp1) == rud::DID_OK) {
        takeComment(hwnd);
        rud::dismissDialog(hwnd, rud::DID_OK);
        return 1;
      }
      if (rud::lowSigned(mp1) == rud::DID_CANCEL) {
        rud::dismissDialog(hwnd, rud::DID_CANCEL);
        return 1;
      }
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    case rud::MSG_HELP: rud::showHelpContext("MH_FILE_INFO"); return 1;
    case rud::MSG_DESTROY:
      // instanceData is cleared so that stateOf returns null after the stack-held state has gone.
      rud::windowRecord(hwnd)->instanceData = nullptr;
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    default: return rud::defDialogProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

std::span<const rud::DialogRecord> fileInformationTemplate() { return kTemplate; }

int runFileInformationDialog(rud::WindowHandle owner) {
  // The address of state reaches the procedure as mp1 of MSG_CREATE.
  InfoState state;
  return rud::dialogBox(rud::kDesktop, owner, fileInformationProc, 0, TPL_FILE_INFORMATION,
                        reinterpret_cast<rud::MParam>(&state));
}

}  // namespace mivora::app
