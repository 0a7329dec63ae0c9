// Manage Files' Rename and Delete, with the questions about the free-file
// data that belongs to a data file.  The free files follow only once the
// data file itself was renamed or deleted.
#include <string>

#include "app/file_dialog.h"
#include "app/templates.h"
#include "app/window_text.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "files/free_file.h"
#include "platform/directory.h"
#include "platform/paths.h"
#include "startup/errors.h"
#include "startup/memory.h"

namespace mivora::app {

namespace {

// Control ids for the new-name entry and the label that shows the old path.
enum : std::int16_t { ID_NEW_NAME = 301, ID_OLD_NAME = 302 };

// The header counts six items, matching the entries below. The old-name label starts empty and is
// filled in at MSG_CREATE.
constexpr rud::DialogRecord kTemplate[] = {
    templateHeader(6, "Rename File", kDialogFrameStyle, 10, 8, 57, 8, TPL_RENAME),
    templateItem(rud::CLASS_STATIC, "Rename:", kLabelStyle, 2, 1, 7, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "", kLabelStyle, 10, 1, 44, 0, ID_OLD_NAME),
    templateItem(rud::CLASS_STATIC, "To:", kLabelStyle, 2, 3, 3, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_ENTRY, "", rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP, 10, 3, 41, 0, ID_NEW_NAME),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 14, 6, 10, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 32, 6, 10, 0, rud::DID_CANCEL),
};

constexpr std::uint32_t kYesNoCancel = rud::MB_QUESTION | rud::MB_YESNOCANCEL;

// Lives on runRenameDialog's stack and reaches renameProc as the creation parameter. renamed is
// the dialog's only result and is set only once the data file itself has moved.
struct RenameState {
  std::string oldPath;
  bool renamed = false;
};

std::string text(int id) { return std::string(rud::getString(id)); }

// DID_YES, DID_NO or DID_CANCEL; DID_NO at once when path has no free files.
int askAboutFreeFiles(rud::WindowHandle owner, const std::string& path, int verb) {
  if (!files::hasFreeFileData(path)) return rud::DID_NO;
  // The verb string, renamed or deleted, is put into the question so one text serves both actions.
  const std::string question = rud::formatString(rud::getString(rud::STR_FREE_FILE_DATA_QUESTION), {rud::getString(verb)});
  return rud::messageBox(rud::kDesktop, owner, question, text(rud::STR_WARNING), 1, kYesNoCancel);
}

// The check's message for a name that must be new.
int newNameProblem(FileSpec kind) {
  // Only a name that does not exist yet passes with 0. An existing read-only file counts as
  // existing, and both pattern cases are refused alike.
  switch (kind) {
    case FileSpec::MissingFile: return 0;
    case FileSpec::ExistingFile:
    case FileSpec::ReadOnlyFile: return rud::ERR_FILE_EXISTS;
    case FileSpec::PatternMatches:
    case FileSpec::PatternMatchesNothing: return rud::ERR_WILDCARDS_NOT_ALLOWED;
    case FileSpec::Directory: return rud::ERR_IS_SUBDIRECTORY;
    case FileSpec::Device: return rud::ERR_IS_DEVICE;
    case FileSpec::PathTooLong: return rud::ERR_PATH_TOO_LONG;
    case FileSpec::MissingDirectory: return rud::ERR_DIRECTORY_DOES_NOT_EXIST;
    case FileSpec::NotReadable: return rud::ERR_DISK_NOT_READABLE;
    case FileSpec::InvalidName: return rud::ERR_INVALID_FILE_NAME;
  }
  // Reached only for a value not listed in the switch.
  return rud::ERR_INVALID_FILE_NAME;
}

// The free-file step's own message replaces what the file layer left pending.
void reportFreeFileFailure(int verb) {
  startup::takePending(true);
  startup::setAndReport(rud::ERR_FREE_FILE_DATA_COULD_NOT_BE, rud::getString(verb));
}

// OK: false keeps the dialog.
bool renameTo(rud::WindowHandle hwnd, RenameState& s) {
  std::string typed = entryText(rud::windowFromId(hwnd, ID_NEW_NAME));
  while (!typed.empty() && typed.back() == ' ') typed.pop_back();
  // Trailing spaces are trimmed first, so an entry of only spaces keeps the dialog open without a
  // message.
  if (typed.empty()) return false;
  // A typed name is resolved against the folder of the file being renamed.
  const std::string newPath = resolveEntry(typed, platform::directoryPart(s.oldPath));
  // Any problem is reported and the dialog stays open so the name can be corrected.
  if (const int problem = newNameProblem(checkFileSpec(newPath)); problem != 0) {
    startup::setAndReport(problem);
    return false;
  }
  const int answer = askAboutFreeFiles(hwnd, s.oldPath, rud::STR_RENAMED);
  // Cancel closes the dialog; renamed is still false, so it ends as cancelled.
  if (answer == rud::DID_CANCEL) return true;
  const bool withFreeFiles = answer == rud::DID_YES;
  // Refused before anything moves, so free-file data already at the target is never overwritten.
  // The dialog closes.
  if (withFreeFiles && files::hasFreeFileData(newPath)) {
    startup::setAndReport(rud::ERR_FREE_FILE_DATA_COULD_NOT_BE, rud::getString(rud::STR_RENAMED));
    return true;
  }
  if (platform::renamePath(s.oldPath, newPath) != 0) {
    startup::setAndReport(rud::ERR_FILE_COULD_NOT_BE, rud::getString(rud::STR_RENAMED));
    return true;
  }
  // Set before the free-file step, so a free-file failure still leaves the dialog reporting the
  // data file as renamed.
  s.renamed = true;
  if (withFreeFiles && !files::renameFreeFiles(s.oldPath, newPath)) reportFreeFileFailure(rud::STR_RENAMED);
  return true;
}

rud::MResult renameProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  // This is read on every message. Before MSG_CREATE stores the pointer, it may be null, hence the
  // null checks below.
  auto* s = static_cast<RenameState*>(rud::windowRecord(hwnd)->instanceData);
  switch (msg) {
    case rud::MSG_CREATE: {
      // Stored before default processing so that messages sent during it already find the state. s
      // is read again because it was fetched before the store.
      rud::windowRecord(hwnd)->instanceData = reinterpret_cast<void*>(mp1);
      const rud::MResult r = rud::defDialogProc(hwnd, msg, mp1, mp2);
      s = reinterpret_cast<RenameState*>(mp1);
      if (s != nullptr) setShownText(rud::windowFromId(hwnd, ID_OLD_NAME), s->oldPath);
      // Keeps the typed name within the platform's path length.
      rud::sendMessage(rud::windowFromId(hwnd, ID_NEW_NAME), rud::MSG_EDIT_SETLIMIT,
                       static_cast<rud::MParam>(platform::pathLimit()), 0);
      return r;
    }
    case rud::MSG_CONTROL: {
      const std::int16_t id = rud::lowSigned(mp1);
      if (id == rud::DID_OK && s != nullptr) {
        // false from renameTo keeps the dialog open. true closes it with DID_OK only when the data
        // file was renamed.
        if (renameTo(hwnd, *s)) rud::dismissDialog(hwnd, s->renamed ? rud::DID_OK : rud::DID_CANCEL);
        return 1;
      }
      if (id == rud::DID_CANCEL) {
        rud::dismissDialog(hwnd, rud::DID_CANCEL);
        return 1;
      }
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    }
    case rud::MSG_DESTROY:
      // Cleared so the window no longer points at the caller's stack state.
      rud::windowRecord(hwnd)->instanceData = nullptr;
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    default: return rud::defDialogProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

std::span<const rud::DialogRecord> renameTemplate() { return kTemplate; }

bool runRenameDialog(rud::WindowHandle owner, const std::string& path) {
  RenameState state;
  state.oldPath = path;
  // The outcome is read from state, which renameProc filled in.
  rud::dialogBox(rud::kDesktop, owner, renameProc, 0, TPL_RENAME, reinterpret_cast<rud::MParam>(&state));
  return state.renamed;
}

void deleteWithQuestions(rud::WindowHandle owner, const std::string& path) {
  // The first question guards the data file itself. Anything but OK deletes nothing.
  const std::string question = rud::formatString(rud::getString(rud::STR_REALLY_DELETE), {path});
  if (rud::messageBox(rud::kDesktop, owner, question, text(rud::STR_WARNING), 1,
                      rud::MB_QUESTION | rud::MB_OKCANCEL) != rud::DID_OK) {
    return;
  }
  const int answer = askAboutFreeFiles(owner, path, rud::STR_DELETED);
  // Cancel at the free-file question also deletes nothing, not even the data file.
  if (answer == rud::DID_CANCEL) return;
  if (platform::removeFile(path) != 0) {
    startup::setAndReport(rud::ERR_FILE_COULD_NOT_BE, rud::getString(rud::STR_DELETED));
    return;
  }
  // Free files go only after the data file was removed and the answer was Yes. No leaves them in
  // place.
  if (answer == rud::DID_YES && !files::deleteFreeFiles(path)) reportFreeFileFailure(rud::STR_DELETED);
}

}  // namespace mivora::app
