#pragma once
// The line writers of printing: each writes one header or one record (or one
// line of the year calendar) as plain text, 70 columns wide, and answers
// whether the stream took it.  The print progress dialog calls them one record
// at a time and checks the stream after each.
#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "format/date_text.h"

namespace mivora::format {

inline constexpr std::size_t kPrintWidth = 70;
inline constexpr std::size_t kLabelWidth = 40;
inline constexpr int kYearCalendarLines = 108;
inline constexpr int kYearPageLines = 54;

// Name formats for mailing labels (option 49).
inline constexpr int kLabelNameAsIs = 0;
inline constexpr int kLabelNameReversed = 1;

// Record types whose records print as mailing labels.
inline constexpr int kTelephoneType = 0x000;
inline constexpr int kBusinessCardType = 0x100;

// A field as the expanded listing shows it: its name and kind (0 text,
// 1 time, 2 date, 4 done mark).
struct PrintField {
  std::string_view name;
  int kind = 0;
};
inline constexpr int kFieldKindTime = 1;
inline constexpr int kFieldKindDate = 2;

// Three empty lines, the title "%s Summary" (format 240) or "Expanded %s"
// (format 241) with the type's name, centred, and the separator line.
bool printHeader(std::ostream& out, std::string_view typeName, int formatId);

// The summary line without its record handle, its first line break shown as "*".
bool printSummaryRecord(std::ostream& out, std::string_view summaryLine);

// Every non-empty field under its name, dates and times in display form,
// wrapped beside a column of names; then the separator line.
bool printExpandedRecord(std::ostream& out, std::span<const PrintField> fields, std::string_view recordText,
                         const DisplayFormat& format);
bool printExpandedRecord(std::ostream& out, std::span<const PrintField> fields, std::string_view recordText);

// A mailing label of exactly |linesPerLabel| lines from a Telephone (Name,
// Address) or Business Card (Name, Employer, PO Box, Address) record; with
// kLabelNameReversed a Name written "Last, First" prints as "First Last".
bool printLabelRecord(std::ostream& out, int typeCode, std::string_view recordText, int linesPerLabel, int nameFormat);
// The same with the label options of the option store (9 and 49).
bool printLabelRecord(std::ostream& out, int typeCode, std::string_view recordText);

// Three empty lines and "%s itinerary from %s to %s" (or "%s itinerary for %s"
// when the stored dates show alike), centred.
bool printItineraryHeader(std::ostream& out, std::string_view typeName, std::string_view firstDate,
                          std::string_view lastDate, const DisplayFormat& format);
bool printItineraryHeader(std::ostream& out, std::string_view typeName, std::string_view firstDate,
                          std::string_view lastDate);

// One appointment (Date, Start, Stop, Alarm, Description): a date line when its
// date differs from |previousDate| (which it then takes), then the times beside
// the wrapped description, the alarm on the second line.
bool printItineraryRecord(std::ostream& out, std::string_view recordText, std::string_view alarmFieldName,
                          std::string& previousDate, const DisplayFormat& format);
bool printItineraryRecord(std::ostream& out, std::string_view recordText, std::string_view alarmFieldName,
                          std::string& previousDate);

// The highlighted days of a month: bit d - 1 set for day d.
using MonthMaskLookup = std::function<std::uint32_t(int year, int month)>;

// Line |line| (0-107) of the year calendar of |year|: two pages of 54 lines,
// each with the year between dashes and three rows of two month grids whose
// highlighted days are bracketed.  False for a line outside the calendar.
bool printYearLine(std::ostream& out, int year, int line, int weekStart, const MonthMaskLookup& maskOf);

}  // namespace mivora::format
