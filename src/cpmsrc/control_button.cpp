// Push button: arrows at its ends, the caption centred, a short flash when
// pressed.  Exactly one push button of a dialog looks emphasised (double
// arrows): the focused push button, else the default one.
#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/control_common.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/screen_draw.h"
#include "cpmsrc/windows.h"

namespace mivora::rud {

using namespace control;

namespace {

// How long a click shows the pressed look.
constexpr std::uint32_t kFlashTicks = 2;

struct ButtonColours {
  ColourRole normal;
  ColourRole hot;
};

// Checked in priority order: disabled, then pressed, then focused. Disabled and pressed buttons
// use one role for both, so their hot letter does not stand out.
ButtonColours coloursOf(std::uint32_t style) {
  if ((style & WS_DISABLED) != 0) return {ROLE_BUTTON_DISABLED, ROLE_BUTTON_DISABLED};
  if ((style & BS_PRESSED) != 0) return {ROLE_BUTTON_PRESSED, ROLE_BUTTON_PRESSED};
  if ((style & BS_FOCUSED) != 0) return {ROLE_BUTTON_FOCUSED, ROLE_BUTTON_FOCUSED_HOT};
  return {ROLE_BUTTON, ROLE_BUTTON_HOT};
}

void paintButton(WindowHandle hwnd) {
  const WindowRecord& w = record(hwnd);
  const ButtonColours colours = coloursOf(w.style);
  const std::uint8_t attr = roleAttribute(colours.normal);
  // xExtent is the last column's offset. Example: xExtent 11 gives a width of 12, so a doubled
  // button draws "<<" at x and ">>" at x+10.
  const int width = w.rect.xExtent + 1;
  const int x = w.rect.x;
  const int y = w.rect.y;
  clearLine(x, y, width, attr);
  const bool doubled = (w.style & (BS_FOCUSED | BS_EMPHASISED)) != 0;
  drawText(x, y, doubled ? "<<" : "<", attr, false);
  drawText(x + width - (doubled ? 2 : 1), y, doubled ? ">>" : ">", attr, false);
  const std::string_view caption = w.textView();
  // The caption is centred on the characters it shows. Example: "~OK" shows 2, so with width 12 it
  // starts at x+5.
  const int start = x + (width - shownLength(caption)) / 2;
  drawHotText(start, y, caption, attr, roleAttribute(colours.hot), false);
  if ((w.style & BS_FOCUSED) != 0) {
    const int hot = hotLetterColumn(caption);
    // The cursor goes on the hot letter, or on the caption's first character when there is none.
    setCursorPos(Point{static_cast<std::int16_t>(start + (hot < 0 ? 0 : hot)), static_cast<std::int16_t>(y)});
  }
}

bool isPushButton(WindowHandle h) {
  const WindowRecord* w = windowRecord(h);
  // Any class derived from CLASS_BUTTON counts, so subclassed buttons are found too.
  return h != kNoWindow && w != nullptr && isWindowInUse(h) && isClassDerived(w->classId, CLASS_BUTTON);
}

bool canTakeFocus(WindowHandle h) {
  return hasStyle(h, WS_VISIBLE) && !hasStyle(h, WS_DISABLED);
}

// The first visible, enabled default button met going round hwnd's group.
WindowHandle groupDefaultButton(WindowHandle hwnd) {
  const WindowHandle parent = record(hwnd).parent;
  WindowHandle h = hwnd;
  // The walk starts after hwnd and stops on returning to it, so hwnd itself is never the answer.
  // kWindowCount bounds a cycle that never gets back.
  for (int steps = 0; steps < kWindowCount; ++steps) {
    h = enumDialogItem(parent, h, EDI_NEXTGROUPITEM);
    if (h == kNoWindow || h == hwnd) return kNoWindow;
    if (isPushButton(h) && hasStyle(h, BS_DEFAULT) && canTakeFocus(h)) return h;
  }
  return kNoWindow;
}

WindowHandle parentOf(WindowHandle h) {
  const WindowRecord* w = windowRecord(h);
  return w == nullptr || !isWindowInUse(h) ? kNoWindow : w->parent;
}

void giveEmphasis(WindowHandle button, bool on) {
  // The handler reads only mp1; no button means nothing is sent.
  if (button != kNoWindow) sendMessage(button, MSG_BUTTON_EMPHASIS, on ? 1 : 0, 1);
}

MResult gainFocus(WindowHandle hwnd, WindowHandle losing) {
  changeStyle(hwnd, BS_FOCUSED | BS_EMPHASISED, true);
  invalidate(hwnd);
  // A button that is not a default takes the emphasis from its group's default, so only one button
  // looks doubled.
  if (!hasStyle(hwnd, BS_DEFAULT)) giveEmphasis(groupDefaultButton(hwnd), false);
  const WindowHandle cameFrom = parentOf(losing);
  if (cameFrom != kNoWindow) {
    const WindowHandle previousDefault = queryDefaultButton(cameFrom);
    // The default of the dialog the focus left also loses its emphasis, unless that default is
    // this button.
    if (previousDefault != hwnd) giveEmphasis(previousDefault, false);
  }
  return hwnd;
}

MResult loseFocus(WindowHandle hwnd, WindowHandle gaining) {
  changeStyle(hwnd, BS_FOCUSED | BS_EMPHASISED, false);
  invalidate(hwnd);
  setCursorPos(Point{-1, -1});
  const WindowHandle ownDialog = record(hwnd).parent;
  const WindowHandle gainingDialog = parentOf(gaining);
  // Focus going to a non-button hands emphasis back to that dialog's default. A push button that
  // gains focus sets its own emphasis.
  if (gainingDialog != kNoWindow && !isPushButton(gaining)) giveEmphasis(queryDefaultButton(gainingDialog), true);
  // This also covers focus leaving for no window, since kNoWindow differs from any parent.
  if (gainingDialog != ownDialog) giveEmphasis(queryDefaultButton(ownDialog), true);
  return hwnd;
}

MResult click(WindowHandle hwnd) {
  // A hidden button neither flashes nor notifies.
  if (!hasStyle(hwnd, WS_VISIBLE)) return 0;
  changeStyle(hwnd, BS_PRESSED, true);
  invalidate(hwnd);
  // The pressed look is drawn out before the wait and cleared the same way before the parent hears
  // BN_CLICKED.
  updateScreen();
  waitTicks(kFlashTicks);
  changeStyle(hwnd, BS_PRESSED, false);
  invalidate(hwnd);
  updateScreen();
  setCursorPos(Point{-1, -1});
  notifyParent(hwnd, BN_CLICKED, 0);
  return 1;
}

MResult buttonKey(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  const std::uint16_t code = keyCode(mp2);
  if (code == kKeyEnter || keyChar(mp2) == ' ' || isOwnMnemonic(hwnd, mp1, mp2)) {
    // The click is posted rather than run here, so the flash and the notice happen when the queue
    // next reaches it.
    postMessage(hwnd, MSG_BUTTON_CLICK, 0, 0);
    return 1;
  }
  return callSuperclassProc(hwnd, msg, mp1, mp2);
}

// Button 1 down captures and shows the pressed look while the pointer stays
// on the button; the release clicks when it is there.
MResult buttonMouse(WindowHandle hwnd, MessageId msg, MParam mp1) {
  // mp1 holds the pointer relative to the window.
  const bool inside = pointInWindow(hwnd, mousePoint(mp1));
  switch (msg) {
    case MSG_BUTTON1DOWN:
    case MSG_BUTTON1DBLCLK:
      holdCapture(hwnd);
      setFocus(hwnd);
      if (changeStyle(hwnd, BS_PRESSED, true)) invalidate(hwnd);
      return 1;
    case MSG_MOUSEMOVE:
      if (queryCapture() == hwnd && changeStyle(hwnd, BS_PRESSED, inside)) invalidate(hwnd);
      return 1;
    case MSG_BUTTON1UP:
      // A release without a press on this button is swallowed.
      if (!releaseCapture(hwnd)) return 1;
      if (changeStyle(hwnd, BS_PRESSED, false)) invalidate(hwnd);
      // A click happens only when the release lands on the button.
      if (inside) postMessage(hwnd, MSG_BUTTON_CLICK, 0, 0);
      return 1;
    default: return 0;
  }
}

}  // namespace

WindowHandle queryDefaultButton(WindowHandle window) {
  const WindowRecord* w = windowRecord(window);
  if (w == nullptr || !isWindowInUse(window)) return kNoWindow;
  WindowHandle h = w->firstChild;
  while (h != kNoWindow && !isPushButton(h)) h = record(h).nextSibling;
  for (; h != kNoWindow; h = record(h).nextSibling) {
    if (isPushButton(h) && hasStyle(h, BS_DEFAULT)) return h;
  }
  return kNoWindow;
}

MResult pushButtonProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  switch (msg) {
    case MSG_CREATE:
      // The default button starts emphasised: no other button has the focus yet.
      changeStyle(hwnd, BS_EMPHASISED, hasStyle(hwnd, BS_DEFAULT));
      changeStyle(hwnd, BS_FOCUSED | BS_PRESSED, false);
      return callSuperclassProc(hwnd, msg, mp1, mp2);
    case MSG_PAINT: paintButton(hwnd); return 0;
    case MSG_SETFOCUS: {
      const auto gaining = static_cast<WindowHandle>(lowWord(mp1));
      const auto losing = static_cast<WindowHandle>(highWord(mp1));
      // mp1 carries the gaining window low and the losing one high, and mp2 is nonzero on gain.
      // Focus changes for other windows go to the superclass.
      if (mp2 != 0 && gaining == hwnd) return gainFocus(hwnd, losing);
      if (mp2 == 0 && losing == hwnd) return loseFocus(hwnd, gaining);
      return callSuperclassProc(hwnd, msg, mp1, mp2);
    }
    case MSG_BUTTON_EMPHASIS:
      // The button repaints only when the emphasis actually changed.
      if (changeStyle(hwnd, BS_EMPHASISED, mp1 != 0)) invalidate(hwnd);
      return 1;
    case MSG_BUTTON_CLICK: return click(hwnd);
    case MSG_CHAR: return buttonKey(hwnd, msg, mp1, mp2);
    case MSG_BUTTON1DOWN:
    case MSG_BUTTON1DBLCLK:
    case MSG_MOUSEMOVE:
    case MSG_BUTTON1UP: return buttonMouse(hwnd, msg, mp1);
    case MSG_ENABLE: return enableControl(hwnd, mp1 != 0);
    case MSG_SHOW: return showControl(hwnd, mp1 != 0);
    default: return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace mivora::rud
