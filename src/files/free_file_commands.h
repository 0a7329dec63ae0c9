#pragma once
// The Free File view's commands around the free-file operations: editing a
// free file with the user's editor program, importing a text file as a free
// file and exporting one.  The dialogs and the program runner belong to the
// windows above; they come in as the hooks below, so the commands run
// headless in tests.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mivora::files {

inline constexpr std::string_view kImportTitle = "Import a Free File";
inline constexpr std::string_view kExportTitle = "Export a Free File";
inline constexpr std::string_view kImportPattern = "*.TXT";

struct FreeFileCommandHooks {
  // Every view gives up its edit and unsaved data is offered for saving;
  // false cancels the command.
  std::function<bool()> prepareToEdit;
  // The "Free File Name" dialog, started with initial; nothing on Cancel.
  std::function<std::optional<std::string>(std::string_view initial)> askLongName;
  // The file dialog with a title and a pattern; nothing on Cancel.
  std::function<std::optional<std::string>(std::string_view title, std::string_view pattern)> chooseFile;
  // Runs the free-file editor (option 55) on the file's full path and waits for it.
  std::function<void(const std::string& path)> runEditor;
};

// What the Free File Name dialog does with an entered long name.
enum class LongNameCheck {
  Required,   // empty: message 98, the dialog stays
  Duplicate,  // ask string 175; No keeps the dialog
  Accepted,
};
// Blanks what the organizer cannot show in name and checks it.
LongNameCheck checkLongNameEntry(std::string& name);

// editFreeFile: line names a Free File record, or is empty (or a null line)
// for a new free file.  Rescans after the editor ran.
void editFreeFile(const std::string& line, const FreeFileCommandHooks& hooks);
// Imports a chosen file under an asked long name, reports, rescans.
void importFreeFileCommand(const FreeFileCommandHooks& hooks);
// Exports the free file of line to a chosen file and reports.
void exportFreeFileCommand(const std::string& line, const FreeFileCommandHooks& hooks);
// Deletes the free file of line (the record itself is the caller's); false
// when the file stays, with 104 pending.
bool deleteFreeFileOf(const std::string& line);

// The DOS name (field 1) of the Free File record of line; nothing when the
// line names no record.
std::optional<std::string> dosNameOfRecord(const std::string& line);

}  // namespace mivora::files
