#include "transfer_display.h"

#include <cstdio>

#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"

namespace mivora::diruru {

namespace {

// The label beside the progress dialog's bar while transmitting.
constexpr const char* kPercentageLabel = "Percentage Complete:";
constexpr int kPercent = 100;

// The dialog's status line without the number of its step ("8) Press SET
// ..."): the steps before it are the dialog's, not the command line's.
std::string withoutStepNumber(const std::string& line) {
  std::size_t digits = 0;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
  if (digits == 0 || line.compare(digits, 2, ") ") != 0) return line;
  return line.substr(digits + 2);
}

}  // namespace

std::string progressText(const link::TransferProgress& progress, bool transmitting) {
  std::string text = withoutStepNumber(progress.statusLine()) + "  " + progress.countLine() + "  ";
  if (transmitting) {
    text += std::string(kPercentageLabel) + "  " + std::to_string(progress.barCells(kPercent)) + "%";
  } else {
    text += std::string(rud::getString(rud::STR_BYTES_RECEIVED)) + "  " + std::to_string(progress.barDone());
  }
  return text;
}

void TransferDisplay::update(const link::TransferProgress& progress) {
  if (!shown_) return;
  std::string text = progressText(progress, transmitting_);
  if (text == last_) return;
  // Back to the start of the line; blanks over what the longer last text left.
  std::string line = "\r" + text;
  if (last_.size() > text.size()) line.append(last_.size() - text.size(), ' ');
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  last_ = std::move(text);
}

void TransferDisplay::finish() {
  if (!shown_ || last_.empty()) return;
  std::fputs("\n", stderr);
  last_.clear();
}

}  // namespace mivora::diruru
