#include "startup/desktop_window.h"

#include "cpmsrc/commands.h"
#include "cpmsrc/default_window_proc.h"
#include "cpmsrc/keyboard.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"

namespace mivora::startup {

namespace {

rud::MResult onCommand(rud::CommandId command) {
  switch (command) {
    case rud::CMD_HELP_INDEX:
    case rud::CMD_HELP_GENERAL: rud::showCommandHelp(command); return 1;
    case rud::CMD_FILE_EXIT:
      // Nothing is open that could be saved: the program ends.
      rud::postMessage(rud::kDesktop, rud::MSG_QUIT, 0, 1);
      return 1;
    default: return 0;
  }
}

// F1: the keyboard handling asks the active client for help, and there is
// none; the desktop asks itself, with the command of an open menu's entry.
rud::MResult askForHelp() {
  rud::MParam command = rud::sendMessage(rud::queryFocus(), rud::MSG_MENU_QUERYSELID, 0, 0);
  if (command == -1) command = 0;
  rud::postMessage(rud::kDesktop, rud::MSG_HELP, command, 0);
  return 0;
}

}  // namespace

rud::MResult desktopProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  switch (msg) {
    case rud::MSG_CHAR:
      if (rud::lowWord(mp2) == rud::KEY_F1 && rud::queryActiveClient() == rud::kNoWindow) return askForHelp();
      return rud::defWindowProc(hwnd, msg, mp1, mp2);
    case rud::MSG_COMMAND: return onCommand(static_cast<rud::CommandId>(rud::lowSigned(mp1)));
    case rud::MSG_HELP:
      // A command's help (F1 on a menu entry), else the list of topics.
      rud::showCommandHelp(static_cast<rud::CommandId>(rud::lowSigned(mp1)));
      return 1;
    default: return 0;
  }
}

void installDesktopProcedure() { rud::setClassEntry(rud::CLASS_DESKTOP, rud::CLASS_WINDOW, desktopProc); }

}  // namespace mivora::startup
