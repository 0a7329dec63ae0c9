/*
 * Carries out the main window's file commands over the store, the data-file loader and saver, the
 * progress dialog and the shared application state. Reading and writing each wrap a DataFileLoad
 * or DataFileSave in a ProgressJob adapter and run it through runProgressDialog; the message left
 * pending by the operation is reported afterwards by reportFileOutcome. Save and Save As do not
 * write themselves but send APP_SAVE_FILE to the main client window, which writes
 * appState().currentFile. Save As therefore sets the new name and comment before that send and
 * puts the old ones back when it fails. New and Exit first need viewsAgree and an answer to the
 * unsaved-data question.
 */
#include "app/file_commands.h"

#include <optional>

#include "app/app_messages.h"
#include "app/app_state.h"
#include "app/command_hooks.h"
#include "app/file_dialog.h"
#include "app/main_window.h"
#include "app/progress_dialog.h"
#include "app/recovery_file.h"
#include "app/views.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/windows.h"
#include "files/data_file_store.h"
#include "files/free_file.h"
#include "startup/errors.h"
#include "startup/memory.h"
#include "store/model_table.h"
#include "store/store_api.h"

namespace mivora::app {

namespace {

constexpr std::uint32_t kQuestionYesNoCancel = rud::MB_QUESTION | rud::MB_YESNOCANCEL;
constexpr std::uint32_t kQuestionYesNo = rud::MB_QUESTION | rud::MB_YESNO;
constexpr std::uint32_t kWarningOkCancel = rud::MB_QUESTION | rud::MB_OKCANCEL;

std::string text(int id) { return std::string(rud::getString(id)); }

// Adapts a load to the progress dialog; it holds a reference, so the load must outlive it, as the
// nested scope in readDataFileCommand arranges.
class LoadJob final : public ProgressJob {
 public:
  explicit LoadJob(files::DataFileLoad& load) : load_(load) {}
  bool step() override { return load_.step(); }
  void cancel() override { load_.cancel(); }
  void finish() override { load_.finish(); }
  std::uint32_t done() const override { return load_.result().read; }
  std::uint32_t total() const override {
    // A load that cannot estimate its record count reports a total of 0.
    const long expected = load_.expectedRecords();
    return expected > 0 ? static_cast<std::uint32_t>(expected) : 0;
  }

 private:
  files::DataFileLoad& load_;
};

// The same adapter for a save, counting records written against the save's own total.
class SaveJob final : public ProgressJob {
 public:
  explicit SaveJob(files::DataFileSave& save) : save_(save) {}
  bool step() override { return save_.step(); }
  void cancel() override { save_.cancel(); }
  void finish() override { save_.finish(); }
  std::uint32_t done() const override { return save_.result().written; }
  std::uint32_t total() const override { return save_.total(); }

 private:
  files::DataFileSave& save_;
};

// True only when the store holds no bytes and no modified flag is set; Save and Save As refuse
// with a message then.
bool storeEmptyAndUnmodified() { return store::totalBytes() == 0 && store::isModified(store::MODIFIED_ANY) == 0; }

// The pending message of a file operation, once; "File contains no data."
// only when asked for.
int reportFileOutcome(bool reportEmpty) {
  const int pending = startup::takePending(true);
  if (pending == 0) return 0;
  // "No data" is dropped unless asked for, and 0 tells the caller nothing was reported.
  if (pending == rud::ERR_FILE_NO_DATA && !reportEmpty) return 0;
  startup::report(pending);
  return pending;
}

// The focus goes to the main window, then to the first open view.
void focusAfterReading() {
  // The main client takes the focus first, so it keeps it when no view slot is open.
  rud::setFocus(appState().mainClient);
  for (rud::WindowHandle view : appState().viewSlots) {
    if (view != rud::kNoWindow) {
      rud::setFocus(view);
      return;
    }
  }
}

}  // namespace

bool freeFilesInUse() { return store::modelHas(store::selectedModelIndex(), store::MODEL_FREE_FILES); }

int askSaveChanges(rud::WindowHandle owner) {
  // An unmodified store goes on without asking.
  if (store::isModified(store::MODIFIED_ANY) == 0) return 1;
  const std::string question = text(rud::STR_UNSAVED_DATA_QUESTION);
  const std::string caption = text(rud::STR_WARNING);
  switch (rud::messageBox(rud::kDesktop, owner, question, caption, 1, kQuestionYesNoCancel)) {
    // Yes saves with explicitSave false, which still writes here since the store is modified; a
    // failed save answers 0, as Cancel does, so the caller stops.
    case rud::DID_YES: return saveFile(owner, false) == 0 ? 1 : 0;
    case rud::DID_NO: return 1;
    default: return 0;
  }
}

int saveFile(rud::WindowHandle owner, bool explicitSave) {
  // Nothing is saved while the views disagree; 1 reports that.
  if (!viewsAgree()) return 1;
  if (storeEmptyAndUnmodified()) {
    startup::setAndReport(rud::ERR_NO_DATA_TO_SAVE);
    return 1;
  }
  // An implicit save of an unmodified store counts as done (0) without writing.
  if (!explicitSave && store::isModified(store::MODIFIED_ANY) == 0) return 0;
  // An untitled file goes through Save As so that a name is asked for.
  if (isUntitled()) return saveFileAs(owner);
  return static_cast<int>(rud::sendMessage(appState().mainClient, APP_SAVE_FILE, 0, 0));
}

int saveFileAs(rud::WindowHandle owner) {
  if (!viewsAgree()) return 1;
  if (storeEmptyAndUnmodified()) {
    startup::setAndReport(rud::ERR_NO_DATA_TO_SAVE);
    return 1;
  }
  const std::optional<SaveAsChoice> choice = commandHooks().askSaveAsName(owner, appState().currentFile, appState().fileComment);
  if (!choice) return 1;
  // The old name, comment and modified flag are kept so a failed save can restore them exactly.
  const std::string previous = appState().currentFile;
  const std::string previousComment = appState().fileComment;
  const int wasModified = store::isModified(store::MODIFIED_ANY);
  // Only a change to a different path that already holds free-file data needs the OK; any other
  // answer cancels before anything changes.
  if (freeFilesInUse() && choice->path != previous && files::hasFreeFileData(choice->path)) {
    const std::string question = rud::formatString(rud::getString(rud::STR_FREE_FILE_DATA_QUESTION), {rud::getString(rud::STR_DELETED)});
    if (rud::messageBox(rud::kDesktop, owner, question, text(rud::STR_WARNING), 1, kWarningOkCancel) != rud::DID_OK) {
      return 1;
    }
  }
  // Set before the send, because the save handler writes whatever file is current.
  setCurrentFile(choice->path);
  appState().fileComment = choice->comment;
  const int result = static_cast<int>(rud::sendMessage(appState().mainClient, APP_SAVE_FILE, 0, 0));
  // "Choose..." limits this save only: the views show every record again.
  if (functionChoiceRestricts()) {
    // Runs whether or not the save succeeded, then every view is refreshed.
    resetFunctionChoices();
    refreshAllViews();
  }
  if (result != 0) {
    setCurrentFile(previous);
    appState().fileComment = previousComment;
    // The flag goes back to its value before the attempt, so a failed Save As leaves the store
    // marked as it was.
    store::setModified(store::MODIFIED_ANY, wasModified != 0 ? 1 : 0);
  } else if (freeFilesInUse()) {
    files::useFreeFileDirectoryOf(choice->path);
  }
  // Titles are refreshed on success and failure alike, since the name may have changed and changed
  // back.
  broadcastToViews(true, APP_UPDATE_TITLE);
  return result;
}

void readDataFileCommand(rud::WindowHandle owner, const std::string& path, int flags, bool open) {
  // Open accepts duplicate records while reading; the policy returns to 0 below, after the views
  // are refreshed.
  if (open) store::setInsertPolicy(store::POLICY_ACCEPT_DUPLICATES);
  const bool merge = (flags & kLoadMerge) != 0;
  // An empty path reads the current file again.
  const std::string file = path.empty() ? appState().currentFile : path;

  files::LoadOptions options;
  options.merge = merge;
  // The loader's question about deleting old data becomes a Yes/No box on owner; only Yes lets it
  // go on.
  options.askDeleteOld = [owner](const std::string& question, std::uint32_t) {
    return rud::messageBox(rud::kDesktop, owner, question, text(rud::STR_WARNING), 1, kQuestionYesNo) == rud::DID_YES;
  };
  bool complete = false;
  {
    files::DataFileLoad load(file, options);
    if (load.start()) {
      LoadJob job(load);
      ProgressTexts texts;
      texts.title = text(merge ? rud::STR_TITLE_MERGE_PROGRESS : rud::STR_TITLE_READ_PROGRESS);
      texts.line = rud::formatString(rud::getString(merge ? rud::STR_MERGING_FILE : rud::STR_READING_FILE), {file});
      texts.countForm = text(merge ? rud::STR_COUNT_MERGED : rud::STR_COUNT_READ);
      // Complete needs OK from the progress dialog and a result not marked cancelled.
      complete = runProgressDialog(owner, job, texts) == rud::DID_OK && !load.result().cancelled;
      // An open takes the file's description as the comment even when incomplete; the block below
      // clears it again then.
      if (!merge) appState().fileComment = load.result().description;
    } else if (startup::takePending(false) == 0) {
      startup::setPending(rud::ERR_NOT_A_DATA_FILE, file);
    }
  }
  if (freeFilesInUse() && !merge && complete) files::useFreeFileDirectoryOf(file);
  const int reported = reportFileOutcome((flags & kLoadReportEmpty) != 0);
  // Also covers a read that finished but reported a message at or above kFirstError.
  if (!merge && (!complete || reported >= startup::kFirstError)) {
    // What was read is not the whole file: saving it under the file's own
    // name would replace the complete file with a part of it.
    setCurrentFile("");
    appState().fileComment.clear();
    // Records from a partial read are marked modified, so leaving asks to save them under some
    // name.
    if (store::countRecords(store::COUNT_ALL_TYPES) > 0) store::setModified(store::MODIFIED_ANY, 1);
  }
  if (freeFilesInUse()) files::scanFreeFiles();
  refreshAllViews();
  store::setInsertPolicy(0);
  // Merging keeps the views as they are; only open and reread bring up the default view.
  if (!merge) openDefaultView();
  focusAfterReading();
  // The recovery file is mentioned only after a complete open.
  if (!merge && complete) reportRecoveryFile();
}

int writeDataFileCommand(rud::WindowHandle owner) {
  if (!viewsAgree()) return 1;
  const std::string& file = appState().currentFile;
  // A save limited by "Choose..." leaves records out of the file: they are
  // not saved, so the store stays modified.
  const bool partial = functionChoiceRestricts();
  // Filters are suspended for the whole save and resumed after it, whether or not it succeeded.
  store::filterOp(store::FILTER_SUSPEND_ALL);
  bool saved = false;
  {
    files::DataFileSave save(file, appState().fileComment, files::programSaveOptions(file));
    if (save.start()) {
      SaveJob job(save);
      ProgressTexts texts;
      texts.title = text(rud::STR_TITLE_SAVE_PROGRESS);
      texts.line = rud::formatString(rud::getString(rud::STR_SAVING_FILE), {file});
      texts.countForm = text(rud::STR_COUNT_SAVED);
      // The dialog's answer is not used: success is read from the save's own result.
      runProgressDialog(owner, job, texts);
      saved = save.result().saved;
    }
  }
  store::filterOp(store::FILTER_RESUME_ALL);
  // Any message is reported here, including "no data".
  reportFileOutcome(true);
  if (!saved) return 1;
  if (partial) store::setModified(store::MODIFIED_ANY, 1);
  // Views hear of the save only when it succeeded.
  broadcastToViews(false, APP_FILE_SAVED, 1, 0);
  return 0;
}

void clearStore() {
  // Free-file state is reset only when freeing the records succeeded; the modified flag is cleared
  // either way.
  const bool cleared = store::freeRecords(false) == store::ST_OK;
  if (freeFilesInUse() && cleared) files::resetFreeFileState();
  store::setModified(store::MODIFIED_ANY, 0);
}

void newFileCommand(rud::WindowHandle owner) {
  if (!viewsAgree() || askSaveChanges(owner) == 0) return;
  setCurrentFile("");
  appState().fileComment.clear();
  clearStore();
  // Runs after the store is emptied, once the records' memory is free.
  startup::recoverMemory();
  refreshAllViews();
}

void exitCommand(rud::WindowHandle owner) {
  if (!viewsAgree() || askSaveChanges(owner) == 0) return;
  // With free files, the current name and free-file state are dropped before the window closes.
  if (freeFilesInUse()) {
    setCurrentFile("");
    files::resetFreeFileState();
  }
  // Posted rather than sent, so the close is handled after this command returns.
  rud::postMessage(appState().mainClient, rud::MSG_CLOSE, 0, 0);
}

void removeDuplicatesCommand() {
  if (!viewsAgree()) return;
  // Free files are scanned again afterwards, since removed records may have used them.
  store::deleteDuplicates(false);
  if (freeFilesInUse()) files::scanFreeFiles();
  // Every view is told to refresh, without asking whether the views agree again.
  broadcastToViews(false, APP_REFRESH, 0, 2);
}

}  // namespace mivora::app
