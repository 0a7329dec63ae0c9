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
