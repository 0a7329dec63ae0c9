/*
 * Keeps the program's single pending error: a message number, up to 128 characters of context, and
 * an optional message-box hook. Code deep inside an operation calls setPending, and only a higher
 * number replaces the one already held. takePending reads the number and may clear it, while the
 * text stays so that report can still format it. report builds the text through formatReport and
 * sends it to the hook or to standard error. checkFileError turns device codes, unopened files and
 * stream errors into pending messages.
 */
#include "startup/errors.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "platform/critical_error.h"
#include "platform/file_io.h"

namespace mivora::startup {

namespace {

constexpr std::size_t kContextLimit = 128;

struct CriticalMessage {
  int code;
  int message;
};

// Several device codes share the general disk message; any code not listed maps to
// ERR_GENERAL_HARDWARE.
constexpr CriticalMessage kCriticalMessages[] = {
    {platform::CRIT_WRITE_PROTECTED, rud::ERR_WRITE_PROTECTED},
    {platform::CRIT_UNKNOWN_UNIT, rud::ERR_DRIVE_DOES_NOT_EXIST},
    {platform::CRIT_NOT_READY, rud::ERR_GENERAL_DISK},
    {platform::CRIT_DATA_ERROR, rud::ERR_GENERAL_DISK},
    {platform::CRIT_SEEK_ERROR, rud::ERR_GENERAL_DISK},
    {platform::CRIT_UNKNOWN_MEDIA, rud::ERR_GENERAL_DISK},
    {platform::CRIT_SECTOR_NOT_FOUND, rud::ERR_GENERAL_DISK},
    {platform::CRIT_GENERAL_FAILURE, rud::ERR_GENERAL_DISK},
    {platform::CRIT_DISK_CHANGE, rud::ERR_GENERAL_DISK},
    {platform::CRIT_OUT_OF_PAPER, rud::ERR_PRINTER_OUT_OF_PAPER},
    {platform::CRIT_WRITE_FAULT, rud::ERR_WRITE_FAULT},
    {platform::CRIT_READ_FAULT, rud::ERR_READ_FAULT},
};

struct PendingError {
  int number = 0;
  std::string text;
  MessageBoxHook messageBox;
};

PendingError& slot() {
  static PendingError instance;
  return instance;
}

}  // namespace

int setPending(int number, std::string_view text) {
  PendingError& p = slot();
  // A lower or equal number keeps the earlier number and its text. For example, with 105 pending,
  // setPending(104, "x") leaves 105 and its name in place.
  if (number > p.number) {
    p.number = number;
    p.text.assign(text.substr(0, kContextLimit));
  }
  return p.number;
}

int takePending(bool clear) {
  PendingError& p = slot();
  int number = p.number;
  if (clear) p.number = 0;
  return number;
}

const std::string& pendingText() { return slot().text; }

std::string formatReport(int number, std::string_view context) {
  // The sign only selects console output in report; the message is looked up by magnitude.
  int m = std::abs(number);
  if (m == rud::ERR_SERIAL_PORT_INIT && !context.empty()) {
    // The port's own words (device and reason) go under the first line, so
    // that one box says what failed and why.
    std::string text(rud::getString(m));
    const std::size_t firstLine = text.find('\n');
    // Without a newline in the message, the context is appended at its end.
    text.insert(firstLine == std::string::npos ? text.size() : firstLine, "\n\n" + std::string(context));
    return text;
  }
  // Only 80 to 172 use their own text with the context as argument. Anything else, such as 200,
  // shows message 173 with "200" as its argument.
  if (m >= kFirstWarning && m < kUnknownError) {
    return rud::formatString(rud::getString(m), {context});
  }
  std::string code = std::to_string(m);
  return rud::formatString(rud::getString(kUnknownError), {code});
}

int report(int number) {
  if (number == 0) return 0;
  PendingError& p = slot();
  std::string text = formatReport(number, p.text);
  int m = std::abs(number);
  bool warning = m >= kFirstWarning && m < kFirstError;
  if (number < 0 || !p.messageBox) {
    std::fprintf(stderr, "%s\n", text.c_str());
  } else {
    p.messageBox(text, warning);
  }
  return number;
}

int setAndReport(int number, std::string_view text) {
  setPending(number, text);
  // Reports whatever is pending after setPending. That is an earlier, higher number if one was
  // waiting, and the slot is then cleared.
  return report(takePending(true));
}

int criticalErrorMessage(int code) {
  for (const CriticalMessage& c : kCriticalMessages) {
    if (c.code == code) return c.message;
  }
  return rud::ERR_GENERAL_HARDWARE;
}

bool checkFileError(platform::File* file, std::string_view name) {
  // Device errors are checked first and consumed here; their message gets no file name as context.
  platform::CriticalCode code = platform::takeCriticalError();
  if (code != platform::CRIT_NONE) {
    setPending(criticalErrorMessage(code));
    return true;
  }
  if (file == nullptr || !file->wasOpened()) {
    setPending(rud::ERR_FILE_OPEN, name);
    return true;
  }
  if (file->error()) {
    setPending(rud::ERR_FILE_ACCESS, name);
    file->clearError();
    return true;
  }
  return false;
}

// Taking the device error discards any code recorded before this point.
void installCriticalErrorHandler() { platform::takeCriticalError(); }

void setMessageBoxHook(MessageBoxHook hook) { slot().messageBox = std::move(hook); }

// The message-box hook stays installed.
void resetErrors() {
  PendingError& p = slot();
  p.number = 0;
  p.text.clear();
}

}  // namespace mivora::startup
