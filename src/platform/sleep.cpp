/*
 * Pauses the calling thread with nanosleep, resuming with the time left whenever a signal
 * interrupts it.
 */
#include "platform/sleep.h"

#include <cerrno>
#include <ctime>

namespace mivora::platform {

void sleepMs(std::int64_t ms) {
  if (ms <= 0) return;
  timespec remaining{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

}  // namespace mivora::platform
