#include "platform/print_output.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <utility>

#include "platform/critical_error.h"

extern char** environ;

namespace mivora::platform {

namespace {

constexpr char kCommandMark = '|';
constexpr const char* kShell = "/bin/sh";
constexpr int kRetryPauseMs = 20;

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

void rest(int ms) {
  if (ms > 0) ::poll(nullptr, 0, ms);
}

}  // namespace

PrintOutput::~PrintOutput() { release(); }

PrintOutput::PrintOutput(PrintOutput&& other) noexcept
    : file_(std::move(other.file_)),
      fd_(std::exchange(other.fd_, -1)),
      child_(std::exchange(other.child_, -1)),
      timeoutMs_(other.timeoutMs_),
      lastErrno_(other.lastErrno_) {}

PrintOutput& PrintOutput::operator=(PrintOutput&& other) noexcept {
  if (this != &other) {
    release();
    file_ = std::move(other.file_);
    fd_ = std::exchange(other.fd_, -1);
    child_ = std::exchange(other.child_, -1);
    timeoutMs_ = other.timeoutMs_;
    lastErrno_ = other.lastErrno_;
  }
  return *this;
}

PrintOutput PrintOutput::open(const std::string& destination, int timeoutMs) {
  PrintOutput out;
  out.timeoutMs_ = timeoutMs;
  if (destination.empty() || destination.front() != kCommandMark) {
    if (out.openDevice(destination) || out.lastErrno_ != 0) return out;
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
  out.fd_ = ends[1];
  out.child_ = pid;
  return out;
}

// An existing path that is not a plain file is a device, opened and written
// without blocking.  False, with lastErrno_ still 0, leaves the path to be
// opened as a file (a new one, a plain one, or one that cannot be opened
// this way and reports its own reason).
bool PrintOutput::openDevice(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // No one reads the FIFO, or no printer answers the port.
    if (errno == ENXIO || errno == ENODEV) {
      lastErrno_ = errno;
      noteErrno(lastErrno_);
    }
    return false;
  }
  struct stat status{};
  if (::fstat(fd, &status) != 0 || S_ISREG(status.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool PrintOutput::write(std::string_view bytes) {
  if (fd_ >= 0) return writeWithTimeout(bytes);
  if (!file_.isOpen()) return false;
  SigpipeBlocked guard;
  if (file_.write(bytes)) return true;
  lastErrno_ = file_.lastErrno();
  return false;
}

// The time-out runs from the moment the destination stops taking bytes and
// starts again whenever it takes some.
bool PrintOutput::writeWithTimeout(std::string_view bytes) {
  SigpipeBlocked guard;
  bool stalled = false;
  bool waitedBefore = false;
  std::chrono::steady_clock::time_point deadline;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      stalled = false;
      waitedBefore = false;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      const auto now = std::chrono::steady_clock::now();
      if (!stalled) {
        stalled = true;
        deadline = now + std::chrono::milliseconds(timeoutMs_);
      }
      if (now < deadline) {
        const int left = static_cast<int>(
            std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count());
        // Some devices say they are ready and still take nothing: rest
        // between tries rather than asking again at once.
        if (waitedBefore) rest(std::min(left, kRetryPauseMs));
        waitReady(fd_, POLLOUT, left);
        waitedBefore = true;
        continue;
      }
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
    timedOut = !waitReady(pidfd, POLLIN, timeoutMs_);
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
  if (fd_ < 0) return false;
  const int closed = ::close(std::exchange(fd_, -1));
  if (child_ >= 0) return waitForSpooler();
  if (closed == 0 || errno == EINTR) return true;
  lastErrno_ = errno;
  noteErrno(lastErrno_);
  return false;
}

void PrintOutput::release() {
  if (file_.isOpen()) file_.close();
  if (fd_ >= 0) close();
}

}  // namespace mivora::platform
