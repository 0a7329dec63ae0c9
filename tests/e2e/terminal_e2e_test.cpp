// End to end on a real terminal emulator: the console demo runs in tmux,
// receives keys, a mouse click, typed text, Ctrl+C and resizes through tmux,
// and the screen is read back with capture-pane.  Each test has its own tmux
// server (tmux -L) that is killed at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/terminal_writer.h"
#include "support/tmux_server.h"

namespace mivora {
namespace {

using testing::contains;
using testing::programDir;
using testing::runCommand;
using testing::TmuxServer;

// The line of a capture that contains text.
std::string lineWith(const std::string& capture, const std::string& text) {
  const std::size_t at = capture.find(text);
  if (at == std::string::npos) return {};
  const std::size_t begin = capture.rfind('\n', at);
  const std::size_t end = capture.find('\n', at);
  return capture.substr(begin == std::string::npos ? 0 : begin + 1, end == std::string::npos ? end : end - begin - 1);
}

class ConsoleDemoInTmux : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (runCommand("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    demo_ = programDir() + "/consoledemo";
    ASSERT_EQ(::access(demo_.c_str(), X_OK), 0) << demo_;
  }
  std::string demo_;
};

TEST_P(ConsoleDemoInTmux, KeysMouseTextBreakAndResizeThenTheTerminalIsNormalAgain) {
  TmuxServer server;
  // A shell waits for the demo and prints its exit status: tmux 3.3 now and
  // then leaves a pane's process unreaped, so its pane_dead_status cannot be
  // relied on.
  server.tmux("new-session -d -x 100 -y 30 \"env TERM=" + std::string(GetParam()) + " LC_ALL=C.UTF-8 '" + demo_ +
              "'; echo demo-exit-status=\\$?\" \\; set-option remain-on-exit on");
  ASSERT_TRUE(server.waitForText("Current: Item 1")) << server.screen();
  EXPECT_TRUE(contains(server.screen(), "Mivora console demo"));
  EXPECT_EQ(server.format("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag}"), "1 1 1");

  // Keys: the current item follows, drawn in its own colour (red background).
  server.tmux("send-keys Down Down");
  ASSERT_TRUE(server.waitForText("Current: Item 3")) << server.screen();
  EXPECT_TRUE(contains(server.screen(), "Last: key 5000 shift 00"));
  const std::string coloured = server.screenWithAttributes();
  EXPECT_TRUE(contains(lineWith(coloured, "Item 3 "), "41m")) << lineWith(coloured, "Item 3 ");
  EXPECT_FALSE(contains(lineWith(coloured, "Item 1 "), "41m")) << lineWith(coloured, "Item 1 ");

  // A click on the fifth item (column 30, row 9; SGR counts from 1).
  server.tmux("send-keys -H 1b 5b 3c 30 3b 33 31 3b 31 30 4d");
  server.tmux("send-keys -H 1b 5b 3c 30 3b 33 31 3b 31 30 6d");
  ASSERT_TRUE(server.waitForText("Last: mouse 30,9 events 04 buttons 0")) << server.screen();
  EXPECT_TRUE(contains(server.screen(), "Current: Item 5"));

  // Typed text, code page 437 on the screen and UTF-8 on the terminal.
  server.tmux("send-keys -l 'hé'");
  ASSERT_TRUE(server.waitForText("Typed: hé")) << server.screen();

  server.tmux("send-keys C-c");
  ASSERT_TRUE(server.waitForText("Last: break")) << server.screen();

  // Too small, then large enough again: everything comes back.
  server.tmux("resize-window -x 70 -y 20");
  ASSERT_TRUE(server.waitForText(std::string(platform::kTooSmallMessage.substr(0, 40)))) << server.screen();
  server.tmux("resize-window -x 100 -y 30");
  ASSERT_TRUE(server.waitFor([&] {
    const std::string s = server.screen();
    return contains(s, "Last: resize") && contains(s, "Item 10") && contains(s, "Typed: hé");
  })) << server.screen();

  // Esc ends the program; the terminal is back in its normal state.
  server.tmux("send-keys Escape");
  ASSERT_TRUE(server.waitFor([&] { return contains(server.history(), "demo-exit-status="); })) << server.history();
  EXPECT_EQ(server.format("#{alternate_on} #{mouse_any_flag} #{mouse_button_flag} #{mouse_sgr_flag}"), "0 0 0 0");
  // The whole pane with its history: tmux moves a dead pane's lines there.
  const std::string normalScreen = server.history();
  EXPECT_TRUE(contains(normalScreen, "demo-exit-status=0")) << normalScreen;
  EXPECT_TRUE(contains(normalScreen, "consoledemo: item 5 chosen")) << normalScreen;
  EXPECT_FALSE(contains(normalScreen, "Mivora console demo")) << normalScreen;
}

INSTANTIATE_TEST_SUITE_P(Terminals, ConsoleDemoInTmux, ::testing::Values("tmux-256color", "xterm-256color"),
                         [](const auto& terminal) {
                           std::string name = terminal.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace mivora
