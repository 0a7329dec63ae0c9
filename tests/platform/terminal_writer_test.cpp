// The cell writer's output replayed through a terminal emulator.
#include "platform/terminal_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "support/terminal_emulator.h"

namespace mivora::platform {
namespace {

using testing::EmulatedCell;
using testing::TerminalEmulator;

int ansi(int bios) { return (bios & 8) | ((bios & 1) << 2) | (bios & 2) | ((bios & 4) >> 2); }

ScreenImage filled(Cell c) {
  ScreenImage s;
  s.fill(c);
  return s;
}

ScreenImage randomScreen(std::mt19937& rng) {
  ScreenImage s;
  for (auto& c : s) {
    c.ch = static_cast<std::uint8_t>(rng());
    c.attr = static_cast<std::uint8_t>(rng());
  }
  return s;
}

// The emulated terminal shows exactly the screen, in full colour.
void expectShows(const TerminalEmulator& term, const ScreenImage& screen, const char* what) {
  ASSERT_TRUE(term.errors().empty()) << what << ": " << term.errors().front();
  for (int y = 0; y < kScreenRows; ++y) {
    for (int x = 0; x < kScreenColumns; ++x) {
      const Cell c = screen[static_cast<std::size_t>(y * kScreenColumns + x)];
      const EmulatedCell& e = term.at(x, y);
      ASSERT_EQ(e.ch, kCp437ToUnicode[c.ch]) << what << " at " << x << "," << y;
      ASSERT_EQ(e.fg, ansi(c.attr & 15)) << what << " at " << x << "," << y;
      ASSERT_EQ(e.bg, ansi(c.attr >> 4)) << what << " at " << x << "," << y;
      ASSERT_FALSE(e.bold || e.underline || e.reverse) << what << " at " << x << "," << y;
    }
  }
}

TerminalWriter colourWriter(bool bce = true) {
  WriterCapabilities caps;
  caps.colours = ColourDepth::Sixteen;
  caps.backColourErase = bce;
  return TerminalWriter(caps, utf8Glyphs());
}

TEST(TerminalWriter, FirstFrameShowsEveryCell) {
  std::mt19937 rng(1);
  const ScreenImage screen = randomScreen(rng);
  TerminalWriter writer = colourWriter();
  std::string out;
  writer.render(screen, -1, -1, CursorShape::Underline, out);
  TerminalEmulator term(kScreenColumns, kScreenRows);
  term.feed(out);
  expectShows(term, screen, "first frame");
  EXPECT_FALSE(term.cursorVisible());
}

// Frames with random damage of every size: after each, the terminal shows
// the frame exactly, whatever the writer chose to skip, move over or rewrite.
TEST(TerminalWriter, DamagedFramesKeepTheTerminalExact) {
  for (int columns : {kScreenColumns, 100}) {
    std::mt19937 rng(static_cast<unsigned>(columns));
    ScreenImage screen = randomScreen(rng);
    TerminalWriter writer = colourWriter();
    writer.setTerminalSize(columns, kScreenRows);
    TerminalEmulator term(columns, kScreenRows);
    std::string out;
    writer.render(screen, 0, 0, CursorShape::Block, out);
    term.feed(out);
    for (int frame = 0; frame < 300; ++frame) {
      const int changes = 1 + static_cast<int>(rng() % (frame % 10 == 0 ? 400 : 12));
      for (int i = 0; i < changes; ++i) {
        auto& c = screen[rng() % screen.size()];
        if (rng() % 2) c.ch = static_cast<std::uint8_t>(rng());
        if (rng() % 2) c.attr = static_cast<std::uint8_t>(rng());
      }
      const int cx = static_cast<int>(rng() % 90) - 5;
      const int cy = static_cast<int>(rng() % 30) - 2;
      out.clear();
      writer.render(screen, cx, cy, CursorShape::Underline, out);
      term.feed(out);
      expectShows(term, screen, "damaged frame");
      const bool visible = cx >= 0 && cx < kScreenColumns && cy >= 0 && cy < kScreenRows;
      ASSERT_EQ(term.cursorVisible(), visible);
      if (visible) {
        ASSERT_EQ(term.cursorX(), cx);
        ASSERT_EQ(term.cursorY(), cy);
      }
    }
  }
}

TEST(TerminalWriter, UnchangedFrameSendsNothing) {
  std::mt19937 rng(2);
  const ScreenImage screen = randomScreen(rng);
  TerminalWriter writer = colourWriter();
  std::string out;
  writer.render(screen, 3, 4, CursorShape::Underline, out);
  out.clear();
  writer.render(screen, 3, 4, CursorShape::Underline, out);
  EXPECT_EQ(out, "");
}

// Moving a highlight in a list touches its two rows and nothing else: rows
// the writer must not touch are marked in the emulator beforehand.
TEST(TerminalWriter, MovingAHighlightRewritesOnlyItsTwoRows) {
  ScreenImage screen = filled({0xB0, 0x17});
  for (int y = 3; y < 20; ++y) {
    for (int x = 10; x < 50; ++x) screen[static_cast<std::size_t>(y * kScreenColumns + x)] = {'a', 0x70};
  }
  auto highlight = [&](int row, std::uint8_t attr) {
    for (int x = 11; x < 49; ++x) screen[static_cast<std::size_t>(row * kScreenColumns + x)].attr = attr;
  };
  highlight(5, 0x1F);
  TerminalWriter writer = colourWriter();
  std::string out;
  writer.render(screen, -1, -1, CursorShape::Underline, out);

  TerminalEmulator term(kScreenColumns, kScreenRows);
  term.feed(out);
  term.feed("\x1b[0m");
  for (int y = 0; y < kScreenRows; ++y) {
    if (y == 5 || y == 6) continue;
    term.feed("\x1b[" + std::to_string(y + 1) + "H" + std::string(kScreenColumns, '#'));
  }
  highlight(5, 0x70);
  highlight(6, 0x1F);
  out.clear();
  writer.render(screen, -1, -1, CursorShape::Underline, out);
  term.feed(out);
  for (int y = 0; y < kScreenRows; ++y) {
    if (y == 5 || y == 6) continue;
    EXPECT_EQ(term.rowText(y), std::string(kScreenColumns, '#')) << "row " << y;
  }
  EXPECT_EQ(term.at(11, 6).bg, ansi(1));
  EXPECT_EQ(term.at(11, 5).bg, ansi(7));
}

TEST(TerminalWriter, EightColoursShowBrightForegroundBoldAndBrightBackgroundDark) {
  WriterCapabilities caps;
  caps.colours = ColourDepth::Eight;
  TerminalWriter writer(caps, utf8Glyphs());
  ScreenImage screen = filled({'x', 0x07});
  screen[0] = {'a', 0x1E};  // yellow on blue
  screen[1] = {'b', 0xC9};  // bright blue on bright red
  screen[2] = {'c', 0x08};  // dark grey on black
  std::string out;
  writer.render(screen, -1, -1, CursorShape::Underline, out);
  TerminalEmulator term(kScreenColumns, kScreenRows);
  term.feed(out);
  ASSERT_TRUE(term.errors().empty()) << term.errors().front();
  for (int x = 0; x < kScreenColumns; ++x) {
    ASSERT_LT(term.at(x, 0).fg, 8);
    ASSERT_LT(term.at(x, 0).bg, 8);
  }
  struct Expect {
    int x, fg, bg;
    bool bold;
  };
  for (const Expect& e : {Expect{0, 3, 4, true}, Expect{1, 4, 1, true}, Expect{2, 0, 0, true}, Expect{3, 7, 0, false}}) {
    EXPECT_EQ(term.at(e.x, 0).fg, e.fg) << e.x;
    EXPECT_EQ(term.at(e.x, 0).bg, e.bg) << e.x;
    EXPECT_EQ(term.at(e.x, 0).bold, e.bold) << e.x;
  }
}

TEST(TerminalWriter, MonochromeShowsAttributesAsAMonochromeAdapter) {
  WriterCapabilities caps;
  caps.colours = ColourDepth::Monochrome;
  TerminalWriter writer(caps, utf8Glyphs());
  struct Expect {
    std::uint8_t attr;
    char32_t shown;
    bool bold, underline, reverse;
  };
  const Expect cases[] = {
      {0x07, U'x', false, false, false}, {0x0F, U'x', true, false, false}, {0x70, U'x', false, false, true},
      {0xF0, U'x', true, false, true},   {0x01, U'x', false, true, false}, {0x09, U'x', true, true, false},
      {0x00, U' ', false, false, false}, {0x17, U'x', false, false, false},
  };
  ScreenImage screen = filled({'x', 0x07});
  for (std::size_t i = 0; i < std::size(cases); ++i) screen[i] = {'x', cases[i].attr};
  std::string out;
  writer.render(screen, -1, -1, CursorShape::Underline, out);
  TerminalEmulator term(kScreenColumns, kScreenRows);
  term.feed(out);
  ASSERT_TRUE(term.errors().empty()) << term.errors().front();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const EmulatedCell& c = term.at(static_cast<int>(i), 0);
    SCOPED_TRACE(::testing::Message() << "attribute " << std::hex << int{cases[i].attr});
    EXPECT_EQ(c.ch, cases[i].shown);
    EXPECT_EQ(c.fg, -1);
    EXPECT_EQ(c.bg, -1);
    EXPECT_EQ(c.bold, cases[i].bold);
    EXPECT_EQ(c.underline, cases[i].underline);
    EXPECT_EQ(c.reverse, cases[i].reverse);
  }
}

TEST(TerminalWriter, LargerTerminalShowsTheSurroundAroundTheScreen) {
  for (bool bce : {true, false}) {
    SCOPED_TRACE(bce ? "with back colour erase" : "without back colour erase");
    TerminalWriter writer = colourWriter(bce);
    writer.setTerminalSize(100, 30);
    writer.setSurround(0x1E);
    const ScreenImage screen = filled({'s', 0x70});
    TerminalEmulator term(100, 30);
    term.feed("\x1b[44m" + std::string(100 * 30, '#') + "\x1b[0m");
    std::string out;
    writer.render(screen, -1, -1, CursorShape::Underline, out);
    term.feed(out);
    ASSERT_TRUE(term.errors().empty()) << term.errors().front();
    EXPECT_EQ(out.find("\x1b[K") != std::string::npos, bce);
    for (auto [x, y] : {std::pair{80, 0}, std::pair{99, 24}, std::pair{0, 25}, std::pair{99, 29}}) {
      EXPECT_EQ(term.at(x, y).ch, U' ') << x << "," << y;
      EXPECT_EQ(term.at(x, y).bg, ansi(1)) << x << "," << y;
    }
    EXPECT_EQ(term.at(79, 24).ch, U's');

    // A new surround colour repaints only the surround.
    writer.setSurround(0x4E);
    out.clear();
    writer.render(screen, -1, -1, CursorShape::Underline, out);
    term.feed(out);
    EXPECT_EQ(term.at(99, 29).bg, ansi(4));
    EXPECT_EQ(out.find('s'), std::string::npos);
  }
}

TEST(TerminalWriter, CursorShapesAndVisibility) {
  struct Case {
    CursorStyleControl control;
    CursorShape shape;
    int style;
  };
  const Case cases[] = {
      {CursorStyleControl::Decscusr, CursorShape::Underline, 3}, {CursorStyleControl::Decscusr, CursorShape::Block, 1},
      {CursorStyleControl::Decscusr, CursorShape::HalfBlock, 5}, {CursorStyleControl::Decscusr, CursorShape::Saved, 0},
      {CursorStyleControl::LinuxConsole, CursorShape::Underline, 2},
      {CursorStyleControl::LinuxConsole, CursorShape::HalfBlock, 4},
      {CursorStyleControl::LinuxConsole, CursorShape::Block, 6}, {CursorStyleControl::None, CursorShape::Block, -1},
  };
  const ScreenImage screen = filled({' ', 0x07});
  for (const Case& c : cases) {
    WriterCapabilities caps;
    caps.cursorStyle = c.control;
    TerminalWriter writer(caps, utf8Glyphs());
    TerminalEmulator term(kScreenColumns, kScreenRows);
    std::string out;
    writer.render(screen, 7, 3, c.shape, out);
    term.feed(out);
    ASSERT_TRUE(term.errors().empty()) << term.errors().front();
    EXPECT_TRUE(term.cursorVisible());
    EXPECT_EQ(term.cursorStyle(), c.style);
    EXPECT_EQ(term.cursorX(), 7);
    EXPECT_EQ(term.cursorY(), 3);

    out.clear();
    writer.render(screen, 7, 3, c.shape, out);
    EXPECT_EQ(out, "") << "nothing changed";
    writer.render(screen, -1, -1, c.shape, out);
    EXPECT_EQ(out, "\x1b[?25l");
  }
}

TEST(TerminalWriter, NarrowTerminalGetsAsciiLookAlikes) {
  TerminalWriter writer(WriterCapabilities{}, narrowGlyphs(nullptr));
  ScreenImage screen = filled({' ', 0x07});
  const std::uint8_t row[] = {0xC9, 0xCD, 0xBB, 0xB3, 0xC4, 0xB0, 0xB1, 0xB2, 0xDB, 0x82, 0x1E, 0xE3};
  for (std::size_t i = 0; i < std::size(row); ++i) screen[i].ch = row[i];
  std::string out;
  writer.render(screen, -1, -1, CursorShape::Underline, out);
  for (unsigned char b : out) ASSERT_LT(b, 0x80);
  TerminalEmulator term(kScreenColumns, kScreenRows);
  term.feed(out);
  EXPECT_EQ(term.rowText(0).substr(0, std::size(row)), "+=+|- :##e^?");
}

TEST(TerminalWriter, TooSmallLineFitsEveryWidthInWholeWords) {
  for (int columns = 1; columns < kScreenColumns + 10; ++columns) {
    SCOPED_TRACE(columns);
    const std::string_view line = tooSmallLine(columns);
    EXPECT_LT(static_cast<int>(line.size()), columns);
    if (columns > 5) {
      EXPECT_FALSE(line.empty());
    }
    // Each word of the line is a whole word of one of the forms.
    std::size_t start = 0;
    while (start < line.size()) {
      std::size_t end = line.find(' ', start);
      if (end == std::string_view::npos) end = line.size();
      const std::string word(line.substr(start, end - start));
      bool whole = false;
      for (std::string_view form : kTooSmallForms) {
        const std::string padded = " " + std::string(form) + " ";
        whole = whole || padded.find(" " + word + " ") != std::string::npos;
      }
      EXPECT_TRUE(whole) << word;
      start = end + 1;
    }
  }
  EXPECT_EQ(tooSmallLine(kScreenColumns - 1), kTooSmallMessage) << "the whole message where it fits";

  TerminalWriter writer = colourWriter();
  writer.setTerminalSize(24, 10);
  std::string out;
  writer.renderTooSmall(out);
  TerminalEmulator narrow(24, 10);
  narrow.feed(out);
  EXPECT_EQ(narrow.rowText(0), "Needs 80x25 or more.    ");
  EXPECT_EQ(narrow.rowText(1), std::string(24, ' ')) << "nothing wrapped onto the next line";
}

TEST(TerminalWriter, TooSmallMessageThenFullRepaint) {
  TerminalWriter writer = colourWriter();
  const ScreenImage screen = filled({'z', 0x1F});
  std::string out;
  writer.render(screen, -1, -1, CursorShape::Underline, out);

  writer.setTerminalSize(60, 20);
  EXPECT_FALSE(writer.fits());
  out.clear();
  writer.renderTooSmall(out);
  TerminalEmulator small(60, 20);
  small.feed(out);
  ASSERT_TRUE(small.errors().empty()) << small.errors().front();
  EXPECT_EQ(small.rowText(0), "Please make this window at least 80x25." + std::string(21, ' '));
  EXPECT_FALSE(small.cursorVisible());

  writer.setTerminalSize(80, 25);
  EXPECT_TRUE(writer.fits());
  out.clear();
  writer.render(screen, -1, -1, CursorShape::Underline, out);
  TerminalEmulator term(kScreenColumns, kScreenRows);
  term.feed(out);
  expectShows(term, screen, "after growing again");
}

}  // namespace
}  // namespace mivora::platform
