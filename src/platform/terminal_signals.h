#pragma once
// The signals that concern the terminal.  SIGWINCH, SIGINT and SIGCONT are
// noted and wake the input wait through a pipe; SIGTSTP restores the
// terminal, stops, and sets it up again when continued; SIGTERM, SIGHUP,
// SIGQUIT and the crash signals restore the terminal and then take their
// default course.  One instance at a time; it restores the previous
// dispositions when destroyed.
#include <atomic>
#include <csignal>

#include "platform/terminal_session.h"

namespace mivora::platform {

// While deferred, a first SIGTERM or SIGHUP does not end the program at
// once: it is noted, so that the program can keep its unsaved data before it
// ends; a second one ends it as usual.  The program re-raises the noted
// signal when it has shut down (deferredEndSignal), so that its parent sees
// how it ended.
void setEndSignalsDeferred(bool deferred);
int deferredEndSignal();
// Ends the process with the noted signal, if one was noted.
void raiseDeferredEndSignal();

class TerminalSignals {
 public:
  explicit TerminalSignals(TerminalSession& session);
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // Readable when a signal was noted.
  int wakeFd() const { return wakePipe_[0]; }

  struct Noted {
    bool resized = false;      // SIGWINCH
    bool interrupted = false;  // SIGINT while the screen was up
    bool resumed = false;      // continued after a stop: repaint everything
    int endRequested = 0;      // SIGTERM or SIGHUP while ends are deferred: the signal
  };
  // Takes what was noted since the last call and empties the wake pipe.
  Noted take();

 private:
  static void onNote(int signo);
  static void onStop(int signo);
  static void onEnd(int signo);
  void wake();

  TerminalSession& session_;
  int wakePipe_[2] = {-1, -1};
  std::atomic<bool> resized_{false};
  std::atomic<bool> interrupted_{false};
  std::atomic<bool> resumed_{false};
  std::atomic<bool> endNoted_{false};
  struct Saved {
    int signo;
    struct sigaction action;
  };
  Saved saved_[13]{};
  int savedCount_ = 0;
};

}  // namespace mivora::platform
