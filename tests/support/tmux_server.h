// A tmux server of a test's own (tmux -L), killed at the end, for running a
// program on a real terminal emulator: keys and mouse bytes go in with
// send-keys, the screen comes back with capture-pane.
#pragma once

#include <functional>
#include <string>

namespace mivora::testing {

// Runs a shell command and returns what it wrote on standard output.
std::string runCommand(const std::string& command);
// The folder of the running test program (the built programs lie beside it).
std::string programDir();
bool contains(const std::string& s, const std::string& part);

class TmuxServer {
 public:
  TmuxServer();
  ~TmuxServer();
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  std::string tmux(const std::string& args) const;
  std::string screen() const { return tmux("capture-pane -p"); }
  std::string screenWithAttributes() const { return tmux("capture-pane -p -e"); }
  // The pane with its history: tmux moves a dead pane's lines there.
  std::string history() const { return tmux("capture-pane -p -S -"); }
  // A tmux format of the pane, without the line end.
  std::string format(const std::string& f) const;

  // Polls until the condition holds, or twenty seconds pass (generous: the
  // suite runs beside other builds).
  bool waitFor(const std::function<bool()>& condition) const;
  bool waitForText(const std::string& text) const;
  bool waitForGone(const std::string& text) const;

 private:
  std::string socket_;
};

}  // namespace mivora::testing
