// "Print Options": the printer port, the lines of a mailing label and the
// order of the name on it.
#include <array>

#include "app/options/options_dialogs.h"
#include "app/options/options_page.h"
#include "app/templates.h"
#include "app/window_text.h"
#include "cpmsrc/window_table.h"
#include "platform/printer_destination.h"
#include "settings/options.h"

namespace mivora::app::options {

namespace {

// Ids of the items in kTemplate; the three destination labels take consecutive ids starting at
// ID_FIRST_DESTINATION.
enum : std::int16_t {
  ID_LPT1 = 206,
  ID_LPT2 = 207,
  ID_LPT3 = 208,
  ID_LABEL_LINES = 209,
  ID_AS_IS = 433,
  ID_REVERSED = 434,
  // What each port prints to on this system.
  ID_FIRST_DESTINATION = 760,
};

// The same text labels the entry in the template and names the value in the range error from
// numberFromEntry.
constexpr std::string_view kLinesLabel = "Number of Lines on Each Mailing Label:";
// Label lines are accepted from 1 to 66, and a three-character entry is enough for the largest of
// them.
constexpr int kMostLabelLines = 66;
constexpr std::size_t kLinesLimit = 3;

constexpr std::uint32_t kRadio = rud::WS_VISIBLE | rud::CBS_RADIO;
constexpr std::uint32_t kFirstRadio = kRadio | rud::WS_GROUP | rud::WS_TABSTOP;

constexpr rud::DialogRecord kTemplate[] = {
    templateHeader(14, "Print Options", kDialogFrameStyle, 12, 4, 54, 15, TPL_PRINT_OPTIONS),
    templateItem(rud::CLASS_STATIC, "Printer Connection:", kLabelStyle, 3, 2, 19, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_CHECKBOX, "LPT~1", kFirstRadio, 4, 3, 8, 0, ID_LPT1),
    templateItem(rud::CLASS_CHECKBOX, "LPT~2", kRadio, 4, 4, 8, 0, ID_LPT2),
    templateItem(rud::CLASS_CHECKBOX, "LPT~3", kRadio, 4, 5, 8, 0, ID_LPT3),
    templateItem(rud::CLASS_STATIC, "", kLabelStyle, 14, 3, 36, 0, ID_FIRST_DESTINATION),
    templateItem(rud::CLASS_STATIC, "", kLabelStyle, 14, 4, 36, 0, ID_FIRST_DESTINATION + 1),
    templateItem(rud::CLASS_STATIC, "", kLabelStyle, 14, 5, 36, 0, ID_FIRST_DESTINATION + 2),
    templateItem(rud::CLASS_STATIC, kLinesLabel, kLabelStyle, 3, 7, 38, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_ENTRY, "", rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP | rud::ES_FIXED, 43, 7, 4, 0,
                 ID_LABEL_LINES),
    templateItem(rud::CLASS_STATIC, "Name Format for Mailing Labels:", kLabelStyle, 3, 9, 31, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_CHECKBOX, "Print ~As Is", kFirstRadio, 4, 10, 24, 0, ID_AS_IS),
    templateItem(rud::CLASS_CHECKBOX, "~Reverse Based on Comma", kRadio, 4, 11, 24, 0, ID_REVERSED),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 10, 13, 11, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 30, 13, 11, 0, rud::DID_CANCEL),
};
static_assert(kTemplate[0].count == std::size(kTemplate) - 1);

constexpr std::array<std::int16_t, 3> kPortButtons{ID_LPT1, ID_LPT2, ID_LPT3};
constexpr std::array<std::int16_t, 2> kNameButtons{ID_AS_IS, ID_REVERSED};

class PrintPage : public OptionsPage {
 public:
  PrintPage() : OptionsPage("DH_OPT_PRINT") {}

  void load(rud::WindowHandle dialog) override {
    using namespace settings;
    // Port i+1 is shown next to the label with id ID_FIRST_DESTINATION+i, in parentheses, or as
    // "(not set)" when printerDestination gives an empty string.
    for (int i = 0; i < 3; ++i) {
      const std::string destination = platform::printerDestination(i + 1);
      // Each shown text is held in destinations_, which lives as long as the page does.
      destinations_[static_cast<std::size_t>(i)] = destination.empty() ? "(not set)" : "(" + destination + ")";
      setShownText(rud::windowFromId(dialog, static_cast<std::int16_t>(ID_FIRST_DESTINATION + i)),
                   destinations_[static_cast<std::size_t>(i)]);
    }
    const std::uint16_t port = optGet(OPT_PRINTER_PORT);
    // A stored port outside 1..3 shows LPT1; for example 0 checks ID_LPT1.
    setChecked(dialog, kPortButtons[port >= 1 && port <= 3 ? port - 1 : 0], true);
    setEntryText(dialog, ID_LABEL_LINES, std::to_string(optGet(OPT_LABEL_LINES)), kLinesLimit);
    setChecked(dialog, kNameButtons[optGet(OPT_LABEL_NAME_FORMAT) == 1 ? 1 : 0], true);
  }

  bool accept(rud::WindowHandle dialog) override {
    // The line count is validated first. On a refusal nothing is stored, and numberFromEntry has
    // already shown the error and focused the entry.
    const int lines = numberFromEntry(dialog, ID_LABEL_LINES, kLinesLabel, 1, kMostLabelLines);
    if (lines < 0) return false;
    using namespace settings;
    // With no port checked (-1), the index is clamped to 0 so LPT1 (1) is stored; otherwise the
    // index plus one is stored, for example LPT3 stores 3.
    optSet(OPT_PRINTER_PORT, static_cast<std::uint16_t>(std::max(checkedIndex(dialog, kPortButtons), 0) + 1));
    optSet(OPT_LABEL_LINES, static_cast<std::uint16_t>(lines));
    // Only the second button, Reverse Based on Comma, stores 1; As Is, or no button checked,
    // stores 0.
    optSet(OPT_LABEL_NAME_FORMAT, checkedIndex(dialog, kNameButtons) == 1 ? 1 : 0);
    return true;
  }

 private:
  // Holds the three destination texts built by load, one per port.
  std::array<std::string, 3> destinations_;
};

}  // namespace

std::span<const rud::DialogRecord> printOptionsTemplate() { return kTemplate; }

int runPrintOptionsDialog(rud::WindowHandle owner) {
  PrintPage page;
  return runOptionsPage(owner, TPL_PRINT_OPTIONS, page);
}

}  // namespace mivora::app::options
