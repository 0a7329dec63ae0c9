// What the viewer shows of a file and where its keys take it.
#include <string>
#include <vector>

#include "viewer_test_support.h"

namespace mivora::rud::viewertest {
namespace {

using Rows = std::vector<std::string>;

std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// Each case is written to a file and viewed with Down, Up, then Esc; shots[0] is the screen when
// the first key was taken, so it shows the file before any move.
TEST_F(ViewerTest, ShowsTheFileAsRowsOfAtMostEightyCharacters) {
  struct Case {
    const char* name;
    std::string content;
    Rows rows;  // the first text rows, cut to the 77 shown columns
  };
  // A row holds at most 80 characters of a line and shows 77 of them: 200 characters without a
  // line feed split 80, 80, 40, and a line of exactly 80 fills one row with no empty row after it,
  // so "next" follows directly.
  const Case cases[] = {
      {"empty file", "", Rows(kTextRows, "")},
      {"line feeds", "alpha\nbeta\n\ngamma", {"alpha", "beta", "", "gamma", ""}},
      {"carriage return and line feed", "alpha\r\nbeta\r\n\r\ngamma", {"alpha", "beta", "", "gamma", ""}},
      {"no line feed at all", repeat('a', 80) + repeat('b', 80) + repeat('c', 40),
       {repeat('a', 77), repeat('b', 77), repeat('c', 40), ""}},
      {"a line of exactly 80 characters takes one row", repeat('x', 80) + "\nnext", {repeat('x', 77), "next", ""}},
      {"the same with CR LF", repeat('x', 80) + "\r\nnext", {repeat('x', 77), "next", ""}},
      {"tabs and lone carriage returns show as blanks", "a\tb\rc\n", {"a b c", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.write("shown.txt", c.content);
    EXPECT_EQ(view(path, {kDown, kUp}), kViewerDoneId);
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(shots[0].textRows(static_cast<int>(c.rows.size())), c.rows);
    EXPECT_NE(shots[0].rows[0].find("\xB9shown.txt\xCC"), std::string::npos) << "the name between caps: " << shots[0].rows[0];
  }
}

TEST_F(ViewerTest, KeysMoveByRowsPagesAndToTheEnds) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::uint16_t> keys;
    Rows top;  // the first text rows afterwards
  };
  // 60 numbered lines make 61 rows, the last one empty after the final line feed; `unfinished`
  // drops that line feed and so has 60 rows.
  const std::string lf = numberedLines(60);
  const std::string crlf = numberedLines(60, "\r\n");
  const std::string unfinished = lf.substr(0, lf.size() - 1);
  // 240 characters make three rows of 80, followed by end, more, lines and the empty row.
  const std::string longLine = repeat('a', 80) + repeat('b', 80) + repeat('c', 80) + "\nend\nmore\nlines\n";
  const Case cases[] = {
      {"two rows down", lf, {kDown, kDown}, {"line 3", "line 4"}},
      {"down and up again", crlf, {kDown, kUp}, {"line 1"}},
      {"up at the start stays", lf, {kUp}, {"line 1"}},
      {"a page is 22 rows", lf, {kPgDn}, {"line 23"}},
      {"a page back", crlf, {kPgDn, kPgDn, kPgUp}, {"line 23"}},
      {"End leaves the last two lines on top", lf, {kEnd}, {"line 59", "line 60", ""}},
      {"End with CR LF", crlf, {kEnd}, {"line 59", "line 60", ""}},
      {"End without a final line feed leaves three", unfinished, {kEnd}, {"line 58", "line 59", "line 60", ""}},
      {"nothing scrolls past End", lf, {kEnd, kDown, kPgDn}, {"line 59", "line 60"}},
      {"pages stop where End stops", numberedLines(30), {kPgDn, kPgDn}, {"line 29", "line 30", ""}},
      {"Home after End", lf, {kEnd, kHome}, {"line 1"}},
      {"up over empty lines with line feeds", "one\n\n\ntwo\nthree\n", {kDown, kDown, kDown, kUp, kUp}, {"", "", "two"}},
      {"up over empty lines with CR LF", "one\r\n\r\n\r\ntwo\r\nthree\r\n", {kDown, kDown, kDown, kUp, kUp}, {"", "", "two"}},
      {"down through a long line", longLine, {kDown, kDown}, {repeat('c', 77), "end"}},
      {"up into a long line lands on its last piece", longLine, {kDown, kDown, kDown, kUp}, {repeat('c', 77), "end"}},
      {"up within a long line", longLine, {kDown, kDown, kDown, kUp, kUp}, {repeat('b', 77), repeat('c', 77)}},
      {"End in one long line without line feeds", repeat('a', 80) + repeat('b', 80) + repeat('c', 80) + "dddd",
       {kEnd}, {repeat('b', 77), repeat('c', 77), "dddd", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.write("moves.txt", c.content);
    // last() is the screen when the appended Esc was taken, so it shows the state after all of
    // c.keys.
    view(path, c.keys);
    EXPECT_EQ(last().textRows(static_cast<int>(c.top.size())), c.top);
  }
}

// The first line is 80 characters and the window 77 wide, so Right shifts by at most three
// columns: five Rights end at a shift of 3, showing columns 3..79, and four Lefts bring it back to
// 0. The shift applies to every row, so "short" shows as "rt".
TEST_F(ViewerTest, LeftAndRightShowTheColumnsPastTheWindow) {
  const std::string wide = repeat('x', 70) + "0123456789\nshort\n";
  const std::string path = dir.write("wide.txt", wide);
  view(path, {kRight, kRight, kRight, kRight, kRight, kLeft, kLeft, kLeft, kLeft});
  EXPECT_EQ(shots[0].textRow(0), repeat('x', 70) + "0123456");
  EXPECT_EQ(shots[5].textRow(0), repeat('x', 67) + "0123456789") << "three columns to the right at most";
  EXPECT_EQ(shots[5].textRow(1), "rt");
  EXPECT_EQ(last().textRow(0), repeat('x', 70) + "0123456");
}

// A file of lines of every length, some with CR LF, crossing many blocks.
struct Generated {
  std::string content;
  Rows rows;  // every row the viewer has, as shown (77 columns)
};

// Builds a file with the given number of lines, together with the rows the viewer should make of
// it. The seed is fixed, so every run builds the same file.
Generated generateFile(int lines) {
  Generated g;
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    // A linear congruential step on a 32-bit unsigned value, which wraps modulo 2^32; bits 16..30
    // give a number from 0 to 32767.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int i = 0; i < lines; ++i) {
    const int lengths[] = {0, 5, 40, 79, 80, 81, 160, 200};
    // One line in three takes its length from the list, which holds the 79, 80, 81 and 160 edges
    // around a row; the other lines are 0..119 long.
    const int length = next() % 3 == 0 ? lengths[next() % 8] : static_cast<int>(next() % 120);
    std::string line = "L" + std::to_string(i) + ":";
    while (static_cast<int>(line.size()) < length) line += static_cast<char>('a' + next() % 26);
    // The resize also cuts the "L<i>:" prefix when the length is shorter, so length 0 gives an
    // empty line.
    line.resize(static_cast<std::size_t>(length));
    g.content += line + (next() % 2 == 0 ? "\r\n" : "\n");
    // Rows: pieces of 80, an empty line one empty row.
    std::size_t at = 0;
    // An 80-character line yields one row, because at becomes 80, which is not below 80; an
    // 81-character line yields two rows, the second one character long.
    do {
      std::string row = line.substr(at, 80).substr(0, 77);
      g.rows.push_back(row);
      at += 80;
    } while (at < line.size());
  }
  g.rows.push_back("");  // the empty line after the final line feed
  return g;
}

TEST_F(ViewerTest, RowsStayRightAcrossBlocksWhileMovingBothWays) {
  const Generated g = generateFile(3000);
  ASSERT_GT(g.content.size(), 40u * kViewerBlockSize) << "more than twice what the cache holds";
  const std::string path = dir.write("big.txt", g.content);
  std::vector<std::uint16_t> keys;
  const auto add = [&keys](std::uint16_t k, int n) { keys.insert(keys.end(), static_cast<std::size_t>(n), k); };
  add(kPgDn, 40);
  add(kUp, 30);
  add(kDown, 10);
  add(kPgUp, 15);
  add(kEnd, 1);
  add(kPgUp, 60);
  add(kDown, 5);
  add(kHome, 1);
  add(kPgDn, 100);
  add(kUp, 25);
  view(path, keys);
  ASSERT_EQ(shots.size(), keys.size() + 1);

  // This mirrors the End rule shown earlier: the third row from the end is the highest top.
  const int endRow = static_cast<int>(g.rows.size()) - 3;
  int top = 0;
  // Shot i is compared before key i is applied to the model; the last shot, taken at the appended
  // Esc, shows the state after every key.
  for (std::size_t i = 0; i <= keys.size(); ++i) {
    Rows expected;
    for (int r = 0; r < kTextRows; ++r) {
      const int index = top + r;
      std::string row = index < static_cast<int>(g.rows.size()) ? g.rows[static_cast<std::size_t>(index)] : "";
      while (!row.empty() && row.back() == ' ') row.pop_back();
      expected.push_back(row);
    }
    ASSERT_EQ(shots[i].textRows(kTextRows), expected) << "after key " << i << ", top row " << top;
    if (i == keys.size()) break;
    switch (keys[i]) {
      // In the model, Down and PgDn never take the top past endRow, and Up and PgUp stop at 0.
      case kDown: top = top < endRow ? top + 1 : top; break;
      case kUp: top = std::max(0, top - 1); break;
      case kPgDn: top = top < endRow ? std::min(endRow, top + kTextRows) : top; break;
      case kPgUp: top = std::max(0, top - kTextRows); break;
      case kHome: top = 0; break;
      case kEnd: top = endRow; break;
      default: break;
    }
  }
}

}  // namespace
}  // namespace mivora::rud::viewertest
