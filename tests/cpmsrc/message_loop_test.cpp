/*
 * Tests the window system's nested modal loops, message hooks, key routing, Ctrl+Break handling,
 * timers and screen updating, each case on its own RudHarness. Nesting is built by window
 * procedures that answer kOpenDialog by posting the next depth and then calling runModalLoop, so
 * an inner loop runs inside the outer one and finishes first. File-scope vectors and structs carry
 * each case's script into those procedures and their results back out, so every case resets them
 * before it posts anything. Timer cases move the harness clock in ticks and count MSG_TIMER
 * deliveries in the testwin recording log.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "cpmsrc/window_system.h"
#include "rud_test_windows.h"
#include "support/rud_harness.h"

namespace mivora::rud {
namespace {

using testing::RudHarness;
using testwin::Classes;

// Both ids are offsets from kFirstApplicationMessage, so they are application messages that the
// superclass procedure gets for anything else.
constexpr MessageId kOpenDialog = kFirstApplicationMessage + 10;
constexpr MessageId kAppMessage = kFirstApplicationMessage + 11;

// Each kOpenDialog opens one more nested loop until the given depth; the
// innermost posts the quits the case asks for.
std::vector<std::pair<int, int>> loopResults;  // (depth, result)
// The (mp1, mp2) of each MSG_QUIT the innermost level posts. In the cases below, mp2 of 1 ends
// every nested loop and the main loop, while mp2 of 0 ends one loop at a time.
std::vector<std::pair<MParam, MParam>> innermostQuits;
// With 2, depths 0 and 1 each run a loop and depth 2, dispatched inside depth 1's loop, only posts
// the quits.
int deepest = 2;

// At depth d below deepest it posts kOpenDialog for d+1 and then runs a loop that dispatches it.
// So the inner loop returns first and loopResults lists depth 1 before depth 0.
MResult dialogOpener(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg != kOpenDialog) return callSuperclassProc(hwnd, msg, mp1, mp2);
  const int depth = static_cast<int>(mp1);
  if (depth == deepest) {
    // The quits are queued in order: the first ends the innermost loop, and a second, if any, is
    // left for the loop outside it.
    for (const auto& [result, all] : innermostQuits) postMessage(kDesktop, MSG_QUIT, result, all);
    return 0;
  }
  postMessage(hwnd, kOpenDialog, depth + 1, 0);
  // The loop's return value is the result carried by the quit that ended it.
  loopResults.emplace_back(depth, runModalLoop(nullptr));
  return 0;
}

TEST(MessageLoops, QuitForTheProgramEndsEveryNestedLoopAndThenTheMainLoop) {
  struct Case {
    const char* name;
    std::vector<std::pair<MParam, MParam>> quits;
    std::vector<std::pair<int, int>> results;
    bool mainLoopEnds;
  };
  // In the third case makePair(-5, 3) gives -5 because only the low word counts, read as signed.
  // In the first case one program quit ends depth 1 with 77, ends depth 0 with 0 and also ends the
  // main loop.
  const std::vector<Case> cases = {
      {"program quit", {{77, 1}}, {{1, 77}, {0, 0}}, true},
      {"innermost only, twice", {{77, 0}, {5, 0}}, {{1, 77}, {0, 5}}, false},
      {"dialog result is the low word, signed", {{makePair(-5, 3), 0}, {-4, 0}}, {{1, -5}, {0, -4}}, false},
  };
  for (const Case& c : cases) {
    RudHarness ui;
    loopResults.clear();
    innermostQuits = c.quits;
    // The class is registered inside the loop because each case has a new harness.
    const std::uint16_t cls = registerClass(CLASS_WINDOW, dialogOpener);
    const WindowHandle w = createWindow(kDesktop, cls, 1, 0, "", makeRect(0, 0, 0, 0), 0, kInsertLast, 0);
    postMessage(w, kOpenDialog, 0, 0);
    ui.runUntilIdle();
    EXPECT_EQ(loopResults, c.results) << c.name;
    EXPECT_EQ(ui.quitTaken(), c.mainLoopEnds) << c.name;
    EXPECT_FALSE(ui.starved()) << c.name;
  }
}

std::vector<QueuedMessage> hooked;
void recordHook(const QueuedMessage& m) { hooked.push_back(m); }
void otherHook(const QueuedMessage&) {}

// Runs a modal loop with recordHook after queuing two kAppMessages, purging the second and posting
// a quit.
MResult hookedLoopRunner(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg != kOpenDialog) return testwin::recordingProc(hwnd, msg, mp1, mp2);
  postMessage(hwnd, kAppMessage, 1, 0);
  postMessage(hwnd, kAppMessage, 2, 0);
  // The purge empties the slot whose mp1 low word is 2 rather than removing it, so the loop still
  // takes that slot and hands it to the hook with msg 0.
  purgeMessages(hwnd, kAppMessage, 2, PURGE_MP1_LOW);
  postMessage(kDesktop, MSG_QUIT, 0, 0);
  // The hook sees two messages but not the quit that ends the loop.
  runModalLoop(recordHook);
  return 0;
}

TEST(MessageLoops, AModalLoopShowsEveryMessageToItsHookAndRestoresThePreviousHook) {
  RudHarness ui;
  Classes classes;
  hooked.clear();
  // A different hook is installed first, so the last check can show that the modal loop put it
  // back: setMessageHook returns the hook it replaces.
  setMessageHook(otherHook);
  const std::uint16_t cls = registerClass(CLASS_WINDOW, hookedLoopRunner);
  const WindowHandle w = createWindow(kDesktop, cls, 1, 0, "", makeRect(0, 0, 0, 0), 0, kInsertLast, 0);
  postMessage(w, kOpenDialog, 0, 0);
  ui.runUntilIdle();
  // The purged slot reaches the hook too, but is not dispatched.
  ASSERT_EQ(hooked.size(), 2u);
  EXPECT_EQ(hooked[0].msg, kAppMessage);
  EXPECT_EQ(hooked[1].msg, 0);
  EXPECT_EQ(testwin::received(kAppMessage).size(), 1u);
  EXPECT_EQ(setMessageHook(nullptr), otherHook);
}

TEST(MessageLoops, KeysGoToTheActiveClientOrTheDesktopAndLeaveTheirShiftFlags) {
  RudHarness ui;
  Classes classes;
  const WindowHandle frame = testwin::make(CLASS_FRAME, kDesktop, 1, makeRect(0, 0, 30, 10));
  const WindowHandle client = testwin::make(classes.plain, frame, ID_CLIENT, makeRect(1, 1, 28, 8));
  // Without an active client a key goes to the desktop.
  ui.key(0x1E01, KF_CTRL);
  ui.runUntilIdle();
  EXPECT_TRUE(testwin::received(MSG_CHAR).empty());
  EXPECT_EQ(queryKeyState(kDesktop, 10), 0x8000);
  EXPECT_EQ(queryKeyState(kDesktop, 9), 0);

  ASSERT_TRUE(setFocus(client));
  EXPECT_EQ(queryActiveFrame(), frame);
  EXPECT_EQ(queryActiveClient(), client);
  ui.key(0x1C0D, KF_SHIFT);
  ui.runUntilIdle();
  const auto keys = testwin::received(MSG_CHAR);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].hwnd, client);
  // mp1 packs the shift flags in the low word and the scan code, 0x1C00, in the high word, while
  // mp2 keeps the whole key code 0x1C0D.
  EXPECT_EQ(keys[0].mp1, makePair(KF_SHIFT, 0x1C00));
  EXPECT_EQ(keys[0].mp2, 0x1C0D);
  EXPECT_EQ(queryKeyState(kDesktop, 9), 0x8000);
  EXPECT_EQ(queryKeyState(kDesktop, 10), 0);
}

// Scripts the exit-question hook's answer and records how it was asked.
struct BreakAnswer {
  int answer = kYesButton;
  int asked = 0;
  int textId = 0;
  int captionId = 0;
  std::uint32_t style = 0;
  bool breakAgainWhileAsking = false;
};
BreakAnswer breakAnswer;

int answerBreak(int textId, int captionId, std::uint32_t style) {
  ++breakAnswer.asked;
  breakAnswer.textId = textId;
  breakAnswer.captionId = captionId;
  breakAnswer.style = style;
  // A break pending again while the question is open must not open a second question: the case
  // expects one question and no pending break afterwards.
  if (breakAnswer.breakAgainWhileAsking) {
    // Ctrl+Break pressed again while the question is shown, inside the
    // question's own loop.
    setBreakPending();
    postMessage(kDesktop, kAppMessage, 0, 0);
    // Posting first gives getMessage a message to take, so the pending break is seen inside this
    // call.
    QueuedMessage m;
    getMessage(m);
  }
  return breakAnswer.answer;
}

TEST(MessageLoops, CtrlBreakAsksWhetherToExitAndYesEndsTheProgram) {
  struct Case {
    const char* name;
    int answer;
    bool breakAgain;
    bool quits;
  };
  const Case cases[] = {
      {"yes", kYesButton, false, true},
      {"no", -7, false, false},
      {"a second break while asking is not asked again", -7, true, false},
  };
  for (const Case& c : cases) {
    RudHarness ui;
    breakAnswer = BreakAnswer{};
    breakAnswer.answer = c.answer;
    breakAnswer.breakAgainWhileAsking = c.breakAgain;
    setExitQuestionHook(answerBreak);
    ui.ctrlBreak();
    ui.runUntilIdle();
    EXPECT_EQ(breakAnswer.asked, 1) << c.name;
    EXPECT_EQ(breakAnswer.textId, STR_EXIT_QUESTION);
    EXPECT_EQ(breakAnswer.captionId, STR_BREAK_CAPTION);
    EXPECT_EQ(breakAnswer.style, kExitQuestionStyle);
    EXPECT_EQ(ui.quitTaken(), c.quits) << c.name;
    // Only a Yes ends the program, and it also leaves FE_BREAK_EXIT as the last reported fatal
    // error.
    const bool reported = !ui.fatalErrors().empty() && ui.fatalErrors().back() == FE_BREAK_EXIT;
    EXPECT_EQ(reported, c.quits) << c.name;
    EXPECT_FALSE(breakPending());
  }
}

TEST(Timers, ATimerFiresAfterItsIntervalAndThenCountsItAgain) {
  RudHarness ui;
  Classes classes;
  const WindowHandle w = testwin::make(classes.plain, kDesktop, 1, makeRect(0, 0, 1, 1));
  const int id = startTimer(w, 5);
  EXPECT_EQ(id, 1);
  ui.advanceTicks(4);
  EXPECT_TRUE(testwin::received(MSG_TIMER).empty());
  ui.advanceTicks(1);
  ASSERT_EQ(testwin::received(MSG_TIMER).size(), 1u);
  EXPECT_EQ(testwin::received(MSG_TIMER)[0].mp1, id);
  EXPECT_EQ(testwin::received(MSG_TIMER)[0].hwnd, w);
  // A loop that comes late sees one expiry, not a burst of them.
  ui.advanceTicks(30);
  EXPECT_EQ(testwin::received(MSG_TIMER).size(), 2u);
  // After the late expiry the next one comes 5 ticks later, so the countdown restarts when the
  // timer fires and missed intervals are not caught up.
  ui.advanceTicks(4);
  EXPECT_EQ(testwin::received(MSG_TIMER).size(), 2u);
  ui.advanceTicks(1);
  EXPECT_EQ(testwin::received(MSG_TIMER).size(), 3u);
}

TEST(Timers, EightTimersAtMostWithTheLastAndTheMissingOneReported) {
  RudHarness ui;
  Classes classes;
  const WindowHandle w = testwin::make(classes.plain, kDesktop, 1, makeRect(0, 0, 1, 1));
  // Ids are handed out from 1 up to kTimerCount. Taking the last one still succeeds but reports
  // FE_LAST_TIMER_TAKEN, and one more returns 0 with FE_NO_FREE_TIMER.
  for (int expected = 1; expected <= kTimerCount; ++expected) EXPECT_EQ(startTimer(w, 10), expected);
  EXPECT_EQ(ui.fatalErrors(), (std::vector<std::int32_t>{FE_LAST_TIMER_TAKEN}));
  EXPECT_EQ(startTimer(w, 10), 0);
  EXPECT_EQ(ui.fatalErrors().back(), FE_NO_FREE_TIMER);
  // A stopped timer's id is the lowest free one again.
  EXPECT_TRUE(stopTimer(w, 3));
  EXPECT_EQ(startTimer(w, 10), 3);
}

TEST(Timers, OnlyTheOwnerStopsOrResetsATimerAndStoppingDropsItsQueuedExpiry) {
  RudHarness ui;
  Classes classes;
  const WindowHandle w = testwin::make(classes.plain, kDesktop, 1, makeRect(0, 0, 1, 1));
  const WindowHandle other = testwin::make(classes.plain, kDesktop, 2, makeRect(0, 0, 1, 1));
  const int first = startTimer(w, 5);
  const int second = startTimer(w, 5);
  EXPECT_FALSE(stopTimer(other, first));
  EXPECT_FALSE(resetTimer(other, first, 50));
  // Ids 0 and 9 lie outside 1..8 and are refused.
  EXPECT_FALSE(stopTimer(w, 0));
  EXPECT_FALSE(stopTimer(w, 9));
  // Moving the clock directly, not through ui.advanceTicks, runs no loop, so both expiries are
  // still undelivered.
  ui.clock().advanceTicks(5);
  // Both expire; take one message so that both MSG_TIMERs are queued.
  postMessage(kDesktop, kAppMessage, 0, 0);
  QueuedMessage m;
  getMessage(m);
  // The two queued MSG_TIMERs are left once kAppMessage has been taken, so stopping first must
  // remove its own queued one.
  EXPECT_EQ(queuedMessageCount(), 2);
  EXPECT_TRUE(stopTimer(w, first));
  ui.runUntilIdle();
  const auto fired = testwin::received(MSG_TIMER);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].mp1, second);
  // A reset restarts the countdown with the new interval.
  ui.advanceTicks(3);
  EXPECT_TRUE(resetTimer(w, second, 10));
  ui.advanceTicks(9);
  EXPECT_EQ(testwin::received(MSG_TIMER).size(), 1u);
  ui.advanceTicks(1);
  EXPECT_EQ(testwin::received(MSG_TIMER).size(), 2u);
}

TEST(Timers, ADestroyedWindowsTimersStopWithIt) {
  RudHarness ui;
  Classes classes;
  const WindowHandle w = testwin::make(classes.plain, kDesktop, 1, makeRect(0, 0, 1, 1));
  startTimer(w, 2);
  destroyWindow(w);
  const WindowHandle reuser = testwin::make(classes.plain, kDesktop, 2, makeRect(0, 0, 1, 1));
  ui.advanceTicks(10);
  EXPECT_TRUE(testwin::received(MSG_TIMER).empty());
  // The new window gets id 1, so the destroyed window's timer slot was freed.
  EXPECT_EQ(startTimer(reuser, 2), 1);
}

// Waits for a key that comes a second later, with or without a timer.
MResult waitingLoop(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  // The key ends the loop opened by kOpenDialog, and recordingProc still logs it.
  if (msg == MSG_CHAR) postMessage(kDesktop, MSG_QUIT, 0, 0);
  if (msg != kOpenDialog) return testwin::recordingProc(hwnd, msg, mp1, mp2);
  runModalLoop(nullptr);
  return 0;
}

TEST(Timers, TheLoopSleepsUntilTheNextTimerOrInputInsteadOfPolling) {
  struct Case {
    const char* name;
    std::uint32_t interval;  // 0: no timer
  };
  const Case cases[] = {{"no timer", 0}, {"timer of 5 ticks", 5}};
  for (const Case& c : cases) {
    RudHarness ui;
    Classes classes;
    const std::uint16_t cls = registerClass(CLASS_WINDOW, waitingLoop);
    const WindowHandle w = createWindow(kDesktop, cls, 1, 0, "", makeRect(0, 0, 0, 0), 0, kInsertLast, 0);
    ui.runUntilIdle();
    setActiveClient(w);
    if (c.interval != 0) startTimer(w, c.interval);
    postMessage(w, kOpenDialog, 0, 0);
    ui.key('x', 0, 1000);
    const int waitsBefore = ui.console().blockingWaitCount();
    ui.runUntilIdle();
    EXPECT_FALSE(ui.starved()) << c.name;
    EXPECT_EQ(testwin::received(MSG_CHAR).size(), 1u) << c.name;
    // A second at 18.2 ticks: the timer fired once per interval, and the loop
    // woke about as often, never spinning.
    const std::size_t expectedTimers = c.interval == 0 ? 0 : 18 / c.interval;
    EXPECT_EQ(testwin::received(MSG_TIMER).size(), expectedTimers) << c.name;
    EXPECT_LE(ui.console().blockingWaitCount() - waitsBefore, static_cast<int>(expectedTimers) + 2) << c.name;
    if (c.interval == 0) {
      // A timeout of -1 means the loop waited for input with no time limit.
      EXPECT_EQ(ui.console().lastBlockingTimeoutMs(), -1) << c.name;
    } else {
      // The wait ends when the timer is due: 5 ticks are about 275 ms.
      EXPECT_GE(ui.console().lastBlockingTimeoutMs(), 270) << c.name;
      EXPECT_LE(ui.console().lastBlockingTimeoutMs(), 280) << c.name;
    }
  }
}

TEST(ScreenUpdate, TheScreenIsUpdatedWhenTheQueueRunsDry) {
  RudHarness ui;
  Classes classes;
  testwin::make(classes.plain, kDesktop, 1, makeRect(3, 2, 9, 0), WS_VISIBLE, "Hello");
  EXPECT_EQ(ui.row(2).substr(3, 5), "     ") << "nothing is shown before the loop runs";
  ui.runUntilIdle();
  // makeRect(3, 2, 9, 0) covers columns 3..12 of row 2: ten cells, "Hello" plus five blanks, with
  // the desktop's pattern at columns 2 and 13.
  EXPECT_TRUE(ui.screenShows(2, 2, {"\xB0Hello     \xB0"}));
  EXPECT_TRUE(ui.screenShows(0, 0, {"\xB0\xB0\xB0"}));
}

}  // namespace
}  // namespace mivora::rud

namespace mivora::rud {
namespace {

TEST(MessageLoops, TypedTextArrivesAsKeysWithScanCodes) {
  RudHarness ui;
  Classes classes;
  const WindowHandle w = testwin::make(classes.plain, kDesktop, 1, makeRect(0, 0, 1, 1));
  setActiveClient(w);
  ui.type("aZ");
  ui.runUntilIdle();
  const auto keys = testwin::received(MSG_CHAR);
  ASSERT_EQ(keys.size(), 2u);
  // Typed characters arrive with the scan code in the high byte and the character in the low byte,
  // 0x1E61 for 'a', and an upper-case letter adds KF_SHIFT in mp1's low word.
  EXPECT_EQ(keys[0].mp2, 0x1E61);
  EXPECT_EQ(keys[1].mp2, 0x2C5A);
  EXPECT_EQ(lowWord(keys[1].mp1), KF_SHIFT);
}

}  // namespace
}  // namespace mivora::rud
