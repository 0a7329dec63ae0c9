/*
 * Installs the terminal's signal handlers and passes what they see to the main loop through atomic
 * flags and a non-blocking wake pipe. The static handlers reach the one live TerminalSignals
 * through `active`. The note signals only set a flag and write a byte, which take() drains before
 * clearing the flags. SIGTSTP gives the terminal back, stops, and sets it up again. The ending
 * signals restore and re-raise, unless a first SIGTERM or SIGHUP arrives while ends are deferred.
 */
#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace mivora::platform {

namespace {

// The only way the static handlers find their instance; it is null before construction and after
// destruction.
std::atomic<TerminalSignals*> active{nullptr};

constexpr int kNotedSignals[] = {SIGWINCH, SIGINT, SIGCONT};
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};

std::atomic<bool> endsDeferred{false};
// The first deferred end request, 0 for none; it is claimed by compare-exchange, so only one
// signal is ever stored.
std::atomic<int> endSignal{0};

bool isEndRequest(int signo) { return signo == SIGTERM || signo == SIGHUP; }

}  // namespace

void setEndSignalsDeferred(bool deferred) { endsDeferred.store(deferred); }

int deferredEndSignal() { return endSignal.load(); }

void raiseDeferredEndSignal() {
  // Exchanged to 0, so a second call raises nothing.
  const int signo = endSignal.exchange(0);
  if (signo == 0) return;
  // The default disposition, unblocked, makes raise end the process instead of calling onEnd
  // again.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(signo, &byDefault, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signo);
  ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(signo);
}

TerminalSignals::TerminalSignals(TerminalSession& session) : session_(session) {
  if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe_[0] = wakePipe_[1] = -1;
  active.store(this);
  auto install = [this](int signo, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    // saved_ has 13 slots: 3 noted signals, SIGTSTP and 9 ending signals fill it exactly.
    Saved& saved = saved_[savedCount_++];
    saved.signo = signo;
    ::sigaction(signo, &action, &saved.action);
  };
  for (int signo : kNotedSignals) install(signo, &onNote, SA_RESTART);
  install(SIGTSTP, &onStop, SA_RESTART);
  // SA_RESETHAND restores the default action as each handler starts, so the raise at the end of
  // onEnd ends the process.
  for (int signo : kEndingSignals) install(signo, &onEnd, SA_RESETHAND);
}

TerminalSignals::~TerminalSignals() {
  for (int i = savedCount_ - 1; i >= 0; --i) ::sigaction(saved_[i].signo, &saved_[i].action, nullptr);
  active.store(nullptr);
  for (int fd : wakePipe_) {
    if (fd >= 0) ::close(fd);
  }
}

TerminalSignals::Noted TerminalSignals::take() {
  char buf[64];
  // The pipe is non-blocking, so this stops once it is empty. The flags are read only afterwards,
  // so a signal that arrives later still leaves a byte for the next wait.
  while (wakePipe_[0] >= 0 && ::read(wakePipe_[0], buf, sizeof buf) > 0) {
  }
  Noted noted;
  noted.resized = resized_.exchange(false);
  noted.interrupted = interrupted_.exchange(false);
  noted.resumed = resumed_.exchange(false);
  if (endNoted_.exchange(false)) noted.endRequested = endSignal.load();
  return noted;
}

void TerminalSignals::wake() {
  // Kept because write may change the errno that the interrupted code is about to read.
  const int savedErrno = errno;
  const char byte = 1;
  if (wakePipe_[1] >= 0) {
    [[maybe_unused]] const ssize_t n = ::write(wakePipe_[1], &byte, 1);
  }
  errno = savedErrno;
}

void TerminalSignals::onNote(int signo) {
  TerminalSignals* self = active.load();
  if (self == nullptr) return;
  switch (signo) {
    case SIGWINCH:
      self->resized_.store(true);
      break;
    case SIGINT:
      // While another program runs in the foreground, its Ctrl+C is its own.
      if (!self->session_.isUp()) return;
      self->interrupted_.store(true);
      break;
    default:
      // Continued after a stop that did not pass through onStop (SIGSTOP):
      // the screen may have been drawn over meanwhile.
      if (!self->session_.isUp()) return;
      self->resumed_.store(true);
      break;
  }
  self->wake();
}

void TerminalSignals::onStop(int signo) {
  TerminalSignals* self = active.load();
  const int savedErrno = errno;
  // restore reports whether the screen was up; only then is it set up again after the stop.
  const bool wasUp = self != nullptr && self->session_.restore();

  // Stop with the default action, then come back here when continued.
  struct sigaction ours {};
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(signo, &byDefault, &ours);
  sigset_t unblock;
  sigset_t previous;
  sigemptyset(&unblock);
  sigaddset(&unblock, signo);
  ::sigprocmask(SIG_UNBLOCK, &unblock, &previous);
  ::raise(signo);
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  ::sigaction(signo, &ours, nullptr);

  if (wasUp && self->session_.setUp()) {
    self->resumed_.store(true);
    self->wake();
  }
  errno = savedErrno;
}

void TerminalSignals::onEnd(int signo) {
  TerminalSignals* self = active.load();
  if (self != nullptr && isEndRequest(signo) && endsDeferred.load()) {
    int none = 0;
    // A second request finds endSignal already taken and falls through to end the program.
    if (endSignal.compare_exchange_strong(none, signo)) {
      // Handled again next time: a second request ends the program at once.
      struct sigaction again {};
      again.sa_handler = &onEnd;
      again.sa_flags = SA_RESETHAND;
      sigemptyset(&again.sa_mask);
      ::sigaction(signo, &again, nullptr);
      self->endNoted_.store(true);
      self->wake();
      return;
    }
  }
  // SA_RESETHAND put the default action back; the raised signal is delivered
  // with it as soon as this handler returns.
  if (self != nullptr) self->session_.restore();
  ::raise(signo);
}

}  // namespace mivora::platform
