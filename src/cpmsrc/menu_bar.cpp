// The menu bar: a row of top items, each of which may own a pull-down.  It
// keeps menu mode, in which keys reach it first, and passes keys on to the
// open pull-down.
#include <new>

#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/keyboard.h"
#include "cpmsrc/menu_internal.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/mouse.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/screen_draw.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"

namespace mivora::rud::menu_detail {

namespace {

// One blank column on each side of a top item's text.
constexpr int kItemGap = 2;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

const MenuRecord& item(const BarData& bar, int i) { return bar.items[at(i)]; }
MenuRecord& item(BarData& bar, int i) { return bar.items[at(i)]; }
WindowHandle pulldown(const BarData& bar, int i) { return bar.pulldowns[at(i)]; }

void repaint(WindowHandle hwnd) {
  if (const WindowRecord* w = windowRecord(hwnd)) invalidateRect(w->rect);
}

int findItem(const BarData& bar, CommandId id) {
  for (int i = 1; i <= bar.count; ++i) {
    if (item(bar, i).commandId == id) return i;
  }
  return 0;
}

int highlighted(const BarData& bar) {
  for (int i = 1; i <= bar.count; ++i) {
    if ((item(bar, i).attributes & MA_BAR_HIGHLIGHT) != 0) return i;
  }
  return 0;
}

// The item whose cells (its text with a blank each side) hold the column.
int itemAtColumn(const BarData& bar, int column) {
  for (int i = 1; i <= bar.count; ++i) {
    const MenuRecord& r = item(bar, i);
    if (column >= r.position && column <= r.position + r.textLength + 1) return i;
  }
  return 0;
}

// ---- building -----------------------------------------------------------

void destroyBar(WindowHandle hwnd) {
  WindowRecord* w = windowRecord(hwnd);
  auto* bar = static_cast<BarData*>(w->instanceData);
  if (bar == nullptr) return;
  if (menuModeBar() == hwnd) setMenuModeBar(kNoWindow);
  for (int i = 1; i <= bar->count; ++i) {
    const WindowHandle pd = pulldown(*bar, i);
    if (pulldownData(pd) != nullptr && pulldownData(pd)->bar == hwnd) destroyWindow(pd);
  }
  w->instanceData = nullptr;
  delete bar;
}

bool build(WindowHandle hwnd) {
  WindowRecord* w = windowRecord(hwnd);
  const auto records = menuRecords();
  const std::uint16_t menuIndex = w->templateId;
  if (menuIndex >= records.size() || records[menuIndex].entryCount == 0) return true;  // an empty bar

  const int count = records[menuIndex].entryCount;
  auto* bar = new (std::nothrow) BarData;
  if (bar == nullptr) return false;
  bar->items.reset(new (std::nothrow) MenuRecord[at(count + 1)]);
  bar->pulldowns.reset(new (std::nothrow) WindowHandle[at(count + 1)]{});
  std::unique_ptr<std::size_t[]> recordOf(new (std::nothrow) std::size_t[at(count + 1)]{});
  if (!bar->items || !bar->pulldowns || !recordOf) {
    delete bar;
    return false;
  }
  bar->count = count;

  // Copy the header and the top items; each item's entries follow it.
  std::size_t r = menuIndex;
  bar->items[0] = records[r++];
  for (int i = 1; i <= count && r < records.size(); ++i) {
    recordOf[at(i)] = r;
    bar->items[at(i)] = records[r];
    r += 1 + records[r].entryCount;
  }

  // Items from column 1, one blank column each side; a help item at the right end.
  const int width = w->rect.xExtent + 1;
  int column = 1;
  for (int i = 1; i <= count; ++i) {
    MenuRecord& top = item(*bar, i);
    if ((top.kind & MK_HELP) != 0) {
      top.position = static_cast<std::int16_t>(width - top.textLength - kItemGap);
    } else {
      top.position = static_cast<std::int16_t>(column);
      column += top.textLength + kItemGap;
    }
  }
  w->instanceData = bar;

  // The pull-downs go before the bar among its siblings: a frame being
  // destroyed then tells them first, and the bar's own clean-up cannot
  // disturb the walk over the siblings after it.
  const WindowHandle parent = w->parent;
  const Rect parentRect = windowRecord(parent)->rect;
  WindowHandle insertAfter = w->prevSibling;
  for (int i = 1; i <= count; ++i) {
    const MenuRecord& top = item(*bar, i);
    if (top.entryCount == 0) continue;
    const Rect rect = makeRect(w->rect.x + top.position - parentRect.x, w->rect.y + 1 - parentRect.y, 0,
                               top.entryCount + 1);
    const std::uint32_t style = WS_DISABLED | ((top.kind & MK_SHADOW) != 0 ? WS_SHADOW : 0);
    const WindowHandle pd =
        createWindow(parent, CLASS_PULLDOWN, top.commandId, style, "", rect,
                     static_cast<std::uint16_t>(recordOf[at(i)]), insertAfter == kNoWindow ? kInsertFirst : insertAfter,
                     makePair(hwnd, i));
    if (pd == kNoWindow || pulldownData(pd) == nullptr) {
      destroyWindow(pd);
      destroyBar(hwnd);
      return false;
    }
    bar->pulldowns[at(i)] = pd;
    insertAfter = pd;
  }
  return true;
}



// ---- painting -------------------------------------------------------------

void paint(WindowHandle hwnd, const BarData* bar) {
  const WindowRecord* w = windowRecord(hwnd);
  const std::uint8_t normal = menuColour(ROLE_MENU);
  fillRect(w->rect, ' ', normal);
  if (bar == nullptr) return;
  const std::uint8_t hot = menuColour(ROLE_MENU_HOT);
  const std::uint8_t disabled = menuColour(ROLE_MENU_DISABLED);
  const std::uint8_t highlight = menuColour(ROLE_MENU_HIGHLIGHT);
  for (int i = 1; i <= bar->count; ++i) {
    const MenuRecord& r = item(*bar, i);
    const int x = w->rect.x + r.position;
    if ((r.attributes & MA_BAR_HIGHLIGHT) != 0) {
      fillRect(makeRect(x, w->rect.y, r.textLength + 1, 0), ' ', highlight);
      drawHotText(x + 1, w->rect.y, r.text, highlight, highlight, false);
    } else if (r.isDisabled()) {
      drawHotText(x + 1, w->rect.y, r.text, disabled, disabled, false);
    } else {
      // Hot letters show only while Alt is held.
      drawHotText(x + 1, w->rect.y, r.text, normal, bar->armed ? hot : normal, false);
    }
  }
}

// ---- opening and closing ------------------------------------------------

void setHighlight(WindowHandle hwnd, BarData& bar, int chosen) {
  for (int i = 1; i <= bar.count; ++i) {
    MenuRecord& r = item(bar, i);
    const std::uint16_t before = r.attributes;
    r.attributes = static_cast<std::uint16_t>(i == chosen ? r.attributes | MA_BAR_HIGHLIGHT
                                                          : r.attributes & ~MA_BAR_HIGHLIGHT);
    if (r.attributes != before) repaint(hwnd);
  }
}

void enterMenuMode(WindowHandle hwnd, BarData& bar) {
  const WindowHandle other = menuModeBar();
  if (other != kNoWindow && other != hwnd) closeMenu(other);
  bar.menuMode = true;
  setMenuModeBar(hwnd);
}

// Highlights a top item and opens its pull-down, closing the one that was
// open (the focus stays with the menu meanwhile).
void openItem(WindowHandle hwnd, BarData& bar, int i) {
  enterMenuMode(hwnd, bar);
  if (bar.open == i) {
    setHighlight(hwnd, bar, i);
    return;
  }
  if (bar.open != 0) {
    const WindowHandle old = pulldown(bar, bar.open);
    bar.open = 0;
    sendMessage(old, MSG_SHOW, 0, 1);
  }
  setHighlight(hwnd, bar, i);
  const WindowHandle pd = pulldown(bar, i);
  if (pd != kNoWindow) {
    bar.open = i;
    sendMessage(pd, MSG_SHOW, 1, 0);
  }
}

// The next or previous top item, wrapping.
int neighbour(const BarData& bar, int from, int step) {
  if (bar.count == 0) return 0;
  const int start = from == 0 ? (step > 0 ? 0 : 1) : from;
  return ((start - 1 + step) % bar.count + bar.count) % bar.count + 1;
}

// Where a command of the bar itself (a top item without entries) goes.
WindowHandle commandTarget() {
  if (const WindowHandle frame = queryActiveFrame(); frame != kNoWindow) return frame;
  if (const WindowHandle client = queryActiveClient(); client != kNoWindow) return client;
  return kDesktop;
}

void chooseItem(WindowHandle hwnd, BarData& bar, int i) {
  const MenuRecord& r = item(bar, i);
  if ((r.kind & MK_HELP) != 0) {
    // Help on whatever its pull-down has highlighted.
    const WindowHandle pd = pulldown(bar, i);
    MResult h = pd != kNoWindow ? sendMessage(pd, MSG_MENU_QUERYSELID, 0, 0) : -1;
    if (h < 0 || h == r.commandId) h = 0;
    closeMenu(hwnd);
    postMessage(commandTarget(), MSG_HELP, h, 2);
    return;
  }
  if (r.entryCount > 0) {
    openItem(hwnd, bar, i);
    return;
  }
  if (r.isDisabled()) {
    beep();
    return;
  }
  const CommandId command = r.commandId;
  closeMenu(hwnd);
  postMessage(commandTarget(), MSG_COMMAND, command, 0);
}

// Marks the second, confirming MSG_MENU_END a bar posts itself.
constexpr MParam kConfirmEnd = 0x4D45;

// The pointer has just come to rest over the bar or the open pull-down:
// the close request may be the one the dispatcher sends before every press.
bool pointerJustEnteredMenu(WindowHandle hwnd, const BarData& bar) {
  const MouseState& mouse = mouseState();
  if (!mouse.present || mouse.lastEventTicks != tickCount()) return false;
  const Point p = pointerCell();
  if (pointInRect(windowRecord(hwnd)->rect, p)) return true;
  if (bar.open == 0) return false;
  const WindowRecord* pd = windowRecord(pulldown(bar, bar.open));
  return pd != nullptr && pointInRect(pd->rect, p);
}

// ---- keys -----------------------------------------------------------------

bool mouseCapturedElsewhere() {
  const WindowHandle capture = queryCapture();
  return capture != kNoWindow && !isMenuWindow(capture);
}

// The enabled top item whose hot letter is letter, 0 if none.
int topItemWithLetter(const BarData& bar, std::uint8_t letter) {
  if (letter == 0) return 0;
  for (int i = 1; i <= bar.count; ++i) {
    const MenuRecord& r = item(bar, i);
    if (!r.isDisabled() && menuHotLetter(r.text) == letter) return i;
  }
  return 0;
}

MResult onChar(WindowHandle hwnd, BarData& bar, MParam mp1, MParam mp2) {
  const std::uint16_t key = lowWord(mp2);
  const std::uint16_t flags = lowWord(mp1);

  if (key == KEY_ALT_PRESSED) {
    if (!bar.armed) repaint(hwnd);
    bar.armed = true;
    return 1;
  }
  const bool wasArmed = bar.armed;
  if (wasArmed) repaint(hwnd);
  bar.armed = false;  // any other key: Alt is no longer held alone

  if (key == KEY_ALT_RELEASED) {
    if (!wasArmed) return 1;
    if (bar.menuMode) {
      closeMenu(hwnd);
    } else if (!mouseCapturedElsewhere() && bar.count > 0) {
      enterMenuMode(hwnd, bar);
      setHighlight(hwnd, bar, 1);
    }
    return 1;
  }

  // With Alt held a letter names a top item; one that names none, and every
  // other key, belongs to the open pull-down.
  const std::uint8_t letter = keyLetter(key);
  const int named = (flags & KF_ALT) != 0 ? topItemWithLetter(bar, letter) : 0;
  if (bar.open != 0 && named == 0) {
    sendMessage(pulldown(bar, bar.open), MSG_CHAR, mp1, mp2);
    return 1;
  }

  if (bar.menuMode) {
    const int current = highlighted(bar);
    switch (key) {
      case KEY_LEFT:
      case KEY_SHIFT_TAB: setHighlight(hwnd, bar, neighbour(bar, current, -1)); return 1;
      case KEY_RIGHT:
      case KEY_TAB: setHighlight(hwnd, bar, neighbour(bar, current, +1)); return 1;
      case KEY_ENTER:
      case KEY_UP:
      case KEY_DOWN:
        if (current != 0) {
          const bool carryOut = key == KEY_ENTER && item(bar, current).entryCount == 0;
          sendMessage(hwnd, MSG_MENU_SELECT, item(bar, current).commandId, carryOut ? 1 : 0);
        }
        return 1;
      case KEY_ESC: closeMenu(hwnd); return 1;
      default: break;
    }
  }

  if (letter != 0) {
    if (const int i = topItemWithLetter(bar, letter); i != 0) {
      sendMessage(hwnd, MSG_MENU_SELECT, item(bar, i).commandId, 0);
      return 1;
    }
    if (bar.menuMode) beep();
  }
  return bar.menuMode ? 1 : 0;
}

// ---- mouse ----------------------------------------------------------------

// Hands a mouse message to the open pull-down when the point lies in it.
bool toPulldown(const BarData& bar, MessageId msg, Point screenPoint, MParam mp2) {
  if (bar.open == 0) return false;
  const WindowHandle pd = pulldown(bar, bar.open);
  const WindowRecord* w = windowRecord(pd);
  if (w == nullptr || !pointInRect(w->rect, screenPoint)) return false;
  sendMessage(pd, msg, makePair(screenPoint.x - w->rect.x, screenPoint.y - w->rect.y), mp2);
  return true;
}

MResult onMouse(WindowHandle hwnd, BarData& bar, MessageId msg, MParam mp1, MParam mp2) {
  const WindowRecord* w = windowRecord(hwnd);
  const Point p{static_cast<std::int16_t>(w->rect.x + lowSigned(mp1)), static_cast<std::int16_t>(w->rect.y + highSigned(mp1))};
  const bool onBar = pointInRect(w->rect, p);
  const int under = onBar ? itemAtColumn(bar, p.x - w->rect.x) : 0;

  switch (msg) {
    case MSG_BUTTON1DOWN:
    case MSG_BUTTON1DBLCLK:
      if (under == 0) {
        closeMenu(hwnd);  // the blank part of the bar
        return 1;
      }
      bar.tracking = true;
      setCapture(hwnd);
      openItem(hwnd, bar, under);
      return 1;
    case MSG_MOUSEMOVE:
      if (!bar.tracking) return 1;
      if (under != 0 && under != bar.open) openItem(hwnd, bar, under);
      else if (!onBar) toPulldown(bar, msg, p, mp2);
      return 1;
    case MSG_BUTTON1UP:
      if (!bar.tracking) return 1;
      bar.tracking = false;
      releaseMenuCapture();
      if (under != 0) {
        // Items without entries are carried out on release over them.
        if (item(bar, under).entryCount == 0) sendMessage(hwnd, MSG_MENU_SELECT, item(bar, under).commandId, 1);
        return 1;
      }
      if (!toPulldown(bar, msg, p, mp2)) closeMenu(hwnd);
      return 1;
    default: return 1;
  }
}

// ---- menu messages ------------------------------------------------------

MResult onSelect(WindowHandle hwnd, BarData& bar, MParam mp1, MParam mp2) {
  const std::int16_t id = lowSigned(mp1);
  if (id == MENU_SELECT_NONE) {
    closeMenu(hwnd);
    return 1;
  }
  if (id == MENU_SELECT_NEXT || id == MENU_SELECT_PREVIOUS) {
    const int from = bar.open != 0 ? bar.open : highlighted(bar);
    const int next = neighbour(bar, from, id == MENU_SELECT_NEXT ? +1 : -1);
    if (next != 0) openItem(hwnd, bar, next);
    return 1;
  }
  const int i = findItem(bar, id);
  if (i == 0) return 0;
  if (mp2 != 0) {
    chooseItem(hwnd, bar, i);
  } else {
    openItem(hwnd, bar, i);
  }
  return 1;
}

MResult onQueryAttr(const BarData& bar, MParam mp1, MParam mp2) {
  const auto mask = static_cast<std::uint16_t>(lowWord(mp2));
  if (const int i = findItem(bar, lowSigned(mp1)); i != 0) return item(bar, i).attributes & mask;
  if (highWord(mp1) == 0) return 0;
  for (int i = 1; i <= bar.count; ++i) {
    const WindowHandle pd = pulldown(bar, i);
    if (pd == kNoWindow) continue;
    if (sendMessage(pd, MSG_MENU_QUERYPOS, lowSigned(mp1), 0) >= 0) {
      return sendMessage(pd, MSG_MENU_QUERYATTR, makePair(lowWord(mp1), 0), mp2);
    }
  }
  return 0;
}

MResult onSetAttr(WindowHandle hwnd, BarData& bar, MParam mp1, MParam mp2) {
  const auto mask = lowWord(mp2);
  const auto value = highWord(mp2);
  if (const int i = findItem(bar, lowSigned(mp1)); i != 0) {
    MenuRecord& r = item(bar, i);
    r.attributes = static_cast<std::uint16_t>((r.attributes & ~mask) | (value & mask));
    repaint(hwnd);
    // A greyed top item greys its whole pull-down.
    if (bar.open == i) invalidateWindowTree(pulldown(bar, i));
    return 1;
  }
  if (highWord(mp1) == 0) return 0;
  MResult found = 0;
  for (int i = 1; i <= bar.count; ++i) {
    const WindowHandle pd = pulldown(bar, i);
    if (pd != kNoWindow && sendMessage(pd, MSG_MENU_SETATTR, makePair(lowWord(mp1), 0), mp2) != 0) found = 1;
  }
  return found;
}

MResult onEnableBits(WindowHandle hwnd, BarData& bar, MParam mp1, MParam mp2) {
  const int i = findItem(bar, lowSigned(mp1));
  if (i == 0) return 0;
  MenuRecord& r = item(bar, i);
  const std::uint16_t disable = lowWord(mp2);
  const std::uint16_t enable = highWord(mp2);
  // Bit 0 stands for the top item as well as for the first entry.
  if ((enable & 1) != 0) r.attributes &= static_cast<std::uint16_t>(~MA_DISABLED);
  if ((disable & 1) != 0) r.attributes |= MA_DISABLED;
  repaint(hwnd);
  if (const WindowHandle pd = pulldown(bar, i); pd != kNoWindow) sendMessage(pd, MSG_MENU_ENABLEBITS, mp1, mp2);
  return 1;
}

// closeMenus comes before every button press, also before a press on the
// menu itself.  When the press may be such a one, the close waits for one
// message: a press that reaches the bar or the pull-down meanwhile cancels it.
MResult onMenuEnd(WindowHandle hwnd, BarData& bar, MParam mp2) {
  if (mp2 == kConfirmEnd) {
    if (!bar.endPending) return 1;
    bar.endPending = false;
  } else {
    if (!bar.menuMode && !bar.armed && bar.open == 0) return 1;
    if (pointerJustEnteredMenu(hwnd, bar)) {
      bar.endPending = true;
      postMessage(hwnd, MSG_MENU_END, 0, kConfirmEnd);
      return 1;
    }
  }
  closeMenu(hwnd);
  return 1;
}

}  // namespace

void closePulldown(WindowHandle hwnd) {
  BarData* bar = barData(hwnd);
  if (bar == nullptr || bar->open == 0) return;
  const WindowHandle pd = pulldown(*bar, bar->open);
  bar->open = 0;
  sendMessage(pd, MSG_SHOW, 0, 0);
  releaseMenuCapture();
}

void closeMenu(WindowHandle hwnd) {
  BarData* bar = barData(hwnd);
  if (bar == nullptr) return;
  closePulldown(hwnd);
  setHighlight(hwnd, *bar, 0);
  if (bar->armed) repaint(hwnd);
  bar->armed = false;
  bar->tracking = false;
  bar->endPending = false;
  bar->menuMode = false;
  releaseMenuCapture();
}

MResult menuBarProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  // MSG_CREATE stays here: the template id names a menu, not a dialog
  // template whose items the default procedure would create.
  if (msg == MSG_CREATE) return build(hwnd) ? 1 : 0;
  BarData* bar = barData(hwnd);
  switch (msg) {
    case MSG_DESTROY:
      destroyBar(hwnd);
      return callSuperclassProc(hwnd, msg, mp1, mp2);
    case MSG_PAINT: paint(hwnd, bar); return 1;
    default: break;
  }
  if (bar == nullptr) {
    // An empty bar: nothing to highlight or open.
    switch (msg) {
      case MSG_MENU_QUERYSELID:
      case MSG_MENU_QUERYPOS:
      case MSG_MENU_IDFROMPOS: return -1;
      case MSG_CHAR:
      case MSG_MENU_SELECT:
      case MSG_MENU_QUERYATTR:
      case MSG_MENU_SETATTR:
      case MSG_MENU_ENABLEBITS:
      case MSG_MENU_END: return 0;
      default: return isMouseMessage(msg) ? 1 : callSuperclassProc(hwnd, msg, mp1, mp2);
    }
  }
  switch (msg) {
    case MSG_CHAR: return onChar(hwnd, *bar, mp1, mp2);
    case MSG_MENU_SELECT: return onSelect(hwnd, *bar, mp1, mp2);
    case MSG_MENU_QUERYSELID: {
      const int i = highlighted(*bar);
      return i != 0 ? item(*bar, i).commandId : -1;
    }
    case MSG_MENU_QUERYPOS: {
      const int i = findItem(*bar, lowSigned(mp1));
      return i != 0 ? item(*bar, i).position : -1;
    }
    case MSG_MENU_IDFROMPOS: {
      const int i = itemAtColumn(*bar, static_cast<int>(mp1));
      return i != 0 ? item(*bar, i).commandId : -1;
    }
    case MSG_MENU_QUERYATTR: return onQueryAttr(*bar, mp1, mp2);
    case MSG_MENU_SETATTR: return onSetAttr(hwnd, *bar, mp1, mp2);
    case MSG_MENU_ENABLEBITS: return onEnableBits(hwnd, *bar, mp1, mp2);
    case MSG_MENU_END: return onMenuEnd(hwnd, *bar, mp2);
    default: break;
  }
  if (isMouseMessage(msg)) {
    if (msg != MSG_MOUSEMOVE) bar->endPending = false;
    return onMouse(hwnd, *bar, msg, mp1, mp2);
  }
  return callSuperclassProc(hwnd, msg, mp1, mp2);
}

void pressReachedMenu(WindowHandle hwnd) {
  if (BarData* bar = barData(hwnd)) bar->endPending = false;
}

}  // namespace mivora::rud::menu_detail

namespace mivora::rud {

void closeMenusAtOnce() {
  const WindowHandle modeBar = menu_detail::menuModeBar();
  menu_detail::closeMenu(modeBar != kNoWindow ? modeBar : windowFromId(kDesktop, ID_MENU));
}

}  // namespace mivora::rud
