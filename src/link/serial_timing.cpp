/*
 * Waits measured in clock ticks or milliseconds, each done through SerialPort::waitFor, so none of
 * them busy-waits; tick differences allow for the counter wrapping after kTicksPerDay.
 */
#include "link/serial_timing.h"

#include <algorithm>

#include "platform/clock.h"

namespace mivora::link {

namespace {

// Longest single wait while a cancel check must stay responsive: one tick.
constexpr int kCancelSliceMs = 55;
// The drain is measured by polling the pending count; this is how often.
constexpr int kDrainPollMs = 10;

// Never answers less than 1 ms, so a wait never becomes a zero-length call.
int msUntilTick(std::uint32_t elapsed, std::uint32_t target) {
  if (elapsed >= target) return 1;
  return static_cast<int>(std::max<std::int64_t>(1, platform::ticksToMs(target - elapsed)));
}

}  // namespace

std::uint32_t readTicks() { return platform::clock().readTicks(); }

std::uint32_t elapsedTicks(std::uint32_t start, std::uint32_t now) {
  // After a wrap, start at kTicksPerDay - 2 and now at 3 give 5 ticks.
  if (now >= start) return now - start;
  return now + platform::kTicksPerDay - start;
}

std::uint32_t elapsedTicks(std::uint32_t start) { return elapsedTicks(start, readTicks()); }

void waitTicks(SerialPort& port, std::uint32_t n) {
  const std::uint32_t start = readTicks();
  // The clock is read again after each wait because waitFor may return early.
  for (std::uint32_t elapsed = 0; elapsed < n; elapsed = elapsedTicks(start)) {
    port.waitFor(LineEvent::Nothing, msUntilTick(elapsed, n));
  }
}

void delayMs(SerialPort& port, std::uint32_t ms) {
  const std::int64_t deadline = platform::clock().monotonicMs() + ms;
  for (std::int64_t now = platform::clock().monotonicMs(); now < deadline; now = platform::clock().monotonicMs()) {
    port.waitFor(LineEvent::Nothing, static_cast<int>(deadline - now));
  }
}

// Returns as soon as bytes wait or a line-error flag is set, passing the status on. A timeoutTicks
// of 0 or less means no time limit. With a cancel check each wait is at most 55 ms; without one it
// waits out the whole remaining time in one call.
InputWait waitForInput(SerialPort& port, int timeoutTicks, const CancelCheck& cancel) {
  const std::uint32_t start = readTicks();
  for (;;) {
    InputWait wait;
    int pending = port.receivePending(wait.status);
    if (pending < 0) return {kSerialFailure, wait.status};
    if (pending > 0 || (wait.status & kLineErrorMask) != 0) return wait;
    if (cancel && cancel()) return {kSerialCancelled, 0};
    int sliceMs = kCancelSliceMs;
    if (timeoutTicks > 0) {
      std::uint32_t elapsed = elapsedTicks(start);
      if (elapsed >= static_cast<std::uint32_t>(timeoutTicks)) return {kSerialTimeout, 0};
      int untilTimeout = msUntilTick(elapsed, static_cast<std::uint32_t>(timeoutTicks));
      sliceMs = cancel ? std::min(sliceMs, untilTimeout) : untilTimeout;
    }
    port.waitFor(LineEvent::Input, sliceMs);
  }
}

int waitTransmitDrained(SerialPort& port, int timeoutTicks, const CancelCheck& cancel) {
  std::uint32_t start = readTicks();
  int last = port.transmitPending();
  for (;;) {
    if (last < 0) return kSerialFailure;
    if (last == 0) return kSerialOk;
    if (cancel && cancel()) return kSerialCancelled;
    // The time-out counts from the last change in the pending count, so a queue that keeps
    // draining slowly never times out; a negative timeoutTicks acts as 0.
    if (elapsedTicks(start) > static_cast<std::uint32_t>(std::max(timeoutTicks, 0))) return kSerialTimeout;
    port.waitFor(LineEvent::OutputProgress, kDrainPollMs);
    int now = port.transmitPending();
    if (now != last) {
      start = readTicks();
      last = now;
    }
  }
}

}  // namespace mivora::link
