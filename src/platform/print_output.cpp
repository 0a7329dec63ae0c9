#include "platform/print_output.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "platform/critical_error.h"

extern char** environ;

namespace mivora::platform {

namespace {

constexpr char kCommandMark = '|';
constexpr const char* kShell = "/bin/sh";

// While it lives, a write to a pipe whose reader has gone fails with EPIPE
// instead of ending the program with SIGPIPE (which would leave the terminal
// in raw mode).  A SIGPIPE raised meanwhile is taken back, unless one was
// already pending for someone else.
class SigpipeBlocked {
 public:
  SigpipeBlocked() {
    sigemptyset(&pipeOnly_);
    sigaddset(&pipeOnly_, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeOnly_, &previous_);
    sigset_t pending;
    ::sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~SigpipeBlocked() {
    sigset_t pending;
    ::sigpending(&pending);
    if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{0, 0};
      while (::sigtimedwait(&pipeOnly_, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeBlocked(const SigpipeBlocked&) = delete;
  SigpipeBlocked& operator=(const SigpipeBlocked&) = delete;

 private:
  sigset_t pipeOnly_{};
  sigset_t previous_{};
  bool wasPending_ = false;
};

// The spooler starts with the signals a shell would give it, in a session of
// its own (no controlling terminal), reading the pipe, its output discarded.
int spawnSpooler(const std::string& command, int readEnd, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (int err = posix_spawn_file_actions_init(&actions); err != 0) return err;
  if (int err = posix_spawnattr_init(&attributes); err != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return err;
  }
  posix_spawn_file_actions_adddup2(&actions, readEnd, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signo : {SIGPIPE, SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD, SIGTERM, SIGHUP, SIGWINCH}) {
    sigaddset(&defaults, signo);
  }
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes,
                           static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID));

  char shellName[] = "sh";
  char commandFlag[] = "-c";
  std::string commandText = command;
  char* argv[] = {shellName, commandFlag, commandText.data(), nullptr};
  const int err = ::posix_spawn(&pid, kShell, &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return err;
}

// Waits until fd is ready for events, at most timeoutMs; false on time-out.
bool waitReady(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  int ready;
  do {
    ready = ::poll(&p, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

}  // namespace

PrintOutput::~PrintOutput() { release(); }

PrintOutput::PrintOutput(PrintOutput&& other) noexcept
    : file_(std::move(other.file_)),
      pipe_(std::exchange(other.pipe_, -1)),
      child_(std::exchange(other.child_, -1)),
      lastErrno_(other.lastErrno_) {}

PrintOutput& PrintOutput::operator=(PrintOutput&& other) noexcept {
  if (this != &other) {
    release();
    file_ = std::move(other.file_);
    pipe_ = std::exchange(other.pipe_, -1);
    child_ = std::exchange(other.child_, -1);
    lastErrno_ = other.lastErrno_;
  }
  return *this;
}

PrintOutput PrintOutput::open(const std::string& destination) {
  PrintOutput out;
  if (destination.empty() || destination.front() != kCommandMark) {
    out.file_ = File::open(destination, "wb");
    if (!out.file_.isOpen()) out.lastErrno_ = out.file_.lastErrno() != 0 ? out.file_.lastErrno() : ENOENT;
    return out;
  }
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    out.lastErrno_ = errno;
    return out;
  }
  pid_t pid = -1;
  if (int err = spawnSpooler(destination.substr(1), ends[0], pid); err != 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    out.lastErrno_ = err;
    return out;
  }
  ::close(ends[0]);
  // Never blocks for good: a spooler that stops reading runs into the time-out.
  ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  out.pipe_ = ends[1];
  out.child_ = pid;
  return out;
}

bool PrintOutput::write(std::string_view bytes) {
  if (pipe_ >= 0) return writeToSpooler(bytes);
  if (!file_.isOpen()) return false;
  // A path may name a FIFO whose reader has gone.
  SigpipeBlocked guard;
  if (file_.write(bytes)) return true;
  lastErrno_ = file_.lastErrno();
  return false;
}

bool PrintOutput::writeToSpooler(std::string_view bytes) {
  SigpipeBlocked guard;
  while (!bytes.empty()) {
    const ssize_t n = ::write(pipe_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (waitReady(pipe_, POLLOUT, kSpoolerTimeoutMs)) continue;
      lastErrno_ = ETIMEDOUT;
    } else {
      lastErrno_ = n < 0 ? errno : EIO;
    }
    noteErrno(lastErrno_);
    return false;
  }
  return true;
}

bool PrintOutput::waitForSpooler() {
  bool timedOut = false;
#ifdef SYS_pidfd_open
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child_, 0));
  if (pidfd >= 0) {
    timedOut = !waitReady(pidfd, POLLIN, kSpoolerTimeoutMs);
    ::close(pidfd);
  }
#endif
  // The spooler leads its own process group: whatever it started goes too.
  if (timedOut) ::kill(-child_, SIGKILL);
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(child_, &status, 0);
  } while (waited < 0 && errno == EINTR);
  child_ = -1;
  if (waited < 0) {
    lastErrno_ = errno;
    return false;
  }
  if (timedOut) {
    lastErrno_ = ETIMEDOUT;
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    lastErrno_ = EIO;
    return false;
  }
  return true;
}

bool PrintOutput::close() {
  if (file_.isOpen()) {
    SigpipeBlocked guard;
    if (file_.close()) return true;
    lastErrno_ = file_.lastErrno();
    return false;
  }
  if (child_ < 0) return false;
  ::close(pipe_);
  pipe_ = -1;
  return waitForSpooler();
}

void PrintOutput::release() {
  if (file_.isOpen()) file_.close();
  if (child_ >= 0) close();
  if (pipe_ >= 0) ::close(pipe_);
  pipe_ = -1;
}

}  // namespace mivora::platform
