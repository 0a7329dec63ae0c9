/*
 * Drives messageBox through the dialog fixture, with keys queued beforehand, and inspects the box
 * from a message hook that runs while the box's loop is active. Hooks record the visible push
 * buttons and the default button at the first key, the focus, whether help is enabled, or a copy
 * of all 25 screen rows. Each test restores the previous hook once the box returns. The cases
 * cover every button set and default flag, Esc, the screen layout with given and default text, and
 * the Break prompt.
 */
#include <gtest/gtest.h>

#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "dialog_test_support.h"

namespace mivora::rud {
namespace {

using namespace dialogtest;

// What recordButtons saw in the box's client: the button ids in child order and the one carrying
// BS_DEFAULT.
struct ShownButtons {
  std::vector<std::int16_t> visible;
  std::int16_t defaultButton = 0;
};
// Reset before each case; its empty visible list is what lets recordButtons run only once.
ShownButtons gShown;

// At the first key: the message box's visible buttons and its default one.
void recordButtons(const QueuedMessage& m) {
  // Only the first key counts, since a later call would append the same buttons a second time.
  if (m.msg != MSG_CHAR || !gShown.visible.empty()) return;
  // While its loop runs, the box's client is the active client.
  const WindowHandle client = queryActiveClient();
  for (WindowHandle h = queryWindow(client, QW_FIRSTCHILD); h != kNoWindow; h = queryWindow(h, QW_NEXTSIBLING)) {
    const WindowRecord* w = windowRecord(h);
    // Hidden buttons are skipped, so a set lists only the buttons it shows.
    if (w->classId != CLASS_BUTTON || (w->style & WS_VISIBLE) == 0) continue;
    gShown.visible.push_back(w->id);
    if ((w->style & BS_DEFAULT) != 0) gShown.defaultButton = w->id;
  }
}

TEST(MessageBox, ButtonSetsAndDefaultButtons) {
  struct Case {
    std::uint32_t style;
    std::vector<std::int16_t> visible;
    std::int16_t defaultButton;
  };
  // Two default flags together pick the second button, and MB_DEFBUTTON3 in a two-button set falls
  // back to the first.
  const Case cases[] = {
      {MB_OK, {DID_OK}, DID_OK},
      {MB_OKCANCEL, {DID_OK, DID_CANCEL}, DID_OK},
      {MB_OKCANCEL | MB_DEFBUTTON2, {DID_OK, DID_CANCEL}, DID_CANCEL},
      {MB_RETRYCANCEL, {DID_RETRY, DID_CANCEL}, DID_RETRY},
      {MB_RETRYCANCEL | MB_DEFBUTTON2, {DID_RETRY, DID_CANCEL}, DID_CANCEL},
      {MB_ABORTRETRYIGNORE, {DID_ABORT, DID_RETRY, DID_IGNORE}, DID_ABORT},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {DID_ABORT, DID_RETRY, DID_IGNORE}, DID_RETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {DID_ABORT, DID_RETRY, DID_IGNORE}, DID_IGNORE},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2 | MB_DEFBUTTON3, {DID_ABORT, DID_RETRY, DID_IGNORE}, DID_RETRY},
      {MB_YESNO, {DID_YES, DID_NO}, DID_YES},
      {MB_YESNO | MB_DEFBUTTON2, {DID_YES, DID_NO}, DID_NO},
      {MB_YESNO | MB_DEFBUTTON3, {DID_YES, DID_NO}, DID_YES},
      {MB_YESNOCANCEL, {DID_YES, DID_NO, DID_CANCEL}, DID_YES},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {DID_YES, DID_NO, DID_CANCEL}, DID_NO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, {DID_YES, DID_NO, DID_CANCEL}, DID_CANCEL},
      {MB_CANCEL, {DID_CANCEL}, DID_CANCEL},
      {MB_ENTER, {DID_ENTER}, DID_ENTER},
      {MB_ENTERCANCEL, {DID_ENTER, DID_CANCEL}, DID_ENTER},
      {MB_ENTERCANCEL | MB_DEFBUTTON2, {DID_ENTER, DID_CANCEL}, DID_CANCEL},
  };
  for (const Case& c : cases) {
    DialogFixture f;
    gShown = ShownButtons{};
    // Both recorders run on every queued message, and recordButtons ignores all but the first key.
    const MessageHook previous = setMessageHook([](const QueuedMessage& m) {
      recordButtons(m);
      recordFocus(m);
    });
    // Queued before messageBox, which stays in its own loop until the key is read.
    f.ui.key(kEnter);
    const int result = messageBox(kDesktop, kDesktop, "Text", " Caption ", 1, c.style);
    setMessageHook(previous);
    EXPECT_EQ(gShown.visible, c.visible) << std::hex << c.style;
    EXPECT_EQ(gShown.defaultButton, c.defaultButton) << std::hex << c.style;
    // The default button must already hold the focus when Enter arrives.
    EXPECT_EQ(focusAtKeys(), (std::vector<std::int16_t>{c.defaultButton})) << "the default button has the focus";
    EXPECT_EQ(result, c.defaultButton) << "Enter presses it";
  }
}

TEST(MessageBox, EscEndsTheBoxWithCancelEvenWhenCancelIsHidden) {
  struct Case {
    std::uint32_t style;
    int result;  // after Esc, then Enter
  };
  // Esc is typed first and Enter second, so the result shows whether Esc ended the box or Enter
  // did.
  const Case cases[] = {
      {MB_OK, DID_CANCEL},
      {MB_YESNO, DID_CANCEL},
      {MB_ENTER, DID_CANCEL},
      {MB_OKCANCEL, DID_CANCEL},
      {MB_YESNOCANCEL, DID_CANCEL},
      // Cancel is disabled here: Esc does nothing and Enter presses Abort.
      {MB_ABORTRETRYIGNORE, DID_ABORT},
  };
  for (const Case& c : cases) {
    DialogFixture f;
    f.ui.key(kEsc);
    f.ui.key(kEnter);
    // No caption is given, since only the buttons matter here.
    EXPECT_EQ(messageBox(kDesktop, kDesktop, "Text", {}, 1, c.style), c.result) << c.style;
  }
}

TEST(MessageBox, HelpIsOffWhileABoxForbidsIt) {
  DialogFixture f;
  static bool helpWhileShown;
  helpWhileShown = true;
  f.ui.key(kEnter);
  // The hook samples the help state at every message while the box runs; the last value must be
  // off, and help must be on again after the box returns.
  const MessageHook previous = setMessageHook([](const QueuedMessage&) { helpWhileShown = helpEnabled(); });
  messageBox(kDesktop, kDesktop, "Text", {}, 0, MB_OK);
  setMessageHook(previous);
  EXPECT_FALSE(helpWhileShown);
  EXPECT_TRUE(helpEnabled());
}

// The hook state is static so that take, a static function with no context, can reach it.
struct ScreenCopy {
  static inline testing::RudHarness* ui = nullptr;
  static inline std::vector<std::string> rows;
  static void take(const QueuedMessage& m) {
    // Copies the screen once, at the first character message.
    if (m.msg != MSG_CHAR || !rows.empty()) return;
    for (int y = 0; y < 25; ++y) rows.push_back(ui->row(y));
  }
};

TEST(MessageBox, ScreenShowsFrameTitleHelpBoxIconTextAndButtons) {
  DialogFixture f;
  ScreenCopy::ui = &f.ui;
  ScreenCopy::rows.clear();
  // The pause before Enter lets the box be drawn before the hook copies the screen.
  f.ui.key(kEnter, 0, 100);
  const MessageHook previous = setMessageHook(ScreenCopy::take);
  messageBox(kDesktop, kDesktop, "The disk is full. Make room on it and try once more.", " Warning ", 1,
             MB_EXCLAMATION | MB_OKCANCEL);
  setMessageHook(previous);
  const auto& rows = ScreenCopy::rows;
  ASSERT_EQ(rows.size(), 25u);
  // The box spans columns 8..70 and rows 4..15, in the alert colours with a
  // help box at the right of the top border.
  EXPECT_EQ(rows[4].substr(8, 1), "\xC9");
  EXPECT_EQ(rows[4].substr(70, 1), "\xBB");
  EXPECT_EQ(rows[4].substr(34, 11), "\xB9 Warning \xCC");
  EXPECT_EQ(rows[4].substr(66, 3), "\xB9?\xCC");
  EXPECT_EQ(rows[15].substr(8, 1), "\xC8");
  // The exclamation mark, 7 by 3 at 10,6.
  EXPECT_EQ(rows[6].substr(10, 7), "   \xDB   ");
  EXPECT_EQ(rows[7].substr(10, 7), "   \xDB   ");
  EXPECT_EQ(rows[8].substr(10, 7), "   \xDC   ");
  // The text, word-wrapped in 50 columns from 19,6.
  const std::string first = "The disk is full. Make room on it and try once";
  EXPECT_EQ(rows[6].substr(19, first.size()), first);
  EXPECT_EQ(rows[7].substr(19, 5), "more.");
  // OK at the first place, Cancel at the third; nothing at the second.
  EXPECT_EQ(rows[14].substr(10, 4), "[OK]");
  EXPECT_EQ(rows[14].substr(53, 8), "[Cancel]");
  // Twelve blank columns between OK and Cancel show that the second place is empty.
  EXPECT_EQ(rows[14].substr(30, 12), std::string(12, ' '));
}

TEST(MessageBox, DefaultTextAndCaption) {
  DialogFixture f;
  ScreenCopy::ui = &f.ui;
  ScreenCopy::rows.clear();
  f.ui.key(kEnter, 0, 100);
  const MessageHook previous = setMessageHook(ScreenCopy::take);
  // Empty text and caption bring in the defaults, and MB_CLOSEBOX puts a close box at the left in
  // place of the help box.
  messageBox(kDesktop, kDesktop, {}, {}, 1, MB_OK | MB_CLOSEBOX);
  setMessageHook(previous);
  ASSERT_EQ(ScreenCopy::rows.size(), 25u);
  EXPECT_EQ(ScreenCopy::rows[4].substr(35, 9), "\xB9 Error \xCC");
  EXPECT_EQ(ScreenCopy::rows[4].substr(9, 3), "\xB9\xF0\xCC") << "a close box instead of the help box";
  const std::string_view text = defaultMessageText();
  // Only the first word is checked, both in defaultMessageText and on the screen.
  EXPECT_EQ(text.substr(0, 7), "Mivora ");
  EXPECT_EQ(ScreenCopy::rows[6].substr(19, 7), "Mivora ");
}

TEST(MessageBox, BreakAsksWhetherToExitTheProgram) {
  struct Case {
    std::uint16_t key;
    bool quits;
  };
  // Enter takes the default answer and quits; Esc declines, and the program stays.
  for (const Case c : {Case{kEnter, true}, Case{kEsc, false}}) {
    DialogFixture f;
    ScreenCopy::ui = &f.ui;
    ScreenCopy::rows.clear();
    // No box is called here: running the loop alone must raise the prompt and consume the queued
    // key.
    f.ui.ctrlBreak();
    f.ui.key(c.key, 0, 100);
    const MessageHook previous = setMessageHook(ScreenCopy::take);
    f.ui.runUntilIdle();
    setMessageHook(previous);
    EXPECT_EQ(f.ui.quitTaken(), c.quits);
    ASSERT_EQ(ScreenCopy::rows.size(), 25u);
    EXPECT_NE(ScreenCopy::rows[6].find("Do you want to exit the program?"), std::string::npos);
    EXPECT_NE(ScreenCopy::rows[4].find(" Break "), std::string::npos);
  }
}

}  // namespace
}  // namespace mivora::rud
