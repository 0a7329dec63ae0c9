#pragma once
// The terminal's modes while Mivora's screen is up, and the one routine that
// gives them back.  setUp switches to raw input, turns the terminal's modes
// on (alternate screen, mouse, paste, keyboard protocols) and sends standard
// error into a pipe; restore undoes all of it, drains pending input so that
// no stray report reaches the shell, and prints what standard error
// received.  restore is async-signal-safe: the signal handlers for
// suspension, termination and crashes call it.
#include <termios.h>

#include <atomic>
#include <cstddef>
#include <string>

namespace mivora::platform {

// How long restore waits for the answer to its cursor-position request.
inline constexpr int kDrainTimeoutMs = 200;

class TerminalSession {
 public:
  struct Settings {
    std::string modesOn;   // bytes that switch the modes on
    std::string modesOff;  // bytes that switch them off again
    bool captureStderr = true;
  };

  // fd is the terminal (the caller keeps it open longer than the session).
  TerminalSession(int fd, Settings settings);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Switches everything on; false when the terminal refuses raw mode.
  // Async-signal-safe once constructed.
  bool setUp();
  // Gives everything back; true when the session was up.  Async-signal-safe.
  bool restore();
  bool isUp() const { return up_.load(); }

  int fd() const { return fd_; }
  // The read end of the standard-error pipe, -1 when not capturing.
  int stderrPipe() const { return stderrPipe_[0]; }
  // Keeps what arrived on the standard-error pipe for printing after restore
  // (the pipe must not fill up and block whoever writes to it).
  void collectStderr();

 private:
  bool enterRawMode();
  void drainInput();
  void printCapturedStderr();

  int fd_;
  Settings settings_;
  termios saved_{};
  std::atomic<bool> up_{false};
  // The terminal's settings are not its own (set before raw mode goes in,
  // cleared only after the saved settings are back), and standard error goes
  // to the pipe: restore, also from a signal handler, gives back whatever is
  // out, whether or not the session is up.
  std::atomic<bool> settingsOut_{false};
  std::atomic<bool> stderrOut_{false};
  int stderrPipe_[2] = {-1, -1};
  int savedStderr_ = -1;

  // The last kStderrKept bytes written to standard error while the screen
  // was up, as a ring.
  static constexpr std::size_t kStderrKept = 64 * 1024;
  char stderrRing_[kStderrKept];
  std::size_t stderrStart_ = 0;
  std::size_t stderrSize_ = 0;
  bool stderrDropped_ = false;
};

}  // namespace mivora::platform
