#pragma once
// The commands whose dialogs live in other parts of the application: the
// file dialogs, printing, the organizer link, the options dialogs and the
// programs Mivora starts.  The main window calls them only through these
// hooks; each part installs its own when it starts.  Until one is
// installed, its command says that it is not available.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cpmsrc/commands.h"
#include "cpmsrc/rud_types.h"

namespace mivora::app {

struct SaveAsChoice {
  std::string path;     // the full path to write
  std::string comment;  // the file's comment line
};

struct MergeChoice {
  std::string path;
  bool removeDuplicates = false;
};

struct CommandHooks {
  // Open: the data file to open; nothing on Cancel.
  std::function<std::optional<std::string>(rud::WindowHandle owner)> chooseFileToOpen;
  // Merge: the data file to merge; nothing on Cancel.
  std::function<std::optional<MergeChoice>(rud::WindowHandle owner)> chooseFileToMerge;
  // Save As: the new name and comment, starting from the current ones.
  std::function<std::optional<SaveAsChoice>(rud::WindowHandle owner, const std::string& current,
                                            const std::string& comment)>
      askSaveAsName;
  std::function<void(rud::WindowHandle owner)> manageFiles;
  std::function<void(rud::WindowHandle owner)> print;
  std::function<void(rud::WindowHandle owner)> translate;
  std::function<void(rud::WindowHandle owner)> runSpreadsheet;
  // The options dialogs, by their command (Display, Formats, File, Printing,
  // Schedule, Unit Config, Connection): true when closed with OK.
  std::function<bool(rud::WindowHandle owner, rud::CommandId command)> optionsDialog;
  std::function<void(rud::WindowHandle owner)> transmit;
  std::function<void(rud::WindowHandle owner)> receive;
  std::function<void(rud::WindowHandle owner)> synchronize;
  std::function<void(rud::WindowHandle owner)> diskFileTransfer;
  // The plain file chooser with a title and a pattern; nothing on Cancel.
  std::function<std::optional<std::string>(rud::WindowHandle owner, std::string_view title, std::string_view pattern)>
      chooseFile;
  // "Free File Name": a free file's long name; nothing on Cancel.
  std::function<std::optional<std::string>(rud::WindowHandle owner, std::string_view initial)> askFreeFileName;
  // Runs the free-file editor on a file and waits for it.
  std::function<void(const std::string& path)> runFreeFileEditor;
};

// The hooks in use; empty ones answer "not available".
CommandHooks& commandHooks();
// Back to the hooks at start (tests).
void resetCommandHooks();
// What an empty hook answers: the command is not available.
void commandNotAvailable(rud::WindowHandle owner);

}  // namespace mivora::app
