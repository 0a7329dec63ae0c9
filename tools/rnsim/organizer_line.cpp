#include "organizer_line.h"

#include <algorithm>
#include <ctime>

namespace mivora::rnsim {

namespace {

constexpr int kBitsPerByte = 11;
// Bytes written in one go: a few milliseconds of line time at 9600 baud.
constexpr std::size_t kBurst = 4;

}  // namespace

std::int64_t monotonicMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void sleepUntilMicros(std::int64_t when) {
  timespec ts{static_cast<time_t>(when / 1000000), static_cast<long>(when % 1000000) * 1000L};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
  }
}

OrganizerLine::OrganizerLine(platform::SerialPtyPair& pty, int baud)
    : pty_(pty), byteMicros_(baud > 0 ? std::int64_t{kBitsPerByte} * 1000000 / baud : 0) {}

bool OrganizerLine::send(std::string_view bytes) {
  // The bytes of one call leave back to back on a fixed schedule: a sleep
  // that ends late is made up by the next bursts, so the line rate holds
  // however busy the machine is.
  std::int64_t slot = byteMicros_ > 0 ? std::max(monotonicMicros(), nextSendMicros_) : 0;
  while (!bytes.empty()) {
    std::string_view burst = bytes.substr(0, byteMicros_ > 0 ? kBurst : bytes.size());
    if (byteMicros_ > 0) {
      if (slot > monotonicMicros()) sleepUntilMicros(slot);
      slot += byteMicros_ * static_cast<std::int64_t>(burst.size());
    }
    if (!pty_.write(burst)) return false;
    bytesSent_ += burst.size();
    bytes.remove_prefix(burst.size());
  }
  if (byteMicros_ > 0) {
    nextSendMicros_ = slot;
    // The last byte has left only when its line time is over.
    if (slot > monotonicMicros()) sleepUntilMicros(slot);
  }
  return true;
}

int OrganizerLine::receive(int timeoutMs) {
  // A byte that was already waiting came in right behind the one before it;
  // only a byte the line had to wait for arrives "now".
  const bool waiting = pty_.hasBufferedInput();
  int byte = pty_.readByte(timeoutMs);
  if (byte < 0) return byte == -2 ? kLineGone : kNoByte;
  ++bytesReceived_;
  if (byteMicros_ > 0) {
    std::int64_t earliest = lastArrivalMicros_ + byteMicros_;
    std::int64_t arrival = waiting ? earliest : std::max(monotonicMicros(), earliest);
    if (arrival > monotonicMicros()) sleepUntilMicros(arrival);
    lastArrivalMicros_ = arrival;
  }
  return byte;
}

void OrganizerLine::discardInput() {
  while (pty_.readByte(0) >= 0) {
  }
}

}  // namespace mivora::rnsim
