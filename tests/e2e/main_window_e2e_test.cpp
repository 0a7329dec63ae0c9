// End to end: the mivora program on a copy of the sample data file in tmux,
// with no settings yet.  The model question comes first; the records show in
// their lists; File Information agrees with "diruru info"; a change is asked
// about at exit, saved with Ctrl+S as "diruru copy" would write the records;
// a closed terminal keeps unsaved records in a recovery file.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/mivora_in_tmux.h"

namespace mivora {
namespace {

using testing::contains;
using testing::runCommand;

constexpr const char* kSampleComment = "?Sample data: the Abernathy-Chen household";

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class MainWindowInTmux : public testing::MivoraInTmuxTest {
 protected:
  void SetUp() override {
    MivoraInTmuxTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(testing::copySampleData(dir_, "original"));
    // The free file's date, as its record in the data file has it: free
    // files are listed from their folder.
    for (const char* folder : {"sample.FRF", "original.FRF"}) {
      runCommand("touch -d 2026-11-28T12:00 '" + dir_.file(std::string(folder) + "/PACKING.TXT") + "'");
    }
  }

  // Starts mivora -n on the copy; the shell prints its exit status after it.
  void start() { launch({.columns = 100, .rows = 30, .writesPid = true}); }

  // The File Information comment gets words added at its end.
  void changeComment(const std::string& words) {
    keys("M-f");
    ASSERT_TRUE(tmux_.waitForText("File Info...")) << tmux_.screen();
    keys("f");
    ASSERT_TRUE(tmux_.waitForText("Record Summary")) << tmux_.screen();
    keys("End");
    text(words);
    keys("Enter");
    ASSERT_TRUE(tmux_.waitForGone("Record Summary")) << tmux_.screen();
  }
};

TEST_F(MainWindowInTmux, ModelListsFileInformationSaveAndExit) {
  start();
  ASSERT_NO_FATAL_FAILURE(chooseModel('n'));
  const std::string path = dir_.file("sample.DXA");
  ASSERT_TRUE(tmux_.waitForText(path + ": Calendar")) << "the default view\n" << tmux_.screen();
  for (const char* button : {"To Do F2", "Phone F3", "Bus Card F4", "Memo F5", "Sched F6", "Calendar F7",
                             "Free File F8", "Spreadsheet F9"}) {
    EXPECT_TRUE(contains(tmux_.screen(), button)) << button << "\n" << tmux_.screen();
  }

  keys("F3");
  ASSERT_TRUE(tmux_.waitForText(path + ": Telephone")) << tmux_.screen();
  EXPECT_TRUE(contains(tmux_.screen(), "\u2192Abernathy, Clara")) << "the first record is current\n" << tmux_.screen();
  keys("End");
  ASSERT_TRUE(tmux_.waitForText("\u2192Tanaka, Yuki")) << "the last record\n" << tmux_.screen();

  keys("F4");
  ASSERT_TRUE(tmux_.waitForText(path + ": Business Card")) << tmux_.screen();
  EXPECT_FALSE(contains(tmux_.screen(), ": Telephone")) << "the view was replaced";

  // File Information shows what diruru info says of the same file.
  keys("M-f");
  ASSERT_TRUE(tmux_.waitForText("File Info...")) << tmux_.screen();
  keys("f");
  ASSERT_TRUE(tmux_.waitForText("Record Summary")) << tmux_.screen();
  const std::string info = diruru("info sample.DXA --model N");
  for (const std::string& line : linesOf(info)) {
    if (line.rfind("File Name:", 0) == 0 || line.rfind("File Comments:", 0) == 0) continue;
    EXPECT_TRUE(contains(tmux_.screen(), line)) << line << "\n" << tmux_.screen();
  }
  keys("Escape");
  ASSERT_TRUE(tmux_.waitForGone("Record Summary")) << tmux_.screen();

  changeComment(" and friends");
  keys("C-x");
  ASSERT_TRUE(tmux_.waitForText("There is unsaved data.")) << tmux_.screen();
  keys("Escape");
  ASSERT_TRUE(tmux_.waitForGone("There is unsaved data.")) << tmux_.screen();

  keys("C-s");
  ASSERT_TRUE(tmux_.waitFor([&] { return contains(dir_.read("sample.DXA"), "and friends"); })) << tmux_.screen();
  // The same records as diruru writes them, with the new comment.
  diruru("copy original.DXA expected.DXA --model N");
  std::string expected = dir_.read("expected.DXA");
  const std::size_t comment = expected.find(kSampleComment);
  ASSERT_NE(comment, std::string::npos);
  expected.insert(comment + std::string(kSampleComment).size(), " and friends");
  EXPECT_EQ(dir_.read("sample.DXA"), expected);

  keys("C-x");
  EXPECT_EQ(exitStatus(), "0") << "no question after the save\n" << tmux_.history();
}

TEST_F(MainWindowInTmux, AModelWithoutToDosHasNoToDoOrFreeFileFunction) {
  start();
  ASSERT_NO_FATAL_FAILURE(chooseModel('f'));  // RN-310
  ASSERT_TRUE(tmux_.waitForText("unsupported type")) << "records the model lacks are left out\n"
                                                            << tmux_.screen();
  keys("Enter");
  const std::string path = dir_.file("sample.DXA");
  ASSERT_TRUE(tmux_.waitForText(path + ": Calendar")) << tmux_.screen();
  keys("F2");
  keys("F8");
  keys("F3");
  ASSERT_TRUE(tmux_.waitForText(path + ": Telephone")) << tmux_.screen();
  EXPECT_FALSE(contains(tmux_.screen(), ": To Do")) << tmux_.screen();
  EXPECT_FALSE(contains(tmux_.screen(), ": Free File")) << tmux_.screen();
  keys("C-c");
  ASSERT_TRUE(tmux_.waitForText("Do you want to exit the program?")) << tmux_.screen();
  keys("Enter");
  EXPECT_EQ(exitStatus(), "0") << tmux_.history();
}

TEST_F(MainWindowInTmux, AClosedTerminalKeepsUnsavedRecordsInARecoveryFile) {
  start();
  ASSERT_NO_FATAL_FAILURE(chooseModel('n'));
  ASSERT_TRUE(tmux_.waitForText(": Calendar")) << tmux_.screen();
  changeComment(" (unsaved)");
  ASSERT_EQ(::kill(pid(), SIGHUP), 0);
  EXPECT_EQ(exitStatus(), "129") << tmux_.history();
  EXPECT_EQ(tmux_.format("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag}"), "0 0 0") << "the terminal is restored";
  EXPECT_EQ(dir_.read("sample.DXA"), dir_.read("original.DXA")) << "the data file itself is untouched";

  // Every record is in the recovery file.
  const std::vector<std::string> kept = linesOf(diruru("info sample.DXA.save --model N"));
  const std::vector<std::string> original = linesOf(diruru("info original.DXA --model N"));
  ASSERT_EQ(kept.size(), original.size());
  for (std::size_t i = 2; i < kept.size(); ++i) EXPECT_EQ(kept[i], original[i]);
  EXPECT_EQ(kept[1], "File Comments: Sample data: the Abernathy-Chen household (unsaved)");

  // The next start on the file says where the recovery file is.
  ASSERT_NO_FATAL_FAILURE(endSession());
  start();
  ASSERT_TRUE(tmux_.waitForText("sample.DXA.save")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForGone("sample.DXA.save")) << tmux_.screen();
  keys("C-x");
  EXPECT_EQ(exitStatus(), "0") << tmux_.history();
}

}  // namespace
}  // namespace mivora
