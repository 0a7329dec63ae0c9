// "Display Options": one or two months in the calendar, and the colours.
#include <array>

#include "app/app_messages.h"
#include "app/options/options_dialogs.h"
#include "app/options/options_page.h"
#include "app/templates.h"
#include "app/views.h"
#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/screen.h"
#include "settings/options.h"

namespace mivora::app::options {

namespace {

// The ids name the template's items, and load, accept and control find the controls by them, so an
// id changed here must match its item in kTemplate.
enum : std::int16_t {
  ID_ONE_MONTH = 231,
  ID_TWO_MONTHS = 232,
  ID_COLOURS = 317,
};

// The header's first argument counts the items that follow it, and the static_assert below checks
// it, so adding or removing an item means changing that number too.
constexpr rud::DialogRecord kTemplate[] = {
    templateHeader(6, "Display Options", kDialogFrameStyle, 20, 6, 38, 9, TPL_DISPLAY_OPTIONS),
    templateItem(rud::CLASS_STATIC, "Calendar View:", kLabelStyle, 3, 2, 14, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_CHECKBOX, "~1 Month", rud::WS_VISIBLE | rud::CBS_RADIO | rud::WS_GROUP | rud::WS_TABSTOP, 4,
                 3, 12, 0, ID_ONE_MONTH),
    templateItem(rud::CLASS_CHECKBOX, "~2 Month", rud::WS_VISIBLE | rud::CBS_RADIO, 4, 4, 12, 0, ID_TWO_MONTHS),
    templateItem(rud::CLASS_BUTTON, "Co~lors...", kFirstButtonStyle, 22, 3, 12, 0, ID_COLOURS),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 5, 7, 11, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 22, 7, 11, 0, rud::DID_CANCEL),
};
static_assert(kTemplate[0].count == std::size(kTemplate) - 1);

// The order is the meaning: index 0 stands for one month and index 1 for two, in both load and
// accept.
constexpr std::array<std::int16_t, 2> kMonthButtons{ID_ONE_MONTH, ID_TWO_MONTHS};

class DisplayPage : public OptionsPage {
 public:
  DisplayPage() : OptionsPage("DH_OPT_DISPLAY") {}

  void load(rud::WindowHandle dialog) override {
    // Any stored value other than 2 shows as one month; for example 0 or 3 checks ID_ONE_MONTH.
    setChecked(dialog, kMonthButtons[settings::optGet(settings::OPT_CALENDAR_MONTHS) == 2 ? 1 : 0], true);
  }

  bool accept(rud::WindowHandle dialog) override {
    // When neither button is checked, checkedIndex gives -1, which stores 1 the same as index 0.
    settings::optSet(settings::OPT_CALENDAR_MONTHS, checkedIndex(dialog, kMonthButtons) == 1 ? 2 : 1);
    return true;
  }

  bool control(rud::WindowHandle dialog, std::int16_t id, int) override {
    if (id != ID_COLOURS) return false;
    rud::colourSetDialog(rud::kDesktop, dialog);
    // The colour set dialog shows its choice at once, so the options follow
    // what the screen shows however it was closed.
    settings::optSet(settings::OPT_COLOUR_SCHEME, static_cast<std::uint16_t>(rud::screen().colourScheme));
    // The flicker setting is read back from the screen in the same way and stored as 1 or 0.
    settings::optSet(settings::OPT_FLICKER, rud::queryFlickerAdjustment() ? 1 : 0);
    return true;
  }

  // This runs on destroy whether the dialog closed by OK or Cancel, so the views are told even
  // when only the colours changed.
  void closing(rud::WindowHandle) override { broadcastToViews(false, APP_DISPLAY_CHANGED); }
};

}  // namespace

std::span<const rud::DialogRecord> displayOptionsTemplate() { return kTemplate; }

int runDisplayOptionsDialog(rud::WindowHandle owner) {
  DisplayPage page;
  return runOptionsPage(owner, TPL_DISPLAY_OPTIONS, page);
}

}  // namespace mivora::app::options
