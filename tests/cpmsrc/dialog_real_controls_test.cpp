// Dialogs with the window system's own controls rather than stand-ins: the
// default button's emphasis as the focus moves, the message box as it
// appears on the screen, and the colour-set dialog's help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpmsrc/controls.h"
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

// The screen rows each time the loop took a key, before the key was handled.
struct KeySnapshots {
  // Static so that `take`, which is installed as a plain message hook, can reach the harness;
  // `start` sets it, and it must be set before the hook runs.
  static inline testing::RudHarness* ui = nullptr;
  // One entry per key the loop takes, each holding all 25 screen rows, so tests can index any row
  // from 0 to 24.
  static inline std::vector<std::vector<std::string>> screens;
  // Kept in step with `screens`: entry i is the id of the focus window when key i was taken, or 0
  // when the focus has no window record.
  static inline std::vector<std::int16_t> focus;
  // Every queued message passes through here, but only `MSG_CHAR` is recorded, so snapshot i
  // always belongs to the i-th key and not to paints or mouse traffic.
  static void take(const QueuedMessage& m) {
    if (m.msg != MSG_CHAR) return;
    std::vector<std::string> rows;
    for (int y = 0; y < 25; ++y) rows.push_back(ui->row(y));
    screens.push_back(rows);
    const WindowRecord* w = windowRecord(queryFocus());
    focus.push_back(w != nullptr ? w->id : 0);
  }
  // Both lists are cleared because they are static and outlive each harness; without this, a
  // second case would see the first case's snapshots and fail its size check.
  static void start(testing::RudHarness& harness) {
    ui = &harness;
    screens.clear();
    focus.clear();
  }
};

// Ends the dialog only on a control notification whose low half of `mp1`, read as signed, is
// negative, using that id as the result; notifications from the positive ids 21 and 22 fall
// through to default dialog handling.
MResult endOnControl(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg == MSG_CONTROL && lowSigned(mp1) < 0) return dismissDialog(hwnd, lowSigned(mp1));
  return defDialogProc(hwnd, msg, mp1, mp2);
}

constexpr std::int16_t kEmphasisTemplate = 310;
// Positive ids, so `endOnControl` never ends the dialog on their notifications.
constexpr std::int16_t kField = 21;
constexpr std::int16_t kCheck = 22;
// The frame at 10,5; the buttons on its row 6, 12 columns wide.
const DialogRecord kEmphasisTable[] = {
    {4, CLASS_FRAME, 4, " E ", WS_VISIBLE | FS_ERASE | FS_BORDER | FS_MODAL, 10, 5, 40, 8, kEmphasisTemplate},
    {0, CLASS_ENTRY, 0, nullptr, WS_VISIBLE | WS_TABSTOP | WS_GROUP, 2, 2, 20, 0, kField},
    {0, CLASS_CHECKBOX, 6, "~Check", WS_VISIBLE | WS_TABSTOP | WS_GROUP, 2, 4, 12, 0, kCheck},
    {0, CLASS_BUTTON, 3, "~OK", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFAULT, 2, 6, 11, 0, DID_OK},
    {0, CLASS_BUTTON, 7, "~Cancel", WS_VISIBLE | WS_TABSTOP, 20, 6, 11, 0, DID_CANCEL},
    {0, 0, 0, nullptr, 0, 0, 0, 0, 0, kTemplateTableEnd},
};

// Four Tabs then Esc give five snapshots, each taken before its key is handled: the first shows
// the starting focus and the last shows where the fourth Tab left it.
TEST(DefaultButtonEmphasis, TheDefaultButtonShowsDoubleArrowsUnlessAnotherButtonHasTheFocus) {
  testing::RudHarness ui;
  setDialogTemplateTable(kEmphasisTable);
  KeySnapshots::start(ui);
  for (int i = 0; i < 4; ++i) ui.key(KEY_TAB, 0, 100);
  ui.key(KEY_ESC, 0, 100);
  // The hook goes in after the keys are queued but before the dialog runs, so it records only what
  // the dialog's loop takes; the previous hook is restored straight after.
  const MessageHook previous = setMessageHook(KeySnapshots::take);
  EXPECT_EQ(dialogBox(kDesktop, kDesktop, endOnControl, 0, kEmphasisTemplate, 0), DID_CANCEL);
  setMessageHook(previous);
  // Clearing the table keeps template 310 from being found by later tests.
  setDialogTemplateTable(nullptr);

  struct Expected {
    std::int16_t focus;
    const char* ok;
    const char* cancel;
  };
  // Entry i is the state before key i: the field is the first tab stop, three Tabs reach Cancel,
  // and the fourth wraps back to the field.
  const Expected expected[] = {
      {kField, "<<   OK   >>", "<  Cancel  >"},
      {kCheck, "<<   OK   >>", "<  Cancel  >"},
      {DID_OK, "<<   OK   >>", "<  Cancel  >"},
      {DID_CANCEL, "<    OK    >", "<< Cancel >>"},
      {kField, "<<   OK   >>", "<  Cancel  >"},  // Tab wrapped round
  };
  ASSERT_EQ(KeySnapshots::screens.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& rows = KeySnapshots::screens[i];
    EXPECT_EQ(KeySnapshots::focus[i], expected[i].focus) << "key " << i;
    // Row 11 is the frame's top at 5 plus the buttons' row 6; OK starts at column 10 + 2 = 12 and
    // Cancel at 10 + 20 = 30.
    EXPECT_EQ(rows[11].substr(12, 12), expected[i].ok) << "key " << i;
    EXPECT_EQ(rows[11].substr(30, 12), expected[i].cancel) << "key " << i;
    // Row 5, column 10 is the frame's top-left cell, and its character must not change while the
    // focus moves among the controls.
    EXPECT_EQ(rows[5].substr(10, 1), "\xC9") << "key " << i << ": the frame stays active";
  }
}

// A single Enter is queued, so exactly one snapshot is taken, showing the box as first drawn
// before the Enter closes it.
TEST(MessageBoxOnScreen, RealButtonsAndStaticsShowIconTextAndTheFocusedDefault) {
  struct Case {
    std::uint32_t style;
    std::string first;   // columns 10..21 of row 14
    std::string second;  // 30..41
    std::string third;   // 53..64
  };
  const std::string none(12, ' ');
  const Case cases[] = {
      {MB_EXCLAMATION | MB_OKCANCEL, "<<   OK   >>", none, "<  Cancel  >"},
      {MB_QUESTION | MB_YESNOCANCEL | MB_DEFBUTTON2, "<   Yes    >", "<<   No   >>", "<  Cancel  >"},
      {MB_HAND | MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, "<  Abort   >", "<  Retry   >", "<< Ignore >>"},
      {MB_OK, "<<   OK   >>", none, none},  // Cancel stays hidden although enabled
  };
  // Each style gets a fresh harness, so no case sees another's screen.
  for (const Case& c : cases) {
    testing::RudHarness ui;
    KeySnapshots::start(ui);
    ui.key(KEY_ENTER, 0, 100);
    const MessageHook previous = setMessageHook(KeySnapshots::take);
    // The text is too long for one line of the box, so it wraps: 47 columns fit on row 6 and the
    // rest continues on row 7.
    messageBox(kDesktop, kDesktop, "The disk is full. Make room on it and try once more.", " Warning ", 1, c.style);
    setMessageHook(previous);
    ASSERT_EQ(KeySnapshots::screens.size(), 1u) << std::hex << c.style;
    const auto& rows = KeySnapshots::screens[0];
    EXPECT_EQ(rows[14].substr(10, 12), c.first) << std::hex << c.style;
    EXPECT_EQ(rows[14].substr(30, 12), c.second) << std::hex << c.style;
    EXPECT_EQ(rows[14].substr(53, 12), c.third) << std::hex << c.style;
    // The text, word-wrapped from 19,6 within the box.
    EXPECT_EQ(rows[6].substr(19, 47), "The disk is full. Make room on it and try once ") << std::hex << c.style;
    EXPECT_EQ(rows[7].substr(19, 6), "more. ") << std::hex << c.style;
    // Columns 69 and 70 must hold a blank and then the box's right edge, so wrapped text has
    // stopped short of the border.
    EXPECT_EQ(rows[7].substr(69, 2), " \xBA") << "nothing spills onto the box's right edge";
  }
}

TEST(MessageBoxOnScreen, IconsAreDrawnAsThreeRowsOfSeven) {
  struct Case {
    std::uint32_t style;
    const char* rows[3];
  };
  const Case cases[] = {
      {MB_QUESTION, {" \xDC\xDF\xDF\xDF\xDC ", "   \xDC\xDF  ", "   \xDC   "}},
      {MB_FIGURE, {" \xDF\xDC\xDC\xDF  ", "\xDF\xDF\xDB\xDB\xDF\xDF ", " \xDF  \xDF  "}},
      {MB_LOGO, {"\xC9\xCD\xC9\xBB\xC9\xCB\xBB", "\xC8\xCD\xCE\xBC\xBA\xBA\xBA", "  \xBA cpm"}},
      {MB_NOICON, {"       ", "       ", "       "}},
  };
  for (const Case& c : cases) {
    testing::RudHarness ui;
    KeySnapshots::start(ui);
    ui.key(KEY_ENTER, 0, 100);
    const MessageHook previous = setMessageHook(KeySnapshots::take);
    // An empty title, and `MB_OK` is added to every style so the queued Enter ends each box.
    messageBox(kDesktop, kDesktop, "x", {}, 1, c.style | MB_OK);
    setMessageHook(previous);
    ASSERT_EQ(KeySnapshots::screens.size(), 1u);
    for (int r = 0; r < 3; ++r) {
      // The icon occupies rows 6 to 8, from column 10 for seven columns.
      EXPECT_EQ(KeySnapshots::screens[0][static_cast<std::size_t>(6 + r)].substr(10, 7), c.rows[r])
          << std::hex << c.style << " row " << r;
    }
  }
}

// Filled by the help hook's lambda, which captures nothing and so can only record into a global.
std::vector<std::string> gHelpShown;

TEST(ColourSetDialog, HelpKeysShowItsOwnHelpContext) {
  struct Case {
    const char* name;
    std::uint16_t key;
    std::uint8_t shift;
    bool helpAllowed;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"F1", KEY_F1, 0, true, {"CPCOLOR"}},
      {"? in the list", '?', KF_SHIFT, true, {"CPCOLOR"}},
      {"F1 while help is switched off", KEY_F1, 0, false, {}},
  };
  for (const Case& c : cases) {
    testing::RudHarness ui;
    gHelpShown.clear();
    const ShowHelpHook previousHook = setShowHelpHook([](std::string_view context) { gHelpShown.emplace_back(context); });
    // The earlier setting returned here is put back after the dialog, so later tests keep the help
    // state they expect.
    const bool wasEnabled = enableHelp(c.helpAllowed);
    // The help key comes first and Esc second, so the dialog always ends with `DID_CANCEL`
    // whatever the help key did.
    ui.key(c.key, c.shift);
    ui.key(KEY_ESC);
    EXPECT_EQ(colourSetDialog(kDesktop, kDesktop), DID_CANCEL) << c.name;
    enableHelp(wasEnabled);
    setShowHelpHook(previousHook);
    // When help is on, the context is reported exactly once; when it is off, nothing is reported.
    EXPECT_EQ(gHelpShown, c.shown) << c.name;
  }
}


// Counts the keys a loop takes and ends every loop when a key keeps coming
// back, so that a key bouncing between windows fails the test instead of
// hanging it.
struct BounceGuard {
  // Reset by each case before its loop runs.
  static inline int keys = 0;
  static void count(const QueuedMessage& m) {
    // Only two keys are queued per case, so more than 50 taken keys means keys are being reposted;
    // posting `MSG_QUIT` then ends the loop instead of letting it spin.
    if (m.msg == MSG_CHAR && ++keys > 50) postMessage(kDesktop, MSG_QUIT, 0, 1);
  }
};

TEST(Mnemonics, AMessageTextWithATildeIsNoMnemonic) {
  struct Case {
    const char* text;
    std::uint16_t key;
    std::uint8_t shift;
    int result;
  };
  const Case cases[] = {
      {"Delete ~notes.txt?", 0x316E, 0, DID_NO},
      {"Delete ~notes.txt?", 0x3100, KF_ALT, DID_NO},
      {"Keep ~yours?", 0x1579, 0, DID_YES},
  };
  // Each case queues one key and then Esc, so a box the key fails to end is still closed.
  for (const Case& c : cases) {
    testing::RudHarness ui;
    BounceGuard::keys = 0;
    ui.key(c.key, c.shift);
    ui.key(KEY_ESC, 0, 100);
    const MessageHook previous = setMessageHook(BounceGuard::count);
    // `MB_DEFBUTTON2` makes the second button the default, so each expected result has to come
    // from the key reaching a button, not from the default.
    EXPECT_EQ(messageBox(kDesktop, kDesktop, c.text, {}, 1, MB_YESNO | MB_DEFBUTTON2), c.result) << c.text;
    setMessageHook(previous);
    EXPECT_LT(BounceGuard::keys, 50) << c.text;
  }
}

constexpr std::int16_t kLabelTemplate = 330;
// A label whose hot letter leads nowhere but to the first tab stop, a push
// button.
const DialogRecord kLabelTable[] = {
    {4, CLASS_FRAME, 4, " L ", WS_VISIBLE | FS_ERASE | FS_BORDER | FS_MODAL, 10, 5, 40, 8, kLabelTemplate},
    {0, CLASS_BUTTON, 3, "~OK", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFAULT, 2, 6, 11, 0, DID_OK},
    {0, CLASS_STATIC, 6, "~Name:", WS_VISIBLE | WS_GROUP | SS_HOTKEYS, 2, 2, 6, 0, DID_UNADDRESSED},
    {0, CLASS_ENTRY, 0, nullptr, WS_VISIBLE | WS_TABSTOP | WS_GROUP, 9, 2, 20, 0, kField},
    {0, CLASS_BUTTON, 7, "~Cancel", WS_VISIBLE | WS_TABSTOP, 20, 6, 11, 0, DID_CANCEL},
    {0, 0, 0, nullptr, 0, 0, 0, 0, 0, kTemplateTableEnd},
};

// Both the plain and the Alt form of the same press are tried; the queued Esc is what should end
// the dialog, giving `DID_CANCEL`.
TEST(Mnemonics, ALabelsLetterEndsWithoutBouncing) {
  struct Press {
    std::uint16_t key;
    std::uint8_t shift;
  };
  for (const Press p : {Press{0x316E, 0}, Press{0x3100, KF_ALT}}) {
    testing::RudHarness ui;
    setDialogTemplateTable(kLabelTable);
    BounceGuard::keys = 0;
    ui.key(p.key, p.shift);
    ui.key(KEY_ESC, 0, 100);
    const MessageHook previous = setMessageHook(BounceGuard::count);
    EXPECT_EQ(dialogBox(kDesktop, kDesktop, endOnControl, 0, kLabelTemplate, 0), DID_CANCEL) << p.key;
    setMessageHook(previous);
    setDialogTemplateTable(nullptr);
    EXPECT_LT(BounceGuard::keys, 50) << p.key;
  }
}
// Esc is followed by Enter, so a box that ignores Esc is ended by Enter on its default button
// instead, which shows up as a different result.
TEST(MessageBoxKeys, EscEndsARealBoxWithCancelEvenWhenCancelIsHidden) {
  struct Case {
    std::uint32_t style;
    int result;  // after Esc, then Enter
  };
  // For Abort/Retry/Ignore, Esc is ignored and Enter chooses the default first button, giving
  // `DID_ABORT`.
  const Case cases[] = {
      {MB_OK, DID_CANCEL},
      {MB_YESNO, DID_CANCEL},
      {MB_ENTER, DID_CANCEL},
      {MB_OKCANCEL, DID_CANCEL},
      {MB_ABORTRETRYIGNORE, DID_ABORT},  // Cancel disabled: Esc does nothing
  };
  for (const Case& c : cases) {
    testing::RudHarness ui;
    ui.key(KEY_ESC, 0, 100);
    ui.key(KEY_ENTER, 0, 100);
    EXPECT_EQ(messageBox(kDesktop, kDesktop, "Text", {}, 1, c.style), c.result) << c.style;
  }
}

}  // namespace
}  // namespace mivora::rud
