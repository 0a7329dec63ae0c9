// Frame windows: the active and inactive look, MSG_ACTIVATE to the client,
// the default button's emphasis moving with the active frame, the close and
// help boxes, and the status line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpmsrc/controls.h"
#include "cpmsrc/default_window_proc.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/keyboard.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/window_system.h"
#include "cpmsrc/windows.h"
#include "support/rud_harness.h"

namespace mivora::rud {
namespace {

constexpr char kDoubleCorner = '\xC9';
constexpr char kSingleCorner = '\xDA';

// MSG_ACTIVATE each client received, by its frame's title.
std::vector<std::string>& activations() {
  static std::vector<std::string> seen;
  return seen;
}

MResult clientProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg == MSG_ACTIVATE) activations().emplace_back(windowRecord(hwnd)->textView());
  return defWindowProc(hwnd, msg, mp1, mp2);
}

// Two bordered frames side by side, each with a field and a default OK.
struct TwoFrames {
  testing::RudHarness ui;
  WindowHandle frame[2]{};
  WindowHandle field[2]{};
  WindowHandle ok[2]{};

  TwoFrames() {
    activations().clear();
    const std::uint16_t clientClass = registerClass(CLASS_WINDOW, clientProc);
    const char* titles[] = {"A", "B"};
    for (int i = 0; i < 2; ++i) {
      WindowHandle client = kNoWindow;
      frame[i] = createFrameWindow(kDesktop, clientClass, WS_VISIBLE | FS_BORDER | FS_ERASE, titles[i],
                                   makeRect(static_cast<std::int16_t>(40 * i), 2, 30, 8), 0, &client, 0);
      field[i] = createWindow(client, CLASS_ENTRY, 5, WS_VISIBLE | WS_TABSTOP | WS_GROUP, "", makeRect(2, 2, 12, 0),
                              0, kInsertLast, 0);
      ok[i] = createWindow(client, CLASS_BUTTON, DID_OK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFAULT, "~OK",
                           makeRect(2, 5, 11, 0), 0, kInsertLast, 0);
    }
  }
  ~TwoFrames() {
    for (const WindowHandle f : frame) destroyWindow(f);
  }
  TwoFrames(const TwoFrames&) = delete;
  TwoFrames& operator=(const TwoFrames&) = delete;

  char corner(int i) const { return ui.text(40 * i, 2, 1)[0]; }
  std::string okButton(int i) const { return ui.text(40 * i + 2, 7, 12); }
};

TEST(FrameWindows, OnlyTheActiveFrameHasADoubleBorderAndAnEmphasisedDefaultButton) {
  TwoFrames f;
  struct Step {
    const char* name;
    int frame;   // whose field takes the focus
    bool viaOk;  // the focus goes to its OK button instead
    std::vector<std::string> activatedSoFar;
    const char* otherOk;
  };
  activations().clear();  // each frame was activated once when made
  // A frame left from a field takes the emphasis from its default button; a
  // push button that loses the focus to another frame gives it back.
  const Step steps[] = {
      {"A's field", 0, false, {"A"}, "<    OK    >"},
      {"B's field", 1, false, {"A", "B"}, "<    OK    >"},
      {"B's OK: the same frame stays active", 1, true, {"A", "B"}, "<    OK    >"},
      {"back to A's field", 0, false, {"A", "B", "A"}, "<<   OK   >>"},
  };
  for (const Step& s : steps) {
    setFocus(s.viaOk ? f.ok[s.frame] : f.field[s.frame]);
    f.ui.runUntilIdle();
    const int other = 1 - s.frame;
    EXPECT_EQ(f.corner(s.frame), kDoubleCorner) << s.name;
    EXPECT_EQ(f.corner(other), kSingleCorner) << s.name;
    EXPECT_EQ(f.okButton(s.frame), "<<   OK   >>") << s.name;
    EXPECT_EQ(f.okButton(other), s.otherOk) << s.name;
    EXPECT_EQ(activations(), s.activatedSoFar) << s.name;
  }
}

constexpr std::int16_t kBoxesTemplate = 320;
// The frame at 20,5, 31 columns wide: close box at columns 21..23, help box
// at 46..48 of row 5.
const DialogRecord kBoxesTable[] = {
    {1, CLASS_FRAME, 3, " X ", WS_VISIBLE | FS_BORDER | FS_TITLE | FS_CLOSEBOX | FS_HELPBOX | FS_MODAL, 20, 5, 30, 6,
     kBoxesTemplate},
    {0, CLASS_BUTTON, 7, "~Cancel", WS_VISIBLE | WS_TABSTOP | WS_GROUP, 2, 4, 11, 0, DID_CANCEL},
    {0, 0, 0, nullptr, 0, 0, 0, 0, 0, kTemplateTableEnd},
};
constexpr int kHelpAnswer = 77;

MResult boxesDialogProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg == MSG_HELP) return dismissDialog(hwnd, kHelpAnswer);
  if (msg == MSG_CONTROL) return dismissDialog(hwnd, lowSigned(mp1));
  return defDialogProc(hwnd, msg, mp1, mp2);
}

TEST(FrameControls, CloseAndHelpBoxesActOnAReleaseOverThem) {
  struct Case {
    const char* name;
    int pressX;
    int releaseX;
    int result;  // Esc follows: Cancel when the click did nothing
  };
  const Case cases[] = {
      {"a click on the close box ends the loop with 0", 22, 22, 0},
      {"a click on the help box asks the dialog for help", 47, 47, kHelpAnswer},
      {"a press on the close box released beside it does nothing", 22, 30, DID_CANCEL},
      {"a click on the title does nothing", 35, 35, DID_CANCEL},
  };
  for (const Case& c : cases) {
    testing::RudHarness ui;
    setDialogTemplateTable(kBoxesTable);
    ui.press(c.pressX, 5, 1, 100);
    ui.release(c.releaseX, 5, 1, 100);
    ui.key(KEY_ESC, 0, 100);
    EXPECT_EQ(dialogBox(kDesktop, kDesktop, boxesDialogProc, 0, kBoxesTemplate, 0), c.result) << c.name;
    setDialogTemplateTable(nullptr);
    EXPECT_EQ(ui.console().beepCount(), 0) << c.name;
  }
}

TEST(FrameControls, BoxesAndTitleSitInTheTopBorder) {
  testing::RudHarness ui;
  setDialogTemplateTable(kBoxesTable);
  static testing::RudHarness* harness;
  static std::string top;
  harness = &ui;
  top.clear();
  ui.key(KEY_ESC, 0, 100);
  const MessageHook previous = setMessageHook([](const QueuedMessage& m) {
    if (m.msg == MSG_CHAR) top = harness->text(20, 5, 31);
  });
  EXPECT_EQ(dialogBox(kDesktop, kDesktop, boxesDialogProc, 0, kBoxesTemplate, 0), DID_CANCEL);
  setMessageHook(previous);
  setDialogTemplateTable(nullptr);
  const std::string rule(1, '\xCD');
  std::string expected = "\xC9\xB9\xF0\xCC";
  for (int i = 0; i < 9; ++i) expected += rule;
  expected += "\xB9 X \xCC";
  for (int i = 0; i < 8; ++i) expected += rule;
  expected += "\xB9?\xCC" + rule + "\xBB";
  EXPECT_EQ(top, expected);
}

TEST(FrameWindows, StatusLineTakesTheLastRowInsideOrOnTheEdge) {
  struct Case {
    const char* name;
    std::uint32_t style;
    int x;
    int y;
  };
  // The frame at 10,3 with extents 40 and 6.
  const Case cases[] = {
      {"inside the border", WS_VISIBLE | FS_BORDER | FS_STATUSLINE, 11, 8},
      {"on the last row without a border", WS_VISIBLE | FS_STATUSLINE, 10, 9},
  };
  for (const Case& c : cases) {
    testing::RudHarness ui;
    const std::uint16_t clientClass = registerClass(CLASS_WINDOW, clientProc);
    WindowHandle client = kNoWindow;
    const WindowHandle frame = createFrameWindow(kDesktop, clientClass, c.style, "", makeRect(10, 3, 40, 6), 0, &client, 0);
    ASSERT_NE(frame, kNoWindow) << c.name;
    const WindowHandle line = windowFromId(frame, ID_STATUSLINE);
    ASSERT_NE(line, kNoWindow) << c.name;
    setStatusText(line, "Ready");
    ui.runUntilIdle();
    EXPECT_TRUE(ui.screenShows(c.x, c.y, {" Ready"})) << c.name;
    destroyWindow(frame);
  }
}

TEST(FrameWindows, AFrameWhoseMenuCannotBeBuiltIsNotMadeAndLeavesNothing) {
  testing::RudHarness ui;
  const std::uint16_t clientClass = registerClass(CLASS_WINDOW, clientProc);
  // Room for the frame, its client and the bar, not for the main menu's
  // six pull-downs.
  std::vector<WindowHandle> fillers;
  while (windowsInUse() < kWindowCount - 5) {
    const WindowHandle f = createWindow(kDesktop, CLASS_WINDOW, 1, 0, "", makeRect(0, 0, 0, 0), 0, kInsertLast, 0);
    ASSERT_NE(f, kNoWindow);
    fillers.push_back(f);
  }
  const int before = windowsInUse();
  ui.clearFatalErrors();
  WindowHandle client = kNoWindow;
  EXPECT_EQ(createFrameWindow(kDesktop, clientClass, WS_VISIBLE | FS_BORDER | FS_MENU, "M", makeRect(0, 0, 79, 20),
                              kMainMenuSet, &client, 0),
            kNoWindow);
  EXPECT_EQ(windowsInUse(), before);
  for (const WindowHandle f : fillers) destroyWindow(f);

  // With room it is made, with its bar.
  const WindowHandle frame = createFrameWindow(kDesktop, clientClass, WS_VISIBLE | FS_BORDER | FS_MENU, "M",
                                               makeRect(0, 0, 79, 20), kMainMenuSet, &client, 0);
  ASSERT_NE(frame, kNoWindow);
  EXPECT_NE(windowFromId(frame, ID_MENU), kNoWindow);
  destroyWindow(frame);
}

}  // namespace
}  // namespace mivora::rud
