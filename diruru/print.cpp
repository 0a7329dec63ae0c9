// diruru print: the printout of one record type as Print to a disk file
// makes it.
#include <array>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>

#include "commands.h"
#include "output_file.h"
#include "person_text.h"
#include "cpmsrc/string_ids.h"
#include "format/date.h"
#include "format/month_grid.h"
#include "format/print_store.h"
#include "format/print_writers.h"
#include "platform/clock.h"
#include "settings/options.h"
#include "startup/errors.h"
#include "store/engine.h"
#include "store/store_api.h"
#include "store_files.h"

namespace mivora::diruru {

namespace {

// Pairs a format word accepted on the command line with the string id that printFormatsFor and the
// print writers use for that format.
struct FormatName {
  std::string_view name;
  int formatId;
};
// The words are all lowercase because formatIdByName lowers the given name before comparing;
// "year" is the one format runPrint sends to printYear rather than printRecords.
constexpr std::array<FormatName, 5> kFormats = {{
    {"summary", rud::STR_FORMAT_SUMMARY},
    {"expanded", rud::STR_FORMAT_EXPANDED},
    {"label", rud::STR_FORMAT_LABEL},
    {"itinerary", rud::STR_FORMAT_ITINERARY},
    {"year", rud::STR_FORMAT_SELECTED_YEAR},
}};

// Lowers the name byte by byte, then compares it exactly with each table word, so "Summary" or
// "SUMMARY" gives STR_FORMAT_SUMMARY; an empty or unknown name gives nullopt.
std::optional<int> formatIdByName(std::string_view name) {
  std::string lower;
  for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  for (const FormatName& format : kFormats)
    if (format.name == lower) return format.formatId;
  return std::nullopt;
}

// A format that exists but is absent from printFormatsFor for this type is refused by runPrint as
// not offered.
bool offered(std::uint16_t type, int formatId) {
  for (int id : format::printFormatsFor(type))
    if (id == formatId) return true;
  return false;
}

// Writes the header once, then hands each record line, with one PrintRun shared by all of them, to
// printStoreRecord until nextRecord answers anything but ST_OK.
void printRecords(std::ostream& out, int formatId) {
  format::printStoreHeader(out, formatId);
  format::PrintRun run;
  run.formatId = formatId;
  std::string line = store::nullLine();
  while (store::nextRecord(line) == store::ST_OK) format::printStoreRecord(out, run, line);
}

// OPT_MONTH_FORMAT equal to 1 starts weeks on Monday; any other value starts them on Sunday.
void printYear(std::ostream& out, int year) {
  int weekStart = settings::optGet(settings::OPT_MONTH_FORMAT) == 1 ? format::kWeekFromMonday : format::kWeekFromSunday;
  for (int line = 0; line < format::kYearCalendarLines; ++line) format::printStoreYearLine(out, year, line, weekStart);
}

}  // namespace

// The checks run in this order: type name, format name, format offered for the type, then --year
// only with the year format; the first failure ends the command as a usage error.
int runPrint(const Invocation& invocation) {
  std::optional<std::uint16_t> type = typeCodeByName(*invocation.typeName);
  if (!type) return usageError("no record type is named '" + *invocation.typeName + "'");
  std::optional<int> formatId = formatIdByName(*invocation.format);
  if (!formatId) return usageError("no print format is named '" + *invocation.format + "'");
  if (!offered(*type, *formatId)) return usageError("that format is not offered for " + *invocation.typeName);
  if (invocation.year && *formatId != rud::STR_FORMAT_SELECTED_YEAR)
    return usageError("--year goes with --format year");

  // Only the first file is read, opened rather than merged; on failure readDataFile has already
  // reported the reason.
  if (!readDataFile(invocation.files.front(), false)) return kExitFile;
  bool selected = store::selectType(*type) == store::ST_OK;
  // The Calendar type goes on even when it could not be selected or holds no records; any other
  // type stops there with ERR_RESTRICTIONS_NO_DATA.
  if (*type != store::TYPE_CALENDAR && (!selected || store::countRecords(0) == 0)) {
    startup::setPending(rud::ERR_RESTRICTIONS_NO_DATA);
    reportPending();
    return kExitUsage;
  }
  std::ostringstream out;
  if (*formatId == rud::STR_FORMAT_SELECTED_YEAR)
    printYear(out, invocation.year ? *invocation.year : platform::clock().now().year);
  else
    printRecords(out, *formatId);
  // A file is the printout as Print to a disk file makes it, in the
  // printer's code page; on standard output it is for a person to read.
  const std::string printout = invocation.output ? out.str() : printoutText(out.str());
  // Whatever message is pending after a failed write is reported before the file exit status.
  if (!writeOutput(printout, invocation.output)) {
    reportPending();
    return kExitFile;
  }
  return kExitOk;
}

}  // namespace mivora::diruru
