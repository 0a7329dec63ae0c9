/*
 * Builds a pseudo-terminal pair. The constructor opens and unlocks the master, then names and
 * opens the slave, makes the slave raw and the master non-blocking. A failing step stops the
 * constructor with failure_ set, so ok() stays false. readByte serves bytes from one 512-byte read
 * at a time. awaitPeerClose gives up the pair's slave and reads until the master reports the line
 * gone.
 */
#include "platform/serial_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace mivora::platform {

SerialPtyPair::SerialPtyPair() {
  // O_NOCTTY keeps the master from becoming this process's controlling terminal.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    failure_ = std::string("cannot make a pseudo-terminal: ") + std::strerror(errno);
    return;
  }
  char name[128] = {};
  // ptsname_r fills this buffer instead of a shared static one.
  if (::ptsname_r(master_, name, sizeof name) != 0) {
    failure_ = std::string("cannot name the pseudo-terminal: ") + std::strerror(errno);
    return;
  }
  slavePath_ = name;
  slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) {
    failure_ = slavePath_ + ": " + std::strerror(errno);
    return;
  }
  // Raw from the start: no echo of what the simulator sends before Mivora
  // has opened the port and set its own modes.
  termios t{};
  // If the modes cannot be read, the slave keeps its defaults.
  if (::tcgetattr(slave_, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(slave_, TCSANOW, &t);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

SerialPtyPair::~SerialPtyPair() {
  // Only a link that linkSlaveAt made is removed.
  if (!linkPath_.empty()) ::unlink(linkPath_.c_str());
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

bool SerialPtyPair::write(std::string_view bytes) const {
  while (!bytes.empty()) {
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A full pty waits up to 100 ms for room and then tries again; there is no overall time limit.
    if (n < 0 && errno == EAGAIN) {
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    return false;
  }
  return true;
}

int SerialPtyPair::readByte(int timeoutMs) {
  // A descriptor read happens only when the buffer is empty. For example, a 3-byte read sets end_
  // to 3, and the next two calls take bytes without a read.
  if (start_ == end_) {
    pollfd p{master_, POLLIN, 0};
    int ready = ::poll(&p, 1, timeoutMs);
    // An interrupted poll counts as no byte; any other poll failure counts as the line gone.
    if (ready < 0 && errno != EINTR) return -2;
    if (ready <= 0) return -1;
    ssize_t n = ::read(master_, buffer_, sizeof buffer_);
    // A read of 0 or an error such as EIO means the line is gone.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return -1;
    if (n <= 0) return -2;
    start_ = 0;
    end_ = static_cast<int>(n);
  }
  return buffer_[start_++];
}

bool SerialPtyPair::awaitPeerClose(int timeoutMs) {
  // Without closing its own slave, the master would never see the other side leave.
  if (slave_ >= 0) ::close(slave_);
  slave_ = -1;
  start_ = end_ = 0;
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // The deadline is in monotonic milliseconds. For example, a clock at 5000 ms with a 2000 ms
  // timeout gives until = 7000.
  const long long until = now.tv_sec * 1000LL + now.tv_nsec / 1000000 + timeoutMs;
  for (;;) {
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const long long left = until - (now.tv_sec * 1000LL + now.tv_nsec / 1000000);
    if (left <= 0) return false;
    // The master reads EIO (or POLLHUP) once no one holds the slave.
    if (readByte(static_cast<int>(left)) == -2) return true;
  }
}

bool SerialPtyPair::linkSlaveAt(const std::string& linkPath) {
  ::unlink(linkPath.c_str());
  if (::symlink(slavePath_.c_str(), linkPath.c_str()) != 0) return false;
  linkPath_ = linkPath;
  return true;
}

}  // namespace mivora::platform
