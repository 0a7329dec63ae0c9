// Keyboard handling of the default window procedure: special keys wherever
// they arrive, the menu bar first, then the focus window, which moves the
// focus by Tab, arrows, groups and mnemonics, presses Cancel on Esc and the
// default button on Enter, runs accelerators and asks for help.
#include <array>
#include <string_view>

#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/default_window_proc.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/key_letters.h"
#include "cpmsrc/keyboard.h"
#include "cpmsrc/keyboard_navigation.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"

namespace mivora::rud {

namespace {

constexpr int kRandomScheme = 11;

// Ctrl+R and Ctrl+V; with Shift they are the two special keys.
constexpr std::uint16_t kCtrlR = 0x1312;
constexpr std::uint16_t kCtrlV = 0x2F16;

// Navigation keys: the dialog-item walk without and with Alt.
struct NavigationKey {
  std::uint16_t key;
  int code;
  int codeWithAlt;
};
constexpr std::array<NavigationKey, 6> kNavigationKeys{{
    {KEY_TAB, EDI_NEXTTABITEM, EDI_NEXTGROUPITEM},
    {KEY_SHIFT_TAB, EDI_PREVTABITEM, EDI_PREVGROUPITEM},
    {KEY_UP, EDI_PREVGROUPITEM, EDI_PREVTABITEM},
    {KEY_LEFT, EDI_PREVGROUPITEM, EDI_PREVTABITEM},
    {KEY_RIGHT, EDI_NEXTGROUPITEM, EDI_NEXTTABITEM},
    {KEY_DOWN, EDI_NEXTGROUPITEM, EDI_NEXTTABITEM},
}};

// "$Revision:   10.0  $ $Date:   19 Feb 1992 12:48:16  $" with each '$' a blank.
constexpr char kRevision[] = " Revision:   10.0    Date:   19 Feb 1992 12:48:16   ";
constexpr char kVersionCaption[] = " Version ";
constexpr std::uint32_t kVersionBoxStyle = MB_LOGO | MB_ENTER;
bool gVersionBoxShown = false;

// Keys handed on to the focus window; a focus window that hands keys back to
// its parent would otherwise bounce them for ever.
int gForwardDepth = 0;
constexpr int kMaxForwardDepth = 8;

WindowHandle parentOf(WindowHandle h) { return queryWindow(h, QW_PARENT); }

bool isShownAndEnabled(const WindowRecord* w) {
  return w != nullptr && (w->style & WS_VISIBLE) != 0 && (w->style & WS_DISABLED) == 0;
}

MResult askForHelp(WindowHandle hwnd) {
  const WindowRecord* w = windowRecord(hwnd);
  auto h = static_cast<MParam>(sendMessage(queryFocus(), MSG_MENU_QUERYSELID, 0, 0));
  // A window that is no menu answers 0 (nothing of its own to say).
  if (h == -1 || h == 0) h = w->id;
  postMessage(queryActiveClient(), MSG_HELP, h, 0);
  return 0;
}

void showVersionBox() {
  if (gVersionBoxShown) return;
  gVersionBoxShown = true;
  messageBox(kDesktop, kDesktop, kRevision, kVersionCaption, 1, kVersionBoxStyle);
  gVersionBoxShown = false;
}

// Clicks a push button unless it is disabled.
void clickUnlessDisabled(WindowHandle button) {
  const WindowRecord* b = windowRecord(button);
  if (button == kNoWindow || b == nullptr || (b->style & WS_DISABLED) != 0) return;
  sendMessage(button, MSG_BUTTON_CLICK, 0, 0);
}

// Esc: the Cancel button among the siblings, unless disabled.  A hidden
// one (a message box without Cancel keeps it so, that Esc still ends it)
// cannot show a click, so its report is made on its behalf.
void pressCancel(WindowHandle parent) {
  const WindowHandle cancel = windowFromId(parent, DID_CANCEL);
  const WindowRecord* b = windowRecord(cancel);
  if (cancel == kNoWindow || b == nullptr || (b->style & WS_DISABLED) != 0) return;
  if ((b->style & WS_VISIBLE) != 0) {
    sendMessage(cancel, MSG_BUTTON_CLICK, 0, 0);
  } else {
    sendMessage(parent, MSG_CONTROL, makePair(DID_CANCEL, BN_CLICKED), 0);
  }
}

// Ctrl+Tab: the first shown, enabled window that starts the next group; if
// it is not a tab stop, the next tab stop of its group.
WindowHandle startOfNextGroup(WindowHandle parent, WindowHandle from) {
  const WindowHandle last = enumDialogItem(parent, from, EDI_LASTGROUPITEM);
  WindowHandle h = last != kNoWindow ? last : from;
  for (int steps = 0; steps < kWindowCount; ++steps) {
    h = enumDialogItem(parent, h, EDI_NEXTSIBLING);
    if (h == kNoWindow || h == last) return kNoWindow;
    const WindowRecord* w = windowRecord(h);
    if ((w->style & WS_GROUP) == 0 || !isShownAndEnabled(w)) continue;
    if ((w->style & WS_TABSTOP) != 0) return h;
    // Not a tab stop: its group's next tab stop.
    for (WindowHandle g = enumDialogItem(parent, h, EDI_NEXTGROUPITEM); g != kNoWindow && g != h;
         g = enumDialogItem(parent, g, EDI_NEXTGROUPITEM)) {
      const WindowRecord* gw = windowRecord(g);
      if ((gw->style & WS_TABSTOP) != 0 && isShownAndEnabled(gw)) return g;
    }
    return h;
  }
  return kNoWindow;
}

// Ctrl+F6: the next (Shift: previous) sibling frame of the active frame.
void switchFrame(bool backwards) {
  const WindowHandle active = queryActiveFrame();
  if (active == kNoWindow) return;
  const WindowHandle parent = parentOf(active);
  const auto step = [&](WindowHandle h) {
    WindowHandle next = queryWindow(h, backwards ? QW_PREVSIBLING : QW_NEXTSIBLING);
    if (next != kNoWindow) return next;
    next = queryWindow(parent, QW_FIRSTCHILD);
    if (backwards) {
      while (queryWindow(next, QW_NEXTSIBLING) != kNoWindow) next = queryWindow(next, QW_NEXTSIBLING);
    }
    return next;
  };
  for (WindowHandle h = step(active); h != kNoWindow && h != active; h = step(h)) {
    if (windowRecord(h)->classId == CLASS_FRAME) {
      setFocus(h);
      return;
    }
  }
}

std::uint8_t upper(std::uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c; }

// Mnemonics: the parent itself, else the first shown, enabled child of the
// parent with that letter.  True when the key was taken.
bool moveToMnemonic(WindowHandle hwnd, MParam mp1, MParam mp2, bool alt) {
  const std::uint16_t key = lowWord(mp2);
  const std::uint8_t letter = alt ? altKeyLetter(key) : upper(static_cast<std::uint8_t>(key & 0xFF));
  if (letter == 0) return false;
  const WindowHandle parent = parentOf(hwnd);
  if (parent == kNoWindow) return false;
  WindowHandle target = kNoWindow;
  if (windowRecord(parent)->mnemonic == letter) {
    target = parent;
  } else {
    for (WindowHandle h = queryWindow(parent, QW_FIRSTCHILD); h != kNoWindow; h = queryWindow(h, QW_NEXTSIBLING)) {
      const WindowRecord* w = windowRecord(h);
      if (w->mnemonic == letter && isShownAndEnabled(w)) {
        target = h;
        break;
      }
    }
  }
  if (target == kNoWindow || target == hwnd) return false;
  setFocus(target);
  // A target that hands the focus on (a label gives it to its dialog) gets
  // no letter: it would pass it to the focus window, which would look for
  // the mnemonic again and again.
  if (queryFocus() != target) return true;
  // Sent, not posted: keys typed ahead are already queued, and an Enter
  // behind the letter must find the letter's control already changed.
  if (alt) {
    sendMessage(target, MSG_CHAR, makePair(0, letter), letter);
  } else {
    sendMessage(target, MSG_CHAR, mp1, mp2);
  }
  return true;
}

MResult keyOfFocusWindow(WindowHandle hwnd, MParam mp1, MParam mp2) {
  const std::uint16_t key = lowWord(mp2);
  const std::uint16_t shift = lowWord(mp1);
  const bool alt = (shift & KF_ALT) != 0;
  const WindowHandle parent = parentOf(hwnd);
  if ((key & 0xFF) == '?') return askForHelp(hwnd);
  switch (key) {
    case KEY_ESC: pressCancel(parent); return 1;
    case KEY_ENTER: clickUnlessDisabled(queryDefaultButton(parent)); return 1;
    case KEY_CTRL_TAB: {
      const WindowHandle target = startOfNextGroup(parent, hwnd);
      if (target != kNoWindow && target != hwnd) setFocus(target);
      return 1;
    }
    case KEY_CTRL_F6: switchFrame((shift & KF_SHIFT) != 0); return 1;
    default: break;
  }
  for (const NavigationKey& n : kNavigationKeys) {
    if (n.key != key) continue;
    const WindowHandle target = nextFocusItem(parent, hwnd, alt ? n.codeWithAlt : n.code);
    if (target != kNoWindow) setFocus(target);
    return 1;
  }
  const WindowHandle client = queryActiveClient();
  if (client != kNoWindow) {
    const CommandId command = translateAccelerator(client, static_cast<std::uint16_t>(key & 0xFF00));
    if (command != 0) {
      sendMessage(client, MSG_COMMAND, command, 0);
      return 1;
    }
  }
  moveToMnemonic(hwnd, mp1, mp2, alt);
  return 1;
}

}  // namespace

std::string_view windowSystemRevision() { return kRevision; }

void showHelpIndex() {
  if (helpEnabled()) showHelpContext({});
}

MResult handleKey(WindowHandle hwnd, MParam mp1, MParam mp2) {
  const std::uint16_t key = lowWord(mp2);
  const std::uint16_t shift = lowWord(mp1);
  // 1. Special keys, wherever they arrive.
  if (key == kCtrlR && (shift & KF_SHIFT) != 0) {
    applyColourScheme(kRandomScheme);
    return 0;
  }
  if (key == kCtrlV && (shift & KF_SHIFT) != 0) {
    showVersionBox();
    return 0;
  }
  // Alt alone (and F10 for it) goes to the menu bar.
  if (key == KEY_ALT_PRESSED || key == KEY_ALT_RELEASED) {
    routeKeyToMenu(hwnd, mp1, mp2);
    return 0;
  }
  if (key == KEY_F1) return askForHelp(hwnd);
  // 2. The menu bar first while Alt is held or menu mode is on.
  if (routeKeyToMenu(hwnd, mp1, mp2)) return 0;
  // 3. Keys reach the active client first, then the focus window.
  const WindowHandle focus = queryFocus();
  if (focus != hwnd) {
    closeMenus();
    if (focus == kNoWindow || gForwardDepth >= kMaxForwardDepth) return 0;
    ++gForwardDepth;
    const MResult result = sendMessage(focus, MSG_CHAR, mp1, mp2);
    --gForwardDepth;
    return result;
  }
  // 4. This window has the focus.
  closeMenus();
  return keyOfFocusWindow(hwnd, mp1, mp2);
}

}  // namespace mivora::rud
