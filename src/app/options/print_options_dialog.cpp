// "Print Options": the printer port, the lines of a mailing label and the
// order of the name on it.
#include <array>

#include "app/options/options_dialogs.h"
#include "app/options/options_page.h"
#include "app/templates.h"
#include "settings/options.h"

namespace mivora::app::options {

namespace {

enum : std::int16_t {
  ID_LPT1 = 206,
  ID_LPT2 = 207,
  ID_LPT3 = 208,
  ID_LABEL_LINES = 209,
  ID_AS_IS = 433,
  ID_REVERSED = 434,
};

constexpr std::string_view kLinesLabel = "Number of Lines on Each Mailing Label:";
constexpr int kMostLabelLines = 66;
constexpr std::size_t kLinesLimit = 3;

constexpr std::uint32_t kRadio = rud::WS_VISIBLE | rud::CBS_RADIO;
constexpr std::uint32_t kFirstRadio = kRadio | rud::WS_GROUP | rud::WS_TABSTOP;

constexpr rud::DialogRecord kTemplate[] = {
    templateHeader(11, "Print Options", kDialogFrameStyle, 12, 5, 54, 13, TPL_PRINT_OPTIONS),
    templateItem(rud::CLASS_STATIC, "Printer Connection:", kLabelStyle, 3, 2, 19, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_CHECKBOX, "LPT~1", kFirstRadio, 4, 3, 8, 0, ID_LPT1),
    templateItem(rud::CLASS_CHECKBOX, "LPT~2", kRadio, 16, 3, 8, 0, ID_LPT2),
    templateItem(rud::CLASS_CHECKBOX, "LPT~3", kRadio, 28, 3, 8, 0, ID_LPT3),
    templateItem(rud::CLASS_STATIC, kLinesLabel, kLabelStyle, 3, 5, 38, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_ENTRY, "", rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP | rud::ES_FIXED, 43, 5, 4, 0,
                 ID_LABEL_LINES),
    templateItem(rud::CLASS_STATIC, "Name Format for Mailing Labels:", kLabelStyle, 3, 7, 31, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_CHECKBOX, "Print ~As Is", kFirstRadio, 4, 8, 24, 0, ID_AS_IS),
    templateItem(rud::CLASS_CHECKBOX, "~Reverse Based on Comma", kRadio, 4, 9, 24, 0, ID_REVERSED),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 10, 11, 11, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 30, 11, 11, 0, rud::DID_CANCEL),
};
static_assert(kTemplate[0].count == std::size(kTemplate) - 1);

constexpr std::array<std::int16_t, 3> kPortButtons{ID_LPT1, ID_LPT2, ID_LPT3};
constexpr std::array<std::int16_t, 2> kNameButtons{ID_AS_IS, ID_REVERSED};

class PrintPage : public OptionsPage {
 public:
  PrintPage() : OptionsPage("DH_OPT_PRINT") {}

  void load(rud::WindowHandle dialog) override {
    using namespace settings;
    const std::uint16_t port = optGet(OPT_PRINTER_PORT);
    setChecked(dialog, kPortButtons[port >= 1 && port <= 3 ? port - 1 : 0], true);
    setEntryText(dialog, ID_LABEL_LINES, std::to_string(optGet(OPT_LABEL_LINES)), kLinesLimit);
    setChecked(dialog, kNameButtons[optGet(OPT_LABEL_NAME_FORMAT) == 1 ? 1 : 0], true);
  }

  bool accept(rud::WindowHandle dialog) override {
    const int lines = parseNumber(entryText(dialog, ID_LABEL_LINES), 1, kMostLabelLines);
    if (lines < 0) {
      refuseValue(dialog, kLinesLabel, 1, kMostLabelLines, ID_LABEL_LINES);
      return false;
    }
    using namespace settings;
    optSet(OPT_PRINTER_PORT, static_cast<std::uint16_t>(std::max(checkedIndex(dialog, kPortButtons), 0) + 1));
    optSet(OPT_LABEL_LINES, static_cast<std::uint16_t>(lines));
    optSet(OPT_LABEL_NAME_FORMAT, checkedIndex(dialog, kNameButtons) == 1 ? 1 : 0);
    return true;
  }
};

}  // namespace

std::span<const rud::DialogRecord> printOptionsTemplate() { return kTemplate; }

int runPrintOptionsDialog(rud::WindowHandle owner) {
  PrintPage page;
  return runOptionsPage(owner, TPL_PRINT_OPTIONS, page);
}

}  // namespace mivora::app::options
