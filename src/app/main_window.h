#pragma once
// The main window: the eight record-function buttons along the bottom of the
// screen, and the procedure that carries out every program-wide command.
// Record views pass the messages they do not handle to mainWindowProc.
#include "cpmsrc/commands.h"
#include "cpmsrc/rud_types.h"

namespace mivora::app {

rud::MResult mainWindowProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2);
// Carries out a command for the window that received it (dialogs are owned by it).
rud::MResult dispatchCommand(rud::WindowHandle owner, rud::CommandId command);
// The help context of a program-wide command ("" for the help index), or
// nothing when the command has none.
const char* helpForCommand(rud::CommandId command);

// Creates the main window; its client, 0 on failure.
rud::WindowHandle createMainWindow();

// The whole menu as the main window wants it: File, Transfer and Options
// enabled, Edit and Search disabled, then the low-memory rule.
void resetMenuForMainWindow();
// Disables the memory-hungry commands while memory is low.
void applyLowMemoryMenu();
// Enables or disables the function buttons (and their record types) after
// the selected model's features.
void applyModelFeatures();
// Opens the view the store's contents suggest, when no view is open.
void openDefaultView();

}  // namespace mivora::app
