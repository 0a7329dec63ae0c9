#include "organizer_line.h"

#include <algorithm>
#include <ctime>

#include "link/link_protocol.h"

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

OrganizerLine::OrganizerLine(platform::SerialPtyPair& pty, int baud, int maxHoldMs)
    : pty_(pty), maxHoldMs_(maxHoldMs), byteMicros_(baud > 0 ? std::int64_t{kBitsPerByte} * 1000000 / baud : 0) {}

int OrganizerLine::takeByte(int timeoutMs) {
  const std::int64_t until = monotonicMicros() + std::int64_t{timeoutMs} * 1000;
  for (;;) {
    const int left = static_cast<int>(std::max<std::int64_t>(until - monotonicMicros() + 999, 0) / 1000);
    int byte = pty_.readByte(left);
    if (byte < 0) return byte == -2 ? kLineGone : kNoByte;
    ++bytesReceived_;
    if (byte == link::LINK_XOFF) {
      if (!held_) ++holds_;
      held_ = true;
      continue;
    }
    if (byte == link::LINK_READY) held_ = false;
    return byte;
  }
}

bool OrganizerLine::awaitClearToSend() {
  for (int byte = takeByte(0); byte >= 0; byte = takeByte(0)) arrived_.push_back(static_cast<std::uint8_t>(byte));
  const std::int64_t giveUp = monotonicMicros() + std::int64_t{maxHoldMs_} * 1000;
  while (held_) {
    const std::int64_t now = monotonicMicros();
    if (now >= giveUp) {
      held_ = false;
      break;
    }
    int byte = takeByte(static_cast<int>((giveUp - now + 999) / 1000));
    if (byte == kLineGone) return false;
    if (byte >= 0) arrived_.push_back(static_cast<std::uint8_t>(byte));
  }
  return true;
}

bool OrganizerLine::send(std::string_view bytes) {
  // The bytes of one call leave back to back on a fixed schedule: a sleep
  // that ends late is made up by the next bursts, so the line rate holds
  // however busy the machine is.
  std::int64_t slot = byteMicros_ > 0 ? std::max(monotonicMicros(), nextSendMicros_) : 0;
  while (!bytes.empty()) {
    std::string_view burst = bytes.substr(0, byteMicros_ > 0 ? kBurst : bytes.size());
    const int holdsBefore = holds_;
    if (!awaitClearToSend()) return false;
    if (byteMicros_ > 0) {
      // A hold moves the schedule on: the line was idle, not late.
      if (holds_ != holdsBefore) slot = std::max(slot, monotonicMicros());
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
  const bool waiting = !arrived_.empty() || pty_.hasBufferedInput();
  int byte = kNoByte;
  if (!arrived_.empty()) {
    byte = arrived_.front();
    arrived_.pop_front();
  } else {
    byte = takeByte(timeoutMs);
    if (byte < 0) return byte;
  }
  if (byteMicros_ > 0) {
    std::int64_t earliest = lastArrivalMicros_ + byteMicros_;
    std::int64_t arrival = waiting ? earliest : std::max(monotonicMicros(), earliest);
    if (arrival > monotonicMicros()) sleepUntilMicros(arrival);
    lastArrivalMicros_ = arrival;
  }
  return byte;
}

void OrganizerLine::discardInput() {
  arrived_.clear();
  while (takeByte(0) >= 0) {
  }
}

}  // namespace mivora::rnsim
