// The fixture of the end-to-end tests that run the mivora program in a tmux
// pane of their own, in a temporary folder that is also its HOME.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>

#include "support/temp_dir.h"
#include "support/tmux_server.h"

namespace mivora::testing {

// What the shell prints after the program, followed by its exit status.
inline constexpr const char* kExitMarker = "mivora-exit-status=";

// Single-quoted for the shell (the paths and texts quoted here hold no quote).
std::string quoted(const std::string& s);

// How the program is started.
struct Launch {
  // Shell lines run before it (exports).
  std::string environment{};
  int columns = 80;
  int rows = 25;
  std::string arguments = "-n sample.DXA";
  // Whether its process id is written to the folder's file "pid".
  bool writesPid = false;
  // Shell lines run after the exit status is printed.
  std::string afterwards{};
};

class MivoraInTmuxTest : public ::testing::Test {
 protected:
  // Skips the test where tmux is missing; copies the sample data file
  // (model N) and its free files into the folder.
  void SetUp() override;

  // Starts the program in the pane; the pane stays when it ends.
  void launch(const Launch& how);
  // Ends the pane's session and waits until the tmux server has ended with
  // it: a launch meanwhile could reach the ending server and be lost.
  void endSession();
  // The model asked at first start chosen by its letter, then OK.
  void chooseModel(char letter);
  // The program started on the sample with model N, up to its first view
  // (whose title shows title).
  void startOnSample(const Launch& how = {}, const std::string& title = ": Calendar");

  void keys(const std::string& k) const { tmux_.tmux("send-keys " + k); }
  void text(const std::string& t) const { tmux_.tmux("send-keys -l '" + t + "'"); }
  bool shows(const std::string& t) const { return tmux_.waitForText(t); }
  bool gone(const std::string& t) const { return tmux_.waitForGone(t); }

  // diruru run in the folder with these words; what it wrote on either output.
  std::string diruru(const std::string& words) const;
  // Ctrl+S, waiting until the sample on disk has changed.
  void save() const;
  // Waits for the program's end; its exit status as the shell printed it.
  std::string exitStatus() const;
  // The process id the launch wrote (Launch::writesPid).
  pid_t pid() const;

  TempDir dir_;
  TmuxServer tmux_;

 private:
  // The letter typed until the dialog shows its model chosen.
  void typeUntilChosen(char letter) const;
};

}  // namespace mivora::testing
