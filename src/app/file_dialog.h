#pragma once
// The file dialog: a file name entry, the directory list and the list of
// files matching a pattern, run in the modes of the File menu (Open, Merge,
// Save As, Manage Files), Disk File Transfer and the plain chooser.  Every
// name the user confirms goes through checkFileSpec.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/command_hooks.h"
#include "cpmsrc/rud_types.h"

namespace mivora::app {

enum class FileDialogKind { Plain, Open, Merge, SaveAs, Manage, DiskTransfer };

// What a confirmed name must be.
enum class FileMode {
  MustExist = 0,
  MayBeNew = 1,       // an existing file is overwritten only after a question
  MustBeWritable = 2,
};

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::Plain;
  std::string title;
  FileMode mode = FileMode::MustExist;
  std::string directory;         // empty: the remembered one, else the current directory
  std::string name;              // the entry's first text
  std::string pattern;           // for example "*.DXA"; empty lists every file
  std::string defaultExtension;  // added to a missing name without one (".DXA")
  std::string comment;           // Save As: the comment entry's first text
  std::string helpContext;
  // An existing file chosen with OK: true to accept it; false keeps the
  // dialog (the procedure has said why).
  std::function<bool(const std::string& path)> validate;
  // Before any question about an existing file: false refuses it for that
  // button (the procedure has said why) and the dialog stays.
  std::function<bool(rud::WindowHandle dialog, std::int16_t button, const std::string& path)> accept;
  // Manage Files' buttons after the entry's file passed the check; the file
  // list is filled again afterwards.
  std::function<void(rud::WindowHandle dialog, std::int16_t button, const std::string& path)> manageAction;
};

struct FileDialogResult {
  std::string path;       // full path
  std::string directory;  // with its trailing "/"
  std::string name;
  std::string comment;    // Save As
  bool removeDuplicates = false;
};

// The dialog's result: the button that closed it (DID_OK, DID_CANCEL, or
// Transmit / Receive of Disk File Transfer).
int runFileDialog(rud::WindowHandle owner, const FileDialogRequest& request, FileDialogResult& result);

// The folder the last file dialog showed; the next one starts there.
std::string& rememberedDirectory();

// What a path names, for the dialog's checks.
enum class FileSpec {
  ExistingFile,
  ReadOnlyFile,
  MissingFile,
  PatternMatches,
  PatternMatchesNothing,
  Directory,
  Device,
  InvalidName,        // 156
  PathTooLong,        // 152
  MissingDirectory,   // 147
  NotReadable,        // 158
};
FileSpec checkFileSpec(const std::string& path);

// path with "." and ".." folded and "~" (a leading "~" or "~/") as the home
// folder; relative names are taken in directory.
std::string resolveEntry(std::string_view text, const std::string& directory);

// The button ids of the dialog's mode buttons.
inline constexpr std::int16_t kTransmitButton = 167;
inline constexpr std::int16_t kReceiveButton = 168;
inline constexpr std::int16_t kViewButton = 265;
inline constexpr std::int16_t kDeleteButton = 266;
inline constexpr std::int16_t kRenameButton = 267;

// Repaints the file list (Manage Files after a change).
void refillFileDialog(rud::WindowHandle dialog);

// ---- The modes ---------------------------------------------------------------

std::optional<std::string> runOpenDialog(rud::WindowHandle owner);
std::optional<MergeChoice> runMergeDialog(rud::WindowHandle owner);
std::optional<SaveAsChoice> runSaveAsDialog(rud::WindowHandle owner, const std::string& current,
                                            const std::string& comment);
void runManageFilesDialog(rud::WindowHandle owner);
// The plain chooser: with a pattern the file must exist (import); without
// one it may be new (export, print to a file).
std::optional<std::string> runFileChooser(rud::WindowHandle owner, std::string_view title, std::string_view pattern);
// Disk File Transfer: Transmit or Receive with the chosen file; nothing on
// Cancel.
struct DiskTransferChoice {
  std::int16_t button = 0;  // kTransmitButton or kReceiveButton
  std::string path;
};
std::optional<DiskTransferChoice> runDiskTransferChooser(rud::WindowHandle owner);
// Print to a disk file: a new or existing text file (".TXT" added to a name
// without an extension), replaced only after the question; never the data
// file that is open.  Starts in the data file's folder with name.
std::optional<std::string> runPrintFileDialog(rud::WindowHandle owner, const std::string& name);

// "Rename File" for path: true when it was renamed.
bool runRenameDialog(rud::WindowHandle owner, const std::string& path);
// Manage's Delete of path, with its questions.
void deleteWithQuestions(rud::WindowHandle owner, const std::string& path);
// The message of Manage and Receive for the data file that is open.
inline constexpr std::string_view kFileIsOpenText =
    "This file is open in Mivora.\n\nOpen another file (or New) before you change it on disk.";

// "Free File Name": the long name, through the duplicate question; nothing on Cancel.
std::optional<std::string> runFreeFileNameDialog(rud::WindowHandle owner, std::string_view initial);

// "Choose Functions" (Save As, Transmit, Print): parameter bit 0 lets
// several types be chosen, bit 1 offers all or only the selected records.
// DID_OK when a choice was made; it holds until resetFunctionChoices.
inline constexpr int kChooseSeveralTypes = 1;
inline constexpr int kChooseRecordsOffered = 2;
int runChooseFunctionsDialog(rud::WindowHandle owner, int parameter);
void resetFunctionChoices();
// "Choose Function to Print": one type (the list starts on initialType), all
// or selected records except for Calendar.  Each OK that leaves something to
// print runs onChosen with the dialog as owner, then resets the choice;
// onChosen answering true ends this dialog with DID_OK.
int runChoosePrintFunctionDialog(rud::WindowHandle owner, std::uint16_t initialType,
                                 const std::function<bool(rud::WindowHandle dialog)>& onChosen);
// Whether a choice limits what the store shows (and so what is saved).
bool functionChoiceRestricts();

// Installs the file dialogs into the command hooks.
void installFileDialogHooks();

}  // namespace mivora::app
