/*
 * Checks the window table and the class table. Handles come from a free list that puts a freed
 * record at its tail, and running out is reported through the harness's fatal errors. Lookups
 * check their bounds. Class derivation follows superclass links, and superclass calls and
 * subclassing run each procedure in the chain once.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "cpmsrc/window_system.h"
#include "support/rud_harness.h"

namespace mivora::rud {
namespace {

using testing::RudHarness;

// Creates a plain visible window with the given parent and id, inserted last among its siblings.
WindowHandle makeWindow(WindowHandle parent = kDesktop, std::int16_t id = 1, std::uint32_t style = WS_VISIBLE) {
  return createWindow(parent, CLASS_WINDOW, id, style, "", makeRect(0, 0, 4, 0), 0, kInsertLast, 0);
}

TEST(WindowTable, HandlesStartAtTwoAndAFreedHandleWaitsForEveryOtherFreeOne) {
  RudHarness ui;
  const WindowHandle first = makeWindow();
  EXPECT_EQ(first, 2);
  destroyWindow(first);
  // Freed records go to the tail of the free list.
  const WindowHandle second = makeWindow();
  EXPECT_EQ(second, 3);

  std::set<WindowHandle> seen{second};
  std::vector<WindowHandle> made;
  // With second, this loop leaves kWindowCount - 3 windows in use, one short of the kWindowCount -
  // 2 the table gives out, so the only record still free is the freed handle 2.
  for (int i = 0; i < kWindowCount - 4; ++i) {
    const WindowHandle h = makeWindow();
    ASSERT_NE(h, kNoWindow);
    EXPECT_NE(h, first) << "reused before the others";
    seen.insert(h);
    made.push_back(h);
  }
  // Only now, with every other handle taken, does handle 2 come back.
  EXPECT_EQ(makeWindow(), first);
}

// kWindowCount - 2 windows fit. Taking the last free record reports FE_WINDOW_TABLE_EXHAUSTED once
// but still succeeds. The next create fails with kNoWindow after FE_WINDOW_TABLE_EMPTY, then
// FE_CREATE_FAILED.
TEST(WindowTable, ExhaustionReportsTheLastRecordThenTheEmptyTable) {
  RudHarness ui;
  for (int i = 0; i < kWindowCount - 2; ++i) ASSERT_NE(makeWindow(), kNoWindow) << i;
  EXPECT_EQ(ui.fatalErrors(), (std::vector<std::int32_t>{FE_WINDOW_TABLE_EXHAUSTED}));
  EXPECT_EQ(windowsInUse(), kWindowCount - 2);
  ui.clearFatalErrors();
  EXPECT_EQ(makeWindow(), kNoWindow);
  EXPECT_EQ(ui.fatalErrors(), (std::vector<std::int32_t>{FE_WINDOW_TABLE_EMPTY, FE_CREATE_FAILED}));
}

// Valid handles run up to kWindowCount - 1. kNoWindow gives null without an error, while
// kWindowCount, one past the end, gives null and FE_BAD_WINDOW_HANDLE.
TEST(WindowTable, RecordLookupOfNoWindowIsQuietAndBeyondTheTableReportsABadHandle) {
  RudHarness ui;
  EXPECT_EQ(windowRecord(kNoWindow), nullptr);
  EXPECT_TRUE(ui.fatalErrors().empty());
  EXPECT_EQ(windowRecord(kWindowCount), nullptr);
  EXPECT_EQ(ui.fatalErrors(), (std::vector<std::int32_t>{FE_BAD_WINDOW_HANDLE}));
  EXPECT_NE(windowRecord(kWindowCount - 1), nullptr);
}

TEST(WindowTable, AFreedRecordIsClearedAndAStaleHandleCannotBeDestroyedTwice) {
  RudHarness ui;
  const WindowHandle w = makeWindow(kDesktop, 7);
  const WindowHandle other = makeWindow(kDesktop, 8);
  destroyWindow(w);
  const WindowRecord* stale = windowRecord(w);
  ASSERT_NE(stale, nullptr);
  EXPECT_EQ(stale->classId, 0);
  EXPECT_EQ(stale->id, 0);
  EXPECT_EQ(stale->style, 0u);
  EXPECT_FALSE(isWindowInUse(w));
  const int inUse = windowsInUse();
  destroyWindow(w);  // a second destroy through a stale handle changes nothing
  EXPECT_EQ(windowsInUse(), inUse);
  EXPECT_TRUE(isWindowInUse(other));
  // The free list is intact: the remaining handles are handed out once each.
  std::set<WindowHandle> handed;
  // With other still alive, kWindowCount - 3 handles remain, and each must be handed out exactly
  // once before makeWindow returns kNoWindow; a handle freed twice would show up twice here.
  for (WindowHandle h = makeWindow(); h != kNoWindow; h = makeWindow()) EXPECT_TRUE(handed.insert(h).second) << h;
  EXPECT_EQ(static_cast<int>(handed.size()), kWindowCount - 3);
}

// Class procedures with fixed answers, so registered classes have procedures that can be told
// apart.
MResult answerSeven(WindowHandle, MessageId, MParam, MParam) { return 7; }
MResult answerEight(WindowHandle, MessageId, MParam, MParam) { return 8; }

// isClassDerived holds for a class and itself and follows superclass links upward to CLASS_ROOT,
// never downward. Run-time classes chain the same way, so grandchild derives from CLASS_FRAME
// through dialogClass.
TEST(ClassTable, DerivationFollowsSuperclassesUpToTheRoot) {
  RudHarness ui;
  struct Case {
    std::uint16_t cls;
    std::uint16_t base;
    bool derived;
  };
  const Case cases[] = {
      {CLASS_BUTTON, CLASS_WINDOW, true}, {CLASS_WINDOW, CLASS_BUTTON, false}, {CLASS_FRAME, CLASS_FRAME, true},
      {CLASS_ROOT, CLASS_ROOT, true},     {CLASS_DESKTOP, CLASS_WINDOW, true}, {CLASS_FRAME, CLASS_DESKTOP, false},
      {CLASS_STATIC, CLASS_ROOT, true},
  };
  for (const Case& c : cases) EXPECT_EQ(isClassDerived(c.cls, c.base), c.derived) << c.cls << " from " << c.base;
  const std::uint16_t dialogClass = registerClass(CLASS_FRAME, answerSeven);
  const std::uint16_t grandchild = registerClass(dialogClass, answerEight);
  EXPECT_TRUE(isClassDerived(grandchild, CLASS_FRAME));
  EXPECT_FALSE(isClassDerived(CLASS_FRAME, grandchild));
}

TEST(ClassTable, TwentyFiveRunTimeClassesFitAndTheLastOneIsReported) {
  RudHarness ui;
  // Run-time ids are handed out in order from kFirstDynamicClass to kClassCount - 1. Taking the
  // last one reports FE_LAST_CLASS_TAKEN but succeeds, and the next registration returns 0 with
  // FE_NO_FREE_CLASS.
  for (std::uint16_t expected = kFirstDynamicClass; expected < kClassCount; ++expected) {
    EXPECT_EQ(registerClass(CLASS_WINDOW, answerSeven), expected);
  }
  EXPECT_EQ(ui.fatalErrors(), (std::vector<std::int32_t>{FE_LAST_CLASS_TAKEN}));
  EXPECT_EQ(registerClass(CLASS_WINDOW, answerSeven), 0);
  EXPECT_EQ(ui.fatalErrors().back(), FE_NO_FREE_CLASS);
  // An unregistered id is the first one handed out again.
  unregisterClass(30);
  EXPECT_EQ(classEntry(30)->proc, nullptr);
  EXPECT_EQ(classEntry(30)->superclass, CLASS_ROOT);
  EXPECT_EQ(registerClass(CLASS_WINDOW, answerEight), 30);
  // kClassCount is one past the last id, so classEntry gives null and reports FE_BAD_CLASS_ID.
  EXPECT_EQ(classEntry(kClassCount), nullptr);
  EXPECT_EQ(ui.fatalErrors().back(), FE_BAD_CLASS_ID);
}

// Records which class procedures ran, to show that each level runs once.
std::vector<std::string> calls;

MResult baseProc(WindowHandle, MessageId msg, MParam, MParam) {
  calls.push_back("base");
  return msg == 500 ? 11 : 0;
}
// Each level adds to its superclass's answer: base gives 11, middle 111, top 1111.
MResult middleProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  calls.push_back("middle");
  return callSuperclassProc(hwnd, msg, mp1, mp2) + 100;
}
MResult topProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  calls.push_back("top");
  // MSG_CLASSCHANGED stops here without reaching the levels below.
  if (msg == MSG_CLASSCHANGED) return 0;
  return callSuperclassProc(hwnd, msg, mp1, mp2) + 1000;
}

// After the top, middle, base chain returns, classNowExecuting is back at CLASS_ROOT, so nested
// callSuperclassProc calls leave no class marked as running.
TEST(ClassTable, SuperclassCallsRunEachLevelOnceAndRestoreTheExecutingClass) {
  RudHarness ui;
  calls.clear();
  const std::uint16_t base = registerClass(CLASS_WINDOW, baseProc);
  const std::uint16_t middle = registerClass(base, middleProc);
  const std::uint16_t top = registerClass(middle, topProc);
  const WindowHandle w = createWindow(kDesktop, top, 1, 0, "", makeRect(0, 0, 1, 1), 0, kInsertLast, 0);
  calls.clear();
  EXPECT_EQ(sendMessage(w, 500, 0, 0), 1111);
  EXPECT_EQ(calls, (std::vector<std::string>{"top", "middle", "base"}));
  EXPECT_EQ(classNowExecuting(), CLASS_ROOT);
  // A class without a procedure answers 0 through the superclass call too.
  EXPECT_EQ(sendMessage(kNoWindow, 500, 0, 0), 0);
}

// subclassWindow succeeds with 0 only when the new class's superclass is the window's current
// class; otherwise it returns 1 and sends nothing. On success, MSG_CLASSCHANGED goes to the new
// class, whose procedure here passes it on to base.
TEST(ClassTable, SubclassingNeedsTheNewClassToDeriveDirectlyFromTheWindowsClass) {
  RudHarness ui;
  calls.clear();
  const std::uint16_t base = registerClass(CLASS_WINDOW, baseProc);
  const std::uint16_t middle = registerClass(base, middleProc);
  const std::uint16_t top = registerClass(middle, topProc);
  const WindowHandle w = createWindow(kDesktop, base, 1, 0, "", makeRect(0, 0, 1, 1), 0, kInsertLast, 0);
  calls.clear();
  EXPECT_EQ(subclassWindow(w, top), 1);  // top derives from middle, not base
  EXPECT_EQ(windowRecord(w)->classId, base);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(subclassWindow(w, middle), 0);
  EXPECT_EQ(windowRecord(w)->classId, middle);
  EXPECT_EQ(calls, (std::vector<std::string>{"middle", "base"}));  // MSG_CLASSCHANGED reached the window
}

}  // namespace
}  // namespace mivora::rud
