// Check box and radio button.  Radio buttons of one group (siblings from
// one WS_GROUP window to the next) exclude each other, and the group's tab
// stop follows the checked one, so Tab enters the group there.
#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/control_common.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/screen_draw.h"
#include "cpmsrc/windows.h"

namespace mivora::rud {

using namespace control;

namespace {

void paintCheckBox(WindowHandle hwnd) {
  const WindowRecord& w = record(hwnd);
  const bool disabled = (w.style & WS_DISABLED) != 0;
  const std::uint8_t attr = roleAttribute(disabled ? ROLE_CHECKBOX_DISABLED : ROLE_CHECKBOX);
  const std::uint8_t hot = roleAttribute(disabled ? ROLE_CHECKBOX_DISABLED : ROLE_CHECKBOX_HOT);
  const bool radio = (w.style & CBS_RADIO) != 0;
  const bool checked = (w.style & CBS_CHECKED) != 0;
  char box[4] = {radio ? '(' : '[', checked ? 'x' : ' ', radio ? ')' : ']', ' '};
  clearLine(w.rect.x, w.rect.y, w.rect.xExtent + 1, attr);
  drawText(w.rect.x, w.rect.y, std::string_view(box, 4), attr, false);
  drawHotText(w.rect.x + 4, w.rect.y, w.textView(), attr, hot, false);
  if (queryFocus() == hwnd) setCursorPos(Point{static_cast<std::int16_t>(w.rect.x + 1), w.rect.y});
}

bool isRadio(WindowHandle h) {
  const WindowRecord* w = windowRecord(h);
  return w != nullptr && isWindowInUse(h) && isClassDerived(w->classId, CLASS_CHECKBOX) && (w->style & CBS_RADIO) != 0;
}

// The other enabled radio buttons of the group lose their check and their
// tab stop; this one gets the tab stop.
void takeGroupCheck(WindowHandle hwnd) {
  const WindowHandle parent = record(hwnd).parent;
  WindowHandle h = hwnd;
  for (int steps = 0; steps < kWindowCount; ++steps) {
    h = enumDialogItem(parent, h, EDI_NEXTGROUPITEM);
    if (h == kNoWindow || h == hwnd) break;
    if (!isRadio(h) || hasStyle(h, WS_DISABLED)) continue;
    const bool unchecked = changeStyle(h, CBS_CHECKED, false);
    if (changeStyle(h, WS_TABSTOP, false) || unchecked) invalidate(h);
  }
  changeStyle(hwnd, WS_TABSTOP, true);
}

// A radio button made after a checked one of its group leaves the group's tab
// stop where the check is; a checked one takes it (templates and callers
// name a state, the tab stop follows it).  Disabled ones stay out of it.
void joinGroup(WindowHandle hwnd) {
  if (!isRadio(hwnd) || hasStyle(hwnd, WS_DISABLED)) return;
  if (hasStyle(hwnd, CBS_CHECKED)) {
    takeGroupCheck(hwnd);
    return;
  }
  if (hasStyle(hwnd, WS_GROUP)) return;
  for (WindowHandle h = record(hwnd).prevSibling; h != kNoWindow; h = record(h).prevSibling) {
    if (isRadio(h) && hasStyle(h, CBS_CHECKED) && !hasStyle(h, WS_DISABLED)) {
      changeStyle(hwnd, WS_TABSTOP, false);
      return;
    }
    if (hasStyle(h, WS_GROUP)) return;
  }
}

// Sets the check; true when it changed.
bool setChecked(WindowHandle hwnd, bool checked) {
  if (checked && isRadio(hwnd)) takeGroupCheck(hwnd);
  if (!changeStyle(hwnd, CBS_CHECKED, checked)) return false;
  invalidate(hwnd);
  return true;
}

// A checked radio button stays checked: only another one of its group
// takes the check away.
void toggle(WindowHandle hwnd) {
  const bool checked = hasStyle(hwnd, CBS_CHECKED);
  if (checked && isRadio(hwnd)) return;
  if (setChecked(hwnd, !checked)) notifyParent(hwnd, BN_CLICKED, checked ? 0 : 1);
}

bool isToggleKey(WindowHandle hwnd, MParam mp1, MParam mp2) {
  const std::uint8_t ch = keyChar(mp2);
  const bool plain = (shiftFlags(mp1) & (KF_ALT | KF_CTRL)) == 0;
  return ch == ' ' || (plain && (ch == 'x' || ch == 'X')) || isOwnMnemonic(hwnd, mp1, mp2);
}

MResult checkBoxMouse(WindowHandle hwnd, MessageId msg, MParam mp1) {
  switch (msg) {
    case MSG_BUTTON1DOWN:
    case MSG_BUTTON1DBLCLK:
      holdCapture(hwnd);
      setFocus(hwnd);
      return 1;
    case MSG_BUTTON1UP:
      if (!releaseCapture(hwnd)) return 1;
      if (pointInWindow(hwnd, mousePoint(mp1))) toggle(hwnd);
      return 1;
    default: return 1;
  }
}

}  // namespace

MResult checkBoxProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  switch (msg) {
    case MSG_CREATE:
      joinGroup(hwnd);
      return callSuperclassProc(hwnd, msg, mp1, mp2);
    case MSG_PAINT: paintCheckBox(hwnd); return 0;
    case MSG_SETFOCUS: {
      const MResult result = callSuperclassProc(hwnd, msg, mp1, mp2);
      const bool concernsThis = (mp2 != 0 ? lowWord(mp1) : highWord(mp1)) == hwnd;
      if (concernsThis) invalidate(hwnd);
      if (concernsThis && mp2 == 0) setCursorPos(Point{-1, -1});
      return result;
    }
    case MSG_CHAR:
      if (isToggleKey(hwnd, mp1, mp2)) {
        toggle(hwnd);
        return 1;
      }
      return callSuperclassProc(hwnd, msg, mp1, mp2);
    case MSG_BUTTON1DOWN:
    case MSG_BUTTON1DBLCLK:
    case MSG_BUTTON1UP:
    case MSG_MOUSEMOVE: return checkBoxMouse(hwnd, msg, mp1);
    case MSG_BUTTON_QUERYCHECK: return hasStyle(hwnd, CBS_CHECKED) ? 1 : 0;
    case MSG_BUTTON_SETCHECK: setChecked(hwnd, mp1 != 0); return 1;
    case MSG_ENABLE: return enableControl(hwnd, mp1 != 0);
    case MSG_SHOW: return showControl(hwnd, mp1 != 0);
    default: return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace mivora::rud
