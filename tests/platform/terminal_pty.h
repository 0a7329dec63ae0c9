#pragma once
// A pseudo-terminal pair standing in for the user's terminal: the console
// opens the slave by name; the test types into the master and reads what
// the console sends.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

namespace mivora::testing {

class PtyPair {
 public:
  PtyPair(int columns = 80, int rows = 25) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    slaveName_ = ::ptsname(master_);
    // Held open by the test so that the pty outlives the console's descriptor
    // and its modes can be read.
    slave_ = ::open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    resize(columns, rows);
  }
  ~PtyPair() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ok() const { return master_ >= 0 && slave_ >= 0; }
  const std::string& slaveName() const { return slaveName_; }
  int master() const { return master_; }
  int slave() const { return slave_; }

  void resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master_, TIOCSWINSZ, &size);
  }

  termios modes() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }

  // Types bytes as the terminal would send them.
  void type(std::string_view bytes) const {
    [[maybe_unused]] ssize_t n = ::write(master_, bytes.data(), bytes.size());
  }

  // Everything the console sent, read until nothing more arrives for quietMs.
  std::string readOutput(int quietMs = 50) const { return readFrom(master_, quietMs); }

  // What the console sent, read until marker has arrived (or five seconds).
  std::string readUntil(std::string_view marker) const {
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (out.find(marker) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      out += readFrom(master_, 10);
    }
    return out;
  }

  // Input waiting on the slave side (what a shell would read next).
  std::string pendingInput() const {
    termios t = modes();
    termios raw = t;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(slave_, TCSANOW, &raw);
    std::string s = readFrom(slave_, 50);
    ::tcsetattr(slave_, TCSANOW, &t);
    return s;
  }

 private:
  static std::string readFrom(int fd, int quietMs) {
    std::string out;
    char buf[4096];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, quietMs) <= 0) return out;
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) return out;
      out.append(buf, static_cast<std::size_t>(n));
    }
  }

  int master_ = -1;
  int slave_ = -1;
  std::string slaveName_;
};

}  // namespace mivora::testing
