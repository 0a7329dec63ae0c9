// End to end: the file dialogs of mivora in tmux on a copy of the sample
// data file and its free files.  Ctrl+O lists the data files, a pattern
// changes the list, a missing name is reported; Save As writes a copy with
// the same records and free files as "diruru copy" and asks before it
// overwrites.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "support/tmux_server.h"

namespace mivora {
namespace {

using testing::contains;
using testing::programDir;
using testing::runCommand;

class FileDialogsInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (runCommand("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    const char* source = std::getenv("MIVORA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string data = std::string(source) + "/data/";
    std::filesystem::copy(data + "sample.DXA", dir_.file("sample.DXA"));
    std::filesystem::copy(data + "sample.FRF", dir_.file("sample.FRF"), std::filesystem::copy_options::recursive);
    dir_.write("notes.TXT", "some notes\n");
  }

  void start() {
    const std::string script = dir_.write(
        "run.sh", "cd '" + dir_.path() + "'\nexport TERM=xterm-256color LC_ALL=C.UTF-8 HOME='" + dir_.path() +
                      "'\n'" + programDir() + "/mivora' -n sample.DXA\n");
    tmux_.tmux("new-session -d -x 100 -y 30 'sh " + script + "' \\; set-option remain-on-exit on");
    ASSERT_TRUE(tmux_.waitForText("Select RN Unit Model")) << tmux_.screen();
    keys("n");
    keys("Enter");
    ASSERT_TRUE(tmux_.waitForText(dir_.file("sample.DXA") + ": Calendar")) << tmux_.screen();
  }

  void keys(const std::string& k) const { tmux_.tmux("send-keys " + k); }
  void text(const std::string& t) const { tmux_.tmux("send-keys -l '" + t + "'"); }
  // The file name entry emptied, then t typed and Enter.
  void enterName(const std::string& t) const {
    keys("End");
    for (int i = 0; i < 4; ++i) keys("BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace");
    text(t);
    keys("Enter");
  }

  testing::TempDir dir_;
  testing::TmuxServer tmux_;
};

TEST_F(FileDialogsInTmux, OpenListsPatternsAndMissingNames) {
  ASSERT_NO_FATAL_FAILURE(start());
  keys("C-o");
  ASSERT_TRUE(tmux_.waitForText("Open File")) << tmux_.screen();
  ASSERT_TRUE(tmux_.waitForText("Files Matching: *.DXA")) << tmux_.screen();
  EXPECT_TRUE(contains(tmux_.screen(), "sample.DXA")) << tmux_.screen();

  enterName("*.TXT");
  ASSERT_TRUE(tmux_.waitForText("Files Matching: *.TXT")) << tmux_.screen();
  EXPECT_TRUE(contains(tmux_.screen(), "notes.TXT")) << tmux_.screen();

  enterName("missing");
  ASSERT_TRUE(tmux_.waitForText("The specified file does not exist.")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForGone("The specified file does not exist.")) << tmux_.screen();

  enterName("notes.TXT");
  // The message wraps after "is not a valid".
  ASSERT_TRUE(tmux_.waitForText("notes.TXT is not a valid")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForGone("notes.TXT is not a valid")) << tmux_.screen();
  keys("Escape");
  ASSERT_TRUE(tmux_.waitForGone("Open File")) << tmux_.screen();
}

TEST_F(FileDialogsInTmux, SaveAsWritesACopyAndAsksBeforeOverwriting) {
  ASSERT_NO_FATAL_FAILURE(start());
  keys("M-f");
  keys("a");
  ASSERT_TRUE(tmux_.waitForText("Save As")) << tmux_.screen();
  enterName("copy");
  ASSERT_TRUE(tmux_.waitFor([&] { return std::filesystem::exists(dir_.file("copy.DXA")); })) << tmux_.screen();
  ASSERT_TRUE(tmux_.waitForText(dir_.file("copy.DXA") + ": Calendar")) << tmux_.screen();
  runCommand("cd '" + dir_.path() + "' && '" + programDir() + "/diruru' copy sample.DXA expected.DXA --model N");
  EXPECT_EQ(dir_.read("copy.DXA"), dir_.read("expected.DXA"));
  for (const auto& entry : std::filesystem::directory_iterator(dir_.file("sample.FRF"))) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(dir_.read("copy.FRF/" + name), dir_.read("sample.FRF/" + name)) << name;
  }

  keys("M-f");
  keys("a");
  ASSERT_TRUE(tmux_.waitForText("Save As")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForText("The selected file already exists.")) << tmux_.screen();
  keys("n");
  ASSERT_TRUE(tmux_.waitForGone("The selected file already exists.")) << tmux_.screen();
  keys("Escape");
  ASSERT_TRUE(tmux_.waitForGone("Save As")) << tmux_.screen();
}

}  // namespace
}  // namespace mivora
