/*
 * Helpers for end-to-end tests that drive a program inside a tmux server of the test's own.
 * runCommand runs a shell line through popen and collects its output. Every TmuxServer call goes
 * through it with the server's socket name and an empty configuration, and the waitFor calls poll
 * the captured screen until a condition holds or time runs out.
 */
#include "support/tmux_server.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace mivora::testing {

// Reads to end of stream before pclose. The exit status is discarded, and a popen failure yields
// an empty string.
std::string runCommand(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  ::pclose(pipe);
  return out;
}

std::string programDir() {
  char path[4096];
  // readlink does not add a terminator, so the returned length sizes the string. The directory is
  // whatever precedes the last slash.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string s(path, static_cast<std::size_t>(n));
  return s.substr(0, s.rfind('/'));
}

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

TmuxServer::TmuxServer() {
  // The pid plus a process-wide counter keeps socket names distinct between parallel test
  // processes and between servers within one process.
  static std::atomic<int> counter{0};
  socket_ = "mivora-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

TmuxServer::~TmuxServer() { tmux("kill-server"); }

std::string TmuxServer::tmux(const std::string& args) const {
  // stderr is merged in, so tmux's own error messages come back as part of the result.
  return runCommand("tmux -L " + socket_ + " -f /dev/null " + args + " 2>&1");
}

std::string TmuxServer::format(const std::string& f) const {
  // The format is wrapped in single quotes for the shell.
  std::string s = tmux("display-message -p '" + f + "'");
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

bool TmuxServer::waitFor(const std::function<bool()>& condition) const {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    // The condition is checked before the deadline, so it always runs at least once; after that it
    // is polled every 20 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TmuxServer::waitForText(const std::string& text) const {
  return waitFor([&] { return contains(screen(), text); });
}

bool TmuxServer::waitForGone(const std::string& text) const {
  return waitFor([&] { return !contains(screen(), text); });
}

}  // namespace mivora::testing
