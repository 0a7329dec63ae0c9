// The keyboard handler: console key events become MSG_CHAR messages.
#include "cpmsrc/keyboard.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/mouse.h"
#include "cpmsrc/window_system.h"

namespace mivora::rud {

namespace {

constexpr std::uint16_t kCtrlZ = 0x2C1A;

// Ctrl+Z stops the program, as it stops other full-screen terminal programs,
// unless a key table of the program gives it a meaning of its own.
bool isStopKey(const platform::InputEvent& event) {
  return event.key == kCtrlZ && (event.shift & KF_CTRL) != 0 && !anyAcceleratorFor(event.key, event.shift);
}

}  // namespace

std::optional<QueuedMessage> keyEventMessage(const platform::InputEvent& event) {
  if (event.kind != platform::InputEvent::Kind::Key || event.key == 0) return std::nullopt;
  // A key typed while a mouse button is down would act on whatever the drag
  // is doing; it is thrown away.
  if (mouseState().buttonHeld) return std::nullopt;
  QueuedMessage m;
  m.hwnd = kActiveClientHandle;
  m.msg = MSG_CHAR;
  m.mp1 = makePair(event.shift & (KF_SHIFT | KF_CTRL | KF_ALT | KF_PASTED), event.key & 0xFF00);
  m.mp2 = event.key;
  return m;
}

void keyboardHandler(const platform::InputEvent& event) {
  if (event.kind == platform::InputEvent::Kind::Key && isStopKey(event)) {
    if (platform::Console* console = windowSystemConsole()) console->stopProgram();
    return;
  }
  std::optional<QueuedMessage> m = keyEventMessage(event);
  if (!m) return;
  m->time = tickCount();
  m->x = getPointerCell().x;
  m->y = getPointerCell().y;
  appendMessage(*m);
}

void installInputHandlers(const platform::Console& console) {
  initMouse(console.hasMouse());
  setKeyboardHandler(keyboardHandler);
  setMouseHandler(mouseHandler);
}

}  // namespace mivora::rud
