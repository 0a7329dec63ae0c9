// The record edit control: keys and messages become edits of its RecordText;
// it paints the text beside its label column, keeps the scroll bar in step,
// checks a date or time field as the cursor leaves it, and reports to the
// view what the view decides about (typed characters, a full record, the
// selection).
#include "app/record_edit.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/app_state.h"
#include "app/record_text.h"
#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/keyboard.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/screen_draw.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "format/char_tables.h"
#include "startup/memory.h"
#include "store/store_api.h"

namespace mivora::app {

namespace {

// Layout inside the editor's box: the label column, then the text, then the
// scroll bar on the right border.
constexpr int kLabelColumnWidth = 16;
// The text's first column inside the editor: one for the left border plus the label column, so 17.
constexpr int kTextLeft = 1 + kLabelColumnWidth;
constexpr std::uint16_t kCtrlI = 0x1709;

// Per-window state, built with placement new in a block from startup::allocate and reached through
// the window's instance data. firstLine is the first text line on the screen, and goalColumn -1
// means there is no column to keep.
struct Editor {
  RecordText text;
  int firstLine = 0;
  int goalColumn = -1;  // the column Up and Down keep to
  // Where the cursor goes on the next focus gain (first field, last field or unchanged); it is
  // reset after that one use.
  int entryMode = ED_ENTER_NONE;
  std::uint16_t typeCode = 0;
  bool focused = false;
  // While set, move() skips the check made on leaving a field.
  bool reporting = false;  // a box about a field is on the screen
  std::string pasted;      // a terminal paste on its way in
  // Dragging with button 1 held: the capture to give back on release, the
  // pointer's last place (relative to the editor) and the timer that scrolls
  // while the pointer is above or below the text.
  bool dragging = false;
  rud::WindowHandle captureBefore = rud::kNoWindow;
  rud::Point dragPoint{0, 0};
  int dragTimer = 0;
};

Editor* editorOf(rud::WindowHandle hwnd) {
  const rud::WindowRecord* w = rud::windowRecord(hwnd);
  return w == nullptr ? nullptr : static_cast<Editor*>(w->instanceData);
}

// One row less than the window's height, and at least 1; e.g. a height of 10 gives 9 text rows.
int visibleRows(rud::WindowHandle hwnd) { return std::max(1, static_cast<int>(rud::windowRecord(hwnd)->rect.yExtent) - 1); }
// The cells between the label column and the right border.
int textColumns(rud::WindowHandle hwnd) {
  // e.g. a width of 60 gives 43 text columns; never fewer than 2.
  return std::max(2, static_cast<int>(rud::windowRecord(hwnd)->rect.xExtent) - kTextLeft);
}

// The editor's id and the code are paired in the first parameter of MSG_CONTROL, and the parent's
// answer is returned.
rud::MResult notify(rud::WindowHandle hwnd, int code, rud::MParam data) {
  const rud::WindowRecord* w = rud::windowRecord(hwnd);
  return rud::sendMessage(w->parent, rud::MSG_CONTROL, rud::makePair(w->id, code), data);
}

std::string text(int id) { return std::string(rud::getString(id)); }

void repaint(rud::WindowHandle hwnd) { rud::invalidateWindowTree(hwnd); }

// Overwrite mode shows another cursor than the user's: the block, or the
// half block where the block is the user's own.  Only while the editor has
// the focus, and never as the display setting.
void showModeCursor(const Editor& e) {
  if (!e.focused || e.text.insertMode()) {
    rud::endCursorOverride();
    return;
  }
  const bool blockInUse = rud::screen().cursorShape == platform::CursorShape::Block;
  rud::overrideCursorShape(blockInUse ? rud::kCursorHalfBlock : rud::kCursorBlock);
}

// Keeps the cursor's line on the screen and the scroll bar in step.
void keepCursorVisible(rud::WindowHandle hwnd, Editor& e) {
  const int rows = visibleRows(hwnd);
  const int line = e.text.lineOf(e.text.cursor());
  if (line < e.firstLine) e.firstLine = line;
  if (line >= e.firstLine + rows) e.firstLine = line - rows + 1;
  const int count = static_cast<int>(e.text.lines().size());
  // Clamped to the last line, so a text that shrank cannot leave firstLine past its end.
  e.firstLine = std::clamp(e.firstLine, 0, std::max(0, count - 1));
  if (const rud::WindowHandle bar = rud::windowFromId(hwnd, ID_EDITOR_SCROLLBAR)) {
    // The scroll bar shows only while there are more lines than rows, and MSG_SHOW is sent only
    // when that changes; its range is count minus rows (at least 1) and its position is firstLine.
    const bool needed = count > rows;
    if (((rud::windowRecord(bar)->style & rud::WS_VISIBLE) != 0) != needed) rud::sendMessage(bar, rud::MSG_SHOW, needed, 0);
    if (needed) rud::sendMessage(bar, rud::MSG_SCROLL_SETPOS, rud::makePair(std::max(1, count - rows), e.firstLine), 0);
  }
}

// After any change of text, cursor or selection: repaint and tell the view
// what it follows.
void after(rud::WindowHandle hwnd, Editor& e, bool hadSelection, bool hadSelectMode, Edit edit) {
  // Scrolling and repainting come before the notifications. Changed passes 1 when an undo is
  // available and 0 otherwise; Refused only beeps.
  keepCursorVisible(hwnd, e);
  repaint(hwnd);
  if (edit == Edit::Changed) notify(hwnd, ED_NOTIFY_CHANGED, e.text.undoAvailable() ? 1 : 0);
  if (edit == Edit::Refused) rud::beep();
  if (edit == Edit::RecordFull) notify(hwnd, ED_NOTIFY_FULL, 0);
  if (edit == Edit::WrongField) {
    rud::messageBox(rud::kDesktop, hwnd, text(rud::ERR_PASTE_PLAIN_TEXT_ONLY), text(rud::STR_WARNING), 1,
                    rud::MB_EXCLAMATION | rud::MB_OK);
  }
  // Selection and select-mode notices go out only when the state differs from before the action,
  // so plain moves send nothing.
  if (hadSelection != e.text.hasSelection()) notify(hwnd, ED_NOTIFY_SELECTION, e.text.hasSelection() ? 1 : 0);
  if (hadSelectMode != e.text.selectMode()) notify(hwnd, ED_NOTIFY_SELECT_MODE, e.text.selectMode() ? 1 : 0);
}

// Runs one edit or move and then does what follows every change.
template <typename F>
void act(rud::WindowHandle hwnd, Editor& e, F&& f) {
  // Taken before f runs, so after() can tell whether the action changed them.
  const bool hadSelection = e.text.hasSelection();
  const bool hadSelectMode = e.text.selectMode();
  const Edit edit = f();
  after(hwnd, e, hadSelection, hadSelectMode, edit);
}

// Trailing colons and spaces are trimmed from the label, e.g. "Date: " becomes "Date" in messages.
std::string fieldName(const Editor& e, int field) {
  std::string name = e.text.label(field);
  while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.pop_back();
  return name;
}

void reportUnusable(rud::WindowHandle hwnd, Editor& e, int field) {
  // Set around the modal box, so moves made while the box is up skip the field check.
  e.reporting = true;
  const std::string message = rud::formatString(rud::getString(rud::ERR_UNUSABLE_FIELD), {fieldName(e, field)});
  rud::messageBox(rud::kDesktop, hwnd, message, text(rud::STR_ERROR), 1, rud::MB_EXCLAMATION | rud::MB_OK);
  e.reporting = false;
}

// Ends a drag with the mouse: the capture goes back to whoever held it before.
void endDrag(rud::WindowHandle hwnd, Editor& e) {
  // Does nothing unless a drag is on, so callers may call it at any time. The capture goes back to
  // its previous holder only while the editor still holds it and that window is still in use;
  // otherwise no window gets it.
  if (!e.dragging) return;
  e.dragging = false;
  if (e.dragTimer != 0) rud::stopTimer(hwnd, e.dragTimer);
  e.dragTimer = 0;
  if (rud::queryCapture() == hwnd) {
    const rud::WindowHandle before = e.captureBefore;
    rud::setCapture(before != rud::kNoWindow && rud::isWindowInUse(before) ? before : rud::kNoWindow);
  }
  e.captureBefore = rud::kNoWindow;
}

// A cursor move; leaving a date or time field that holds neither a usable
// value nor its placeholder is refused with a message (false).
bool move(rud::WindowHandle hwnd, Editor& e, int to, bool extend, bool keepGoal = false) {
  // The move is made first and taken back afterwards if the field left behind is unusable: the
  // cursor returns to its old offset with no selection, and any drag ends before the box appears.
  const int from = e.text.cursor();
  const int fieldBefore = e.text.fieldAt(from);
  act(hwnd, e, [&] {
    e.text.moveTo(to, extend);
    return Edit::Unchanged;
  });
  // Up and Down pass keepGoal so their column survives a run of line moves; every other move
  // forgets it.
  if (!keepGoal) e.goalColumn = -1;
  const int fieldNow = e.text.fieldAt(e.text.cursor());
  // No check when a box is already up, when the cursor stayed in its field, when the old offset
  // lies past the last field, or when that field's value is usable.
  if (e.reporting || fieldNow == fieldBefore || fieldBefore >= e.text.fieldCount() || e.text.fieldUsable(fieldBefore)) {
    return true;
  }
  act(hwnd, e, [&] {
    e.text.deselect();
    e.text.moveTo(from, false);
    return Edit::Unchanged;
  });
  // The box keeps and gives back the capture it finds: not the drag's.
  endDrag(hwnd, e);
  reportUnusable(hwnd, e, fieldBefore);
  return false;
}

void moveLines(rud::WindowHandle hwnd, Editor& e, int delta, bool extend) {
  const int line = e.text.lineOf(e.text.cursor());
  if (e.goalColumn < 0) e.goalColumn = e.text.columnOf(e.text.cursor());
  // The target line is clamped, so Page Down near the end lands on the last line. The goal column
  // is taken once, so moving across a short line does not lose the column the moves started from.
  const int target = std::clamp(line + delta, 0, static_cast<int>(e.text.lines().size()) - 1);
  move(hwnd, e, e.text.offsetAt(target, e.goalColumn), extend, true);
}

// Ctrl+Up and Ctrl+Down: the text moves a line, the cursor only when it would leave the screen.
void scrollLines(rud::WindowHandle hwnd, Editor& e, int delta) {
  const int count = static_cast<int>(e.text.lines().size());
  const int rows = visibleRows(hwnd);
  // firstLine stays between 0 and count minus rows, so the last screen stays full. The cursor is
  // moved, at the same column, onto the first or last shown line only when the scroll would leave
  // it off the screen.
  e.firstLine = std::clamp(e.firstLine + delta, 0, std::max(0, count - rows));
  const int line = e.text.lineOf(e.text.cursor());
  const int col = e.text.columnOf(e.text.cursor());
  if (line < e.firstLine) move(hwnd, e, e.text.offsetAt(e.firstLine, col), false);
  else if (line >= e.firstLine + rows) move(hwnd, e, e.text.offsetAt(e.firstLine + rows - 1, col), false);
  // Runs again because move() may have been refused and left the cursor off the screen; that pulls
  // the text back to it.
  keepCursorVisible(hwnd, e);
  repaint(hwnd);
}

// The view may refuse a character or put another in its place; characters
// the organizer cannot store are refused here already.
bool acceptChar(rud::WindowHandle hwnd, unsigned char& ch) {
  // The view gets a pointer to a copy and may change it; a result below 0x20, or 0x7F, refuses the
  // character.
  if (format::blankChar(ch) == ' ' && ch != ' ') return false;
  unsigned char asked = ch;
  notify(hwnd, ED_NOTIFY_CHAR, reinterpret_cast<rud::MParam>(&asked));
  if (asked < 0x20 || asked == 0x7F) return false;
  ch = asked;
  return true;
}

void typeChar(rud::WindowHandle hwnd, Editor& e, unsigned char ch) {
  // A character the organizer cannot store simply does not go in.
  if (!acceptChar(hwnd, ch)) return;
  act(hwnd, e, [&] { return e.text.typeChar(static_cast<char>(ch)); });
  e.goalColumn = -1;
}

// A terminal paste arrives as keys; it goes in as one paste when it ends.
void finishTerminalPaste(rud::WindowHandle hwnd, Editor& e) {
  // The buffer is swapped out first, so it is empty again before the edit runs. Line breaks and
  // field separators pass through; other characters that blankChar turns into a space are dropped,
  // and the rest go in through a single pasteText.
  if (e.pasted.empty()) return;
  std::string pasted;
  pasted.swap(e.pasted);
  std::string kept;
  for (char c : pasted) {
    auto ch = static_cast<unsigned char>(c);
    if (c == kLineBreak || c == kFieldSeparator) {
      kept += c;
      continue;
    }
    if (format::blankChar(ch) == ' ' && ch != ' ') continue;
    kept += static_cast<char>(ch);
  }
  act(hwnd, e, [&] { return e.text.pasteText(kept); });
}

// Keys marked KF_PASTED are buffered instead of acted on: Enter becomes a line break, Tab a field
// separator, printable low bytes themselves, and other keys are dropped. Every pasted key is
// swallowed.
bool collectPastedKey(Editor& e, std::uint16_t shift, std::uint16_t key) {
  if ((shift & rud::KF_PASTED) == 0) return false;
  if (key == rud::KEY_ENTER) e.pasted += kLineBreak;
  else if (key == rud::KEY_TAB) e.pasted += kFieldSeparator;
  else if ((key & 0xFF) >= 0x20) e.pasted += static_cast<char>(key & 0xFF);
  return true;
}

void nextField(rud::WindowHandle hwnd, Editor& e, int step, rud::MParam mp1, rud::MParam mp2) {
  const int field = e.text.fieldAt(e.text.cursor()) + step;
  if (field < 0 || field >= e.text.fieldCount()) {
    // Past either end the focus goes on to the view's other controls.
    rud::callSuperclassProc(hwnd, rud::MSG_CHAR, mp1, mp2);
    return;
  }
  move(hwnd, e, e.text.fieldStart(field), false);
}

rud::MResult editorKey(rud::WindowHandle hwnd, Editor& e, rud::MParam mp1, rud::MParam mp2) {
  // The paste's end marker flushes the buffer, and so does any key that is not part of a paste, so
  // typed keys land after the pasted text.
  const std::uint16_t key = rud::lowWord(mp2);
  const std::uint16_t shift = rud::lowWord(mp1);
  if (key == rud::KEY_PASTE_END) {
    finishTerminalPaste(hwnd, e);
    return 1;
  }
  if (collectPastedKey(e, shift, key)) return 1;
  finishTerminalPaste(hwnd, e);
  // Shift extends the selection for every move key; Del and Ins with Ctrl or Shift go to the
  // default procedure instead.
  const bool extend = (shift & rud::KF_SHIFT) != 0;
  const bool ctrlOrShift = (shift & (rud::KF_SHIFT | rud::KF_CTRL)) != 0;
  RecordText& t = e.text;
  const int rows = visibleRows(hwnd);
  switch (key) {
    case rud::KEY_LEFT: move(hwnd, e, t.cursor() - 1, extend); return 1;
    case rud::KEY_RIGHT: move(hwnd, e, t.cursor() + 1, extend); return 1;
    case rud::KEY_UP: moveLines(hwnd, e, -1, extend); return 1;
    case rud::KEY_DOWN: moveLines(hwnd, e, 1, extend); return 1;
    case rud::KEY_PGUP: moveLines(hwnd, e, -rows, extend); return 1;
    case rud::KEY_PGDN: moveLines(hwnd, e, rows, extend); return 1;
    case rud::KEY_HOME: move(hwnd, e, t.lineStartOf(t.cursor()), extend); return 1;
    case rud::KEY_END: move(hwnd, e, t.lineEndOf(t.cursor()), extend); return 1;
    case rud::KEY_CTRL_LEFT: move(hwnd, e, t.wordLeft(t.cursor()), extend); return 1;
    case rud::KEY_CTRL_RIGHT: move(hwnd, e, t.wordRight(t.cursor()), extend); return 1;
    case rud::KEY_CTRL_HOME: move(hwnd, e, 0, extend); return 1;
    case rud::KEY_CTRL_END: move(hwnd, e, static_cast<int>(t.text().size()), extend); return 1;
    case rud::KEY_CTRL_UP: scrollLines(hwnd, e, -1); return 1;
    case rud::KEY_CTRL_DOWN: scrollLines(hwnd, e, 1); return 1;
    case rud::KEY_TAB:
    case kCtrlI:
      if ((shift & rud::KF_SHIFT) != 0) nextField(hwnd, e, -1, mp1, mp2);
      else nextField(hwnd, e, 1, mp1, mp2);
      return 1;
    case rud::KEY_SHIFT_TAB: nextField(hwnd, e, -1, mp1, mp2); return 1;
    case rud::KEY_ESC: {
      // As Tab past the last field.
      const rud::MParam tab = rud::KEY_TAB;
      rud::callSuperclassProc(hwnd, rud::MSG_CHAR, rud::makePair(0, rud::KEY_TAB & 0xFF00), tab);
      return 1;
    }
    case rud::KEY_ENTER:
      act(hwnd, e, [&] { return t.enter(); });
      return 1;
    case rud::KEY_BACKSPACE:
      act(hwnd, e, [&] { return t.backspace(); });
      return 1;
    case rud::KEY_DEL:
      if (ctrlOrShift) return rud::callSuperclassProc(hwnd, rud::MSG_CHAR, mp1, mp2);
      act(hwnd, e, [&] { return t.deleteForward(); });
      return 1;
    case rud::KEY_INS:
      if (ctrlOrShift) return rud::callSuperclassProc(hwnd, rud::MSG_CHAR, mp1, mp2);
      t.toggleInsert();
      showModeCursor(e);
      repaint(hwnd);
      return 1;
    default: break;
  }
  // Any other key with a printable low byte and no Ctrl or Alt is typed; everything else goes to
  // the default procedure.
  const auto ch = static_cast<unsigned char>(key & 0xFF);
  if (ch >= 0x20 && ch != 0x7F && (shift & (rud::KF_CTRL | rud::KF_ALT)) == 0) {
    typeChar(hwnd, e, ch);
    return 1;
  }
  return rud::callSuperclassProc(hwnd, rud::MSG_CHAR, mp1, mp2);
}

// The mouse.  A press in the text puts the cursor there; moving with the
// button held selects from there (every move goes through the usual
// leaving-a-field check); above or below the text the selection goes on a
// line per tick.  In selection mode a press extends the selection too.

// The text offset under a point of the editor, clamped to the shown lines.
int offsetUnder(rud::WindowHandle hwnd, const Editor& e, rud::Point p) {
  // Row 0 is the top border, so p.y 1 is the first shown line. Points outside the text are clamped
  // to the nearest shown line and column, which lets a drag past the edges still select.
  const int rows = visibleRows(hwnd);
  const int count = static_cast<int>(e.text.lines().size());
  const int row = std::clamp(p.y - 1, 0, rows - 1);
  const int line = std::clamp(e.firstLine + row, 0, std::max(0, count - 1));
  const int column = std::clamp(p.x - kTextLeft, 0, textColumns(hwnd) - 1);
  return e.text.offsetAt(line, column);
}

bool inText(rud::WindowHandle hwnd, rud::Point p) {
  // The text area in editor-relative coordinates: from kTextLeft to the right edge, rows 1 through
  // visibleRows.
  return p.x >= kTextLeft && p.x < rud::windowRecord(hwnd)->rect.xExtent && p.y >= 1 && p.y <= visibleRows(hwnd);
}

// The child under a point (label column or scroll bar), if any.
bool onChild(rud::WindowHandle hwnd, rud::Point p) {
  const rud::Rect& r = rud::windowRecord(hwnd)->rect;
  // windowFromPoint takes screen coordinates, so the editor's origin is added; only a direct child
  // other than the editor itself counts.
  const rud::WindowHandle under =
      rud::windowFromPoint(rud::Point{static_cast<std::int16_t>(r.x + p.x), static_cast<std::int16_t>(r.y + p.y)});
  return under != rud::kNoWindow && under != hwnd && rud::queryWindow(under, rud::QW_PARENT) == hwnd;
}

void press(rud::WindowHandle hwnd, Editor& e, rud::Point p) {
  // A click first takes the focus; if the focus did not come here, nothing else happens.
  if (rud::queryFocus() != hwnd) rud::setFocus(hwnd);
  if (rud::queryFocus() != hwnd || !inText(hwnd, p)) return;
  // In selection mode a press extends the selection instead of moving; a refused move starts no
  // drag.
  if (!move(hwnd, e, offsetUnder(hwnd, e, p), e.text.selectMode())) return;
  e.dragging = true;
  e.dragPoint = p;
  // The capture is taken only if the editor does not hold it already, and the previous holder is
  // kept for endDrag.
  if (rud::queryCapture() != hwnd) {
    e.captureBefore = rud::queryCapture();
    rud::setCapture(hwnd);
  }
}

void drag(rud::WindowHandle hwnd, Editor& e, rud::Point p) {
  e.dragPoint = p;
  // A pointer above or below the text starts a timer whose ticks go on selecting line by line;
  // once the pointer is back inside, the timer stops.
  const bool beyond = p.y < 1 || p.y > visibleRows(hwnd);
  if (beyond && e.dragTimer == 0) e.dragTimer = rud::startTimer(hwnd, 1);
  if (!beyond && e.dragTimer != 0) {
    rud::stopTimer(hwnd, e.dragTimer);
    e.dragTimer = 0;
  }
  // A refused move ends the drag.
  if (!move(hwnd, e, offsetUnder(hwnd, e, p), true)) endDrag(hwnd, e);
}

void dragTick(rud::WindowHandle hwnd, Editor& e) {
  // Moves one line toward the pointer, up when it is above the text and down otherwise; at the
  // first or last line the tick does nothing. The column follows the pointer's x, clamped to the
  // text.
  const int line = e.text.lineOf(e.text.cursor()) + (e.dragPoint.y < 1 ? -1 : 1);
  const int count = static_cast<int>(e.text.lines().size());
  if (line < 0 || line >= count) return;
  const int column = std::clamp(e.dragPoint.x - kTextLeft, 0, textColumns(hwnd) - 1);
  if (!move(hwnd, e, e.text.offsetAt(line, column), true)) endDrag(hwnd, e);
}

rud::MResult mouse(rud::WindowHandle hwnd, Editor& e, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  const rud::Point p{rud::lowSigned(mp1), rud::highSigned(mp1)};
  // During a drag every mouse message stops here: moves extend the selection, the release ends the
  // drag, and presses are swallowed.
  if (e.dragging) {
    if (msg == rud::MSG_MOUSEMOVE) drag(hwnd, e, p);
    if (msg == rud::MSG_BUTTON1UP) endDrag(hwnd, e);
    return 1;
  }
  // The label column and the scroll bar take their own clicks.
  if (onChild(hwnd, p)) return rud::callSuperclassProc(hwnd, msg, mp1, mp2);
  if (msg == rud::MSG_BUTTON1DOWN || msg == rud::MSG_BUTTON1DBLCLK) {
    press(hwnd, e, p);
    return 1;
  }
  // Without a drag, moves and releases are swallowed; other mouse messages go to the default
  // procedure.
  if (msg == rud::MSG_MOUSEMOVE || msg == rud::MSG_BUTTON1UP) return 1;
  return rud::callSuperclassProc(hwnd, msg, mp1, mp2);
}

// Painting.

void paintEditor(rud::WindowHandle hwnd, Editor& e) {
  const rud::WindowRecord& w = *rud::windowRecord(hwnd);
  const rud::Rect& r = w.rect;
  const std::uint8_t normal = rud::roleAttribute(rud::ROLE_LIST);
  const std::uint8_t selected = rud::roleAttribute(rud::ROLE_ENTRY_SELECTION);
  const int boxSet = e.focused ? rud::kBoxDouble : rud::kBoxSingle;
  // Focused, the box is double in the marked list colour; otherwise it is single in the list
  // colour.
  rud::drawBox(r, rud::roleAttribute(e.focused ? rud::ROLE_LIST_MARKED : rud::ROLE_LIST), boxSet);
  const std::string_view title = w.textView();
  if (!title.empty() && r.xExtent > 4) {
    const std::string shown(title.substr(0, static_cast<std::size_t>(r.xExtent - 3)));
    // The title is cut to the width minus 3 and centred in the top border; e.g. a width of 40 and
    // a 10-character title start at x + (41 - 10 - 2) / 2 = x + 14.
    rud::drawCapText(r.x + (r.xExtent + 1 - static_cast<int>(shown.size()) - 2) / 2, r.y, shown, boxSet);
  }
  const std::vector<EditLine>& lines = e.text.lines();
  const int rows = visibleRows(hwnd);
  const int columns = textColumns(hwnd);
  const std::string& all = e.text.text();
  const int selStart = e.text.selectionStart();
  const int selEnd = e.text.selectionEnd();
  std::string row;
  for (int i = 0; i < rows; ++i) {
    const int y = r.y + 1 + i;
    const int index = e.firstLine + i;
    // Each row is first filled with spaces across its full width, so short lines and rows past the
    // text clear what was drawn there before.
    row.assign(static_cast<std::size_t>(columns), ' ');
    int start = 0;
    int end = 0;
    if (index < static_cast<int>(lines.size())) {
      start = lines[static_cast<std::size_t>(index)].start;
      // Lines wider than the text area are cut; e.g. offsets 10 to 70 with 43 columns copy 10 to
      // 53.
      end = std::min(lines[static_cast<std::size_t>(index)].end, start + columns);
      std::copy(all.begin() + start, all.begin() + end, row.begin());
    }
    rud::drawText(r.x + kTextLeft, y, row, normal, false);
    // The selected part of the row is drawn again over it in the selection colour, limited to the
    // overlap; e.g. a selection from 15 to 40 on a line from 10 to 30 highlights columns 5 to 19.
    if (e.text.hasSelection() && end > start && selStart < end && selEnd > start) {
      const int a = std::max(selStart, start);
      const int b = std::min(selEnd, end);
      rud::drawText(r.x + kTextLeft + (a - start), y, std::string_view(row).substr(static_cast<std::size_t>(a - start), static_cast<std::size_t>(b - a)),
                    selected, false);
    }
  }
  // The cursor is placed only while focused and when its line is on the screen, with its column
  // kept inside the text area.
  if (e.focused) {
    const int line = e.text.lineOf(e.text.cursor());
    const int col = std::min(e.text.columnOf(e.text.cursor()), columns - 1);
    if (line >= e.firstLine && line < e.firstLine + rows) {
      rud::setCursorPos(rud::Point{static_cast<std::int16_t>(r.x + kTextLeft + col), static_cast<std::int16_t>(r.y + 1 + line - e.firstLine)});
    }
  }
}

// Creation and the messages.

rud::MResult createEditor(rud::WindowHandle hwnd) {
  // On failure the parent is posted MSG_NOTIFY_PARENT with code -2 beside the id, and the editor
  // posts itself MSG_CLOSE, which recordEditProc turns into destroying the window.
  void* block = startup::allocate(sizeof(Editor));
  if (block == nullptr) {
    rud::postMessage(rud::queryWindow(hwnd, rud::QW_PARENT), rud::MSG_NOTIFY_PARENT,
                     rud::makePair(rud::windowRecord(hwnd)->id, -2), 0);
    rud::postMessage(hwnd, rud::MSG_CLOSE, 0, 0);
    return 0;
  }
  rud::windowRecord(hwnd)->instanceData = new (block) Editor;
  const rud::Rect& r = rud::windowRecord(hwnd)->rect;
  const int height = std::max(0, static_cast<int>(r.yExtent) - 2);
  // The label column fills rows 1 to height, kLabelColumnWidth minus 1 wide; the scroll bar sits
  // on the right border and starts hidden until keepCursorVisible shows it.
  rud::createWindow(hwnd, appState().classes.fieldList, ID_FIELD_LIST, rud::WS_VISIBLE, "",
                    rud::makeRect(1, 1, kLabelColumnWidth - 1, height), 0, rud::kInsertLast, 0);
  rud::createWindow(hwnd, rud::CLASS_SCROLLBAR, ID_EDITOR_SCROLLBAR, 0, "", rud::makeRect(r.xExtent, 1, 0, height), 0,
                    rud::kInsertLast, 0);
  return 1;
}

void focusChange(rud::WindowHandle hwnd, Editor& e, rud::MParam mp1, rud::MParam mp2) {
  // A gain is mp2 nonzero with this editor in mp1's low word; a loss is mp2 zero with it in the
  // high word; any other focus change is ignored.
  const bool gaining = mp2 != 0 && rud::lowWord(mp1) == hwnd;
  const bool losing = mp2 == 0 && rud::highWord(mp1) == hwnd;
  if (!gaining && !losing) return;
  e.focused = gaining;
  if (gaining && e.text.fieldCount() > 0) {
    // A pending entry mode puts the cursor on the first or last field for this gain only.
    if (e.entryMode == ED_ENTER_FIRST) e.text.moveTo(e.text.fieldStart(0), false);
    if (e.entryMode == ED_ENTER_LAST) e.text.moveTo(e.text.fieldStart(e.text.fieldCount() - 1), false);
    e.entryMode = ED_ENTER_NONE;
    keepCursorVisible(hwnd, e);
  }
  if (losing) {
    // A box that takes the focus ends a drag: its button release is not ours.
    endDrag(hwnd, e);
    rud::setCursorPos(rud::Point{-1, -1});
  }
  showModeCursor(e);
  repaint(hwnd);
}

// mp2's low word chooses strict mode, and its high word the display form, which returns the shown
// text with no check. Otherwise the stored form is built. For an unusable field, strict mode shows
// an error and returns ED_GET_STAY; the other mode asks whether to abandon, where OK marks the
// text saved and returns ED_GET_ABANDON. On success the text goes to the string at mp1 when one is
// given, and its length is returned.
rud::MResult getText(rud::WindowHandle hwnd, Editor& e, rud::MParam mp1, rud::MParam mp2) {
  auto* out = reinterpret_cast<std::string*>(mp1);
  const bool strict = rud::lowWord(mp2) == ED_GET_STRICT;
  const bool displayForm = rud::highWord(mp2) != 0;
  std::string stored;
  int bad = -1;
  if (displayForm) {
    stored = e.text.text();
  } else if (!e.text.storedText(stored, bad)) {
    const std::string message = rud::formatString(rud::getString(rud::ERR_UNUSABLE_FIELD), {fieldName(e, bad)});
    e.reporting = true;
    int answer = rud::DID_CANCEL;
    if (strict) {
      rud::messageBox(rud::kDesktop, hwnd, message, text(rud::STR_ERROR), 1, rud::MB_EXCLAMATION | rud::MB_OK);
    } else {
      const std::string question = message + text(rud::STR_ABANDON_EDIT_QUESTION);
      answer = rud::messageBox(rud::kDesktop, hwnd, question, text(rud::STR_WARNING), 1, rud::MB_QUESTION | rud::MB_OKCANCEL);
    }
    e.reporting = false;
    if (answer != rud::DID_OK) return ED_GET_STAY;
    // Abandoned: nothing of this edit is to be saved any more.
    e.text.markSaved();
    return ED_GET_ABANDON;
  }
  if (out != nullptr) *out = stored;
  return static_cast<rud::MResult>(stored.size());
}

// mp1 is the stored text, and null loads an empty record. load gets mp2's high word and the larger
// of its two words. Scroll, goal column and any pending paste start fresh with the new record.
rud::MResult setText(rud::WindowHandle hwnd, Editor& e, rud::MParam mp1, rud::MParam mp2) {
  const char* stored = reinterpret_cast<const char*>(mp1);
  const int second = rud::lowWord(mp2);
  const int limit = rud::highWord(mp2);
  const bool hadSelection = e.text.hasSelection();
  const bool hadSelectMode = e.text.selectMode();
  e.text.load(stored == nullptr ? std::string_view{} : std::string_view(stored), format::currentDisplayFormat(), limit,
              std::max(second, limit));
  e.firstLine = 0;
  e.goalColumn = -1;
  e.pasted.clear();
  if (e.focused) showModeCursor(e);  // a record starts in insert mode
  after(hwnd, e, hadSelection, hadSelectMode, Edit::Unchanged);
  return 1;
}

rud::MResult copySelection(rud::WindowHandle hwnd, Editor& e, rud::MParam mp1, rud::MParam mp2, bool cut) {
  // Without a selection, the buffer gets an empty string and 0 is returned. The copy is cut to
  // kClipboardSize minus 1 so its terminating zero fits, so a buffer must hold kClipboardSize
  // bytes. Cut deletes the selection; a copy drops it and puts the cursor at its start unless
  // mp2's high word is nonzero.
  char* buffer = reinterpret_cast<char*>(mp1);
  if (!e.text.hasSelection()) {
    if (buffer != nullptr) buffer[0] = '\0';
    return 0;
  }
  std::string copied = e.text.selectedText(rud::lowWord(mp2) == ED_KEEP_SEPARATORS);
  if (copied.size() > kClipboardSize - 1) copied.resize(kClipboardSize - 1);
  if (buffer != nullptr) {
    std::memcpy(buffer, copied.data(), copied.size());
    buffer[copied.size()] = '\0';
  }
  if (cut) {
    act(hwnd, e, [&] { return e.text.deleteSelection(); });
  } else if (rud::highWord(mp2) == 0) {
    const int start = e.text.selectionStart();
    act(hwnd, e, [&] {
      e.text.deselect();
      e.text.moveTo(start, false);
      return Edit::Unchanged;
    });
  }
  return static_cast<rud::MResult>(copied.size());
}

rud::MResult paste(rud::WindowHandle hwnd, Editor& e, rud::MParam mp1, rud::MParam mp2) {
  // Null pastes an empty string; ED_PASTE_RECORD in mp2 pastes a whole record, and any other value
  // pastes plain text.
  const char* given = reinterpret_cast<const char*>(mp1);
  const std::string copy = given == nullptr ? std::string() : std::string(given);
  if (mp2 == ED_PASTE_RECORD) {
    act(hwnd, e, [&] { return e.text.pasteRecord(copy); });
  } else {
    act(hwnd, e, [&] { return e.text.pasteText(copy); });
  }
  return 1;
}

// The new field's index is the count before adding. Its kind comes from the store, falling back to
// text when the store reports no kind. The store's current type code is kept for editorTypeCode.
rud::MResult addField(Editor& e, rud::MParam mp1) {
  const char* label = reinterpret_cast<const char*>(mp1);
  const auto index = static_cast<std::uint16_t>(e.text.fieldCount());
  std::uint16_t kind = KIND_TEXT;
  if (store::getFieldKind(index, kind) != store::ST_OK) kind = KIND_TEXT;
  e.typeCode = store::currentTypeCode();
  return e.text.addField(label == nullptr ? std::string_view{} : std::string_view(label), static_cast<EditFieldKind>(kind)) ? 1 : 0;
}

}  // namespace

// These readers return 0 or null for a window with no Editor, such as one whose allocation failed.
std::uint16_t editorTypeCode(rud::WindowHandle editor) {
  const Editor* e = editorOf(editor);
  return e == nullptr ? 0 : e->typeCode;
}

const RecordText* editorText(rud::WindowHandle editor) {
  const Editor* e = editorOf(editor);
  return e == nullptr ? nullptr : &e->text;
}

int editorFirstLine(rud::WindowHandle editor) {
  const Editor* e = editorOf(editor);
  return e == nullptr ? 0 : e->firstLine;
}

rud::MResult recordEditProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  // The Editor is built before the default procedure runs, whether or not its allocation succeeds.
  if (msg == rud::MSG_CREATE) {
    createEditor(hwnd);
    return rud::callSuperclassProc(hwnd, msg, mp1, mp2);
  }
  Editor* e = editorOf(hwnd);
  if (msg == rud::MSG_DESTROY) {
    // Destruction ends any drag and gives the cursor shape back if the editor was focused. It then
    // runs the destructor and returns the block through startup::release before the pointer is
    // cleared.
    if (e != nullptr) {
      endDrag(hwnd, *e);
      if (e->focused) rud::endCursorOverride();
      e->~Editor();
      startup::release(e);
    }
    rud::windowRecord(hwnd)->instanceData = nullptr;
    return rud::callSuperclassProc(hwnd, msg, mp1, mp2);
  }
  if (msg == rud::MSG_CLOSE) {
    // An editor that got no memory goes; closing never reaches the default
    // procedure, which would end the program.
    if (e == nullptr) rud::destroyWindow(hwnd);
    return 1;
  }
  // Without an Editor, every other message goes to the default procedure.
  if (e == nullptr) return rud::callSuperclassProc(hwnd, msg, mp1, mp2);
  RecordText& t = e->text;
  // Runs one text action through act and answers 1.
  auto simple = [&](auto&& f) {
    act(hwnd, *e, f);
    return rud::MResult{1};
  };
  switch (msg) {
    case rud::MSG_PAINT: paintEditor(hwnd, *e); return 0;
    case rud::MSG_SETFOCUS:
      focusChange(hwnd, *e, mp1, mp2);
      return rud::callSuperclassProc(hwnd, msg, mp1, mp2);
    case rud::MSG_CHAR: return editorKey(hwnd, *e, mp1, mp2);
    case rud::MSG_VSCROLL: {
      const int code = rud::highSigned(mp2);
      const int rows = visibleRows(hwnd);
      if (code == rud::SB_LINEUP) scrollLines(hwnd, *e, -1);
      if (code == rud::SB_LINEDOWN) scrollLines(hwnd, *e, 1);
      if (code == rud::SB_PAGEUP) scrollLines(hwnd, *e, -rows);
      if (code == rud::SB_PAGEDOWN) scrollLines(hwnd, *e, rows);
      // The thumb's position on a track of mp1's high word cells (at least 2) is scaled to a first
      // line; e.g. position 5 on an 11-cell track with 40 lines and 9 rows gives 5 * 31 / 10 = 15.
      if (code == rud::SB_THUMBPOSITION) {
        const int track = std::max(2, static_cast<int>(rud::highWord(mp1)));
        const int count = static_cast<int>(t.lines().size());
        const int target = rud::lowSigned(mp2) * std::max(0, count - rows) / (track - 1);
        scrollLines(hwnd, *e, target - e->firstLine);
      }
      return 1;
    }
    case rud::MSG_MOUSEMOVE:
    case rud::MSG_BUTTON1DOWN:
    case rud::MSG_BUTTON1UP:
    case rud::MSG_BUTTON1DBLCLK: return mouse(hwnd, *e, msg, mp1, mp2);
    case rud::MSG_TIMER:
      // Only the drag's own timer is handled here; other timers go to the default procedure.
      if (e->dragging && static_cast<int>(mp1) == e->dragTimer) {
        dragTick(hwnd, *e);
        return 1;
      }
      return rud::callSuperclassProc(hwnd, msg, mp1, mp2);
    // mp2 goes straight to scrollLines as a count of lines.
    case rud::MSG_MOUSEWHEEL: scrollLines(hwnd, *e, static_cast<int>(mp2)); return 1;
    case ED_ADD_FIELD: {
      const rud::MResult r = addField(*e, mp1);
      keepCursorVisible(hwnd, *e);
      repaint(hwnd);
      return r;
    }
    case ED_CLEAR_FIELDS:
      t.clearFields();
      e->firstLine = 0;
      keepCursorVisible(hwnd, *e);
      repaint(hwnd);
      return 1;
    case ED_UNDO: return simple([&] { return t.undo() ? Edit::Changed : Edit::Unchanged; });
    case ED_FIND_TEXT: {
      const char* pattern = reinterpret_cast<const char*>(mp1);
      // ED_FIND_CASE chooses the case-keeping collation, and ED_FIND_FROM_START searches from
      // offset 0; otherwise the search starts at the end of the current selection. The answer is 1
      // when found.
      const int table = (mp2 & ED_FIND_CASE) != 0 ? format::kCollateKeepCase : format::kCollateFoldCase;
      const int from = (mp2 & ED_FIND_FROM_START) != 0 ? 0 : t.selectionEnd();
      bool found = false;
      act(hwnd, *e, [&] {
        found = pattern != nullptr && t.find(pattern, table, from);
        return Edit::Unchanged;
      });
      return found ? 1 : 0;
    }
    case ED_SET_TEXT: return setText(hwnd, *e, mp1, mp2);
    case ED_DESELECT_ALL:
      return simple([&] {
        t.deselect();
        return Edit::Unchanged;
      });
    case ED_SELECT_ALL:
      return simple([&] {
        t.selectAll();
        return Edit::Unchanged;
      });
    case ED_GET_TEXT: return getText(hwnd, *e, mp1, mp2);
    case ED_QUERY_CHANGED: return t.modified() ? 1 : 0;
    case ED_MARK_SAVED: t.markSaved(); return 1;
    case ED_QUERY_EMPTY: return t.isEmpty() ? 1 : 0;
    case ED_QUERY_SELECTION: return t.hasSelection() ? 1 : 0;
    // Stored now and used at the next focus gain.
    case ED_ENTER: e->entryMode = static_cast<int>(mp1); return 1;
    case ED_TOGGLE_SELECT_MODE:
      return simple([&] {
        if (t.selectMode()) t.deselect();
        else t.setSelectMode(true);
        return Edit::Unchanged;
      });
    case ED_SET_WIDTH:
      // One cell stays free for the cursor behind a full line.
      t.setWidth(std::min(static_cast<int>(mp1), textColumns(hwnd) - 1));
      keepCursorVisible(hwnd, *e);
      repaint(hwnd);
      return 1;
    // mp1's low and high words go to setFieldFlags, and the repaint shows the result.
    case ED_SET_FIELD_FLAGS: t.setFieldFlags(rud::lowWord(mp1), rud::highWord(mp1)); repaint(hwnd); return 1;
    case ED_CLEAR_FIELD_FLAGS: t.clearFieldFlags(); return 1;
    case ED_CUT: return copySelection(hwnd, *e, mp1, mp2, true);
    case ED_COPY: return copySelection(hwnd, *e, mp1, mp2, false);
    case ED_CLEAR: return simple([&] { return t.deleteSelection(); });
    case ED_PASTE: return paste(hwnd, *e, mp1, mp2);
    default: return rud::callSuperclassProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace mivora::app
