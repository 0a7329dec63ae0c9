/*
 * Exercises the window core through its public calls, with a fresh RudHarness in each test:
 * creation and sibling placement, lookups in the tree, showing and moving a whole tree,
 * destruction, the focus protocol and dialog-item walks. Two local helpers read state back.
 * childrenOf follows the sibling links from QW_FIRSTCHILD, and zOrder follows zBelow from
 * zOrderTop. Most tests build windows with testwin::make and a Classes set. They then check the
 * records, the z-order and the messages that the recording procedure writes to testwin::log.
 * Several tests clear that log just before the call under test, so only the messages of that call
 * are compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpmsrc/window_system.h"
#include "rud_test_windows.h"
#include "support/rud_harness.h"

namespace mivora::rud {
namespace {

using testing::RudHarness;
using testwin::Classes;
using testwin::make;

// Walks from QW_FIRSTCHILD through QW_NEXTSIBLING until kNoWindow, so the result is in sibling
// order and is empty when the parent has no children.
std::vector<WindowHandle> childrenOf(WindowHandle parent) {
  std::vector<WindowHandle> out;
  for (WindowHandle h = queryWindow(parent, QW_FIRSTCHILD); h != kNoWindow; h = queryWindow(h, QW_NEXTSIBLING)) {
    out.push_back(h);
  }
  return out;
}

// The z-order from the top down.
std::vector<WindowHandle> zOrder() {
  std::vector<WindowHandle> out;
  // Each step reads the record's zBelow link. The tests below expect the desktop to close the
  // list.
  for (WindowHandle h = zOrderTop(); h != kNoWindow; h = windowRecord(h)->zBelow) out.push_back(h);
  return out;
}

// Each case builds a parent with children 1 to 3, then adds child 4 with a chosen insert-behind
// handle. A handle that is not a child of this parent falls back to last place, the same as
// kInsertLast.
TEST(CreateWindow, InsertBehindPlacesTheNewChildFirstLastOrAfterASibling) {
  struct Case {
    const char* name;
    int behind;  // 0 first, -1 last, 1..3 the existing child of that number, 9 a window that is no sibling
    std::vector<int> order;  // 1..3 existing, 4 new
  };
  const std::vector<Case> cases = {
      {"first", 0, {4, 1, 2, 3}},     {"last", -1, {1, 2, 3, 4}},     {"after the first", 1, {1, 4, 2, 3}},
      {"after the last", 3, {1, 2, 3, 4}}, {"not a sibling", 9, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so each case gets its own harness, its own classes and its own
    // window tree.
    RudHarness ui;
    Classes classes;
    const WindowHandle parent = make(classes.plain, kDesktop, 1, makeRect(0, 0, 40, 10));
    std::vector<WindowHandle> kids;
    for (int i = 1; i <= 3; ++i) kids.push_back(make(classes.plain, parent, static_cast<std::int16_t>(i), makeRect(0, 0, 1, 1)));
    const WindowHandle stranger = make(classes.plain, kDesktop, 9, makeRect(0, 0, 1, 1));
    // Maps the case code to a handle. The default kInsertLast covers -1, and 0 picks kInsertFirst.
    // Codes 1 to 3 pick kids[behind-1], so code 1 means kids[0] and gives the order 1, 4, 2, 3.
    WindowHandle behind = kInsertLast;
    if (c.behind == 0) behind = kInsertFirst;
    if (c.behind >= 1 && c.behind <= 3) behind = kids[static_cast<std::size_t>(c.behind - 1)];
    if (c.behind == 9) behind = stranger;
    const WindowHandle added = make(classes.plain, parent, 4, makeRect(0, 0, 1, 1), WS_VISIBLE, "", behind);
    std::vector<int> order;
    for (WindowHandle h : childrenOf(parent)) order.push_back(windowRecord(h)->id);
    EXPECT_EQ(order, c.order) << c.name;
    // Sibling links run both ways.
    const std::vector<WindowHandle> ch = childrenOf(parent);
    // Checks the backward links against the forward walk. The loop starts at index 1 because the
    // first child has no earlier sibling to compare with.
    for (std::size_t i = 1; i < ch.size(); ++i) EXPECT_EQ(queryWindow(ch[i], QW_PREVSIBLING), ch[i - 1]) << c.name;
    EXPECT_EQ(queryWindow(added, QW_PARENT), parent);
  }
}

TEST(CreateWindow, TheRecordTakesItsPlaceTextAndHotKeyAndTheCreatedBitAfterCreate) {
  RudHarness ui;
  Classes classes;
  const WindowHandle parent = make(classes.plain, kDesktop, 1, makeRect(10, 4, 40, 10));
  testwin::log().clear();
  // The arguments run parent, class, id, style, text, rect, template id, insert-behind and
  // creation parameter, as the checks below read them back.
  const WindowHandle w = createWindow(parent, classes.plain, -4, WS_VISIBLE | WS_CREATED | 0x12, "E~xit",
                                      makeRect(2, 3, 7, 0), 77, kInsertLast, 1234);
  const WindowRecord* r = windowRecord(w);
  // The rect is given relative to the parent and is stored shifted by the parent's origin: (2,3)
  // plus (10,4) gives (12,7), while width 7 and height 0 pass through unchanged.
  EXPECT_EQ(r->rect, makeRect(12, 7, 7, 0));
  EXPECT_EQ(r->textView(), "E~xit");
  EXPECT_EQ(r->mnemonic, 'X');
  EXPECT_EQ(r->templateId, 77);
  // Style bits come back exactly as passed, including WS_CREATED and the other bits given.
  EXPECT_EQ(r->style, WS_VISIBLE | WS_CREATED | 0x12);
  EXPECT_EQ(r->userData, 0);
  // MSG_CREATE (with the creation parameter) first, while not yet created;
  // then the parent hears of the child, its id sign-extended.
  const auto& log = testwin::log();
  // ASSERT rather than EXPECT, so the indexing below never runs past a log that holds fewer than
  // two messages.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], (testwin::Received{w, MSG_CREATE, 1234, 0}));
  EXPECT_EQ(log[1], (testwin::Received{parent, MSG_CHILDCREATED, -4, 0}));
}

TEST(CreateWindow, TheHotKeyIsTheUpperCaseCharacterAfterTheFirstTilde) {
  struct Case {
    std::string_view text;
    std::int16_t mnemonic;
  };
  // -1 means no hot key: no tilde, a tilde as the last character, or empty text. Only the first
  // tilde counts, so ~F~2 gives F, and a digit comes back unchanged. The two cases above ASCII
  // expect a byte other than the one after the tilde, so upper-casing reaches beyond ASCII.
  const Case cases[] = {
      {"~Open", 'O'},      {"E~xit", 'X'},       {"~F~2", 'F'},   {"Plain", -1}, {"Ends~", -1},
      {"~\x82t\x82", 0x90}, {"~\xa4", 0xA5},     {"~1", '1'},     {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(mnemonicOf(c.text), c.mnemonic) << c.text;
}

TEST(CreateWindow, AParentThatIsNoWindowFails) {
  RudHarness ui;
  Classes classes;
  const WindowHandle gone = make(classes.plain, kDesktop, 1, makeRect(0, 0, 1, 1));
  destroyWindow(gone);
  // Empties the fatal-error list before the failing creations, so the back() checked below is one
  // that they recorded.
  ui.clearFatalErrors();
  EXPECT_EQ(make(classes.plain, gone, 2, makeRect(0, 0, 1, 1)), kNoWindow);
  // A bare number that is expected not to name any live window, so it fails like a destroyed
  // parent.
  EXPECT_EQ(make(classes.plain, 500, 2, makeRect(0, 0, 1, 1)), kNoWindow);
  EXPECT_EQ(ui.fatalErrors().back(), FE_CREATE_FAILED);
}

TEST(WindowTree, IdsAreFoundInTheWindowItselfAndItsChildrenOnly) {
  RudHarness ui;
  Classes classes;
  // Parent 5 gets a child 6, a twin also with id 6, and a grandchild 7 under the first child. This
  // lets both the search depth and the choice between duplicate ids be seen.
  const WindowHandle parent = make(classes.plain, kDesktop, 5, makeRect(0, 0, 40, 10));
  const WindowHandle child = make(classes.plain, parent, 6, makeRect(0, 0, 1, 1));
  make(classes.plain, child, 7, makeRect(0, 0, 1, 1));
  const WindowHandle twin = make(classes.plain, parent, 6, makeRect(0, 0, 1, 1));
  EXPECT_EQ(windowFromId(parent, 5), parent);
  EXPECT_EQ(windowFromId(parent, 6), child);  // the first in sibling order
  EXPECT_NE(twin, child);
  // Id 7 exists only as a grandchild, so the search goes no deeper than the direct children.
  EXPECT_EQ(windowFromId(parent, 7), kNoWindow);
  EXPECT_EQ(windowFromId(kNoWindow, 5), kNoWindow);
}

TEST(WindowTree, TheFrameOfAWindowIsItsNearestFrameAncestorOrTheDesktop) {
  RudHarness ui;
  Classes classes;
  const std::uint16_t dialogFrame = registerClass(CLASS_FRAME, testwin::recordingProc);
  const WindowHandle frame = make(dialogFrame, kDesktop, 1, makeRect(0, 0, 40, 10));
  const WindowHandle client = make(classes.plain, frame, ID_CLIENT, makeRect(1, 1, 38, 8));
  const WindowHandle control = make(classes.plain, client, 3, makeRect(0, 0, 1, 1));
  const WindowHandle loose = make(classes.plain, kDesktop, 4, makeRect(0, 0, 1, 1));
  // QW_FRAME climbs from the control through the client to the frame. A frame answers itself, and
  // a window with no frame above it gets kDesktop.
  EXPECT_EQ(queryWindow(control, QW_FRAME), frame);
  EXPECT_EQ(queryWindow(frame, QW_FRAME), frame);
  EXPECT_EQ(queryWindow(loose, QW_FRAME), kDesktop);
  // isDescendant takes the ancestor first and counts a window as its own descendant.
  EXPECT_TRUE(isDescendant(frame, control));
  EXPECT_TRUE(isDescendant(control, control));
  EXPECT_FALSE(isDescendant(control, frame));
  EXPECT_FALSE(isDescendant(loose, control));
}

TEST(WindowTree, ShowingATreeLeavesDisabledWindowsAsTheyWereAndMovingShiftsEveryone) {
  RudHarness ui;
  Classes classes;
  // Every window is made with style 0 and so starts hidden; any WS_VISIBLE seen later comes from
  // showWindowTree.
  const WindowHandle top = make(classes.plain, kDesktop, 1, makeRect(0, 0, 40, 10), 0);
  const WindowHandle shown = make(classes.plain, top, 2, makeRect(1, 1, 1, 1), 0);
  const WindowHandle disabled = make(classes.plain, top, 3, makeRect(2, 2, 1, 1), WS_DISABLED);
  const WindowHandle deep = make(classes.plain, shown, 4, makeRect(0, 0, 1, 1), 0);
  showWindowTree(top, true);
  EXPECT_NE(windowRecord(top)->style & WS_VISIBLE, 0u);
  EXPECT_NE(windowRecord(shown)->style & WS_VISIBLE, 0u);
  EXPECT_NE(windowRecord(deep)->style & WS_VISIBLE, 0u);
  EXPECT_EQ(windowRecord(disabled)->style & WS_VISIBLE, 0u);
  // Hiding the tree clears WS_VISIBLE all the way down to the grandchild.
  showWindowTree(top, false);
  EXPECT_EQ(windowRecord(deep)->style & WS_VISIBLE, 0u);

  // Moves by an offset rather than to a position, disabled windows included. deep was stored at
  // (1,1) in desktop terms, since its parent sits at (1,1), and becomes (1+5, 1-1) = (6,0).
  // disabled goes from (2,2) to (7,1).
  moveWindowTree(top, 5, -1);
  EXPECT_EQ(windowRecord(top)->rect, makeRect(5, -1, 40, 10));
  EXPECT_EQ(windowRecord(deep)->rect, makeRect(6, 0, 1, 1));
  EXPECT_EQ(windowRecord(disabled)->rect, makeRect(7, 1, 1, 1));
}

TEST(DestroyWindow, EveryWindowOfTheTreeHearsOfItAndTheRecordsAreFreed) {
  RudHarness ui;
  Classes classes;
  const WindowHandle keep = make(classes.plain, kDesktop, 1, makeRect(0, 0, 1, 1));
  const WindowHandle top = make(classes.plain, kDesktop, 2, makeRect(0, 0, 40, 10));
  const WindowHandle a = make(classes.plain, top, 3, makeRect(0, 0, 1, 1));
  const WindowHandle a1 = make(classes.plain, a, 4, makeRect(0, 0, 1, 1));
  const WindowHandle b = make(classes.plain, top, 5, makeRect(0, 0, 1, 1));
  const WindowHandle last = make(classes.plain, kDesktop, 6, makeRect(0, 0, 1, 1));
  const int before = windowsInUse();
  testwin::log().clear();
  destroyWindow(top);
  // Parent first and depth first: a's child a1 hears of it before a's sibling b.
  EXPECT_EQ(testwin::receivers(MSG_DESTROY), (std::vector<WindowHandle>{top, a, a1, b}));
  EXPECT_EQ(windowsInUse(), before - 4);
  for (WindowHandle h : {top, a, a1, b}) EXPECT_FALSE(isWindowInUse(h)) << h;
  EXPECT_EQ(childrenOf(kDesktop), (std::vector<WindowHandle>{keep, last}));
  // The window created later sits higher, so last is above keep, with the desktop at the bottom.
  EXPECT_EQ(zOrder(), (std::vector<WindowHandle>{last, keep, kDesktop}));
  // The first child and the top of the z-order go too.
  destroyWindow(keep);
  destroyWindow(last);
  EXPECT_EQ(queryWindow(kDesktop, QW_FIRSTCHILD), kNoWindow);
  EXPECT_EQ(zOrder(), (std::vector<WindowHandle>{kDesktop}));
  // With only the desktop left, it is both the top and the bottom of the z-order.
  EXPECT_EQ(zOrderBottom(), kDesktop);
  // The desktop itself stays.
  destroyWindow(kDesktop);
  EXPECT_TRUE(isWindowInUse(kDesktop));
}

TEST(DestroyWindow, TheCoreForgetsCaptureAndModalWindowWithTheWindow) {
  RudHarness ui;
  Classes classes;
  const WindowHandle w = make(classes.plain, kDesktop, 1, makeRect(0, 0, 1, 1));
  const WindowHandle child = make(classes.plain, w, 2, makeRect(0, 0, 1, 1));
  // Capture is set on the child, not on the destroyed window itself, so clearing it has to cover
  // windows that go with the tree.
  setCapture(child);
  setModalWindow(w);
  destroyWindow(w);
  EXPECT_EQ(queryCapture(), kNoWindow);
  EXPECT_EQ(queryModalWindow(), kNoWindow);
}

// Two frames, each with an ID_CLIENT child, and one visible control inside A's client. Each test
// declares it after its RudHarness, so the windows are made inside that harness.
struct FocusWorld {
  Classes classes;
  WindowHandle frameA;
  WindowHandle clientA;
  WindowHandle controlA;
  WindowHandle frameB;
  WindowHandle clientB;

  FocusWorld() {
    frameA = make(CLASS_FRAME, kDesktop, 1, makeRect(0, 0, 40, 10));
    clientA = make(classes.plain, frameA, ID_CLIENT, makeRect(1, 1, 38, 8));
    controlA = make(classes.plain, clientA, 3, makeRect(1, 1, 5, 0), WS_VISIBLE);
    frameB = make(CLASS_FRAME, kDesktop, 4, makeRect(20, 5, 40, 10));
    clientB = make(classes.plain, frameB, ID_CLIENT, makeRect(1, 1, 38, 8));
  }
};

TEST(Focus, TheFocusProtocolAsksTheGainingFrameThenTellsTheLosingOne) {
  RudHarness ui;
  FocusWorld world;
  ASSERT_TRUE(setFocus(world.clientB));
  EXPECT_EQ(queryFocus(), world.clientB);
  EXPECT_EQ(queryActiveFrame(), world.frameB);
  EXPECT_EQ(queryActiveClient(), world.clientB);
  testwin::log().clear();
  ASSERT_TRUE(setFocus(world.controlA));
  EXPECT_EQ(queryFocus(), world.controlA);
  EXPECT_EQ(queryActiveFrame(), world.frameA);
  EXPECT_EQ(queryActiveClient(), world.clientA);
  // mp1 of every MSG_SETFOCUS packs the new focus with the old one. mp2 is 1 for windows gaining
  // the focus and 0 for windows losing it.
  const MParam pair = makePair(world.controlA, world.clientB);
  // Down the tree: frame, client, control gaining; then the old frame and
  // its client losing.
  EXPECT_EQ(testwin::received(MSG_SETFOCUS),
            (std::vector<testwin::Received>{{world.frameA, MSG_SETFOCUS, pair, 1},
                                            {world.clientA, MSG_SETFOCUS, pair, 1},
                                            {world.controlA, MSG_SETFOCUS, pair, 1},
                                            {world.frameB, MSG_SETFOCUS, pair, 0},
                                            {world.clientB, MSG_SETFOCUS, pair, 0}}));
  // Asking again changes nothing.
  testwin::log().clear();
  EXPECT_TRUE(setFocus(world.controlA));
  EXPECT_TRUE(testwin::log().empty());
}

TEST(Focus, FocusRaisesItsFrameAndThenTheFocusWindowAboveIt) {
  RudHarness ui;
  FocusWorld world;
  ASSERT_TRUE(setFocus(world.clientB));
  EXPECT_EQ(zOrder().front(), world.clientB) << "created last, on top";
  ASSERT_TRUE(setFocus(world.controlA));
  // Frame A comes above frame B with its client, which stays directly above
  // it, and the focus control on top.
  const std::vector<WindowHandle> z = zOrder();
  EXPECT_EQ(z[0], world.controlA);
  EXPECT_EQ(z[1], world.clientA);
  EXPECT_EQ(z[2], world.frameA);
  // Gives a handle's index in z, or z.size() when it is absent; a smaller index means higher.
  auto pos = [&](WindowHandle h) { return std::find(z.begin(), z.end(), h) - z.begin(); };
  EXPECT_LT(pos(world.frameA), pos(world.frameB));
  EXPECT_EQ(z.back(), kDesktop);
}

// Answers 0 to a MSG_SETFOCUS that offers the focus (mp2 1), and setFocus takes that as a refusal.
// Every other message, losing the focus included, goes on to the recording procedure.
MResult refuseFocus(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg == MSG_SETFOCUS && mp2 == 1) return 0;
  return testwin::recordingProc(hwnd, msg, mp1, mp2);
}

TEST(Focus, AWindowThatRefusesTheFocusLeavesItWhereItWas) {
  RudHarness ui;
  FocusWorld world;
  const std::uint16_t stubborn = registerClass(CLASS_WINDOW, refuseFocus);
  const WindowHandle mule = make(stubborn, kDesktop, 9, makeRect(0, 0, 1, 1));
  ASSERT_TRUE(setFocus(world.controlA));
  EXPECT_FALSE(setFocus(mule));
  EXPECT_EQ(queryFocus(), world.controlA);
  // Focusing no window succeeds and clears the focus, the active frame and the active client
  // together.
  EXPECT_TRUE(setFocus(kNoWindow));
  EXPECT_EQ(queryFocus(), kNoWindow);
  EXPECT_EQ(queryActiveFrame(), kNoWindow);
  EXPECT_EQ(queryActiveClient(), kNoWindow);
}

TEST(Focus, DestroyingTheFocusHandsItOver) {
  struct Case {
    const char* name;
    int focused;    // 0 controlA, 1 clientB
    int destroyed;  // 0 controlA, 1 frameA, 2 frameB, 3 both frames
    int expected;   // -1 none, 0 clientA, 1 frameB's, 2 frameA's
  };
  const Case cases[] = {
      {"a control gives it to its parent", 0, 0, 0},
      {"a frame gives it to the topmost other frame", 0, 1, 1},
      {"a frame that is not focused changes nothing", 0, 2, 3},
      {"the last frame leaves no focus", 0, 3, -1},
  };
  for (const Case& c : cases) {
    RudHarness ui;
    FocusWorld world;
    ASSERT_TRUE(setFocus(world.controlA));
    switch (c.destroyed) {
      case 0: destroyWindow(world.controlA); break;
      case 1: destroyWindow(world.frameA); break;
      case 2: destroyWindow(world.frameB); break;
      // Case 3 destroys frame B before frame A, so when A goes there is no other frame left to
      // take the focus.
      default:
        destroyWindow(world.frameB);
        destroyWindow(world.frameA);
        break;
    }
    // Indexed by c.expected: 0 clientA, 1 frameB, 2 frameA, 3 controlA. Index 3 is the case where
    // destroying the unfocused frame B leaves the focus on the control.
    const WindowHandle expected[] = {world.clientA, world.frameB, world.frameA, world.controlA};
    if (c.expected < 0) {
      EXPECT_EQ(queryFocus(), kNoWindow) << c.name;
    } else if (c.expected == 1) {
      // The frame passes the focus to its client.
      EXPECT_EQ(queryActiveFrame(), world.frameB) << c.name;
      EXPECT_TRUE(isDescendant(world.frameB, queryFocus())) << c.name;
    } else {
      EXPECT_EQ(queryFocus(), expected[c.expected]) << c.name;
    }
    // In every case the focus ends either empty or on a window still in use, never on a freed
    // record.
    EXPECT_TRUE(queryFocus() == kNoWindow || isWindowInUse(queryFocus())) << c.name;
  }
}

TEST(DialogItems, TabStopsAndGroupsAmongTheChildren) {
  RudHarness ui;
  Classes classes;
  const WindowHandle parent = make(classes.plain, kDesktop, 1, makeRect(0, 0, 40, 10));
  // 1 tab stop, group start | 2 tab stop, group start | 3 | 4 | 5 tab stop, group start
  const std::uint32_t styles[] = {WS_VISIBLE | WS_TABSTOP | WS_GROUP, WS_VISIBLE | WS_TABSTOP | WS_GROUP, WS_VISIBLE,
                                  WS_VISIBLE, WS_VISIBLE | WS_TABSTOP | WS_GROUP};
  // item[0] stays value-initialised and stands for both the empty starting point and the empty
  // answer.
  WindowHandle item[6] = {};
  for (int i = 1; i <= 5; ++i) {
    item[i] = make(classes.plain, parent, static_cast<std::int16_t>(i), makeRect(0, i, 5, 0), styles[i - 1]);
  }
  struct Case {
    int from;
    int code;
    int expected;  // item number, 0 none
  };
  // WS_GROUP starts a new group, so the groups are {1}, {2,3,4} and {5}, and the tab stops are 1,
  // 2 and 5. Walks wrap around: the next tab from 5 is 1, the previous from 1 is 5, and the next
  // in the group from 4 is 2. A one-item group has no next item, so from 1 the answer is none.
  const Case cases[] = {
      {0, EDI_FIRSTTABITEM, 1},  {0, EDI_LASTTABITEM, 5},    {1, EDI_NEXTTABITEM, 2},   {2, EDI_NEXTTABITEM, 5},
      {5, EDI_NEXTTABITEM, 1},   {1, EDI_PREVTABITEM, 5},    {3, EDI_NEXTTABITEM, 5},   {4, EDI_FIRSTGROUPITEM, 2},
      {2, EDI_LASTGROUPITEM, 4}, {3, EDI_NEXTGROUPITEM, 4},  {4, EDI_NEXTGROUPITEM, 2}, {2, EDI_PREVGROUPITEM, 4},
      {3, EDI_PREVGROUPITEM, 2}, {1, EDI_NEXTGROUPITEM, 0},  {5, EDI_NEXTSIBLING, 1},   {2, EDI_NEXTSIBLING, 3},
      {1, EDI_FIRSTGROUPITEM, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(enumDialogItem(parent, item[c.from], c.code), item[c.expected])
        << "from " << c.from << " code " << c.code;
  }
  // The focus walk passes over hidden and disabled controls.
  setWindowBits(item[2], WS_VISIBLE, 0);
  EXPECT_EQ(nextFocusItem(parent, item[1], EDI_NEXTTABITEM), item[5]);
  // setWindowBits takes a mask and then the new values for those bits. The 0 above clears
  // WS_VISIBLE, and passing WS_DISABLED here sets it.
  setWindowBits(item[5], WS_DISABLED, WS_DISABLED);
  // With 2 hidden and 5 disabled, item 1 is the only usable tab stop left, so the walk comes back
  // to where it started.
  EXPECT_EQ(nextFocusItem(parent, item[1], EDI_NEXTTABITEM), item[1]);
  // Starting from no window, the last usable tab stop is item 1 as well.
  EXPECT_EQ(nextFocusItem(parent, kNoWindow, EDI_LASTTABITEM), item[1]);
}

}  // namespace
}  // namespace mivora::rud
