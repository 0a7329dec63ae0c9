#include "platform/clock.h"

#include <ctime>

namespace mivora::platform {

namespace {

class SystemClock final : public Clock {
 public:
  std::int64_t monotonicMs() const override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  }

  LocalDateTime now() const override {
    std::time_t t = std::time(nullptr);
    if (t == static_cast<std::time_t>(-1)) return {};
    // A file being read asks for today once per record: the conversion to
    // local time is made once a second.
    if (t != convertedAt_ || !converted_.valid) {
      std::tm local{};
      if (localtime_r(&t, &local) == nullptr) return {};
      converted_ = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, true};
      convertedAt_ = t;
    }
    return converted_;
  }

  std::int64_t msSinceMidnight() const override {
    timespec ts{};
    std::tm local{};
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0 || localtime_r(&ts.tv_sec, &local) == nullptr) return 0;
    return ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + ts.tv_nsec / 1000000;
  }

 private:
  mutable std::time_t convertedAt_ = 0;
  mutable LocalDateTime converted_{};
};

SystemClock systemClock;
Clock* current = &systemClock;

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonthOf(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

std::uint32_t Clock::ticks() const { return msToTicks(monotonicMs()); }

std::int64_t Clock::msSinceMidnight() const {
  LocalDateTime t = now();
  return ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000;
}

// The BIOS day clock runs a little faster than 18.2 Hz (1193180 / 65536), so
// that a day has exactly kTicksPerDay ticks and the count reaches them at
// midnight; waits that cross midnight rely on that.
std::uint32_t Clock::readTicks() const {
  constexpr std::int64_t kMsPerDay = 86400000;
  return static_cast<std::uint32_t>(msSinceMidnight() % kMsPerDay * kTicksPerDay / kMsPerDay);
}

Clock& clock() { return *current; }

void setClock(Clock* replacement) { current = replacement ? replacement : &systemClock; }

FakeClock::FakeClock(LocalDateTime start) : wall_(start) {}

std::int64_t FakeClock::msSinceMidnight() const {
  LocalDateTime t = now();
  return ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000 + (monotonicMs_ - wallBaseMs_) % 1000;
}

LocalDateTime FakeClock::now() const {
  // Wall time moves with the monotonic scale from the moment it was set.
  LocalDateTime t = wall_;
  std::int64_t seconds = t.second + (monotonicMs_ - wallBaseMs_) / 1000;
  t.second = static_cast<int>(seconds % 60);
  std::int64_t minutes = t.minute + seconds / 60;
  t.minute = static_cast<int>(minutes % 60);
  std::int64_t hours = t.hour + minutes / 60;
  t.hour = static_cast<int>(hours % 24);
  for (std::int64_t days = hours / 24; days > 0; --days) {
    if (++t.day > daysInMonthOf(t.year, t.month)) {
      t.day = 1;
      if (++t.month > 12) {
        t.month = 1;
        ++t.year;
      }
    }
  }
  return t;
}

}  // namespace mivora::platform
