// The viewer's search: its dialog, case rules, going round the file, and
// find again.
#include <string>
#include <vector>

#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/viewer/viewer_state.h"
#include "viewer_test_support.h"

namespace mivora::rud::viewertest {
namespace {

// Columns of the first text row shown in the match colour.
std::string highlighted(const std::vector<std::uint8_t>& attributes) {
  std::string marks;
  for (std::uint8_t a : attributes) marks += a == viewer::matchAttribute() ? '^' : ' ';
  while (!marks.empty() && marks.back() == ' ') marks.pop_back();
  return marks;
}

class ViewerSearch : public ViewerTest {
 protected:
  // Opens the dialog with '/', types the pattern and presses Enter.
  void search(std::string_view pattern) {
    key(kSlash);
    type(pattern);
    key(kEnter);
  }
  std::vector<std::uint8_t> firstRowAttributes() {
    return ui.console().attributes(kTextColumn, kFirstTextRow, kTextWidth);
  }
};

std::string withLine(int lines, int at, const std::string& text) {
  std::string content;
  for (int i = 1; i <= lines; ++i) content += (i == at ? text : "line " + std::to_string(i)) + "\n";
  return content;
}

TEST_F(ViewerSearch, FindsThePatternWithoutRegardToCaseGoingRoundTheFileOnce) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::uint16_t> before;  // keys before the search
    std::string pattern;
    std::string top;  // the first text row afterwards
    int beeps;
  };
  const std::string needle30 = withLine(80, 30, "the NeEdLe here");
  std::string boundary;
  for (int i = 0; i < 20; ++i) boundary += std::string(99, 'x') + "\n";
  boundary += std::string(45, 'x') + "needle\nafter\n";  // the match starts at 2045, across the first block's end
  const Case cases[] = {
      {"after the first row, any case", needle30, {}, "needle", "the NeEdLe here", 0},
      {"only before the first row: found after one beep", needle30, {kPgDn, kPgDn}, "nEEDLE", "the NeEdLe here", 1},
      {"no match: nothing moves after one beep", needle30, {kDown, kDown, kDown}, "absent", "line 4", 1},
      {"on the very first character: found on the way round", "needle first\nline 2\n", {}, "NEEDLE", "needle first", 1},
      {"at the very end of the file", withLine(60, 0, "") + "the last needle", {}, "needle", "the last needle", 0},
      {"across a block boundary", boundary, {}, "needle", std::string(45, 'x') + "needle", 0},
      {"a pattern longer than the file", "short\n", {}, "much longer than the file", "short", 1},
      {"an empty file: nothing at all", "", {}, "needle", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    viewerSearchPattern().clear();
    const std::string path = dir.write("search.txt", c.content);
    for (std::uint16_t k : c.before) key(k);
    const int beepsBefore = ui.console().beepCount();
    search(c.pattern);
    key(kEsc);
    viewScripted(path);
    EXPECT_EQ(last().textRow(0), c.top);
    EXPECT_EQ(last().beeps - beepsBefore, c.beeps);

  }
}

TEST_F(ViewerSearch, TheMatchIsHighlightedAndFindAgainGoesOnFromIt) {
  const std::string content = "aa needle bb NEEDLE cc\nline 2\nneedle again\n" + numberedLines(40);
  const std::string path = dir.write("again.txt", content);
  std::vector<std::string> marks;
  onKey = [&](int) { marks.push_back(highlighted(firstRowAttributes())); };
  search("needle");
  key(kCtrlS);  // the second on the same row
  key(kSlash);  // the third, two rows down
  key(kCtrlS);  // round to the first, with a beep
  key(kEsc);
  viewScripted(path);
  // Shots: '/', six letters, Enter, Ctrl+S, '/', Ctrl+S, Esc.
  ASSERT_EQ(shots.size(), 12u);
  EXPECT_EQ(shots[8].textRow(0), "aa needle bb NEEDLE cc");
  EXPECT_EQ(marks[8], "   ^^^^^^");
  EXPECT_EQ(shots[9].textRow(0), "aa needle bb NEEDLE cc");
  EXPECT_EQ(marks[9], "             ^^^^^^");
  EXPECT_EQ(shots[10].textRow(0), "needle again");
  EXPECT_EQ(marks[10], "^^^^^^");
  EXPECT_EQ(shots[11].textRow(0), "aa needle bb NEEDLE cc");
  EXPECT_EQ(marks[11], "   ^^^^^^");
  EXPECT_EQ(shots[11].beeps - shots[10].beeps, 1);
  EXPECT_EQ(shots[10].beeps - shots[7].beeps, 0);
}

TEST_F(ViewerSearch, TheDialogHoldsThePatternUpperCasedAndCancelKeepsIt) {
  const std::string path = dir.write("dialog.txt", withLine(40, 20, "a Needle"));
  search("Needle");
  key(kEnter);  // the Search button has the focus: the dialog again
  key(kEsc);    // Cancel
  key(kEsc);    // Done
  EXPECT_EQ(viewScripted(path), kViewerDoneId);
  EXPECT_EQ(viewerSearchPattern(), "NEEDLE");
  // Shots: '/', six letters, Enter, Enter, Esc (in the dialog), Esc.
  ASSERT_EQ(shots.size(), 11u);
  const Shot& open = shots[9];
  EXPECT_NE(open.rows[6].find("Search"), std::string::npos) << open.rows[6];
  EXPECT_EQ(open.rows[8].substr(16, 16), "Search pattern :");
  EXPECT_EQ(open.rows[8].substr(33, 7), "[NEEDLE");
  EXPECT_EQ(last().textRow(0), "a Needle") << "Cancel moved nothing";
}

TEST_F(ViewerSearch, CtrlSWithoutAPatternOpensTheDialog) {
  const std::string path = dir.write("ctrls.txt", numberedLines(40));
  key(kCtrlS);
  key(kEsc);  // Cancel
  key(kDown);
  key(kEsc);
  EXPECT_EQ(viewScripted(path), kViewerDoneId);
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(shots[1].rows[8].substr(16, 16), "Search pattern :");
  EXPECT_EQ(last().textRow(0), "line 2");
  EXPECT_TRUE(viewerSearchPattern().empty());
  EXPECT_EQ(last().beeps, 0);
}

TEST_F(ViewerSearch, HelpInTheViewerAndInItsDialog) {
  const std::string path = dir.write("help.txt", numberedLines(5));
  key(kF1);
  key(kSlash);
  key(kF1);
  key(kEsc);
  key(kEsc);
  viewScripted(path);
  EXPECT_EQ(helpShown, (std::vector<std::string>{"CPMFILEV", "CPMFIND"}));
}

}  // namespace
}  // namespace mivora::rud::viewertest
