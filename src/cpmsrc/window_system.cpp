// Start and end of the window system, and the hand-over of console input to
// the keyboard and mouse handlers.
#include "cpmsrc/window_system.h"

#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/display_settings.h"
#include "cpmsrc/keyboard.h"
#include "cpmsrc/rud_state.h"
#include "cpmsrc/screen.h"
#include "platform/clock.h"

namespace mivora::rud {

using detail::state;

// The four hooks are copied out before resetState and written back after it. Video starts only
// after the console has, and the console is stopped again if video fails, so a false return leaves
// nothing running.
bool initWindowSystem(platform::Console& console) {
  // What other layers plugged in before the start stays plugged in.
  const detail::RudState& old = state();
  const InputHandler keyboard = old.keyboardHandler;
  const InputHandler mouse = old.mouseHandler;
  const QuestionHook question = old.exitQuestion;
  const FatalErrorHook fatal = old.fatalHook;
  detail::resetState();
  auto& s = state();
  s.keyboardHandler = keyboard;
  s.mouseHandler = mouse;
  s.exitQuestion = question;
  s.fatalHook = fatal;

  if (!console.start()) return false;
  if (!initVideo(console)) {
    console.stop();
    return false;
  }
  // Set only after both starts succeed, so windowSystemConsole stays null after a failed start.
  s.console = &console;
  // The class table is cleared before the dialog and control classes are installed into it.
  initClassTable();
  installDialogClasses();
  installControlClasses();
  initWindowTable();
  // The desktop spans the screen so that invalidating it repaints everything.
  s.windows[kDesktop].rect = kScreenRect;
  s.startTicks = platform::clock().ticks();
  initDisplaySettings();
  installInputHandlers(console);
  return true;
}

// Returns at once when no console is set, so calling it twice, or after a failed start, does
// nothing. The tables are not cleared.
void termWindowSystem() {
  auto& s = state();
  if (s.console == nullptr) return;
  restoreVideo();
  s.console->stop();
  s.console = nullptr;
}

platform::Console* windowSystemConsole() { return state().console; }

// Each setter returns the hook it replaced, so a caller can chain to it or put it back later.
InputHandler setKeyboardHandler(InputHandler handler) {
  const InputHandler previous = state().keyboardHandler;
  state().keyboardHandler = handler;
  return previous;
}

EndRequestHook setEndRequestHook(EndRequestHook hook) {
  EndRequestHook previous = state().endRequestHook;
  state().endRequestHook = hook;
  return previous;
}

InputHandler setMouseHandler(InputHandler handler) {
  const InputHandler previous = state().mouseHandler;
  state().mouseHandler = handler;
  return previous;
}

QuestionHook setExitQuestionHook(QuestionHook hook) {
  const QuestionHook previous = state().exitQuestion;
  state().exitQuestion = hook;
  return previous;
}

namespace detail {

// Key and mouse events are dropped when no handler is set. An end request with no hook posts
// MSG_QUIT to the desktop with 1 as the second parameter.
void deliverInput(const platform::InputEvent& event) {
  auto& s = state();
  switch (event.kind) {
    case platform::InputEvent::Kind::Key:
      if (s.keyboardHandler != nullptr) s.keyboardHandler(event);
      break;
    case platform::InputEvent::Kind::Mouse:
      if (s.mouseHandler != nullptr) s.mouseHandler(event);
      break;
    case platform::InputEvent::Kind::Break: setBreakPending(); break;
    case platform::InputEvent::Kind::Resize: invalidateScreen(); break;
    case platform::InputEvent::Kind::End:
      if (s.endRequestHook != nullptr) {
        s.endRequestHook(event.key);
      } else {
        postMessage(kDesktop, MSG_QUIT, 0, 1);
      }
      break;
  }
}

}  // namespace detail

}  // namespace mivora::rud
