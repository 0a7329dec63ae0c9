#pragma once
// Comma-separated values as RFC 4180 has them: fields separated by commas,
// records by line ends, fields holding commas, quotes or line ends in double
// quotes with inner quotes doubled.
#include <string>
#include <string_view>
#include <vector>

namespace mivora::diruru::convert {

using CsvRow = std::vector<std::string>;

struct CsvTable {
  std::vector<CsvRow> rows;
  bool unterminatedQuote = false;  // the input ended inside a quoted field
};

// Reads every row; line ends inside quoted fields are kept as they stand.
// CR LF, LF and CR all end a row; a UTF-8 byte order mark is skipped.
CsvTable readCsv(std::string_view input);

// Appends one row and its CR LF; line ends inside fields go out as LF.
void appendCsvRow(std::string& out, const CsvRow& row);

}  // namespace mivora::diruru::convert
