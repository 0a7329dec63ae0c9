#include "platform/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace mivora::platform {

namespace {

constexpr char kBell[] = "\x07";
constexpr std::size_t kReadChunk = 4096;

std::int64_t monotonicUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

std::int64_t monotonicMs() { return monotonicUs() / 1000; }

const char* environment(const char* name) { return std::getenv(name); }

}  // namespace

TerminalConsole::TerminalConsole(TerminalConsoleOptions options) : options_(std::move(options)) {}

TerminalConsole::~TerminalConsole() { stop(); }

bool TerminalConsole::start() {
  if (fd_ >= 0) return true;
  failure_.clear();
  fd_ = ::open(options_.device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    failure_ = "the terminal: there is none to run in (" + options_.device + ": " + std::strerror(errno) + ")";
    return false;
  }
  if (!::isatty(fd_)) {
    failure_ = "the terminal: " + options_.device + " is not a terminal";
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  const Charset charset = localeCharset();
  caps_ = decideCapabilities(readTerminfo(nullptr, fd_), &environment, charset);
  if (!caps_.usable) {
    failure_ = "the terminal: " + caps_.unusableReason;
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  decoder_.emplace(localeInputOptions(charset, caps_.linuxConsole));
  writer_.emplace(caps_.writer, localeGlyphs(charset));
  TerminalSession::Settings settings;
  settings.modesOn = modesOnSequence(caps_);
  settings.modesOff = modesOffSequence(caps_);
  settings.captureStderr = options_.captureStderr;
  session_ = std::make_unique<TerminalSession>(fd_, std::move(settings));
  if (!session_->setUp()) {
    failure_ = std::string("the terminal: its modes cannot be set (") + std::strerror(errno) + ")";
    session_.reset();
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  if (options_.handleSignals) signals_ = std::make_unique<TerminalSignals>(*session_);
  gone_ = false;
  afterSetUp();
  return true;
}

void TerminalConsole::stop() {
  if (fd_ < 0) return;
  restoreTitle();
  // Restore before the handlers go, so that no signal can end the program
  // in between with the terminal still in Mivora's modes.
  session_->restore();
  signals_.reset();
  session_.reset();
  ::close(fd_);
  fd_ = -1;
  pending_.clear();
}

void TerminalConsole::suspend() {
  if (session_ == nullptr) return;
  restoreTitle();
  session_->restore();
}

// Ctrl+Z: the stop handler gives the terminal back, stops, and sets it up
// again when continued; the repaint follows as after any stop.
void TerminalConsole::stopProgram() {
  if (signals_ != nullptr && isUp()) ::raise(SIGTSTP);
}

void TerminalConsole::resume() {
  if (session_ == nullptr || isUp()) return;
  if (!session_->setUp()) return;
  afterSetUp();
  queueResize();
}

// The terminal was set up (again): what it shows and what it sent before
// are unknown.
void TerminalConsole::afterSetUp() {
  decoder_->reset();
  writer_->invalidate();
  refreshSize();
  repaintAll();
  if (!title_.empty()) showTitle();
}

namespace {

// Window titles are one line of printable text: control characters would end
// the sequence early or be taken as commands by the terminal.
std::string printableTitle(const std::string& title) {
  std::string out;
  out.reserve(title.size());
  for (unsigned char c : title) out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
  return out;
}

}  // namespace

void TerminalConsole::setTitle(const std::string& title) {
  title_ = printableTitle(title);
  if (isUp()) showTitle();
}

namespace {

// OSC 52 carries the text in base64.
std::string base64(const std::string& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return out;
}

}  // namespace

// The text goes as UTF-8 with the host's line ends; control characters other
// than TAB and line ends are left out, so the receiving side gets plain text.
void TerminalConsole::copyToClipboard(const std::string& text) {
  if (!isUp() || !caps_.clipboardWrite) return;
  std::string utf8;
  for (unsigned char c : text) {
    if (c == '\r') utf8 += '\n';
    else if (c == '\t') utf8 += '\t';
    else if (c >= 0x20 && c != 0x7F) appendUtf8(utf8, kCp437ToUnicode[c]);
  }
  send("\x1b]52;c;" + base64(utf8) + "\x07");
}

// xterm's title stack keeps the title the window had before ours (terminals
// without one ignore the push and pop).
void TerminalConsole::showTitle() {
  std::string bytes;
  if (!titlePushed_) bytes += "\x1b[22;2t";
  titlePushed_ = true;
  bytes += "\x1b]2;" + title_ + "\x07";
  send(bytes);
}

void TerminalConsole::restoreTitle() {
  if (!titlePushed_ || !isUp()) return;
  titlePushed_ = false;
  send("\x1b[23;2t");
}

void TerminalConsole::refreshSize() {
  winsize size{};
  int columns = kScreenColumns;
  int rows = kScreenRows;
  if (::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = size.ws_col;
    rows = size.ws_row;
  }
  writer_->setTerminalSize(columns, rows);
}

// Repaints everything: the screen, or the line asking for a larger window.
void TerminalConsole::repaintAll() {
  writer_->invalidate();
  tooSmall_ = !writer_->fits();
  out_.clear();
  if (tooSmall_) {
    writer_->renderTooSmall(out_);
  } else if (havePicture_) {
    writer_->render(screen_, cursorX_, cursorY_, shape_, out_);
  }
  send(out_);
}

void TerminalConsole::present(const ScreenImage& screen, int cursorX, int cursorY, CursorShape shape) {
  screen_ = screen;
  cursorX_ = cursorX;
  cursorY_ = cursorY;
  shape_ = shape;
  havePicture_ = true;
  if (!isUp()) return;
  handleSignals();  // a resize not yet seen would send this frame to the wrong size
  if (tooSmall_) return;
  out_.clear();
  writer_->render(screen_, cursorX_, cursorY_, shape_, out_);
  send(out_);
}

void TerminalConsole::setDesktopPattern(Cell pattern) {
  if (writer_) writer_->setSurround(pattern.attr);
}

void TerminalConsole::beep(int durationMs) {
  beepMs_ = durationMs;
  if (durationMs > 0 && isUp()) send(kBell);
}

std::uint8_t TerminalConsole::shiftFlags() const { return decoder_ ? decoder_->shiftFlags() : 0; }

void TerminalConsole::queue(const InputEvent& e) {
  // While the terminal is too small only the break key counts.
  if (tooSmall_ && e.kind != InputEvent::Kind::Break) return;
  pending_.push_back(e);
}

void TerminalConsole::queueResize() {
  InputEvent e;
  e.kind = InputEvent::Kind::Resize;
  queue(e);
}

void TerminalConsole::handleSignals() {
  if (signals_ == nullptr) return;
  const TerminalSignals::Noted noted = signals_->take();
  if (noted.interrupted) {
    InputEvent e;
    e.kind = InputEvent::Kind::Break;
    queue(e);
  }
  if (noted.endRequested != 0) {
    InputEvent e;
    e.kind = InputEvent::Kind::End;
    e.key = static_cast<std::uint16_t>(noted.endRequested);
    queue(e);
  }
  if (noted.resumed) {
    afterSetUp();
    queueResize();
  } else if (noted.resized) {
    refreshSize();
    repaintAll();
    queueResize();
  }
}

void TerminalConsole::readTerminal() {
  char buf[kReadChunk];
  const ssize_t n = ::read(fd_, buf, sizeof buf);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    terminalGone();
    return;
  }
  decoded_.clear();
  decoder_->feed(std::string_view(buf, static_cast<std::size_t>(n)), monotonicMs(), decoded_);
  for (const auto& e : decoded_) queue(e);
  if (decoder_->takeBeepRequest()) beep(beepMs_);
}

// The terminal hung up: end as a terminal program ends on hangup.  Without
// signal handling (tests) the console only stops reading.
void TerminalConsole::terminalGone() {
  gone_ = true;
  session_->restore();
  if (options_.handleSignals) ::raise(SIGHUP);
}

void TerminalConsole::waitForInput(std::int64_t timeoutMs, std::vector<InputEvent>& out) {
  // The time-out is kept in microseconds: counted in whole milliseconds, a
  // wait begun late in one would end up to a millisecond early.
  const std::int64_t endUs = timeoutMs < 0 ? -1 : monotonicUs() + timeoutMs * 1000;
  for (;;) {
    if (!pending_.empty()) {
      const std::size_t n = std::min(pending_.size(), kMaxEventsPerWait);
      out.insert(out.end(), pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
      return;
    }
    const std::int64_t now = monotonicMs();
    // Rounded up: poll sleeps whole milliseconds.
    std::int64_t wait = endUs < 0 ? -1 : std::max<std::int64_t>(0, (endUs - monotonicUs() + 999) / 1000);
    const std::int64_t deadline = decoder_ ? decoder_->deadline() : -1;
    if (deadline >= 0) {
      const std::int64_t untilDeadline = std::max<std::int64_t>(0, deadline - now);
      wait = wait < 0 ? untilDeadline : std::min(wait, untilDeadline);
    }

    pollfd fds[3];
    nfds_t count = 0;
    const bool reading = isUp() && !gone_;
    if (reading) fds[count++] = {fd_, POLLIN, 0};
    const nfds_t signalSlot = count;
    if (signals_ != nullptr) fds[count++] = {signals_->wakeFd(), POLLIN, 0};
    const nfds_t stderrSlot = count;
    if (session_ != nullptr && session_->stderrPipe() >= 0 && isUp()) {
      fds[count++] = {session_->stderrPipe(), POLLIN, 0};
    }
    const int ready = ::poll(fds, count, static_cast<int>(std::min<std::int64_t>(wait, 1 << 30)));
    if (ready < 0 && errno != EINTR) return;

    if (ready > 0) {
      if (signalSlot < count && signals_ != nullptr && (fds[signalSlot].revents & POLLIN)) handleSignals();
      if (stderrSlot < count && fds[stderrSlot].revents != 0) session_->collectStderr();
      if (reading && fds[0].revents != 0) readTerminal();
    }
    if (decoder_ && isUp()) {
      decoded_.clear();
      decoder_->expire(monotonicMs(), decoded_);
      for (const auto& e : decoded_) queue(e);
    }
    if (!pending_.empty()) continue;
    if (endUs >= 0 && monotonicUs() >= endUs) return;
  }
}

void TerminalConsole::send(const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0 && !gone_) {
    const ssize_t n = ::write(fd_, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      terminalGone();
      return;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace mivora::platform
