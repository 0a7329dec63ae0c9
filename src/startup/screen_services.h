#pragma once
// The start sequence's services for the program on a screen: the window
// system on a console, the desktop with the main menu, help, the display
// options, reports in message boxes, and the message loop.
#include <string>

#include "platform/console.h"
#include "startup/start_sequence.h"

namespace mivora::startup {

// Services that run the window system on console (which must outlive them).
StartupServices screenServices(platform::Console& console);

// A report in a message box over the desktop, help switched off while it is
// shown: "Warning" with the figure icon, else "Error" with the exclamation mark.
void showMessage(const std::string& text, bool warning);

}  // namespace mivora::startup
