/*
 * Runs the Print command. printCommand finds the year, then opens the print-function choice. Its
 * callback opens the Print Format dialog, which lists the formats for the current type and reads
 * the destination, asking for a file name when Disk File is checked. runPrintProgress then drives
 * a PrintJob step by step through the progress dialog. Failures are collected as pending messages
 * during the job and reported once it ends. installPrintHooks links printCommand to the command
 * hook.
 */
#include "app/print_dialogs.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <string_view>

#include "app/app_messages.h"
#include "app/app_state.h"
#include "app/command_hooks.h"
#include "app/file_dialog.h"
#include "app/progress_dialog.h"
#include "app/templates.h"
#include "app/views.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "format/month_grid.h"
#include "format/print_store.h"
#include "format/print_writers.h"
#include "platform/clock.h"
#include "platform/critical_error.h"
#include "platform/paths.h"
#include "platform/print_output.h"
#include "platform/printer_destination.h"
#include "settings/options.h"
#include "startup/errors.h"
#include "store/store_api.h"

namespace mivora::app {

namespace {

enum : std::int16_t {
  ID_DISK_FILE = 308,
  ID_PRINTER = 309,
  ID_FORMATS = 310,
};

// Separates a format's display text from its numeric id within each list item. For id 42, the item
// is text(42), then the mark, then "42"; chosenFormat reads the 42 back after the mark.
constexpr char kFormatIdMark = 0x0E;
// Sent only to a printer, as the last byte of a printout.
constexpr char kFormFeed = 0x0C;
constexpr std::string_view kPrintFileExtension = ".TXT";
constexpr std::uint32_t kRadio = rud::WS_VISIBLE | rud::CBS_RADIO;

// Header count 6 matches the six items below it.
constexpr rud::DialogRecord kPrintFormatTemplate[] = {
    templateHeader(6, "Printing", kDialogFrameStyle, 17, 5, 45, 12, TPL_PRINTING),
    templateItem(rud::CLASS_LISTBOX, "Print Format", rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP | rud::LS_TITLE,
                 2, 1, 20, 8, ID_FORMATS),
    templateItem(rud::CLASS_STATIC, "Print Destination:", kLabelStyle, 25, 2, 18, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_CHECKBOX, "~Printer", kRadio | rud::WS_GROUP | rud::WS_TABSTOP, 27, 3, 13, 0, ID_PRINTER),
    templateItem(rud::CLASS_CHECKBOX, "~Disk File", kRadio, 27, 4, 13, 0, ID_DISK_FILE),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 28, 7, 10, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 28, 9, 10, 0, rud::DID_CANCEL),
};

std::string text(int id) { return std::string(rud::getString(id)); }

// ---- The print progress dialog's job --------------------------------------

// One record (or one line of the year calendar) per step; the destination
// is opened by the first step, so that the dialog shows while a spooler
// starts.
class PrintJob final : public ProgressJob {
 public:
  explicit PrintJob(const PrintRequest& request) : request_(request) {
    // The total is fixed here. A year calendar counts its lines; any other format counts the
    // records, only the selected ones when the view shows only selected records.
    run_.formatId = request.formatId;
    if (yearCalendar()) {
      total_ = format::kYearCalendarLines;
    } else {
      const bool onlySelected = (store::viewMode() & store::VIEW_ONLY_SELECTED) != 0;
      total_ = store::countRecords(onlySelected ? store::COUNT_SELECTED : 0);
    }
    // An option value of 1 starts weeks on Monday; any other value starts them on Sunday.
    weekStart_ = settings::optGet(settings::OPT_MONTH_FORMAT) == 1 ? format::kWeekFromMonday : format::kWeekFromSunday;
  }

  // The first call only opens the destination and writes the header, and returns that result. Each
  // later call prints one record or one calendar line. A false return ends the job.
  bool step() override {
    if (!started_) {
      started_ = true;
      return start();
    }
    if (cancelled_ || failed_) return false;
    std::ostringstream piece;
    bool written = false;
    if (yearCalendar()) {
      // Stops once every calendar line has been printed.
      if (printed_ >= format::kYearCalendarLines) return false;
      written = format::printStoreYearLine(piece, request_.year, static_cast<int>(printed_), weekStart_);
    } else {
      // Advances the record cursor in line_, which start reset to nullLine; a non-OK status means
      // there are no records left.
      if (store::nextRecord(line_) != store::ST_OK) return false;
      written = format::printStoreRecord(piece, run_, line_);
    }
    // Counted before the write is checked, so done() includes a piece that failed to print.
    ++printed_;
    // Each piece is built fully in memory and then written in a single call; either a formatting
    // failure or a write failure records the error.
    if (written && output_.write(piece.str())) return true;
    recordFailure();
    return false;
  }

  void cancel() override { cancelled_ = true; }

  // Ends the printout: a printer gets its form feed; the stream is closed
  // whatever happened before.
  void finish() override {
    // Nothing was opened if start failed or never ran, so there is nothing to finish.
    if (!output_.isOpen()) return;
    bool good = true;
    if (request_.toPrinter) good = output_.write(std::string_view(&kFormFeed, 1));
    // close() is evaluated before the earlier result, so the stream is closed even when the form
    // feed failed.
    good = output_.close() && good;
    // Only the first failure is recorded; a failure already recorded by a step is not recorded
    // again.
    if (!good && !failed_) recordFailure();
  }

  std::uint32_t done() const override { return printed_; }
  std::uint32_t total() const override { return total_; }

 private:
  bool yearCalendar() const { return request_.formatId == rud::STR_FORMAT_SELECTED_YEAR; }

  bool start() {
    line_ = store::nullLine();
    // An empty path leaves the output closed, which is handled below as a failed open.
    if (!request_.path.empty()) output_ = platform::PrintOutput::open(request_.path);
    if (!output_.isOpen()) {
      platform::noteErrno(output_.lastErrno());
      recordFailure();
      return false;
    }
    std::ostringstream header;
    if (format::printStoreHeader(header, request_.formatId) && output_.write(header.str())) return true;
    recordFailure();
    return false;
  }

  // The device's own message when it gave one, then the general one (the
  // higher message number wins).
  void recordFailure() {
    failed_ = true;
    const platform::CriticalCode code = platform::takeCriticalError();
    if (code != platform::CRIT_NONE) startup::setPending(startup::criticalErrorMessage(code));
    startup::setPending(rud::ERR_PRINT_DEVICE);
  }

  PrintRequest request_;
  platform::PrintOutput output_;
  format::PrintRun run_;
  // The store's record cursor; each call to nextRecord advances it.
  std::string line_;
  std::uint32_t printed_ = 0;
  std::uint32_t total_ = 0;
  int weekStart_ = format::kWeekFromSunday;
  bool started_ = false;
  bool cancelled_ = false;
  bool failed_ = false;
};

// ---- The print-to-file dialog ----------------------------------------------

// The data file's name with ".TXT" for its extension ("Untitled.TXT").
std::string printFileName() {
  const std::string& current = appState().currentFile;
  // An untitled file gets the Untitled string; otherwise the directory part is removed from the
  // current path.
  std::string name = isUntitled() ? text(rud::STR_UNTITLED) : current.substr(platform::directoryPart(current).size());
  // A dot at position 0 is not treated as an extension, so a name that starts with a dot keeps it.
  // For example, "NOTES.DAT" becomes "NOTES", then "NOTES.TXT".
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return name + std::string(kPrintFileExtension);
}

// ---- The Print Format dialog ------------------------------------------------

struct FormatState {
  // The year printed by the year-calendar format, passed into each request.
  int year = 0;
  // Set once any print has run, so runPrintFormatDialog reports OK even if the dialog is later
  // closed by Cancel.
  bool printed = false;
  // The file dialog or the progress dialog is running: a second OK that
  // reaches this dialog meanwhile must not start another print.
  bool busy = false;
};

rud::WindowHandle formats(rud::WindowHandle hwnd) { return rud::windowFromId(hwnd, ID_FORMATS); }

// Inserts one item per format for the current type. Any negative insert result stops the fill and
// returns false. The first item is made current, and an empty list also returns false.
bool fillFormats(rud::WindowHandle hwnd) {
  int position = 0;
  for (int id : format::printFormatsFor(store::currentTypeCode())) {
    const std::string item = text(id) + kFormatIdMark + std::to_string(id);
    const char* texts[] = {item.c_str()};
    if (rud::sendMessage(formats(hwnd), rud::MSG_LIST_INSERT, rud::makePair(position, 1),
                         reinterpret_cast<rud::MParam>(texts)) < 0) {
      return false;
    }
    ++position;
  }
  if (position > 0) rud::sendMessage(formats(hwnd), rud::MSG_LIST_SETCURRENT, 0, 0);
  return position > 0;
}

// Reads the current item's text into a 64-byte buffer; when no mark is found, the result is 0.
int chosenFormat(rud::WindowHandle hwnd) {
  const int current = static_cast<int>(rud::sendMessage(formats(hwnd), rud::MSG_LIST_QUERYCURRENT, 0, 0));
  char buffer[64] = {};
  rud::sendMessage(formats(hwnd), rud::MSG_LIST_QUERYTEXT, rud::makePair(current, sizeof buffer),
                   reinterpret_cast<rud::MParam>(buffer));
  const char* mark = std::strchr(buffer, kFormatIdMark);
  return mark != nullptr ? std::atoi(mark + 1) : 0;
}

// OK: false keeps the dialog (the file dialog was cancelled).
bool printChosen(rud::WindowHandle hwnd, FormatState& s) {
  // Starts from the printer settings; Disk File replaces the destination and its name with the
  // chosen path.
  PrintRequest request = printerRequest();
  const bool toFile =
      rud::sendMessage(rud::windowFromId(hwnd, ID_DISK_FILE), rud::MSG_BUTTON_QUERYCHECK, 0, 0) != 0;
  if (toFile) {
    const std::optional<std::string> path = runPrintFileDialog(hwnd, printFileName());
    if (!path) return false;
    request.toPrinter = false;
    request.path = *path;
    request.name = *path;
  }
  request.formatId = chosenFormat(hwnd);
  request.year = s.year;
  // Filters are suspended for the whole job and resumed afterwards. Whatever the print's outcome,
  // the request counts as printed.
  store::filterOp(store::FILTER_SUSPEND_ALL);
  runPrintProgress(hwnd, request);
  store::filterOp(store::FILTER_RESUME_ALL);
  s.printed = true;
  return true;
}

rud::MResult printFormatProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  // Read before the switch. During MSG_CREATE it is not set yet; the create case stores mp1, the
  // FormatState from runPrintFormatDialog, for later messages.
  auto* s = static_cast<FormatState*>(rud::windowRecord(hwnd)->instanceData);
  switch (msg) {
    case rud::MSG_CREATE: {
      rud::windowRecord(hwnd)->instanceData = reinterpret_cast<void*>(mp1);
      const rud::MResult r = rud::defDialogProc(hwnd, msg, mp1, mp2);
      // With no formats to offer, the dialog closes at once as cancelled.
      if (!fillFormats(hwnd)) {
        rud::dismissDialog(hwnd, rud::DID_CANCEL);
        return r;
      }
      // Printer is the destination checked by default.
      rud::sendMessage(rud::windowFromId(hwnd, ID_PRINTER), rud::MSG_BUTTON_SETCHECK, 1, 0);
      return r;
    }
    case rud::MSG_CONTROL: {
      const std::int16_t id = rud::lowSigned(mp1);
      // While a print is running, OK and Cancel are swallowed so they cannot start a second print
      // or close the dialog.
      if ((id == rud::DID_OK || id == rud::DID_CANCEL) && s != nullptr && s->busy) return 1;
      if (id == rud::DID_OK && s != nullptr) {
        s->busy = true;
        const bool done = printChosen(hwnd, *s);
        s->busy = false;
        if (done) rud::dismissDialog(hwnd, rud::DID_OK);
        return 1;
      }
      if (id == rud::DID_CANCEL) {
        rud::dismissDialog(hwnd, rud::DID_CANCEL);
        return 1;
      }
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    }
    case rud::MSG_HELP: rud::showHelpContext("DH_FILE_PRFMT"); return 1;
    case rud::MSG_DESTROY:
      // The FormatState lives in runPrintFormatDialog's frame, so the pointer is cleared here,
      // before the window goes away.
      rud::windowRecord(hwnd)->instanceData = nullptr;
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    default: return rud::defDialogProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

std::span<const rud::DialogRecord> printTemplates() { return kPrintFormatTemplate; }

PrintRequest printerRequest() {
  // A port outside 1 to 3 falls back to 1. For example, 7 becomes port 1, named "LPT1".
  int port = static_cast<int>(settings::optGet(settings::OPT_PRINTER_PORT));
  if (port < 1 || port > 3) port = 1;
  PrintRequest request;
  request.toPrinter = true;
  request.path = platform::printerDestination(port);
  request.name = "LPT" + std::to_string(port);
  return request;
}

bool runPrintProgress(rud::WindowHandle owner, const PrintRequest& request) {
  // Earlier pending messages and critical errors are cleared first, so the report below covers
  // only this print.
  startup::takePending(true);
  platform::takeCriticalError();
  PrintJob job(request);
  ProgressTexts texts;
  texts.title = text(rud::STR_TITLE_PRINT_PROGRESS);
  texts.countForm = text(rud::STR_COUNT_PRINTED);
  texts.stepsPerMessage = 1;
  const bool cancelled = runProgressDialog(owner, job, texts) == rud::DID_CANCEL;
  const int pending = startup::takePending(true);
  if (pending != 0) startup::report(pending);
  // True only when the job finished with nothing pending and was not cancelled.
  return pending == 0 && !cancelled;
}

int runPrintFormatDialog(rud::WindowHandle owner, int year) {
  FormatState state;
  state.year = year;
  const int result = rud::dialogBox(rud::kDesktop, owner, printFormatProc, 0, TPL_PRINTING,
                                    reinterpret_cast<rud::MParam>(&state));
  // OK when something was printed, even if the dialog itself ended with Cancel.
  return state.printed || result == rud::DID_OK ? rud::DID_OK : rud::DID_CANCEL;
}

int yearToPrint() {
  const rud::WindowHandle view = activeView();
  const ViewData* data = viewDataOf(view);
  if (data != nullptr && data->function == rud::FN_CALENDAR) {
    // A calendar keeps its date in its grid; asked to hand its block on, it
    // writes the date there and answers with the block.
    const auto* answer = reinterpret_cast<const ViewData*>(rud::sendMessage(view, APP_VIEW_RELEASE, 0, 0));
    // A missing answer or a year of 0 falls through to the current year from the clock.
    if (answer != nullptr && answer->position.year != 0) return answer->position.year;
  }
  return platform::clock().now().year;
}

void printCommand(rud::WindowHandle owner) {
  const int year = yearToPrint();
  const std::uint16_t shownType = store::currentTypeCode();
  const ViewData* data = viewDataOf(activeView());
  // A calendar view opens the choice at the calendar type; any other view opens it at its own
  // type.
  const std::uint16_t initialType =
      data != nullptr && data->function == rud::FN_CALENDAR ? std::uint16_t{store::TYPE_CALENDAR} : shownType;
  // The callback captures the year found before the choice opened; it returns true only when the
  // format dialog ends with OK.
  runChoosePrintFunctionDialog(owner, initialType, [year](rud::WindowHandle dialog) {
    return runPrintFormatDialog(dialog, year) == rud::DID_OK;
  });
  // The choice selected the printed type; the view goes on with its own.
  store::selectType(shownType);
}

// Afterwards, the Print command hook runs printCommand.
void installPrintHooks() { commandHooks().print = printCommand; }

}  // namespace mivora::app
