// The expanded view's two dialogs for schedule records: Repeat Appointment
// (the repeat kind and its date range) and Choose Alarm City.
#include <algorithm>
#include <string>
#include <vector>

#include "app/expanded_view_internal.h"
#include "app/field_entry.h"
#include "app/templates.h"
#include "app/window_text.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "files/city_file.h"
#include "format/date_text.h"
#include "startup/errors.h"
#include "store/model_table.h"
#include "store/record_types.h"
#include "store/schedule_repeat.h"
#include "store/store_api.h"

namespace mivora::app {

namespace {

// Control ids of the two templates. 363 to 377 map one to one onto the kind letters 'a' to 'o'
// through kindOfButton and buttonOfKind, and 372 to 377 (the right column) are the reminder kinds,
// for which both date entries are disabled.
enum : std::int16_t {
  ID_REPEAT_FIRST = 363,  // "~None"; the kinds follow in order to 377
  ID_REPEAT_LAST = 377,
  ID_FIRST_REMINDER = 372,
  ID_START_DATE = 379,
  ID_END_DATE = 380,
  ID_NOT_APPLICABLE = 383,
  ID_CITIES = 552,
};

// Every repeat kind is a radio-style checkbox; only the first item adds WS_GROUP and WS_TABSTOP to
// this style.
constexpr std::uint32_t kRadio = rud::WS_VISIBLE | rud::CBS_RADIO;
constexpr std::uint32_t kDateEntry = rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP;
// Visible rows of the city list. The list is one row taller for its LS_TITLE line, and
// createCities reserves storage for three such pages.
constexpr int kCityListRows = 10;
// Length of each item slot, passed with the item count to MSG_LIST_SETSTORAGE.
constexpr int kCityItemLength = 25;

// Both templates share one table, and each header's first number is the count of items after it:
// 22 for Repeat Appointment (15 kinds, two labels, two entries, the N/A static, OK, Cancel) and 3
// for Choose Alarm City. The kind ids must run 363 to 377 in the same order as the kinds string.
constexpr rud::DialogRecord kTemplates[] = {
    templateHeader(22, "Repeat Appointment", kDialogFrameStyle, 8, 3, 63, 17, TPL_REPEAT_APPOINTMENT),
    templateItem(rud::CLASS_CHECKBOX, "~None", kRadio | rud::WS_GROUP | rud::WS_TABSTOP, 3, 2, 24, 0, 363),
    templateItem(rud::CLASS_CHECKBOX, "~Daily", kRadio, 3, 3, 24, 0, 364),
    templateItem(rud::CLASS_CHECKBOX, "~Weekly", kRadio, 3, 4, 24, 0, 365),
    templateItem(rud::CLASS_CHECKBOX, "~Bi-weekly", kRadio, 3, 5, 24, 0, 366),
    templateItem(rud::CLASS_CHECKBOX, "~Monthly by Date", kRadio, 3, 6, 24, 0, 367),
    templateItem(rud::CLASS_CHECKBOX, "Mon~thly by Day", kRadio, 3, 7, 24, 0, 368),
    templateItem(rud::CLASS_CHECKBOX, "~Yearly by Date", kRadio, 3, 8, 24, 0, 369),
    templateItem(rud::CLASS_CHECKBOX, "Yea~rly by Day", kRadio, 3, 9, 24, 0, 370),
    templateItem(rud::CLASS_CHECKBOX, "T~erm Data", kRadio, 3, 10, 24, 0, 371),
    templateItem(rud::CLASS_CHECKBOX, "D~aily Reminder 1", kRadio, 30, 2, 30, 0, 372),
    templateItem(rud::CLASS_CHECKBOX, "Monthly Reminder ~1 by Date", kRadio, 30, 3, 30, 0, 373),
    templateItem(rud::CLASS_CHECKBOX, "Year~ly Reminder 1 by Date", kRadio, 30, 4, 30, 0, 374),
    templateItem(rud::CLASS_CHECKBOX, "Wee~kly Reminder 2", kRadio, 30, 5, 30, 0, 375),
    templateItem(rud::CLASS_CHECKBOX, "Monthly Reminder ~2 by Day", kRadio, 30, 6, 30, 0, 376),
    templateItem(rud::CLASS_CHECKBOX, "Yearly Rem~inder 2 by Day", kRadio, 30, 7, 30, 0, 377),
    templateItem(rud::CLASS_STATIC, "Start Date:", kLabelStyle, 3, 12, 12, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_ENTRY, "", kDateEntry, 16, 12, 11, 0, ID_START_DATE),
    templateItem(rud::CLASS_STATIC, "End Date:", kLabelStyle, 31, 12, 10, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_ENTRY, "", kDateEntry, 42, 12, 11, 0, ID_END_DATE),
    templateItem(rud::CLASS_STATIC, "N/A    N/A", rud::WS_GROUP, 17, 13, 10, 0, ID_NOT_APPLICABLE),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 14, 15, 10, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 36, 15, 10, 0, rud::DID_CANCEL),

    templateHeader(3, "Choose Alarm City", kDialogFrameStyle, 24, 4, 31, 15, TPL_CHOOSE_ALARM_CITY),
    templateItem(rud::CLASS_LISTBOX, "Cities",
                 rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP | rud::LS_OWNERITEMS | rud::LS_TITLE, 3, 1, 24,
                 kCityListRows + 1, ID_CITIES),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 3, 14, 10, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 17, 14, 10, 0, rud::DID_CANCEL),
};

// Position i is the kind of button ID_REPEAT_FIRST + i, so 'a' is None; there are 15 letters for
// the 15 buttons.
constexpr char kinds[] = "abcdefghijklmno";

// The id must lie in the repeat range. For example, 367 gives index 4, which is 'e' (Monthly by
// Date).
char kindOfButton(std::int16_t id) { return kinds[id - ID_REPEAT_FIRST]; }
std::int16_t buttonOfKind(char kind) {
  // Any letter outside 'a' to 'o' falls back to None. For example, 'j' gives 363 + 9 = 372, the
  // first reminder button.
  if (kind < 'a' || kind > 'o') kind = 'a';
  return static_cast<std::int16_t>(ID_REPEAT_FIRST + (kind - 'a'));
}
// True for the right column, 372 to 377, whose kinds take no dates in this dialog.
bool isReminderButton(std::int16_t id) { return id >= ID_FIRST_REMINDER && id <= ID_REPEAT_LAST; }

void errorBox(rud::WindowHandle owner, const std::string& text) {
  rud::messageBox(rud::kDesktop, owner, text, rud::getString(rud::STR_ERROR), 1, rud::MB_EXCLAMATION | rud::MB_OK);
}

// --- Repeat Appointment ---

struct RepeatDialog {
  // The view's record data. The dialog reads it on creation and writes it only when OK is
  // accepted.
  ViewData* data = nullptr;
  // The id of the checked kind. It starts at None until createRepeat checks the button of
  // data->repeatType.
  std::int16_t chosen = ID_REPEAT_FIRST;
};

// The label texts match the template's labels and name the fields in error messages.
std::string startLabel() { return "Start Date:"; }
std::string endLabel() { return "End Date:"; }

// Inapplicable dates disable both entries and show the "N/A N/A" static under them instead.
void showDates(rud::WindowHandle dialog, bool applicable) {
  for (std::int16_t id : {ID_START_DATE, ID_END_DATE}) {
    rud::sendMessage(rud::windowFromId(dialog, id), rud::MSG_ENABLE, applicable ? 1 : 0, 0);
  }
  showControl(rud::windowFromId(dialog, ID_NOT_APPLICABLE), !applicable);
}

// Checks id and unchecks each other button of the range, so exactly one kind shows as chosen, then
// sets the dates for that kind.
void choose(rud::WindowHandle dialog, RepeatDialog& r, std::int16_t id) {
  r.chosen = id;
  for (std::int16_t b = ID_REPEAT_FIRST; b <= ID_REPEAT_LAST; ++b) {
    rud::sendMessage(rud::windowFromId(dialog, b), rud::MSG_BUTTON_SETCHECK, b == id ? 1 : 0, 0);
  }
  showDates(dialog, !isReminderButton(id));
}

// Disables the kinds the selected model cannot offer: Term Data ('i') unless the model has term
// data, and each reminder ('j' to 'o') it does not repeat natively. A marked record also loses 'b'
// to 'h', keeping None, Term and the reminders.
void createRepeat(rud::WindowHandle dialog, RepeatDialog& r) {
  const int model = store::selectedModelIndex();
  const auto disable = [&](std::int16_t id) { rud::sendMessage(rud::windowFromId(dialog, id), rud::MSG_ENABLE, 0, 0); };
  if (!store::modelHas(model, store::MODEL_TERM_DATA)) disable(buttonOfKind('i'));
  for (char kind = 'j'; kind <= 'o'; ++kind) {
    if (!store::modelRepeatsNatively(model, kind)) disable(buttonOfKind(kind));
  }
  if ((r.data->recordFlags & store::REC_MARKED) != 0) {
    for (char kind = 'b'; kind <= 'h'; ++kind) disable(buttonOfKind(kind));
  }
  // Each entry gets field-entry handling before its date is set, showing the record's current
  // range.
  for (std::int16_t id : {ID_START_DATE, ID_END_DATE}) {
    const rud::WindowHandle entry = rud::windowFromId(dialog, id);
    attachFieldEntry(entry);
    setFieldEntryDate(entry, format::formatIsoDate(id == ID_START_DATE ? r.data->repeatStart : r.data->repeatEnd));
  }
  // Runs last so that showDates acts on entries that already hold their dates. A repeatType
  // outside 'a' to 'o' checks None.
  choose(dialog, r, buttonOfKind(r.data->repeatType));
}

// The date an entry holds; false (the user told why) when it is none.
bool readDate(rud::WindowHandle dialog, std::int16_t id, const std::string& label, format::Date& out) {
  // The entry reports its date as ISO text, which is parsed only when the entry calls it Valid.
  std::string stored;
  if (fieldEntryDate(rud::windowFromId(dialog, id), stored) == FieldEntryValue::Valid) {
    out = format::parseIsoDate(stored);
    return true;
  }
  // Names the field by its label, then puts the focus back on that entry so the user can correct
  // it.
  errorBox(dialog, rud::formatString(rud::getString(rud::ERR_UNUSABLE_FIELD), {label}));
  rud::setFocus(rud::windowFromId(dialog, id));
  return false;
}

// OK: false keeps the dialog open.
bool acceptRepeat(rud::WindowHandle dialog, RepeatDialog& r) {
  format::Date start{};
  format::Date end{};
  // Short-circuit: when the start date fails, the end is never read, so only one error box shows.
  // Both dates are read even for None.
  if (!readDate(dialog, ID_START_DATE, startLabel(), start) || !readDate(dialog, ID_END_DATE, endLabel(), end)) {
    return false;
  }
  // None is excluded here, so its range is never widened.
  const char kind = kindOfButton(r.chosen);
  if (kind != 'a' && store::modelRepeatsNatively(store::selectedModelIndex(), kind)) {
    // The organizer repeats it without end: from its first occurrence on.
    end = format::kLastUserDate;
    // start becomes what nextOccurrence returns for the kind, given kFirstUserDate and the entered
    // start.
    start = store::nextOccurrence(kind, format::kFirstUserDate, start);
  }
  // An end before its start, for example an end one day before the start, is refused for every
  // kind but None. None closes anyway and stores only the kind and the change flag, leaving
  // repeatStart and repeatEnd as they were.
  if (format::compareDates(end, start) < 0) {
    if (kind == 'a') {
      r.data->repeatType = kind;
      r.data->repeatChanged = true;
      return true;
    }
    errorBox(dialog, rud::formatString(rud::getString(rud::ERR_FIELD_ORDER), {endLabel(), startLabel()}));
    return false;
  }
  // Only a consistent range reaches the record, together with its kind and the change flag that
  // makes commitRecord write it.
  r.data->repeatStart = start;
  r.data->repeatEnd = end;
  r.data->repeatType = kind;
  r.data->repeatChanged = true;
  return true;
}

// Window procedure of Repeat Appointment. The RepeatDialog arrives in mp1 of MSG_CREATE and lives
// in the window record's instanceData until MSG_DESTROY.
rud::MResult repeatProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  // Read before the switch, so on MSG_CREATE it is whatever instanceData held; that case uses mp1
  // instead.
  auto* r = static_cast<RepeatDialog*>(rud::windowRecord(hwnd)->instanceData);
  switch (msg) {
    case rud::MSG_CREATE: {
      // Stored before the default handling, so control messages that arrive during it can already
      // find the dialog data.
      rud::windowRecord(hwnd)->instanceData = reinterpret_cast<void*>(mp1);
      const rud::MResult result = rud::defDialogProc(hwnd, msg, mp1, mp2);
      // Runs after the default handling, so the controls it looks up by id are in place; a null
      // mp1 skips it.
      if (auto* created = reinterpret_cast<RepeatDialog*>(mp1)) createRepeat(hwnd, *created);
      return result;
    }
    case rud::MSG_CONTROL: {
      // The low half of mp1 is the control id and the high half its notification.
      const std::int16_t id = rud::lowSigned(mp1);
      if (r == nullptr) return rud::defDialogProc(hwnd, msg, mp1, mp2);
      // Any notification from a kind button is consumed, but only BN_CLICKED changes the choice.
      if (id >= ID_REPEAT_FIRST && id <= ID_REPEAT_LAST) {
        if (rud::highSigned(mp1) == rud::BN_CLICKED) choose(hwnd, *r, id);
        return 1;
      }
      if (id == rud::DID_OK) {
        // A refused OK leaves the dialog open on the field that failed.
        if (acceptRepeat(hwnd, *r)) rud::dismissDialog(hwnd, rud::DID_OK);
        return 1;
      }
      if (id == rud::DID_CANCEL) {
        rud::dismissDialog(hwnd, rud::DID_CANCEL);
        return 1;
      }
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    }
    case rud::MSG_HELP: rud::showHelpContext("DH_REPEAT"); return 1;
    case rud::MSG_DESTROY:
      // Cleared so that any later message sees a null r and goes to the default handling.
      rud::windowRecord(hwnd)->instanceData = nullptr;
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    default: return rud::defDialogProc(hwnd, msg, mp1, mp2);
  }
}

// --- Choose Alarm City ---

struct CityDialog {
  // Code of the record's alarm city, used to place the list on its entry; 0 when the record's code
  // does not parse.
  std::uint16_t current = 0;
  std::string chosen;  // the code text of OK's city; empty: none
};

rud::WindowHandle cityList(rud::WindowHandle dialog) { return rud::windowFromId(dialog, ID_CITIES); }

// A negative count asks for the page that ends at first. For example, first 25 and count -10
// become first 16 and count 10, the entries 16 to 25. The range is then cut to the list's entries.
// Nothing left to load still counts as success, and false comes only from a failed page read.
bool loadCities(rud::WindowHandle dialog, int first, int count) {
  if (count < 0) {
    first = first + count + 1;
    count = -count;
  }
  first = std::max(0, first);
  count = std::min(count, files::kCityListEntries - first);
  if (count <= 0) return true;
  std::vector<std::string> items;
  if (!files::loadCityPage(first, count, items)) return false;
  std::vector<const char*> texts;
  texts.reserve(items.size());
  for (const std::string& item : items) texts.push_back(item.c_str());
  // texts points into items, which outlive this send.
  rud::sendMessage(cityList(dialog), rud::MSG_LIST_FILL, rud::makeIndexPair(first, static_cast<int>(texts.size())),
                   reinterpret_cast<rud::MParam>(texts.data()));
  return true;
}

bool createCities(rud::WindowHandle dialog, const CityDialog& c) {
  const rud::WindowHandle list = cityList(dialog);
  // Room for three pages of items. A zero reply sets a pending memory error, and the creation
  // fails.
  if (rud::sendMessage(list, rud::MSG_LIST_SETSTORAGE, rud::makePair(3 * kCityListRows, kCityItemLength), 0) == 0) {
    startup::setPending(rud::ERR_NOT_ENOUGH_MEMORY);
    return false;
  }
  // The count covers every city although only a window of them is loaded, so the list asks for the
  // rest through LN_NEEDITEMS.
  rud::sendMessage(list, rud::MSG_LIST_SETCOUNT, files::kCityListEntries, 0);
  // The city file stays open for the paging that follows and is closed on MSG_DESTROY.
  if (!files::openCityFile()) return false;
  const int entry = files::cityEntryForCode(c.current);
  // Loads 30 entries starting 10 before the current one, kept inside the list. For example, entry
  // 50 of 200 loads 40 to 69, with the city in the middle page, and entry 5 loads from 0. With
  // fewer than 30 cities the start is 0.
  const int first = std::max(0, std::min(entry - kCityListRows, files::kCityListEntries - 3 * kCityListRows));
  if (!loadCities(dialog, first, 3 * kCityListRows)) return false;
  rud::sendMessage(list, rud::MSG_LIST_SETCURRENT, entry, 0);
  return true;
}

// Reads the chosen entry once more from the file and keeps its code. With no current entry or a
// failed read, chosen stays empty, which the callers turn into Cancel.
void acceptCity(rud::WindowHandle dialog, CityDialog& c) {
  const rud::MParam index = rud::sendMessage(cityList(dialog), rud::MSG_LIST_QUERYCURRENT, 0, 0);
  std::vector<std::string> items;
  if (index < 0 || !files::loadCityPage(static_cast<int>(index), 1, items) || items.empty()) return;
  c.chosen = std::string(files::cityItemCode(items.front()));
}

rud::MResult cityProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  auto* c = static_cast<CityDialog*>(rud::windowRecord(hwnd)->instanceData);
  switch (msg) {
    case rud::MSG_CREATE: {
      rud::windowRecord(hwnd)->instanceData = reinterpret_cast<void*>(mp1);
      const rud::MResult result = rud::defDialogProc(hwnd, msg, mp1, mp2);
      auto* created = reinterpret_cast<CityDialog*>(mp1);
      // A failed setup closes the dialog with 0, which runCityDialog counts as not OK.
      if (created != nullptr && !createCities(hwnd, *created)) rud::dismissDialog(hwnd, 0);
      return result;
    }
    case rud::MSG_CONTROL: {
      const std::int16_t id = rud::lowSigned(mp1);
      if (id == ID_CITIES && rud::highSigned(mp1) == rud::LN_NEEDITEMS) {
        // mp2 packs the first index and the count the list lacks; the count may be negative, as
        // loadCities handles.
        loadCities(hwnd, rud::pairIndex(mp2), rud::pairCount(mp2));
        return 1;
      }
      // Enter in the list works as OK.
      if (id == ID_CITIES && rud::highSigned(mp1) == rud::LN_ENTER && c != nullptr) {
        acceptCity(hwnd, *c);
        rud::dismissDialog(hwnd, c->chosen.empty() ? rud::DID_CANCEL : rud::DID_OK);
        return 1;
      }
      if (id == rud::DID_OK && c != nullptr) {
        acceptCity(hwnd, *c);
        rud::dismissDialog(hwnd, c->chosen.empty() ? rud::DID_CANCEL : rud::DID_OK);
        return 1;
      }
      if (id == rud::DID_CANCEL) {
        rud::dismissDialog(hwnd, rud::DID_CANCEL);
        return 1;
      }
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    }
    case rud::MSG_DESTROY:
      // Closes the file that createCities opened.
      files::closeCityFile();
      rud::windowRecord(hwnd)->instanceData = nullptr;
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    default: return rud::defDialogProc(hwnd, msg, mp1, mp2);
  }
}

// Replaces the first field (up to the first tab) with the date and keeps the rest with its tab.
// For example, "x\ty" becomes the date followed by "\ty", and text without a tab becomes the date
// alone.
std::string replaceDateField(const std::string& text, const format::Date& date) {
  const std::size_t tab = text.find('\t');
  return format::formatIsoDate(date) + (tab == std::string::npos ? std::string() : text.substr(tab));
}

}  // namespace

// Both dialog templates of this view, for registration by TPL_REPEAT_APPOINTMENT and
// TPL_CHOOSE_ALARM_CITY.
std::span<const rud::DialogRecord> expandedDialogTemplates() { return kTemplates; }

namespace expanded {

void runRepeatDialog(rud::WindowHandle view) {
  ViewData* data = dataOf(view);
  ViewState* s = stateOf(view);
  if (data == nullptr || s == nullptr) return;
  std::string text;
  // The editor text is taken strictly; a negative reply leaves everything unchanged.
  if (editorGetText(s->editor, text, true) < 0) return;
  // A record that does not yet have its own repeat block starts with a one-day range: the date in
  // its first field, or the view's position when that field is empty.
  if ((data->recordFlags & store::REC_OWN_BLOCK) == 0) {
    const std::string date = text.substr(0, text.find('\t'));
    const format::Date recordDate = date.empty() ? data->position : format::parseIsoDate(date);
    data->repeatStart = data->repeatEnd = recordDate;
  }
  RepeatDialog r;
  r.data = data;
  // Only OK carries changes, since acceptRepeat writes the data just before it closes with OK.
  if (rud::dialogBox(rud::kDesktop, view, repeatProc, 0, TPL_REPEAT_APPOINTMENT, reinterpret_cast<rud::MParam>(&r)) !=
      rud::DID_OK) {
    return;
  }
  // None drops the own-block flag; any other kind sets it.
  if (data->repeatType == kRepeatNone) {
    data->recordFlags &= static_cast<std::uint16_t>(~store::REC_OWN_BLOCK);
  } else {
    format::Date today{};
    format::today(today);
    // The next occurrence is sought from the later of the range start and today, and it becomes
    // the record's shown date.
    const format::Date from = format::compareDates(data->repeatStart, today) > 0 ? data->repeatStart : today;
    text = replaceDateField(text, store::nextOccurrence(data->repeatType, from, data->repeatStart));
    data->recordFlags |= store::REC_OWN_BLOCK;
  }
  // The reload applies the new kind's field flags, size limit and indicators.
  reloadEditorText(view, text);
}

bool runCityDialog(rud::WindowHandle view) {
  ViewData* data = dataOf(view);
  if (data == nullptr) return false;
  CityDialog c;
  // A code that does not parse places the list as code 0.
  c.current = files::parseCityCode(data->alarmCity).value_or(0);
  // Cancel, a failed setup or an empty choice leaves the record as it was.
  if (rud::dialogBox(rud::kDesktop, view, cityProc, 0, TPL_CHOOSE_ALARM_CITY, reinterpret_cast<rud::MParam>(&c)) !=
          rud::DID_OK ||
      c.chosen.empty()) {
    return false;
  }
  // The change flag is set only for a different city, so that commitRecord writes the record even
  // when the editor text is unchanged.
  if (c.chosen != data->alarmCity) {
    data->alarmCity = c.chosen;
    data->repeatChanged = true;
  }
  return true;
}

}  // namespace expanded

}  // namespace mivora::app
