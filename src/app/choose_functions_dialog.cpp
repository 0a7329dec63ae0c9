// "Choose Functions": which record types (and whether only the selected
// records) an operation takes.  The choice lives in the store as each type's
// chosen flag and the view mode, so saving and sending see only what was
// chosen until the choice is reset.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "app/file_dialog.h"
#include "app/templates.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "startup/errors.h"
#include "store/store_api.h"

namespace mivora::app {

namespace {

enum : std::int16_t {
  ID_FUNCTIONS = 253,
  ID_ALL_FUNCTIONS = 254,
  ID_ALL_RECORDS = 255,
  ID_SELECTED_RECORDS = 256,
  ID_RECORDS_LABEL = 257,
};

// Separates each list item's visible type name from its appended numeric type code, so typeCodeAt
// can read the code back: an item built as name, this byte, then "12" yields 12.
constexpr char kTypeCodeMark = 0x0E;
constexpr std::uint32_t kRadio = rud::WS_VISIBLE | rud::CBS_RADIO;

constexpr rud::DialogRecord kTemplate[] = {
    templateHeader(7, "Choose Functions", kDialogFrameStyle, 18, 4, 43, 15, TPL_CHOOSE_FUNCTIONS),
    templateItem(rud::CLASS_LISTBOX, "Functions", rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP | rud::LS_TITLE, 2,
                 1, 22, 11, ID_FUNCTIONS),
    templateItem(rud::CLASS_STATIC, "Records:", kLabelStyle, 27, 2, 8, 0, ID_RECORDS_LABEL),
    templateItem(rud::CLASS_CHECKBOX, "~All", kRadio | rud::WS_GROUP | rud::WS_TABSTOP, 28, 3, 12, 0, ID_ALL_RECORDS),
    templateItem(rud::CLASS_CHECKBOX, "~Selected", kRadio, 28, 4, 12, 0, ID_SELECTED_RECORDS),
    templateItem(rud::CLASS_BUTTON, "All ~Functions", rud::WS_TABSTOP | rud::WS_GROUP, 27, 7, 14, 0, ID_ALL_FUNCTIONS),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 27, 10, 10, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 27, 12, 10, 0, rud::DID_CANCEL),
};

// Lives on the stack of the run function for the whole modal dialogBox call; it reaches chooseProc
// as the MSG_CREATE parameter and afterwards through the window's instance data.
struct ChooseState {
  // Bit flags: kChooseSeveralTypes makes the list multi-select and shows All Functions, and
  // kChooseRecordsOffered keeps the All/Selected records group visible.
  int parameter = 0;
  // Choose Function to Print: the next dialog runs from this one's OK and
  // ends it only when it ended with OK.
  const std::function<bool(rud::WindowHandle dialog)>* onChosen = nullptr;
  // The type code whose item becomes current after filling; when no listed type matches, the first
  // item stays current.
  std::uint16_t initialType = 0;
  bool busy = false;  // onChosen is running its dialogs
};

constexpr std::string_view kPrintTitle = "Choose Function to Print";

// A non-null onChosen alone marks the print chooser; runChoosePrintFunctionDialog sets it and
// runChooseFunctionsDialog leaves it null.
bool printing(const ChooseState& s) { return s.onChosen != nullptr; }

bool severalTypes(const ChooseState& s) { return (s.parameter & kChooseSeveralTypes) != 0; }

rud::WindowHandle list(rud::WindowHandle hwnd) { return rud::windowFromId(hwnd, ID_FUNCTIONS); }

int itemCount(rud::WindowHandle hwnd) {
  return static_cast<int>(rud::sendMessage(list(hwnd), rud::MSG_LIST_QUERYCOUNT, 0, 0));
}

// itemCount is queried again on each pass, so the loop follows the list's count as it stands.
void selectEvery(rud::WindowHandle hwnd) {
  for (int i = 0; i < itemCount(hwnd); ++i) rud::sendMessage(list(hwnd), rud::MSG_LIST_SELECT, i, 1);
}

// Walks the store's types from SELECT_FIRST_ACTIVE by SELECT_NEXT_TYPE until selectType stops
// answering ST_OK, appending one item per type. The walk moves the store's current type, so the
// old one is restored on both the failure and the normal exit. Returns false only when an insert
// answers negative.
bool fillTypes(rud::WindowHandle hwnd, std::uint16_t initialType) {
  const std::uint16_t current = store::currentTypeCode();
  int position = 0;
  int initial = 0;
  for (store::SelectBy by = store::SELECT_FIRST_ACTIVE; store::selectType(0, by) == store::ST_OK;
       by = store::SELECT_NEXT_TYPE) {
    std::string name;
    store::getTypeAttribute(store::ATTR_TYPE_NAME, name);
    const std::string item = name + kTypeCodeMark + std::to_string(store::currentTypeCode());
    const char* texts[] = {item.c_str()};
    if (rud::sendMessage(list(hwnd), rud::MSG_LIST_INSERT, rud::makePair(position, 1),
                         reinterpret_cast<rud::MParam>(texts)) < 0) {
      store::selectType(current);
      return false;
    }
    if (store::currentTypeCode() == initialType) initial = position;
    ++position;
  }
  store::selectType(current);
  // An empty list gets no current item.
  if (position > 0) rud::sendMessage(list(hwnd), rud::MSG_LIST_SETCURRENT, initial, 0);
  return true;
}

// Reads at most 64 bytes of the item's text and parses the digits after the mark; text without the
// mark gives 0.
std::uint16_t typeCodeAt(rud::WindowHandle hwnd, int index) {
  char buffer[64] = {};
  rud::sendMessage(list(hwnd), rud::MSG_LIST_QUERYTEXT, rud::makePair(index, sizeof buffer),
                   reinterpret_cast<rud::MParam>(buffer));
  const char* mark = std::strchr(buffer, kTypeCodeMark);
  return mark != nullptr ? static_cast<std::uint16_t>(std::atoi(mark + 1)) : 0;
}

int currentItem(rud::WindowHandle hwnd) {
  return static_cast<int>(rud::sendMessage(list(hwnd), rud::MSG_LIST_QUERYCURRENT, 0, 0));
}

// Sends MSG_ENABLE only when the control's WS_DISABLED bit disagrees with the wanted state; an id
// with no window record is ignored.
void enableControl(rud::WindowHandle hwnd, std::int16_t id, bool enabled) {
  const rud::WindowHandle control = rud::windowFromId(hwnd, id);
  const rud::WindowRecord* w = rud::windowRecord(control);
  if (w == nullptr || ((w->style & rud::WS_DISABLED) == 0) == enabled) return;
  rud::sendMessage(control, rud::MSG_ENABLE, enabled ? 1 : 0, 0);
}

// The year calendar prints whole years: all or selected records mean nothing.
void updateRecordChoice(rud::WindowHandle hwnd) {
  const bool calendar = typeCodeAt(hwnd, currentItem(hwnd)) == store::TYPE_CALENDAR;
  for (std::int16_t id : {ID_RECORDS_LABEL, ID_ALL_RECORDS, ID_SELECTED_RECORDS}) enableControl(hwnd, id, !calendar);
}

// OK: false keeps the dialog (nothing would be left to work on).
bool applyChoice(rud::WindowHandle hwnd, const ChooseState& s) {
  bool onlySelected =
      rud::sendMessage(rud::windowFromId(hwnd, ID_SELECTED_RECORDS), rud::MSG_BUTTON_QUERYCHECK, 0, 0) != 0;
  const int current = currentItem(hwnd);
  // A year calendar needs no records: its highlights may all be empty.
  const bool yearCalendar = printing(s) && typeCodeAt(hwnd, current) == store::TYPE_CALENDAR;
  if (yearCalendar) onlySelected = false;
  // Telephone's code is 0: whether a type was chosen is kept apart.
  std::uint16_t chosenType = 0;
  bool typeChosen = false;
  // Each listed type the store accepts gets its chosen flag set or cleared, so an earlier choice
  // never lingers on a listed type. With several types the list's selection flags decide;
  // otherwise only the current item counts.
  for (int i = 0; i < itemCount(hwnd); ++i) {
    const bool chosen = severalTypes(s)
                            ? (rud::sendMessage(list(hwnd), rud::MSG_LIST_QUERYFLAGS, i, 0) & rud::LIF_SELECTED) != 0
                            : i == current;
    const std::uint16_t code = typeCodeAt(hwnd, i);
    // A code the store refuses is skipped and its chosen flag is left as it was.
    if (store::selectType(code) != store::ST_OK) continue;
    store::setChosen(chosen ? 1 : 0);
    if (chosen) {
      chosenType = code;
      typeChosen = true;
    }
  }
  // VIEW_ONLY_CHOSEN is always set; VIEW_ONLY_SELECTED is added only when Selected was checked and
  // the choice is not a printed year calendar.
  store::setViewMode(static_cast<std::uint16_t>(store::VIEW_ONLY_CHOSEN | (onlySelected ? store::VIEW_ONLY_SELECTED : 0)));
  // With one type, that type is left current in the store; with several, the store stays on
  // whichever type the loop selected last.
  if (!severalTypes(s) && typeChosen) store::selectType(chosenType);
  // If the new restriction leaves no data, every choice is undone and the error reported, so the
  // store is not left restricted while the dialog stays open.
  if (store::totalBytes() == 0 && !yearCalendar) {
    resetFunctionChoices();
    startup::setAndReport(rud::ERR_RESTRICTIONS_NO_DATA);
    return false;
  }
  return true;
}

rud::MResult chooseProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  // Null until MSG_CREATE stores the state, which is why the later cases test s before use.
  auto* s = static_cast<ChooseState*>(rud::windowRecord(hwnd)->instanceData);
  switch (msg) {
    case rud::MSG_CREATE: {
      rud::windowRecord(hwnd)->instanceData = reinterpret_cast<void*>(mp1);
      s = reinterpret_cast<ChooseState*>(mp1);
      const rud::MResult r = rud::defDialogProc(hwnd, msg, mp1, mp2);
      if (s == nullptr) return r;
      // The multi-select style is set before filling so that selectEvery can select every item.
      if (severalTypes(*s)) rud::setWindowBits(list(hwnd), rud::LS_MULTIPLE, rud::LS_MULTIPLE);
      if (printing(*s)) rud::setFrameTitle(rud::queryWindow(hwnd, rud::QW_PARENT), kPrintTitle);
      // A failed fill ends the dialog with Cancel at once.
      if (!fillTypes(hwnd, s->initialType)) {
        rud::dismissDialog(hwnd, rud::DID_CANCEL);
        return r;
      }
      if ((s->parameter & kChooseRecordsOffered) == 0) {
        for (std::int16_t id : {ID_RECORDS_LABEL, ID_ALL_RECORDS, ID_SELECTED_RECORDS}) {
          rud::showWindowTree(rud::windowFromId(hwnd, id), false);
        }
      }
      // All is checked by default even when the group is hidden, so reading the Selected radio
      // gives false in that case.
      rud::sendMessage(rud::windowFromId(hwnd, ID_ALL_RECORDS), rud::MSG_BUTTON_SETCHECK, 1, 0);
      if (severalTypes(*s)) {
        rud::showWindowTree(rud::windowFromId(hwnd, ID_ALL_FUNCTIONS), true);
        selectEvery(hwnd);
      }
      if (printing(*s)) updateRecordChoice(hwnd);
      return r;
    }
    case rud::MSG_CONTROL: {
      const std::int16_t id = rud::lowSigned(mp1);
      if (id == ID_ALL_FUNCTIONS) {
        selectEvery(hwnd);
        return 1;
      }
      // In print mode the default handler updates the list first, then the records group follows
      // the newly current type.
      if (id == ID_FUNCTIONS && s != nullptr && printing(*s)) {
        const rud::MResult r = rud::defDialogProc(hwnd, msg, mp1, mp2);
        updateRecordChoice(hwnd);
        return r;
      }
      // While onChosen runs its dialogs, OK and Cancel here are swallowed, so this dialog can be
      // neither ended nor re-entered beneath them.
      if ((id == rud::DID_OK || id == rud::DID_CANCEL) && s != nullptr && s->busy) return 1;
      if (id == rud::DID_OK && s != nullptr) {
        if (!applyChoice(hwnd, *s)) return 1;
        if (!printing(*s)) {
          rud::dismissDialog(hwnd, rud::DID_OK);
          return 1;
        }
        // busy brackets the follow-up call; the choices are reset whatever it returns, and the
        // dialog stays open when the follow-up did not end with OK.
        s->busy = true;
        const bool done = (*s->onChosen)(hwnd);
        s->busy = false;
        resetFunctionChoices();
        if (done) rud::dismissDialog(hwnd, rud::DID_OK);
        return 1;
      }
      if (id == rud::DID_CANCEL) {
        rud::dismissDialog(hwnd, rud::DID_CANCEL);
        return 1;
      }
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    }
    case rud::MSG_HELP:
      if (s != nullptr && printing(*s)) rud::showHelpContext("DH_FILE_PRINT");
      else rud::showHelpContext(s != nullptr && severalTypes(*s) ? "DH_APP_PICKM" : "DH_FILE_PICKS");
      return 1;
    case rud::MSG_DESTROY:
      // Cleared because the state belongs to the run function's stack and is not valid once the
      // dialog is gone.
      rud::windowRecord(hwnd)->instanceData = nullptr;
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    default: return rud::defDialogProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

std::span<const rud::DialogRecord> chooseFunctionsTemplate() { return kTemplate; }

// The choice made here stays in the store after return, restricting what later operations see
// until resetFunctionChoices runs.
int runChooseFunctionsDialog(rud::WindowHandle owner, int parameter) {
  ChooseState state;
  state.parameter = parameter;
  return rud::dialogBox(rud::kDesktop, owner, chooseProc, 0, TPL_CHOOSE_FUNCTIONS,
                        reinterpret_cast<rud::MParam>(&state));
}

// The print chooser always offers the records group and lists one type at a time.
int runChoosePrintFunctionDialog(rud::WindowHandle owner, std::uint16_t initialType,
                                 const std::function<bool(rud::WindowHandle dialog)>& onChosen) {
  ChooseState state;
  state.parameter = kChooseRecordsOffered;
  state.onChosen = &onChosen;
  state.initialType = initialType;
  return rud::dialogBox(rud::kDesktop, owner, chooseProc, 0, TPL_CHOOSE_FUNCTIONS,
                        reinterpret_cast<rud::MParam>(&state));
}

// Clears the chosen flag on every type the walk reaches, restores the current type the walk moved,
// then clears the whole view mode.
void resetFunctionChoices() {
  const std::uint16_t current = store::currentTypeCode();
  for (store::SelectBy by = store::SELECT_FIRST_ACTIVE; store::selectType(0, by) == store::ST_OK;
       by = store::SELECT_NEXT_TYPE) {
    store::setChosen(0);
  }
  store::selectType(current);
  store::setViewMode(0);
}

// True while either restriction bit set by applyChoice is still in the view mode.
bool functionChoiceRestricts() {
  return (store::viewMode() & (store::VIEW_ONLY_CHOSEN | store::VIEW_ONLY_SELECTED)) != 0;
}

}  // namespace mivora::app
