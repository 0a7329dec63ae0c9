/*
 * Checks the vertical scroll bar control on its own: each test starts with a bar at column 40 made
 * by the fixture, then sets positions or presses, moves and releases the pointer through ui, and
 * reads the thumb row from the screen and the MSG_VSCROLL reports the recorder collected. steps
 * filters those reports and scroll builds the report each step is expected to send, so
 * expectations compare whole reports. Screen reads come after ui.runUntilIdle or a position set
 * with immediate redraw.
 */
#include <vector>

#include "control_test_support.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/windows.h"

namespace mivora::rud::controltest {
namespace {

constexpr std::int16_t kBar = 77;

// A bar at column 40 from row 2 to row 9: arrows on rows 2 and 9, a track of
// six rows (3..8) between them.
class ScrollBars : public ControlTest {
 protected:
  ScrollBars() {
    // A y extent of 7 spans rows 2..9 and an x extent of 0 a single column; the first update
    // paints the bar before any test reads the screen.
    bar = make(CLASS_SCROLLBAR, kBar, WS_VISIBLE, "", 40, 2, 0, 7);
    ui.runUntilIdle();
  }
  // Every report names the bar and the length of its track (six rows).
  static Report scroll(int position, int code) { return Report{MSG_VSCROLL, kBar, code, makePair(position, code), 6}; }
  std::vector<Report> steps() const {
    std::vector<Report> out;
    for (const Report& r : recorder().reports) {
      if (r.msg == MSG_VSCROLL) out.push_back(r);
    }
    return out;
  }
  // Scans the six track rows for the thumb character and returns -1 when no row shows it.
  int thumbRow() {
    for (int y = 3; y <= 8; ++y) {
      if (ui.text(40, y, 1) == "\xB2") return y;
    }
    return -1;
  }
  WindowHandle bar = kNoWindow;
};

TEST_F(ScrollBars, DrawsArrowsTrackAndThumb) {
  EXPECT_TRUE(ui.screenShows(40, 2, {"\x18", "\xB2", "\xB1", "\xB1", "\xB1", "\xB1", "\xB1", "\x19"}));
  EXPECT_EQ(attrAt(40, 5), role(ROLE_SCROLLBAR));
}

TEST_F(ScrollBars, PositionPutsTheThumbInProportionWithinTheTrack) {
  struct Case {
    int count;
    int position;
    int row;
  };
  // The cases fit row = 3 + position × 6 / count, truncated and held at row 8: 50 of 100 gives 3 +
  // 3 = 6, 6 of 12 gives 6, and 150 of 100 stops at 8. The last parameter 1 redraws at once.
  const Case cases[] = {{100, 0, 3}, {100, 50, 6}, {100, 99, 8}, {100, 150, 8}, {6, 5, 8}, {12, 6, 6}};
  for (const Case& c : cases) {
    sendMessage(bar, MSG_SCROLL_SETPOS, makePair(c.count, c.position), 1);
    EXPECT_EQ(thumbRow(), c.row) << c.count << " " << c.position << " (shown at once)";
  }
  sendMessage(bar, MSG_SCROLL_SETPOS, makePair(0, 3), 1);
  EXPECT_EQ(thumbRow(), 6) << "count 0 changes nothing";
  // With 0 the new position waits for the next update.
  sendMessage(bar, MSG_SCROLL_SETPOS, makePair(100, 0), 0);
  EXPECT_EQ(thumbRow(), 6) << "with the next update";
  ui.runUntilIdle();
  EXPECT_EQ(thumbRow(), 3);
}

TEST_F(ScrollBars, AHeldArrowRepeatsFromTheFourthTick) {
  // Pressing the down arrow captures the pointer; steps are counted after each tick.
  ui.press(40, 9);
  ui.runUntilIdle();
  std::vector<std::size_t> counts;
  for (int tick = 1; tick <= 6; ++tick) {
    ui.advanceTicks(1);
    counts.push_back(steps().size());
  }
  // Nothing on ticks one to three, then one step per tick.
  EXPECT_EQ(counts, (std::vector<std::size_t>{0, 0, 0, 1, 2, 3}));
  ui.release(40, 9);
  ui.runUntilIdle();
  ui.advanceTicks(2);
  EXPECT_EQ(steps().size(), 3u) << "nothing more on or after the release";
  EXPECT_EQ(steps().front(), scroll(0, SB_LINEDOWN));
  EXPECT_EQ(queryCapture(), kNoWindow);
}

TEST_F(ScrollBars, AShortPressSendsItsStepOnceOnRelease) {
  struct Case {
    const char* where;
    int y;
    int code;
  };
  // Position 2 of 6 puts the thumb on row 3 + 2 = 5, so row 3 is track above it and row 8 track
  // below.
  sendMessage(bar, MSG_SCROLL_SETPOS, makePair(6, 2), 1);  // thumb on row 5
  const Case cases[] = {{"up arrow", 2, SB_LINEUP}, {"down arrow", 9, SB_LINEDOWN}, {"track above", 3, SB_PAGEUP},
                        {"track below", 8, SB_PAGEDOWN}};
  for (const Case& c : cases) {
    recorder().reports.clear();
    // Two ticks stay short of the fourth, so no repeat starts and the step comes only on release,
    // carrying the current position 2.
    ui.press(40, c.y, 1, 1000);
    ui.runUntilIdle();
    ui.advanceTicks(1);
    ui.advanceTicks(1);
    EXPECT_TRUE(steps().empty()) << c.where;
    ui.release(40, c.y);
    ui.runUntilIdle();
    EXPECT_EQ(steps(), (std::vector<Report>{scroll(2, c.code)})) << c.where;
  }
}

TEST_F(ScrollBars, DraggingTheThumbFollowsThePointerWithinTheTrack) {
  // Pressing on the thumb at row 3 and moving to row 6 drags it along.
  ui.press(40, 3);
  ui.move(40, 6);
  ui.runUntilIdle();
  EXPECT_EQ(thumbRow(), 6);
  EXPECT_TRUE(steps().empty()) << "nothing is reported while dragging";
  // Leaving the bar's column and going past its bottom holds the thumb on row 8.
  ui.move(41, 20);
  ui.runUntilIdle();
  EXPECT_EQ(thumbRow(), 8) << "held at the track's end";
  ui.release(41, 20);
  ui.runUntilIdle();
  // On release one SB_THUMBPOSITION reports position 5, the last of track rows 3..8; it is also
  // the first report overall, so the drag sent nothing else.
  EXPECT_EQ(steps(), (std::vector<Report>{scroll(5, SB_THUMBPOSITION)}));
  EXPECT_EQ(recorder().reports.front().data, makePair(5, SB_THUMBPOSITION));
}

TEST_F(ScrollBars, MessagesItHasNoUseForGoToItsParent) {
  const WindowHandle field = make(CLASS_ENTRY, 3, WS_VISIBLE, "", 10, 10, 10, 0);
  setFocus(field);
  // Sent straight to the bar, which has no use for MSG_CHAR.
  sendMessage(bar, MSG_CHAR, 0, 'q');
  ui.runUntilIdle();
  // The parent hands keys to the focus, so the key typed into the field.
  EXPECT_TRUE(ui.screenShows(10, 10, {"[q"}));
}

TEST_F(ScrollBars, HidingAndShowing) {
  // MSG_SHOW with 0 hides the bar and with 1 shows it again; the arrow cell on row 2 tells which.
  sendMessage(bar, MSG_SHOW, 0, 0);
  ui.runUntilIdle();
  EXPECT_NE(ui.text(40, 2, 1), "\x18");
  sendMessage(bar, MSG_SHOW, 1, 0);
  ui.runUntilIdle();
  EXPECT_EQ(ui.text(40, 2, 1), "\x18");
}

}  // namespace
}  // namespace mivora::rud::controltest
