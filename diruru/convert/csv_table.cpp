/*
 * Reads and writes comma-separated text. readCsv makes a single pass over the bytes, tracking
 * whether it is inside quotes, with two small lambdas closing a field and a row; appendCsvRow
 * quotes only the fields that need it and doubles their inner quotes.
 */
#include "convert/csv_table.h"

namespace mivora::diruru::convert {

namespace {

constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool needsQuotes(std::string_view field) { return field.find_first_of("\",\r\n") != std::string_view::npos; }

}  // namespace

CsvTable readCsv(std::string_view input) {
  CsvTable table;
  // Only a byte order mark at the very start is dropped.
  if (input.substr(0, kByteOrderMark.size()) == kByteOrderMark) input.remove_prefix(kByteOrderMark.size());
  CsvRow row;
  std::string field;
  bool quoted = false;      // inside a quoted field
  bool rowStarted = false;  // something of the row has been read
  std::size_t i = 0;
  auto endField = [&] {
    row.push_back(std::move(field));
    field.clear();
  };
  auto endRow = [&] {
    endField();
    table.rows.push_back(std::move(row));
    row.clear();
    rowStarted = false;
  };
  while (i < input.size()) {
    char c = input[i];
    if (quoted) {
      if (c == kQuote) {
        if (i + 1 < input.size() && input[i + 1] == kQuote) {
          field.push_back(kQuote);
          i += 2;
          continue;
        }
        quoted = false;
        ++i;
        continue;
      }
      field.push_back(c);
      ++i;
      continue;
    }
    // A quote opens quoting only as a field's first byte; later quotes are ordinary characters.
    if (c == kQuote && field.empty()) {
      quoted = true;
      rowStarted = true;
      ++i;
      continue;
    }
    if (c == kComma) {
      endField();
      rowStarted = true;
      ++i;
      continue;
    }
    if (c == kCr || c == kLf) {
      // CR LF counts as one row end; an empty line still gives a row of one empty cell, which
      // importCsv skips as blank.
      i += (c == kCr && i + 1 < input.size() && input[i + 1] == kLf) ? 2 : 1;
      endRow();
      continue;
    }
    // A quote inside an unquoted field is taken as it stands.
    field.push_back(c);
    rowStarted = true;
    ++i;
  }
  if (quoted) table.unterminatedQuote = true;
  // A last row without a line end is still kept; after a final line end nothing is pending, so no
  // empty row is added.
  if (rowStarted || !field.empty() || !row.empty()) endRow();
  return table;
}

void appendCsvRow(std::string& out, const CsvRow& row) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) out.push_back(kComma);
    const std::string& field = row[i];
    if (!needsQuotes(field)) {
      out += field;
      continue;
    }
    out.push_back(kQuote);
    for (char c : field) {
      // Quotes are doubled inside quoted fields: a"b goes out as "a""b".
      if (c == kQuote) out.push_back(kQuote);
      out.push_back(c);
    }
    out.push_back(kQuote);
  }
  out += "\r\n";
}

}  // namespace mivora::diruru::convert
