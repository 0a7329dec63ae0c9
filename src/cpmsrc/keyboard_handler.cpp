// The keyboard handler: console key events become MSG_CHAR messages.
#include "cpmsrc/keyboard.h"
#include "cpmsrc/mouse.h"

namespace mivora::rud {

namespace {

// The window system's message number for a key.
constexpr std::uint16_t kCharMessage = 122;  // MSG_CHAR

}  // namespace

std::optional<InputMessage> keyEventMessage(const platform::InputEvent& event) {
  if (event.kind != platform::InputEvent::Kind::Key || event.key == 0) return std::nullopt;
  // A key typed while a mouse button is down would act on whatever the drag
  // is doing; it is thrown away.
  if (mouseState().buttonHeld) return std::nullopt;
  const std::uint16_t flags = event.shift & (KF_SHIFT | KF_CTRL | KF_ALT);
  return InputMessage{kActiveClientHandle, kCharMessage, packInputPair(flags, event.key & 0xFF00), event.key};
}

}  // namespace mivora::rud
