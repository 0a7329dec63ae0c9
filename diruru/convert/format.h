#pragma once
// The outside formats diruru converts data files to and from.  Each format is
// one entry of a table: its name on the command line, the record types it
// carries, an exporter and an importer (either may be missing).  Exporters and
// importers only turn records into bytes and back; the commands read and write
// the data file, apply the store's rules and print the report.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mivora::diruru::convert {

// One record as the store holds it: its type code and its TAB-separated text
// in code page 437 (carriage returns between the lines of a field).  Repeating
// appointments travel as their definitions, with the Rpt. Start Date also in
// the Date field.
struct StoreRecord {
  std::uint16_t type = 0;
  std::string text;
};

// The name the user sees for a field of a type (the Free1-Free6 names may be
// the user's own), in code page 437.  Fields without a label (the repeat code,
// the alarm city, the Calendar fields) have names of the converter's own.
using FieldNamer = std::function<std::string(std::uint16_t type, int field)>;

struct ExportSource {
  std::vector<StoreRecord> records;  // in store order, type by type
  FieldNamer fieldName;
  // The text of a free file (code page 437, lines ending in line feeds),
  // without its header; nothing when it cannot be read.
  std::function<std::optional<std::string>(std::string_view dosName)> freeFileText;
  std::vector<std::uint16_t> types{};  // the types asked for (records may lack some)
};

struct ExportResult {
  std::string output;               // the bytes of the outside file (UTF-8)
  std::vector<std::string> notes;   // what did not go out as it stood (UTF-8)
  std::string problem;              // non-empty: nothing could be written
};

// One record an importer found, and what the report says about it.
struct ImportedRecord {
  StoreRecord record;
  std::string label;               // how the report names it (UTF-8)
  std::vector<std::string> notes;  // what did not come across as it stood
  std::string skipped;             // non-empty: why it cannot be stored
};

struct ImportContext {
  FieldNamer fieldName;
  std::uint16_t type = 0;  // the record type asked for (--type)
  bool typeGiven = false;
  // Whether the organizer model has records of a type (none: every type).
  std::function<bool(std::uint16_t type)> hasType{};
};

struct ImportResult {
  std::vector<ImportedRecord> records;
  std::vector<std::string> notes;  // about the input as a whole
  std::string problem;             // non-empty: the input is not of this format
};

using Exporter = ExportResult (*)(const ExportSource& source);
using Importer = ImportResult (*)(std::string_view input, const ImportContext& context);
// Takes each record an importer reads, as soon as it is read.
using RecordSink = std::function<void(ImportedRecord&&)>;
// An importer that hands on each record before it reads the next entry, so
// that memory follows what is stored rather than the input.  Its answer holds
// what is known only at the end: the notes and the entries skipped, which
// come after the records handed on.
using StreamImporter = ImportResult (*)(std::string_view input, const ImportContext& context, const RecordSink& sink);

struct Format {
  std::string_view name;            // as given to --to and --from
  std::string_view extension;       // of its files, with the dot
  std::span<const std::uint16_t> types;  // the record types it carries
  Exporter exporter;                // null: cannot be written
  Importer importer;                // null: cannot be read
  bool oneTypePerFile = false;      // a file holds the records of one type only
  StreamImporter streamImporter = nullptr;  // the importer's record-by-record form, if it has one
};

// Every format, including those not built in (no exporter and no importer).
std::span<const Format> formats();
// The format with this name in any letter case, or null.
const Format* findFormat(std::string_view name);
bool carries(const Format& format, std::uint16_t type);
// Whether the format can be written (exporting) or read.
inline bool handles(const Format& format, bool exporting) {
  return exporting ? format.exporter != nullptr : format.importer != nullptr;
}

}  // namespace mivora::diruru::convert
