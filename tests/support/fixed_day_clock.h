#pragma once
// A clock for tests whose link waits for bytes another thread sends: the
// day is fixed (15 June 2026, 09:30) but time-outs run on the real
// monotonic clock, and the day clock runs on from 09:30 so that waits
// counted in its ticks end.
#include <chrono>

#include "platform/clock.h"

namespace mivora::testing {

class FixedDayClock final : public platform::Clock {
 public:
  std::int64_t monotonicMs() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  platform::LocalDateTime now() const override { return {2026, 6, 15, 9, 30, 0, true}; }
  std::int64_t msSinceMidnight() const override { return kStartOfDayMs + monotonicMs() - startMs_; }

 private:
  static constexpr std::int64_t kStartOfDayMs = (9 * 60 + 30) * 60 * 1000;
  std::int64_t startMs_ = monotonicMs();
};

}  // namespace mivora::testing
