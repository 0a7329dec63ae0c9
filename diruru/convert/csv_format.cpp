// CSV files of one record type each: a header row with the field names as the
// user sees them (the user's names of Free1-Free6 included), then one row per
// record.  Reading finds the type from the header (or takes --type) and the
// columns by name, in any order and letter case.
#include <algorithm>
#include <cctype>

#include "convert/csv_table.h"
#include "convert/field_values.h"
#include "convert/format_entries.h"
#include "convert/record_text.h"
#include "convert/text_codec.h"
#include "store/record_types.h"

namespace mivora::diruru::convert {

namespace {

// The types a header is scored against, in this order; on equal scores the earlier type wins,
// since only a strictly higher score replaces the best.
constexpr std::array<std::uint16_t, 7> kCsvTypes = {store::TYPE_TELEPHONE, store::TYPE_BUSINESS_CARD, store::TYPE_MEMO,
                                                    store::TYPE_SCHEDULE,  store::TYPE_CALENDAR,      store::TYPE_TODO,
                                                    store::TYPE_FREE_FILE};
// Marks a column that names no field of the type; such columns are skipped on reading.
constexpr int kNoField = -1;
// Each known column outweighs the missing fields of any type with fewer than 100 fields, so the
// count of known columns decides first.
constexpr int kMatchWeight = 100;

// Trims surrounding whitespace and lowers letters, so " Name " and "name" compare equal.
std::string folded(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The user's field name when a namer is given, else the built-in one, in UTF-8 to match the
// outside file.
std::string outsideName(const FieldNamer& namer, std::uint16_t type, int field) {
  return utf8FromCp437(namer ? namer(type, field) : builtInFieldName(type, field));
}

// The field a column header names in type, or kNoField.
int fieldOfColumn(const ImportContext& context, std::uint16_t type, std::string_view header) {
  std::string wanted = folded(header);
  if (wanted.empty()) return kNoField;
  int count = fieldCountOf(type);
  for (int field = 0; field < count; ++field) {
    if (folded(outsideName(context.fieldName, type, field)) == wanted) return field;
  }
  for (int field = 0; field < count; ++field) {
    if (folded(builtInFieldName(type, field)) == wanted) return field;
  }
  return kNoField;
}

std::vector<int> columnsOf(const ImportContext& context, std::uint16_t type, const CsvRow& header) {
  std::vector<int> columns;
  for (const std::string& name : header) {
    int field = fieldOfColumn(context, type, name);
    // A field named twice takes the first column.
    if (field != kNoField && std::find(columns.begin(), columns.end(), field) != columns.end()) field = kNoField;
    // One entry per header cell, so the indexes of columns line up with each row's cells.
    columns.push_back(field);
  }
  return columns;
}

// The type whose fields the header names best: most columns known, then the
// fewest of the type's fields missing.  0 when no column is known.
std::uint16_t typeOfHeader(const ImportContext& context, const CsvRow& header, bool& found) {
  found = false;
  std::uint16_t best = 0;
  int bestScore = 0;
  for (std::uint16_t type : kCsvTypes) {
    std::vector<int> columns = columnsOf(context, type, header);
    int known = static_cast<int>(std::count_if(columns.begin(), columns.end(), [](int f) { return f != kNoField; }));
    if (known == 0) continue;
    // E.g. 3 known columns of a 10-field type score 300 - 7 = 293; 3 known of a 5-field type score
    // 298 and win.
    int score = known * kMatchWeight - (fieldCountOf(type) - known);
    if (!found || score > bestScore) {
      best = type;
      bestScore = score;
      found = true;
    }
  }
  return best;
}

bool blankRow(const CsvRow& row) {
  return std::all_of(row.begin(), row.end(), [](const std::string& cell) { return cell.empty(); });
}

}  // namespace

ExportResult exportCsv(const ExportSource& source) {
  ExportResult result;
  // The type is the first record's, else the first type asked for, else Telephone, so an empty
  // export still writes a header row.
  std::uint16_t type = !source.records.empty() ? source.records.front().type
                       : !source.types.empty() ? source.types.front()
                                               : static_cast<std::uint16_t>(store::TYPE_TELEPHONE);
  int count = fieldCountOf(type);
  CsvRow row;
  for (int field = 0; field < count; ++field) row.push_back(outsideName(source.fieldName, type, field));
  appendCsvRow(result.output, row);
  for (const StoreRecord& record : source.records) {
    // Only records of that one type are written; others are dropped without a note.
    if (record.type != type) continue;
    std::vector<std::string> fields = splitText(record.text);
    // Each row is reset to count empty cells: a record with fewer fields ends in empty cells, and
    // fields past count are dropped.
    row.assign(static_cast<std::size_t>(count), std::string());
    for (int field = 0; field < count && static_cast<std::size_t>(field) < fields.size(); ++field)
      row[static_cast<std::size_t>(field)] = outsideValue(type, field, fields[static_cast<std::size_t>(field)]);
    appendCsvRow(result.output, row);
  }
  return result;
}

ImportResult importCsv(std::string_view input, const ImportContext& context) {
  ImportResult result;
  CsvTable table = readCsv(input);
  // An empty input or a first row of empty cells has no header, and the whole input is refused.
  if (table.rows.empty() || blankRow(table.rows.front())) {
    result.problem = "no header row with the field names";
    return result;
  }
  const CsvRow& header = table.rows.front();
  std::uint16_t type = context.type;
  // With --type the header is only mapped, not scored, so the given type is taken even when the
  // header names few of its fields.
  if (!context.typeGiven) {
    bool found = false;
    type = typeOfHeader(context, header, found);
    if (!found) {
      result.problem = "the header row names no field of any record type";
      return result;
    }
  }
  std::vector<int> columns = columnsOf(context, type, header);
  // Each unknown non-empty header cell gets one note for the whole input, not one per row.
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i] == kNoField && !header[i].empty())
      result.notes.push_back("column \"" + header[i] + "\" is no field of " + std::string(typeNameOf(type)) +
                             " records; its values are not kept");
  }
  if (table.unterminatedQuote) result.notes.push_back("the file ends inside a quoted value");

  int count = fieldCountOf(type);
  // Row 0 is the header; blank rows, a trailing one included, give no record.
  for (std::size_t r = 1; r < table.rows.size(); ++r) {
    const CsvRow& row = table.rows[r];
    if (blankRow(row)) continue;
    ImportedRecord imported;
    imported.record.type = type;
    std::vector<std::string> fields(static_cast<std::size_t>(count));
    Unmapped unmapped;
    for (std::size_t c = 0; c < row.size(); ++c) {
      // Cells past the header's width end the row; a note says that non-empty ones were lost.
      if (c >= columns.size()) {
        if (!row[c].empty()) imported.notes.push_back("values beyond the header's columns are not kept");
        break;
      }
      if (columns[c] == kNoField) continue;
      std::string problem;
      // The first value insideValue refuses skips the whole record with its problem, and later
      // cells are not read.
      if (!insideValue(type, columns[c], row[c], fields[static_cast<std::size_t>(columns[c])], unmapped, problem)) {
        imported.skipped = problem;
        break;
      }
    }
    // Calendar records need a Month; an empty mask becomes the eight-digit mask of no marked day.
    if (type == store::TYPE_CALENDAR && imported.skipped.empty()) {
      // A month without marked days is a month with none.
      if (fields[store::CAL_MONTH].empty())
        imported.skipped = "no Month";
      else if (fields[store::CAL_MASK].empty())
        fields[store::CAL_MASK] = "00000000";
    }
    // Date and time forms are checked only when nothing else already skipped the record.
    if (imported.skipped.empty()) imported.skipped = fieldsProblem(type, fields);
    imported.record.text = joinFields(fields);
    // When joining the fields gives no text, the row is skipped rather than stored empty.
    if (imported.skipped.empty() && imported.record.text.empty()) imported.skipped = "no value in any known column";
    if (!unmapped.empty()) imported.notes.push_back(unmapped.note());
    // Skipped records stay in the result so the report can say why each was not stored.
    result.records.push_back(std::move(imported));
  }
  return result;
}

}  // namespace mivora::diruru::convert
