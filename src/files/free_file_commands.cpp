/*
 * Commands on the store's Free File records: checking a typed long name, finding a record's DOS
 * name, and creating, editing, importing, exporting or deleting the free file behind it. The
 * user's part (choosing a file, giving a name, running an editor) comes through
 * FreeFileCommandHooks, each checked before use. Errors the file functions leave pending are
 * reported at the end of the command, and commands that change the folder rescan it so that the
 * records follow.
 */
#include "files/free_file_commands.h"

#include "strings/string_ids.h"
#include "files/free_file.h"
#include "format/char_tables.h"
#include "startup/errors.h"
#include "store/store_api.h"

namespace mivora::files {

namespace {

constexpr char kFieldSeparator = '\t';
constexpr std::size_t kDosNameField = 1;

// Skips index TABs and returns up to the next one: "Notes\tNOTES.TXT\t120" with index 1 gives
// "NOTES.TXT"; a missing field gives an empty view.
std::string_view field(std::string_view text, std::size_t index) {
  for (std::size_t i = 0; i < index; ++i) {
    std::size_t tab = text.find(kFieldSeparator);
    if (tab == std::string_view::npos) return {};
    text.remove_prefix(tab + 1);
  }
  return text.substr(0, text.find(kFieldSeparator));
}

// The part after the last "/"; the whole path when there is none.
std::string fileNameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void reportPending() { startup::report(startup::takePending(true)); }

}  // namespace

// blankUnprintable changes name in place, so the caller keeps the cleaned name.
LongNameCheck checkLongNameEntry(std::string& name) {
  format::blankUnprintable(name);
  if (name.empty()) return LongNameCheck::Required;
  return freeFileLongNameTaken(name) ? LongNameCheck::Duplicate : LongNameCheck::Accepted;
}

std::optional<std::string> dosNameOfRecord(const std::string& line) {
  std::string named = line;
  std::string text;
  // The Free File type is selected only for the read; the previous type is selected again before
  // status is checked.
  std::uint16_t previous = store::currentTypeCode();
  store::selectType(store::TYPE_FREE_FILE);
  int status = store::getRecord(named, &text);
  store::selectType(previous);
  if (status != store::ST_OK) return std::nullopt;
  std::string name(field(text, kDosNameField));
  if (name.empty()) return std::nullopt;
  return name;
}

void editFreeFile(const std::string& line, const FreeFileCommandHooks& hooks) {
  if (hooks.prepareToEdit && !hooks.prepareToEdit()) return;
  // An empty line, or one without a DOS name, makes a new free file: a long name is asked, the
  // file is created holding only its header, and that file is edited.
  std::optional<std::string> dosName = line.empty() ? std::nullopt : dosNameOfRecord(line);
  if (!dosName) {
    std::optional<std::string> longName = hooks.askLongName ? hooks.askLongName({}) : std::nullopt;
    if (!longName) return;
    FreeFileWriter writer;
    // close puts the file in place under its DOS name, which the editor needs to open it.
    if (writer.create(*longName, {}, false, false) != FREE_OK || !writer.close()) {
      reportPending();
      return;
    }
    dosName = writer.dosName();
  }
  if (hooks.runEditor) hooks.runEditor(freeFileDirectory() + *dosName);
  scanFreeFiles();
}

void importFreeFileCommand(const FreeFileCommandHooks& hooks) {
  if (!hooks.chooseFile || !hooks.askLongName) return;
  std::optional<std::string> source = hooks.chooseFile(kImportTitle, kImportPattern);
  if (!source) return;
  std::optional<std::string> longName = hooks.askLongName(fileNameOf(*source));
  if (!longName) return;
  importFreeFile(*source, *longName);
  reportPending();
  scanFreeFiles();
}

void exportFreeFileCommand(const std::string& line, const FreeFileCommandHooks& hooks) {
  std::optional<std::string> dosName = dosNameOfRecord(line);
  if (!dosName || !hooks.chooseFile) return;
  FreeFileReader reader;
  int status = reader.open(*dosName);
  // Opened only to check that the file can be read before a destination is asked for.
  reader.close();
  if (status != FREE_OK && status != FREE_NO_HEADER) {
    reportPending();
    return;
  }
  std::optional<std::string> destination = hooks.chooseFile(kExportTitle, {});
  if (!destination) return;
  exportFreeFile(*dosName, *destination);
  reportPending();
}

bool deleteFreeFileOf(const std::string& line) {
  std::optional<std::string> dosName = dosNameOfRecord(line);
  // A line with no DOS name has no file behind it, so nothing is left to delete.
  if (!dosName) return true;
  return deleteFreeFile(*dosName);
}

}  // namespace mivora::files
