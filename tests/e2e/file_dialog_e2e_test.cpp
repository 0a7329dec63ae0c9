// End to end: the file dialogs of mivora in tmux on a copy of the sample
// data file and its free files.  Ctrl+O lists the data files, a pattern
// changes the list, a missing name is reported; Save As writes a copy with
// the same records and free files as "diruru copy" and asks before it
// overwrites.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/mivora_in_tmux.h"

namespace mivora {
namespace {

using testing::contains;

class FileDialogsInTmux : public testing::MivoraInTmuxTest {
 protected:
  void SetUp() override {
    MivoraInTmuxTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    dir_.write("notes.TXT", "some notes\n");
  }

  void start() { startOnSample({.columns = 100, .rows = 30}, dir_.file("sample.DXA") + ": Calendar"); }

  // The file name entry emptied, then t typed and Enter.  Each step is seen
  // on the screen before the next keys go: a busy program refuses keys
  // beyond the room in its queue.
  void enterName(const std::string& t) const {
    const std::string entry = "File Name:  [";
    const std::string blank = "\u00b7";  // the entry's empty cells
    keys("End");
    for (int i = 0; i < 8 && !contains(tmux_.screen(), entry + blank); ++i) {
      const std::string before = tmux_.screen();
      keys("BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace");
      tmux_.waitFor([&] { return tmux_.screen() != before; });
    }
    ASSERT_TRUE(tmux_.waitForText(entry + blank)) << tmux_.screen();
    text(t);
    ASSERT_TRUE(tmux_.waitForText(entry + t + blank)) << tmux_.screen();
    keys("Enter");
  }
};

TEST_F(FileDialogsInTmux, OpenListsPatternsAndMissingNames) {
  ASSERT_NO_FATAL_FAILURE(start());
  keys("C-o");
  ASSERT_TRUE(tmux_.waitForText("Open File")) << tmux_.screen();
  ASSERT_TRUE(tmux_.waitForText("Files Matching: *.DXA")) << tmux_.screen();
  EXPECT_TRUE(contains(tmux_.screen(), "sample.DXA")) << tmux_.screen();

  ASSERT_NO_FATAL_FAILURE(enterName("*.TXT"));
  ASSERT_TRUE(tmux_.waitForText("Files Matching: *.TXT")) << tmux_.screen();
  EXPECT_TRUE(contains(tmux_.screen(), "notes.TXT")) << tmux_.screen();

  ASSERT_NO_FATAL_FAILURE(enterName("missing"));
  ASSERT_TRUE(tmux_.waitForText("The specified file does not exist.")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForGone("The specified file does not exist.")) << tmux_.screen();

  ASSERT_NO_FATAL_FAILURE(enterName("notes.TXT"));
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
  ASSERT_NO_FATAL_FAILURE(enterName("copy"));
  ASSERT_TRUE(tmux_.waitFor([&] { return std::filesystem::exists(dir_.file("copy.DXA")); })) << tmux_.screen();
  ASSERT_TRUE(tmux_.waitForText(dir_.file("copy.DXA") + ": Calendar")) << tmux_.screen();
  diruru("copy sample.DXA expected.DXA --model N");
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
