// Entry field: one line of text between brackets, the cells after the text
// shown with the fill character, the selection in its own colour.  Keys
// edit the text; each change is reported with EN_CHANGE.
#include <cstring>
#include <new>

#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/control_common.h"
#include "cpmsrc/control_entry.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/screen_draw.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/windows.h"
#include "startup/memory.h"

namespace mivora::rud {

using namespace control;

namespace {

// Runs a one-line entry field as a window procedure. entryFieldProc creates an EntryField on
// MSG_CREATE, keeps it as the window's instance data and frees it on MSG_DESTROY, passing both
// messages on to the superclass. All other messages reach the field only while that data exists.
// Keys, clicks, timer ticks and edit messages become EntryText moves and edits, and a key edit
// that changes the text repaints and sends EN_CHANGE. Focus changes set ES_FOCUSED, which painting
// reads to pick colours, show the selection and place the cursor. entryFieldView and
// setEntryCursor let other code read the field or move its cursor.
struct EntryField {
  EntryText text;
  bool focusFromClick = false;  // the coming focus gain places the cursor, not a selection
  bool dragging = false;
  int dragX = 0;                // pointer column relative to the field while dragging
  int scrollTimer = 0;
};

EntryField* fieldOf(WindowHandle hwnd) { return instance<EntryField>(hwnd); }

// The first character of the STR_ENTRY_FILL_CHARACTER string, or the byte 0xFA when that string is
// empty.
std::uint8_t fillCharacter() {
  const std::string_view fill = getString(STR_ENTRY_FILL_CHARACTER);
  return fill.empty() ? static_cast<std::uint8_t>(0xFA) : static_cast<std::uint8_t>(fill[0]);
}

// Column x holds the opening bracket and column x + xExtent the closing one, with width cells
// between them starting at firstVisible. For example, with x = 10, firstVisible 3 and cursor 5,
// the cursor goes to column 10 + 1 + 5 - 3 = 13.
void paintEntry(WindowHandle hwnd, const EntryField& f) {
  const WindowRecord& w = record(hwnd);
  const bool focused = (w.style & ES_FOCUSED) != 0;
  const bool password = (w.style & ES_PASSWORD) != 0;
  const std::uint8_t attr = roleAttribute(focused ? ROLE_ENTRY_FOCUSED : ROLE_ENTRY);
  const std::uint8_t selectionAttr = roleAttribute(ROLE_ENTRY_SELECTION);
  const std::uint8_t fill = fillCharacter();
  const EntryText& t = f.text;
  const std::int16_t x = w.rect.x;
  const std::int16_t y = w.rect.y;
  drawText(x, y, "[", attr, false);
  for (int i = 0; i < t.width(); ++i) {
    const int position = t.firstVisible() + i;
    std::uint8_t ch = fill;
    // Cells past the text keep the fill character, and in a password field every text character
    // shows as '*'.
    if (position < t.length()) ch = password ? '*' : static_cast<std::uint8_t>(t.text()[static_cast<std::size_t>(position)]);
    // The selection colour is used only while the field has focus, so an unfocused field with an
    // anchor set shows no selection.
    const bool inSelection = focused && t.selected(position);
    const char cell = static_cast<char>(ch);
    drawText(x + 1 + i, y, std::string_view(&cell, 1), inSelection ? selectionAttr : attr, false);
  }
  drawText(x + w.rect.xExtent, y, "]", attr, false);
  if (focused) setCursorPos(Point{static_cast<std::int16_t>(x + 1 + t.cursor() - t.firstVisible()), y});
}

// Only the key edits call this, and only when the edit reports a change, so MSG_EDIT_CLEAR and
// MSG_EDIT_SETTEXT repaint without sending EN_CHANGE.
void changed(WindowHandle hwnd) {
  invalidate(hwnd);
  notifyParent(hwnd, EN_CHANGE, 0);
}

bool isPrintable(MParam mp2) {
  const std::uint8_t ch = keyChar(mp2);
  // Bytes below 0x20 and DEL are not typed; every other byte, 0x80 and above included, is.
  return ch >= 0x20 && ch != 0x7F;
}

struct MoveKey {
  std::uint16_t code;
  int (*target)(const EntryText& t);
};

// Each move key maps to a target that moveTo clamps, so Left at 0 or Right at the end leaves the
// cursor in place. The Home and Ctrl+Home pair act alike, and so do End and Ctrl+End.
constexpr MoveKey kMoveKeys[] = {
    {kKeyLeft, [](const EntryText& t) { return t.cursor() - 1; }},
    {kKeyRight, [](const EntryText& t) { return t.cursor() + 1; }},
    {kKeyHome, [](const EntryText&) { return 0; }},
    {kKeyEnd, [](const EntryText& t) { return t.length(); }},
    {kKeyCtrlHome, [](const EntryText&) { return 0; }},
    {kKeyCtrlEnd, [](const EntryText& t) { return t.length(); }},
    {kKeyCtrlLeft, [](const EntryText& t) { return t.wordLeft(); }},
    {kKeyCtrlRight, [](const EntryText& t) { return t.wordRight(); }},
};

// Tries the move table first, then the editing keys, then typing. Only a key that none of these
// take goes to the superclass.
MResult entryKey(WindowHandle hwnd, EntryField& f, MessageId msg, MParam mp1, MParam mp2) {
  const std::uint16_t code = keyCode(mp2);
  EntryText& t = f.text;
  for (const MoveKey& k : kMoveKeys) {
    if (k.code != code) continue;
    t.moveTo(k.target(t), (shiftFlags(mp1) & KF_SHIFT) != 0);
    invalidate(hwnd);
    return 1;
  }
  switch (code) {
    // EN_ENTER always goes to the parent first. With ES_KEEPENTER the key stops here; otherwise
    // the superclass also gets it.
    case kKeyEnter:
      notifyParent(hwnd, EN_ENTER, 0);
      if (hasStyle(hwnd, ES_KEEPENTER)) return 1;
      return callSuperclassProc(hwnd, msg, mp1, mp2);
    case kKeyBackspace:
      // Backspace removes only the character before the cursor, never a selection. It drops the
      // selection first, so the repaint runs even when nothing was deleted.
      if (t.backspace()) changed(hwnd);
      invalidate(hwnd);
      return 1;
    case kKeyDel:
      if (t.deleteForward()) changed(hwnd);
      invalidate(hwnd);
      return 1;
    // Ctrl+Backspace empties the whole field and drops the selection.
    case kKeyCtrlBackspace:
      if (t.clear()) changed(hwnd);
      invalidate(hwnd);
      return 1;
    default: break;
  }
  // Tab and Shift+Tab carry characters but belong to the navigation.
  if (isPrintable(mp2) && (shiftFlags(mp1) & (KF_CTRL | KF_ALT)) == 0) {
    // A full field with a selection still counts as changed, because the selection was removed. A
    // full field without a selection changes nothing, so no EN_CHANGE is sent.
    if (t.typeChar(static_cast<char>(keyChar(mp2)))) changed(hwnd);
    invalidate(hwnd);
    return 1;
  }
  // Keys with Ctrl or Alt, and unprintable keys outside the tables, go to the superclass.
  return callSuperclassProc(hwnd, msg, mp1, mp2);
}

// The text position under a pointer column (relative to the field).
int positionAt(const EntryText& t, int x) {
  // Column 0 is the opening bracket, so the cell is x - 1, clamped to the visible cells and then
  // to the text's end. For example, with width 10, firstVisible 4 and length 8: x = 0 gives 4, x =
  // 6 gives min(9, 8) = 8, and x = 20 gives 8.
  const int cell = std::clamp(x - 1, 0, std::max(0, t.width() - 1));
  return std::min(t.firstVisible() + cell, t.length());
}

// Resetting scrollTimer to 0 makes entryTimer ignore later ticks and lets the next drag past an
// end start a new timer.
void stopScrolling(WindowHandle hwnd, EntryField& f) {
  if (f.scrollTimer != 0) stopTimer(hwnd, f.scrollTimer);
  f.scrollTimer = 0;
}

// Being on or past either bracket column counts as beyond the text.
bool beyondEnds(WindowHandle hwnd, int x) { return x <= 0 || x >= record(hwnd).rect.xExtent; }

MResult entryMouse(WindowHandle hwnd, EntryField& f, MessageId msg, MParam mp1) {
  const Point p = mousePoint(mp1);
  EntryText& t = f.text;
  switch (msg) {
    case MSG_BUTTON1DOWN:
    case MSG_BUTTON1DBLCLK:
      // focusFromClick is set only while setFocus runs. If entryFocus runs during that call, it
      // skips selectAll, and the click then places the cursor under the pointer.
      if (queryFocus() != hwnd) {
        f.focusFromClick = true;
        setFocus(hwnd);
        f.focusFromClick = false;
      }
      t.moveTo(positionAt(t, p.x), false);
      f.dragging = true;
      f.dragX = p.x;
      holdCapture(hwnd);
      invalidate(hwnd);
      return 1;
    case MSG_MOUSEMOVE:
      // Moves without a press on the field are ignored but still answered as handled.
      if (!f.dragging) return 1;
      f.dragX = p.x;
      // Past an end the cursor is not moved here. One timer is started, once, and entryTimer then
      // scrolls, with dragX telling it which side the pointer is on.
      if (beyondEnds(hwnd, p.x)) {
        if (f.scrollTimer == 0) f.scrollTimer = startTimer(hwnd, 1);
        return 1;
      }
      // Back inside the field the timer stops, and the selection runs from the anchor set at the
      // press to the pointer's position.
      stopScrolling(hwnd, f);
      t.moveTo(positionAt(t, p.x), true);
      invalidate(hwnd);
      return 1;
    case MSG_BUTTON1UP:
      if (!f.dragging) return 1;
      f.dragging = false;
      stopScrolling(hwnd, f);
      releaseCapture(hwnd);
      return 1;
    default: return 1;
  }
}

// While the pointer is held beyond an end, each tick moves the cursor one
// place that way, and the text scrolls with it.
MResult entryTimer(WindowHandle hwnd, EntryField& f, MParam mp1) {
  // Ticks from other timers, and ticks after scrolling stopped, are ignored.
  if (f.scrollTimer == 0 || static_cast<int>(mp1) != f.scrollTimer) return 1;
  EntryText& t = f.text;
  // dragX <= 0 means the pointer is left of the text; otherwise it is at or past the closing
  // bracket. Because moveTo clamps, ticks at either end of the text change nothing.
  t.moveTo(t.cursor() + (f.dragX <= 0 ? -1 : 1), true);
  invalidate(hwnd);
  return 1;
}

MResult entryFocus(WindowHandle hwnd, EntryField& f, MParam mp1, MParam mp2) {
  const bool gaining = mp2 != 0;
  // A non-zero mp2 means focus is being gained. The gaining window is in mp1's low word and the
  // losing one in its high word. Only when the named window is this field does it answer with its
  // handle; a 0 answer sends the message to the superclass.
  if (gaining && lowWord(mp1) == hwnd) {
    changeStyle(hwnd, ES_FOCUSED, true);
    // Focus gained any way other than a click selects the whole text.
    if (!f.focusFromClick) f.text.selectAll();
    invalidate(hwnd);
    return hwnd;
  }
  if (!gaining && highWord(mp1) == hwnd) {
    changeStyle(hwnd, ES_FOCUSED, false);
    // Losing focus drops the selection, ends any drag and its timer, and moves the screen cursor
    // to (-1, -1).
    f.text.dropSelection();
    f.dragging = false;
    stopScrolling(hwnd, f);
    setCursorPos(Point{-1, -1});
    invalidate(hwnd);
    return hwnd;
  }
  return 0;
}

// If any allocation fails, nothing is stored and the window keeps no field, so entryFieldProc
// passes every later message to the superclass. Its 0 answer is not used.
MResult createEntry(WindowHandle hwnd) {
  auto* f = new (std::nothrow) EntryField;
  if (f == nullptr) return 0;
  const WindowRecord& w = record(hwnd);
  // The visible width is the cells between the brackets. For example, xExtent 21 puts brackets at
  // columns 0 and 21 and gives 20 cells; ES_FIXED then bases the capacity on that width.
  if (!f->text.init(w.textView(), w.rect.xExtent - 1, (w.style & ES_FIXED) != 0)) {
    delete f;
    return 0;
  }
  record(hwnd).instanceData = f;
  return 1;
}

// The scroll timer and capture are released before the field is freed, and instanceData is cleared
// so the window no longer refers to it.
void destroyEntry(WindowHandle hwnd) {
  EntryField* f = fieldOf(hwnd);
  if (f == nullptr) return;
  stopScrolling(hwnd, *f);
  releaseCapture(hwnd);
  delete f;
  record(hwnd).instanceData = nullptr;
}

// The answer is the address of a new NUL-terminated copy from startup::allocate, or 0 when that
// allocation fails. The copy is not freed here.
MResult queryText(const EntryText& t) {
  auto* copy = static_cast<char*>(startup::allocate(static_cast<std::size_t>(t.length()) + 1));
  if (copy == nullptr) return 0;
  if (t.length() > 0) std::memcpy(copy, t.text().data(), static_cast<std::size_t>(t.length()));
  copy[t.length()] = '\0';
  return reinterpret_cast<MResult>(copy);
}

// mp1 points to an EditText; a null pointer or null text sets an empty text. When a longer buffer
// cannot be had, the field stays as it was and 0 is returned. No EN_CHANGE is sent.
MResult setText(WindowHandle hwnd, EntryText& t, MParam mp1) {
  const auto* given = reinterpret_cast<const EditText*>(mp1);
  const char* text = given != nullptr && given->text != nullptr ? given->text : "";
  if (!t.setText(std::string_view(text, std::strlen(text)))) return 0;
  invalidate(hwnd);
  return 1;
}

}  // namespace

std::optional<EntryFieldView> control::entryFieldView(WindowHandle hwnd) {
  const WindowRecord* w = windowRecord(hwnd);
  // The handle must be in use and of the entry class or a class derived from it; otherwise, or
  // without a field, the answer is nothing.
  if (w == nullptr || !isWindowInUse(hwnd) || !isClassDerived(w->classId, CLASS_ENTRY)) return std::nullopt;
  const EntryField* f = fieldOf(hwnd);
  if (f == nullptr) return std::nullopt;
  const EntryText& t = f->text;
  return EntryFieldView{std::string(t.text()), t.cursor(), t.selectionStart(), t.selectionEnd(), t.firstVisible(),
                        t.capacity()};
}

bool control::setEntryCursor(WindowHandle hwnd, int position) {
  const WindowRecord* w = windowRecord(hwnd);
  if (w == nullptr || !isWindowInUse(hwnd) || !isClassDerived(w->classId, CLASS_ENTRY)) return false;
  EntryField* f = fieldOf(hwnd);
  if (f == nullptr) return false;
  // moveTo clamps the position and drops any selection. The field need not have focus.
  f->text.moveTo(position, false);
  invalidate(hwnd);
  return true;
}

MResult entryFieldProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  // MSG_CREATE and MSG_DESTROY always reach the superclass too, whether or not the field was made.
  if (msg == MSG_CREATE) {
    createEntry(hwnd);
    return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
  if (msg == MSG_DESTROY) {
    destroyEntry(hwnd);
    return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
  EntryField* f = fieldOf(hwnd);
  if (f == nullptr) return callSuperclassProc(hwnd, msg, mp1, mp2);
  EntryText& t = f->text;
  switch (msg) {
    case MSG_PAINT: paintEntry(hwnd, *f); return 0;
    case MSG_SETFOCUS: {
      const MResult handled = entryFocus(hwnd, *f, mp1, mp2);
      return handled != 0 ? handled : callSuperclassProc(hwnd, msg, mp1, mp2);
    }
    case MSG_CHAR: return entryKey(hwnd, *f, msg, mp1, mp2);
    case MSG_BUTTON1DOWN:
    case MSG_BUTTON1DBLCLK:
    case MSG_MOUSEMOVE:
    case MSG_BUTTON1UP: return entryMouse(hwnd, *f, msg, mp1);
    case MSG_TIMER: return entryTimer(hwnd, *f, mp1);
    case MSG_EDIT_SETSEL:
      // A selection is set only on a focused field, since painting shows one only then. mp1 holds
      // first and last as signed words, last included: (2, 4) selects 2..4 and puts the cursor at
      // 5.
      if (!hasStyle(hwnd, ES_FOCUSED)) return 0;
      t.select(lowSigned(mp1), highSigned(mp1));
      invalidate(hwnd);
      return 1;
    case MSG_EDIT_SETLIMIT:
      // On success the field is also emptied; a fixed field keeps its capacity.
      if (!t.setLimit(static_cast<int>(mp1))) return 0;
      invalidate(hwnd);
      return 1;
    case MSG_EDIT_QUERYTEXT: return queryText(t);
    case MSG_EDIT_CLEAR:
      // Unlike Ctrl+Backspace, this sends no EN_CHANGE.
      t.clear();
      invalidate(hwnd);
      return 1;
    case MSG_EDIT_SETTEXT: return setText(hwnd, t, mp1);
    case MSG_ENABLE: return enableControl(hwnd, mp1 != 0);
    case MSG_SHOW: return showControl(hwnd, mp1 != 0);
    default: return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace mivora::rud
