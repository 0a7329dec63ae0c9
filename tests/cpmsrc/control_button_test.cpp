/*
 * Tests push buttons in a dialog-like group: how they are drawn, which single button shows
 * emphasis as the focus moves, the keys and mouse gestures that click a button, the pressed flash,
 * the return of a capture held beforehand, and the lookup of the default button. The PushButtons
 * fixture builds an entry field and three buttons under the ControlTest parent. Clicks are
 * observed as BN_CLICKED reports in the recorder, and keys a button does not handle appear in its
 * passedKeys, so each key either clicks or is passed on.
 */
#include <set>
#include <string>
#include <vector>

#include "control_test_support.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/windows.h"
#include "platform/clock.h"

namespace mivora::rud::controltest {
namespace {

// Control ids under which the recorder files each button's reports; the entry field uses a
// positive id.
constexpr std::int16_t kOk = -5;
constexpr std::int16_t kCancel = -4;
constexpr std::int16_t kHelp = -18;
constexpr std::int16_t kName = 5;

// A dialog's worth of controls: an entry field, then a group of three push
// buttons of which OK is the default.
class PushButtons : public ControlTest {
 protected:
  // The entry and OK each start a group, so the three buttons form one group with OK as its
  // default. runUntilIdle drains the creation messages so the screen is painted before any test
  // reads it.
  PushButtons() {
    name = make(CLASS_ENTRY, kName, WS_VISIBLE | WS_TABSTOP | WS_GROUP, "", 10, 5, 20, 0);
    ok = make(CLASS_BUTTON, kOk, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFAULT, "~OK", 10, 10, 11, 0);
    cancel = make(CLASS_BUTTON, kCancel, WS_VISIBLE | WS_TABSTOP, "~Cancel", 24, 10, 11, 0);
    help = make(CLASS_BUTTON, kHelp, WS_VISIBLE | WS_TABSTOP, "~Help", 38, 10, 11, 0);
    ui.runUntilIdle();
  }
  // Collects the buttons whose style has BS_EMPHASISED set; the tests expect exactly one at a
  // time.
  std::set<WindowHandle> emphasised() const {
    std::set<WindowHandle> out;
    for (WindowHandle b : {ok, cancel, help}) {
      if ((windowRecord(b)->style & BS_EMPHASISED) != 0) out.insert(b);
    }
    return out;
  }
  WindowHandle name = kNoWindow;
  WindowHandle ok = kNoWindow;
  WindowHandle cancel = kNoWindow;
  WindowHandle help = kNoWindow;
};

// Cancel's caption starts at column 24: "<  Cancel" puts the hot C at 27 and 'n' at 29. Emphasis
// doubles the arrows and narrows the padding, yet the hot letter stays at column 27.
TEST_F(PushButtons, DrawsArrowsAndCentredCaptionDoubledWhenEmphasised) {
  EXPECT_TRUE(ui.screenShows(10, 10, {"<<   OK   >>"}));
  EXPECT_TRUE(ui.screenShows(24, 10, {"<  Cancel  >"}));
  EXPECT_EQ(attrAt(29, 10), role(ROLE_BUTTON));
  EXPECT_EQ(attrAt(27, 10), role(ROLE_BUTTON_HOT)) << "the hot letter C";

  setFocus(cancel);
  ui.runUntilIdle();
  EXPECT_TRUE(ui.screenShows(10, 10, {"<    OK    >"}));
  EXPECT_TRUE(ui.screenShows(24, 10, {"<< Cancel >>"}));
  EXPECT_EQ(attrAt(29, 10), role(ROLE_BUTTON_FOCUSED));
  EXPECT_EQ(attrAt(27, 10), role(ROLE_BUTTON_FOCUSED_HOT));
  EXPECT_EQ(ui.console().cursorX(), 27) << "the cursor sits on the hot letter";
  EXPECT_EQ(ui.console().cursorY(), 10);

  // A wParam of 0 disables Help, which is then drawn in the disabled role.
  sendMessage(help, MSG_ENABLE, 0, 0);
  ui.runUntilIdle();
  EXPECT_EQ(attrAt(40, 10), role(ROLE_BUTTON_DISABLED));
}

// Focus on the entry field gives the emphasis to the default OK; focus on any button moves it to
// that button.
TEST_F(PushButtons, ExactlyOneButtonLooksEmphasisedAsTheFocusMoves) {
  struct Step {
    const char* focus;
    const char* emphasised;
  };
  const Step steps[] = {
      {"name", "ok"}, {"cancel", "cancel"}, {"help", "help"}, {"name", "ok"},
      {"ok", "ok"},   {"cancel", "cancel"}, {"ok", "ok"},     {"help", "help"},
  };
  const auto handle = [&](std::string_view n) {
    if (n == "name") return name;
    if (n == "ok") return ok;
    if (n == "cancel") return cancel;
    return help;
  };
  EXPECT_EQ(emphasised(), std::set<WindowHandle>{ok}) << "before any focus";
  for (const Step& s : steps) {
    setFocus(handle(s.focus));
    ui.runUntilIdle();
    EXPECT_EQ(emphasised(), std::set<WindowHandle>{handle(s.emphasised)}) << "focus on " << s.focus;
  }
}

TEST_F(PushButtons, FocusLeavingTheDialogGivesTheDefaultItsEmphasisBack) {
  // A button on the desktop, outside the dialog's parent, takes the focus away from the dialog.
  const WindowHandle elsewhere = createWindow(kDesktop, CLASS_BUTTON, 9, WS_VISIBLE, "Other", Rect{60, 20, 9, 0}, 0,
                                              kInsertLast, 0);
  setFocus(cancel);
  setFocus(elsewhere);
  EXPECT_EQ(emphasised(), std::set<WindowHandle>{ok});
}

TEST_F(PushButtons, KeysThatClickTheFocusedButton) {
  struct KeyCase {
    const char* name;
    std::uint16_t code;
    std::uint8_t shift;
    bool clicks;
  };
  const KeyCase cases[] = {
      {"Enter", kEnter, 0, true},
      {"Space", kSpace, 0, true},
      {"mnemonic", 'c', 0, true},
      {"mnemonic upper case", 'C', kShift, true},
      {"Alt and mnemonic", altLetter('c'), kAlt, true},
      {"another letter", 'h', 0, false},
      {"Alt and another letter", altLetter('h'), kAlt, false},
  };
  // Each case clears the recorder and refocuses Cancel. Enter, Space and Cancel's mnemonic click
  // it, with or without Alt or upper case; 'h' belongs to Help, so it is passed on instead.
  for (const KeyCase& c : cases) {
    recorder().reports.clear();
    recorder().passedKeys.clear();
    setFocus(cancel);
    ui.key(c.code, c.shift);
    ui.runUntilIdle();
    EXPECT_EQ(recorder().of(kCancel, BN_CLICKED).size(), c.clicks ? 1u : 0u) << c.name;
    EXPECT_EQ(recorder().passedKeys.empty(), c.clicks) << c.name << ": other keys go to the default procedure";
  }
}

TEST_F(PushButtons, ClickFlashesPressedForTwoTicksThenReports) {
  const std::uint32_t before = platform::clock().ticks();
  // The click is handled within sendMessage: at least two clock ticks pass during the call, the
  // report arrives, and BS_PRESSED is clear again on return.
  sendMessage(ok, MSG_BUTTON_CLICK, 0, 0);
  EXPECT_GE(platform::clock().ticks() - before, 2u);
  EXPECT_EQ(recorder().reports, (std::vector<Report>{control(kOk, BN_CLICKED, 0)}));
  EXPECT_EQ(windowRecord(ok)->style & BS_PRESSED, 0u);

  // A wParam of 0 hides Help; a hidden button sends no report for a click.
  sendMessage(help, MSG_SHOW, 0, 0);
  recorder().reports.clear();
  sendMessage(help, MSG_BUTTON_CLICK, 0, 0);
  EXPECT_TRUE(recorder().reports.empty()) << "a hidden button does not click";
}

TEST_F(PushButtons, MouseReleaseInsideClicksAndOutsideDoesNot) {
  // Pressing inside Cancel focuses it and shows it pressed; moving out drops the pressed look and
  // moving back restores it. Only a release inside clicks, and the capture is then released.
  ui.press(26, 10);
  ui.runUntilIdle();
  EXPECT_EQ(queryFocus(), cancel);
  EXPECT_EQ(attrAt(29, 10), role(ROLE_BUTTON_PRESSED));
  ui.move(50, 12);
  ui.runUntilIdle();
  EXPECT_EQ(attrAt(29, 10), role(ROLE_BUTTON_FOCUSED)) << "outside the pressed look goes";
  ui.move(30, 10);
  ui.runUntilIdle();
  EXPECT_EQ(attrAt(29, 10), role(ROLE_BUTTON_PRESSED)) << "and comes back inside";
  ui.release(30, 10);
  ui.runUntilIdle();
  EXPECT_EQ(recorder().of(kCancel, BN_CLICKED).size(), 1u);
  EXPECT_EQ(queryCapture(), kNoWindow);

  recorder().reports.clear();
  ui.press(26, 10, 1, 1000);
  ui.move(50, 12);
  ui.release(50, 12);
  ui.runUntilIdle();
  EXPECT_TRUE(recorder().of(kCancel, BN_CLICKED).empty());
}

TEST_F(PushButtons, TheCaptureHeldBeforeComesBackAfterTheRelease) {
  // A modal dialog's frame holds the capture while the dialog runs.
  setCapture(parent);
  ui.click(26, 10);
  ui.runUntilIdle();
  EXPECT_EQ(recorder().of(kCancel, BN_CLICKED).size(), 1u);
  EXPECT_EQ(queryCapture(), parent);
}

// The default button is searched among the given window's children, so asking a button with no
// children gives kNoWindow.
TEST_F(PushButtons, DefaultButtonIsFoundAmongTheChildren) {
  EXPECT_EQ(queryDefaultButton(parent), ok);
  EXPECT_EQ(queryDefaultButton(ok), kNoWindow);
}

}  // namespace
}  // namespace mivora::rud::controltest
