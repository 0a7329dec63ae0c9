#include "startup/banner.h"

#include <string>

namespace mivora::startup {

void printBanner(std::FILE* out) {
  std::fprintf(out, "\nMivora for the Vanto RN series %s\n", std::string(kVersionText).c_str());
  std::fprintf(out, "Copyright (C) the Mivora authors.  All rights reserved.\n");
  std::fflush(out);
}

void waitAfterBanner(const platform::Clock& clock, const std::function<void(std::int64_t ms)>& sleep) {
  std::uint32_t start = clock.readTicks();
  while (true) {
    std::uint32_t now = clock.readTicks();
    if (now < start || now - start >= kBannerPauseTicks) return;
    // One millisecond more than the remaining ticks, so that the tick has
    // surely turned when the sleep ends.
    sleep(platform::ticksToMs(kBannerPauseTicks - (now - start)) + 1);
  }
}

}  // namespace mivora::startup
