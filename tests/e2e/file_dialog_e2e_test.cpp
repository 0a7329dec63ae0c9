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

  // Tab until the cursor stands in the file dialog's name entry (its row).
  bool tabToEntry() const {
    for (int i = 0; i < 10; ++i) {
      if (tmux_.format("#{cursor_y}") == "2") return true;
      keys("Tab");
      tmux_.waitFor([] { return true; });
    }
    return tmux_.format("#{cursor_y}") == "2";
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


// Save As with Choose... restricted to Memo writes only the memos (and no
// free-file folder); the rest stays unsaved, so Exit asks.
TEST_F(FileDialogsInTmux, SaveAsOfTheMemosAloneLeavesTheRestUnsaved) {
  ASSERT_NO_FATAL_FAILURE(start());
  keys("M-f");
  keys("a");
  ASSERT_TRUE(tmux_.waitForText("Save As")) << tmux_.screen();
  keys("M-h");
  ASSERT_TRUE(tmux_.waitForText("Choose Functions")) << tmux_.screen();
  // Every function starts chosen: all but Memo (the third) are unchosen.
  keys("Space Down Space Down Down Space Down Space Down Space Down Space");
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForGone("Choose Functions")) << tmux_.screen();
  ASSERT_TRUE(tabToEntry()) << tmux_.screen();
  enterName("memos");
  ASSERT_TRUE(tmux_.waitFor([&] { return std::filesystem::exists(dir_.file("memos.DXA")); })) << tmux_.screen();
  ASSERT_TRUE(tmux_.waitForGone("Save As")) << tmux_.screen();
  const std::string info = diruru("info memos.DXA --model N");
  EXPECT_TRUE(contains(info, "Memo                 368 bytes in 5 records")) << info;
  EXPECT_TRUE(contains(info, "Total Records: 5")) << info;
  EXPECT_FALSE(std::filesystem::exists(dir_.file("memos.FRF")));

  keys("C-x");
  ASSERT_TRUE(tmux_.waitForText("There is unsaved data.")) << tmux_.screen();
  keys("Escape");
  ASSERT_TRUE(tmux_.waitForGone("There is unsaved data.")) << tmux_.screen();
}

// Manage: Rename takes the free-file folder along, Delete asks both
// questions and "No" to the second keeps the folder; View shows a free
// file's text.
TEST_F(FileDialogsInTmux, ManageRenamesDeletesAndViews) {
  std::filesystem::copy_file(dir_.file("sample.DXA"), dir_.file("other.DXA"));
  std::filesystem::copy(dir_.file("sample.FRF"), dir_.file("other.FRF"));
  ASSERT_NO_FATAL_FAILURE(start());
  keys("M-f");
  keys("g");
  ASSERT_TRUE(tmux_.waitForText("Manage Files")) << tmux_.screen();
  enterName("other.DXA");  // Enter does nothing here: the name stays for the buttons
  keys("M-r");
  ASSERT_TRUE(tmux_.waitForText("Rename File")) << tmux_.screen();
  text("renamed.DXA");
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForText("There is Free File data")) << tmux_.screen();
  keys("y");
  ASSERT_TRUE(tmux_.waitFor([&] { return std::filesystem::exists(dir_.file("renamed.FRF/PACKING.TXT")); }))
      << tmux_.screen();
  EXPECT_TRUE(std::filesystem::exists(dir_.file("renamed.DXA")));
  EXPECT_FALSE(std::filesystem::exists(dir_.file("other.DXA")));
  EXPECT_FALSE(std::filesystem::exists(dir_.file("other.FRF")));
  ASSERT_TRUE(tmux_.waitForGone("Rename File")) << tmux_.screen();

  ASSERT_TRUE(tabToEntry()) << tmux_.screen();
  enterName("renamed.DXA");
  keys("M-l");
  ASSERT_TRUE(tmux_.waitForText("Really delete")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForText("There is Free File data")) << tmux_.screen();
  keys("n");
  ASSERT_TRUE(tmux_.waitFor([&] { return !std::filesystem::exists(dir_.file("renamed.DXA")); })) << tmux_.screen();
  ASSERT_TRUE(tmux_.waitForGone("There is Free File data")) << tmux_.screen();
  EXPECT_TRUE(std::filesystem::exists(dir_.file("renamed.FRF/PACKING.TXT")));

  ASSERT_TRUE(tabToEntry()) << tmux_.screen();
  enterName("sample.FRF/PACKING.TXT");
  keys("M-v");
  ASSERT_TRUE(tmux_.waitForText("passport and boarding passes")) << tmux_.screen();
  keys("Escape");
  keys("Escape");
  ASSERT_TRUE(tmux_.waitForGone("Manage Files")) << tmux_.screen();
}

// Import... in the Free File view: the chooser, then "Free File Name" with
// the file's name offered, then the new record in the list and its file in
// the folder with the text after its header.
TEST_F(FileDialogsInTmux, FreeFileImportAsksTheNameAndListsTheRecord) {
  dir_.write("note.TXT", "Imported line one\nline two\n");
  ASSERT_NO_FATAL_FAILURE(start());
  keys("F8");
  ASSERT_TRUE(tmux_.waitForText("Free File Information")) << tmux_.screen();
  keys("M-i");
  ASSERT_TRUE(tmux_.waitForText("Import a Free File")) << tmux_.screen();
  enterName("note.TXT");
  ASSERT_TRUE(tmux_.waitForText("Free File Name")) << tmux_.screen();
  EXPECT_TRUE(contains(tmux_.screen(), "[note.TXT")) << "the file's name is offered\n" << tmux_.screen();
  keys("End");
  text(" imported");
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForGone("Free File Name")) << tmux_.screen();
  const auto importedText = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(dir_.file("sample.FRF"))) {
      const std::string bytes = dir_.read("sample.FRF/" + entry.path().filename().string());
      if (bytes.starts_with("Name: note.TXT imported")) return bytes;
    }
    return std::string();
  };
  ASSERT_TRUE(tmux_.waitFor([&] { return !importedText().empty(); })) << tmux_.screen();
  EXPECT_EQ(importedText(), "Name: note.TXT imported Marked: N\nImported line one\nline two\n");
  ASSERT_TRUE(tmux_.waitForText("note.TXT imported")) << tmux_.screen();
  EXPECT_TRUE(contains(tmux_.screen(), "Packing list for Lisbon")) << tmux_.screen();

  // Export gives the text back byte for byte: the new record made current
  // by typing its name, then Export... to a new file.
  text("note");
  ASSERT_TRUE(tmux_.waitForText("NOTE")) << tmux_.screen();
  keys("M-x");
  ASSERT_TRUE(tmux_.waitForText("Export a Free File")) << tmux_.screen();
  enterName("back.TXT");
  ASSERT_TRUE(tmux_.waitForGone("Export a Free File")) << tmux_.screen();
  ASSERT_TRUE(tmux_.waitFor([&] { return std::filesystem::exists(dir_.file("back.TXT")); })) << tmux_.screen();
  EXPECT_TRUE(tmux_.waitFor([&] { return dir_.read("back.TXT") == "Imported line one\nline two\n"; }))
      << dir_.read("back.TXT");
}

}  // namespace
}  // namespace mivora
