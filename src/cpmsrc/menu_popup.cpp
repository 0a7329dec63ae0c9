// A pull-down menu: the entries of one top item in a box below the bar.
// While open it has the focus and is the modal window; choosing an entry
// closes the menu first and then sends the command to the active client.
#include <algorithm>
#include <new>

#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/keyboard.h"
#include "cpmsrc/menu_internal.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/screen_draw.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"

namespace mivora::rud::menu_detail {

namespace {

constexpr std::uint8_t kBullet = 0x07;

// Converts an entry index for the entries array without a bounds check, so callers keep the index
// in 0..count-1.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

MenuRecord& entry(PulldownData& pd, int e) { return pd.entries[at(e)]; }
const MenuRecord& entry(const PulldownData& pd, int e) { return pd.entries[at(e)]; }

// A shadowed pull-down invalidates its shadow too, so the cells it covers are redrawn when it
// changes or goes away.
Rect paintArea(const WindowRecord& w) { return (w.style & WS_SHADOW) != 0 ? withShadow(w.rect) : w.rect; }

// Only a visible window invalidates anything, so changes made while the pull-down is hidden cost
// no screen update.
void repaint(WindowHandle hwnd) {
  const WindowRecord* w = windowRecord(hwnd);
  if (w != nullptr && (w->style & WS_VISIBLE) != 0) invalidateRect(paintArea(*w));
}

// False when the bar is gone or the item is out of range; when true, every entry paints greyed and
// choosing one beeps.
bool topDisabled(const PulldownData& pd) {
  const MenuRecord* top = barItem(pd.bar, pd.topItem);
  return top != nullptr && top->isDisabled();
}

// Separators never match, even when their command id equals the one asked for; with duplicate ids
// the first entry wins.
int findEntry(const PulldownData& pd, CommandId id) {
  for (int e = 0; e < pd.count; ++e) {
    if (!entry(pd, e).isSeparator() && entry(pd, e).commandId == id) return e;
  }
  return -1;
}

// setHighlight keeps at most one entry highlighted, so the first match is the only one.
int highlighted(const PulldownData& pd) {
  for (int e = 0; e < pd.count; ++e) {
    if ((entry(pd, e).attributes & MA_HIGHLIGHT) != 0) return e;
  }
  return -1;
}

// A chosen value of -1 clears every highlight; the whole window is invalidated only when some
// entry's bit actually changed.
void setHighlight(WindowHandle hwnd, PulldownData& pd, int chosen) {
  for (int e = 0; e < pd.count; ++e) {
    MenuRecord& r = entry(pd, e);
    const std::uint16_t before = r.attributes;
    r.attributes = static_cast<std::uint16_t>(e == chosen ? r.attributes | MA_HIGHLIGHT : r.attributes & ~MA_HIGHLIGHT);
    if (r.attributes != before) repaint(hwnd);
  }
}

// The next entry in a direction that the arrows may stop on, wrapping;
// separators and disabled entries are passed over.  -1 when there is none.
int stepEntry(const PulldownData& pd, int from, int step) {
  // The double modulo wraps negatives, since C++ % keeps the dividend's sign: with count 5, from 0
  // and step -1 gives ((-1 % 5) + 5) % 5 = 4. The loop tries count places, ending on from itself,
  // and never runs when count is 0.
  for (int n = 1; n <= pd.count; ++n) {
    const int e = ((from + step * n) % pd.count + pd.count) % pd.count;
    if (!entry(pd, e).isSeparator() && !entry(pd, e).isDisabled()) return e;
  }
  return -1;
}

// The entry on a row of the window (rows 1..count), -1 for the border.
int entryAtRow(const PulldownData& pd, int row) {
  // Row 0 is the top border and row count+1 the bottom one; separator rows also give -1, so clicks
  // on them do nothing.
  const int e = row - 1;
  return e >= 0 && e < pd.count && !entry(pd, e).isSeparator() ? e : -1;
}

// ---- building -----------------------------------------------------------

bool build(WindowHandle hwnd, MParam createParam) {
  // The template id is the index of the top item's record, and its entries follow it directly:
  // File at record 2 with 14 entries uses records 3..16, so topIndex + count must stay below the
  // table size.
  WindowRecord* w = windowRecord(hwnd);
  const auto records = menuRecords();
  const std::size_t topIndex = w->templateId;
  if (topIndex >= records.size()) return false;
  const int count = records[topIndex].entryCount;
  if (count == 0 || topIndex + static_cast<std::size_t>(count) >= records.size()) return false;

  // Either allocation failing makes build return false, and MSG_CREATE then fails the window's
  // creation.
  auto* pd = new (std::nothrow) PulldownData;
  if (pd == nullptr) return false;
  pd->entries.reset(new (std::nothrow) MenuRecord[at(count)]);
  if (!pd->entries) {
    delete pd;
    return false;
  }
  pd->count = count;
  pd->bar = lowWord(createParam);
  pd->topItem = highWord(createParam);

  int longest = 0;
  for (int e = 0; e < count; ++e) {
    MenuRecord& r = entry(*pd, e);
    r = records[topIndex + 1 + at(e)];
    // Positions are 1-based and equal the entry's window row, which is what entryAtRow and
    // MSG_MENU_IDFROMPOS read back.
    r.position = static_cast<std::int16_t>(e + 1);
    longest = std::max<int>(longest, r.textLength);
  }
  // Starting from -1 and stepping forward lands on the first selectable entry; with none there is
  // no initial highlight.
  const int first = stepEntry(*pd, -1, +1);
  if (first >= 0) entry(*pd, first).attributes |= MA_HIGHLIGHT;

  // The extents reach the far border: text starts at column 1 and entries start at row 1 (see
  // paint), so longest+1 and count+1 leave one border cell on each side.
  w->rect.xExtent = static_cast<std::int16_t>(longest + 1);
  w->rect.yExtent = static_cast<std::int16_t>(count + 1);
  // Kept on the screen, shadow included.
  const int columns = screen().columns;
  const int shadow = (w->style & WS_SHADOW) != 0 ? 1 : 0;
  // With 80 columns, x 70, extent 23 and a shadow, 70+23+1 = 94 > 79, so x becomes 80-23-2 = 55,
  // putting the right border at 78 and the shadow at 79.
  if (w->rect.x + w->rect.xExtent + shadow > columns - 1) {
    w->rect.x = static_cast<std::int16_t>(columns - w->rect.xExtent - 2);
  }
  w->instanceData = pd;
  return true;
}

void destroy(WindowHandle hwnd) {
  WindowRecord* w = windowRecord(hwnd);
  delete static_cast<PulldownData*>(w->instanceData);
  w->instanceData = nullptr;
  // Clears the modal window when it was this one, so it does not stay set to a destroyed handle.
  if (queryModalWindow() == hwnd) setModalWindow(kNoWindow);
}

// ---- painting -------------------------------------------------------------

void paint(WindowHandle hwnd, const PulldownData& pd) {
  const WindowRecord* w = windowRecord(hwnd);
  const Rect& r = w->rect;
  // Colours are read at every paint, so a change of scheme shows on the next repaint.
  const std::uint8_t normal = menuColour(ROLE_MENU);
  const std::uint8_t hot = menuColour(ROLE_MENU_HOT);
  const std::uint8_t disabled = menuColour(ROLE_MENU_DISABLED);
  const std::uint8_t highlight = menuColour(ROLE_MENU_HIGHLIGHT);
  // In the black-and-white scheme the hot colour would not show on the highlight.
  const std::uint8_t highlightHot = screen().colourScheme == SCHEME_BLACK_WHITE_LCD ? normal : hot;
  const bool greyed = topDisabled(pd);

  fillRect(r, ' ', normal);
  drawBox(r, normal, kBoxSingle);
  if ((w->style & WS_SHADOW) != 0) drawShadow(r);
  for (int e = 0; e < pd.count; ++e) {
    const MenuRecord& m = entry(pd, e);
    const int y = r.y + 1 + e;
    if (m.isSeparator()) {
      drawSeparator(r.x, y, r.xExtent, normal, kBoxSingle);
      continue;
    }
    std::uint8_t attr = normal;
    std::uint8_t hotAttr = hot;
    if ((m.attributes & MA_HIGHLIGHT) != 0) {
      attr = highlight;
      hotAttr = highlightHot;
    } else if (m.isDisabled() || greyed) {
      attr = disabled;
      hotAttr = disabled;
    }
    drawHotText(r.x + 1, y, m.text, attr, hotAttr, false);
    // The mark is drawn after the text, over its first column, which the padded texts keep blank.
    const char mark = (m.attributes & MA_CHECKED) != 0 ? static_cast<char>(kBullet) : ' ';
    drawText(r.x + 1, y, std::string_view(&mark, 1), attr, false);
  }
}

// ---- opening and closing ------------------------------------------------

void show(WindowHandle hwnd, const PulldownData& pd) {
  BarData* bar = barData(pd.bar);
  // Only the first pull-down opened in a menu session saves the focus; later ones leave it, so the
  // focus from before the menu is what gets restored.
  if (bar != nullptr && !bar->focusSaved) {
    bar->focusSaved = true;
    bar->savedFocus = queryFocus();
  }
  // Sets WS_VISIBLE and clears WS_DISABLED in one call: the first argument is the mask, the second
  // the new bits.
  setWindowBits(hwnd, WS_VISIBLE | WS_DISABLED, WS_VISIBLE);
  repaint(hwnd);
  setFocus(hwnd);
  // Drawn whole (the bar's new highlight too) before it clips the updates.
  updateScreen();
  setModalWindow(hwnd);
}

void hide(WindowHandle hwnd, const PulldownData& pd, bool keepFocus) {
  // Invalidates before clearing WS_VISIBLE, because repaint does nothing for a hidden window and
  // the area would keep the old box.
  repaint(hwnd);
  setWindowBits(hwnd, WS_VISIBLE | WS_DISABLED, WS_DISABLED);
  if (queryModalWindow() == hwnd) setModalWindow(kNoWindow);
  BarData* bar = barData(pd.bar);
  // With keepFocus the saved focus stays in the bar's data for a later hide to restore.
  if (keepFocus || bar == nullptr || !bar->focusSaved) return;
  bar->focusSaved = false;
  const WindowHandle previous = bar->savedFocus;
  bar->savedFocus = kNoWindow;
  // A window that took the focus from the menu keeps it.
  if (queryFocus() != hwnd) return;
  // When the saved window cannot take the focus, or the focus is still on this hidden pull-down,
  // the focus goes to no window.
  if (!setFocus(previous) || queryFocus() == hwnd) setFocus(kNoWindow);
}

// ---- choosing ---------------------------------------------------------------

void choose(WindowHandle hwnd, PulldownData& pd, int e) {
  if (e < 0) return;
  const MenuRecord& m = entry(pd, e);
  if (m.isSeparator() || m.isDisabled() || topDisabled(pd)) {
    beep();
    return;
  }
  const CommandId command = m.commandId;
  const bool help = (m.kind & MK_HELP) != 0;
  const WindowHandle bar = pd.bar;
  // The bar is told MENU_SELECT_NONE and the capture is released before the client gets anything,
  // so the command runs with the menu closed.
  setHighlight(hwnd, pd, e);
  sendMessage(bar, MSG_MENU_SELECT, MENU_SELECT_NONE, 0);
  releaseMenuCapture();
  const WindowHandle client = queryActiveClient() != kNoWindow ? queryActiveClient() : kDesktop;
  // Help entries send MSG_HELP with both parameters 0 instead of their command; with no active
  // client the desktop gets the message.
  if (help) {
    sendMessage(client, MSG_HELP, 0, 0);
  } else {
    sendMessage(client, MSG_COMMAND, command, 0);
  }
}

void helpOnHighlighted(const PulldownData& pd) {
  const int e = highlighted(pd);
  if (e < 0) return;
  const WindowHandle client = queryActiveClient() != kNoWindow ? queryActiveClient() : kDesktop;
  // Posted, not sent, so it is handled after this key; mp1 carries the command, which a client can
  // map with helpContextOfCommand.
  postMessage(client, MSG_HELP, entry(pd, e).commandId, 0);
}

// ---- keys -----------------------------------------------------------------

MResult onChar(WindowHandle hwnd, PulldownData& pd, MParam mp2) {
  const std::uint16_t key = lowWord(mp2);
  // Keys the user held down must not run on after the release.
  purgeMessages(kNoWindow, MSG_CHAR, key, PURGE_MP2_LOW);
  const int current = highlighted(pd);
  switch (key) {
    case KEY_UP:
    case KEY_DOWN: {
      // With nothing highlighted, Up steps back from 0 and wraps to the last entry, while Down
      // steps forward from -1 to the first.
      const int next = stepEntry(pd, current < 0 ? (key == KEY_UP ? 0 : -1) : current, key == KEY_UP ? -1 : +1);
      if (next >= 0) setHighlight(hwnd, pd, next);
      return 1;
    }
    case KEY_LEFT:
    case KEY_SHIFT_TAB: sendMessage(pd.bar, MSG_MENU_SELECT, MENU_SELECT_PREVIOUS, 0); return 1;
    case KEY_RIGHT:
    case KEY_TAB: sendMessage(pd.bar, MSG_MENU_SELECT, MENU_SELECT_NEXT, 0); return 1;
    case KEY_ENTER: choose(hwnd, pd, current); return 1;
    case KEY_ESC: closePulldown(pd.bar); return 1;
    case KEY_F1: helpOnHighlighted(pd); return 1;
    default: break;
  }
  if (keyCharacter(key) == '?') {
    helpOnHighlighted(pd);
    return 1;
  }
  // The first enabled entry whose hot letter matches is chosen at once, and an unmatched letter
  // beeps; every key returns 1, so none passes on from an open pull-down.
  if (const std::uint8_t letter = keyLetter(key); letter != 0) {
    for (int e = 0; e < pd.count; ++e) {
      const MenuRecord& m = entry(pd, e);
      if (!m.isSeparator() && !m.isDisabled() && menuHotLetter(m.text) == letter) {
        choose(hwnd, pd, e);
        return 1;
      }
    }
    beep();
  }
  return 1;
}

// ---- mouse ----------------------------------------------------------------

MResult onMouse(WindowHandle hwnd, PulldownData& pd, MessageId msg, MParam mp1) {
  // The mouse position in mp1 is relative to the window: high word row, low word column; columns 0
  // and xExtent are the side borders.
  const int e = entryAtRow(pd, highSigned(mp1));
  const int column = lowSigned(mp1);
  const bool inside = column > 0 && column < windowRecord(hwnd)->rect.xExtent;
  switch (msg) {
    case MSG_MOUSEMOVE:
    case MSG_BUTTON1DOWN:
    case MSG_BUTTON1DBLCLK:
      if (inside && e >= 0) setHighlight(hwnd, pd, e);
      return 1;
    case MSG_BUTTON1UP:
      // A release over an entry chooses it, so pressing on the bar, dragging down and releasing
      // picks an entry.
      if (inside && e >= 0) choose(hwnd, pd, e);
      return 1;
    default: return 1;
  }
}

// ---- menu messages ------------------------------------------------------

MResult onSelect(WindowHandle hwnd, PulldownData& pd, MParam mp1, MParam mp2) {
  // mp1 holds either a selector or a command id; 0 is returned when no entry qualifies, and a
  // nonzero mp2 also chooses the entry.
  const std::int16_t id = lowSigned(mp1);
  const int current = highlighted(pd);
  int e = -1;
  switch (id) {
    case MENU_SELECT_NONE: setHighlight(hwnd, pd, -1); return 1;
    case MENU_SELECT_NEXT: e = stepEntry(pd, current, +1); break;
    case MENU_SELECT_PREVIOUS: e = stepEntry(pd, current < 0 ? 0 : current, -1); break;
    default: e = findEntry(pd, id); break;
  }
  if (e < 0) return 0;
  setHighlight(hwnd, pd, e);
  if (mp2 != 0) choose(hwnd, pd, e);
  return 1;
}

MResult onEnableBits(WindowHandle hwnd, PulldownData& pd, MParam mp2) {
  const std::uint16_t disable = lowWord(mp2);
  const std::uint16_t enable = highWord(mp2);
  int bit = 0;
  // Bit n goes to the n-th non-separator entry: for New, Open, separator, Save, bit 2 is Save;
  // entries past the sixteenth are left alone.
  for (int e = 0; e < pd.count && bit < 16; ++e) {
    MenuRecord& m = entry(pd, e);
    if (m.isSeparator()) continue;
    const auto mask = static_cast<std::uint16_t>(1u << bit++);
    if ((enable & mask) != 0) m.attributes &= static_cast<std::uint16_t>(~MA_DISABLED);
    // Disable is applied after enable, so an entry whose bit is set in both words ends up
    // disabled.
    if ((disable & mask) != 0) m.attributes |= MA_DISABLED;
  }
  repaint(hwnd);
  return 1;
}

}  // namespace

MResult pulldownProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  // MSG_CREATE stays here: the template id names a menu record.
  if (msg == MSG_CREATE) return build(hwnd, mp1) ? 1 : 0;
  PulldownData* pd = pulldownData(hwnd);
  if (msg == MSG_DESTROY) {
    destroy(hwnd);
    return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
  // A window without data gets the default handling only.
  if (pd == nullptr) return callSuperclassProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case MSG_PAINT: paint(hwnd, *pd); return 1;
    case MSG_SHOW:
      if (mp1 != 0) {
        show(hwnd, *pd);
      } else {
        hide(hwnd, *pd, mp2 != 0);
      }
      return 1;
    case MSG_CHAR: return onChar(hwnd, *pd, mp2);
    case MSG_MENU_SELECT: return onSelect(hwnd, *pd, mp1, mp2);
    case MSG_MENU_QUERYSELID: {
      const int e = highlighted(*pd);
      return e >= 0 ? entry(*pd, e).commandId : -1;
    }
    case MSG_MENU_QUERYPOS: {
      const int e = findEntry(*pd, lowSigned(mp1));
      return e >= 0 ? entry(*pd, e).position : -1;
    }
    case MSG_MENU_IDFROMPOS: {
      const int e = entryAtRow(*pd, static_cast<int>(mp1));
      return e >= 0 ? entry(*pd, e).commandId : -1;
    }
    case MSG_MENU_QUERYATTR: {
      const int e = findEntry(*pd, lowSigned(mp1));
      // Only the attribute bits named in mp2's low word come back; an unknown id gives 0.
      return e >= 0 ? entry(*pd, e).attributes & lowWord(mp2) : 0;
    }
    case MSG_MENU_SETATTR: {
      const int e = findEntry(*pd, lowSigned(mp1));
      if (e < 0) return 0;
      MenuRecord& m = entry(*pd, e);
      // The low word is the mask and the high word the new values: mask MA_CHECKED with value 0
      // removes the check and leaves the other bits.
      m.attributes = static_cast<std::uint16_t>((m.attributes & ~lowWord(mp2)) | (highWord(mp2) & lowWord(mp2)));
      repaint(hwnd);
      return 1;
    }
    case MSG_MENU_ENABLEBITS: return onEnableBits(hwnd, *pd, mp2);
    default: break;
  }
  if (isMouseMessage(msg)) {
    // Presses, but not moves, tell the bar that a click reached the menu.
    if (msg != MSG_MOUSEMOVE) pressReachedMenu(pd->bar);
    return onMouse(hwnd, *pd, msg, mp1);
  }
  return callSuperclassProc(hwnd, msg, mp1, mp2);
}

}  // namespace mivora::rud::menu_detail
