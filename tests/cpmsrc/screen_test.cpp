/*
 * Checks the screen device against a recording console: start-up, the dirty rectangle, copying
 * off-screen cells to the display, the cursor and its shape, scrolling and the beep. Drawing goes
 * to the off-screen copy first. copyToDisplay moves part of that copy into the display image and
 * presents the image to the console, which keeps the last image, cursor and shape it got. Each
 * test resets the screen and settings before it runs, and restores video and resets them again
 * afterwards.
 */
#include "cpmsrc/screen.h"

#include <gtest/gtest.h>

#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/display_settings.h"
#include "cpmsrc/screen_draw.h"
#include "screen_test_support.h"

namespace mivora::rud {
namespace {

using screentest::rowText;

class ScreenDevice : public ::testing::Test {
 protected:
  void SetUp() override { screentest::resetScreen(); }
  void TearDown() override {
    restoreVideo();
    screentest::resetScreen();
  }

  screentest::RecordingConsole console;
};

TEST_F(ScreenDevice, StartFillsTheDescriptionForTheConsoleAndMarksEverythingDirty) {
  console.monochrome = true;
  // A monochrome console yields the mono adapter and mode, an 80 by 25 screen, the monochrome
  // scheme's attributes and a dirty area covering the whole screen.
  ASSERT_TRUE(initVideo(console));
  EXPECT_TRUE(screen().mono);
  EXPECT_EQ(screen().adapter, ADAPTER_VGA_MONO);
  EXPECT_EQ(screen().currentMode, kMonoTextMode);
  EXPECT_EQ(screen().columns, 80);
  EXPECT_EQ(screen().rows, 25);
  EXPECT_EQ(screen().attributes, colourSchemeAttributes(SCHEME_MONOCHROME));
  EXPECT_EQ(screen().paintClip, kScreenRect);

  console.monochrome = false;
  // Starting again on the same screen with a colour console replaces the adapter, mono flag and
  // attributes chosen for the mono one.
  ASSERT_TRUE(initVideo(console));
  EXPECT_FALSE(screen().mono);
  EXPECT_EQ(screen().adapter, ADAPTER_VGA_COLOUR);
  EXPECT_EQ(screen().attributes, colourSchemeAttributes(SCHEME_STANDARD_COLOR));
}

TEST_F(ScreenDevice, DirtyRectanglesGrowToHoldEach) {
  addDirtyRect(Rect{5, 5, 2, 1});
  // An empty rectangle leaves the dirty area as it was.
  addDirtyRect(kEmptyRect);
  EXPECT_EQ(screen().paintClip, (Rect{5, 5, 2, 1}));
  addDirtyRect(Rect{1, 8, 0, 0});
  // The cells (5, 5)..(7, 6) united with the cell (1, 8) span columns 1..7 and rows 5..8, which
  // gives extents 6 and 3.
  EXPECT_EQ(screen().paintClip, (Rect{1, 5, 6, 3}));
}

TEST_F(ScreenDevice, CopyToDisplaySendsOnlyTheRowsOfTheRect) {
  ASSERT_TRUE(initVideo(console));
  screen().shadow.fill(platform::Cell{'X', 0x1F});
  // Only columns 2..4 of rows 1..2 reach the console; the cells around them stay blank.
  copyToDisplay(Rect{2, 1, 2, 1});
  EXPECT_EQ(rowText(console.shown, 0, 0, 6), "      ");
  EXPECT_EQ(rowText(console.shown, 1, 0, 6), "  XXX ");
  EXPECT_EQ(rowText(console.shown, 2, 0, 6), "  XXX ");
  EXPECT_EQ(rowText(console.shown, 3, 0, 6), "      ");

  // Columns 78..83 and rows 24..29 are cut to columns 78..79 of row 24.
  copyToDisplay(Rect{78, 24, 5, 5});  // cut at the edges
  EXPECT_EQ(rowText(console.shown, 24, 77, 3), " XX");
}

TEST_F(ScreenDevice, CursorOffTheScreenIsHiddenAndMovesReachTheConsoleOutsidePaints) {
  ASSERT_TRUE(initVideo(console));
  EXPECT_TRUE(setCursorPos(Point{10, 3}));
  EXPECT_EQ(getCursorPos(), (Point{10, 3}));
  EXPECT_EQ(console.shownCursor, (Point{10, 3}));

  for (const Point off : {Point{-1, -1}, Point{80, 0}, Point{0, 25}, Point{-5, 3}}) {
    // The cursor is first put at a visible position, so a shown (-1, -1) proves that the move off
    // the screen hid it.
    setCursorPos(Point{1, 1});
    EXPECT_FALSE(setCursorPos(off));
    EXPECT_EQ(console.shownCursor, (Point{-1, -1}));
  }

  // Inside a paint, a cursor move is only stored. The next copy to the display, even of an empty
  // rectangle, presents it.
  beginPaint(true);
  const int before = console.presents;
  setCursorPos(Point{4, 4});
  EXPECT_EQ(console.presents, before) << "inside a paint the screen update carries the cursor";
  endPaint();
  copyToDisplay(kEmptyRect);
  EXPECT_EQ(console.shownCursor, (Point{4, 4}));
}

TEST_F(ScreenDevice, CursorShapesAreKeptAsTheDisplaySetting) {
  ASSERT_TRUE(initVideo(console));
  struct Case {
    int kind;
    platform::CursorShape shape;
  };
  for (const Case c : {Case{kCursorBlock, platform::CursorShape::Block},
                       Case{kCursorHalfBlock, platform::CursorShape::HalfBlock},
                       Case{kCursorUnderline, platform::CursorShape::Underline},
                       Case{0, platform::CursorShape::Saved}, Case{9, platform::CursorShape::Saved}}) {
    // Kinds outside the three known ones show the saved shape, yet the kind is still stored as
    // given.
    setCursorShape(c.kind);
    EXPECT_EQ(console.shownShape, c.shape) << c.kind;
    EXPECT_EQ(displaySettings().cursorKind, c.kind);
  }
}

TEST_F(ScreenDevice, AnOverriddenCursorShapeLeavesTheSettingAlone) {
  ASSERT_TRUE(initVideo(console));
  setCursorShape(kCursorUnderline);
  // The override changes only what is shown. A later setCursorShape updates the setting, but its
  // shape is not shown until the override ends.
  overrideCursorShape(kCursorHalfBlock);
  EXPECT_EQ(console.shownShape, platform::CursorShape::HalfBlock);
  setCursorShape(kCursorBlock);
  EXPECT_EQ(console.shownShape, platform::CursorShape::HalfBlock) << "the override stays shown";
  EXPECT_EQ(displaySettings().cursorKind, kCursorBlock);
  endCursorOverride();
  EXPECT_EQ(console.shownShape, platform::CursorShape::Block) << "then the shape set meanwhile";
  EXPECT_EQ(shownCursorShape(), platform::CursorShape::Block);
}

TEST_F(ScreenDevice, ScrollingMovesDisplayRowsAndBlanksTheOpenedOnes) {
  ASSERT_TRUE(initVideo(console));
  for (int y = 0; y < 5; ++y) {
    drawText(0, y, std::string(4, static_cast<char>('a' + y)), 0x07, false);
  }
  copyToDisplay(kScreenRect);
  // Rect{1, 1, 1, 2} covers columns 1..2 and rows 1..3. Those cells move up one row, their row 3
  // is blanked with 0x70, and columns 0 and 3 keep their letters.
  scrollRect(Rect{1, 1, 1, 2}, 1, kScrollUp, 0x70);
  EXPECT_EQ(rowText(screen().display, 1, 0, 4), "bccb");
  EXPECT_EQ(rowText(screen().display, 2, 0, 4), "cddc");
  EXPECT_EQ(rowText(screen().display, 3, 0, 4), "d  d");
  EXPECT_EQ(screen().display[3 * 80 + 1].attr, 0x70);
  EXPECT_EQ(rowText(screen().display, 4, 0, 4), "eeee");
  // The scroll works on the display image, which is presented at once; the off-screen copy keeps
  // its old rows.
  EXPECT_EQ(console.shown, screen().display);
  EXPECT_EQ(rowText(screen().shadow, 1, 0, 4), "bbbb") << "the off-screen copy is repainted by its owner";

  // Columns 0..3 of rows 0..3 move down two rows: old rows 0 and 1 land on rows 2 and 3, and rows
  // 0..1 are blanked.
  scrollRect(Rect{0, 0, 3, 3}, 2, kScrollDown, 0x07);
  EXPECT_EQ(rowText(screen().display, 0, 0, 4), "    ");
  EXPECT_EQ(rowText(screen().display, 1, 0, 4), "    ");
  EXPECT_EQ(rowText(screen().display, 2, 0, 4), "aaaa");
  EXPECT_EQ(rowText(screen().display, 3, 0, 4), "bccb");

  scrollRect(kScreenRect, 0, kScrollUp, 0x07);
  EXPECT_EQ(rowText(screen().display, 2, 0, 4), "    ") << "0 lines clears";
}

TEST_F(ScreenDevice, BeepUsesTheBeepLengthAndLengthZeroIsSilent) {
  ASSERT_TRUE(initVideo(console));
  // The first beep uses the length in force after start-up, 75 ms. With a length of 0 no beep
  // reaches the console, so only two are recorded.
  beep();
  displaySettings().beepMs = 0;
  beep();
  displaySettings().beepMs = 120;
  beep();
  EXPECT_EQ(console.beeps, (std::vector<int>{75, 120}));
}

}  // namespace
}  // namespace mivora::rud
