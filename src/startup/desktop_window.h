#pragma once
// The desktop as the program's window until the main window exists: the
// window system's desktop answers nothing, so keys, menu commands and help
// requests that find no active client would be lost.  This procedure gives
// the desktop the default keyboard handling (menus, F1) and carries out the
// help and Exit commands of the main menu.
#include "cpmsrc/rud_types.h"

namespace mivora::startup {

rud::MResult desktopProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2);
// Puts desktopProc into the desktop's class.
void installDesktopProcedure();

}  // namespace mivora::startup
