#include <gtest/gtest.h>

#include "dialog_test_support.h"

namespace mivora::rud {
namespace {

using namespace dialogtest;

WindowHandle gFirstClient = kNoWindow;
int gSecondDismiss = -1;
int gNestedResult = 0;

MResult dismissTwiceProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  const MResult r = defDialogProc(hwnd, msg, mp1, mp2);
  if (msg == MSG_CREATE) {
    gFirstClient = hwnd;
    // Two commands queued for the dialog: only the first may end a loop.
    postMessage(hwnd, MSG_COMMAND, 7, 0);
    postMessage(hwnd, MSG_COMMAND, 8, 0);
  }
  if (msg == MSG_COMMAND && lowSigned(mp1) == 8) gSecondDismiss = 0;  // reached: the loop still ran
  return r;
}

// Acts as a later dialog whose client got the handle of the one dismissed
// before: dismissing that handle must end this dialog.
MResult reusedHandleProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  const MResult r = defDialogProc(hwnd, msg, mp1, mp2);
  if (msg == MSG_CREATE) gSecondDismiss = dismissDialog(gFirstClient, 3);
  return r;
}

MResult nestedOwnerProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  const MResult r = defDialogProc(hwnd, msg, mp1, mp2);
  if (msg == MSG_CREATE) {
    // The owner of this dialog runs it already.
    gNestedResult = dialogBox(kDesktop, static_cast<WindowHandle>(mp1), plainDialogProc, 0, kTestTemplate, 0);
    dismissDialog(hwnd, 9);
  }
  return r;
}

TEST(DialogBox, ReturnsTheDismissValueAndRestoresFocusCaptureAndModalWindow) {
  DialogFixture f;
  const WindowHandle before = createWindow(kDesktop, CLASS_CHECKBOX, 1, WS_VISIBLE, "", makeRect(0, 0, 5, 0), 0,
                                           kInsertLast, 0);
  const WindowHandle captor = createWindow(kDesktop, CLASS_CHECKBOX, 2, WS_VISIBLE, "", makeRect(0, 2, 5, 0), 0,
                                           kInsertLast, 0);
  setFocus(before);
  setCapture(captor);
  f.ui.key(kTab);
  f.ui.key(kEnter);  // on OK, the default button
  const MessageHook previous = setMessageHook(recordFocus);
  const int result = dialogBox(kDesktop, before, plainDialogProc, 0, kTestTemplate, 0);
  // The caller's hook is its own again once the dialog is over.
  EXPECT_EQ(setMessageHook(previous), recordFocus);
  EXPECT_EQ(result, DID_OK);
  // The dialog opened on its first tab stop; Tab moved on to OK.
  EXPECT_EQ(focusAtKeys(), (std::vector<std::int16_t>{11, DID_OK}));
  EXPECT_EQ(queryFocus(), before);
  EXPECT_EQ(queryCapture(), captor);
  EXPECT_EQ(queryModalWindow(), kNoWindow);
  EXPECT_EQ(windowRecord(before)->style & WS_DIALOGOWNER, 0u);
  EXPECT_EQ(windowFromId(kDesktop, -1), kNoWindow) << "the frame is gone";
}

TEST(DialogBox, CaptureAndModalWindowBelongToTheFrameWhileItRuns) {
  DialogFixture f;
  static WindowHandle capture;
  static WindowHandle modal;
  static std::uint16_t captureClass;
  capture = modal = kNoWindow;
  captureClass = 0;
  f.ui.key(kEsc);
  const MessageHook previous = setMessageHook([](const QueuedMessage&) {
    capture = queryCapture();
    modal = queryModalWindow();
    captureClass = windowRecord(capture)->classId;
  });
  EXPECT_EQ(dialogBox(kDesktop, kDesktop, plainDialogProc, 0, kTestTemplate, 0), DID_CANCEL);
  setMessageHook(previous);
  ASSERT_NE(capture, kNoWindow);
  EXPECT_EQ(captureClass, CLASS_FRAME);
  EXPECT_EQ(modal, capture);
}

TEST(DialogBox, MissingTemplateReturnsMinusThreeAndShowsNothing) {
  DialogFixture f;
  const int windows = windowsInUse();
  const int classes = classesInUse();
  EXPECT_EQ(dialogBox(kDesktop, kDesktop, plainDialogProc, 0, 4321, 0), kDialogNotBuilt);
  EXPECT_EQ(windowsInUse(), windows);
  EXPECT_EQ(classesInUse(), classes);
  EXPECT_EQ(f.ui.fatalErrors(), (std::vector<std::int32_t>{1024}));
}

TEST(DialogBox, AnOwnerRunsOneDialogAtATime) {
  DialogFixture f;
  const WindowHandle owner = createWindow(kDesktop, CLASS_CHECKBOX, 1, WS_VISIBLE, "", makeRect(0, 0, 5, 0), 0,
                                          kInsertLast, 0);
  gNestedResult = 0;
  EXPECT_EQ(dialogBox(kDesktop, owner, nestedOwnerProc, 0, kTestTemplate, static_cast<MParam>(owner)), 9);
  EXPECT_EQ(gNestedResult, kOwnerBusy);
  EXPECT_EQ(windowRecord(owner)->style & WS_DIALOGOWNER, 0u);
}

// Nested dialogs of different widths: a narrow one below, a wide one opened
// from it.  Each has one OK button.
constexpr std::int16_t kNarrowTemplate = 201;
constexpr std::int16_t kWideTemplate = 202;
const DialogRecord kNestedTable[] = {
    {1, CLASS_FRAME, 8, " Narrow ", kTestFrameStyle, 30, 8, 20, 6, kNarrowTemplate},
    {0, CLASS_BUTTON, 3, "~OK", WS_VISIBLE | WS_TABSTOP | BS_DEFAULT, 2, 3, 6, 0, DID_OK},
    {1, CLASS_FRAME, 6, " Wide ", kTestFrameStyle, 4, 4, 72, 14, kWideTemplate},
    {0, CLASS_BUTTON, 3, "~OK", WS_VISIBLE | WS_TABSTOP | BS_DEFAULT, 2, 11, 6, 0, DID_OK},
    {0, 0, 0, nullptr, 0, 0, 0, 0, 0, kTemplateTableEnd},
};

constexpr std::uint16_t kKeyOpen = 0x1071;  // q: opens the nested dialog
constexpr std::uint16_t kKeyLook = 0x2F76;  // 'v': the screen is read

std::int16_t gInnerTemplate = 0;

MResult outerProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg == MSG_CHAR && lowWord(mp2) == kKeyOpen) {
    dialogBox(kDesktop, kDesktop, plainDialogProc, 0, gInnerTemplate, 0);
    return 1;
  }
  return plainDialogProc(hwnd, msg, mp1, mp2);
}

TEST(DialogBox, ANestedDialogLeavesNothingOfItselfWhenItCloses) {
  struct Case {
    const char* name;
    std::int16_t outer;
    std::int16_t inner;
  };
  const Case cases[] = {
      {"wider over narrower", kNarrowTemplate, kWideTemplate},
      {"narrower over wider", kWideTemplate, kNarrowTemplate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogFixture f;
    setDialogTemplateTable(kNestedTable);
    static testing::RudHarness* ui;
    static std::vector<std::vector<std::string>> looks;
    ui = &f.ui;
    looks.clear();
    gInnerTemplate = c.inner;
    // The screen is read with the outer dialog alone, then again once the
    // nested one has come and gone; each time after a pause, so that it is
    // up to date.
    f.ui.key(kKeyLook, 0, 100);
    f.ui.key(kKeyOpen);
    f.ui.key(kEnter, 0, 100);  // OK, the default button
    f.ui.key(kKeyLook, 0, 100);
    f.ui.key(kEnter);
    const MessageHook previous = setMessageHook([](const QueuedMessage& m) {
      if (m.msg != MSG_CHAR || lowWord(m.mp2) != kKeyLook) return;
      std::vector<std::string> rows;
      for (int y = 0; y < 25; ++y) rows.push_back(ui->row(y));
      looks.push_back(rows);
    });
    EXPECT_EQ(dialogBox(kDesktop, kDesktop, outerProc, 0, c.outer, 0), DID_OK);
    setMessageHook(previous);
    EXPECT_FALSE(f.ui.starved());
    ASSERT_EQ(looks.size(), 2u);
    for (int y = 0; y < 25; ++y) EXPECT_EQ(looks[1][y], looks[0][y]) << "row " << y;
  }
}

TEST(DismissDialog, EndsADialogOnceEvenWithTwoCommandsQueued) {
  DialogFixture f;
  gSecondDismiss = -1;
  EXPECT_EQ(dialogBox(kDesktop, kDesktop, dismissTwiceProc, 0, kTestTemplate, 0), 7);
  EXPECT_EQ(dismissDialog(gFirstClient, 1), 0) << "the same dialog again";
  // No stray quit is left to end the next loop.
  f.ui.key(kEsc);
  EXPECT_EQ(dialogBox(kDesktop, kDesktop, plainDialogProc, 0, kTestTemplate, 0), DID_CANCEL);
  EXPECT_FALSE(f.ui.starved());
}

TEST(DismissDialog, ALaterDialogWithTheSameHandleCanBeDismissed) {
  DialogFixture f;
  EXPECT_EQ(dialogBox(kDesktop, kDesktop, dismissTwiceProc, 0, kTestTemplate, 0), 7);
  EXPECT_EQ(dialogBox(kDesktop, kDesktop, reusedHandleProc, 0, kTestTemplate, 0), 3);
  EXPECT_EQ(gSecondDismiss, 1);
}

TEST(DefDialogProc, CommandsDismissWithTheirId) {
  DialogFixture f;
  static MResult (*proc)(WindowHandle, MessageId, MParam, MParam);
  proc = [](WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) -> MResult {
    const MResult r = defDialogProc(hwnd, msg, mp1, mp2);
    if (msg == MSG_CREATE) postMessage(hwnd, MSG_COMMAND, 0x1234, 0);
    return r;
  };
  EXPECT_EQ(dialogBox(kDesktop, kDesktop, proc, 0, kTestTemplate, 0), 0x1234);
}

TEST(DialogFrame, DrawsItsBoxTitleAndCloseBox) {
  DialogFixture f;
  static testing::RudHarness* ui;
  static std::vector<std::string> rows;
  ui = &f.ui;
  rows.clear();
  f.ui.key(kEsc, 0, 100);  // after a pause: the screen is up to date
  const MessageHook previous = setMessageHook([](const QueuedMessage& m) {
    if (m.msg != MSG_CHAR) return;
    for (int y = 5; y <= 15; ++y) rows.push_back(ui->text(10, y, 41));
  });
  EXPECT_EQ(dialogBox(kDesktop, kDesktop, plainDialogProc, 0, kTestTemplate, 0), DID_CANCEL);
  setMessageHook(previous);
  ASSERT_EQ(rows.size(), 11u);
  // Active: double lines; close box at column 1, title centred.
  EXPECT_EQ(rows[0], "\xC9\xB9\xF0\xCC" + std::string(12, '\xCD') + "\xB9 Test \xCC" + std::string(16, '\xCD') + "\xBB");
  EXPECT_EQ(rows[1].substr(0, 9), "\xBA Name:  ");
  EXPECT_EQ(rows[8].substr(0, 8), "\xBA [OK]  ");
  EXPECT_EQ(rows[10].front(), '\xC8');
  EXPECT_EQ(rows[10].back(), '\xBC');
}

}  // namespace
}  // namespace mivora::rud
