// The initialization file loader against any file content: it must never
// read or write outside the option image, must leave every option usable
// (within its range), and what it keeps must save and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "format/date_text.h"
#include "scratch_file.h"
#include "settings/ini_file.h"
#include "settings/option_ranges.h"
#include "settings/options.h"
#include "settings/store_access.h"
#include "startup/errors.h"

namespace {

using namespace mivora;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void resetAll() {
  settings::resetOptions();
  settings::resetStoreAccess();
  startup::resetErrors();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFile input("mivora.ini");
  static const fuzz::ScratchFile saved("mivora.ini");
  input.write(data, size);
  resetAll();

  settings::IniLoad first = settings::readOptions(input.path());
  fuzz::check(first != settings::IniLoad::Missing, "an existing file was reported missing");

  // Whatever the file held, the options in memory are within range now.
  auto image = settings::currentImage();
  std::span<std::uint8_t, settings::kBodySize> body(image.data() + settings::kHeaderSize, settings::kBodySize);
  fuzz::check(!settings::checkRanges(body), "a value out of range survived loading");
  for (int id = 0; id < settings::kOptionCount; ++id) {
    if (settings::isTextOption(id)) (void)settings::optGetText(id);
    else (void)settings::optGet(id);
  }
  // The display options read from the file drive every date the user sees.
  format::DisplayFormat display = format::currentDisplayFormat();
  // Shown dates and times read back as they were, unless a digit stands
  // where the reader looks for the next number (allowed, but never sensible).
  constexpr format::Date kLeapDay{2024, 2, 29};
  if (!isDigit(display.dateSeparator))
    fuzz::check(format::parseDisplayDate(format::formatDisplayDate(kLeapDay, display), display) == kLeapDay,
                "a date shown in the file's format reads back as another date");
  if (!isDigit(display.timeSeparator) && (display.pmText.empty() || !isDigit(display.pmText[0])))
    fuzz::check(format::displayTimeToIso(format::formatDisplayTime("13:45", display), display) == "13:45",
                "a time shown in the file's format reads back as another time");

  // What was kept is written and read back as the same image, without a message.
  const auto kept = settings::currentImage();
  settings::setOptionsChanged(true);
  fuzz::check(!settings::saveOptions(saved.path()), "saving the loaded options failed");
  startup::resetErrors();
  fuzz::check(settings::readOptions(saved.path()) == settings::IniLoad::Loaded, "the saved file did not load cleanly");
  fuzz::check(settings::currentImage() == kept, "the saved file read back differently");
  fuzz::check(startup::takePending(true) == 0, "reading the saved file left a message");
  return 0;
}
