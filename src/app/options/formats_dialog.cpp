// "Time and Date Formats": the clock, the date order, the first weekday, the
// 12-hour indicators and the separators.
#include <array>

#include "app/options/options_dialogs.h"
#include "app/options/options_page.h"
#include "app/templates.h"
#include "settings/options.h"

namespace mivora::app::options {

namespace {

enum : std::int16_t {
  ID_DEFAULTS = 220,
  ID_12_HOUR = 241,
  ID_24_HOUR = 242,
  ID_MDY = 243,
  ID_DMY = 244,
  ID_YMD = 245,
  ID_SUN_SAT = 246,
  ID_MON_SUN = 247,
  ID_AM_TEXT = 248,
  ID_PM_TEXT = 249,
  ID_DATE_SEPARATOR = 250,
  ID_TIME_SEPARATOR = 251,
};

// Only the first radio of each group carries WS_GROUP and WS_TABSTOP, which marks where each group
// starts.
constexpr std::uint32_t kRadio = rud::WS_VISIBLE | rud::CBS_RADIO;
constexpr std::uint32_t kFirstRadio = kRadio | rud::WS_GROUP | rud::WS_TABSTOP;
constexpr std::uint32_t kEntry = rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP | rud::ES_FIXED;
// Each 12-hour indicator keeps at most two characters, both as the entry's limit and inside
// storableIndicators.
constexpr std::size_t kIndicatorLimit = 2;

constexpr rud::DialogRecord kTemplate[] = {
    templateHeader(22, "Time and Date Formats", kDialogFrameStyle, 10, 4, 56, 14, TPL_TIME_DATE_FORMATS),
    templateItem(rud::CLASS_STATIC, "Time Format:", kLabelStyle, 3, 2, 12, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_CHECKBOX, "12 ~Hour", kFirstRadio, 4, 3, 12, 0, ID_12_HOUR),
    templateItem(rud::CLASS_CHECKBOX, "24 Hou~r", kRadio, 4, 4, 12, 0, ID_24_HOUR),
    templateItem(rud::CLASS_STATIC, "Date Format:", kLabelStyle, 21, 2, 12, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_CHECKBOX, "~MDY", kFirstRadio, 22, 3, 8, 0, ID_MDY),
    templateItem(rud::CLASS_CHECKBOX, "~DMY", kRadio, 22, 4, 8, 0, ID_DMY),
    templateItem(rud::CLASS_CHECKBOX, "~YMD", kRadio, 22, 5, 8, 0, ID_YMD),
    templateItem(rud::CLASS_STATIC, "Month Format:", kLabelStyle, 37, 2, 13, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_CHECKBOX, "~Sun-Sat", kFirstRadio, 38, 3, 12, 0, ID_SUN_SAT),
    templateItem(rud::CLASS_CHECKBOX, "Mo~n-Sun", kRadio, 38, 4, 12, 0, ID_MON_SUN),
    templateItem(rud::CLASS_STATIC, "12 Hour Indicators:", kLabelStyle, 3, 7, 19, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "11:59", kLabelStyle, 4, 8, 5, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_ENTRY, "", kEntry, 10, 8, 4, 0, ID_AM_TEXT),
    templateItem(rud::CLASS_STATIC, "23:59", kLabelStyle, 4, 9, 5, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_ENTRY, "", kEntry, 10, 9, 4, 0, ID_PM_TEXT),
    templateItem(rud::CLASS_STATIC, "Time Separator:", kLabelStyle, 28, 7, 15, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_ENTRY, "", kEntry, 45, 7, 3, 0, ID_TIME_SEPARATOR),
    templateItem(rud::CLASS_STATIC, "Date Separator:", kLabelStyle, 28, 8, 15, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_ENTRY, "", kEntry, 45, 8, 3, 0, ID_DATE_SEPARATOR),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 5, 12, 11, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "D~efaults", kButtonStyle, 21, 12, 11, 0, ID_DEFAULTS),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 37, 12, 11, 0, rud::DID_CANCEL),
};
static_assert(kTemplate[0].count == std::size(kTemplate) - 1);

// The index order matches the stored values. For time, 0 is 12-hour and 1 is 24-hour; for the
// week, 0 is Sun-Sat and 1 is Mon-Sun. A date index i is stored as i+1, so MDY is 1, DMY is 2 and
// YMD is 3.
constexpr std::array<std::int16_t, 2> kTimeButtons{ID_12_HOUR, ID_24_HOUR};
constexpr std::array<std::int16_t, 3> kDateButtons{ID_MDY, ID_DMY, ID_YMD};
constexpr std::array<std::int16_t, 2> kMonthButtons{ID_SUN_SAT, ID_MON_SUN};

constexpr std::string_view kIndicatorsRefused =
    "The 12 hour indicators must not be empty and must differ from each other.";

// A stored 0 shows an empty entry; any other value shows as one character, for example 58 shows
// ":".
std::string separatorText(std::uint16_t value) { return value == 0 ? std::string() : std::string(1, static_cast<char>(value)); }

// An empty entry stores a blank rather than 0, so a cleared separator reads back as " " and never
// as empty.
char separatorOf(const std::string& typed) { return typed.empty() ? ' ' : typed.front(); }

class FormatsPage : public OptionsPage {
 public:
  FormatsPage() : OptionsPage("DH_OPT_FORMAT") {}

  // Opening the dialog and pressing Defaults both go through show, and only the defaults flag
  // differs.
  void load(rud::WindowHandle dialog) override { show(dialog, false); }

  bool accept(rud::WindowHandle dialog) override {
    HourIndicators indicators;
    // The indicators are checked before anything is written, so a refusal leaves every option
    // unchanged.
    if (!storableIndicators(entryText(dialog, ID_AM_TEXT), entryText(dialog, ID_PM_TEXT), indicators)) {
      showError(dialog, kIndicatorsRefused);
      focusItem(dialog, ID_AM_TEXT);
      return false;
    }
    using namespace settings;
    optSet(OPT_TIME_FORMAT, static_cast<std::uint16_t>(checkedIndex(dialog, kTimeButtons) == 1 ? 1 : 0));
    const int order = checkedIndex(dialog, kDateButtons);
    // With no date radio checked (-1), 1 is stored, the same as MDY; otherwise the index plus one
    // is stored, for example YMD at index 2 stores 3.
    optSet(OPT_DATE_FORMAT, static_cast<std::uint16_t>(order < 0 ? 1 : order + 1));
    optSet(OPT_MONTH_FORMAT, static_cast<std::uint16_t>(checkedIndex(dialog, kMonthButtons) == 1 ? 1 : 0));
    optSetText(OPT_AM_TEXT, indicators.am);
    optSetText(OPT_PM_TEXT, indicators.pm);
    // The cast goes through unsigned char so that a character above 127 is stored as 128..255 and
    // not sign-extended into a large 16-bit value.
    optSet(OPT_TIME_SEPARATOR, static_cast<unsigned char>(separatorOf(entryText(dialog, ID_TIME_SEPARATOR))));
    optSet(OPT_DATE_SEPARATOR, static_cast<unsigned char>(separatorOf(entryText(dialog, ID_DATE_SEPARATOR))));
    return true;
  }

  // Defaults only refills the controls from the default values; nothing is stored until OK.
  bool control(rud::WindowHandle dialog, std::int16_t id, int) override {
    if (id != ID_DEFAULTS) return false;
    show(dialog, true);
    return true;
  }

 private:
  // The defaults flag is passed to every optGet and optGetText call, choosing between the stored
  // values and their defaults for all controls at once.
  static void show(rud::WindowHandle dialog, bool defaults) {
    using namespace settings;
    setChecked(dialog, kTimeButtons[optGet(OPT_TIME_FORMAT, defaults) == 1 ? 1 : 0], true);
    const std::uint16_t order = optGet(OPT_DATE_FORMAT, defaults);
    // A stored date order outside 1..3 shows MDY; for example 0 or 7 checks ID_MDY.
    setChecked(dialog, kDateButtons[order >= 1 && order <= 3 ? order - 1 : 0], true);
    setChecked(dialog, kMonthButtons[optGet(OPT_MONTH_FORMAT, defaults) == 1 ? 1 : 0], true);
    setEntryText(dialog, ID_AM_TEXT, optGetText(OPT_AM_TEXT, defaults), kIndicatorLimit);
    setEntryText(dialog, ID_PM_TEXT, optGetText(OPT_PM_TEXT, defaults), kIndicatorLimit);
    setEntryText(dialog, ID_TIME_SEPARATOR, separatorText(optGet(OPT_TIME_SEPARATOR, defaults)), 1);
    setEntryText(dialog, ID_DATE_SEPARATOR, separatorText(optGet(OPT_DATE_SEPARATOR, defaults)), 1);
  }
};

// True for empty text and for text made only of blanks.
bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

// Both texts are cut to kIndicatorLimit and padded with blanks to the longer one: "a" and "pm"
// become "a " and "pm". out is written only when the function returns true.
bool storableIndicators(const std::string& am, const std::string& pm, HourIndicators& out) {
  std::string a = am.substr(0, kIndicatorLimit);
  std::string p = pm.substr(0, kIndicatorLimit);
  const std::size_t width = std::max(a.size(), p.size());
  a.resize(width, ' ');
  p.resize(width, ' ');
  // A time typed with either indicator must be read back as the one meant.
  if (blank(a) || blank(p) || a == p) return false;
  out = {a, p};
  return true;
}

std::span<const rud::DialogRecord> formatsTemplate() { return kTemplate; }

int runTimeDateFormatsDialog(rud::WindowHandle owner) {
  FormatsPage page;
  return runOptionsPage(owner, TPL_TIME_DATE_FORMATS, page);
}

}  // namespace mivora::app::options
