#pragma once
// The lines printed on standard output before the screen takes over.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>

#include "platform/clock.h"

namespace mivora::startup {

inline constexpr std::string_view kVersionText = "V3.5a ";
// The pause after the banner, in ticks of the day clock.
inline constexpr std::uint32_t kBannerPauseTicks = 10;

void printBanner(std::FILE* out);

// Waits until kBannerPauseTicks ticks of the day clock have passed, sleeping
// through sleep(ms) in between; a clock that steps backwards (midnight) ends
// the wait.
void waitAfterBanner(const platform::Clock& clock, const std::function<void(std::int64_t ms)>& sleep);

}  // namespace mivora::startup
