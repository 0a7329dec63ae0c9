// The loops: getMessage waits for and takes the oldest message, firing due
// timers and updating the screen whenever the queue runs dry; it blocks in
// the console until input arrives or the next timer is due.
#include <vector>

#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/fatal_error.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/rud_state.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_system.h"

namespace mivora::rud {

using detail::state;

namespace {

void askExitQuestion() {
  auto& s = state();
  s.breakPending = false;
  if (s.askingBreak) return;
  s.askingBreak = true;
  const int answer = s.exitQuestion != nullptr
                         ? s.exitQuestion(STR_EXIT_QUESTION, STR_BREAK_CAPTION, kExitQuestionStyle)
                         : messageBox(kDesktop, kDesktop, getString(STR_EXIT_QUESTION), getString(STR_BREAK_CAPTION), 1,
                                      kExitQuestionStyle);
  s.askingBreak = false;
  if (answer == kYesButton) {
    fatalError(FE_BREAK_EXIT);
    postMessage(kDesktop, MSG_QUIT, 0, 1);
  }
}

// Takes what the console has ready (or, with a time-out, waits for it) and
// turns it into queued messages.
bool isPasted(const platform::InputEvent& e) {
  return e.kind == platform::InputEvent::Kind::Key && (e.shift & platform::kPastedFlag) != 0;
}

// Delivers events in order until a pasted key finds the queue too full to
// take it: a busy program may refuse typed keys, but a paste must arrive
// whole.  That key and everything after it wait, and then every key and
// mouse event among them waits for room, so that nothing typed behind a
// paste is lost to it.  False when some wait.
bool deliverInOrder(std::vector<platform::InputEvent>::const_iterator from,
                    std::vector<platform::InputEvent>::const_iterator to, bool held) {
  for (auto e = from; e != to; ++e) {
    const bool waitsForRoom = held ? e->kind == platform::InputEvent::Kind::Key ||
                                         e->kind == platform::InputEvent::Kind::Mouse
                                   : isPasted(*e);
    if (waitsForRoom && queueRefusesInput()) {
      auto& waiting = state().heldInput;
      waiting.insert(waiting.end(), e, to);
      return false;
    }
    detail::deliverInput(*e);
  }
  return true;
}

}  // namespace

namespace detail {

bool collectInput(std::int64_t timeoutMs) {
  platform::Console* console = state().console;
  if (console == nullptr) return false;
  // Kept between calls: taking a message allocates nothing.
  std::vector<platform::InputEvent>& events = state().inputBuffer;
  auto& held = state().heldInput;
  if (!held.empty()) {
    events.assign(held.begin(), held.end());
    held.clear();
    // Nothing more is read until what waited has gone in, and then without
    // waiting: there are messages to take.
    if (!deliverInOrder(events.cbegin(), events.cend(), true)) return false;
    timeoutMs = 0;
  }
  events.clear();
  console->waitForInput(timeoutMs, events);
  deliverInOrder(events.cbegin(), events.cend(), false);
  return true;
}

}  // namespace detail

namespace {

bool takeHead(QueuedMessage& out) {
  auto& s = state();
  if (s.count == 0) return false;
  out = s.queue[static_cast<std::size_t>(s.head)];
  s.head = (s.head + 1) % kQueueSize;
  --s.count;
  return true;
}

}  // namespace

bool messageWaiting() {
  const auto& s = state();
  return s.count > 0 || s.breakPending || detail::timerDue() || !s.heldInput.empty();
}

int getMessage(QueuedMessage& out) {
  auto& s = state();
  for (;;) {
    if (s.breakPending) askExitQuestion();
    detail::fireDueTimers();
    // Input that is already waiting joins the queue before the next message
    // is taken, so that keys and Ctrl+Break get through while a long
    // operation keeps posting itself steps.
    detail::collectInput(0);
    if (s.count == 0) {
      updateScreen();
      // A window that asked for a repaint while painting is updated before
      // the loop sleeps.
      const bool idle = s.count == 0 && !s.breakPending && !detail::timerDue() && isEmptyRect(dirtyRect());
      if (idle && s.console == nullptr) {
        // Nothing can ever arrive: end the program rather than spin.
        postMessage(kDesktop, MSG_QUIT, 0, 1);
      } else if (idle) {
        detail::collectInput(detail::msUntilNextTimer());
      }
    }
    if (s.count == 0 || s.breakPending) continue;
    if (!takeHead(out)) continue;
    break;
  }
  if (out.msg == MSG_QUIT) {
    if (out.mp2 != 0) postMessage(kDesktop, MSG_QUIT, 0, 1);
    return 0;
  }
  if (out.msg == MSG_CHAR) {
    s.lastKeyFlags = lowWord(out.mp1);
    if (out.hwnd == kActiveClientHandle) out.hwnd = s.activeClient != kNoWindow ? s.activeClient : kDesktop;
  }
  return 1;
}

MessageHook setMessageHook(MessageHook hook) {
  MessageHook previous = state().hook;
  state().hook = hook;
  return previous;
}

int runModalLoop(MessageHook hook) {
  const MessageHook previous = setMessageHook(hook);
  QueuedMessage m;
  while (getMessage(m) != 0) {
    if (MessageHook h = state().hook) h(m);
    if (m.msg != 0) dispatchMessage(m);
  }
  setMessageHook(previous);
  return lowSigned(m.mp1);
}

}  // namespace mivora::rud
