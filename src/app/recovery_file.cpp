/*
 * Works out where unsaved records are kept when the program is told to end, writes them there on
 * that request, and tells the user about such a file at a later start. recoveryFilePath serves
 * both ends. For a named file it is the data file's path plus ".save". For an untitled store it is
 * a fixed name in the folder given to setStartFolder, or in the current directory when none was
 * given. endOnRequest saves only when the store reports changes, but it posts the quit message in
 * every case.
 */
#include "app/recovery_file.h"

#include "app/app_state.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "files/data_file_store.h"
#include "platform/paths.h"
#include "startup/errors.h"
#include "store/store_api.h"

namespace mivora::app {

namespace {

constexpr std::string_view kRecoverySuffix = ".save";
constexpr std::string_view kUntitledRecovery = "Untitled.DXA.save";
constexpr std::string_view kRecoveryNote =
    "Unsaved changes of an earlier session that was ended from outside were kept in %s.  Open it to see them.";

// Function-local static, empty until setStartFolder is called.
std::string& startFolder() {
  static std::string folder;
  return folder;
}

}  // namespace

void setStartFolder(const std::string& folder) { startFolder() = folder; }

std::string recoveryFilePath() {
  if (!isUntitled()) return appState().currentFile + std::string(kRecoverySuffix);
  const std::string folder = startFolder().empty() ? platform::currentDirectory() : startFolder();
  // A slash is added only when the folder lacks one, so "/home/u" and "/home/u/" both give
  // "/home/u/Untitled.DXA.save".
  return folder + (folder.empty() || folder.back() == '/' ? "" : "/") + std::string(kUntitledRecovery);
}

void endOnRequest(int /*signal*/) {
  if (store::isModified(store::MODIFIED_ANY) != 0) {
    // Written whole or not at all; the data file itself stays as it was.
    const std::uint16_t previous = store::currentTypeCode();
    // Its free files go beside it, so that the file opens whole.
    const std::string path = recoveryFilePath();
    files::saveDataFile(path, appState().fileComment, files::programSaveOptions(path));
    // Reselects the type that was current before the save.
    store::selectType(previous);
    // Takes whatever the save left pending, since the program ends next.
    startup::takePending(true);
  }
  rud::postMessage(rud::kDesktop, rud::MSG_QUIT, 0, 1);
}

void reportRecoveryFile() {
  const std::string path = recoveryFilePath();
  if (!platform::isRegularFile(path)) return;
  const std::string text = rud::formatString(kRecoveryNote, {path});
  rud::messageBox(rud::kDesktop, appState().mainClient, text, rud::getString(rud::STR_INFORMATION), 1,
                  rud::MB_FIGURE | rud::MB_OK);
}

}  // namespace mivora::app
