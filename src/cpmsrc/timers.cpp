// Eight timers counted in clock ticks.  Without a clock interrupt the
// countdown is kept as the tick count at which it reaches zero; getMessage
// fires due timers and waits no longer than the next one.
#include <algorithm>

#include "cpmsrc/fatal_error.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/rud_state.h"
#include "platform/clock.h"

namespace mivora::rud {

using detail::state;

namespace {

// Signed distance so that the comparison survives the 32-bit wrap.
std::int32_t ticksUntil(std::uint32_t due, std::uint32_t now) { return static_cast<std::int32_t>(due - now); }

detail::Timer* ownedTimer(WindowHandle hwnd, int timerId) {
  if (timerId < 1 || timerId > kTimerCount) return nullptr;
  detail::Timer& t = state().timers[static_cast<std::size_t>(timerId - 1)];
  if (!t.busy || t.owner != hwnd) return nullptr;
  return &t;
}

}  // namespace

namespace detail {

void recomputeTimerDue() {
  auto& s = state();
  const std::uint32_t now = tickCount();
  s.anyTimer = false;
  std::int32_t soonest = 0;
  for (const Timer& t : s.timers) {
    if (!t.busy) continue;
    const std::int32_t left = ticksUntil(t.dueTick, now);
    if (!s.anyTimer || left < soonest) soonest = left;
    s.anyTimer = true;
  }
  s.nextDue = s.anyTimer ? now + static_cast<std::uint32_t>(soonest) : 0;
}

bool timerDue() {
  const auto& s = state();
  return s.anyTimer && ticksUntil(s.nextDue, tickCount()) <= 0;
}

void fireDueTimers() {
  if (!timerDue()) return;
  auto& s = state();
  const std::uint32_t now = tickCount();
  for (std::size_t i = 0; i < s.timers.size(); ++i) {
    Timer& t = s.timers[i];
    if (!t.busy || t.owner == kNoWindow || ticksUntil(t.dueTick, now) > 0) continue;
    postMessage(t.owner, MSG_TIMER, static_cast<MParam>(i + 1), 0);
    // Counts the interval again from now: a late check does not bunch up
    // several expiries.
    t.dueTick = now + t.interval;
  }
  recomputeTimerDue();
}

std::int64_t msUntilNextTimer() {
  const auto& s = state();
  if (!s.anyTimer) return -1;
  const std::int32_t left = ticksUntil(s.nextDue, tickCount());
  if (left <= 0) return 0;
  // The tick count at which the timer is due begins this many milliseconds
  // from now at the latest; waking a little late is harmless, early is a spin.
  const std::int64_t dueMs = platform::ticksToMs(platform::clock().ticks() + static_cast<std::uint32_t>(left));
  return std::max<std::int64_t>(1, dueMs - platform::clock().monotonicMs() + 1);
}

}  // namespace detail

int startTimer(WindowHandle hwnd, std::uint32_t intervalTicks) {
  auto& s = state();
  for (std::size_t i = 0; i < s.timers.size(); ++i) {
    detail::Timer& t = s.timers[i];
    if (t.busy) continue;
    t = {true, hwnd, intervalTicks, tickCount() + intervalTicks};
    detail::recomputeTimerDue();
    const bool lastOne = std::none_of(s.timers.begin(), s.timers.end(), [](const detail::Timer& x) { return !x.busy; });
    if (lastOne) fatalError(FE_LAST_TIMER_TAKEN);
    return static_cast<int>(i + 1);
  }
  fatalError(FE_NO_FREE_TIMER);
  return 0;
}

bool resetTimer(WindowHandle hwnd, int timerId, std::uint32_t intervalTicks) {
  detail::Timer* t = ownedTimer(hwnd, timerId);
  if (t == nullptr) return false;
  t->interval = intervalTicks;
  t->dueTick = tickCount() + intervalTicks;
  detail::recomputeTimerDue();
  return true;
}

bool stopTimer(WindowHandle hwnd, int timerId) {
  detail::Timer* t = ownedTimer(hwnd, timerId);
  if (t == nullptr) return false;
  *t = detail::Timer{};
  purgeMessages(hwnd, MSG_TIMER, timerId, PURGE_MP1_LOW);
  detail::recomputeTimerDue();
  return true;
}

}  // namespace mivora::rud
