#pragma once
// The mouse: its state, the pointer, and the handler that turns the
// console's mouse events into the window system's mouse messages.  On a
// terminal the pointer is the terminal's own; its cell comes with each event.
#include <array>
#include <cstdint>

#include "cpmsrc/rud_types.h"
#include "platform/console.h"

namespace mivora::rud {

// Button bits as the driver reports them.
inline constexpr std::uint8_t kLeftButton = 1;
inline constexpr std::uint8_t kRightButton = 2;
inline constexpr std::uint8_t kMiddleButton = 4;

// The double-click time and the button swap are display settings
// (display_settings.h); the pointer cell is kept with the message queue,
// which stamps it on every message posted.
struct MouseState {
  bool present = false;      // without a mouse nothing here changes and no message occurs
  int buttonCount = 0;
  std::uint8_t buttons = 0;  // button bits held, as last reported
  int buttonsHeld = 0;       // presses not yet released
  bool buttonHeld = false;   // set by a press, cleared by a release; keys are thrown away meanwhile
  Point lastMoveCell{-1, -1};  // the cell of the last MSG_MOUSEMOVE posted
  std::uint32_t lastEventTicks = 0;
  int hides = 0;             // pointer hides nest; the pointer shows at 0

  void reset() { *this = MouseState{}; }
};

// The mouse in use.
MouseState& mouseState();

// Sets the mouse up: pointer at 0,0 and shown.
void initMouse(bool present);

// Shows or hides the pointer; hides nest, so each hide needs its show.
void showPointer(bool show);
// Moves the pointer to a cell (kept as the pointer cell; a terminal's
// pointer is moved only by the user).
void setPointerPos(int x, int y);
// The last pointer cell.
Point getPointerCell();

// The mouse messages of one console mouse event at time ticks, in the order
// they are queued: MSG_MOUSEMOVE when the pointer reached another cell, then
// one message per press or release (left, right, middle), each for window 0
// (the dispatcher routes it by the cell).  mp1 = (x, y) cell, mp2 = (event
// bits, button bits).  Updates the mouse state and the pointer cell.
// Returns how many messages were written.
using MouseMessages = std::array<QueuedMessage, 7>;
int mouseEventMessages(const platform::InputEvent& event, std::uint32_t ticks, MouseMessages& out);

// The mouse handler: queues the messages of one console mouse event.
void mouseHandler(const platform::InputEvent& event);

}  // namespace mivora::rud
