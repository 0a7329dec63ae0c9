/*
 * Writes print output as plain text, one header or record per call, and returns the stream's
 * state. Record texts are split at TABs by splitFields, and fields the record lacks read as empty.
 * Lines are built by padding and by wrapping through wrapPiece. The overloads without a
 * DisplayFormat or label options take them from currentDisplayFormat and the option store. The
 * itinerary writer depends on the caller passing the same previousDate string from one record to
 * the next.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "format/print_writers.h"
#include "format/wrap.h"
#include "settings/options.h"

namespace mivora::format {

namespace {

constexpr std::string_view kBodyIndent = "    ";
constexpr std::string_view kItineraryIndent = "          ";
constexpr std::string_view kNameSeparator = " : ";
constexpr std::string_view kDateRule = "------------------------";  // each side of an itinerary date
constexpr std::size_t kItineraryDateWidth = 10;
constexpr std::size_t kItineraryTimeWidth = 17;
constexpr std::size_t kItineraryTextWidth = 43;
// printSummaryRecord cuts the summary line at this character and drops the rest.
constexpr char kHandleMark = 0x0E;
constexpr char kCarriageReturn = '\r';
constexpr char kFieldSeparator = '\t';
constexpr std::string_view kEmptyLines = "\n\n\n";
// The range that linesPerLabel is clamped to.
constexpr int kFewestLabelLines = 1;
constexpr int kMostLabelLines = 66;

// Schedule field numbers used by the itinerary.
enum ScheduleField : std::size_t { kDate = 0, kStart = 1, kStop = 2, kAlarm = 3, kDescription = 4 };

// Indexes into the record's TAB-separated fields. Only the first, the Name, can be printed
// reversed.
struct LabelLayout {
  int typeCode;
  std::array<int, 4> fields;  // -1 ends the list; the first is the Name
};
constexpr LabelLayout kLabelLayouts[] = {
    {kTelephoneType, {0, 2, -1, -1}},     // Name, Address
    {kBusinessCardType, {1, 0, 5, 6}},   // Name, Employer, PO Box, Address
};

// Always yields at least one field. An empty text gives one empty field, and "a\t\tb" gives "a",
// "", "b".
std::vector<std::string_view> splitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  for (;;) {
    std::size_t tab = text.find(kFieldSeparator);
    fields.push_back(text.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    text.remove_prefix(tab + 1);
  }
}

// Fields past the end of the record read as empty, so short records print nothing for them.
std::string_view fieldOf(const std::vector<std::string_view>& fields, std::size_t index) {
  return index < fields.size() ? fields[index] : std::string_view{};
}

// Pads only and never cuts, so longer text keeps its full length.
std::string padRight(std::string_view text, std::size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.resize(width, ' ');
  return padded;
}

std::string padLeft(std::string_view text, std::size_t width) {
  // Right-aligns a label within the name column.
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + std::string(text);
}

std::string centred(std::string_view title) {
  // Adds only leading blanks. A 20-character title gets 25 of them, and a title of 70 or more
  // characters starts at column 0.
  return std::string(title.size() < kPrintWidth ? (kPrintWidth - title.size()) / 2 : 0, ' ') + std::string(title);
}

std::string separatorLine() { return std::string(rud::getString(rud::STR_SEPARATOR_LINE)); }

std::string displayValue(std::string_view stored, int kind, const DisplayFormat& format) {
  if (kind == kFieldKindDate) return formatDisplayDate(stored, format);
  if (kind == kFieldKindTime) return formatDisplayTime(stored, format);
  return std::string(stored);
}

// "Last, First" as "First Last": the text after the comma (without one blank
// or line break right after it, and up to a blank line) comes first.
std::string reversedName(std::string_view name) {
  std::size_t comma = name.find(',');
  if (comma == std::string_view::npos) return std::string(name);
  // Example: "Smith, John" has its comma at 5, so before is "Smith" and after becomes "John",
  // giving "John Smith". The part before the comma is cut to kLabelWidth characters.
  std::string_view before = name.substr(0, std::min(comma, kLabelWidth));
  std::string_view after = name.substr(comma + 1);
  if (!after.empty() && (after.front() == ' ' || after.front() == kCarriageReturn)) after.remove_prefix(1);
  after = after.substr(0, after.find("\r\r"));
  return std::string(after) + " " + std::string(before);
}

}  // namespace

bool printHeader(std::ostream& out, std::string_view typeName, int formatId) {
  // Any format other than expanded gets the summary title.
  int titleId = formatId == rud::STR_FORMAT_EXPANDED ? rud::STR_PRINT_EXPANDED_HEADER : rud::STR_PRINT_SUMMARY_HEADER;
  std::string title = rud::formatString(rud::getString(titleId), {typeName});
  out << kEmptyLines << kBodyIndent << centred(title) << "\n\n" << kBodyIndent << centred(separatorLine()) << "\n\n";
  return out.good();
}

bool printSummaryRecord(std::ostream& out, std::string_view summaryLine) {
  // With no mark, find returns npos and substr keeps the whole line.
  std::string line(summaryLine.substr(0, summaryLine.find(kHandleMark)));
  std::size_t lineBreak = line.find(kCarriageReturn);
  // Only the first line break is replaced; any later ones are written as they are.
  if (lineBreak != std::string::npos) line[lineBreak] = '*';
  out << kBodyIndent << line << "\n";
  return out.good();
}

bool printExpandedRecord(std::ostream& out, std::span<const PrintField> fields, std::string_view recordText,
                         const DisplayFormat& format) {
  // The name column is the longest name plus " : ". For example, a longest name "Address" (7)
  // gives a column of 10 and a text width of 60. The minimum of 1 always leaves wrapPiece some
  // room.
  std::size_t longestName = 0;
  for (const PrintField& field : fields) longestName = std::max(longestName, field.name.size());
  const std::size_t nameColumn = longestName + kNameSeparator.size();
  const std::size_t textWidth = std::max<std::size_t>(kPrintWidth > nameColumn ? kPrintWidth - nameColumn : 0, 1);

  std::vector<std::string_view> values = splitFields(recordText);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Record field i pairs with fields[i]; record fields beyond the list are not printed.
    std::string value = displayValue(fieldOf(values, i), fields[i].kind, format);
    if (value.empty()) continue;
    std::string label = std::string(fields[i].name) + std::string(kNameSeparator);
    // rest changes only through wrapPiece, so the loop ends once wrapPiece has taken all of it.
    // The label is cleared after the first line, so continuation lines show a blank name column.
    for (std::string_view rest = value; !rest.empty(); label.clear())
      out << kBodyIndent << padLeft(label, nameColumn) << padRight(wrapPiece(rest, textWidth), textWidth) << "\n";
  }
  out << kBodyIndent << separatorLine() << "\n";
  return out.good();
}

bool printExpandedRecord(std::ostream& out, std::span<const PrintField> fields, std::string_view recordText) {
  return printExpandedRecord(out, fields, recordText, currentDisplayFormat());
}

bool printLabelRecord(std::ostream& out, int typeCode, std::string_view recordText, int linesPerLabel,
                      int nameFormat) {
  // Clamped to the range 1-66.
  linesPerLabel = std::clamp(linesPerLabel, kFewestLabelLines, kMostLabelLines);
  const LabelLayout* layout = nullptr;
  // If several layouts share a type code, the last match wins. An unknown type leaves layout null,
  // and the label is all blank lines.
  for (const LabelLayout& candidate : kLabelLayouts)
    if (candidate.typeCode == typeCode) layout = &candidate;

  std::vector<std::string_view> fields = splitFields(recordText);
  int lines = 0;
  if (layout != nullptr) {
    // The list ends at the first -1 or after four fields.
    for (std::size_t i = 0; i < layout->fields.size() && layout->fields[i] >= 0; ++i) {
      std::string_view stored = fieldOf(fields, static_cast<std::size_t>(layout->fields[i]));
      std::string text = i == 0 && nameFormat == kLabelNameReversed ? reversedName(stored) : std::string(stored);
      // Text beyond linesPerLabel is dropped.
      for (std::string_view rest = text; !rest.empty() && lines < linesPerLabel;) {
        std::string_view piece = wrapPiece(rest, kLabelWidth);
        // An empty piece writes nothing and does not count as a label line.
        if (piece.empty()) continue;
        out << padRight(piece, kLabelWidth) << "\n";
        ++lines;
      }
    }
  }
  // Pads with empty lines so every label is exactly linesPerLabel lines long.
  for (; lines < linesPerLabel; ++lines) out << "\n";
  return out.good();
}

bool printLabelRecord(std::ostream& out, int typeCode, std::string_view recordText) {
  return printLabelRecord(out, typeCode, recordText, settings::optGet(settings::OPT_LABEL_LINES),
                          settings::optGet(settings::OPT_LABEL_NAME_FORMAT));
}

bool printItineraryHeader(std::ostream& out, std::string_view typeName, std::string_view firstDate,
                          std::string_view lastDate, const DisplayFormat& format) {
  std::string first = formatDisplayDate(firstDate, format);
  std::string last = formatDisplayDate(lastDate, format);
  // The display strings are compared, not the stored ones, so two dates that show alike give the
  // single-day title.
  std::string title = first == last
                          ? rud::formatString(rud::getString(rud::STR_PRINT_ITINERARY_DAY), {typeName, first})
                          : rud::formatString(rud::getString(rud::STR_PRINT_ITINERARY_RANGE), {typeName, first, last});
  out << kEmptyLines << kItineraryIndent << centred(title) << "\n\n";
  return out.good();
}

bool printItineraryHeader(std::ostream& out, std::string_view typeName, std::string_view firstDate,
                          std::string_view lastDate) {
  return printItineraryHeader(out, typeName, firstDate, lastDate, currentDisplayFormat());
}

bool printItineraryRecord(std::ostream& out, std::string_view recordText, std::string_view alarmFieldName,
                          std::string& previousDate, const DisplayFormat& format) {
  std::vector<std::string_view> fields = splitFields(recordText);
  std::string_view date = fieldOf(fields, kDate);
  out << "\n";
  // The date line prints only when the date changes. Storing it in previousDate makes later
  // records of the same day skip the line. A run started with an empty previousDate prints one for
  // its first record unless that record's date field is empty.
  if (date != previousDate) {
    // After the indent, the line is 24 dashes, a blank, the date padded to 10, a blank and 24
    // dashes: 60 columns.
    out << kItineraryIndent << kDateRule << " " << padRight(formatDisplayDate(date, format), kItineraryDateWidth)
        << " " << kDateRule << "\n";
    previousDate = std::string(date);
  }

  std::string times = formatDisplayTime(fieldOf(fields, kStart), format);
  // "-Stop" is added only when the stored Stop field is non-empty.
  if (!fieldOf(fields, kStop).empty()) times += "-" + formatDisplayTime(fieldOf(fields, kStop), format);
  const bool hasAlarm = !fieldOf(fields, kAlarm).empty();
  std::string alarm =
      hasAlarm ? std::string(alarmFieldName) + " " + formatDisplayTime(fieldOf(fields, kAlarm), format) : "";

  std::string_view rest = fieldOf(fields, kDescription);
  for (int line = 0;; ++line) {
    std::string_view left = line == 0 ? std::string_view(times) : line == 1 ? std::string_view(alarm) : "";
    std::string_view piece = rest.empty() ? std::string_view{} : wrapPiece(rest, kItineraryTextWidth);
    out << kItineraryIndent << padRight(left, kItineraryTimeWidth) << " " << padRight(piece, kItineraryTextWidth)
        << "\n";
    // At least one line is written, and two when there is an alarm. For example, a one-line
    // description with an alarm gives the times beside the text, then the alarm beside blanks.
    bool alarmStillToCome = hasAlarm && line == 0;
    if (rest.empty() && !alarmStillToCome) break;
  }
  return out.good();
}

bool printItineraryRecord(std::ostream& out, std::string_view recordText, std::string_view alarmFieldName,
                          std::string& previousDate) {
  return printItineraryRecord(out, recordText, alarmFieldName, previousDate, currentDisplayFormat());
}

}  // namespace mivora::format
