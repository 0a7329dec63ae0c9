// sendMessage, postMessage and the 64-slot queue.  Paint requests never enter
// the queue; they are merged into the dirty rectangle.
#include <array>

#include "cpmsrc/messages.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/rud_state.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/fatal_error.h"
#include "platform/clock.h"

namespace mivora::rud {

using detail::state;

namespace {

// Above this many queued messages, input is refused so that the last 20
// slots stay free for timers, quits and the application's own messages.
constexpr int kInputRefusalLevel = 43;

// The messages that count as user input: the pointer move, the three buttons' presses and
// releases, and MSG_CHAR. Double clicks and the wheel are not listed, so they are queued even
// above the refusal level and are not moved behind postAheadOfInput's message.
constexpr MessageId kRefusedWhenBusy[] = {MSG_MOUSEMOVE,   MSG_BUTTON1DOWN, MSG_BUTTON1UP, MSG_BUTTON2DOWN,
                                          MSG_BUTTON2UP,   MSG_BUTTON3DOWN, MSG_BUTTON3UP, MSG_CHAR};

bool isRefusedWhenBusy(MessageId msg) {
  for (MessageId m : kRefusedWhenBusy) {
    if (m == msg) return true;
  }
  return false;
}

}  // namespace

// The procedure runs at once, outside the queue. classNowExecuting is saved and restored around
// the call, so after a nested send to another class the caller's class is current again.
MResult sendMessage(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  const WindowRecord* w = windowRecord(hwnd);
  if (w == nullptr) return 0;
  const ClassEntry* entry = classEntry(w->classId);
  if (entry == nullptr || entry->proc == nullptr) return 0;
  auto& s = state();
  const std::uint16_t saved = s.classNowExecuting;
  s.classNowExecuting = w->classId;
  const MResult result = entry->proc(hwnd, msg, mp1, mp2);
  s.classNowExecuting = saved;
  return result;
}

// For MSG_PAINT, mp1 is read as a pointer to a screen Rect. With mp1 0 the window's rect is
// invalidated, one column and row wider for WS_SHADOW. It returns 1 even when appendMessage
// refused or lost the message.
int postMessage(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg == MSG_PAINT) {
    if (mp1 != 0) {
      invalidateRect(*reinterpret_cast<const Rect*>(mp1));
    } else if (const WindowRecord* w = windowRecord(hwnd)) {
      invalidateRect((w->style & WS_SHADOW) != 0 ? withShadow(w->rect) : w->rect);
    }
    return 1;
  }
  QueuedMessage m;
  m.hwnd = hwnd;
  m.msg = msg;
  m.mp1 = mp1;
  m.mp2 = mp2;
  // Each message carries its posting time and the pointer cell of that moment, not those of its
  // dispatch.
  m.time = tickCount();
  m.x = state().pointer.x;
  m.y = state().pointer.y;
  appendMessage(m);
  return 1;
}

// It posts normally and then rewrites the queue in place. Example: with [CHAR a, TIMER, CHAR b]
// queued and X posted, the queue becomes [TIMER, X, CHAR a, CHAR b]. It returns false when the
// post did not add exactly one message.
bool postAheadOfInput(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  auto& s = state();
  const int before = s.count;
  postMessage(hwnd, msg, mp1, mp2);
  if (s.count != before + 1) return false;
  // The queue again: the other messages in their order, this one, then the
  // input in its order.
  std::array<QueuedMessage, kQueueSize> input{};
  int inputCount = 0;
  int kept = 0;
  // slot(i) is the i-th oldest message, counted from head and wrapping at kQueueSize.
  const auto slot = [&](int i) -> QueuedMessage& { return s.queue[static_cast<std::size_t>((s.head + i) % kQueueSize)]; };
  // The new message is copied out before the rewrite, because slot(kept) can reach its slot.
  const QueuedMessage posted = slot(before);
  for (int i = 0; i < before; ++i) {
    const QueuedMessage m = slot(i);
    if (isRefusedWhenBusy(m.msg)) {
      input[static_cast<std::size_t>(inputCount++)] = m;
    } else {
      slot(kept++) = m;
    }
  }
  slot(kept++) = posted;
  // Exactly before + 1 slots are written again, so head, tail and count stay valid unchanged.
  for (int i = 0; i < inputCount; ++i) slot(kept++) = input[static_cast<std::size_t>(i)];
  return true;
}

// The full-ring check comes first and is fatal. Refusal of input is silent: with count 44, a
// MSG_CHAR returns false and a MSG_TIMER is still queued.
bool appendMessage(const QueuedMessage& message) {
  auto& s = state();
  const int newTail = (s.tail + 1) % kQueueSize;
  // The ring keeps one slot between tail and head, so it holds at most 63.
  if (newTail == s.head || s.count >= kQueueSize) {
    fatalError(FE_QUEUE_FULL);
    return false;
  }
  if (s.count > kInputRefusalLevel && isRefusedWhenBusy(message.msg)) return false;
  s.queue[static_cast<std::size_t>(s.tail)] = message;
  s.tail = newTail;
  ++s.count;
  if (s.count > s.highWater) s.highWater = s.count;
  return true;
}

int queuedMessageCount() { return state().count; }
bool queueRefusesInput() { return state().count > kInputRefusalLevel; }
int queueHighWater() { return state().highWater; }

// Matches are blanked by setting msg to 0 rather than removed, so count and order stay as they
// were. PURGE_NONE or an unknown field matches everything that passes the hwnd and msg filters.
// value is compared as 16 bits, so -1 matches 0xFFFF.
void purgeMessages(WindowHandle hwnd, MessageId msg, int value, int field) {
  auto& s = state();
  for (int i = 0, slot = s.head; i < s.count; ++i, slot = (slot + 1) % kQueueSize) {
    QueuedMessage& m = s.queue[static_cast<std::size_t>(slot)];
    if (m.msg == 0) continue;
    if (hwnd != kNoWindow && m.hwnd != hwnd) continue;
    if (msg != 0 && m.msg != msg) continue;
    const auto word = static_cast<std::uint16_t>(value);
    bool matches = true;
    switch (field) {
      case PURGE_MP1_LOW: matches = lowWord(m.mp1) == word; break;
      case PURGE_MP1_HIGH: matches = highWord(m.mp1) == word; break;
      case PURGE_MP2_LOW: matches = lowWord(m.mp2) == word; break;
      case PURGE_MP2_HIGH: matches = highWord(m.mp2) == word; break;
      default: break;
    }
    if (matches) m.msg = 0;
  }
}

// The window is reached before its children, depth first in sibling order. An unknown hwnd still
// gives 1.
int broadcastMessage(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2, int sendFlag) {
  const WindowRecord* w = windowRecord(hwnd);
  if (w == nullptr) return 1;
  if ((sendFlag & 1) != 0) {
    sendMessage(hwnd, msg, mp1, mp2);
  } else {
    postMessage(hwnd, msg, mp1, mp2);
  }
  // The next sibling is read before recursing: a procedure may destroy its
  // own children while handling the message.
  for (WindowHandle child = w->firstChild; child != kNoWindow;) {
    const WindowRecord* c = windowRecord(child);
    if (c == nullptr) break;
    const WindowHandle next = c->nextSibling;
    broadcastMessage(child, msg, mp1, mp2, sendFlag);
    child = next;
  }
  return 1;
}

// Unsigned subtraction keeps the difference right across one wrap of the platform counter.
std::uint32_t tickCount() { return platform::clock().ticks() - state().startTicks; }

void setBreakPending() { state().breakPending = true; }
bool breakPending() { return state().breakPending; }

Point pointerCell() { return state().pointer; }
void setPointerCell(Point p) { state().pointer = p; }

}  // namespace mivora::rud
