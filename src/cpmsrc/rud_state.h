#pragma once
// The window system's one state object: tables, queue, timers and the system
// state.  Only the window system's own files include this.
#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <vector>

#include "cpmsrc/message_loop.h"
#include "cpmsrc/rud_types.h"
#include "cpmsrc/window_system.h"
#include "cpmsrc/window_table.h"
#include "platform/console.h"

namespace mivora::rud::detail {

struct Timer {
  bool busy = false;
  WindowHandle owner = kNoWindow;
  std::uint32_t interval = 0;
  std::uint32_t dueTick = 0;  // tick count at which the countdown reaches 0
};

struct LastPress {
  WindowHandle window = kNoWindow;
  MessageId msg = 0;
  std::uint32_t time = 0;
  Point cell;
};

struct RudState {
  // Window table.
  std::array<WindowRecord, kWindowCount> windows{};
  std::bitset<kWindowCount> inUse;  // guards against freeing a record twice
  WindowHandle freeHead = kNoWindow;
  WindowHandle freeTail = kNoWindow;
  int windowsInUse = 0;
  int windowsHighWater = 0;

  // Class table.
  std::array<ClassEntry, kClassCount> classes{};
  int classesInUse = 0;
  int classesHighWater = 0;
  std::uint16_t classNowExecuting = CLASS_ROOT;

  // Queue.
  std::array<QueuedMessage, kQueueSize> queue{};
  int head = 0;
  int tail = 0;
  int count = 0;
  int highWater = 0;

  // Timers.
  std::array<Timer, kTimerCount> timers{};
  std::uint32_t nextDue = 0xFFFFFFFFu;  // tick count of the next due timer
  bool anyTimer = false;

  // System state.
  WindowHandle focus = kNoWindow;
  WindowHandle activeFrame = kNoWindow;
  WindowHandle activeClient = kNoWindow;
  WindowHandle capture = kNoWindow;
  WindowHandle modal = kNoWindow;
  MessageHook hook = nullptr;
  bool breakPending = false;
  bool askingBreak = false;
  std::uint32_t startTicks = 0;
  std::uint16_t lastKeyFlags = 0;
  std::uint16_t lastButtons = 0;
  WindowHandle zTop = kDesktop;
  WindowHandle zBottom = kDesktop;
  Point pointer;
  // The area the paint pass in progress repaints (empty outside it).
  Rect paintArea = kEmptyRect;

  // Double clicks and the last message dispatched.
  LastPress lastPress;
  std::uint32_t lastMessageTime = 0;
  Point lastMessageCell;
  WindowHandle lastMessageTarget = kNoWindow;

  // Console events being turned into messages (kept to avoid allocating).
  std::vector<platform::InputEvent> inputBuffer;
  // Pasted text the queue could not take yet, with whatever came after it,
  // in order.
  std::deque<platform::InputEvent> heldInput;

  // Plug-ins.
  platform::Console* console = nullptr;
  InputHandler keyboardHandler = nullptr;
  InputHandler mouseHandler = nullptr;
  QuestionHook exitQuestion = nullptr;
  EndRequestHook endRequestHook = nullptr;
  FatalErrorHook fatalHook = nullptr;
};

RudState& state();
// Back to the state before the window system's start (tests, a restart).
void resetState();

// Timers: the next due time from all busy timers; firing of due timers.
void recomputeTimerDue();
void fireDueTimers();
bool timerDue();
// Milliseconds until the next timer is due; -1 when none runs.
std::int64_t msUntilNextTimer();

// Delivers one console event to the handlers.
void deliverInput(const platform::InputEvent& event);
// Takes what the console has ready, waiting at most timeoutMs (-1: until
// something comes), and delivers it; a paste the queue cannot take yet
// waits for room.  False when nothing was read or waited for: there is no
// console, or input taken earlier still waits for room.
bool collectInput(std::int64_t timeoutMs);

// The z-order list.
void zUnlink(WindowHandle hwnd);
void zPutOnTop(WindowHandle hwnd);
// Moves hwnd to lie directly above below.
void zPutAbove(WindowHandle hwnd, WindowHandle below);

}  // namespace mivora::rud::detail
