// "Schedule Data Options": how far ahead repeating appointments are made and
// when old appointments are deleted.
#include "app/app_messages.h"
#include "app/options/options_dialogs.h"
#include "app/options/options_page.h"
#include "app/templates.h"
#include "app/views.h"
#include "settings/options.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::app::options {

namespace {

// Item ids that load and accept use to reach the two month entries and the checkbox; they must
// match the ids given to the items in kTemplate.
enum : std::int16_t {
  ID_REPEAT_MONTHS = 541,
  ID_DELETE_MONTHS = 542,
  ID_DELETE_OLD = 543,
};

constexpr std::string_view kRepeatLabel = "Create Repeat Appointments for:";
constexpr std::string_view kDeleteLabel = "Delete after:";
// Upper bounds handed to numberFromEntry; both periods accept 1 to their bound, so repeats run 1
// to 12 months and deletion 1 to 18.
constexpr int kMostRepeatMonths = 12;
constexpr int kMostDeleteMonths = 18;
// Character limit given to setEntryText for both month entries; two characters cover the largest
// allowed value, 18.
constexpr std::size_t kMonthsLimit = 2;
// Views go back to the schedule position they stored.
constexpr rud::MParam kLoadStoredPosition = 3;

constexpr std::uint32_t kEntry = rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP | rud::ES_FIXED;

constexpr rud::DialogRecord kTemplate[] = {
    templateHeader(9, "Schedule Data Options", kDialogFrameStyle, 14, 6, 50, 10, TPL_SCHEDULE_OPTIONS),
    templateItem(rud::CLASS_STATIC, kRepeatLabel, kLabelStyle, 3, 2, 31, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_ENTRY, "", kEntry, 35, 2, 4, 0, ID_REPEAT_MONTHS),
    templateItem(rud::CLASS_STATIC, "Months", kLabelStyle, 41, 2, 6, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_CHECKBOX, "~Delete Old Schedule Appointments.", rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP,
                 3, 4, 36, 0, ID_DELETE_OLD),
    templateItem(rud::CLASS_STATIC, kDeleteLabel, kLabelStyle, 7, 5, 13, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_ENTRY, "", kEntry, 35, 5, 4, 0, ID_DELETE_MONTHS),
    templateItem(rud::CLASS_STATIC, "Months", kLabelStyle, 41, 5, 6, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 9, 8, 11, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 28, 8, 11, 0, rud::DID_CANCEL),
};
// The header's first argument must equal the number of items after it (9 here); adding or removing
// an item without changing it stops the build here.
static_assert(kTemplate[0].count == std::size(kTemplate) - 1);

// The schedule's repeats follow the new period; every view keeps its place.
void rebuildRepeats() {
  // Views are sent APP_VIEW_RELEASE before the store changes under them, and the APP_REFRESH at
  // the end brings them back with kLoadStoredPosition.
  broadcastToViews(true, APP_VIEW_RELEASE);
  // The current type is saved and selected again afterwards, so the caller's type stays current;
  // if the schedule type cannot be selected, nothing is regenerated, but the views are still
  // refreshed.
  const std::uint16_t before = store::currentTypeCode();
  if (store::selectType(store::TYPE_SCHEDULE) == store::ST_OK) {
    store::regenerateRepeats();
    store::selectType(before);
  }
  broadcastToViews(false, APP_REFRESH, 0, kLoadStoredPosition);
}

class SchedulePage : public OptionsPage {
 public:
  SchedulePage() : OptionsPage("DH_OPT_SCHED") {}

  void load(rud::WindowHandle dialog) override {
    using namespace settings;
    setEntryText(dialog, ID_REPEAT_MONTHS, std::to_string(optGet(OPT_REPEAT_MONTHS)), kMonthsLimit);
    setEntryText(dialog, ID_DELETE_MONTHS, std::to_string(optGet(OPT_OLD_DATA_MONTHS)), kMonthsLimit);
    setChecked(dialog, ID_DELETE_OLD, optGet(OPT_DELETE_OLD_DATA) != 0);
  }

  // Both periods are checked before anything is stored, so a refused entry
  // leaves every option as it was.
  bool accept(rud::WindowHandle dialog) override {
    // A negative result means the entry was refused; the deletion period is checked first, so its
    // refusal is the one shown when both entries are out of range.
    const int deleteMonths = numberFromEntry(dialog, ID_DELETE_MONTHS, kDeleteLabel, 1, kMostDeleteMonths);
    if (deleteMonths < 0) return false;
    const int repeatMonths = numberFromEntry(dialog, ID_REPEAT_MONTHS, kRepeatLabel, 1, kMostRepeatMonths);
    if (repeatMonths < 0) return false;
    using namespace settings;
    optSet(OPT_DELETE_OLD_DATA, isChecked(dialog, ID_DELETE_OLD) ? 1 : 0);
    // The casts cannot lose digits, because both values were bounded above to at most 18.
    optSet(OPT_OLD_DATA_MONTHS, static_cast<std::uint16_t>(deleteMonths));
    optSet(OPT_REPEAT_MONTHS, static_cast<std::uint16_t>(repeatMonths));
    // Runs on every OK, even when neither period changed, so each accepted dialog regenerates the
    // schedule's repeats.
    rebuildRepeats();
    return true;
  }
};

}  // namespace

std::span<const rud::DialogRecord> scheduleOptionsTemplate() { return kTemplate; }

int runScheduleOptionsDialog(rud::WindowHandle owner) {
  SchedulePage page;
  // The result is whatever runOptionsPage returns for this page.
  return runOptionsPage(owner, TPL_SCHEDULE_OPTIONS, page);
}

}  // namespace mivora::app::options
