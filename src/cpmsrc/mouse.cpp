// Mouse state, the pointer and the mouse handler.
#include "cpmsrc/mouse.h"

#include <algorithm>

#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/screen.h"

namespace mivora::rud {

namespace {

MouseState theMouse;

// A mouse driver reports three buttons at most.
constexpr int kButtonCount = 3;

// Driver event bits after the move bit, in order, with the message each gives
// and whether it is a press.
struct ButtonEvent {
  std::uint8_t bit;
  MessageId msg;
  bool press;
};
constexpr ButtonEvent kButtonEvents[] = {
    {platform::kMouseLeftDown, MSG_BUTTON1DOWN, true},   {platform::kMouseLeftUp, MSG_BUTTON1UP, false},
    {platform::kMouseRightDown, MSG_BUTTON2DOWN, true},  {platform::kMouseRightUp, MSG_BUTTON2UP, false},
    {platform::kMouseMiddleDown, MSG_BUTTON3DOWN, true}, {platform::kMouseMiddleUp, MSG_BUTTON3UP, false},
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
  theMouse.buttonCount = present ? kButtonCount : 0;
  setPointerCell(Point{0, 0});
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
  setPointerCell(clampToScreen(x, y));
}

Point getPointerCell() { return pointerCell(); }

// Lines one notch of the wheel scrolls.
constexpr int kWheelLines = 3;

int mouseEventMessages(const platform::InputEvent& event, std::uint32_t ticks, MouseMessages& out) {
  if (!theMouse.present || event.kind != platform::InputEvent::Kind::Mouse) return 0;
  const Point cell = clampToScreen(event.x, event.y);
  setPointerCell(cell);
  theMouse.buttons = event.buttons;
  theMouse.lastEventTicks = ticks;

  QueuedMessage m;
  m.hwnd = kNoWindow;
  m.mp1 = makePair(cell.x, cell.y);
  m.mp2 = makePair(event.events, event.buttons);
  m.time = ticks;
  m.x = cell.x;
  m.y = cell.y;
  int count = 0;
  if ((event.events & platform::kMouseWheel) != 0) {
    m.msg = MSG_MOUSEWHEEL;
    m.mp2 = event.wheel * kWheelLines;
    out[static_cast<std::size_t>(count++)] = m;
    return count;
  }
  if ((event.events & platform::kMouseMoved) != 0 && cell != theMouse.lastMoveCell) {
    theMouse.lastMoveCell = cell;
    m.msg = MSG_MOUSEMOVE;
    out[static_cast<std::size_t>(count++)] = m;
  }
  for (const ButtonEvent& b : kButtonEvents) {
    if ((event.events & b.bit) == 0) continue;
    m.msg = b.msg;
    out[static_cast<std::size_t>(count++)] = m;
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

void mouseHandler(const platform::InputEvent& event) {
  MouseMessages messages;
  const int count = mouseEventMessages(event, tickCount(), messages);
  for (int i = 0; i < count; ++i) appendMessage(messages[static_cast<std::size_t>(i)]);
}

}  // namespace mivora::rud
