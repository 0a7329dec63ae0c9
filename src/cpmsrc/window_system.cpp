// Start and end of the window system, and the hand-over of console input to
// the keyboard and mouse handlers.
#include "cpmsrc/window_system.h"

#include "cpmsrc/rud_state.h"
#include "cpmsrc/screen.h"
#include "platform/clock.h"

namespace mivora::rud {

using detail::state;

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
  s.console = &console;
  initClassTable();
  initWindowTable();
  // The desktop spans the screen so that invalidating it repaints everything.
  s.windows[kDesktop].rect = kScreenRect;
  s.startTicks = platform::clock().ticks();
  return true;
}

void termWindowSystem() {
  auto& s = state();
  if (s.console == nullptr) return;
  restoreVideo();
  s.console->stop();
  s.console = nullptr;
}

platform::Console* windowSystemConsole() { return state().console; }

InputHandler setKeyboardHandler(InputHandler handler) {
  const InputHandler previous = state().keyboardHandler;
  state().keyboardHandler = handler;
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

void plainKeyboardHandler(const platform::InputEvent& event) {
  QueuedMessage m;
  m.hwnd = kActiveClientHandle;
  m.msg = MSG_CHAR;
  m.mp1 = makePair(event.shift, event.key & 0xFF00);
  m.mp2 = event.key;
  m.time = tickCount();
  m.x = pointerCell().x;
  m.y = pointerCell().y;
  appendMessage(m);
}

void plainMouseHandler(const platform::InputEvent& event) {
  struct EventMessage {
    std::uint8_t bit;
    MessageId msg;
  };
  static constexpr EventMessage kEvents[] = {
      {platform::kMouseMoved, MSG_MOUSEMOVE},          {platform::kMouseLeftDown, MSG_BUTTON1DOWN},
      {platform::kMouseLeftUp, MSG_BUTTON1UP},          {platform::kMouseRightDown, MSG_BUTTON2DOWN},
      {platform::kMouseRightUp, MSG_BUTTON2UP},         {platform::kMouseMiddleDown, MSG_BUTTON3DOWN},
      {platform::kMouseMiddleUp, MSG_BUTTON3UP}};
  const Point cell{event.x, event.y};
  const bool moved = !(cell == pointerCell());
  setPointerCell(cell);
  for (const EventMessage& e : kEvents) {
    if ((event.events & e.bit) == 0) continue;
    if (e.msg == MSG_MOUSEMOVE && !moved) continue;
    QueuedMessage m;
    m.msg = e.msg;
    m.mp1 = makePair(cell.x, cell.y);
    m.mp2 = makePair(event.events, event.buttons);
    m.time = tickCount();
    m.x = cell.x;
    m.y = cell.y;
    appendMessage(m);
  }
}

namespace detail {

void deliverInput(const platform::InputEvent& event) {
  auto& s = state();
  switch (event.kind) {
    case platform::InputEvent::Kind::Key:
      (s.keyboardHandler != nullptr ? s.keyboardHandler : plainKeyboardHandler)(event);
      break;
    case platform::InputEvent::Kind::Mouse:
      (s.mouseHandler != nullptr ? s.mouseHandler : plainMouseHandler)(event);
      break;
    case platform::InputEvent::Kind::Break: setBreakPending(); break;
    case platform::InputEvent::Kind::Resize: invalidateScreen(); break;
  }
}

}  // namespace detail

}  // namespace mivora::rud
