#include "transfer_display.h"

#include <cstdio>

#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"

namespace mivora::diruru {

namespace {

// The label beside the progress dialog's bar while transmitting.
constexpr const char* kPercentageLabel = "Percentage Complete:";
constexpr int kPercent = 100;

}  // namespace

std::string progressText(const link::TransferProgress& progress, bool transmitting) {
  std::string text = progress.statusLine() + "  " + progress.countLine() + "  ";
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
