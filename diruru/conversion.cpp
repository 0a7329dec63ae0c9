/*
 * Runs the export and import commands between a data file and an outside format. Both paths first
 * resolve the format with formatNamed and the record types with typesOf, turning bad names into
 * usage errors. Export reads the data file, gathers the store's records with a free-file reader
 * bound to that file's folder, asks the optional confirmation, then hands everything to the
 * format's exporter and writes its bytes out. Import loads the target data file and reads every
 * input in full before applying any record to one ImportTarget, counting each outcome. It prints
 * the report and saves only when it is not a dry run, nothing would be lost without --force, and
 * the confirmation agrees.
 */
#include "conversion.h"

#include <cstdio>
#include <iterator>
#include <set>
#include <utility>

#include "commands.h"
#include "convert/format.h"
#include "convert/record_text.h"
#include "convert/store_bridge.h"
#include "cpmsrc/string_ids.h"
#include "files/data_file_store.h"
#include "files/free_file.h"
#include "output_file.h"
#include "person_text.h"
#include "platform/paths.h"
#include "startup/errors.h"
#include "store/store_api.h"
#include "store_files.h"

namespace mivora::diruru {

namespace {

// Free file text is read in blocks of this many bytes and appended until the reader reports its
// end or hands back an empty block.
constexpr std::size_t kFreeFileReadBlock = 65536;

// Report lines join the store's texts (code page 437) with the converters'
// words and notes (UTF-8) and file names.
void say(const std::string& text) {
  // messageText readies the mixed text for the terminal before it is written, and a line feed
  // follows each report line.
  const std::string out = messageText(text);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fputc('\n', stdout);
}

// Warnings go to standard error with the program name in front, so they stay apart from the report
// on standard output.
void warn(const std::string& text) { std::fprintf(stderr, "diruru: %s\n", messageText(text).c_str()); }

// The format asked for, or a usage error (with its message out).
const convert::Format* formatNamed(const std::string& name, bool exporting) {
  // An unknown name is a usage error, but a known format lacking the needed half (no exporter for
  // export, no importer for import) is only warned about; either way null makes the caller return
  // kExitUsage.
  const convert::Format* format = convert::findFormat(name);
  if (format == nullptr) {
    usageError("no format is named '" + name + "'");
    return nullptr;
  }
  if (!convert::handles(*format, exporting)) {
    warn("the " + std::string(format->name) + " format is not available for " + (exporting ? "export" : "import") +
         " in this version");
    return nullptr;
  }
  return format;
}

// The types an export or import takes: the one named with --type, or every
// type the format carries.  Empty after a usage error.
std::vector<std::uint16_t> typesOf(const convert::Format& format, const std::optional<std::string>& typeName) {
  // Without --type every type in the format's table is taken, in the table's order.
  if (!typeName) return {format.types.begin(), format.types.end()};
  std::optional<std::uint16_t> type = typeCodeByName(*typeName);
  if (!type) {
    usageError("no record type is named '" + *typeName + "'");
    return {};
  }
  // A type that exists but that this format does not carry is a usage error too, so the caller can
  // treat an empty result as a usage error whose message is already out.
  if (!convert::carries(format, *type)) {
    usageError(std::string(format.name) + " does not carry " + std::string(convert::typeNameOf(*type)) + " records");
    return {};
  }
  return {*type};
}

// Returns nothing when the name is not a plain file name, the file cannot be opened, or a read
// fails. FREE_NO_HEADER still counts as opened, so a file without its header is read as it stands;
// on other open failures the pending error is taken here rather than reported, and the exporter
// decides what to say.
std::optional<std::string> freeFileText(const std::string& dataFile, std::string_view dosName) {
  if (!files::isPlainFileName(dosName)) return std::nullopt;
  files::FreeFileReader reader;
  int status = reader.open(dosName, files::freeFileDirectoryFor(dataFile));
  if (status != files::FREE_OK && status != files::FREE_NO_HEADER) {
    startup::takePending(true);
    return std::nullopt;
  }
  std::string text;
  while (!reader.atEnd()) {
    std::string block = reader.readBytes(kFreeFileReadBlock);
    // An empty block ends the loop even before atEnd, so a reader that stops giving bytes cannot
    // spin forever.
    if (block.empty()) break;
    text += block;
  }
  // The error flag is read before close; after a failed read the partial text is thrown away
  // rather than returned.
  bool failed = reader.error();
  reader.close();
  if (failed) return std::nullopt;
  return text;
}

// Reads the data file an import goes into; a missing file starts empty.
// losing: a save would leave out or change something the file holds (lines
// skipped, reminder kinds made plain); what is said on standard error.
bool openTarget(const std::string& path, std::string& description, bool& losing) {
  // A path that does not exist is a valid target: losing stays false and description stays as the
  // caller left it, empty in importRecords.
  losing = false;
  if (!platform::pathExists(path)) return true;
  files::LoadResult result = files::loadDataFile(path);
  if (!result.opened) {
    // When loading failed without a pending error of its own, a not-a-data-file error is set so
    // reportPending has something to say.
    if (startup::takePending(false) == 0) startup::setPending(rud::ERR_NOT_A_DATA_FILE, path);
    reportPending();
    return false;
  }
  // The description is kept so the save at the end of the import writes it back.
  description = result.description;
  // A file without records is a fine place to import into.
  if (startup::takePending(false) == rud::ERR_FILE_NO_DATA)
    startup::takePending(true);
  else
    reportPending();
  // A cancelled load stops the import once its messages are out.
  if (result.cancelled) return false;
  // reportLosses says what a save would lose, and its answer becomes losing.
  losing = reportLosses(path, result);
  // Its free files are its folder's, as for every command.
  files::useFreeFileDirectoryOf(path);
  // The scan follows the directory change, so it looks in the target's folder.
  files::scanFreeFiles();
  return true;
}

// Selects the type to see whether the store accepts it, then selects the type that was current
// again, so the question leaves the selection as it found it.
bool typeIsActive(std::uint16_t type) {
  std::uint16_t previous = store::currentTypeCode();
  bool active = store::selectType(type) == store::ST_OK;
  store::selectType(previous);
  return active;
}

// plural(1, "record", "records") gives "1 record"; plural(0, ...) gives "0 records".
std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// Returns kExitUsage for bad names, kExitFile when the data file cannot be read or the output
// cannot be made or written, and kExitOk otherwise, also when the confirmation says no.
int exportRecords(const ExportRequest& request, const Confirmation& confirm) {
  const convert::Format* format = formatNamed(request.format, true);
  if (format == nullptr) return kExitUsage;
  std::vector<std::uint16_t> types = typesOf(*format, request.typeName);
  if (types.empty()) return kExitUsage;
  // Format and types are checked before the data file is read, so a usage error costs no file
  // access.
  if (!readDataFile(request.dataFile, false)) return kExitFile;

  convert::ExportSource source;
  source.records = convert::storeRecords(types);
  source.types = types;
  source.fieldName = convert::storeFieldNamer();
  std::string dataFile = request.dataFile;
  // The data file's path is captured by value; each free file a record names is looked for in that
  // file's free-file directory.
  source.freeFileText = [dataFile](std::string_view dosName) { return freeFileText(dataFile, dosName); };
  // Without --type a one-type format is refused only when the records really span several types: a
  // file holding only memos exports even though typesOf took every type.
  if (format->oneTypePerFile && !request.typeName) {
    std::set<std::uint16_t> present;
    for (const convert::StoreRecord& record : source.records) present.insert(record.type);
    if (present.size() > 1)
      return usageError("a " + std::string(format->name) + " file holds one record type: choose it with --type");
  }

  // An empty Confirmation skips the question; the preview counts the records of every chosen type.
  if (confirm) {
    // E.g. one record with --output out.csv gives "Write 1 record as <format name> to out.csv?".
    std::string preview = "Write " + plural(source.records.size(), "record", "records") + " as " +
                          std::string(format->name) + (request.output ? " to " + *request.output : "") + "?";
    if (!confirm(preview)) {
      say("Nothing written.");
      return kExitOk;
    }
  }
  // Notes go to standard error whether or not the export succeeded; a non-empty problem means
  // nothing is written at all.
  convert::ExportResult result = format->exporter(source);
  for (const std::string& note : result.notes) warn(note);
  if (!result.problem.empty()) {
    warn(result.problem);
    return kExitFile;
  }
  // A write failure leaves its message pending, and it is reported here.
  if (!writeOutput(result.output, request.output)) {
    reportPending();
    return kExitFile;
  }
  return kExitOk;
}

// Exits with kExitUsage for a bad format or type; kExitFile for an unreadable target or input, an
// input not of the format, or a save refused or failed; kExitOk after a dry run, a declined
// confirmation or a save.
int importRecords(const ImportRequest& request, const Confirmation& confirm) {
  const convert::Format* format = formatNamed(request.format, false);
  if (format == nullptr) return kExitUsage;
  convert::ImportContext context;
  context.fieldName = convert::storeFieldNamer();
  // Importers ask the store through typeIsActive which types the current model holds.
  context.hasType = [](std::uint16_t type) { return typeIsActive(type); };
  // Only with --type is context.type set; without it importers choose the type themselves, as the
  // CSV importer does from its header.
  if (request.typeName) {
    std::vector<std::uint16_t> types = typesOf(*format, request.typeName);
    if (types.empty()) return kExitUsage;
    context.type = types.front();
    context.typeGiven = true;
  }
  std::string description;
  bool losing = false;
  // The target is loaded before any input is read, so its losses are known before any input work.
  if (!openTarget(request.dataFile, description, losing)) return kExitFile;
  // Saving would lose them: the import stops before anything is read.
  if (losing && !request.dryRun && !request.force) {
    warn(request.dataFile +
         " not changed: saving it with this organizer model would lose what is said above (choose the model "
         "with --model, or --force to save it anyway)");
    return kExitFile;
  }

  // Every input is read before anything is stored, and nothing is said
  // before every input has been understood: an input that is not of the
  // format stops the import with only that said.
  std::vector<std::string> inputs;
  // A missing or unreadable input ends the import before any record is applied, with its pending
  // message reported.
  for (const std::string& input : request.inputs) {
    std::optional<std::string> bytes = readWholeFile(input);
    if (!bytes) {
      reportPending();
      return kExitFile;
    }
    inputs.push_back(std::move(*bytes));
  }

  // One ImportTarget receives every record of every input, in input order.
  convert::ImportTarget target;
  std::size_t added = 0;
  std::size_t duplicates = 0;
  std::size_t skipped = 0;
  std::size_t madePlain = 0;
  std::vector<std::string> report;
  // The store's replaced-kind counter is read before and after each apply; a change on an Added
  // record counts one reminder kind made plain. Each record gets a report line, named by its label
  // or by one built from its text, then its notes indented by four spaces.
  auto apply = [&](const convert::ImportedRecord& imported, std::vector<std::string>& lines) {
    std::uint32_t replacedBefore = store::replacedKindCount();
    convert::Applied applied = target.apply(imported);
    std::string label = imported.label.empty() ? personText(convert::recordLabel(imported.record)) : imported.label;
    lines.push_back(label + ": " + applied.words);
    for (const std::string& note : imported.notes) lines.push_back("    " + note);
    switch (applied.outcome) {
      case convert::Outcome::Added:
        ++added;
        if (store::replacedKindCount() != replacedBefore) ++madePlain;
        break;
      case convert::Outcome::Duplicate:
        ++duplicates;
        break;
      case convert::Outcome::Skipped:
        ++skipped;
        break;
    }
  };
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string& input = request.inputs[i];
    // A format that reads record by record stores each before it reads the
    // next: the input's records are never all held at once.
    std::vector<std::string> lines;
    // Both paths give the same report order: the input's notes, then the lines of records handed
    // on while streaming, then the records left in result.records (for a streaming importer, the
    // entries it skipped).
    convert::ImportResult result =
        format->streamImporter != nullptr
            ? format->streamImporter(inputs[i], context,
                                     [&](convert::ImportedRecord&& imported) { apply(imported, lines); })
            : format->importer(inputs[i], context);
    // Swapping with an empty string frees each input's bytes as soon as it is parsed.
    std::string().swap(inputs[i]);
    // Returning here skips the save, so records a streaming importer already applied never reach
    // the data file.
    if (!result.problem.empty()) {
      warn(input + ": " + result.problem);
      return kExitFile;
    }
    for (const std::string& note : result.notes) report.push_back(input + ": " + note);
    std::move(lines.begin(), lines.end(), std::back_inserter(report));
    for (const convert::ImportedRecord& imported : result.records) apply(imported, report);
  }
  // The report is printed only after every input parsed without a problem.
  for (const std::string& line : report) say(line);
  // E.g. 3 added, 1 duplicate, none skipped prints "3 records to add, 1 duplicate, 0 skipped.".
  say(plural(added, "record", "records") + " to add, " + plural(duplicates, "duplicate", "duplicates") + ", " +
      std::to_string(skipped) + " skipped.");
  if (madePlain > 0)
    say(plural(madePlain, "reminder kind", "reminder kinds") + " this model cannot repeat itself made plain.");
  // A dry run stops after the report and before the made-plain check, so it succeeds even when a
  // save would be refused.
  if (request.dryRun) {
    say("Dry run: " + request.dataFile + " not changed.");
    return kExitOk;
  }
  // Made-plain reminders block the save without --force, after the report has shown which records
  // they were.
  if (madePlain > 0 && !request.force) {
    warn(request.dataFile + " not changed: the reminders would lose their kind (--force saves them as plain kinds)");
    return kExitFile;
  }
  if (confirm && !confirm("Apply these changes to " + request.dataFile + "?")) {
    say(request.dataFile + " not changed.");
    return kExitOk;
  }
  // The description read by openTarget is saved back, empty for a file that did not exist.
  files::SaveResult saved =
      files::saveDataFile(request.dataFile, description, files::programSaveOptions(request.dataFile));
  // Messages pending from the save are reported whether or not it succeeded.
  reportPending();
  return saved.saved ? kExitOk : kExitFile;
}

int runExport(const Invocation& invocation) {
  // files[0] is the data file; no confirmation is asked on the command line.
  return exportRecords({invocation.files[0], *invocation.toFormat, invocation.typeName, invocation.output});
}

int runImport(const Invocation& invocation) {
  ImportRequest request;
  request.dataFile = invocation.files[0];
  request.format = *invocation.fromFormat;
  request.typeName = invocation.typeName;
  // Every file after the data file is an input, in command-line order.
  request.inputs.assign(invocation.files.begin() + 1, invocation.files.end());
  request.dryRun = invocation.dryRun;
  request.force = invocation.force;
  return importRecords(request);
}

}  // namespace mivora::diruru
