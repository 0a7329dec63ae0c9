// "File Options": the data file opened at start.
#include <string>

#include "app/options/options_dialogs.h"
#include "app/options/options_page.h"
#include "app/templates.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "files/data_file.h"
#include "platform/paths.h"
#include "settings/option_layout.h"
#include "settings/options.h"
#include "startup/startup_file.h"

namespace mivora::app::options {

namespace {

// The entry's id, as given to the entry item in kTemplate.
enum : std::int16_t { ID_DEFAULT_FILE = 262 };

constexpr rud::DialogRecord kTemplate[] = {
    templateHeader(4, "File Options", kDialogFrameStyle, 14, 7, 50, 8, TPL_FILE_OPTIONS),
    templateItem(rud::CLASS_STATIC, "Default Data File:", kLabelStyle, 3, 2, 18, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_ENTRY, "", rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP, 3, 3, 44, 0, ID_DEFAULT_FILE),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 9, 6, 11, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 28, 6, 11, 0, rud::DID_CANCEL),
};
static_assert(kTemplate[0].count == std::size(kTemplate) - 1);

// What the option holds, its closing NUL left out.
std::size_t nameCapacity() { return settings::optionSlot(settings::OPT_DEFAULT_FILE, 0).size - 1; }

// Formats message with the name and appends the "use anyway" string; returns true only when the
// user answers Yes.
bool askUseAnyway(rud::WindowHandle dialog, int message, const std::string& name) {
  const std::string text =
      rud::formatString(rud::getString(message), {name}) + std::string(rud::getString(rud::STR_USE_FILE_ANYWAY));
  return rud::messageBox(rud::kDesktop, dialog, text, rud::getString(rud::STR_WARNING), 1,
                         rud::MB_QUESTION | rud::MB_YESNO) == rud::DID_YES;
}

// Formats message with the name into an error box the user cannot override.
void refuse(rud::WindowHandle dialog, int message, const std::string& name) {
  showError(dialog, rud::formatString(rud::getString(message), {name}));
}

// True when name may be stored (the user may have accepted a doubtful file).
bool usable(rud::WindowHandle dialog, const std::string& name) {
  // A name the option cannot hold whole is refused, never cut to another file's name.
  if (name.size() > nameCapacity()) {
    refuse(dialog, rud::ERR_STARTUP_NAME_INVALID, name);
    return false;
  }
  // The name is judged by what lies at that path. A missing file or a drive that is not ready only
  // warns, and the user may accept it. A missing directory, a directory, a special path or an
  // invalid path is refused outright.
  switch (platform::examinePath(name)) {
    case platform::PathKind::File:
      // A file that fails checkDataFile is still stored if the user answers Yes.
      return files::checkDataFile(name) || askUseAnyway(dialog, rud::ERR_STARTUP_FILE_INVALID, name);
    case platform::PathKind::Missing: return askUseAnyway(dialog, rud::ERR_STARTUP_FILE_MISSING, name);
    case platform::PathKind::NotReady: return askUseAnyway(dialog, rud::ERR_STARTUP_DRIVE_UNAVAILABLE, name);
    case platform::PathKind::MissingDirectory: refuse(dialog, rud::ERR_DIRECTORY_DOES_NOT_EXIST, name); return false;
    case platform::PathKind::Directory:
    case platform::PathKind::Special:
    case platform::PathKind::Invalid: refuse(dialog, rud::ERR_STARTUP_NAME_INVALID, name); return false;
  }
  // Reached only when examinePath gives a kind not listed above.
  return false;
}

class FilePage : public OptionsPage {
 public:
  FilePage() : OptionsPage("DH_OPT_FILE") {}

  void load(rud::WindowHandle dialog) override {
    // The option's capacity is the entry's limit, and setEntryText cuts the shown text to that
    // limit.
    setEntryText(dialog, ID_DEFAULT_FILE, settings::optGetText(settings::OPT_DEFAULT_FILE), nameCapacity());
  }

  bool accept(rud::WindowHandle dialog) override {
    const std::string typed = entryText(dialog, ID_DEFAULT_FILE);
    // An empty or all-blank entry clears the default file without any check; for example "   "
    // stores the empty text.
    if (typed.find_first_not_of(' ') == std::string::npos) {
      settings::optSetText(settings::OPT_DEFAULT_FILE, "");
      return true;
    }
    // The checks run on the completed name, not on the typed one, so the length test in usable
    // counts whatever completion added.
    const std::string name = startup::completeDataFileName(typed);
    if (!usable(dialog, name)) {
      // Focus returns to the entry, and returning false keeps the dialog open so the user can
      // correct the name.
      focusItem(dialog, ID_DEFAULT_FILE);
      return false;
    }
    settings::optSetText(settings::OPT_DEFAULT_FILE, name);
    return true;
  }
};

}  // namespace

std::span<const rud::DialogRecord> fileOptionsTemplate() { return kTemplate; }

int runFileOptionsDialog(rud::WindowHandle owner) {
  FilePage page;
  return runOptionsPage(owner, TPL_FILE_OPTIONS, page);
}

}  // namespace mivora::app::options
