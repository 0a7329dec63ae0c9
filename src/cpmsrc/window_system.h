#pragma once
// Starting and stopping the window system, and the places where the layers
// above and beside the core plug in: the console, the keyboard and mouse
// handlers, the exit question and the desktop colour.
#include <cstdint>

#include "cpmsrc/fatal_error.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/rud_types.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "platform/console.h"

namespace mivora::rud {

// Builds the class and window tables and the desktop, clears queue and
// timers and starts the console.  False when the console cannot be used.
bool initWindowSystem(platform::Console& console);
// Stops the console; the tables stay readable until the next start.
void termWindowSystem();
// The console in use; null before the start and after the end.
platform::Console* windowSystemConsole();

// getMessage turns each console event into queued messages through these:
// keys and mouse events go to the keyboard and mouse handlers (which post
// with appendMessage; the start installs them), a break sets the break flag,
// a resize repaints all.
using InputHandler = void (*)(const platform::InputEvent& event);
InputHandler setKeyboardHandler(InputHandler handler);
InputHandler setMouseHandler(InputHandler handler);

// The program is asked to end (its terminal closed, SIGTERM): the hook gets
// the signal and ends the program in its own way; without one the loops end.
using EndRequestHook = void (*)(int signal);
EndRequestHook setEndRequestHook(EndRequestHook hook);

// Asks "Do you want to exit the program?" for Ctrl+Break: receives the text
// and caption string ids and the message-box style, returns the button id.
// Without a hook a message box asks.
using QuestionHook = int (*)(int textId, int captionId, std::uint32_t style);
QuestionHook setExitQuestionHook(QuestionHook hook);
inline constexpr int kYesButton = -6;
inline constexpr std::uint32_t kExitQuestionStyle = 0x14;  // Yes/No, question icon

}  // namespace mivora::rud
