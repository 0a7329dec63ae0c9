// The file dialog's modes: Open, Merge, Save As, Manage Files, the plain
// chooser and Disk File Transfer, and the hooks the main window calls.
#include <optional>

#include "app/app_state.h"
#include "app/command_hooks.h"
#include "app/file_dialog.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/viewer/viewer.h"
#include "files/data_file.h"
#include "files/free_file.h"
#include "platform/directory.h"
#include "platform/paths.h"
#include "startup/errors.h"
#include "startup/memory.h"

namespace mivora::app {

namespace {

// The data file's pattern and extension, shared through dataFileRequest by Open, Merge, Save As,
// Manage Files and Disk File Transfer.
constexpr std::string_view kDataFilePattern = "*.DXA";
constexpr std::string_view kDataFileExtension = ".DXA";
constexpr std::string_view kPrintFileExtension = ".TXT";
constexpr std::string_view kPrintFileTitle = "Print to File";

// Copies the string table entry for id, so the request keeps its own text.
std::string text(int id) { return std::string(rud::getString(id)); }

// Open and Merge take only a readable data file.
bool validateDataFile(const std::string& path) {
  // A file checkDataFile refuses gets ERR_NOT_A_DATA_FILE with its path, but only when no other
  // error is already pending, so a more precise reason is what gets reported; returning false
  // keeps the dialog open, as validate requires.
  if (files::checkDataFile(path)) return true;
  if (startup::takePending(false) == 0) startup::setPending(rud::ERR_NOT_A_DATA_FILE, path);
  startup::report(startup::takePending(true));
  return false;
}

// The request every data file mode starts from: mode stays MustExist and directory and name stay
// empty, so the dialog starts in the remembered folder unless the caller sets them.
FileDialogRequest dataFileRequest(FileDialogKind kind, int title, const char* help) {
  FileDialogRequest r;
  r.kind = kind;
  r.title = text(title);
  r.pattern = kDataFilePattern;
  r.defaultExtension = kDataFileExtension;
  r.helpContext = help;
  return r;
}

// The open file's records live in the store: renaming, deleting or
// receiving into it on disk would leave Save writing to a name the user gave
// away, or replace what was received.
bool isOpenDataFile(const std::string& path) {
  // Comparing absolute paths lets a relative entry match the open file's full name; while
  // currentFile is empty no path counts as open.
  return !appState().currentFile.empty() &&
         platform::absolutePath(path) == platform::absolutePath(appState().currentFile);
}

void reportFileIsOpen(rud::WindowHandle owner) {
  rud::messageBox(rud::kDesktop, owner, kFileIsOpenText, text(rud::STR_ERROR), 1, rud::MB_HAND | rud::MB_OK);
}

void viewWithoutLowMemoryReaction(const std::string& path) {
  // Switches the low memory reaction off while the viewer runs, then restores the earlier setting
  // rather than forcing it back on.
  const bool armed = startup::lowMemoryArmed();
  startup::setLowMemoryArmed(false);
  rud::viewFile(path);
  startup::setLowMemoryArmed(armed);
}

// View returns early, and Rename and Delete open over the dialog itself; any other button does
// nothing here, and the dialog refills its file list afterwards.
void manageAction(rud::WindowHandle dialog, std::int16_t button, const std::string& path) {
  if (button == kViewButton) {
    viewWithoutLowMemoryReaction(path);
    return;
  }
  if (button == kRenameButton) runRenameDialog(dialog, path);
  if (button == kDeleteButton) deleteWithQuestions(dialog, path);
}

}  // namespace

std::optional<std::string> runOpenDialog(rud::WindowHandle owner) {
  // Open gives a path only when the dialog closed with OK after validateDataFile accepted the
  // file.
  FileDialogRequest request = dataFileRequest(FileDialogKind::Open, rud::STR_TITLE_OPEN_FILE, "DH_FILE_OPEN");
  request.validate = validateDataFile;
  FileDialogResult result;
  if (runFileDialog(owner, request, result) != rud::DID_OK) return std::nullopt;
  return result.path;
}

std::optional<MergeChoice> runMergeDialog(rud::WindowHandle owner) {
  FileDialogRequest request = dataFileRequest(FileDialogKind::Merge, rud::STR_TITLE_MERGE_FILE, "DH_FILE_MERGE");
  request.validate = validateDataFile;
  FileDialogResult result;
  if (runFileDialog(owner, request, result) != rud::DID_OK) return std::nullopt;
  // Merge also passes on the dialog's removeDuplicates flag.
  return MergeChoice{result.path, result.removeDuplicates};
}

std::optional<SaveAsChoice> runSaveAsDialog(rud::WindowHandle owner, const std::string& current,
                                            const std::string& comment) {
  FileDialogRequest request = dataFileRequest(FileDialogKind::SaveAs, rud::STR_TITLE_SAVE_AS, "DH_FILE_SAVEAS");
  // Save As may name a new file; an existing one is replaced only after the dialog's question.
  request.mode = FileMode::MayBeNew;
  request.comment = comment;
  if (!current.empty()) {
    // The current file splits into its folder and the rest; the name is taken as everything past
    // the folder's length, so this relies on directoryPart returning a prefix of current.
    request.directory = platform::directoryPart(current);
    request.name = current.substr(request.directory.size());
  }
  FileDialogResult result;
  if (runFileDialog(owner, request, result) != rud::DID_OK) {
    // Cancel also drops a choice made with "Choose...".
    resetFunctionChoices();
    return std::nullopt;
  }
  return SaveAsChoice{result.path, result.comment};
}

void runManageFilesDialog(rud::WindowHandle owner) {
  // Manage Files returns nothing: all its work happens in manageAction while the dialog is open,
  // so the closing button is ignored.
  FileDialogRequest request = dataFileRequest(FileDialogKind::Manage, rud::STR_TITLE_MANAGE_FILES, "DH_FILE_MANAG");
  request.manageAction = manageAction;
  request.accept = [](rud::WindowHandle dialog, std::int16_t button, const std::string& path) {
    // Viewing the open file is allowed; Rename and Delete are refused for it, with the message
    // shown over the dialog.
    if (button == kViewButton || !isOpenDataFile(path)) return true;
    reportFileIsOpen(dialog);
    return false;
  };
  FileDialogResult result;
  runFileDialog(owner, request, result);
}

std::optional<std::string> runFileChooser(rud::WindowHandle owner, std::string_view title, std::string_view pattern) {
  FileDialogRequest request;
  request.title = std::string(title);
  request.pattern = std::string(pattern);
  // A pattern means the file is chosen from existing ones; with no pattern a new name is accepted.
  request.mode = pattern.empty() ? FileMode::MayBeNew : FileMode::MustExist;
  FileDialogResult result;
  if (runFileDialog(owner, request, result) != rud::DID_OK) return std::nullopt;
  return result.path;
}

std::optional<DiskTransferChoice> runDiskTransferChooser(rud::WindowHandle owner) {
  FileDialogRequest request =
      dataFileRequest(FileDialogKind::DiskTransfer, rud::STR_TITLE_DISK_FILE_TRANSFER, "DH_TRAN_FILE");
  // Disk File Transfer adds no extension, so a typed name is used exactly as given.
  request.defaultExtension.clear();
  // Receiving into the open file would leave the store and the disk apart.
  request.accept = [](rud::WindowHandle dialog, std::int16_t button, const std::string& path) {
    if (button != kReceiveButton || !isOpenDataFile(path)) return true;
    reportFileIsOpen(dialog);
    return false;
  };
  FileDialogResult result;
  const int button = runFileDialog(owner, request, result);
  // Only Transmit or Receive yield a choice; OK, Cancel or any other closing button yields
  // nothing.
  if (button != kTransmitButton && button != kReceiveButton) return std::nullopt;
  return DiskTransferChoice{static_cast<std::int16_t>(button), result.path};
}

std::optional<std::string> runPrintFileDialog(rud::WindowHandle owner, const std::string& name) {
  FileDialogRequest request;
  request.title = std::string(kPrintFileTitle);
  request.mode = FileMode::MayBeNew;
  // Builds "*.TXT" from the print extension, so the list shows only text files.
  request.pattern = "*" + std::string(kPrintFileExtension);
  request.defaultExtension = kPrintFileExtension;
  request.helpContext = "DH_FILE_PRNAME";
  request.name = name;
  // An untitled document leaves directory empty, so the dialog starts in the remembered folder
  // instead.
  if (!isUntitled()) request.directory = platform::directoryPart(appState().currentFile);
  // A printout written over the open data file would destroy it on disk.
  request.accept = [](rud::WindowHandle dialog, std::int16_t, const std::string& path) {
    if (!isOpenDataFile(path)) return true;
    reportFileIsOpen(dialog);
    return false;
  };
  FileDialogResult result;
  if (runFileDialog(owner, request, result) != rud::DID_OK) return std::nullopt;
  return result.path;
}

void installFileDialogHooks() {
  // Points the main window's hooks at these dialogs; the disk transfer and print file choosers are
  // called directly rather than through a hook.
  CommandHooks& hooks = commandHooks();
  hooks.chooseFileToOpen = runOpenDialog;
  hooks.chooseFileToMerge = runMergeDialog;
  hooks.askSaveAsName = runSaveAsDialog;
  hooks.manageFiles = runManageFilesDialog;
  hooks.chooseFile = runFileChooser;
  hooks.askFreeFileName = runFreeFileNameDialog;
}

}  // namespace mivora::app
