// "RN Unit Configuration Options" with its two sub-dialogs: the Field Name
// Editor (the user's names of the free fields) and User-Defined Cities.
#include <array>

#include "app/options/options_dialogs.h"
#include "app/options/options_page.h"
#include "app/templates.h"
#include "settings/option_layout.h"
#include "settings/options.h"
#include "store/model_table.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::app::options {

namespace {

// Entry ids are assigned in consecutive blocks: telephone names 346 to 351, card names 352 to 357
// and cities 555 to 557. The telephone block ends exactly where the card block starts, and entryOf
// and the template loops depend on that.
enum : std::int16_t {
  ID_FREE_FIELDS = 531,
  ID_ALARM_CITIES = 532,
  ID_EDITOR = 533,
  ID_LARGE_CHARACTERS = 534,
  ID_MESSAGE_DISPLAY = 535,
  ID_SPREADSHEET = 536,
  ID_FIRST_PHONE_NAME = 346,
  ID_FIRST_CARD_NAME = 352,
  ID_FIRST_CITY = 555,
};

constexpr int kFreeNames = 6;
constexpr int kUserCities = 3;
// Store field numbers of the first free field in each record type; applyFreeFieldNames names
// telephone fields 3 to 8 and business card fields 9 to 14.
constexpr std::uint16_t kFirstPhoneFreeField = 3;
constexpr std::uint16_t kFirstCardFreeField = 9;

constexpr std::uint32_t kEntry = rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP;
// A fixed entry holds one character less than it shows.
constexpr std::uint32_t kFixedEntry = kEntry | rud::ES_FIXED;
// Same bits as kEntry, kept under its own name for the checkboxes.
constexpr std::uint32_t kCheck = rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP;

constexpr rud::DialogRecord kConfigurationTemplate[] = {
    templateHeader(12, "RN Unit Configuration Options", kDialogFrameStyle, 8, 3, 63, 16, TPL_UNIT_CONFIGURATION),
    templateItem(rud::CLASS_STATIC, "User Defined Names:", kLabelStyle, 3, 2, 19, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_BUTTON, "~Free Field...", kFirstButtonStyle, 4, 3, 16, 0, ID_FREE_FIELDS),
    templateItem(rud::CLASS_BUTTON, "~Alarm City...", kFirstButtonStyle, 23, 3, 16, 0, ID_ALARM_CITIES),
    templateItem(rud::CLASS_STATIC, "Edit Width Adjustments:", kLabelStyle, 3, 5, 23, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_CHECKBOX, "~RN unit in Large Character Mode", kCheck, 4, 6, 36, 0, ID_LARGE_CHARACTERS),
    templateItem(rud::CLASS_CHECKBOX, "RN unit has ~Message Display On", kCheck, 4, 7, 36, 0, ID_MESSAGE_DISPLAY),
    templateItem(rud::CLASS_STATIC, "Free File Editor:", kLabelStyle, 3, 9, 17, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_ENTRY, "", kEntry, 21, 9, 38, 0, ID_EDITOR),
    templateItem(rud::CLASS_STATIC, "Spreadsheet:", kLabelStyle, 3, 11, 12, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_ENTRY, "", kEntry, 21, 11, 38, 0, ID_SPREADSHEET),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 14, 14, 11, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 36, 14, 11, 0, rud::DID_CANCEL),
};
// The header count must equal the items that follow it, here 12; otherwise the build fails.
static_assert(kConfigurationTemplate[0].count == std::size(kConfigurationTemplate) - 1);

// Each label is used twice, once in the telephone column and once in the business card column.
constexpr std::array<std::string_view, kFreeNames> kFreeLabels{"Free1", "Free2", "Free3", "Free4", "Free5", "Free6"};

// The size is a header, two column headings, a label and an entry for each of the six rows in each
// of the two columns (4 × 6), and two buttons: 2 + 24 + 2 + 1 = 29 records. The header therefore
// counts 28.
constexpr std::array<rud::DialogRecord, 2 + 4 * kFreeNames + 2 + 1> kFieldNameTemplate = [] {
  std::array<rud::DialogRecord, 2 + 4 * kFreeNames + 2 + 1> t{};
  std::size_t n = 0;
  t[n++] = templateHeader(static_cast<std::int16_t>(t.size() - 1), "Field Name Editor", kDialogFrameStyle, 11, 4, 56, 14,
                          TPL_FIELD_NAME_EDITOR);
  t[n++] = templateItem(rud::CLASS_STATIC, "Telephone:", kLabelStyle, 3, 2, 10, 0, rud::DID_UNADDRESSED);
  t[n++] = templateItem(rud::CLASS_STATIC, "Business Card:", kLabelStyle, 29, 2, 14, 0, rud::DID_UNADDRESSED);
  // Left column: rows 3 to 8, entries at x 10 with ids 346 to 351.
  for (int i = 0; i < kFreeNames; ++i) {
    t[n++] = templateItem(rud::CLASS_STATIC, kFreeLabels[static_cast<std::size_t>(i)], kLabelStyle, 4, 3 + i, 5, 0,
                          rud::DID_UNADDRESSED);
    t[n++] = templateItem(rud::CLASS_ENTRY, "", kFixedEntry, 10, 3 + i, 16, 0,
                          static_cast<std::int16_t>(ID_FIRST_PHONE_NAME + i));
  }
  // Right column: the same rows at x 36, with ids 352 to 357.
  for (int i = 0; i < kFreeNames; ++i) {
    t[n++] = templateItem(rud::CLASS_STATIC, kFreeLabels[static_cast<std::size_t>(i)], kLabelStyle, 30, 3 + i, 5, 0,
                          rud::DID_UNADDRESSED);
    t[n++] = templateItem(rud::CLASS_ENTRY, "", kFixedEntry, 36, 3 + i, 16, 0,
                          static_cast<std::int16_t>(ID_FIRST_CARD_NAME + i));
  }
  t[n++] = templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 11, 12, 11, 0, rud::DID_OK);
  t[n++] = templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 31, 12, 11, 0, rud::DID_CANCEL);
  return t;
}();

constexpr std::array<std::string_view, kUserCities> kCityLabels{"City 1:", "City 2:", "City 3:"};

// A header, a label and an entry for each of three cities, and two buttons: 1 + 6 + 2 = 9 records,
// with a header count of 8.
constexpr std::array<rud::DialogRecord, 1 + 2 * kUserCities + 2> kCitiesTemplate = [] {
  std::array<rud::DialogRecord, 1 + 2 * kUserCities + 2> t{};
  std::size_t n = 0;
  t[n++] = templateHeader(static_cast<std::int16_t>(t.size() - 1), "User-Defined Cities", kDialogFrameStyle, 20, 6, 38,
                          9, TPL_USER_CITIES);
  for (int i = 0; i < kUserCities; ++i) {
    t[n++] = templateItem(rud::CLASS_STATIC, kCityLabels[static_cast<std::size_t>(i)], kLabelStyle, 3, 2 + i, 7, 0,
                          rud::DID_UNADDRESSED);
    t[n++] = templateItem(rud::CLASS_ENTRY, "", kFixedEntry, 11, 2 + i, 21, 0, static_cast<std::int16_t>(ID_FIRST_CITY + i));
  }
  t[n++] = templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 5, 7, 11, 0, rud::DID_OK);
  t[n++] = templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 21, 7, 11, 0, rud::DID_CANCEL);
  return t;
}();

// The characters a text option holds, its closing NUL left out.
std::size_t textCapacity(int id) { return settings::optionSlot(id, 0).size - 1; }

// ---- Field Name Editor ------------------------------------------------------

class FieldNamePage : public OptionsPage {
 public:
  FieldNamePage() : OptionsPage("DH_OPT_FNAMES") {}

  void load(rud::WindowHandle dialog) override {
    // Walks the twelve options from OPT_PHONE_FREE1 upward; entryOf sends the first six to the
    // telephone column and the next six to the business card column.
    for (int i = 0; i < 2 * kFreeNames; ++i) {
      const int option = settings::OPT_PHONE_FREE1 + i;
      // The entry is limited to the option's capacity, so the text typed in already fits the slot
      // it is saved to.
      setEntryText(dialog, entryOf(i), settings::optGetText(option), textCapacity(option));
    }
  }

  bool accept(rud::WindowHandle dialog) override {
    for (int i = 0; i < 2 * kFreeNames; ++i) {
      const int option = settings::OPT_PHONE_FREE1 + i;
      std::string name = entryText(dialog, entryOf(i));
      // The text is cut to the option's capacity again before storing, so a longer entry cannot
      // overfill the slot.
      name.resize(std::min(name.size(), textCapacity(option)));
      settings::optSetText(option, name);
    }
    // The store's field names are updated only after all twelve options are saved, and this
    // happens on this dialog's own OK, independently of the configuration dialog that opened it.
    applyFreeFieldNames();
    return true;
  }

 private:
  // Maps a loop index to its entry id. For example, i = 0 gives 346, i = 5 gives 351, and i = 6
  // gives 352 + 6 − 6 = 352, the first card entry.
  static std::int16_t entryOf(int i) {
    return static_cast<std::int16_t>(i < kFreeNames ? ID_FIRST_PHONE_NAME + i : ID_FIRST_CARD_NAME + i - kFreeNames);
  }
};

// ---- User-Defined Cities ----------------------------------------------------

class CitiesPage : public OptionsPage {
 public:
  CitiesPage() : OptionsPage("DH_USER_CITY") {}

  void load(rud::WindowHandle dialog) override {
    for (int i = 0; i < kUserCities; ++i) {
      const int option = settings::OPT_USER_CITY1 + i;
      setEntryText(dialog, static_cast<std::int16_t>(ID_FIRST_CITY + i), settings::optGetText(option),
                   textCapacity(option));
    }
  }

  bool accept(rud::WindowHandle dialog) override {
    for (int i = 0; i < kUserCities; ++i) {
      const int option = settings::OPT_USER_CITY1 + i;
      std::string city = entryText(dialog, static_cast<std::int16_t>(ID_FIRST_CITY + i));
      // The option holds 19 characters: more would run into the next city.
      city.resize(std::min(city.size(), textCapacity(option)));
      settings::optSetText(option, city);
    }
    // No entry is validated, so OK always closes the dialog.
    return true;
  }
};

// ---- RN Unit Configuration Options --------------------------------------------

class ConfigurationPage : public OptionsPage {
 public:
  ConfigurationPage() : OptionsPage("DH_OPT_CONFIG") {}

  void load(rud::WindowHandle dialog) override {
    using namespace settings;
    // The selected model decides which items are enabled; a disabled item still shows the value
    // loaded from its option.
    const int model = store::selectedModelIndex();
    enableItem(dialog, ID_ALARM_CITIES, store::modelHas(model, store::MODEL_ALARM_CITIES));
    // The checkbox is set from the option whatever the model, and accept writes it back even when
    // the item is disabled.
    setChecked(dialog, ID_LARGE_CHARACTERS, optGet(OPT_LARGE_CHARS) != 0);
    enableItem(dialog, ID_LARGE_CHARACTERS, store::modelHas(model, store::MODEL_LARGE_CHARACTERS));
    setChecked(dialog, ID_MESSAGE_DISPLAY, optGet(OPT_MESSAGE_DISPLAY) != 0);
    enableItem(dialog, ID_MESSAGE_DISPLAY, store::modelHas(model, store::MODEL_MESSAGE_DISPLAY));
    setEntryText(dialog, ID_EDITOR, optGetText(OPT_EDITOR), textCapacity(OPT_EDITOR));
    enableItem(dialog, ID_EDITOR, store::modelHas(model, store::MODEL_FREE_FILES));
    setEntryText(dialog, ID_SPREADSHEET, optGetText(OPT_SPREADSHEET), textCapacity(OPT_SPREADSHEET));
    enableItem(dialog, ID_SPREADSHEET, store::modelHas(model, store::MODEL_SPREADSHEET));
  }

  bool accept(rud::WindowHandle dialog) override {
    using namespace settings;
    // The two text options are saved only while their entries are enabled, so a model without free
    // files or a spreadsheet leaves those options as they were.
    if (isEnabled(dialog, ID_EDITOR)) optSetText(OPT_EDITOR, entryText(dialog, ID_EDITOR));
    if (isEnabled(dialog, ID_SPREADSHEET)) optSetText(OPT_SPREADSHEET, entryText(dialog, ID_SPREADSHEET));
    optSet(OPT_LARGE_CHARS, isChecked(dialog, ID_LARGE_CHARACTERS) ? 1 : 0);
    optSet(OPT_MESSAGE_DISPLAY, isChecked(dialog, ID_MESSAGE_DISPLAY) ? 1 : 0);
    return true;
  }

  // The two buttons open their sub-dialogs owned by this dialog. Each sub-dialog saves its options
  // on its own OK, so cancelling this dialog afterwards does not undo them. Any other id returns
  // false.
  bool control(rud::WindowHandle dialog, std::int16_t id, int) override {
    if (id == ID_FREE_FIELDS) {
      runFieldNameEditor(dialog);
      return true;
    }
    if (id == ID_ALARM_CITIES) {
      runUserCitiesDialog(dialog);
      return true;
    }
    return false;
  }
};

}  // namespace

// Copies the saved names into the store's field names. For example, i = 2 names telephone field 3
// + 2 = 5 from OPT_PHONE_FREE1 + 2 and business card field 9 + 2 = 11 from OPT_CARD_FREE1 + 2.
void applyFreeFieldNames() {
  for (int i = 0; i < kFreeNames; ++i) {
    const auto field = static_cast<std::uint16_t>(i);
    store::setFieldNameOf(store::TYPE_TELEPHONE, kFirstPhoneFreeField + field,
                          settings::optGetText(settings::OPT_PHONE_FREE1 + i));
    store::setFieldNameOf(store::TYPE_BUSINESS_CARD, kFirstCardFreeField + field,
                          settings::optGetText(settings::OPT_CARD_FREE1 + i));
  }
}

std::span<const rud::DialogRecord> unitConfigurationTemplate() { return kConfigurationTemplate; }
std::span<const rud::DialogRecord> fieldNameEditorTemplate() { return kFieldNameTemplate; }
std::span<const rud::DialogRecord> userCitiesTemplate() { return kCitiesTemplate; }

int runFieldNameEditor(rud::WindowHandle owner) {
  FieldNamePage page;
  return runOptionsPage(owner, TPL_FIELD_NAME_EDITOR, page);
}

int runUserCitiesDialog(rud::WindowHandle owner) {
  CitiesPage page;
  return runOptionsPage(owner, TPL_USER_CITIES, page);
}

int runUnitConfigurationDialog(rud::WindowHandle owner) {
  ConfigurationPage page;
  return runOptionsPage(owner, TPL_UNIT_CONFIGURATION, page);
}

}  // namespace mivora::app::options
