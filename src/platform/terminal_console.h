#pragma once
// The window system's screen and input on a real terminal: /dev/tty set up
// through terminfo, cells written by the damage-tracking writer, keys and
// mouse decoded from the terminal's bytes, signals handled so that the
// terminal always gets its modes back.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/terminal_capabilities.h"
#include "platform/terminal_input.h"
#include "platform/terminal_session.h"
#include "platform/terminal_signals.h"
#include "platform/terminal_writer.h"

namespace mivora::platform {

struct TerminalConsoleOptions {
  std::string device = "/dev/tty";
  // Standard error goes into a pipe while the screen is up and is printed
  // after the terminal is restored.
  bool captureStderr = true;
  // Resize, interrupt, suspension, termination and crash signals are
  // handled (one console at a time may do so).
  bool handleSignals = true;
};

// The beep length before the window system names one.
inline constexpr int kDefaultBeepMs = 75;
// At most this many events are handed out per wait, so that a long paste
// reaches the window system's queue in portions it can take.
inline constexpr std::size_t kMaxEventsPerWait = 32;

class TerminalConsole final : public Console {
 public:
  explicit TerminalConsole(TerminalConsoleOptions options = {});
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  bool start() override;
  std::string failureReason() const override { return failure_; }
  void stop() override;
  void suspend() override;
  void resume() override;
  void stopProgram() override;

  void present(const ScreenImage& screen, int cursorX, int cursorY, CursorShape shape) override;
  void waitForInput(std::int64_t timeoutMs, std::vector<InputEvent>& out) override;
  std::uint8_t shiftFlags() const override;

  void setDesktopPattern(Cell pattern) override;
  void setTitle(const std::string& title) override;
  void copyToClipboard(const std::string& text) override;
  void beep(int durationMs) override;
  bool hasMouse() const override { return caps_.mouse; }
  bool isMonochrome() const override { return caps_.writer.colours == ColourDepth::Monochrome; }

  // What start decided about the terminal.
  const TerminalCapabilities& capabilities() const { return caps_; }

 private:
  bool isUp() const { return session_ != nullptr && session_->isUp(); }
  void afterSetUp();
  void handleSignals();
  void readTerminal();
  void terminalGone();
  void refreshSize();
  void repaintAll();
  void queue(const InputEvent& e);
  void queueResize();
  void send(const std::string& bytes);
  void showTitle();
  void restoreTitle();

  TerminalConsoleOptions options_;
  int fd_ = -1;
  bool gone_ = false;
  std::string failure_;
  TerminalCapabilities caps_;
  std::unique_ptr<TerminalSession> session_;
  std::unique_ptr<TerminalSignals> signals_;
  std::optional<TerminalInputDecoder> decoder_;
  std::optional<TerminalWriter> writer_;

  ScreenImage screen_{};
  bool havePicture_ = false;
  int cursorX_ = -1;
  int cursorY_ = -1;
  CursorShape shape_ = CursorShape::Underline;
  bool tooSmall_ = false;
  std::deque<InputEvent> pending_;
  std::vector<InputEvent> decoded_;
  std::string out_;
  int beepMs_ = kDefaultBeepMs;
  std::string title_;
  bool titlePushed_ = false;
};

}  // namespace mivora::platform
