#pragma once
// Printing the records of the store's current type: the formats each type
// offers and the writers fed from record lines.
#include <cstdint>
#include <ostream>
#include <span>
#include <string>

namespace mivora::format {

// The formats of the Print Format list for a type (string ids of their names).
std::span<const int> printFormatsFor(std::uint16_t typeCode);

// What a print run carries from one record to the next.
struct PrintRun {
  int formatId = 0;
  std::string previousDate;  // the itinerary's last date line
};

// The header of |formatId| for the current type: the summary and expanded
// titles, the itinerary's title from the dates of the first and the last
// visible record; nothing for labels and the year calendar.
bool printStoreHeader(std::ostream& out, int formatId);

// The record named by |line| (a record line of the current type) in the run's
// format.  False when the stream failed or the line names no record.
bool printStoreRecord(std::ostream& out, PrintRun& run, const std::string& line);

// Line |line| of the year calendar, highlights from the Calendar records.
bool printStoreYearLine(std::ostream& out, int year, int line, int weekStart);

}  // namespace mivora::format
