// viewFile with real files: files that cannot be shown, files that change
// while shown, the ways out, and the mouse on the scroll bar.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "viewer_test_support.h"

namespace mivora::rud::viewertest {
namespace {

// True when some row of the shot holds the text.
bool shows(const Shot& shot, std::string_view text) {
  for (const std::string& row : shot.rows) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST_F(ViewerTest, FilesThatCannotBeShownAreReportedAndEndTheViewer) {
  struct Case {
    const char* name;
    std::function<std::string(testing::TempDir&)> path;
    int failAllocations;
    const char* text;
    const char* caption;
  };
  const Case cases[] = {
      {"a missing file", [](testing::TempDir& d) { return d.file("missing.txt"); }, 0, "Unable to open file.",
       "File Error!"},
      {"a folder", [](testing::TempDir& d) { return d.path(); }, 0, "Unable to open file.", "File Error!"},
      {"no memory for the viewer", [](testing::TempDir& d) { return d.write("fine.txt", "text\n"); }, 1,
       "Unable to view file.", "Memory Error!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.path(dir);
    startup::failNextAllocations(c.failAllocations);
    key(kEnter);  // the message box's Enter button
    EXPECT_EQ(viewScripted(path), -1);
    startup::failNextAllocations(0);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(shows(shots[0], c.text));
    EXPECT_TRUE(shows(shots[0], c.caption));
    EXPECT_FALSE(ui.starved());
  }
}

TEST_F(ViewerTest, DoneEscAndTheCloseBoxEndTheViewerWithCancel) {
  const std::string path = dir.write("ends.txt", numberedLines(5));
  key(kEsc);
  EXPECT_EQ(viewScripted(path), kViewerDoneId);
  key(kTab);  // to Done
  key(kEnter);
  EXPECT_EQ(viewScripted(path), kViewerDoneId);
  ui.click(2, 0, 1, kKeyPaceMs);  // the close box
  EXPECT_EQ(viewScripted(path), kViewerDoneId);
  EXPECT_FALSE(ui.starved());
  EXPECT_TRUE(ui.fatalErrors().empty());
}

TEST_F(ViewerTest, AFileThatShrinksWhileShownEndsWhereItNowEnds) {
  const std::string full = numberedLines(8000);
  const std::string kept = numberedLines(100);
  const std::string path = dir.write("shrinks.txt", full);
  onKey = [&](int index) {
    if (index == 1) std::filesystem::resize_file(path, kept.size());
  };
  view(path, {kDown, kEnd, kUp, kHome, kPgDn});
  ASSERT_EQ(shots.size(), 6u);
  EXPECT_EQ(shots[2].textRows(3), (std::vector<std::string>{"line 99", "line 100", ""}));
  EXPECT_EQ(shots[3].textRows(2), (std::vector<std::string>{"line 98", "line 99"}));
  EXPECT_EQ(shots[4].textRow(0), "line 1");
  EXPECT_EQ(shots[5].textRow(0), "line 23");
}

TEST_F(ViewerTest, AFileThatVanishesWhileShownStaysReadable) {
  const std::string content = numberedLines(8000);
  const std::string path = dir.write("vanishes.txt", content);
  onKey = [&](int index) {
    if (index == 0) std::filesystem::remove(path);
  };
  view(path, {kEnd, kHome});
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[1].textRows(2), (std::vector<std::string>{"line 7999", "line 8000"}));
  EXPECT_EQ(shots[2].textRow(0), "line 1");
}

TEST_F(ViewerTest, TheScrollBarMovesTheTextAndFollowsIt) {
  // The bar stands on the right border: arrows on rows 1 and 22, a track of
  // 20 rows between them.
  constexpr int kBarX = 78;
  const std::string path = dir.write("bar.txt", numberedLines(1000));
  ui.click(kBarX, 22, 1, kKeyPaceMs);  // down arrow: a row
  key(kDown);
  ui.click(kBarX, 12, 1, kKeyPaceMs);  // the track below the thumb: a page
  key(kDown);
  ui.click(kBarX, 1, 1, kKeyPaceMs);  // up arrow
  key(kDown);
  ui.press(kBarX, 2, 1, kKeyPaceMs);  // the thumb, dragged to the middle of the track
  ui.move(kBarX, 12);
  ui.release(kBarX, 12);
  key(kDown);
  key(kHome);
  ui.press(kBarX, 2, 1, kKeyPaceMs);  // the thumb again, to the bottom of the track
  ui.move(kBarX, 21);
  ui.release(kBarX, 21);
  key(kDown);
  key(kEsc);
  viewScripted(path);
  ASSERT_EQ(shots.size(), 7u);
  EXPECT_EQ(shots[5].textRows(3), (std::vector<std::string>{"line 999", "line 1000", ""})) << "the bottom is the end";
  EXPECT_EQ(shots[0].textRow(0), "line 2");
  EXPECT_EQ(shots[1].textRow(0), "line 25");
  EXPECT_EQ(shots[2].textRow(0), "line 25");
  // Thumb row 10 of 20 (the eleventh): 11/20 of the file's bytes in, the
  // row that holds that byte.
  const std::string all = numberedLines(1000);
  const std::size_t at = all.size() * 11 / 20;
  const std::size_t lineStart = all.rfind('\n', at - 1) + 1;
  EXPECT_EQ(shots[3].textRow(0), all.substr(lineStart, all.find('\n', lineStart) - lineStart));
  EXPECT_TRUE(shots[3].rows[12].substr(kBarX, 1) == "\xB2" || shots[3].rows[13].substr(kBarX, 1) == "\xB2")
      << "the thumb stays about where it was dropped";
}

}  // namespace
}  // namespace mivora::rud::viewertest
