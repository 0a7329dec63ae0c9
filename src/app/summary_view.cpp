// The summary view's procedure: creation, rebuilding and fetching the list
// lines, the status line, the buttons and the menu state.
#include "app/summary_view.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_messages.h"
#include "app/app_state.h"
#include "app/expanded_view.h"
#include "app/record_edit.h"
#include "app/main_window.h"
#include "app/record_list.h"
#include "app/search_dialogs.h"
#include "app/summary_commands.h"
#include "app/templates.h"
#include "app/window_text.h"
#include "app/views.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/default_window_proc.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/keyboard.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "startup/memory.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::app {

namespace {

using rud::CommandId;

// A list line: the summary, 0x0E and the handle.
constexpr int kLineLength = 91;
// Position and size of the list in the template; the height also places the status static and
// sizes the list's line storage.
constexpr int kListLeft = 2;
constexpr int kListTop = 2;
constexpr int kListWidth = 73;
constexpr int kListHeight = 13;
// Rows of items in the list: its border and title row take the rest.
constexpr int kListRows = kListHeight - 1;
// Width of the status area; the static is created one column narrower.
constexpr int kStatusWidth = 40;
// No WS_VISIBLE: Import and Export start hidden, and create shows them only for free files.
constexpr std::uint32_t kHiddenButton = rud::WS_TABSTOP;
// First-sort-key value for ordering by name; onControl passes 0 for the employer order.
constexpr std::uint16_t kBusinessCardNameKey = 1;

// Eight items follow the header; the sort controls and the two free-file buttons start hidden, and
// create shows those the view's function needs.
constexpr rud::DialogRecord kTemplate[] = {
    templateHeader(8, "", rud::WS_VISIBLE | 0x0A21u, 1, 2, 77, 18, TPL_SUMMARY_VIEW),
    templateItem(rud::CLASS_LISTBOX, "",
                 rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP | rud::LS_OWNERITEMS | rud::LS_TITLE |
                     rud::LS_MULTIPLE | rud::LS_KEEPENTER,
                 kListLeft, kListTop, kListWidth, kListHeight, ID_SUMMARY_LIST),
    templateItem(rud::CLASS_STATIC, "Sort By:", rud::WS_GROUP, 2, 17, 8, 0, ID_SUMMARY_SORT_LABEL),
    templateItem(rud::CLASS_CHECKBOX, "~Name", rud::WS_GROUP | rud::WS_TABSTOP | rud::CBS_RADIO, 12, 17, 8, 0,
                 ID_SUMMARY_SORT_NAME),
    templateItem(rud::CLASS_CHECKBOX, "E~mployer", rud::CBS_RADIO, 22, 17, 12, 0, ID_SUMMARY_SORT_EMPLOYER),
    templateItem(rud::CLASS_BUTTON, "~Import...", kHiddenButton | rud::WS_GROUP, 19, 17, 12, 0, ID_SUMMARY_IMPORT),
    templateItem(rud::CLASS_BUTTON, "E~xport...", kHiddenButton, 34, 17, 12, 0, ID_SUMMARY_EXPORT),
    templateItem(rud::CLASS_BUTTON, "Ex~pand", kButtonStyle | rud::WS_GROUP | rud::BS_DEFAULT, 49, 17, 11, 0,
                 ID_SUMMARY_EXPAND),
    templateItem(rud::CLASS_BUTTON, "Fi~lter...", kButtonStyle, 63, 17, 11, 0, ID_SUMMARY_FILTER),
};

// Help context per function; showViewHelp is also given WH_PHONE_SUM as its fallback.
constexpr HelpOfFunction kSummaryHelp[] = {
    {rud::FN_PHONE, "WH_PHONE_SUM"}, {rud::FN_BUSCARD, "WH_BUSC_SUM"},  {rud::FN_MEMO, "WH_MEMO_SUM"},
    {rud::FN_SCHED, "WH_SCHED_SUM"}, {rud::FN_TO_DO, "WH_TO_DO_SUM"}, {rud::FN_FREEFILE, "WH_FREE_SUM"},
};

// What the view keeps besides its ViewData.
struct SummaryState {
  std::string status;  // the selected-records text the status static shows
};

// instanceData holds the state made at MSG_CREATE; null after destroy has run or when the window
// record is missing.
SummaryState* stateOf(rud::WindowHandle hwnd) {
  rud::WindowRecord* w = rud::windowRecord(hwnd);
  return w == nullptr ? nullptr : static_cast<SummaryState*>(w->instanceData);
}

// The status static is a child of the list, so updateStatus looks it up from the list, not from
// the view.
rud::WindowHandle listOf(rud::WindowHandle hwnd) { return rud::windowFromId(hwnd, ID_SUMMARY_LIST); }

std::uint16_t typeOf(const ViewData& data) { return typeOfFunction(data.function); }

// Runs action with the view's type selected, then selects the type that was.
template <class Action>
auto withViewType(const ViewData& data, Action action) {
  // The previous type is saved first and reselected after action returns; action must return a
  // value, hence the return 0 in callers that need none.
  const std::uint16_t previous = store::currentTypeCode();
  store::selectType(typeOf(data));
  auto result = action();
  store::selectType(previous);
  return result;
}

rud::WindowHandle menuBar() { return rud::windowFromId(rud::kDesktop, rud::ID_MENU); }

void setCommandDisabled(CommandId command, bool disabled) {
  // mp1 pairs the command with 1; mp2 pairs the MA_DISABLED mask with the wanted value.
  rud::sendMessage(menuBar(), rud::MSG_MENU_SETATTR, rud::makePair(command, 1),
                   rud::makePair(rud::MA_DISABLED, disabled ? rud::MA_DISABLED : 0));
}

// Lines of indexes first .. first + |count| - 1, fetched downwards when count
// is negative (the list is scrolling up), handed to the list with their
// selection marks.
void fetchLines(rud::WindowHandle hwnd, const ViewData& data, int first, int count) {
  const rud::WindowHandle list = listOf(hwnd);
  const int n = std::abs(count);
  // Nothing is fetched for a zero count, a negative start or a missing list.
  if (list == rud::kNoWindow || n == 0 || first < 0) return;
  std::vector<std::string> lines;
  std::vector<bool> selected;
  lines.reserve(static_cast<std::size_t>(n));
  withViewType(data, [&] {
    std::string line;
    const bool down = count > 0;
    // An upward fetch starts at the last wanted index: first 10 with count -4 starts at 13 and
    // walks back toward 10.
    if (store::getLineAt(line, static_cast<std::uint32_t>(down ? first : first + n - 1)) != store::ST_OK) return 0;
    for (int k = 0; k < n; ++k) {
      std::uint16_t flags = 0;
      store::getRecordFlags(line, flags);
      lines.push_back(line);
      selected.push_back((flags & store::REC_SELECTED) != 0);
      // The walk stops early at the end or start of the records, so fewer than n lines may come
      // back; no step is taken after the last wanted line.
      if (k + 1 < n && (down ? store::nextRecord(line) : store::prevRecord(line)) != store::ST_OK) break;
    }
    // Lines fetched upward are reversed into ascending order, their selection marks with them.
    if (!down) {
      std::reverse(lines.begin(), lines.end());
      std::vector<bool> reversed(selected.rbegin(), selected.rend());
      selected.swap(reversed);
    }
    return 0;
  });
  if (lines.empty()) return;
  // Fetched downwards from the last wanted line, a short run ends at it.
  const int start = count > 0 ? first : first + n - static_cast<int>(lines.size());
  std::vector<const char*> texts;
  texts.reserve(lines.size());
  for (const std::string& l : lines) texts.push_back(l.c_str());
  // The text pointers point into lines, which lives until this function returns.
  rud::sendMessage(list, rud::MSG_LIST_FILL, rud::makeIndexPair(start, static_cast<int>(texts.size())),
                   reinterpret_cast<rud::MParam>(texts.data()));
  // Only set marks are sent; unselected lines keep whatever the fill left them.
  for (std::size_t k = 0; k < selected.size(); ++k) {
    if (selected[k]) {
      rud::sendMessage(list, rud::MSG_LIST_SETFLAGS,
                       rud::makeIndexPair(start + static_cast<int>(k), rud::LIF_SELECTED), 1);
    }
  }
}

std::string selectedText() {
  const std::uint32_t records = store::countRecords(store::COUNT_SELECTED);
  // An empty text when nothing is selected, which blanks the status static.
  if (records == 0) return {};
  const std::uint32_t bytes = store::byteCount(store::BYTES_SELECTED);
  const std::string byteText =
      rud::formatString(rud::getString(bytes == 1 ? rud::STR_BYTE_IN : rud::STR_BYTES_IN), {std::to_string(bytes)});
  const std::string recordText = rud::formatString(rud::getString(records == 1 ? rud::STR_RECORD : rud::STR_RECORDS),
                                                   {std::to_string(records)});
  return byteText + recordText;
}

void updateStatus(rud::WindowHandle hwnd, const ViewData& data) {
  SummaryState* s = stateOf(hwnd);
  if (s == nullptr) return;
  // The text and the count are both taken under the view's type, so the status and Delete Record
  // agree.
  const std::uint32_t selected = withViewType(data, [&] {
    s->status = selectedText();
    return store::countRecords(store::COUNT_SELECTED);
  });
  setShownText(rud::windowFromId(listOf(hwnd), ID_SUMMARY_STATUS), s->status);
  // Delete Record is disabled while no record is selected.
  setCommandDisabled(rud::CMD_DELETE_RECORD, selected == 0);
}

void enableControl(rud::WindowHandle hwnd, std::int16_t id, bool enabled) {
  const rud::WindowHandle control = rud::windowFromId(hwnd, id);
  const rud::WindowRecord* w = rud::windowRecord(control);
  // MSG_ENABLE is sent only when the control's WS_DISABLED state differs from the wanted one; a
  // missing control is skipped.
  if (w == nullptr || ((w->style & rud::WS_DISABLED) == 0) == enabled) return;
  rud::sendMessage(control, rud::MSG_ENABLE, enabled ? 1 : 0, 0);
}

void updateButtons(rud::WindowHandle hwnd, const ViewData& data) {
  const bool low = startup::lowMemory();
  const std::uint32_t passing = withViewType(data, [] { return store::countRecords(store::COUNT_PASSING_FILTER); });
  enableControl(hwnd, ID_SUMMARY_EXPAND, passing > 0 || !low);
  // The free-file buttons and the menu changes after this apply only to the free-file view.
  if (data.function != rud::FN_FREEFILE) return;
  enableControl(hwnd, ID_SUMMARY_EXPORT, passing > 0 && !low);
  enableControl(hwnd, ID_SUMMARY_IMPORT, !low);
  setCommandDisabled(rud::CMD_REMOVE_DUPLICATES, true);
  rud::sendMessage(menuBar(), rud::MSG_MENU_ENABLEBITS, rud::MENU_SEARCH, rud::makePair(0xFFFF, 0));
}

// Edit: the record commands on, the text commands off; Search: its title and
// Find on, Find Again as it was.
void setMenuForSummary() {
  for (CommandId top : {rud::MENU_FILE, rud::MENU_TRANSFER, rud::MENU_OPTIONS}) {
    rud::sendMessage(menuBar(), rud::MSG_MENU_ENABLEBITS, top, rud::makePair(0, 0xFFFF));
  }
  rud::sendMessage(menuBar(), rud::MSG_MENU_ENABLEBITS, rud::MENU_EDIT, rud::makePair(0, 0xFFFF));
  // The text-editing commands have nothing to act on in a list of records.
  for (CommandId command : {rud::CMD_EDIT_CUT, rud::CMD_EDIT_COPY, rud::CMD_EDIT_PASTE, rud::CMD_EDIT_CLEAR,
                            rud::CMD_EDIT_SELECT_MODE}) {
    setCommandDisabled(command, true);
  }
  rud::sendMessage(menuBar(), rud::MSG_MENU_ENABLEBITS, rud::MENU_SEARCH, rud::makePair(0, 0x0001));
}

// Empties the list, sends it Esc, sets the item count, fetches up to three screens of lines around
// the target index and makes the target current, then refreshes the status and buttons.
void rebuildListImpl(rud::WindowHandle hwnd, ViewData& data, const std::string* line) {
  const rud::WindowHandle list = listOf(hwnd);
  if (list == rud::kNoWindow) return;
  rud::sendMessage(list, rud::MSG_LIST_DELETEALL, 0, 0);
  rud::sendMessage(list, rud::MSG_CHAR, 0, rud::KEY_ESC);
  std::uint32_t index = 0;
  const std::uint32_t count = withViewType(data, [&] {
    const std::uint32_t n = store::countRecords(store::COUNT_PASSING_FILTER);
    // With no line, or one the store cannot index, the target is the top, or for the schedule the
    // first record on or after data.position.
    if (line == nullptr || store::getIndexOf(*line, index) != store::ST_OK) {
      index = 0;
      std::string nearest;
      if (data.function == rud::FN_SCHED && store::lineOnOrAfter(nearest, data.position) == store::ST_OK &&
          store::getIndexOf(nearest, index) != store::ST_OK) {
        index = 0;
      }
    }
    return n;
  });
  // Example: index 50 with 40 records becomes 39.
  if (count > 0 && index >= count) index = count - 1;
  rud::sendMessage(list, rud::MSG_LIST_SETCOUNT, static_cast<rud::MParam>(count), 0);
  // Example: index 30, kListRows 12 and 100 records give first 18 and n 36, putting the target on
  // the middle screen; index 5 gives first 0. With no records n is 0 and fetchLines does nothing.
  const int first = std::max(0, static_cast<int>(index) - kListRows);
  const int n = std::min(3 * kListRows, static_cast<int>(count) - first);
  fetchLines(hwnd, data, first, n);
  // Only a nonempty list gets a current item.
  if (count > 0) rud::sendMessage(list, rud::MSG_LIST_SETCURRENT, static_cast<rud::MParam>(index), 0);
  updateStatus(hwnd, data);
  updateButtons(hwnd, data);
}

// The list's lines came back from a borrower of the line storage, or the
// selection changed under them: the rows now visible are fetched again.
void reloadVisibleLines(rud::WindowHandle hwnd, const ViewData& data) {
  const rud::WindowHandle list = listOf(hwnd);
  if (list == rud::kNoWindow) return;
  const std::uint16_t mode = store::viewMode();
  // The fetch runs with view mode 0, and the previous mode is put back afterwards.
  store::setViewMode(0);
  const rud::MParam visible = rud::sendMessage(list, rud::MSG_LIST_QUERYVISIBLE, 0, 0);
  // The visible answer packs the first and last visible index: 20 and 31 fetch 12 lines.
  const int first = rud::pairIndex(visible);
  const int last = rud::pairCount(visible);
  if (last >= first) fetchLines(hwnd, data, first, last - first + 1);
  store::setViewMode(mode);
}

// From index on, |count| records (at least one) are selected or deselected.
void selectFrom(rud::WindowHandle hwnd, const ViewData& data, int index, int count) {
  // The walk is always downward from index: count -3 deselects index to index + 2, and count 0
  // deselects the record at index alone.
  const int n = std::max(1, std::abs(count));
  const std::uint16_t value = count > 0 ? store::REC_SELECTED : 0;
  withViewType(data, [&] {
    std::string line;
    if (store::getLineAt(line, static_cast<std::uint32_t>(index)) != store::ST_OK) return 0;
    for (int k = 0; k < n; ++k) {
      // REC_SELECTED is the mask, so it is the only flag named in the change.
      store::setRecordFlags(line, store::REC_SELECTED, value);
      if (k + 1 < n && store::nextRecord(line) != store::ST_OK) break;
    }
    return 0;
  });
  updateStatus(hwnd, data);
}

void selectAllRecords(rud::WindowHandle hwnd, const ViewData& data, bool select) {
  // The store changes every record's mark at once, then the visible rows are refetched so the
  // marks shown match.
  store::selectAll(select ? store::SELECT_SET : 0);
  reloadVisibleLines(hwnd, data);
  updateStatus(hwnd, data);
}

// Name and filter state are read under the view's type; the title shows whether a filter is on.
void updateTitle(rud::WindowHandle hwnd, const ViewData& data) {
  std::string name;
  std::uint16_t filtered = 0;
  withViewType(data, [&] {
    store::getTypeAttribute(store::ATTR_TYPE_NAME, name);
    store::getTypeAttribute(store::ATTR_FILTER_ON, filtered);
    return 0;
  });
  updateViewTitle(hwnd, name, filtered != 0);
}

void create(rud::WindowHandle hwnd, ViewData& data) {
  const rud::WindowHandle list = listOf(hwnd);
  if (list != rud::kNoWindow) {
    // The list takes on the recordList class's handling.
    rud::subclassWindow(list, appState().classes.recordList);
    // Inside the list, on its bottom border.
    rud::createWindow(list, rud::CLASS_STATIC, ID_SUMMARY_STATUS, rud::WS_VISIBLE, "",
                      rud::makeRect(3, kListHeight, kStatusWidth - 1, 0), 0, rud::kInsertLast, 0);
    // Each list keeps its own lines: two views never show each other's.
    if (rud::sendMessage(list, rud::MSG_LIST_SETSTORAGE, rud::makePair(3 * kListRows, kLineLength), 0) == 0) {
      // A list that gets no storage is destroyed; the code below looks the list up again before
      // using it.
      rud::destroyWindow(list);
    }
  }
  withViewType(data, [&] {
    // The type's list heading is kept in data and shown as the list's title.
    store::getTypeAttribute(store::ATTR_LIST_NAME, data.listHeading);
    return 0;
  });
  if (const rud::WindowHandle l = listOf(hwnd); l != rud::kNoWindow) setShownText(l, data.listHeading);
  if (data.function == rud::FN_BUSCARD) {
    for (std::int16_t id : {ID_SUMMARY_SORT_LABEL, ID_SUMMARY_SORT_NAME, ID_SUMMARY_SORT_EMPLOYER}) {
      showControl(rud::windowFromId(hwnd, id), true);
    }
    // The radio button matching the store's current first sort key is checked.
    const bool byName = store::businessCardFirstSortKey() == kBusinessCardNameKey;
    rud::sendMessage(rud::windowFromId(hwnd, byName ? ID_SUMMARY_SORT_NAME : ID_SUMMARY_SORT_EMPLOYER),
                     rud::MSG_BUTTON_SETCHECK, 1, 0);
  } else if (data.function == rud::FN_FREEFILE) {
    for (std::int16_t id : {ID_SUMMARY_EXPORT, ID_SUMMARY_IMPORT}) showControl(rud::windowFromId(hwnd, id), true);
  }
  updateStatus(hwnd, data);
}

void activate(rud::WindowHandle hwnd, ViewData& data, rud::MParam mp1, rud::MParam mp2) {
  setMenuForSummary();
  store::selectType(typeOf(data));
  updateStatus(hwnd, data);
  applyLowMemoryMenu();
  rud::defWindowProc(hwnd, rud::MSG_ACTIVATE, mp1, mp2);
  // updateButtons runs last, after applyLowMemoryMenu and default activation, so its free-file
  // menu changes are the final word.
  updateButtons(hwnd, data);
}

// Expand, Edit Record and New Record: a free file goes to the editor, other
// records to the expanded view (which may replace this view), with the focus
// on its control focusId.
void openRecord(rud::WindowHandle hwnd, ViewData& data, bool newRecord, std::int16_t focusId) {
  if (data.function == rud::FN_FREEFILE) {
    editFreeFileFromSummary(hwnd, data, newRecord);
    return;
  }
  openExpandedView(data.function, currentSummaryLine(hwnd, data), newRecord ? LOAD_NEW : LOAD_LINE, focusId);
}

// Ins in To Do and Memo: a new empty record before the current one, opened
// in the expanded view.
bool insertRecord(rud::WindowHandle hwnd, ViewData& data) {
  // An empty list does nothing but still reports the key as handled.
  if (rud::sendMessage(listOf(hwnd), rud::MSG_LIST_QUERYCOUNT, 0, 0) <= 0) return true;
  std::string line = currentSummaryLine(hwnd, data);
  const bool inserted = withViewType(data, [&] { return store::insertEmptyBefore(line) == store::ST_OK; });
  // The expanded view opens only when the store reported ST_OK for the insertion.
  if (inserted) openExpandedView(data.function, line, LOAD_LINE, ID_RECORD_EDITOR);
  return true;
}

void runFilter(rud::WindowHandle hwnd, ViewData& data) {
  // busy keeps a second Filter dialog from starting for this view while one runs.
  if (data.busy) return;
  data.busy = true;
  // The view's type is selected so the dialog's fields and criteria belong to it.
  store::selectType(typeOf(data));
  runFilterDialog(hwnd);
  data.busy = false;
  // The title is updated after the dialog, since the filter may have been turned on or off.
  updateTitle(hwnd, data);
  rud::setFocus(listOf(hwnd));
}

rud::MResult onCommand(rud::WindowHandle hwnd, ViewData& data, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  // The clipboard commands are consumed here without acting.
  switch (static_cast<CommandId>(rud::lowSigned(mp1))) {
    case rud::CMD_EDIT_CLEAR:
    case rud::CMD_EDIT_COPY:
    case rud::CMD_EDIT_CUT:
    case rud::CMD_EDIT_PASTE: return 1;
    // Posted, so the closing happens after this command has returned.
    case CMD_CLOSE_VIEW: rud::postMessage(hwnd, rud::MSG_CLOSE, 0, 0); return 1;
    case rud::CMD_SELECT_ALL: selectAllRecords(hwnd, data, true); return 1;
    case rud::CMD_DESELECT_ALL: selectAllRecords(hwnd, data, false); return 1;
    case rud::CMD_DELETE_RECORD: deleteSelectedRecords(hwnd, data); return 1;
    case rud::CMD_FIND: runFindDialog(hwnd); return 1;
    case rud::CMD_FIND_AGAIN: findAgain(hwnd); return 1;
    case rud::CMD_NEW_RECORD: openRecord(hwnd, data, true, ID_RECORD_EDITOR); return 1;
    case rud::CMD_EDIT_RECORD: openRecord(hwnd, data, false, ID_RECORD_EDITOR); return 1;
    default: return mainWindowProc(hwnd, msg, mp1, mp2);
  }
}

rud::MResult onControl(rud::WindowHandle hwnd, ViewData& data, rud::MParam mp1, rud::MParam mp2) {
  const int code = rud::highSigned(mp1);
  switch (rud::lowSigned(mp1)) {
    case ID_SUMMARY_LIST:
      // LN_NEEDITEMS asks for lines, LN_SELECT reports a run of selection changes, and LN_ENTER
      // opens the record with the focus on the expanded summary.
      if (code == rud::LN_NEEDITEMS) fetchLines(hwnd, data, rud::pairIndex(mp2), rud::pairCount(mp2));
      if (code == rud::LN_SELECT) selectFrom(hwnd, data, rud::pairIndex(mp2), rud::pairCount(mp2));
      if (code == rud::LN_ENTER) openRecord(hwnd, data, false, ID_EXPANDED_SUMMARY);
      return 1;
    case ID_SUMMARY_EXPAND: openRecord(hwnd, data, false, ID_EXPANDED_SUMMARY); return 1;
    case ID_SUMMARY_FILTER: runFilter(hwnd, data); return 1;
    case ID_SUMMARY_SORT_NAME:
    case ID_SUMMARY_SORT_EMPLOYER:
      if (code == rud::BN_CLICKED) {
        // The Name button gives key 1, Employer gives 0.
        sortBusinessCards(hwnd, data, rud::lowSigned(mp1) == ID_SUMMARY_SORT_NAME ? kBusinessCardNameKey : 0);
      }
      return 1;
    case ID_SUMMARY_EXPORT:
      exportFreeFileFromSummary(hwnd, data);
      // The focus returns to the list after each free-file command.
      rud::setFocus(listOf(hwnd));
      return 1;
    case ID_SUMMARY_IMPORT:
      importFreeFileFromSummary(hwnd, data);
      rud::setFocus(listOf(hwnd));
      return 1;
    default: return mainWindowProc(hwnd, rud::MSG_CONTROL, mp1, mp2);
  }
}

// The schedule saves the current record's date in data.position before the view lets go; the
// answer is the address of the view's data.
rud::MResult onViewRelease(rud::WindowHandle hwnd, ViewData& data) {
  if (data.function == rud::FN_SCHED) {
    const rud::MParam current = rud::sendMessage(listOf(hwnd), rud::MSG_LIST_QUERYCURRENT, 0, 0);
    withViewType(data, [&] {
      std::string line;
      if (store::getLineAt(line, static_cast<std::uint32_t>(current)) == store::ST_OK) {
        store::dateOfRecord(line, data.position);
      }
      return 0;
    });
  }
  return reinterpret_cast<rud::MResult>(&data);
}

void destroy(rud::WindowHandle hwnd) {
  rud::WindowRecord* w = rud::windowRecord(hwnd);
  // Frees the state made at MSG_CREATE and clears the pointer, so stateOf answers null from then
  // on.
  delete static_cast<SummaryState*>(w->instanceData);
  w->instanceData = nullptr;
  releaseView(hwnd);
}

// The frame holding hwnd is not the active one: a click only brings it forward.
bool takesFocusFirst(rud::WindowHandle hwnd) {
  // Compares the active frame with the view's parent.
  return rud::queryActiveFrame() != rud::queryWindow(hwnd, rud::QW_PARENT);
}

}  // namespace

std::span<const rud::DialogRecord> summaryViewTemplate() { return kTemplate; }

rud::MResult summaryViewProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  if (msg == rud::MSG_CREATE) {
    rud::WindowRecord* w = rud::windowRecord(hwnd);
    // mp1 carries the view's ViewData pointer, which is kept in userData.
    auto* data = reinterpret_cast<ViewData*>(mp1);
    w->userData = mp1;
    w->instanceData = new SummaryState;
    data->busy = false;
    // Default creation first, so the template's controls exist when create looks them up.
    const rud::MResult r = rud::defWindowProc(hwnd, msg, mp1, mp2);
    create(hwnd, *data);
    return r;
  }
  ViewData* data = viewDataOf(hwnd);
  // Without view data, every message goes to mainWindowProc.
  if (data == nullptr) return mainWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case rud::MSG_DESTROY:
      destroy(hwnd);
      return rud::defWindowProc(hwnd, msg, mp1, mp2);
    case rud::MSG_ACTIVATE: activate(hwnd, *data, mp1, mp2); return 1;
    case rud::MSG_NOTIFY_PARENT:
      // Only a notification whose high part is -2 acts, turning on the low-memory state.
      if (rud::highSigned(mp1) == -2) startup::lowMemory(true);
      return 1;
    case rud::MSG_COMMAND: return onCommand(hwnd, *data, msg, mp1, mp2);
    case rud::MSG_HELP: showViewHelp(hwnd, data->function, mp1, kSummaryHelp, "WH_PHONE_SUM"); return 1;
    // Closing destroys the view's parent frame.
    case rud::MSG_CLOSE: rud::destroyWindow(rud::queryWindow(hwnd, rud::QW_PARENT)); return 1;
    case rud::MSG_CONTROL: return onControl(hwnd, *data, mp1, mp2);
    case rud::MSG_CHAR:
      // Ins creates a record only in To Do and Memo; other keys go to mainWindowProc.
      if (rud::lowWord(mp2) == rud::KEY_INS && (data->function == rud::FN_TO_DO || data->function == rud::FN_MEMO)) {
        return insertRecord(hwnd, *data) ? 1 : 0;
      }
      return mainWindowProc(hwnd, msg, mp1, mp2);
    case rud::MSG_BUTTON1DOWN:
      // A click in an inactive frame only gives the view the focus.
      if (takesFocusFirst(hwnd)) {
        rud::setFocus(hwnd);
        return 1;
      }
      return rud::defWindowProc(hwnd, msg, mp1, mp2);
    case APP_REFRESH: {
      // mp1 may be 0 (the Filter dialog posts 0), which means a null line.
      const auto* line = reinterpret_cast<const std::string*>(mp1);
      rebuildSummaryList(hwnd, *data, line);
      return 1;
    }
    case APP_UPDATE_TITLE: updateTitle(hwnd, *data); return 1;
    case APP_FIND_NEXT:
    case APP_FIND_AGAIN:
      // A zero pointer is ignored; APP_FIND_AGAIN searches after the current record, APP_FIND_NEXT
      // from the top.
      if (auto* request = reinterpret_cast<store::SearchSpec*>(mp1)) findInSummary(hwnd, *data, *request, msg == APP_FIND_AGAIN);
      return 1;
    case APP_RELOAD_LIST: reloadVisibleLines(hwnd, *data); return 1;
    case APP_VIEW_RELEASE: return onViewRelease(hwnd, *data);
    case APP_QUERY_COMMIT: return 0;
    default: return mainWindowProc(hwnd, msg, mp1, mp2);
  }
}

void rebuildSummaryList(rud::WindowHandle view, ViewData& data, const std::string* line) {
  rebuildListImpl(view, data, line);
  // Type-ahead in the list is cleared after every rebuild.
  clearTypeAhead(listOf(view));
}

std::string currentSummaryLine(rud::WindowHandle view, const ViewData& data) {
  const rud::WindowHandle list = listOf(view);
  std::string line = store::nullLine();
  // A missing or empty list gives the null line.
  if (list == rud::kNoWindow || rud::sendMessage(list, rud::MSG_LIST_QUERYCOUNT, 0, 0) <= 0) return line;
  const rud::MParam current = rud::sendMessage(list, rud::MSG_LIST_QUERYCURRENT, 0, 0);
  withViewType(data, [&] { return store::getLineAt(line, static_cast<std::uint32_t>(current)); });
  return line;
}

}  // namespace mivora::app
