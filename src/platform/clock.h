#pragma once
// The one source of time for the whole program: BIOS-style ticks for
// time-outs and pauses, and the local date and time for "today".  Tests
// replace it with a FakeClock so that dates and time-outs are reproducible.
#include <cstdint>

namespace mivora::platform {

inline constexpr double kTicksPerSecond = 18.2;
// The BIOS day clock counts ticks since midnight and wraps here.
inline constexpr std::uint32_t kTicksPerDay = 1573040;

struct LocalDateTime {
  int year = 1990;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool valid = false;  // false when the clock could not be read
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a monotonic scale; the base of every time-out.
  virtual std::int64_t monotonicMs() const = 0;
  // Local wall-clock date and time.
  virtual LocalDateTime now() const = 0;
  // Milliseconds since local midnight, read together with the seconds so
  // that the day clock never steps backwards inside a day.
  virtual std::int64_t msSinceMidnight() const;

  // Ticks (18.2 per second) on the monotonic scale; never steps backwards.
  std::uint32_t ticks() const;
  // The BIOS day clock: ticks since local midnight, wrapping at kTicksPerDay.
  std::uint32_t readTicks() const;
};

// Converts between milliseconds and ticks, rounding down.
constexpr std::uint32_t msToTicks(std::int64_t ms) { return static_cast<std::uint32_t>(ms * 182 / 10000); }
constexpr std::int64_t ticksToMs(std::uint32_t ticks) { return static_cast<std::int64_t>(ticks) * 10000 / 182; }

// The clock in use.  setClock(nullptr) restores the system clock.
Clock& clock();
void setClock(Clock* replacement);

// A clock that stands still until a test moves it.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(LocalDateTime start = {2026, 6, 15, 9, 30, 0, true});
  std::int64_t monotonicMs() const override { return monotonicMs_; }
  LocalDateTime now() const override;
  std::int64_t msSinceMidnight() const override;

  void setNow(LocalDateTime when) { wall_ = when; wallBaseMs_ = monotonicMs_; }
  void advanceMs(std::int64_t ms) { monotonicMs_ += ms; }
  void advanceTicks(std::uint32_t ticks) { monotonicMs_ += ticksToMs(ticks) + 1; }

 private:
  std::int64_t monotonicMs_ = 1000000;
  LocalDateTime wall_;
  std::int64_t wallBaseMs_ = 1000000;
};

// Installs a clock for the lifetime of the guard (tests).
class ScopedClock {
 public:
  explicit ScopedClock(Clock& replacement) { setClock(&replacement); }
  ~ScopedClock() { setClock(nullptr); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace mivora::platform
