/*
 * Tests the posted-message queue directly through postMessage, getMessage and queuedMessageCount,
 * each case on its own RudHarness. It covers the 63-slot ring, input refused above 43 queued
 * messages, postAheadOfInput, the time and pointer cell stamped on a message, paint requests
 * merged into one dirty rectangle, purging by window, message and parameter word, broadcast order,
 * and how MParam pairs pack two words. getMessage returns 0 for MSG_QUIT and a nonzero value
 * otherwise, which the loops here use to tell a quit apart.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cpmsrc/window_system.h"
#include "rud_test_windows.h"
#include "support/rud_harness.h"

namespace mivora::rud {
namespace {

using testing::RudHarness;
using testwin::Classes;

constexpr MessageId kAppMessage = kFirstApplicationMessage + 1;

void fillQueue(int count) {
  // mp1 numbers the messages in posting order, so a later getMessage can show which one came out
  // first.
  for (int i = 0; i < count; ++i) postMessage(kDesktop, kAppMessage, i, 0);
}

TEST(MessageQueue, InputIsRefusedAbove43QueuedMessagesButOtherMessagesStillGetIn) {
  struct Case {
    const char* name;
    MessageId msg;
    bool queuedWhenBusy;
  };
  const Case cases[] = {
      {"key", MSG_CHAR, false},
      {"mouse move", MSG_MOUSEMOVE, false},
      {"left press", MSG_BUTTON1DOWN, false},
      {"left release", MSG_BUTTON1UP, false},
      {"right press", MSG_BUTTON2DOWN, false},
      {"middle release", MSG_BUTTON3UP, false},
      {"timer", MSG_TIMER, true},
      {"quit", MSG_QUIT, true},
      {"command", MSG_COMMAND, true},
      {"application message", kAppMessage, true},
  };
  for (const Case& c : cases) {
    RudHarness ui;
    fillQueue(43);
    EXPECT_EQ(postMessage(kDesktop, c.msg, 0, 0), 1);  // the 44th: still below the line
    EXPECT_EQ(queuedMessageCount(), 44) << c.name;
    // With 44 queued, keys and mouse messages are dropped while timer, quit, command and
    // application messages still take the 45th slot.
    postMessage(kDesktop, c.msg, 0, 0);
    EXPECT_EQ(queuedMessageCount(), c.queuedWhenBusy ? 45 : 44) << c.name;
    EXPECT_TRUE(ui.fatalErrors().empty()) << c.name << ": a refusal is silent";
  }
}

// A dialog's end goes ahead of the keys and mouse messages already queued
// (typed while its button flashed): they belong to what follows the dialog.
// Other messages stay before it in their order.
TEST(MessageQueue, PostAheadOfInputPassesOnlyTheInputWaiting) {
  RudHarness ui;
  postMessage(kDesktop, kAppMessage, 1, 0);
  postMessage(kDesktop, MSG_CHAR, 0, 'a');
  postMessage(kDesktop, kAppMessage, 2, 0);
  postMessage(kDesktop, MSG_BUTTON1DOWN, 0, 0);
  // The quit goes after both application messages but ahead of the key and the button press that
  // were posted before it.
  EXPECT_TRUE(postAheadOfInput(kDesktop, MSG_QUIT, 7, 0));
  std::vector<std::pair<MessageId, MParam>> order;
  QueuedMessage m;
  while (queuedMessageCount() > 0) {
    if (getMessage(m) == 0) {
      order.emplace_back(MSG_QUIT, m.mp1);
    } else {
      order.emplace_back(m.msg, m.msg == MSG_CHAR ? m.mp2 : m.mp1);
    }
  }
  const std::vector<std::pair<MessageId, MParam>> expected = {
      {kAppMessage, 1}, {kAppMessage, 2}, {MSG_QUIT, 7}, {MSG_CHAR, 'a'}, {MSG_BUTTON1DOWN, 0}};
  EXPECT_EQ(order, expected);

  // With no input waiting it is simply last.
  postMessage(kDesktop, kAppMessage, 3, 0);
  EXPECT_TRUE(postAheadOfInput(kDesktop, MSG_QUIT, 8, 0));
  ASSERT_EQ(getMessage(m), 1);
  EXPECT_EQ(m.mp1, 3);
  EXPECT_EQ(getMessage(m), 0);
  EXPECT_EQ(m.mp1, 8);
}

// The ring takes 63 messages; the 64th is dropped, FE_QUEUE_FULL is reported once and the
// high-water mark stays at 63.
TEST(MessageQueue, TheRingHolds63AndTheNextMessageIsLostWithFatalError2048) {
  RudHarness ui;
  fillQueue(63);
  EXPECT_EQ(queuedMessageCount(), 63);
  EXPECT_TRUE(ui.fatalErrors().empty());
  postMessage(kDesktop, kAppMessage, 99, 0);
  EXPECT_EQ(queuedMessageCount(), 63);
  EXPECT_EQ(ui.fatalErrors(), (std::vector<std::int32_t>{FE_QUEUE_FULL}));
  EXPECT_EQ(queueHighWater(), 63);
  // Nothing queued was overwritten: the oldest comes out first.
  QueuedMessage m;
  ASSERT_EQ(getMessage(m), 1);
  EXPECT_EQ(m.mp1, 0);
}

TEST(MessageQueue, TypedKeysAreLostWhileTheQueueIsBusyButAPostedMessageIsTaken) {
  RudHarness ui;
  Classes classes;
  fillQueue(44);
  ui.key('a');
  QueuedMessage m;
  // Taking the first message brings the key in; it is refused.
  ASSERT_EQ(getMessage(m), 1);
  EXPECT_EQ(queuedMessageCount(), 43);
  // After the take there are 43 queued and the key did not get in, while a posted application
  // message still does, making 44.
  postMessage(kDesktop, kAppMessage + 1, 0, 0);
  EXPECT_EQ(queuedMessageCount(), 44);
  int keys = 0;
  while (queuedMessageCount() > 0) {
    getMessage(m);
    if (m.msg == MSG_CHAR) ++keys;
  }
  EXPECT_EQ(keys, 0);
  // The last message out is the posted one, and no MSG_CHAR was found in between.
  EXPECT_EQ(m.msg, kAppMessage + 1);
}

TEST(MessageQueue, MessagesCarryTheTimeAndThePointerCellOfTheirPosting) {
  RudHarness ui;
  setPointerCell({12, 7});
  ui.clock().advanceTicks(30);
  postMessage(kDesktop, kAppMessage, 0, 0);
  QueuedMessage m;
  ASSERT_EQ(getMessage(m), 1);
  // The time is the clock's tick count at posting and x, y are the pointer cell set before it.
  EXPECT_EQ(m.time, 30u);
  EXPECT_EQ(m.x, 12);
  EXPECT_EQ(m.y, 7);
}

TEST(MessageQueue, PaintRequestsAreMergedIntoTheDirtyRectangleNotQueued) {
  RudHarness ui;
  Classes classes;
  const WindowHandle a = testwin::make(classes.plain, kDesktop, 1, makeRect(2, 3, 4, 1));
  const WindowHandle b = testwin::make(classes.plain, kDesktop, 2, makeRect(10, 8, 2, 0), WS_VISIBLE | WS_SHADOW);
  ui.runUntilIdle();
  ASSERT_TRUE(isEmptyRect(dirtyRect()));
  postMessage(a, MSG_PAINT, 0, 0);
  EXPECT_EQ(dirtyRect(), makeRect(2, 3, 4, 1));
  // A shadow widens the window's area by a column and a row.
  postMessage(b, MSG_PAINT, 0, 0);
  // b covers columns 10..11 of row 8, and its shadow widens that to columns 10..13 and rows 8..9.
  // Joined with a's columns 2..6 and rows 3..4 this gives columns 2..13 and rows 3..9, which is
  // makeRect(2, 3, 11, 6).
  EXPECT_EQ(dirtyRect(), makeRect(2, 3, 11, 6));
  const Rect given = makeRect(0, 20, 1, 1);
  // A desktop paint whose mp1 points at a Rect adds that rectangle. Columns 0..1 and rows 20..21
  // widen the dirty area to makeRect(0, 3, 13, 18).
  postMessage(kDesktop, MSG_PAINT, reinterpret_cast<MParam>(&given), 0);
  EXPECT_EQ(dirtyRect(), makeRect(0, 3, 13, 18));
  EXPECT_EQ(queuedMessageCount(), 0);
}

TEST(MessageQueue, PurgeEmptiesMatchingSlotsByWindowMessageAndParameterWord) {
  struct Case {
    const char* name;
    WindowHandle hwnd;
    MessageId msg;
    int value;
    int field;
    std::vector<int> kept;  // mp2 of the messages that stay
  };
  // A window or message of 0 matches every message, and PURGE_NONE ignores the parameters. "mp2
  // high" with value 0 purges all four because every mp2 here has a zero high word, and "mp1 high"
  // with 9 purges only the fourth.
  const std::vector<Case> cases = {
      {"everything", 0, 0, 0, PURGE_NONE, {}},
      {"one window", 2, 0, 0, PURGE_NONE, {3, 4}},
      {"one message", 0, kAppMessage, 0, PURGE_NONE, {2, 3}},
      {"mp1 low", 0, 0, 1, PURGE_MP1_LOW, {2, 3, 4}},
      {"mp1 high", 0, 0, 9, PURGE_MP1_HIGH, {1, 2, 3}},
      {"mp2 low", 0, 0, 3, PURGE_MP2_LOW, {1, 2, 4}},
      {"mp2 high", 0, 0, 0, PURGE_MP2_HIGH, {}},
      {"window and message", 3, kAppMessage, 0, PURGE_NONE, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    RudHarness ui;
    postMessage(2, kAppMessage, makePair(1, 0), 1);
    postMessage(2, kAppMessage + 1, makePair(2, 0), 2);
    postMessage(3, kAppMessage + 1, makePair(3, 0), 3);
    postMessage(3, kAppMessage, makePair(4, 9), 4);
    purgeMessages(c.hwnd, c.msg, c.value, c.field);
    std::vector<int> kept;
    QueuedMessage m;
    while (queuedMessageCount() > 0) {
      getMessage(m);
      // Purged slots still come out, with msg 0, and are skipped here.
      if (m.msg != 0) kept.push_back(static_cast<int>(m.mp2));
    }
    EXPECT_EQ(kept, c.kept) << c.name;
  }
}

TEST(MessageQueue, BroadcastReachesTheWindowThenItsDescendantsInSiblingOrder) {
  RudHarness ui;
  Classes classes;
  const WindowHandle top = testwin::make(classes.plain, kDesktop, 1, makeRect(0, 0, 20, 10));
  const WindowHandle first = testwin::make(classes.plain, top, 2, makeRect(0, 0, 1, 1));
  const WindowHandle grandchild = testwin::make(classes.plain, first, 3, makeRect(0, 0, 1, 1));
  const WindowHandle second = testwin::make(classes.plain, top, 4, makeRect(0, 0, 1, 1));
  testwin::log().clear();
  // A last argument of 1 sends at once, depth first, to the window and then its children in
  // sibling order; 0 posts the same sequence and nothing runs until the loop does.
  broadcastMessage(top, kAppMessage, 5, 6, 1);
  EXPECT_EQ(testwin::receivers(kAppMessage), (std::vector<WindowHandle>{top, first, grandchild, second}));
  // Posted, the same order reaches the queue.
  testwin::log().clear();
  broadcastMessage(top, kAppMessage, 5, 6, 0);
  EXPECT_TRUE(testwin::log().empty());
  ui.runUntilIdle();
  EXPECT_EQ(testwin::receivers(kAppMessage), (std::vector<WindowHandle>{top, first, grandchild, second}));
}

TEST(MessageQueue, PairsPackTheFirstValueInTheLowWord) {
  // -2 is stored as the low word 0xFFFE and 0x1234 as the high word, making 0x1234FFFE, and
  // lowSigned reads -2 back.
  const MParam p = makePair(-2, 0x1234);
  EXPECT_EQ(lowWord(p), 0xFFFE);
  EXPECT_EQ(lowSigned(p), -2);
  EXPECT_EQ(highWord(p), 0x1234);
  EXPECT_EQ(p, 0x1234FFFE);
  EXPECT_EQ(highSigned(makePair(0, -5)), -5);
}

}  // namespace
}  // namespace mivora::rud
