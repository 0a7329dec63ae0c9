// The Filter and Find Text dialogs.
#include "app/search_dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_messages.h"
#include "app/app_state.h"
#include "app/templates.h"
#include "app/window_text.h"
#include "app/views.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "format/char_tables.h"
#include "startup/errors.h"
#include "startup/memory.h"
#include "store/store_api.h"

namespace mivora::app {

namespace {

// Control ids of the two dialogs; the template items below and both procedures address their
// controls by these values.
enum : std::int16_t {
  ID_FILTER_TEXT = 184,
  ID_UNFILTER = 185,
  ID_FIELDS = 186,
  ID_INITIAL_TEXT = 187,
  ID_TEXT_ANYWHERE = 188,
  ID_ALL_RECORDS = 189,
  ID_MARKED_RECORDS = 190,
  ID_COMPOUND = 299,
  ID_SEARCH_TEXT = 196,
  ID_CASE_SENSITIVE = 199,
};

// Longest filter text: the entry is limited to it at creation, and applyFilter cuts the stored
// text to it again.
constexpr std::size_t kFilterTextLimit = 38;
// Separator placed between a field's name and its number in each list item; chosenField searches
// for it to read the number back.
constexpr char kFieldNumberMark = 0x0E;
// Style shared by the radio-style check boxes; the first box of each pair adds WS_GROUP and
// WS_TABSTOP, so each pair forms its own group.
constexpr std::uint32_t kRadio = rud::WS_VISIBLE | rud::CBS_RADIO;

// Both dialog templates in one array, each a header followed by its items; the header's first
// argument equals the number of items after it (13 and 5), and TPL_FILTER or TPL_FIND_TEXT picks
// the one dialogBox runs.
constexpr rud::DialogRecord kTemplates[] = {
    templateHeader(13, "Filter", kDialogFrameStyle, 12, 3, 56, 18, TPL_FILTER),
    templateItem(rud::CLASS_STATIC, "Filter ~Text:", kLabelStyle | rud::SS_HOTKEYS, 3, 2, 13, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_ENTRY, "", rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP | rud::ES_FIXED, 3, 3, 39, 0,
                 ID_FILTER_TEXT),
    templateItem(rud::CLASS_LISTBOX, "Fields", rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP | rud::LS_TITLE, 3, 5,
                 22, 9, ID_FIELDS),
    templateItem(rud::CLASS_STATIC, "Match:", kLabelStyle, 28, 5, 6, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_CHECKBOX, "~Initial Text in Field", kRadio | rud::WS_GROUP | rud::WS_TABSTOP, 29, 6, 24, 0,
                 ID_INITIAL_TEXT),
    templateItem(rud::CLASS_CHECKBOX, "~Text Anywhere in Field", kRadio, 29, 7, 24, 0, ID_TEXT_ANYWHERE),
    templateItem(rud::CLASS_STATIC, "Filter:", kLabelStyle, 28, 9, 7, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_CHECKBOX, "All ~Records", kRadio | rud::WS_GROUP | rud::WS_TABSTOP, 29, 10, 20, 0,
                 ID_ALL_RECORDS),
    templateItem(rud::CLASS_CHECKBOX, "~Marked Records", kRadio, 29, 11, 20, 0, ID_MARKED_RECORDS),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 3, 16, 10, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Unfilter", kButtonStyle, 15, 16, 10, 0, ID_UNFILTER),
    templateItem(rud::CLASS_BUTTON, "Com~pound", kButtonStyle, 28, 16, 10, 0, ID_COMPOUND),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 41, 16, 10, 0, rud::DID_CANCEL),

    templateHeader(5, "Find Text", kDialogFrameStyle, 14, 7, 51, 9, TPL_FIND_TEXT),
    templateItem(rud::CLASS_STATIC, "~Search Text:", kLabelStyle | rud::SS_HOTKEYS, 3, 2, 13, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_ENTRY, "", rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP, 3, 3, 44, 0, ID_SEARCH_TEXT),
    templateItem(rud::CLASS_CHECKBOX, "Case ~Sensitive", rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP, 3, 5, 20, 0,
                 ID_CASE_SENSITIVE),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 10, 7, 11, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 28, 7, 11, 0, rud::DID_CANCEL),
};

// The filter's own text and choices, kept for the next time it opens.
struct FilterChoice {
  // The filter text as last applied, already cut to kFilterTextLimit.
  std::string text;
  // true: the text must match the start of the field (SEARCH_PREFIX); false: it may match anywhere
  // in it.
  bool initialText = true;
  // 0 for all records, store::REC_MARKED for marked records only; MSG_CREATE picks the radio
  // button by whether this is nonzero.
  std::uint16_t requiredFlags = 0;
};
// A function-local static, so every run of the Filter dialog shares one choice and it lasts
// between runs.
FilterChoice& filterChoice() {
  static FilterChoice choice;
  return choice;
}

// What the organizer cannot show becomes a blank as it is typed.
void blankTypedText(rud::WindowHandle entry) {
  // Works on a copy of the whole entry, blanks it in place, and writes it back only when
  // blankUnprintable returns true.
  std::string text = entryText(entry);
  if (format::blankUnprintable(std::span<char>(text.data(), text.size()))) setEntryText(entry, text);
}

// Any nonzero answer to MSG_BUTTON_QUERYCHECK counts as checked.
bool checked(rud::WindowHandle dialog, std::int16_t id) {
  return rud::sendMessage(rud::windowFromId(dialog, id), rud::MSG_BUTTON_QUERYCHECK, 0, 0) != 0;
}

// Only ever sets a check; nothing in these dialogs clears one directly.
void check(rud::WindowHandle dialog, std::int16_t id) {
  rud::sendMessage(rud::windowFromId(dialog, id), rud::MSG_BUTTON_SETCHECK, 1, 0);
}

// The window that started the running dialog (the dialogs do not nest).
rud::WindowHandle& dialogOwner() {
  // Set by runFilterDialog and runFindDialog just before dialogBox and read through dialogView
  // while the dialog runs; a second dialog started meanwhile would overwrite it.
  static rud::WindowHandle owner = rud::kNoWindow;
  return owner;
}

// ---- Filter ----------------------------------------------------------------

bool fillFields(rud::WindowHandle hwnd) {
  // Asks the store for field names from number 0 upward until it stops answering ST_OK, inserting
  // one item per named field; a field with an empty name takes no position. A negative answer from
  // the list stops the loop with false, which MSG_CREATE treats as low memory.
  const rud::WindowHandle list = rud::windowFromId(hwnd, ID_FIELDS);
  int position = 0;
  std::string name;
  for (std::uint16_t field = 0; store::getFieldName(field, name) == store::ST_OK; ++field) {
    if (name.empty()) continue;
    // Example: field 3 named City becomes City, the mark, then 3, so the field number survives
    // even when skipped fields make list positions differ from field numbers.
    const std::string item = name + kFieldNumberMark + std::to_string(field);
    const char* texts[] = {item.c_str()};
    if (rud::sendMessage(list, rud::MSG_LIST_INSERT, rud::makePair(position, 1), reinterpret_cast<rud::MParam>(texts)) <
        0) {
      return false;
    }
    ++position;
  }
  // The first item becomes current only when at least one was inserted.
  if (position > 0) rud::sendMessage(list, rud::MSG_LIST_SETCURRENT, 0, 0);
  return true;
}

// The field chosen in the list: the number after its mark.
std::uint32_t chosenField(rud::WindowHandle hwnd) {
  const rud::WindowHandle list = rud::windowFromId(hwnd, ID_FIELDS);
  const auto current = static_cast<int>(rud::sendMessage(list, rud::MSG_LIST_QUERYCURRENT, 0, 0));
  // Zeroed, so the text read back is terminated for strchr even if the list fills it only partly.
  char buffer[64] = {};
  if (rud::sendMessage(list, rud::MSG_LIST_QUERYTEXT, rud::makePair(current, sizeof buffer),
                       reinterpret_cast<rud::MParam>(buffer)) < 0) {
    // A failed text query gives field 0.
    return 0;
  }
  const char* mark = std::strchr(buffer, kFieldNumberMark);
  // Without a mark the list position itself serves as the field number; atoi reads digits after
  // the mark until the first non-digit.
  return mark != nullptr ? static_cast<std::uint32_t>(std::atoi(mark + 1)) : static_cast<std::uint32_t>(current);
}

// The view the dialog works for: its owner's.
rud::WindowHandle dialogView() { return activeView(dialogOwner()); }

// OK, Compound or Unfilter; false when the store refused the criterion.
bool applyFilter(rud::WindowHandle hwnd, std::int16_t button) {
  // The dialog's choices are stored first, so they are kept for the next opening even when the
  // store then refuses the criterion.
  FilterChoice& choice = filterChoice();
  choice.text = entryText(rud::windowFromId(hwnd, ID_FILTER_TEXT)).substr(0, kFilterTextLimit);
  choice.initialText = checked(hwnd, ID_INITIAL_TEXT);
  // If neither radio button is checked, requiredFlags keeps its earlier value.
  if (checked(hwnd, ID_ALL_RECORDS)) choice.requiredFlags = 0;
  if (checked(hwnd, ID_MARKED_RECORDS)) choice.requiredFlags = store::REC_MARKED;
  // OK and Unfilter clear every criterion first; Compound does not, so its criterion joins those
  // already there.
  if (button == rud::DID_OK || button == ID_UNFILTER) store::filterOp(store::FILTER_CLEAR);
  // Unfilter adds nothing, leaving the filter empty after the clear.
  if (button != ID_UNFILTER) {
    store::SearchSpec criterion;
    criterion.number = chosenField(hwnd);
    criterion.options = choice.initialText ? store::SEARCH_PREFIX : 0;
    criterion.requiredFlags = choice.requiredFlags;
    criterion.text = choice.text;
    // Only ST_FILTER_FULL fails the call; any other status from FILTER_ADD still refreshes the
    // view and returns true.
    if (store::filterOp(store::FILTER_ADD, &criterion) == store::ST_FILTER_FULL) return false;
  }
  // Posted with mp1 0, so the view rebuilds after this handler returns, with no line to stand on.
  rud::postMessage(dialogView(), APP_REFRESH, 0, 0);
  rud::postMessage(dialogView(), APP_UPDATE_TITLE, 0, 0);
  return true;
}

rud::MResult filterProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  switch (msg) {
    case rud::MSG_CREATE: {
      // Default processing runs first, so the dialog's controls exist before they are filled.
      const rud::MResult r = rud::defDialogProc(hwnd, msg, mp1, mp2);
      const FilterChoice& choice = filterChoice();
      const rud::WindowHandle entry = rud::windowFromId(hwnd, ID_FILTER_TEXT);
      rud::sendMessage(entry, rud::MSG_EDIT_SETLIMIT, static_cast<rud::MParam>(kFilterTextLimit), 0);
      setEntryText(entry, choice.text);
      check(hwnd, choice.initialText ? ID_INITIAL_TEXT : ID_TEXT_ANYWHERE);
      check(hwnd, choice.requiredFlags != 0 ? ID_MARKED_RECORDS : ID_ALL_RECORDS);
      // A refused insert into the field list turns on the low-memory state; the dialog still opens
      // with what was inserted.
      if (!fillFields(hwnd)) startup::lowMemory(true);
      return r;
    }
    case rud::MSG_CONTROL: {
      // The low half of mp1 is the control id, the high half the notification code.
      const std::int16_t id = rud::lowSigned(mp1);
      // Every change to the filter entry passes through blankTypedText.
      if (id == ID_FILTER_TEXT && rud::highSigned(mp1) == rud::EN_CHANGE) {
        blankTypedText(rud::windowFromId(hwnd, ID_FILTER_TEXT));
        return 1;
      }
      if (id == rud::DID_OK || id == ID_COMPOUND || id == ID_UNFILTER) {
        // A fifth criterion is more than the store keeps: the dialog stays.
        if (!applyFilter(hwnd, id)) {
          rud::beep();
          return 1;
        }
        // Dismissed with the button's own id, so the caller of dialogBox can tell OK, Compound and
        // Unfilter apart.
        rud::dismissDialog(hwnd, id);
        return 1;
      }
      if (id == rud::DID_CANCEL) {
        rud::dismissDialog(hwnd, rud::DID_CANCEL);
        return 1;
      }
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    }
    // Each dialog answers help with its own context name.
    case rud::MSG_HELP: rud::showHelpContext("DH_FILTER"); return 1;
    default: return rud::defDialogProc(hwnd, msg, mp1, mp2);
  }
}

// ---- Find Text ---------------------------------------------------------------

rud::MResult findProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  switch (msg) {
    case rud::MSG_CREATE: {
      // After default creation, the entry gets the shared find request's text and Case Sensitive
      // is checked when it was on last time.
      const rud::MResult r = rud::defDialogProc(hwnd, msg, mp1, mp2);
      setEntryText(rud::windowFromId(hwnd, ID_SEARCH_TEXT), appState().find.text);
      if (appState().findCaseSensitive) check(hwnd, ID_CASE_SENSITIVE);
      return r;
    }
    case rud::MSG_CONTROL: {
      const std::int16_t id = rud::lowSigned(mp1);
      if (id == ID_SEARCH_TEXT && rud::highSigned(mp1) == rud::EN_CHANGE) {
        blankTypedText(rud::windowFromId(hwnd, ID_SEARCH_TEXT));
        return 1;
      }
      if (id == rud::DID_OK) {
        store::SearchSpec& find = appState().find;
        // kFindTextLimit is applied only here; the entry itself is given no limit.
        find.text = entryText(rud::windowFromId(hwnd, ID_SEARCH_TEXT)).substr(0, kFindTextLimit);
        appState().findCaseSensitive = checked(hwnd, ID_CASE_SENSITIVE);
        // options is replaced wholly: SEARCH_IGNORE_CASE unless the box is checked, so any other
        // option bits the request carried are dropped.
        find.options = appState().findCaseSensitive ? 0 : store::SEARCH_IGNORE_CASE;
        // number is the index findNextRecord starts from when it is given the null line; 0 is the
        // first record.
        find.number = 0;
        rud::dismissDialog(hwnd, rud::DID_OK);
        // The dialog is gone before the post; an empty text posts nothing. The address posted is
        // that of the request in appState, which outlives the message.
        if (!find.text.empty()) rud::postMessage(dialogView(), APP_FIND_NEXT, reinterpret_cast<rud::MParam>(&find), 0);
        return 1;
      }
      if (id == rud::DID_CANCEL) {
        rud::dismissDialog(hwnd, rud::DID_CANCEL);
        return 1;
      }
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    }
    case rud::MSG_HELP: rud::showHelpContext("DH_SEARCH_FIND"); return 1;
    default: return rud::defDialogProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

std::span<const rud::DialogRecord> searchDialogTemplates() { return kTemplates; }

// The owner is recorded before dialogBox, so the procedures can reach the owner's active view
// through dialogView.
int runFilterDialog(rud::WindowHandle owner) {
  dialogOwner() = owner;
  return rud::dialogBox(rud::kDesktop, owner, filterProc, 0, TPL_FILTER, 0);
}

int runFindDialog(rud::WindowHandle owner) {
  dialogOwner() = owner;
  return rud::dialogBox(rud::kDesktop, owner, findProc, 0, TPL_FIND_TEXT, 0);
}

// An empty stored text means nothing was searched for yet, so the dialog opens instead; otherwise
// the stored request goes straight to the owner's active view.
void findAgain(rud::WindowHandle owner) {
  if (appState().find.text.empty()) {
    runFindDialog(owner);
    return;
  }
  rud::postMessage(activeView(owner), APP_FIND_AGAIN, reinterpret_cast<rud::MParam>(&appState().find), 0);
}

bool findNextRecord(std::string& line, const store::SearchSpec& request, bool again) {
  // A copy, so setting number from line leaves the caller's request unchanged for the wrap-around
  // retry below.
  store::SearchSpec search = request;
  // From a real line the search starts at that record's index; from the null line it starts at
  // request.number.
  if (line != store::nullLine()) store::getIndexOf(line, search.number);
  int status = store::findRecord(line, search);
  if (status != store::ST_OK && again) {
    // After the last record the search starts once more from the first.
    line = store::nullLine();
    // The retry starts exactly like a first search: the null line and the original request.
    search = request;
    status = store::findRecord(line, search);
  }
  if (status == store::ST_OK) return true;
  // The failure is reported with a different error when the current type's filter is on.
  std::uint16_t filtered = 0;
  store::getTypeAttribute(store::ATTR_FILTER_ON, filtered);
  startup::setAndReport(filtered != 0 ? rud::ERR_NO_MATCH_FILTERED : rud::ERR_NO_MATCH);
  return false;
}

}  // namespace mivora::app
