// The keys the default window procedure takes for the whole program rather
// than for one dialog: frame switching with Ctrl+F6, the special keys, the
// accelerators of the active client, and dialogs opened while a pull-down
// is open.  Frames with real clients whose keys end in defWindowProc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/commands.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/default_window_proc.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/keyboard.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/screen_draw.h"
#include "cpmsrc/window_system.h"
#include "startup/memory.h"
#include "cpmsrc/windows.h"
#include "support/rud_harness.h"

namespace mivora::rud {
namespace {

constexpr std::uint16_t kCtrlR = 0x1312;
constexpr std::uint16_t kCtrlShiftV = 0x2F16;
constexpr std::uint16_t kCtrlO = 0x180F;
constexpr std::uint16_t kAltF = 0x2100;
// The menu set whose accelerators are the main window's (table 47).
constexpr std::uint16_t kMainWindowKeys = 1;

// The commands each client received, by the client's frame title.
std::vector<std::string>& commandsSeen() {
  static std::vector<std::string> seen;
  return seen;
}
std::string gClientText;  // what every client paints in its top row

MResult clientProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  const WindowRecord* w = windowRecord(hwnd);
  switch (msg) {
    case MSG_COMMAND: commandsSeen().push_back(std::string(w->textView()) + " " + std::to_string(mp1)); return 1;
    case MSG_HELP: commandsSeen().push_back(std::string(w->textView()) + " help " + std::to_string(mp1)); return 1;
    case MSG_PAINT:
      fillRect(w->rect, ' ', 0x07);
      drawText(w->rect.x + 1, w->rect.y + 1, gClientText, 0x07, false);
      return 1;
    default: return defWindowProc(hwnd, msg, mp1, mp2);
  }
}

struct Frames {
  testing::RudHarness ui;
  std::uint16_t clientClass = 0;
  std::vector<WindowHandle> made;

  Frames() {
    commandsSeen().clear();
    gClientText.clear();
    clientClass = registerClass(CLASS_WINDOW, clientProc);
  }
  // The frames go before the window system stops: their controls free
  // their storage when destroyed.
  ~Frames() {
    for (const WindowHandle f : made) {
      if (isWindowInUse(f)) destroyWindow(f);
    }
  }
  Frames(const Frames&) = delete;
  Frames& operator=(const Frames&) = delete;

  // A bordered frame whose client takes the main window's accelerators.
  WindowHandle frame(std::string_view title, int x, WindowHandle* client = nullptr) {
    WindowHandle c = kNoWindow;
    const WindowHandle f = createFrameWindow(kDesktop, clientClass, WS_VISIBLE | FS_BORDER | FS_TITLE, title,
                                             makeRect(x, 2, 20, 8), kMainWindowKeys, &c, 0);
    EXPECT_NE(f, kNoWindow);
    made.push_back(f);
    if (client != nullptr) *client = c;
    return f;
  }
  static std::string activeTitle() {
    const WindowRecord* f = windowRecord(queryActiveFrame());
    return f != nullptr ? std::string(f->textView()) : "";
  }
};

TEST(FrameSwitching, CtrlF6ActivatesTheNextFrameAndShiftTheOneBefore) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> shifts;  // one Ctrl+F6 each, with these shift flags
    std::vector<std::string> active;   // after each
  };
  // Created A, B, C, each as the first child: the desktop's children run
  // C, B, A, then a window that is no frame.
  const Case cases[] = {
      {"forwards past the last sibling wraps to the first, skipping the window that is no frame",
       {0, 0, 0, 0},
       {"C", "B", "A", "C"}},
      {"backwards past the first wraps to the last frame", {KF_SHIFT, KF_SHIFT, KF_SHIFT}, {"B", "C", "A"}},
  };
  for (const Case& c : cases) {
    Frames f;
    WindowHandle clientA = kNoWindow;
    f.frame("A", 0, &clientA);
    f.frame("B", 25);
    f.frame("C", 50);
    ASSERT_NE(createWindow(kDesktop, f.clientClass, 7, WS_VISIBLE, "", makeRect(0, 20, 10, 0), 0, kInsertLast, 0),
              kNoWindow);
    setFocus(clientA);
    ASSERT_EQ(Frames::activeTitle(), "A");
    std::vector<std::string> active;
    for (const std::uint8_t shift : c.shifts) {
      f.ui.key(KEY_CTRL_F6, static_cast<std::uint8_t>(KF_CTRL | shift));
      f.ui.runUntilIdle();
      active.push_back(Frames::activeTitle());
      // The frame's client holds the focus, not the frame.
      EXPECT_EQ(queryFocus(), queryActiveClient()) << c.name;
    }
    EXPECT_EQ(active, c.active) << c.name;
    EXPECT_TRUE(commandsSeen().empty()) << c.name;
  }
}

TEST(FrameSwitching, CtrlF6DoesNothingInsideADialog) {
  Frames f;
  static const DialogRecord table[] = {
      {1, CLASS_FRAME, 4, " D ", WS_VISIBLE | FS_BORDER | FS_MODAL, 10, 10, 30, 5, 200},
      {0, CLASS_BUTTON, 7, "~Cancel", WS_VISIBLE | WS_TABSTOP | WS_GROUP, 2, 2, 11, 0, DID_CANCEL},
      {0, 0, 0, nullptr, 0, 0, 0, 0, 0, kTemplateTableEnd},
  };
  setDialogTemplateTable(table);
  WindowHandle clientA = kNoWindow;
  f.frame("A", 0, &clientA);
  f.frame("B", 25);
  setFocus(clientA);
  static std::vector<std::int16_t> focusAtEsc;
  focusAtEsc.clear();
  f.ui.key(KEY_CTRL_F6, KF_CTRL);
  f.ui.key(KEY_ESC);
  const MessageHook previous = setMessageHook([](const QueuedMessage& m) {
    if (m.msg == MSG_CHAR && lowWord(m.mp2) == KEY_ESC) focusAtEsc.push_back(windowRecord(queryFocus())->id);
  });
  const WindowProc cancelEnds = [](WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) -> MResult {
    if (msg == MSG_CONTROL) return dismissDialog(hwnd, lowSigned(mp1));
    return defDialogProc(hwnd, msg, mp1, mp2);
  };
  EXPECT_EQ(dialogBox(kDesktop, clientA, cancelEnds, 0, 200, 0), DID_CANCEL);
  setMessageHook(previous);
  setDialogTemplateTable(nullptr);
  EXPECT_EQ(focusAtEsc, (std::vector<std::int16_t>{DID_CANCEL})) << "the dialog kept the focus";
  EXPECT_EQ(Frames::activeTitle(), "A");
}

TEST(SpecialKeys, CtrlShiftRColoursAtRandomWithoutRunningCtrlR) {
  struct Case {
    std::uint8_t shift;
    int scheme;
    std::vector<std::string> commands;
  };
  const Case cases[] = {
      {KF_CTRL | KF_SHIFT, SCHEME_TOTALLY_RANDOM, {}},
      {KF_CTRL, SCHEME_STANDARD_COLOR, {"A " + std::to_string(CMD_RECEIVE)}},
  };
  for (const Case& c : cases) {
    Frames f;
    applyColourScheme(SCHEME_STANDARD_COLOR);
    WindowHandle client = kNoWindow;
    f.frame("A", 0, &client);
    // The key reaches the client first, whichever control holds the focus.
    const WindowHandle field =
        createWindow(client, CLASS_ENTRY, 5, WS_VISIBLE | WS_TABSTOP, "", makeRect(1, 1, 10, 0), 0, kInsertLast, 0);
    setFocus(field);
    f.ui.runUntilIdle();
    f.ui.key(kCtrlR, c.shift);
    f.ui.runUntilIdle();
    EXPECT_EQ(screen().colourScheme, c.scheme) << int(c.shift);
    EXPECT_EQ(commandsSeen(), c.commands) << int(c.shift);
    EXPECT_EQ(queryFocus(), field);
  }
}

TEST(Accelerators, KeysNobodyTakesBecomeCommandsOfTheActiveClient) {
  struct Case {
    const char* name;
    std::uint16_t key;
    std::uint8_t shift;
    bool openDisabled;
    std::vector<std::string> commands;
  };
  const Case cases[] = {
      {"Ctrl+O from a field", kCtrlO, KF_CTRL, false, {"A " + std::to_string(CMD_FILE_OPEN)}},
      {"F2 from a field", KEY_F2, 0, false, {"A " + std::to_string(FN_TO_DO)}},
      {"Ctrl+O while Open is greyed in the menu", kCtrlO, KF_CTRL, true, {}},
      {"a letter is the field's", 0x2D78, 0, false, {}},
      {"Shift+Del has no entry in the main window's table", KEY_DEL, KF_SHIFT, false, {}},
  };
  for (const Case& c : cases) {
    Frames f;
    const WindowHandle bar = setDesktopMenu(kMainMenuSet);
    ASSERT_NE(bar, kNoWindow);
    if (c.openDisabled) {
      sendMessage(bar, MSG_MENU_SETATTR, makePair(CMD_FILE_OPEN, 1), makePair(MA_DISABLED, MA_DISABLED));
    }
    WindowHandle clientA = kNoWindow;
    WindowHandle clientB = kNoWindow;
    f.frame("A", 0, &clientA);
    f.frame("B", 25, &clientB);
    const WindowHandle field =
        createWindow(clientA, CLASS_ENTRY, 5, WS_VISIBLE | WS_TABSTOP, "", makeRect(1, 1, 10, 0), 0, kInsertLast, 0);
    setFocus(field);
    f.ui.key(c.key, c.shift);
    f.ui.runUntilIdle();
    EXPECT_EQ(commandsSeen(), c.commands) << c.name;
    EXPECT_EQ(queryFocus(), field) << c.name;
    destroyMenuBar(bar);
  }
}

std::string fieldText(WindowHandle field) {
  char* copy = reinterpret_cast<char*>(sendMessage(field, MSG_EDIT_QUERYTEXT, 0, 0));
  if (copy == nullptr) return "";
  std::string text(copy);
  startup::release(copy);
  return text;
}

// The menus reached through the default handling of a real client whose
// entry field has the focus.
TEST(MenusFromAClient, KeysWalkTheMenuAndItsChoiceReachesTheClient) {
  struct Press {
    std::uint16_t key;
    std::uint8_t shift = 0;
  };
  struct Case {
    const char* name;
    std::vector<Press> keys;
    std::vector<std::string> received;
    std::string typed;  // what reached the field
    int beeps;
  };
  constexpr std::uint16_t kAltE = 0x1200;
  const Case cases[] = {
      {"Alt+F, Down, Enter chooses Open", {{kAltF, KF_ALT}, {KEY_DOWN}, {KEY_ENTER}},
       {"A " + std::to_string(CMD_FILE_OPEN)}, "", 0},
      {"F10, Enter opens File, Enter chooses New", {{KEY_F10}, {KEY_ENTER}, {KEY_ENTER}},
       {"A " + std::to_string(CMD_FILE_NEW)}, "", 0},
      {"Up from the first entry wraps to the last", {{kAltE, KF_ALT}, {KEY_UP}, {KEY_ENTER}},
       {"A " + std::to_string(CMD_DESELECT_ALL)}, "", 0},
      {"F1 in an open pull-down asks for help on its entry", {{kAltF, KF_ALT}, {KEY_F1}, {KEY_ESC}, {KEY_ESC}},
       {"A help " + std::to_string(CMD_FILE_NEW)}, "", 0},
      {"a letter no top item has beeps in menu mode", {{KEY_F10}, {0x2D78}, {KEY_ESC}}, {}, "", 1},
      {"outside menu mode the letter is typed", {{0x2D78}}, {}, "x", 0},
      {"Esc from the bar leaves menu mode, then letters are typed", {{KEY_F10}, {KEY_ESC}, {0x2D78}}, {}, "x", 0},
  };
  for (const Case& c : cases) {
    Frames f;
    const WindowHandle bar = setDesktopMenu(kMainMenuSet);
    ASSERT_NE(bar, kNoWindow);
    WindowHandle client = kNoWindow;
    f.frame("A", 0, &client);
    const WindowHandle field =
        createWindow(client, CLASS_ENTRY, 5, WS_VISIBLE | WS_TABSTOP, "", makeRect(1, 1, 10, 0), 0, kInsertLast, 0);
    setFocus(field);
    f.ui.runUntilIdle();
    // Typed one by one: a pull-down drops queued repeats of a key.
    for (const Press& p : c.keys) f.ui.key(p.key, p.shift, 100);
    f.ui.runUntilIdle();
    EXPECT_EQ(commandsSeen(), c.received) << c.name;
    EXPECT_EQ(fieldText(field), c.typed) << c.name;
    EXPECT_EQ(f.ui.console().beepCount(), c.beeps) << c.name;
    EXPECT_FALSE(menuModeActive()) << c.name;
    EXPECT_EQ(queryFocus(), field) << c.name;
    EXPECT_EQ(queryModalWindow(), kNoWindow) << c.name;
    destroyMenuBar(bar);
  }
}

TEST(DialogFromAnOpenMenu, LeavesNoHiddenPulldownAsTheModalWindow) {
  Frames f;
  const WindowHandle bar = setDesktopMenu(kMainMenuSet);
  ASSERT_NE(bar, kNoWindow);
  WindowHandle client = kNoWindow;
  f.frame("A", 0, &client);
  setFocus(client);
  f.ui.key(kAltF, KF_ALT);
  f.ui.runUntilIdle();
  const WindowHandle file = pulldownOf(bar, MENU_FILE);
  ASSERT_EQ(queryModalWindow(), file) << "the File pull-down is open";

  // The version box opens over the open pull-down, which closes; Enter
  // ends the box.
  f.ui.key(kCtrlShiftV, KF_CTRL | KF_SHIFT);
  f.ui.key(KEY_ENTER, 0, 100);
  f.ui.runUntilIdle();
  EXPECT_EQ(queryModalWindow(), kNoWindow);
  EXPECT_EQ(queryFocus(), client);
  EXPECT_EQ(windowRecord(file)->style & WS_VISIBLE, 0u);

  // Screen updates reach the whole screen again.
  gClientText = "after the box";
  invalidateRect(windowRecord(client)->rect);
  f.ui.runUntilIdle();
  EXPECT_TRUE(f.ui.screenShows(1, 3, {"after the box"}));
  destroyMenuBar(bar);
}

TEST(DialogFromAnOpenMenu, LeavesNoPictureOfThePulldownBehind) {
  Frames f;
  const WindowHandle bar = setDesktopMenu(kMainMenuSet);
  ASSERT_NE(bar, kNoWindow);
  // The frame stands clear of the pull-down, which opens over the desktop.
  WindowHandle client = kNoWindow;
  f.frame("A", 50, &client);
  setFocus(client);
  f.ui.runUntilIdle();
  std::vector<std::string> before;
  for (int y = 0; y < platform::kScreenRows; ++y) before.push_back(f.ui.row(y));
  f.ui.key(kAltF, KF_ALT);
  f.ui.runUntilIdle();
  const Rect pulldown = windowRecord(pulldownOf(bar, MENU_FILE))->rect;
  const int firstRow = pulldown.y + 1;
  const int lastRow = pulldown.y + pulldown.yExtent;
  ASSERT_NE(f.ui.row(firstRow), before[firstRow]) << "the pull-down shows its entries";

  f.ui.key(kCtrlShiftV, KF_CTRL | KF_SHIFT);
  f.ui.key(KEY_ENTER, 0, 100);
  f.ui.runUntilIdle();
  // What was there before the menu opened, also outside the box's own area.
  for (int y = firstRow; y <= lastRow; ++y) EXPECT_EQ(f.ui.row(y), before[y]) << "row " << y;
  destroyMenuBar(bar);
}

}  // namespace
}  // namespace mivora::rud
