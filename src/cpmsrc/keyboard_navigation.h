#pragma once
// The keyboard half of defWindowProc, and what it shares with the rest.
#include "cpmsrc/rud_types.h"

namespace mivora::rud {

// MSG_CHAR in defWindowProc.
MResult handleKey(WindowHandle hwnd, MParam mp1, MParam mp2);
// Shows the help index, when help is enabled and a help system is present.
void showHelpIndex();

}  // namespace mivora::rud
