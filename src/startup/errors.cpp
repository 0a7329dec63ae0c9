#include "startup/errors.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cpmsrc/strings.h"

namespace mivora::startup {

namespace {

constexpr std::size_t kContextLimit = 128;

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
  int m = std::abs(number);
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
  return report(takePending(true));
}

void setMessageBoxHook(MessageBoxHook hook) { slot().messageBox = std::move(hook); }

void resetErrors() {
  PendingError& p = slot();
  p.number = 0;
  p.text.clear();
}

}  // namespace mivora::startup
