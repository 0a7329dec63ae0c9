#include "platform/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <ctime>
#include <utility>

namespace mivora::platform {

namespace {

constexpr char kCursorPositionRequest[] = "\x1b[6n";
constexpr char kStderrDroppedNote[] = "[earlier standard error output dropped]\n";
constexpr int kStderrPipeSize = 1 << 20;

// write(2) until done; false when the terminal is gone.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::int64_t monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Finds the answer to a cursor-position request (ESC [ row ; col R) in a
// stream of bytes, whatever surrounds it.
class PositionReportMatcher {
 public:
  bool feed(char c) {
    switch (state_) {
      case State::Idle:
        break;
      case State::Escape:
        state_ = c == '[' ? State::Row : State::Idle;
        return false;
      case State::Row:
        if (c >= '0' && c <= '9') return false;
        state_ = c == ';' ? State::Column : State::Idle;
        break;
      case State::Column:
        if (c >= '0' && c <= '9') return false;
        if (c == 'R') return true;
        state_ = State::Idle;
        break;
    }
    if (c == '\x1b') state_ = State::Escape;
    return false;
  }

 private:
  enum class State { Idle, Escape, Row, Column };
  State state_ = State::Idle;
};

}  // namespace

TerminalSession::TerminalSession(int fd, Settings settings) : fd_(fd), settings_(std::move(settings)) {
  settings_.modesOff += kCursorPositionRequest;
  if (!settings_.captureStderr) return;
  if (::pipe2(stderrPipe_, O_CLOEXEC) != 0) {
    stderrPipe_[0] = stderrPipe_[1] = -1;
    return;
  }
  // Whoever writes to standard error must never block on a full pipe.
  ::fcntl(stderrPipe_[1], F_SETFL, O_NONBLOCK);
  ::fcntl(stderrPipe_[0], F_SETFL, O_NONBLOCK);
  ::fcntl(stderrPipe_[1], F_SETPIPE_SZ, kStderrPipeSize);
  savedStderr_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
}

TerminalSession::~TerminalSession() {
  restore();
  for (int fd : {stderrPipe_[0], stderrPipe_[1], savedStderr_}) {
    if (fd >= 0) ::close(fd);
  }
}

bool TerminalSession::setUp() {
  if (up_.load()) return true;
  // Asynchronous signals wait until the session is whole: their handlers
  // restore what is up, and a half-made session is neither up nor down.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  for (int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGSYS}) sigdelset(&all, crash);
  ::pthread_sigmask(SIG_BLOCK, &all, &previous);
  const bool done = enterRawMode();
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return done;
}

bool TerminalSession::enterRawMode() {
  if (::tcgetattr(fd_, &saved_) != 0) return false;
  termios raw = saved_;
  // Every key reaches the program as it is: no line editing, no echo, no
  // signals from Ctrl+C / Ctrl+Z / Ctrl+\, no flow control (Ctrl+S and
  // Ctrl+Q are keys), and output passes untouched.
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  settingsOut_.store(true);
  if (::tcsetattr(fd_, TCSANOW, &raw) != 0) {
    settingsOut_.store(false);
    return false;
  }
  writeAll(fd_, settings_.modesOn.data(), settings_.modesOn.size());
  if (savedStderr_ >= 0 && ::dup2(stderrPipe_[1], STDERR_FILENO) >= 0) stderrOut_.store(true);
  up_.store(true);
  return true;
}

bool TerminalSession::restore() {
  const bool wasUp = up_.exchange(false);
  if (wasUp && writeAll(fd_, settings_.modesOff.data(), settings_.modesOff.size())) drainInput();
  // Cleared only once the settings are back: a signal handler that runs
  // meanwhile (during the drain above) puts them back itself.
  if (settingsOut_.load()) {
    ::tcsetattr(fd_, TCSAFLUSH, &saved_);
    settingsOut_.store(false);
  }
  if (stderrOut_.exchange(false)) {
    ::dup2(savedStderr_, STDERR_FILENO);
    printCapturedStderr();
  }
  return wasUp;
}

// Reads and drops input until the terminal answers the cursor-position
// request sent with the modes-off bytes (everything the terminal sent before
// it, in the old modes, is then gone) or kDrainTimeoutMs pass.
void TerminalSession::drainInput() {
  const std::int64_t deadline = monotonicMs() + kDrainTimeoutMs;
  PositionReportMatcher matcher;
  char buf[256];
  for (;;) {
    const std::int64_t left = deadline - monotonicMs();
    if (left <= 0) return;
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    for (ssize_t i = 0; i < n; ++i) {
      if (matcher.feed(buf[i])) return;
    }
  }
}

void TerminalSession::collectStderr() {
  if (stderrPipe_[0] < 0) return;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(stderrPipe_[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    for (ssize_t i = 0; i < n; ++i) {
      if (stderrSize_ == kStderrKept) {
        stderrStart_ = (stderrStart_ + 1) % kStderrKept;
        --stderrSize_;
        stderrDropped_ = true;
      }
      stderrRing_[(stderrStart_ + stderrSize_++) % kStderrKept] = buf[i];
    }
  }
}

void TerminalSession::printCapturedStderr() {
  if (stderrDropped_) writeAll(STDERR_FILENO, kStderrDroppedNote, sizeof kStderrDroppedNote - 1);
  const std::size_t first = std::min(stderrSize_, kStderrKept - stderrStart_);
  writeAll(STDERR_FILENO, stderrRing_ + stderrStart_, first);
  writeAll(STDERR_FILENO, stderrRing_, stderrSize_ - first);
  stderrStart_ = stderrSize_ = 0;
  stderrDropped_ = false;
  // What is still in the pipe follows directly.
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(stderrPipe_[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    writeAll(STDERR_FILENO, buf, static_cast<std::size_t>(n));
  }
}

}  // namespace mivora::platform
