/*
 * Starts other programs in the terminal's foreground from the command hooks. runOtherProgram
 * splits a command into words and looks up the first word through platform::findProgram, with the
 * executable's own folder passed along. It hands the terminal over while the program runs, and
 * when the program cannot start it shows an error box naming it. runOnDataFile wraps this for
 * Translate and the spreadsheet: it compares the data file's stamp before and after the run, and
 * if the stamp differs the store is reloaded before every view refreshes. installProgramHooks must
 * run before the hooks reach these functions.
 */
#include "app/programs.h"

#include <cstdlib>
#include <optional>

#include "app/app_messages.h"
#include "app/app_state.h"
#include "app/command_hooks.h"
#include "app/file_commands.h"
#include "app/views.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/windows.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform/program_runner.h"
#include "settings/options.h"
#include "store/store_api.h"

namespace mivora::app {

namespace {

// Maps a platform run error to its message text; any code not listed here falls back to the
// invalid-argument text.
std::string_view errorText(int error) {
  switch (error) {
    case platform::kRunNotFound: return rud::getString(rud::STR_RUN_NOT_FOUND);
    case platform::kRunNotExecutable: return rud::getString(rud::STR_RUN_NOT_EXECUTABLE);
    case platform::kRunArgumentsTooLong: return rud::getString(rud::STR_RUN_ARGUMENTS_TOO_LONG);
    case platform::kRunNoMemory: return rud::getString(rud::STR_RUN_NO_MEMORY);
    default: return rud::getString(rud::STR_RUN_INVALID_ARGUMENT);
  }
}

// The start-failure form is filled with the error's text first and the program's name second; the
// box is modal over owner.
void reportStartFailure(rud::WindowHandle owner, int error, const std::string& program) {
  const std::string text =
      rud::formatString(rud::getString(rud::ERR_PROGRAM_START_FAILED), {errorText(error), program});
  rud::messageBox(rud::kDesktop, owner, text, rud::getString(rud::STR_ERROR), 1, rud::MB_HAND | rud::MB_OK);
}

// The directory part of the running executable's path, given to findProgram as a further place to
// look.
std::string ownFolder() { return platform::directoryPart(platform::executablePath("mivora")); }

// The terminal goes back to its normal mode while the program runs; the
// whole screen is drawn again afterwards (it shows whatever the program left).
platform::RunResult runWithTerminal(const std::vector<std::string>& words) {
  // With no console on the screen, the program runs without anything being suspended or resumed.
  platform::Console* console = rud::screen().console;
  if (console != nullptr) console->suspend();
  const platform::RunResult result = platform::runInForeground(words);
  if (console != nullptr) console->resume();
  rud::invalidateWindowTree(rud::kDesktop);
  return result;
}

// An empty word list, such as a blank option, yields nothing, and callers report that as not
// found.
std::optional<std::string> found(const std::vector<std::string>& words) {
  if (words.empty()) return std::nullopt;
  return platform::findProgram(words.front(), ownFolder());
}

// Translate and the spreadsheet may write the data file: when it changed
// while they ran, the store is read from it again, so that the next Save
// cannot put the older records back over the new ones.
bool runOnDataFile(rud::WindowHandle owner, const std::string& command) {
  // A copy, so the comparison after the run uses the name as it was before it.
  const std::string file = appState().currentFile;
  // With no current file, both stamps stay empty and no reload happens; otherwise any difference
  // between the two optionals, including one side being empty, counts as a change.
  const std::optional<platform::FileStamp> before = file.empty() ? std::nullopt : platform::fileStamp(file);
  // A failed start has already shown its message, and the store and views are left as they were.
  if (!runOtherProgram(owner, command, {})) return false;
  if (!file.empty() && platform::fileStamp(file) != before) {
    // The store is emptied first and the open message is sent rather than posted, so the records
    // are read back in before the views below refresh.
    clearStore();
    rud::sendMessage(appState().mainClient, APP_OPEN_FILE, 0, kLoadReportEmpty);
  }
  // Runs after every successful start, whether or not the file changed.
  broadcastToViews(false, APP_REFRESH, 0, 0);
  return true;
}

void translateCommand(rud::WindowHandle owner) { runOnDataFile(owner, kTranslatorName); }

// Only when the program did not start does the note about where to get it
// follow.
void spreadsheetCommand(rud::WindowHandle owner) {
  if (runOnDataFile(owner, settings::optGetText(settings::OPT_SPREADSHEET))) return;
  rud::messageBox(rud::kDesktop, owner, rud::getString(rud::STR_SPREADSHEET_SEPARATE),
                  rud::getString(rud::STR_INFORMATION), 1, rud::MB_FIGURE | rud::MB_OK);
}

// The program word is split from the editor command's own arguments, and the file path is appended
// last; e.g. a command "myedit -w" with path notes.txt runs myedit with -w notes.txt.
// runOtherProgram then looks the program up again.
void freeFileEditor(const std::string& path) {
  const std::vector<std::string> editor = freeFileEditorCommand();
  std::vector<std::string> tail(editor.begin() + (editor.empty() ? 0 : 1), editor.end());
  tail.push_back(path);
  runOtherProgram(appState().mainClient, editor.empty() ? std::string("vi") : editor.front(), tail);
}

}  // namespace

// The command's own words come first and the caller's arguments after them; a command that splits
// into no words is reported under its whole text.
bool runOtherProgram(rud::WindowHandle owner, const std::string& command, const std::vector<std::string>& arguments) {
  std::vector<std::string> words = platform::splitWords(command);
  const std::string name = words.empty() ? command : words.front();
  const std::optional<std::string> program = found(words);
  if (!program) {
    reportStartFailure(owner, platform::kRunNotFound, name);
    return false;
  }
  // words is not empty here, because found() returns a program only for a non-empty list.
  std::vector<std::string> tail(words.begin() + 1, words.end());
  tail.insert(tail.end(), arguments.begin(), arguments.end());
  const platform::RunResult result = runWithTerminal(platform::commandFor(*program, tail));
  // Only result.error decides success; nothing else in the result is looked at here.
  if (result.error != 0) {
    reportStartFailure(owner, result.error, name);
    return false;
  }
  return true;
}

// Each candidate is split into words, and the first one whose program word can be found is
// returned whole. An unset variable adds no candidate, and an option that splits into no words is
// passed over. When nothing is found, plain vi comes back anyway.
std::vector<std::string> freeFileEditorCommand() {
  std::vector<std::string> candidates{settings::optGetText(settings::OPT_EDITOR)};
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr) candidates.emplace_back(value);
  }
  candidates.emplace_back("vi");
  for (const std::string& candidate : candidates) {
    const std::vector<std::string> words = platform::splitWords(candidate);
    if (found(words)) return words;
  }
  return {"vi"};
}

// Until this runs, the three hooks hold whatever they held before.
void installProgramHooks() {
  CommandHooks& hooks = commandHooks();
  hooks.translate = translateCommand;
  hooks.runSpreadsheet = spreadsheetCommand;
  hooks.runFreeFileEditor = freeFileEditor;
}

}  // namespace mivora::app
