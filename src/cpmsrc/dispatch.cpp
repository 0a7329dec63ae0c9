// dispatchMessage: mouse messages go to the capture window or the frame under
// the pointer, with the button swap and double clicks applied; everything
// else goes to its window.
#include "cpmsrc/display_settings.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/rud_state.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"

namespace mivora::rud {

using detail::state;

namespace {

struct ButtonSwap {
  MessageId left;
  MessageId right;
};
// Exchanges buttons 1 and 2 for press, release and double click; button 3 has no entry and passes
// unchanged.
constexpr ButtonSwap kButtonSwaps[] = {
    {MSG_BUTTON1DOWN, MSG_BUTTON2DOWN}, {MSG_BUTTON1UP, MSG_BUTTON2UP}, {MSG_BUTTON1DBLCLK, MSG_BUTTON2DBLCLK}};

MessageId swapButtons(MessageId msg) {
  for (const ButtonSwap& s : kButtonSwaps) {
    if (msg == s.left) return s.right;
    if (msg == s.right) return s.left;
  }
  return msg;
}

struct DoubleClick {
  MessageId press;
  MessageId doubleClick;
};
constexpr DoubleClick kDoubleClicks[] = {
    {MSG_BUTTON1DOWN, MSG_BUTTON1DBLCLK}, {MSG_BUTTON2DOWN, MSG_BUTTON2DBLCLK}, {MSG_BUTTON3DOWN, MSG_BUTTON3DBLCLK}};

// The double-click entry of a button press; nullptr for moves, releases and every other message.
const DoubleClick* pressOf(MessageId msg) {
  for (const DoubleClick& d : kDoubleClicks) {
    if (d.press == msg) return &d;
  }
  return nullptr;
}

}  // namespace

MResult dispatchMessage(const QueuedMessage& message) {
  auto& s = state();
  const DisplaySettings& settings = displaySettings();
  // A remembered press older than doubleClickTicks is forgotten first, even for a message with msg
  // 0: with 7 ticks, a press at 100 and a message at 108 gives 8 > 7.
  if (message.time - s.lastPress.time > static_cast<std::uint32_t>(settings.doubleClickTicks)) {
    s.lastPress.window = kNoWindow;
  }
  if (message.msg == 0) return 0;

  MessageId msg = message.msg;
  // Swapping comes before double-click detection, so lastPress holds the swapped ids.
  if (settings.rightButtonActive) msg = swapButtons(msg);

  WindowHandle target = message.hwnd;
  MParam mp1 = message.mp1;
  const Point cell{message.x, message.y};
  // Mouse messages 112..120; double clicks are made here, never queued.
  if (msg >= MSG_MOUSEMOVE && msg <= MSG_BUTTON3UP) {
    const DoubleClick* press = pressOf(msg);
    if (press != nullptr) closeMenus();
    s.lastButtons = highWord(message.mp2);
    // A capture window takes every mouse message; otherwise the window under the pointer, or its
    // frame when that is not the desktop.
    target = s.capture;
    if (target == kNoWindow) {
      target = windowFromPoint(cell);
      if (target == kNoWindow) return 0;
      const WindowHandle frame = queryWindow(target, QW_FRAME);
      if (frame != kDesktop) target = frame;
    }
    const WindowRecord* w = windowRecord(target);
    if (w == nullptr) return 0;
    // Makes mp1 the pointer cell relative to the target: pointer at (10, 5) over a window at (4,
    // 2) gives (6, 3).
    mp1 = makePair(cell.x - w->rect.x, cell.y - w->rect.y);

    if (press != nullptr) {
      // The same button pressed again on the same cell before the time runs out becomes a double
      // click; clearing lastPress makes a third press start a new pair.
      if (s.lastPress.msg == msg && s.lastPress.window != kNoWindow && s.lastPress.cell == cell) {
        s.lastPress.window = kNoWindow;
        msg = press->doubleClick;
      } else {
        s.lastPress = {target, msg, message.time, cell};
      }
    }
  }
  if (msg == MSG_MOUSEWHEEL) {
    // The window under the pointer, unless a dialog holds the mouse elsewhere.
    target = windowFromPoint(cell);
    if (target == kNoWindow || (s.capture != kNoWindow && !isDescendant(s.capture, target))) return 0;
    const WindowRecord* w = windowRecord(target);
    mp1 = makePair(cell.x - w->rect.x, cell.y - w->rect.y);
  }
  // Every message that reaches sendMessage leaves its time, cell and target here.
  s.lastMessageTime = message.time;
  s.lastMessageCell = cell;
  s.lastMessageTarget = target;
  return sendMessage(target, msg, mp1, message.mp2);
}

// which 1..3 read mouse buttons from lastButtons (bits 1, 2, 4), 9..11 the Shift, Ctrl and Alt
// flags of the last key; 0x8000 when down, 0 when up or for any other which.
int queryKeyState(WindowHandle, int which) {
  const auto& s = state();
  struct Source {
    int which;
    bool keyboard;
    std::uint16_t bit;
  };
  static constexpr Source kSources[] = {{1, false, 1},         {2, false, 2},        {3, false, 4},
                                        {9, true, KF_SHIFT},  {10, true, KF_CTRL}, {11, true, KF_ALT}};
  for (const Source& src : kSources) {
    if (src.which != which) continue;
    const std::uint16_t bits = src.keyboard ? s.lastKeyFlags : s.lastButtons;
    return (bits & src.bit) != 0 ? 0x8000 : 0;
  }
  return 0;
}

}  // namespace mivora::rud
