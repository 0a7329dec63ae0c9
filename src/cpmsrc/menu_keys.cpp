// Keys and the menus: which letter a key stands for, and the part of the
// default keyboard handling that hands keys to the menu bar first.
#include "cpmsrc/keyboard.h"
#include "cpmsrc/keyboard_case.h"
#include "cpmsrc/menu_internal.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/windows.h"

namespace mivora::rud {

std::uint8_t menuHotLetter(std::string_view text) {
  const std::size_t tilde = text.find('~');
  if (tilde == std::string_view::npos || tilde + 1 >= text.size()) return 0;
  return upperCaseChar(static_cast<std::uint8_t>(text[tilde + 1]));
}

std::uint8_t keyLetter(std::uint16_t keyCode) {
  const std::uint8_t ch = keyCharacter(keyCode);
  // Alt+letter comes without a character: the key's place names the letter.
  if (ch == 0) return letterOfScan(keyScanCode(keyCode));
  if (ch < 0x20 || ch == 0x7F) return 0;  // Enter, Esc, Tab, Ctrl+letters
  return upperCaseChar(ch);
}

bool routeKeyToMenu(WindowHandle hwnd, MParam mp1, MParam mp2) {
  const std::uint16_t key = lowWord(mp2);
  const std::uint16_t flags = lowWord(mp1);
  const WindowHandle capture = queryCapture();
  // A dialog or a drag holds the mouse: the menus stay out of its way.
  const bool captured = capture != kNoWindow && !menu_detail::isMenuWindow(capture);
  const WindowHandle modeBar = menu_detail::menuModeBar();
  const WindowHandle bar = modeBar != kNoWindow ? modeBar : menuBarFor(hwnd);

  if (key == KEY_ALT_PRESSED || key == KEY_ALT_RELEASED) {
    if (!captured) sendMessage(bar, MSG_CHAR, mp1, mp2);
    return true;
  }
  // F10 stands in for pressing and releasing Alt alone: terminals that
  // cannot report a bare Alt still enter and leave menu mode.
  if (key == KEY_F10 && (flags & (KF_SHIFT | KF_CTRL | KF_ALT)) == 0) {
    if (!captured) {
      sendMessage(bar, MSG_CHAR, makePair(0, KEY_ALT_PRESSED & 0xFF00), KEY_ALT_PRESSED);
      sendMessage(bar, MSG_CHAR, makePair(0, KEY_ALT_RELEASED & 0xFF00), KEY_ALT_RELEASED);
    }
    return true;
  }
  if (captured || bar == kNoWindow) return false;
  if ((flags & KF_ALT) == 0 && modeBar == kNoWindow) return false;
  const MResult taken = sendMessage(bar, MSG_CHAR, mp1, mp2);
  return taken != 0 || modeBar != kNoWindow || menuModeActive();
}

}  // namespace mivora::rud
