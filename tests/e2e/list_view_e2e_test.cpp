// End to end: working with many records in the summary views of the mivora
// program in tmux, on a copy of the sample data file (model N): type-ahead,
// Select All and the status line, Delete Record with its questions, Filter,
// Find, the business-card order, and a save that holds exactly what the
// lists show.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/mivora_in_tmux.h"

namespace mivora {
namespace {

using testing::contains;
using testing::kExitMarker;

class ListViewInTmux : public testing::MivoraInTmuxTest {
 protected:
  void SetUp() override {
    MivoraInTmuxTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(startOnSample());
  }
  // The records of the list on the screen, as diruru lists them.
  std::vector<std::string> listedOnScreen() const {
    std::vector<std::string> lines;
    std::istringstream in(tmux_.screen());
    int row = 0;
    for (std::string line; std::getline(in, line); ++row) {
      if (row < 6 || row > 16) continue;
      // "░║ ║→Name ... ║ ║░": the text between the list's borders.
      const std::size_t left = line.find("\u2551 \u2551");
      if (left == std::string::npos) continue;
      std::string item = line.substr(left + std::string("\u2551 \u2551").size());
      if (item.rfind("\u2192", 0) == 0) item = item.substr(std::string("\u2192").size());
      else if (!item.empty()) item = item.substr(1);
      item = item.substr(0, item.find("\u2551"));
      while (!item.empty() && item.back() == ' ') item.pop_back();
      if (!item.empty()) lines.push_back(item);
    }
    return lines;
  }
};

TEST_F(ListViewInTmux, TypeAheadSelectDeleteFilterFindSortAndSave) {
  keys("F3");
  ASSERT_TRUE(shows(": Telephone")) << tmux_.screen();
  text("ko");
  ASSERT_TRUE(shows("\u2192Kowalski, Piotr")) << tmux_.screen();
  EXPECT_TRUE(shows("\u2550KO\u2550")) << "the typed letters in the list's corner\n" << tmux_.screen();
  text("q");
  EXPECT_FALSE(contains(tmux_.screen(), "KOQ")) << "a letter that finds nothing is dropped";
  keys("Escape");
  // The next key waits for the Esc to stand alone (Esc and a letter at once are Alt+letter).
  ASSERT_TRUE(tmux_.waitForGone("\u2550KO\u2550")) << tmux_.screen();

  keys("M-e");
  ASSERT_TRUE(shows("Select All")) << tmux_.screen();
  keys("s");
  ASSERT_TRUE(shows("911 bytes in 11 records")) << tmux_.screen();
  keys("M-e");
  ASSERT_TRUE(shows("Deselect All")) << tmux_.screen();
  keys("d");
  ASSERT_TRUE(tmux_.waitForGone("911 bytes in 11 records")) << tmux_.screen();

  text("ko");
  keys("Space");
  ASSERT_TRUE(shows("bytes in 1 record")) << tmux_.screen();
  keys("C-d");
  ASSERT_TRUE(shows("You are about to permanently delete 1 record of")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForGone("You are about to")) << tmux_.screen();
  ASSERT_TRUE(tmux_.waitForGone("Kowalski")) << tmux_.screen();

  keys("M-l");
  ASSERT_TRUE(shows("Filter Text:")) << tmux_.screen();
  text("Ma");
  keys("Enter");
  ASSERT_TRUE(shows(": Telephone (Filtered)")) << tmux_.screen();
  EXPECT_EQ(listedOnScreen(), (std::vector<std::string>{"Maple Grove Library                               555-0100"}));

  keys("C-f");
  ASSERT_TRUE(shows("Search Text:")) << tmux_.screen();
  text("zzz");
  keys("Enter");
  ASSERT_TRUE(shows("Some items")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForGone("Some items")) << tmux_.screen();
  keys("M-l");
  ASSERT_TRUE(shows("Filter Text:")) << tmux_.screen();
  keys("M-u");
  ASSERT_TRUE(tmux_.waitForGone("(Filtered)")) << tmux_.screen();
  keys("C-a");
  ASSERT_TRUE(shows("No matching text was found.")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForGone("No matching text")) << tmux_.screen();
  ASSERT_EQ(listedOnScreen().size(), 10u) << tmux_.screen();

  keys("F4");
  ASSERT_TRUE(shows(": Business Card")) << tmux_.screen();
  ASSERT_TRUE(shows("\u2192Okafor, Daniel")) << "by employer\n" << tmux_.screen();
  keys("M-n");
  ASSERT_TRUE(shows("\u2192Lindqvist, Maja")) << "by name\n" << tmux_.screen();

  keys("F6");
  ASSERT_TRUE(shows(": Schedule")) << tmux_.screen();
  for (const char* title : {"Pay rent", "Book club"}) {
    keys("C-f");
    ASSERT_TRUE(shows("Search Text:")) << tmux_.screen();
    for (int i = 0; i < 10; ++i) keys("BSpace");
    text(title);
    keys("Enter");
    ASSERT_TRUE(tmux_.waitForGone("Search Text:")) << tmux_.screen();
    // The found record opens in the expanded view; its Summary button goes
    // back to the list standing on it.
    ASSERT_TRUE(shows("Schedule Record")) << tmux_.screen();
    ASSERT_TRUE(shows(title)) << tmux_.screen();
    keys("M-m");
    ASSERT_TRUE(tmux_.waitForGone("Schedule Record")) << tmux_.screen();
    keys("Space");
  }
  keys("C-d");
  ASSERT_TRUE(shows("This action will delete 2 separate repeating")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForGone("This action will")) << tmux_.screen();
  ASSERT_TRUE(tmux_.waitForGone("Pay rent")) << tmux_.screen();

  // The saved file holds exactly the records the lists show.
  ASSERT_NO_FATAL_FAILURE(save());
  keys("F3");
  ASSERT_TRUE(shows(": Telephone")) << tmux_.screen();
  std::vector<std::string> listed;
  std::istringstream in(diruru("list sample.DXA --model N --type telephone"));
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    listed.push_back(line);
  }
  EXPECT_EQ(listedOnScreen(), listed);
  EXPECT_FALSE(contains(diruru("list sample.DXA --model N --type schedule"), "Pay rent"));
  keys("C-x");
  ASSERT_TRUE(tmux_.waitFor([&] { return contains(tmux_.history(), kExitMarker); })) << tmux_.screen();
}

}  // namespace
}  // namespace mivora
