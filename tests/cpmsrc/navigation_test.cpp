/*
 * Drives the test dialog from the dialog test support by keyboard and mouse and checks where the
 * focus goes and which window receives what. Keys and clicks are queued on the harness before
 * dialogBox runs its own loop, and a message hook records the focus as each key arrives; a closing
 * Esc then ends the dialog with DID_CANCEL. Besides dialog navigation it covers mnemonics, the
 * default button, the Alt letter table, help keys, the version box and the default drag handling
 * of plain windows.
 */
#include <gtest/gtest.h>

#include "cpmsrc/key_letters.h"
#include "cpmsrc/messages.h"
#include "dialog_test_support.h"

namespace mivora::rud {
namespace {

using namespace dialogtest;

// One queued key with its shift flags, none by default.
struct Press {
  std::uint16_t key;
  std::uint8_t shift = 0;
};

// Runs the test dialog (focus starts on Alpha, 11), presses the keys and
// then Esc, and returns the focus seen at each key, Esc's included.
std::vector<std::int16_t> focusWhilePressing(DialogFixture& f, const std::vector<Press>& keys) {
  // Queued before dialogBox because the dialog's modal loop only returns once Esc dismisses it.
  for (const Press& p : keys) f.ui.key(p.key, p.shift);
  f.ui.key(kEsc);
  // The hook is in place only while the dialog runs and the previous one is restored afterwards,
  // so other tests see no recording.
  const MessageHook previous = setMessageHook(recordFocus);
  const int result = dialogBox(kDesktop, kDesktop, plainDialogProc, 0, kTestTemplate, 0);
  setMessageHook(previous);
  EXPECT_EQ(result, DID_CANCEL);
  return focusAtKeys();
}

TEST(KeyboardNavigation, TabArrowsAndGroupsMoveTheFocus) {
  struct Case {
    const char* name;
    std::vector<Press> keys;
    std::vector<std::int16_t> focus;  // at each key, then at Esc
  };
  // The focus is recorded as each key arrives, before the key acts, so every list starts at 11;
  // Tab, Tab, Tab gives 11, OK, Cancel and then 11 again at Esc, showing the wrap.
  const Case cases[] = {
      {"Tab walks the tab stops and wraps", {{kTab}, {kTab}, {kTab}}, {11, DID_OK, DID_CANCEL, 11}},
      {"Shift+Tab walks back and wraps", {{kShiftTab}, {kShiftTab}}, {11, DID_CANCEL, DID_OK}},
      {"Down walks the group, skips the disabled item and wraps", {{kDown}, {kDown}, {kDown}}, {11, 12, 14, 11}},
      {"Right is Down", {{kRight}, {kRight}}, {11, 12, 14}},
      {"Up and Left walk the group backwards", {{kUp}, {kLeft}}, {11, 14, 12}},
      {"Alt+Down goes to the next tab stop", {{kDown, KF_ALT}}, {11, DID_OK}},
      {"Alt+Up goes to the previous tab stop", {{kUp, KF_ALT}}, {11, DID_CANCEL}},
      {"Alt+Tab stays in the group", {{kTab, KF_ALT}}, {11, 12}},
      {"Alt+Shift+Tab stays in the group backwards", {{kShiftTab, KF_ALT}}, {11, 14}},
      {"Ctrl+Tab goes to the start of the next group", {{kDown}, {kCtrlTab}}, {11, 12, DID_OK}},
  };
  for (const Case& c : cases) {
    DialogFixture f;
    EXPECT_EQ(focusWhilePressing(f, c.keys), c.focus) << c.name;
  }
}

TEST(KeyboardNavigation, MnemonicsMoveTheFocusAndHandTheLetterOn) {
  struct Case {
    const char* name;
    Press key;
    std::int16_t focus;       // after the key
    std::uint16_t handedOn;   // the key the target then gets (0: none)
  };
  // The expected focus is the one seen when Esc arrives, that is after the mnemonic has acted.
  const Case cases[] = {
      {"a plain letter", {'b'}, 12, 'b'},
      {"a capital letter", {'D', KF_SHIFT}, 14, 'D'},
      {"Alt with the letter's key gives the plain letter", {0x2000, KF_ALT}, 14, 'D'},
      {"a disabled control is not reached", {'g'}, 11, 0},
      {"a letter no control has", {'z'}, 11, 0},
  };
  for (const Case& c : cases) {
    DialogFixture f;
    const auto focus = focusWhilePressing(f, {c.key});
    ASSERT_FALSE(focus.empty()) << c.name;
    EXPECT_EQ(focus.back(), c.focus) << c.name;  // when Esc came
    std::vector<std::uint16_t> handed;
    // Collects the characters the expected control received, leaving out the closing Esc.
    for (const Seen& s : seen()) {
      if (s.msg == MSG_CHAR && s.id == c.focus && lowWord(s.mp2) != kEsc) {
        handed.push_back(lowWord(s.mp2));
      }
    }
    // With no handing on, the control may still have received the typed key itself, so at most one
    // character is allowed.
    if (c.handedOn == 0) {
      // Only the key itself reached the focus window; nothing was posted on.
      EXPECT_LE(handed.size(), 1u) << c.name;
    } else {
      ASSERT_FALSE(handed.empty()) << c.name;
      EXPECT_EQ(handed.back(), c.handedOn) << c.name;
    }
  }
}

TEST(KeyboardNavigation, AltMnemonicReachesTheTargetAsAPlainLetter) {
  DialogFixture f;
  focusWhilePressing(f, {{0x2000, KF_ALT}});
  const Seen* handed = nullptr;
  for (const Seen& s : seen()) {
    if (s.msg == MSG_CHAR && s.id == 14 && lowWord(s.mp2) != kEsc) handed = &s;
  }
  ASSERT_NE(handed, nullptr);
  // The letter handed on drops the Alt form: mp1 carries 0 and 'D' and mp2 the plain 'D'.
  EXPECT_EQ(handed->mp1, makePair(0, 'D'));
  EXPECT_EQ(handed->mp2, 'D');
}

TEST(KeyboardNavigation, EnterPressesTheDefaultButtonFromAnyControl) {
  DialogFixture f;
  // Down first moves the focus off Alpha to 12, so Enter is pressed from a control other than the
  // default button and still returns DID_OK.
  f.ui.key(kDown);
  f.ui.key(kEnter);
  EXPECT_EQ(dialogBox(kDesktop, kDesktop, plainDialogProc, 0, kTestTemplate, 0), DID_OK);
}

TEST(KeyboardNavigation, AltLetterTableFollowsTheKeyboardRows) {
  struct Case {
    std::uint16_t key;
    std::uint8_t letter;
  };
  const Case cases[] = {{0x0200, '1'}, {0x0B00, '0'}, {0x1000, 'Q'}, {0x1900, 'P'}, {0x1E00, 'A'},
                        {0x2600, 'L'}, {0x2700, ';'}, {0x2C00, 'Z'}, {0x2E00, 'C'}, {0x3200, 'M'},
                        {0x7800, '1'}, {0x3B00, 0},   {0x0100, 0}};
  // Keys outside the rows map to 0.
  for (const Case& c : cases) EXPECT_EQ(altKeyLetter(c.key), c.letter) << std::hex << c.key;
}

// Kept in a global because the window procedure is a plain function with nowhere else to store it.
MParam gHelpId = 0;
MResult helpRecordingProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg == MSG_HELP) {
    gHelpId = mp1;
    // Ending the dialog with 1 here makes dialogBox return 1 only when help was asked for.
    dismissDialog(hwnd, 1);
    return 1;
  }
  return plainDialogProc(hwnd, msg, mp1, mp2);
}

TEST(KeyboardNavigation, HelpKeysAskTheActiveClientWithTheIdOfTheWindowThatTookTheKey) {
  struct Case {
    Press key;
    MParam helpId;
  };
  // F1 is taken where it arrives, by the dialog's client; '?' reaches the
  // focus control first.
  for (const Case c : {Case{{0x3B00}, ID_CLIENT}, Case{{'?', KF_SHIFT}, 12}}) {
    DialogFixture f;
    gHelpId = 0;
    // Down puts the focus on control 12, so the two cases can tell the client's id from the focus
    // control's id.
    f.ui.key(kDown);
    f.ui.key(c.key.key, c.key.shift);
    EXPECT_EQ(dialogBox(kDesktop, kDesktop, helpRecordingProc, 0, kTestTemplate, 0), 1) << c.key.key;
    EXPECT_EQ(gHelpId, c.helpId) << c.key.key;
  }
}

TEST(MouseForwarding, AClickFocusesTheControlUnderThePointerAndGivesTheCaptureBack) {
  DialogFixture f;
  // Static because the hook is a lambda without captures; it is cleared here for each run.
  static std::uint16_t captureClassAtKey;
  captureClassAtKey = 0;
  f.ui.click(13, 10);  // on Delta: the dialog is at 10,5 and Delta at 2,5 in it
  const MessageHook previous = setMessageHook([](const QueuedMessage& m) {
    recordFocus(m);
    // Read when the key arrives, that is after the click has been handled.
    if (m.msg == MSG_CHAR) captureClassAtKey = windowRecord(queryCapture())->classId;
  });
  f.ui.key(kEsc);
  EXPECT_EQ(dialogBox(kDesktop, kDesktop, plainDialogProc, 0, kTestTemplate, 0), DID_CANCEL);
  setMessageHook(previous);
  EXPECT_EQ(focusAtKeys(), (std::vector<std::int16_t>{14}));
  EXPECT_EQ(captureClassAtKey, CLASS_FRAME) << "the drag ended and the dialog's frame holds the mouse again";
  EXPECT_EQ(f.ui.console().beepCount(), 0);
}

TEST(MouseForwarding, APressOutsideTheDialogBeepsAndChangesNothing) {
  DialogFixture f;
  // A point outside the dialog's area: the press beeps once and the focus stays on Alpha.
  f.ui.click(70, 20);
  const MessageHook previous = setMessageHook(recordFocus);
  f.ui.key(kEsc);
  EXPECT_EQ(dialogBox(kDesktop, kDesktop, plainDialogProc, 0, kTestTemplate, 0), DID_CANCEL);
  setMessageHook(previous);
  EXPECT_EQ(focusAtKeys(), (std::vector<std::int16_t>{11}));
  EXPECT_EQ(f.ui.console().beepCount(), 1);
}

TEST(SpecialKeys, CtrlShiftVShowsTheRevisionInAVersionBox) {
  DialogFixture f;
  // Static so the captureless hook can reach the harness and store what it read.
  static testing::RudHarness* ui;
  static std::string shown;
  ui = &f.ui;
  shown.clear();
  WindowHandle w = kNoWindow;
  // A full-screen frame whose client must hold the focus again once the version box has closed.
  ASSERT_NE(createFrameWindow(kDesktop, CLASS_CHECKBOX, WS_VISIBLE, "", makeRect(0, 0, 79, 24), 0, &w, 0), kNoWindow);
  f.ui.key(0x2F16, KF_CTRL | KF_SHIFT);
  f.ui.key(kEnter, 0, 100);
  const MessageHook previous = setMessageHook([](const QueuedMessage& m) {
    // The screen is read when Enter arrives, while the box is still drawn, before Enter closes it.
    if (m.msg == MSG_CHAR && lowWord(m.mp2) == kEnter) shown = ui->text(19, 6, 49) + ui->text(8, 4, 63);
  });
  f.ui.runUntilIdle();
  setMessageHook(previous);
  EXPECT_NE(shown.find("Revision:   10.0    Date:   19 Feb 1992 12:48:16"), std::string::npos) << shown;
  EXPECT_NE(shown.find(" Version "), std::string::npos) << shown;
  EXPECT_EQ(queryFocus(), w);
}

// Windows whose mouse handling is the default one, recording what reaches
// them.
std::vector<std::pair<std::int16_t, MessageId>> gMouseSeen;
// Records every message from MSG_MOUSEMOVE through MSG_BUTTON2DBLCLK with the window's id, then
// leaves the handling to defWindowProc.
MResult mouseRecordingProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg >= MSG_MOUSEMOVE && msg <= MSG_BUTTON2DBLCLK) gMouseSeen.emplace_back(windowRecord(hwnd)->id, msg);
  return defWindowProc(hwnd, msg, mp1, mp2);
}

TEST(DefaultDrag, APressOnTheWindowItselfHoldsTheMouseUntilReleaseThenGivesTheCaptureBack) {
  struct Case {
    const char* name;
    bool outerHoldsTheMouse;  // as a dialog's frame does
  };
  // Both cases expect the capture held before the press to be restored after the release, whether
  // that was no window or the outer one.
  for (const Case c : {Case{"nobody held the mouse", false}, Case{"the outer window held it", true}}) {
    testing::RudHarness ui;
    gMouseSeen.clear();
    const std::uint16_t cls = registerClass(CLASS_WINDOW, mouseRecordingProc);
    // Outer 1 at 10,5 holds window 2 at 12,7, which holds window 3 at 14,8.
    const WindowHandle outer = createWindow(kDesktop, cls, 1, WS_VISIBLE, "", makeRect(10, 5, 30, 10), 0, kInsertLast, 0);
    const WindowHandle dragged = createWindow(outer, cls, 2, WS_VISIBLE, "", makeRect(2, 2, 20, 5), 0, kInsertLast, 0);
    ASSERT_NE(createWindow(dragged, cls, 3, WS_VISIBLE, "", makeRect(2, 1, 5, 0), 0, kInsertLast, 0), kNoWindow);
    if (c.outerHoldsTheMouse) setCapture(outer);
    const WindowHandle before = queryCapture();
    // Window 2 spans columns 12 to 31 and rows 7 to 11; column 25 lies right of its child at
    // columns 14 to 18.
    ui.press(25, 10);  // on window 2, beside its child
    ui.runUntilIdle();
    EXPECT_EQ(queryCapture(), dragged) << c.name;
    EXPECT_EQ(queryFocus(), dragged) << c.name;
    ui.move(15, 8);  // over window 3 while dragging: not passed on
    ui.release(15, 8);
    ui.runUntilIdle();
    EXPECT_EQ(queryCapture(), before) << c.name;
    // While window 2 holds the capture, no mouse message reaches its child 3 even with the pointer
    // over it.
    for (const auto& [id, msg] : gMouseSeen) EXPECT_NE(id, 3) << c.name << ": message " << msg;
    EXPECT_EQ(ui.console().beepCount(), 0) << c.name;
  }
}

}  // namespace
}  // namespace mivora::rud
