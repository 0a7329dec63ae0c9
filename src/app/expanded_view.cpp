// The expanded view's procedure: its template, the commands and buttons that
// move between records, the clipboard, Find inside the record and Delete.
#include "app/expanded_view.h"

#include <string>

#include "app/app_messages.h"
#include "app/app_state.h"
#include "app/expanded_view_internal.h"
#include "app/main_window.h"
#include "app/record_edit.h"
#include "app/search_dialogs.h"
#include "app/templates.h"
#include "app/views.h"
#include "app/window_text.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/default_window_proc.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/keyboard.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "format/char_tables.h"
#include "startup/errors.h"
#include "startup/memory.h"
#include "store/model_table.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::app {

namespace expanded {

namespace {

using rud::CommandId;

// The style's low bits are passed to the window as they stand; the view is made visible from the
// start.
constexpr std::uint32_t kViewStyle = rud::WS_VISIBLE | 0x0A21u;
// A tab stop without WS_VISIBLE, so Repeat and City start hidden; showSchedButtons shows them for
// schedule records only.
constexpr std::uint32_t kHiddenButton = rud::WS_TABSTOP;
// Visible, a tab stop starting a group; the low word is the editor's own.
constexpr std::uint32_t kEditorStyle = rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP | 0x0001u;
// The record editor's position and size in the view; create hands makeRect the width and height
// less one (57 and 11).
constexpr int kEditorLeft = 2;
constexpr int kEditorTop = 2;
constexpr int kEditorWidth = 58;
constexpr int kEditorHeight = 12;
constexpr std::uint32_t kDeleteQuestionStyle = rud::MB_FIGURE | rud::MB_OKCANCEL;
// The longest search text a selection gives.
constexpr std::size_t kSelectionSearchLimit = 60;

// Nine items follow the header; the record editor is not among them, because create builds it
// after the template's controls exist.
constexpr rud::DialogRecord kTemplate[] = {
    templateHeader(9, "", kViewStyle, 1, 2, 77, 18, TPL_EXPANDED_VIEW),
    templateItem(rud::CLASS_BUTTON, "~Undo", kFirstButtonStyle, 63, 3, 11, 0, ID_EXPANDED_UNDO),
    templateItem(rud::CLASS_BUTTON, "Mar~k", kButtonStyle, 63, 5, 11, 0, ID_EXPANDED_MARK),
    templateItem(rud::CLASS_BUTTON, "~Repeat...", kHiddenButton, 63, 7, 11, 0, ID_EXPANDED_REPEAT),
    templateItem(rud::CLASS_BUTTON, "~City...  ", kHiddenButton, 63, 9, 11, 0, ID_EXPANDED_CITY),
    templateItem(rud::CLASS_STATIC, "Tab and arrows move around, Enter adds lines.", rud::WS_VISIBLE, 7, 15, 45, 0,
                 rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_BUTTON, "~New Record", kFirstButtonStyle, 2, 17, 13, 0, ID_EXPANDED_NEW_RECORD),
    templateItem(rud::CLASS_BUTTON, "Su~mmary", kButtonStyle, 39, 17, 10, 0, ID_EXPANDED_SUMMARY),
    templateItem(rud::CLASS_BUTTON, "~Previous", kButtonStyle, 52, 17, 11, 0, ID_EXPANDED_PREVIOUS),
    templateItem(rud::CLASS_BUTTON, "Ne~xt", kButtonStyle, 66, 17, 8, 0, ID_EXPANDED_NEXT),
};

// Help keys per record function; the message handler passes "WH_PHONE_EXP" alongside this table
// for showViewHelp.
constexpr HelpOfFunction kExpandedHelp[] = {
    {rud::FN_TO_DO, "WH_TO_DO_EXP"},
    {rud::FN_BUSCARD, "WH_BUSC_EXP"},
    {rud::FN_MEMO, "WH_MEMO_EXP"},
    {rud::FN_SCHED, "WH_SCHED_EXP"},
};

// Looked up on the desktop by ID_MENU on every call, so no handle is kept between messages.
rud::WindowHandle menuBar() { return rud::windowFromId(rud::kDesktop, rud::ID_MENU); }

// The attribute goes in twice: as itself, and as itself when on or 0 when off.
void setMenuAttr(CommandId command, std::uint16_t attribute, bool on) {
  rud::sendMessage(menuBar(), rud::MSG_MENU_SETATTR, rud::makePair(command, 1),
                   rud::makePair(attribute, on ? attribute : 0));
}

// kNoWindow when the view has no state, or after a low-memory notice from the editor has cleared
// the handle.
rud::WindowHandle editorOf(rud::WindowHandle view) {
  const ViewState* s = stateOf(view);
  return s == nullptr ? rud::kNoWindow : s->editor;
}

void focusEditor(rud::WindowHandle view) {
  const rud::WindowHandle editor = editorOf(view);
  if (editor != rud::kNoWindow) rud::setFocus(editor);
}

// Cut and Copy need a selection and enough memory, Clear needs only a selection, and Paste needs
// clipboard text and enough memory. Called on activation, after each clipboard action and on the
// editor's selection notices.
void updateEditMenu(rud::WindowHandle view) {
  const bool selection = editorHasSelection(editorOf(view));
  const bool low = startup::lowMemory();
  setMenuAttr(rud::CMD_EDIT_CUT, rud::MA_DISABLED, !(selection && !low));
  setMenuAttr(rud::CMD_EDIT_COPY, rud::MA_DISABLED, !(selection && !low));
  setMenuAttr(rud::CMD_EDIT_CLEAR, rud::MA_DISABLED, !selection);
  setMenuAttr(rud::CMD_EDIT_PASTE, rud::MA_DISABLED, !(clipboardHasText() && !low));
}

// The City button is shown only when the selected model has alarm cities.
bool hasAlarmCities() { return store::modelHas(store::selectedModelIndex(), store::MODEL_ALARM_CITIES); }

void showSchedButtons(rud::WindowHandle view, const ViewData& data) {
  if (data.function != rud::FN_SCHED) return;
  showControl(rud::windowFromId(view, ID_EXPANDED_REPEAT), true);
  showControl(rud::windowFromId(view, ID_EXPANDED_CITY), hasAlarmCities());
}

// Runs after defWindowProc has handled MSG_CREATE, so the template's buttons already exist and
// windowFromId can find Repeat; without it the editor is inserted last.
void create(rud::WindowHandle view, ViewData& data) {
  selectViewType(data);
  ViewState* s = stateOf(view);
  const rud::WindowHandle repeat = rud::windowFromId(view, ID_EXPANDED_REPEAT);
  // In the tab order the editor comes before "~City...".
  s->editor = rud::createWindow(view, appState().classes.recordEdit, ID_RECORD_EDITOR, kEditorStyle, "",
                                rud::makeRect(kEditorLeft, kEditorTop, kEditorWidth - 1, kEditorHeight - 1), 0,
                                repeat != rud::kNoWindow ? repeat : rud::kInsertLast, 0);
  showSchedButtons(view, data);
}

// Every item of the five top menus is enabled first, and updateEditMenu and applyLowMemoryMenu
// then disable what does not apply, so the order matters. For schedules, City is disabled when the
// repeat type is past 'h'.
void activate(rud::WindowHandle view, ViewData& data, rud::MParam mp1, rud::MParam mp2) {
  for (CommandId top : {rud::MENU_FILE, rud::MENU_EDIT, rud::MENU_TRANSFER, rud::MENU_SEARCH, rud::MENU_OPTIONS}) {
    rud::sendMessage(menuBar(), rud::MSG_MENU_ENABLEBITS, top, rud::makePair(0, 0xFFFF));
  }
  updateEditMenu(view);
  applyLowMemoryMenu();
  enableControl(view, ID_EXPANDED_NEW_RECORD, !startup::lowMemory());
  selectViewType(data);
  if (data.function == rud::FN_SCHED) {
    showControl(rud::windowFromId(view, ID_EXPANDED_CITY), hasAlarmCities());
    enableControl(view, ID_EXPANDED_CITY, !repeatsByItself(data.repeatType));
  }
  rud::defWindowProc(view, rud::MSG_ACTIVATE, mp1, mp2);
  editorEnter(editorOf(view), 0);
}

// selectViewType changes the store's current type, so the previous type code is kept and selected
// again after the name and filter flag are read.
void updateTitle(rud::WindowHandle view, const ViewData& data) {
  std::string name;
  std::uint16_t filtered = 0;
  const std::uint16_t previous = store::currentTypeCode();
  selectViewType(data);
  store::getTypeAttribute(store::ATTR_TYPE_NAME, name);
  store::getTypeAttribute(store::ATTR_FILTER_ON, filtered);
  store::selectType(previous);
  updateViewTitle(view, name, filtered != 0);
}

// --- moving between records ---

void step(rud::WindowHandle view, ViewData& data, bool forward) {
  // Nothing moves while the record cannot be written back; the user stays in the editor.
  if (!commitRecord(view)) {
    focusEditor(view);
    return;
  }
  selectViewType(data);
  std::string line = data.currentLine;
  int status = forward ? store::nextRecord(line) : store::prevRecord(line);
  // For example, Next on the last record fails, so the search restarts from the null line and
  // gives the first record; if that fails too, the list is empty and the null line is loaded.
  if (status != store::ST_OK) {
    // Past either end the list starts again at the other.
    line = store::nullLine();
    status = forward ? store::nextRecord(line) : store::prevRecord(line);
    if (status != store::ST_OK) line = store::nullLine();
  }
  loadRecord(view, &line, LOAD_LINE);
}

// The editor gets the focus even when the commit is refused, so the user stays in the unsaved
// record.
void newRecord(rud::WindowHandle view) {
  if (commitRecord(view)) loadRecord(view, nullptr, LOAD_NEW);
  focusEditor(view);
}

void toSummary(rud::WindowHandle view, ViewData& data) {
  if (!commitRecord(view)) {
    focusEditor(view);
    return;
  }
  // The view may be replaced by the summary: keep what the summary needs.
  const std::string line = data.currentLine;
  const CommandId function = data.function;
  // When no new summary is opened, the active view is taken; the refresh is sent only to a view
  // other than this one.
  rud::WindowHandle summary = openView(function, ViewClass::Summary, true);
  if (summary == rud::kNoWindow) summary = activeView();
  if (summary != rud::kNoWindow && summary != view) rud::sendMessage(summary, APP_REFRESH, reinterpret_cast<rud::MParam>(&line), 0);
}

// The flag always flips in the block, but it reaches the store only when a stored record is shown;
// a new record keeps it in the block.
void toggleMark(rud::WindowHandle view, ViewData& data) {
  data.recordFlags ^= store::REC_MARKED;
  if (data.currentLine != store::nullLine()) {
    selectViewType(data);
    store::setRecordFlags(data.currentLine, store::REC_MARKED, data.recordFlags & store::REC_MARKED);
  }
  updateIndicators(view);
}

// A schedule record with REC_OWN_BLOCK gets two more sentences in the question. Any answer but OK
// leaves everything as it was.
void deleteShownRecord(rud::WindowHandle view, ViewData& data) {
  std::string question(rud::getString(rud::STR_DELETE_RECORD_QUESTION));
  if (data.function == rud::FN_SCHED && (data.recordFlags & store::REC_OWN_BLOCK) != 0) {
    question += rud::getString(rud::STR_DELETE_ONE_REPEAT);
    question += rud::getString(rud::STR_DELETE_REPEATS_NOTE);
  }
  if (rud::messageBox(rud::kDesktop, view, question, rud::getString(rud::STR_WARNING), 1, kDeleteQuestionStyle) !=
      rud::DID_OK) {
    return;
  }
  selectViewType(data);
  // The null line means nothing is stored yet, so there is nothing to delete and the first record
  // is loaded instead.
  if (data.currentLine == store::nullLine()) {
    loadRecord(view, nullptr, LOAD_FIRST);
  } else {
    std::string line = data.currentLine;
    store::deleteRecord(line);
    // The edit went with the record.
    editorMarkSaved(editorOf(view));
    loadRecord(view, &line, LOAD_LINE);
  }
  // The other views get a posted plain refresh (mp1 0, LOAD_LINE); an expanded view among them
  // with an unsaved edit ignores it.
  storePosition(data);
  for (rud::WindowHandle other : appState().viewSlots) {
    if (other != rud::kNoWindow && other != view) rud::postMessage(other, APP_REFRESH, 0, 0);
  }
}

// --- finding ---

void find(rud::WindowHandle view, ViewData& data, store::SearchSpec& request, bool again) {
  // A search only starts once the shown record is written back.
  if (!commitRecord(view)) {
    focusEditor(view);
    return;
  }
  const bool caseSensitive = (request.options & store::SEARCH_IGNORE_CASE) == 0;
  // Find Again first looks further in the shown record from the cursor; only when nothing more
  // matches there do the following records get searched.
  if (again && editorFind(editorOf(view), request.text, caseSensitive, false)) return;
  selectViewType(data);
  // A fresh Find starts from the null line, so it searches from the start of the list.
  std::string line = again ? data.currentLine : store::nullLine();
  if (!findNextRecord(line, request, again)) return;
  loadRecord(view, &line, LOAD_LINE);
  focusEditor(view);
  editorFind(editorOf(view), request.text, caseSensitive, true);
}

// The selection, up to its first line break and at most 60 characters,
// becomes the search text.
void takeSelectionAsSearchText(rud::WindowHandle view) {
  const rud::WindowHandle editor = editorOf(view);
  if (!editorHasSelection(editor)) return;
  // For example, "Smith\r\nJones" gives "Smith", and a tab cuts the text too; without any of the
  // three characters the whole selection is kept.
  std::string text = editorSelection(editor);
  text = text.substr(0, text.find_first_of("\r\n\t"));
  if (text.size() > kSelectionSearchLimit) text.resize(kSelectionSearchLimit);
  appState().find.text = text;
}

// --- the clipboard ---

void cutOrCopy(rud::WindowHandle view, bool cut) {
  // The menu is refreshed afterwards because the selection and the clipboard's text may have
  // changed.
  const rud::WindowHandle editor = editorOf(view);
  if (cut) {
    clipboardCut(editor);
  } else {
    clipboardCopy(editor);
  }
  updateEditMenu(view);
}

void paste(rud::WindowHandle view) {
  clipboardPaste(editorOf(view));
  updateEditMenu(view);
}

// --- messages ---

rud::MResult onCommand(rud::WindowHandle view, ViewData& data, rud::MParam mp1, rud::MParam mp2) {
  const rud::WindowHandle editor = editorOf(view);
  switch (static_cast<CommandId>(rud::lowSigned(mp1))) {
    case rud::CMD_EDIT_CLEAR: rud::sendMessage(editor, ED_CLEAR, 0, 0); return 1;
    case rud::CMD_EDIT_CUT: cutOrCopy(view, true); return 1;
    case rud::CMD_EDIT_COPY: cutOrCopy(view, false); return 1;
    case rud::CMD_EDIT_PASTE: paste(view); return 1;
    case rud::CMD_EDIT_SELECT_MODE: rud::sendMessage(editor, ED_TOGGLE_SELECT_MODE, 0, 0); return 1;
    case rud::CMD_SELECT_ALL: rud::sendMessage(editor, ED_SELECT_ALL, 0, 0); return 1;
    case rud::CMD_DESELECT_ALL: rud::sendMessage(editor, ED_DESELECT_ALL, 0, 0); return 1;
    case rud::CMD_DELETE_RECORD: deleteShownRecord(view, data); return 1;
    case rud::CMD_NEW_RECORD: newRecord(view); return 1;
    case rud::CMD_EDIT_RECORD: focusEditor(view); return 1;
    case rud::CMD_FIND:
      // The selection becomes the search text before the dialog opens, so it appears there.
      takeSelectionAsSearchText(view);
      runFindDialog(view);
      return 1;
    case rud::CMD_FIND_AGAIN:
      takeSelectionAsSearchText(view);
      findAgain(view);
      return 1;
    // Posted, so closing goes through close() and its commit after this command is done.
    case CMD_CLOSE_VIEW: rud::postMessage(view, rud::MSG_CLOSE, 0, 0); return 1;
    default: return mainWindowProc(view, rud::MSG_COMMAND, mp1, mp2);
  }
}

// A typed character the organizer cannot store is refused (0).
rud::MResult filterTypedCharacter(rud::MParam mp2) {
  // mp2 points at the typed character, which always receives its mapped form. For example, a
  // character that blankChar turns into a space is refused, while a typed space is accepted.
  auto* ch = reinterpret_cast<unsigned char*>(mp2);
  if (ch == nullptr) return 1;
  const unsigned char typed = *ch;
  const unsigned char mapped = format::blankChar(typed);
  *ch = mapped;
  return mapped == ' ' && typed != ' ' ? 0 : 1;
}

rud::MResult onControl(rud::WindowHandle view, ViewData& data, rud::MParam mp1, rud::MParam mp2) {
  // The low word of mp1 is the sender's id and the high word its notice code.
  const int code = rud::highSigned(mp1);
  switch (rud::lowSigned(mp1)) {
    case ID_RECORD_EDITOR:
      switch (code) {
        // mp2 says whether the editor holds something to undo.
        case ED_NOTIFY_CHANGED: enableControl(view, ID_EXPANDED_UNDO, mp2 != 0); return 1;
        case ED_NOTIFY_CHAR: return filterTypedCharacter(mp2);
        case ED_NOTIFY_FULL: warnRecordFull(view, data.busy); return 1;
        case ED_NOTIFY_SELECTION: updateEditMenu(view); return 1;
        case ED_NOTIFY_SELECT_MODE: setMenuAttr(rud::CMD_EDIT_SELECT_MODE, rud::MA_CHECKED, mp2 != 0); return 1;
        // Other editor notices are swallowed here and do not reach the main window procedure.
        default: return 1;
      }
    case ID_EXPANDED_NEW_RECORD: newRecord(view); return 1;
    case ID_EXPANDED_SUMMARY: toSummary(view, data); return 1;
    case ID_EXPANDED_NEXT: step(view, data, true); return 1;
    case ID_EXPANDED_PREVIOUS: step(view, data, false); return 1;
    case ID_EXPANDED_MARK: toggleMark(view, data); return 1;
    // Pressing the button moves the focus, so it goes back to the editor after the undo.
    case ID_EXPANDED_UNDO:
      rud::sendMessage(editorOf(view), ED_UNDO, 0, 0);
      focusEditor(view);
      return 1;
    case ID_EXPANDED_REPEAT: runRepeatDialog(view); return 1;
    case ID_EXPANDED_CITY:
      runCityDialog(view);
      // Reports what the city dialog left pending.
      startup::report(startup::takePending(true));
      return 1;
    default: return mainWindowProc(view, rud::MSG_CONTROL, mp1, mp2);
  }
}

bool isInsKey(std::uint16_t key) { return (key >> 8) == 0x52; }
bool isDelKey(std::uint16_t key) { return (key >> 8) == 0x53; }

// Keys reach the view before the editor or a button: the clipboard keys
// become commands, and Tab from a button tells the editor where to enter.
rud::MResult onChar(rud::WindowHandle view, rud::MParam mp1, rud::MParam mp2) {
  const rud::WindowHandle focus = rud::queryFocus();
  const rud::WindowHandle editor = editorOf(view);
  // Only keys aimed at a direct child of the view (the editor or a button) are looked at here.
  const bool ours = focus != rud::kNoWindow && rud::queryWindow(focus, rud::QW_PARENT) == view;
  if (ours) {
    const std::uint16_t key = rud::lowWord(mp2);
    const std::uint16_t shift = rud::lowWord(mp1);
    const bool shifted = (shift & rud::KF_SHIFT) != 0;
    const bool ctrl = (shift & rud::KF_CTRL) != 0;
    if (isInsKey(key) && shifted && !ctrl) rud::postMessage(view, rud::MSG_COMMAND, rud::CMD_EDIT_PASTE, 0);
    // Shift+Del ends here with 1 once Cut is posted; the other clipboard keys still pass on to the
    // main window procedure.
    if (isDelKey(key) && shifted && !ctrl) {
      rud::postMessage(view, rud::MSG_COMMAND, rud::CMD_EDIT_CUT, 0);
      return 1;
    }
    if (key == rud::KEY_CTRL_INS || (isInsKey(key) && ctrl)) {
      rud::postMessage(view, rud::MSG_COMMAND, rud::CMD_EDIT_COPY, 0);
    }
    // Tab from a button gives the editor mode 1 and Shift+Tab mode 2; the posted commands run
    // after this key.
    if (focus != editor && !ctrl && (key == rud::KEY_TAB || key == rud::KEY_SHIFT_TAB)) {
      editorEnter(editor, key == rud::KEY_SHIFT_TAB || shifted ? 2 : 1);
    }
  }
  return mainWindowProc(view, rud::MSG_CHAR, mp1, mp2);
}

// Only once the record is written back is the view's parent window destroyed; otherwise the user
// stays in the editor.
void close(rud::WindowHandle view) {
  if (commitRecord(view)) {
    rud::destroyWindow(rud::queryWindow(view, rud::QW_PARENT));
  } else {
    focusEditor(view);
  }
}

// instanceData is cleared so that any message after this finds no state and goes straight to the
// main window procedure.
void destroy(rud::WindowHandle view) {
  rud::WindowRecord* w = rud::windowRecord(view);
  delete static_cast<ViewState*>(w->instanceData);
  w->instanceData = nullptr;
  releaseView(view);
}

}  // namespace

// Null for a window without a record; the state is null before MSG_CREATE and after destroy.
ViewState* stateOf(rud::WindowHandle view) {
  rud::WindowRecord* w = rud::windowRecord(view);
  return w == nullptr ? nullptr : static_cast<ViewState*>(w->instanceData);
}

ViewData* dataOf(rud::WindowHandle view) { return viewDataOf(view); }

}  // namespace expanded

using namespace expanded;

std::span<const rud::DialogRecord> expandedViewTemplate() { return expanded::kTemplate; }

// MSG_CREATE's mp1 is the view's ViewData, kept as userData. The block is reset before
// defWindowProc, and the editor is created after it, once the template's controls exist.
rud::MResult expandedViewProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  if (msg == rud::MSG_CREATE) {
    rud::WindowRecord* w = rud::windowRecord(hwnd);
    auto* data = reinterpret_cast<ViewData*>(mp1);
    w->userData = mp1;
    w->instanceData = new ViewState;
    data->currentLine = store::nullLine();
    data->recordFlags = 0;
    data->busy = false;
    const rud::MResult r = rud::defWindowProc(hwnd, msg, mp1, mp2);
    create(hwnd, *data);
    return r;
  }
  ViewData* data = viewDataOf(hwnd);
  ViewState* state = stateOf(hwnd);
  // Before the state exists or after destroy, messages are handled as the main window's.
  if (data == nullptr || state == nullptr) return mainWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case rud::MSG_DESTROY:
      destroy(hwnd);
      return rud::defWindowProc(hwnd, msg, mp1, mp2);
    case rud::MSG_ACTIVATE: activate(hwnd, *data, mp1, mp2); return 1;
    case rud::MSG_NOTIFY_PARENT:
      // A notice with code -2 sets the low-memory state; when it comes from the editor, the handle
      // is dropped so editorOf returns kNoWindow.
      if (rud::highSigned(mp1) == -2) {
        startup::lowMemory(true);
        if (rud::lowSigned(mp1) == ID_RECORD_EDITOR) state->editor = rud::kNoWindow;
      }
      return 1;
    case rud::MSG_COMMAND: return onCommand(hwnd, *data, mp1, mp2);
    case rud::MSG_HELP: showViewHelp(hwnd, data->function, mp1, kExpandedHelp, "WH_PHONE_EXP"); return 1;
    case rud::MSG_CLOSE: close(hwnd); return 1;
    case rud::MSG_CONTROL: return onControl(hwnd, *data, mp1, mp2);
    case rud::MSG_CHAR: return onChar(hwnd, mp1, mp2);
    case APP_REFRESH:
      // A plain refresh (another view changed the store) keeps an edit not
      // yet saved; the commit that comes later writes it.
      if (mp1 == 0 && mp2 == LOAD_LINE && (editorChanged(editorOf(hwnd)) || data->repeatChanged)) return 1;
      loadRecord(hwnd, reinterpret_cast<const std::string*>(mp1), static_cast<int>(mp2));
      return 1;
    case APP_FIND_NEXT:
    case APP_FIND_AGAIN:
      // A null request is ignored.
      if (auto* request = reinterpret_cast<store::SearchSpec*>(mp1)) find(hwnd, *data, *request, msg == APP_FIND_AGAIN);
      return 1;
    case APP_UPDATE_TITLE: updateTitle(hwnd, *data); return 1;
    case APP_QUERY_COMMIT:
      // 0 tells the asker the record is written back, and 1 that the user stays in it.
      if (commitRecord(hwnd)) return 0;
      focusEditor(hwnd);
      return 1;
    case APP_VIEW_RELEASE:
      storePosition(*data);
      // The block's address is the result, after the record's position is stored.
      return reinterpret_cast<rud::MResult>(data);
    case APP_FILE_SAVED:
      if (mp1 == 0) enableControl(hwnd, ID_EXPANDED_UNDO, false);
      return 1;
    case APP_RELOAD_LIST: return 1;
    default: return mainWindowProc(hwnd, msg, mp1, mp2);
  }
}

// The line is copied first because the caller may be replaced by the new view.
rud::WindowHandle openExpandedView(rud::CommandId function, const std::string& line, int mode, std::int16_t focusId) {
  const std::string shown = line;
  const rud::WindowHandle opened = openView(function, ViewClass::Expanded, true);
  rud::WindowHandle view = opened != rud::kNoWindow ? opened : activeView();
  const ViewData* data = viewDataOf(view);
  // A reused view must be an expanded view of the same function; otherwise kNoWindow is returned.
  if (view == rud::kNoWindow || data == nullptr || data->function != function ||
      rud::windowRecord(view)->classId != appState().classes.expandedView) {
    return rud::kNoWindow;
  }
  // An expanded view that was open already gives its record up first.
  if (opened == rud::kNoWindow && !commitRecord(view)) {
    focusEditor(view);
    return view;
  }
  // The view loads the copied line by mode, and the focus goes to control focusId, or to the view
  // itself when it has none.
  rud::sendMessage(view, APP_REFRESH, reinterpret_cast<rud::MParam>(&shown), mode);
  const rud::WindowHandle focus = rud::windowFromId(view, focusId);
  rud::setFocus(focus != rud::kNoWindow ? focus : view);
  return view;
}

}  // namespace mivora::app
