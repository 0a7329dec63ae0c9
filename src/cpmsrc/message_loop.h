#pragma once
// Messages: sending, the 64-slot queue, the loops, timers and input state.
#include <cstdint>

#include "cpmsrc/rud_types.h"

namespace mivora::rud {

// Calls hwnd's class procedure now; 0 for window 0 or a class without one.
MResult sendMessage(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2);
// Queues the message (MSG_PAINT is merged into the dirty rectangle instead).
int postMessage(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2);
// Queues the message after the other messages but ahead of the keys and
// mouse messages waiting in the queue: they were typed for what comes next.
bool postAheadOfInput(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2);
// Appends a complete message to the queue; the keyboard and mouse handlers
// post through here.  Above 43 queued messages, mouse buttons, moves and keys
// are refused so that the last 20 slots stay for other messages; a full
// queue loses the message (fatal error 2048).  False when not queued.
bool appendMessage(const QueuedMessage& message);
int queuedMessageCount();
// True while the queue is too full to take keys and mouse messages.
bool queueRefusesInput();
int queueHighWater();

// Waits for and removes the oldest message.  0 when it took MSG_QUIT.
int getMessage(QueuedMessage& out);
// True when getMessage has something to do without new input: a queued
// message, a pending break or a due timer.
bool messageWaiting();
MResult dispatchMessage(const QueuedMessage& message);

using MessageHook = void (*)(const QueuedMessage& message);
MessageHook setMessageHook(MessageHook hook);
// Nested loop until MSG_QUIT; returns the quit message's mp1 low word.
int runModalLoop(MessageHook hook);

// Sends (sendFlag bit 0) or posts the message to hwnd and its descendants.
int broadcastMessage(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2, int sendFlag);

enum PurgeField : int { PURGE_NONE = 0, PURGE_MP1_LOW = 1, PURGE_MP1_HIGH = 2, PURGE_MP2_LOW = 3, PURGE_MP2_HIGH = 4 };
// Marks every queued message that matches as empty (hwnd 0 / msg 0: any).
void purgeMessages(WindowHandle hwnd, MessageId msg, int value, int field);

// Timers 1..8 in clock ticks.
int startTimer(WindowHandle hwnd, std::uint32_t intervalTicks);
bool resetTimer(WindowHandle hwnd, int timerId, std::uint32_t intervalTicks);
bool stopTimer(WindowHandle hwnd, int timerId);

// Ticks since the window system started.
std::uint32_t tickCount();

// Ctrl+Break: getMessage asks whether to exit.
void setBreakPending();
bool breakPending();

// The pointer cell that postMessage stamps on messages.
Point pointerCell();
void setPointerCell(Point p);

// Which: 1, 2, 3 left, right, middle button in the last mouse message
// dispatched; 9, 10, 11 Shift, Ctrl, Alt in the last MSG_CHAR taken.
// 0x8000 when down.
int queryKeyState(WindowHandle desktop, int which);

}  // namespace mivora::rud
