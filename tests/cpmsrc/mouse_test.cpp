/*
 * Checks how one platform mouse report becomes window messages through mouseEventMessages, and the
 * pointer state that mouseState() keeps between reports. Each helper builds a report, collects the
 * messages produced for it and compares their ids and parameters. The fixture turns the mouse on
 * before each test and resets its state afterwards, so counters and the pointer cell do not carry
 * over from one test to the next.
 */
#include "cpmsrc/mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "cpmsrc/messages.h"

namespace mivora::rud {
namespace {

constexpr MessageId kMove = MSG_MOUSEMOVE, kDown1 = MSG_BUTTON1DOWN, kUp1 = MSG_BUTTON1UP, kDown2 = MSG_BUTTON2DOWN,
                    kUp2 = MSG_BUTTON2UP, kDown3 = MSG_BUTTON3DOWN, kUp3 = MSG_BUTTON3UP;

// Builds a mouse report; the coordinates are narrowed to 16 bits, so the negative values used
// below reach the handler as they are.
platform::InputEvent mouse(int x, int y, std::uint8_t events, std::uint8_t buttons) {
  platform::InputEvent e;
  e.kind = platform::InputEvent::Kind::Mouse;
  e.x = static_cast<std::int16_t>(x);
  e.y = static_cast<std::int16_t>(y);
  e.events = events;
  e.buttons = buttons;
  return e;
}

// The handler fills a fixed buffer and returns how many entries it wrote, so only the first n are
// copied; ticks defaults to 100, which is why every message below expects time 100.
std::vector<QueuedMessage> messagesOf(const platform::InputEvent& e, std::uint32_t ticks = 100) {
  MouseMessages out;
  const int n = mouseEventMessages(e, ticks, out);
  return std::vector<QueuedMessage>(out.begin(), out.begin() + n);
}

std::vector<std::uint16_t> idsOf(const std::vector<QueuedMessage>& messages) {
  std::vector<std::uint16_t> ids;
  for (const auto& m : messages) ids.push_back(m.msg);
  return ids;
}

class MouseHandler : public ::testing::Test {
 protected:
  void SetUp() override { initMouse(true); }
  // Reset here because the handler's state is global and would otherwise reach the next test.
  void TearDown() override { mouseState().reset(); }
};

TEST_F(MouseHandler, EachPressAndReleaseGivesItsMessageInDriverBitOrder) {
  struct Case {
    const char* name;
    std::uint8_t events;
    std::uint8_t buttons;
    std::vector<std::uint16_t> ids;
  };
  const Case cases[] = {
      {"left down", platform::kMouseLeftDown, kLeftButton, {kDown1}},
      {"left up", platform::kMouseLeftUp, 0, {kUp1}},
      {"right down", platform::kMouseRightDown, kRightButton, {kDown2}},
      {"right up", platform::kMouseRightUp, 0, {kUp2}},
      {"middle down", platform::kMouseMiddleDown, kMiddleButton, {kDown3}},
      {"middle up", platform::kMouseMiddleUp, 0, {kUp3}},
      {"click in one report", platform::kMouseLeftDown | platform::kMouseLeftUp, 0, {kDown1, kUp1}},
      {"move and press", platform::kMouseMoved | platform::kMouseRightDown, kRightButton, {kMove, kDown2}},
      {"every bit", 0x7F, 0, {kMove, kDown1, kUp1, kDown2, kUp2, kDown3, kUp3}},
  };
  // x is raised before each report so every case lands on a new cell; otherwise the move bit in
  // the later cases would post no move.
  int x = 10;
  for (const Case& c : cases) {
    const auto messages = messagesOf(mouse(++x, 4, c.events, c.buttons));
    EXPECT_EQ(idsOf(messages), c.ids) << c.name;
    for (const auto& m : messages) {
      // The messages carry no target window; only the position, the report's event bits and its
      // held buttons travel in mp1 and mp2.
      EXPECT_EQ(m.hwnd, kNoWindow) << c.name << ": routed by the dispatcher";
      EXPECT_EQ(m.x, x) << c.name;
      EXPECT_EQ(m.y, 4) << c.name;
      EXPECT_EQ(m.time, 100u) << c.name;
      EXPECT_EQ(m.mp1, makePair(x, 4)) << c.name;
      EXPECT_EQ(m.mp2, makePair(c.events, c.buttons)) << c.name;
    }
  }
}

// A move is reported only when the cell differs from the last one reached: (5,5), (5,5) again,
// then (6,5) gives move, nothing, move.
TEST_F(MouseHandler, MovesArePostedOnlyWhenThePointerReachesAnotherCell) {
  EXPECT_EQ(idsOf(messagesOf(mouse(5, 5, platform::kMouseMoved, 0))), std::vector<std::uint16_t>{kMove});
  EXPECT_TRUE(messagesOf(mouse(5, 5, platform::kMouseMoved, 0)).empty());
  EXPECT_EQ(idsOf(messagesOf(mouse(6, 5, platform::kMouseMoved, 0))), std::vector<std::uint16_t>{kMove});
  EXPECT_EQ(getPointerCell(), (Point{6, 5}));
  // A press on the cell already reached is no move.
  EXPECT_EQ(idsOf(messagesOf(mouse(6, 5, platform::kMouseMoved | platform::kMouseLeftDown, 1))),
            std::vector<std::uint16_t>{kDown1});
}

// buttonsHeld counts presses minus releases and stops at zero on a stray release, while buttonHeld
// clears at the first release even with the left button still down.
TEST_F(MouseHandler, PressesAreCountedAndEachReleaseFreesTheKeyboard) {
  messagesOf(mouse(1, 1, platform::kMouseLeftDown, kLeftButton));
  messagesOf(mouse(1, 1, platform::kMouseRightDown, kLeftButton | kRightButton));
  EXPECT_EQ(mouseState().buttonsHeld, 2);
  EXPECT_TRUE(mouseState().buttonHeld);
  messagesOf(mouse(1, 1, platform::kMouseRightUp, kLeftButton));
  EXPECT_EQ(mouseState().buttonsHeld, 1);
  EXPECT_FALSE(mouseState().buttonHeld);
  EXPECT_EQ(mouseState().buttons, kLeftButton);
  messagesOf(mouse(1, 1, platform::kMouseLeftUp, 0));
  messagesOf(mouse(1, 1, platform::kMouseLeftUp, 0));  // a release without a press
  EXPECT_EQ(mouseState().buttonsHeld, 0);
}

// A report with an empty button mask ends the hold, covering a release the driver never delivered.
TEST_F(MouseHandler, AReportWithNoButtonHeldEndsAHoldWhoseReleaseWasLost) {
  messagesOf(mouse(1, 1, platform::kMouseLeftDown, kLeftButton));
  ASSERT_TRUE(mouseState().buttonHeld);
  messagesOf(mouse(2, 1, platform::kMouseMoved, 0));
  EXPECT_FALSE(mouseState().buttonHeld);
  EXPECT_EQ(mouseState().buttonsHeld, 0);
}

// Cells are clamped to 0..79 and 0..24, so (120,40) gives (79,24) and (-3,-1) gives (0,0); the
// report's ticks are kept as lastEventTicks.
TEST_F(MouseHandler, CellsOutsideTheScreenAreKeptAtItsEdge) {
  messagesOf(mouse(120, 40, platform::kMouseMoved, 0), 77);
  EXPECT_EQ(getPointerCell(), (Point{79, 24}));
  EXPECT_EQ(mouseState().lastEventTicks, 77u);
  messagesOf(mouse(-3, -1, platform::kMouseMoved, 0));
  EXPECT_EQ(getPointerCell(), (Point{0, 0}));
}

// Not a fixture test, so it turns the mouse off itself and resets the state by hand at the end.
TEST(MouseAbsent, WithoutAMouseNothingHappens) {
  initMouse(false);
  EXPECT_TRUE(messagesOf(mouse(3, 3, platform::kMouseMoved | platform::kMouseLeftDown, 1)).empty());
  setPointerPos(5, 5);
  EXPECT_EQ(getPointerCell(), (Point{0, 0}));
  EXPECT_FALSE(mouseState().buttonHeld);
  mouseState().reset();
}

// Hiding is counted: two hides and one show leave 1, and further shows do not take the count below
// 0.
TEST_F(MouseHandler, PointerHidesNest) {
  showPointer(false);
  showPointer(false);
  showPointer(true);
  EXPECT_EQ(mouseState().hides, 1);
  showPointer(true);
  showPointer(true);
  EXPECT_EQ(mouseState().hides, 0);
  setPointerPos(7, 8);
  EXPECT_EQ(getPointerCell(), (Point{7, 8}));
}

}  // namespace
}  // namespace mivora::rud
