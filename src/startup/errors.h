#pragma once
// The one pending-error slot: code deep inside an operation records a message
// number (the highest wins) and returns a status; the command that started the
// work reports it once.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mivora::platform {
class File;
}

namespace mivora::startup {

// Message numbers 80..101 are warnings, 102..172 errors, 173 the unknown error.
inline constexpr int kFirstWarning = 80;
inline constexpr int kFirstError = 102;
inline constexpr int kUnknownError = 173;

// Keeps number when it is higher than the pending one, with text as its %s.
int setPending(int number, std::string_view text = {});
// The pending number; clears it when clear is set (the text stays for the message).
int takePending(bool clear);
// The context text that goes with the pending (or last taken) number.
const std::string& pendingText();

// Shows message |number| with the pending context text: a message box through
// the hook below, or the console (standard error) when number is negative or no
// hook is installed.  0 shows nothing.  Returns number.
int report(int number);
int setAndReport(int number, std::string_view text = {});

// The text report() would show for message number (after the 173 rule).
std::string formatReport(int number, std::string_view context);

// The message-box form of report(): installed by the dialog manager.
// warning is true for 80..101.
using MessageBoxHook = std::function<void(const std::string& text, bool warning)>;
void setMessageBoxHook(MessageBoxHook hook);

// After every file operation: turns a recorded device error into its message
// (148, 154, 162-166, with an empty context), else a missing or unopened file
// into 105 "could not be opened" and a set error indicator into 104 "error
// while accessing" (both with name), clearing the indicator.  True when
// something was wrong; the message is left pending.
bool checkFileError(platform::File* file, std::string_view name);

// The message for a device error code (the DOS critical-error codes).
int criticalErrorMessage(int code);

// Start-up: from here on device errors are recorded for checkFileError
// instead of being asked about.  Forgets any code recorded before.
void installCriticalErrorHandler();

// Clears the slot (tests, and a fresh start).
void resetErrors();

}  // namespace mivora::startup
