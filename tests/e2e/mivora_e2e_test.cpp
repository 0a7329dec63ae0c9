// End to end: the mivora program in tmux.  It starts on the desktop with the
// menu bar, shows help on F1, walks its menus by keyboard and mouse, and
// ends on Ctrl+C and Yes, or on SIGTERM and SIGHUP, always leaving the
// terminal in its normal state.  Each test has its own tmux server (tmux -L)
// that is killed at the end; the program runs under a shell that prints its
// exit status.
#include <gtest/gtest.h>

#include <ostream>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/mivora_in_tmux.h"

namespace mivora {
namespace {

using testing::contains;
using testing::kExitMarker;
using testing::programDir;
using testing::runCommand;
using Tmux = testing::TmuxServer;

// The cell (column, row) where text starts in a capture, counting
// characters, not bytes (the desktop pattern is not ASCII); {-1, -1} if absent.
std::pair<int, int> cellOf(const std::string& capture, const std::string& text) {
  std::istringstream lines(capture);
  std::string line;
  for (int y = 0; std::getline(lines, line); ++y) {
    const std::size_t at = line.find(text);
    if (at == std::string::npos) continue;
    int x = 0;
    for (std::size_t i = 0; i < at; ++i) {
      if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++x;
    }
    return {x, y};
  }
  return {-1, -1};
}

// The bytes of an SGR mouse report for button 1 at a cell (counted from 0).
std::string sgrMouse(int x, int y, bool press) {
  const std::string report = "\x1b[<0;" + std::to_string(x + 1) + ";" + std::to_string(y + 1) + (press ? "M" : "m");
  std::string hex;
  char byte[4];
  for (unsigned char c : report) {
    std::snprintf(byte, sizeof byte, "%02x ", c);
    hex += byte;
  }
  return hex;
}

constexpr const char* kMenuBar = "File  Edit  Transfer  Search  Options";

class MivoraInTmux : public testing::MivoraInTmuxTest {
 protected:
  // A fresh folder: no data file.
  void SetUp() override {
    if (runCommand("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    mivora_ = programDir() + "/mivora";
    ASSERT_EQ(::access(mivora_.c_str(), X_OK), 0) << mivora_;
  }

  // Starts mivora -n; the shell around it writes the program's process id
  // to a file and prints its exit status after it.
  void start() {
    launch({.columns = 100, .rows = 30, .arguments = "-n", .writesPid = true});
    ASSERT_TRUE(tmux_.waitForText(kMenuBar)) << tmux_.screen();
    // No settings yet: the organizer model is asked first; OK keeps the one offered.
    ASSERT_TRUE(tmux_.waitForText("Select RN Unit Model")) << tmux_.screen();
    tmux_.tmux("send-keys Enter");
    ASSERT_TRUE(tmux_.waitForText("Untitled: Calendar")) << tmux_.screen();
  }

  void expectTerminalRestored() const {
    EXPECT_EQ(tmux_.format("#{alternate_on} #{mouse_any_flag} #{mouse_button_flag} #{mouse_sgr_flag}"), "0 0 0 0");
    EXPECT_FALSE(contains(tmux_.history(), kMenuBar)) << "the program's screen is gone\n" << tmux_.history();
  }

  // Ctrl+C asks whether to exit; Enter takes the default Yes.
  void quitWithCtrlCAndYes() const {
    tmux_.tmux("send-keys C-c");
    ASSERT_TRUE(tmux_.waitForText("Do you want to exit the program?")) << tmux_.screen();
    tmux_.tmux("send-keys Enter");
    EXPECT_EQ(exitStatus(), "0") << tmux_.history();
    expectTerminalRestored();
  }

  void click(const std::pair<int, int>& cell) const {
    tmux_.tmux("send-keys -H " + sgrMouse(cell.first, cell.second, true));
    tmux_.tmux("send-keys -H " + sgrMouse(cell.first, cell.second, false));
  }

  std::string mivora_;
};

TEST_F(MivoraInTmux, StartsOnTheDesktopShowsHelpAndEndsOnYes) {
  start();
  EXPECT_EQ(tmux_.format("#{alternate_on} #{mouse_sgr_flag}"), "1 1");
  EXPECT_EQ(cellOf(tmux_.screen(), kMenuBar).second, 0) << "the menu bar is the top row";
  EXPECT_TRUE(contains(tmux_.screen(), "F1=Help"));

  tmux_.tmux("send-keys F1");
  ASSERT_TRUE(tmux_.waitForText("List of Topics")) << tmux_.screen();
  EXPECT_TRUE(contains(tmux_.screen(), "Help System"));
  tmux_.tmux("send-keys Escape");
  ASSERT_TRUE(tmux_.waitForGone("List of Topics")) << tmux_.screen();

  quitWithCtrlCAndYes();
}

TEST_F(MivoraInTmux, MenusByKeyboardAndMouse) {
  start();
  // F10 enters menu mode; Enter opens the highlighted first item.
  tmux_.tmux("send-keys F10");
  tmux_.tmux("send-keys Enter");
  ASSERT_TRUE(tmux_.waitForText("Save As...")) << tmux_.screen();
  tmux_.tmux("send-keys Escape");
  ASSERT_TRUE(tmux_.waitForGone("Save As...")) << tmux_.screen();

  // Alt+T opens Transfer; the arrows walk the entries and on to Search.
  tmux_.tmux("send-keys M-t");
  ASSERT_TRUE(tmux_.waitForText("Synchronize...")) << tmux_.screen();
  tmux_.tmux("send-keys Down Down Up Right");
  ASSERT_TRUE(tmux_.waitForText("Find Again")) << tmux_.screen();
  EXPECT_FALSE(contains(tmux_.screen(), "Synchronize...")) << "one pull-down at a time";
  tmux_.tmux("send-keys Escape");
  ASSERT_TRUE(tmux_.waitForGone("Find Again")) << tmux_.screen();

  // A click on the Help item opens it, a click on Index... chooses it.
  const std::pair<int, int> helpItem = cellOf(tmux_.screen(), "F1=Help");
  ASSERT_EQ(helpItem.second, 0) << tmux_.screen();
  click(helpItem);
  ASSERT_TRUE(tmux_.waitForText("Index...")) << tmux_.screen();
  const std::pair<int, int> indexEntry = cellOf(tmux_.screen(), "Index...");
  click(indexEntry);
  ASSERT_TRUE(tmux_.waitForText("List of Topics")) << tmux_.screen();
  tmux_.tmux("send-keys Escape");
  ASSERT_TRUE(tmux_.waitForGone("List of Topics")) << tmux_.screen();

  quitWithCtrlCAndYes();
}

// The rows of a capture below the menu bar that show a frame's edge.
std::string rowsWithFrames(const std::string& capture) {
  std::istringstream lines(capture);
  std::string line;
  std::string found;
  for (int y = 0; std::getline(lines, line); ++y) {
    if (y > 0 && (contains(line, "\u2551") || contains(line, "\u2550") || contains(line, "\u2502")))
      found += line + "\n";
  }
  return found;
}

TEST_F(MivoraInTmux, ADialogClosedOverAnotherLeavesNothingOfItself) {
  start();
  // The empty calendar view is the only frame; the dialogs leave it as it was.
  const std::string before = tmux_.screen();
  // The Break question is wider than the help dialog below it.
  tmux_.tmux("send-keys F1");
  ASSERT_TRUE(tmux_.waitForText("List of Topics")) << tmux_.screen();
  tmux_.tmux("send-keys C-c");
  ASSERT_TRUE(tmux_.waitForText("Do you want to exit the program?")) << tmux_.screen();
  tmux_.tmux("send-keys n");
  ASSERT_TRUE(tmux_.waitForGone("Do you want to exit the program?")) << tmux_.screen();
  tmux_.tmux("send-keys Escape");
  ASSERT_TRUE(tmux_.waitForGone("List of Topics")) << tmux_.screen();
  EXPECT_TRUE(tmux_.waitFor([&] { return rowsWithFrames(tmux_.screen()) == rowsWithFrames(before); }))
      << tmux_.screen();
  quitWithCtrlCAndYes();
}

TEST_F(MivoraInTmux, ATooSmallTerminalShowsOneWholeLineAndTakesOnlyCtrlC) {
  start();
  tmux_.tmux("resize-window -x 50 -y 12");
  ASSERT_TRUE(tmux_.waitForText("Please make this window at least 80x25.")) << tmux_.screen();
  // Keys that would open a menu or a dialog do nothing now.
  tmux_.tmux("send-keys F10 Enter F1 M-e");
  tmux_.tmux("send-keys C-c");
  tmux_.tmux("resize-window -x 100 -y 30");
  // The break key pressed meanwhile asks its question once there is room.
  ASSERT_TRUE(tmux_.waitForText("Do you want to exit the program?")) << tmux_.screen();
  const std::string screen = tmux_.screen();
  EXPECT_FALSE(contains(screen, "Save As...")) << screen;
  EXPECT_FALSE(contains(screen, "Select Mode")) << screen;
  EXPECT_FALSE(contains(screen, "List of Topics")) << screen;
  tmux_.tmux("send-keys n");
  ASSERT_TRUE(tmux_.waitForGone("Do you want to exit the program?")) << tmux_.screen();
  quitWithCtrlCAndYes();
}

TEST_F(MivoraInTmux, CtrlZSuspendsToTheShellAndFgRedraws) {
  if (runCommand("command -v bash").empty()) GTEST_SKIP() << "bash is not installed";
  // An interactive shell with job control, as a user has.
  tmux_.tmux("new-session -d -x 100 -y 30 \"env -i HOME='" + dir_.path() + "' PATH=/usr/bin:/bin PS1='ready$ ' " +
             "TERM=xterm-256color LC_ALL=C.UTF-8 bash --norc --noprofile -i\"");
  ASSERT_TRUE(tmux_.waitForText("ready$")) << tmux_.screen();
  tmux_.tmux("send-keys \"cd '" + dir_.path() + "' && '" + mivora_ + "' -n\" Enter");
  ASSERT_TRUE(tmux_.waitForText(kMenuBar)) << tmux_.screen();

  tmux_.tmux("send-keys C-z");
  ASSERT_TRUE(tmux_.waitFor([&] { return contains(tmux_.screen(), "Stopped"); })) << tmux_.screen();
  EXPECT_EQ(tmux_.format("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag}"), "0 0 0");
  EXPECT_FALSE(contains(tmux_.screen(), kMenuBar)) << tmux_.screen();

  tmux_.tmux("send-keys fg Enter");
  ASSERT_TRUE(tmux_.waitForText(kMenuBar)) << tmux_.screen();
  EXPECT_TRUE(tmux_.waitFor([&] { return contains(tmux_.screen(), "F1=Help"); })) << tmux_.screen();
  EXPECT_EQ(tmux_.format("#{alternate_on} #{mouse_sgr_flag}"), "1 1");

  tmux_.tmux("send-keys C-c");
  ASSERT_TRUE(tmux_.waitForText("Do you want to exit the program?")) << tmux_.screen();
  tmux_.tmux("send-keys Enter");
  ASSERT_TRUE(tmux_.waitForGone(kMenuBar)) << tmux_.screen();
  // Quoted in the middle, so that the typed line does not hold the marker.
  tmux_.tmux("send-keys -l 'echo mivora-exit-stat\"us=$?\"'");
  tmux_.tmux("send-keys Enter");
  EXPECT_EQ(exitStatus(), "0") << tmux_.history();
}

TEST_F(MivoraInTmux, ATerminalThatCannotBeUsedIsNamedWithTheReason) {
  struct Case {
    const char* name;
    const char* term;
    const char* reason;
  };
  const Case cases[] = {
      {"dumb", "TERM=dumb", "Unable to initialize the terminal: the terminal type \"dumb\" cannot move the cursor\n"},
      {"no type", "-u TERM", "Unable to initialize the terminal: TERM does not name the terminal type\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tmux tmux;
    const std::string err = dir_.file(std::string(c.name) + ".err");
    tmux.tmux("new-session -d -x 100 -y 30 \"cd '" + dir_.path() + "'; env " + c.term + " '" + mivora_ + "' -n 2>'" +
              err + "'; echo " + kExitMarker + "\\$?\" \\; set-option remain-on-exit on");
    ASSERT_TRUE(tmux.waitFor([&] { return contains(tmux.history(), kExitMarker); })) << tmux.history();
    EXPECT_TRUE(contains(tmux.history(), std::string(kExitMarker) + "1")) << tmux.history();
    std::ifstream in(err);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.reason);
  }
}

struct EndingSignal {
  const char* name;
  int signo;
  const char* status;  // as the shell reports a program ended by it
};
void PrintTo(const EndingSignal& c, std::ostream* os) { *os << c.name; }

class MivoraEndedBySignal : public MivoraInTmux, public ::testing::WithParamInterface<EndingSignal> {};

TEST_P(MivoraEndedBySignal, LeavesTheTerminalRestored) {
  start();
  const pid_t program = pid();
  ASSERT_GT(program, 0);
  ASSERT_EQ(::kill(program, GetParam().signo), 0);
  EXPECT_EQ(exitStatus(), GetParam().status) << tmux_.history();
  expectTerminalRestored();
}

INSTANTIATE_TEST_SUITE_P(Signals, MivoraEndedBySignal,
                         ::testing::Values(EndingSignal{"SIGTERM", SIGTERM, "143"}, EndingSignal{"SIGHUP", SIGHUP, "129"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mivora
