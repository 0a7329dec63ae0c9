// Mouse state, the pointer and the mouse handler.
#include "cpmsrc/mouse.h"

#include <algorithm>

namespace mivora::rud {

namespace {

MouseState theMouse;

// The window system's mouse message numbers.
constexpr std::uint16_t kMouseMoveMessage = 112;  // MSG_MOUSEMOVE

// Driver event bits after the move bit, in order, with the message each gives
// and whether it is a press.
struct ButtonEvent {
  std::uint8_t bit;
  std::uint16_t msg;
  bool press;
};
constexpr ButtonEvent kButtonEvents[] = {
    {platform::kMouseLeftDown, 113, true},     // MSG_BUTTON1DOWN
    {platform::kMouseLeftUp, 114, false},      // MSG_BUTTON1UP
    {platform::kMouseRightDown, 116, true},    // MSG_BUTTON2DOWN
    {platform::kMouseRightUp, 117, false},     // MSG_BUTTON2UP
    {platform::kMouseMiddleDown, 119, true},   // MSG_BUTTON3DOWN
    {platform::kMouseMiddleUp, 120, false},    // MSG_BUTTON3UP
};

Point clampToScreen(int x, int y) {
  const ScreenDescription& s = screen();
  return Point{static_cast<std::int16_t>(std::clamp(x, 0, s.columns - 1)),
               static_cast<std::int16_t>(std::clamp(y, 0, s.rows - 1))};
}

}  // namespace

MouseState& mouseState() { return theMouse; }

void initMouse(bool present) {
  theMouse.reset();
  theMouse.present = present;
  theMouse.buttonCount = present ? 3 : 0;
}

void showPointer(bool show) {
  if (!theMouse.present) return;
  if (show) {
    if (theMouse.hides > 0) --theMouse.hides;
  } else {
    ++theMouse.hides;
  }
}

void setPointerPos(int x, int y) {
  if (!theMouse.present) return;
  theMouse.cell = clampToScreen(x, y);
}

Point getPointerCell() { return theMouse.cell; }

int mouseEventMessages(const platform::InputEvent& event, std::uint32_t ticks, MouseMessages& out) {
  if (!theMouse.present || event.kind != platform::InputEvent::Kind::Mouse) return 0;
  theMouse.cell = clampToScreen(event.x, event.y);
  theMouse.buttons = event.buttons;
  theMouse.lastEventTicks = ticks;
  const std::intptr_t where = packInputPair(theMouse.cell.x, theMouse.cell.y);
  const std::intptr_t what = packInputPair(event.events, event.buttons);
  int count = 0;
  if ((event.events & platform::kMouseMoved) != 0 && theMouse.cell != theMouse.lastMoveCell) {
    theMouse.lastMoveCell = theMouse.cell;
    out[static_cast<std::size_t>(count++)] = InputMessage{0, kMouseMoveMessage, where, what};
  }
  for (const ButtonEvent& b : kButtonEvents) {
    if ((event.events & b.bit) == 0) continue;
    out[static_cast<std::size_t>(count++)] = InputMessage{0, b.msg, where, what};
    theMouse.buttonHeld = b.press;
    theMouse.buttonsHeld = std::max(0, theMouse.buttonsHeld + (b.press ? 1 : -1));
  }
  // A terminal may lose a release (the button let go outside its window);
  // once it reports no button held the keyboard is free again.
  if (event.buttons == 0) {
    theMouse.buttonHeld = false;
    theMouse.buttonsHeld = 0;
  }
  return count;
}

}  // namespace mivora::rud
