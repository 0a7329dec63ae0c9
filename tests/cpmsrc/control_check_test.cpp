/*
 * Tests the check box class, which draws a square box or, with CBS_RADIO, a round one. Each test
 * builds controls through the fixture's make and drives them with keys, clicks or messages. It
 * then runs the harness until idle and checks three things: the screen, the state read back by
 * MSG_BUTTON_QUERYCHECK, and the BN_CLICKED reports the recorder collected. The RadioGroup fixture
 * lays out two groups. Checking a radio button clears the others of its own group only, skips the
 * disabled one and moves the tab stop with the check.
 */
#include <string>
#include <vector>

#include "control_test_support.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/windows.h"

namespace mivora::rud::controltest {
namespace {

// Reads the check state by message rather than from the window record; an answer of 1 counts as
// checked, anything else as unchecked.
bool checked(WindowHandle h) { return sendMessage(h, MSG_BUTTON_QUERYCHECK, 0, 0) == 1; }
// Reads the WS_TABSTOP bit straight from the style, the bit that a radio group moves along with
// its check.
bool tabStop(WindowHandle h) { return (windowRecord(h)->style & WS_TABSTOP) != 0; }

class CheckBoxes : public ControlTest {};

TEST_F(CheckBoxes, DrawBoxOrCircleWithTheMarkAndTheText) {
  const WindowHandle box = make(CLASS_CHECKBOX, 20, WS_VISIBLE | WS_TABSTOP, "~Beep", 2, 2, 15, 0);
  const WindowHandle radio = make(CLASS_CHECKBOX, 21, WS_VISIBLE | CBS_RADIO | CBS_CHECKED, "~Daily", 2, 3, 15, 0);
  ui.runUntilIdle();
  EXPECT_TRUE(ui.screenShows(2, 2, {"[ ] Beep        ", "(x) Daily       "}));
  // The box starts at column 2: "[ ]" fills columns 2 to 4 and a blank sits at 5, so the mnemonic
  // B lands on column 6 and the following e on column 7.
  EXPECT_EQ(attrAt(6, 2), role(ROLE_CHECKBOX_HOT));
  EXPECT_EQ(attrAt(7, 2), role(ROLE_CHECKBOX));

  // The check is set by message while the radio button is disabled and the box takes the focus, so
  // one redraw shows all three changes.
  sendMessage(box, MSG_BUTTON_SETCHECK, 1, 0);
  sendMessage(radio, MSG_ENABLE, 0, 0);
  setFocus(box);
  ui.runUntilIdle();
  EXPECT_TRUE(ui.screenShows(2, 2, {"[x] Beep"}));
  // Column 7 of row 3 is the a of Daily, a letter past the mnemonic, so it shows the plain
  // disabled role.
  EXPECT_EQ(attrAt(7, 3), role(ROLE_CHECKBOX_DISABLED));
  EXPECT_EQ(ui.console().cursorX(), 3) << "the cursor sits inside the brackets";
  EXPECT_EQ(ui.console().cursorY(), 2);
  EXPECT_TRUE(recorder().reports.empty()) << "setting the check reports nothing";
}

TEST_F(CheckBoxes, ToggleKeysAndOtherKeys) {
  struct KeyCase {
    const char* name;
    std::uint16_t code;
    std::uint8_t shift;
    bool toggles;
  };
  // The rows run in order on one box and the state carries over. After the five toggling rows the
  // box is checked, so Enter and q must leave it checked and send no report.
  const KeyCase cases[] = {
      {"Space", kSpace, 0, true},
      {"x", 'x', 0, true},
      {"X", 'X', kShift, true},
      {"mnemonic", 'b', 0, true},
      {"Alt and mnemonic", altLetter('b'), kAlt, true},
      {"Enter", kEnter, 0, false},
      {"another letter", 'q', 0, false},
  };
  const WindowHandle box = make(CLASS_CHECKBOX, 20, WS_VISIBLE | WS_TABSTOP, "~Beep", 2, 2, 15, 0);
  setFocus(box);
  bool expected = false;
  for (const KeyCase& c : cases) {
    // Each key's reports are checked on their own.
    recorder().reports.clear();
    ui.key(c.code, c.shift);
    ui.runUntilIdle();
    if (c.toggles) expected = !expected;
    EXPECT_EQ(checked(box), expected) << c.name;
    if (c.toggles) {
      // The report's data is the state after the toggle: 1 when the key checked the box, 0 when it
      // cleared it.
      EXPECT_EQ(recorder().reports, (std::vector<Report>{control(20, BN_CLICKED, expected ? 1 : 0)})) << c.name;
    } else {
      EXPECT_TRUE(recorder().reports.empty()) << c.name;
    }
  }
}

TEST_F(CheckBoxes, ClickTogglesOnReleaseInsideOnly) {
  const WindowHandle box = make(CLASS_CHECKBOX, 20, WS_VISIBLE | WS_TABSTOP, "~Beep", 2, 2, 15, 0);
  ui.click(5, 2);
  ui.runUntilIdle();
  EXPECT_TRUE(checked(box));
  EXPECT_EQ(queryFocus(), box);
  // The release at 40,12 falls outside the box, so the check from the earlier click stays. The
  // capture must still be given back although nothing toggles.
  ui.press(5, 2, 1, 1000);
  ui.release(40, 12);
  ui.runUntilIdle();
  EXPECT_TRUE(checked(box)) << "released outside";
  EXPECT_EQ(queryCapture(), kNoWindow);
}

// Three radio buttons of one group, a disabled one in it, and a radio button
// that starts the next group.
class RadioGroup : public ControlTest {
 protected:
  // Daily and Frozen are both checked in the first group, but Frozen is disabled. Other carries
  // WS_GROUP, so it starts a second group with its own check and tab stop.
  RadioGroup() {
    daily = make(CLASS_CHECKBOX, 31, WS_VISIBLE | WS_GROUP | WS_TABSTOP | CBS_RADIO | CBS_CHECKED, "~Daily", 2, 2, 15, 0);
    weekly = make(CLASS_CHECKBOX, 32, WS_VISIBLE | CBS_RADIO, "~Weekly", 2, 3, 15, 0);
    frozen = make(CLASS_CHECKBOX, 33, WS_VISIBLE | WS_DISABLED | CBS_RADIO | CBS_CHECKED, "~Frozen", 2, 4, 15, 0);
    monthly = make(CLASS_CHECKBOX, 34, WS_VISIBLE | CBS_RADIO, "~Monthly", 2, 5, 15, 0);
    other = make(CLASS_CHECKBOX, 35, WS_VISIBLE | WS_GROUP | WS_TABSTOP | CBS_RADIO | CBS_CHECKED, "~Other", 2, 7, 15, 0);
    ui.runUntilIdle();
  }
  WindowHandle daily = kNoWindow;
  WindowHandle weekly = kNoWindow;
  WindowHandle frozen = kNoWindow;
  WindowHandle monthly = kNoWindow;
  WindowHandle other = kNoWindow;
};

TEST_F(RadioGroup, CheckingOneUnchecksTheOthersAndTakesTheTabStop) {
  setFocus(monthly);
  // Space on Monthly checks it, and Daily loses both its check and its tab stop.
  type({kSpace});
  EXPECT_TRUE(checked(monthly));
  EXPECT_FALSE(checked(daily));
  EXPECT_FALSE(checked(weekly));
  EXPECT_TRUE(tabStop(monthly));
  EXPECT_FALSE(tabStop(daily));
  EXPECT_FALSE(tabStop(weekly));
  EXPECT_TRUE(checked(frozen)) << "disabled buttons are skipped";
  EXPECT_TRUE(checked(other)) << "the next group is another group";
  EXPECT_TRUE(tabStop(other));
  // Only the newly checked button reports; the buttons it unchecked send nothing.
  EXPECT_EQ(recorder().reports, (std::vector<Report>{control(34, BN_CLICKED, 1)}));
  EXPECT_TRUE(ui.screenShows(2, 2, {"( ) Daily", "( ) Weekly", "(x) Frozen", "(x) Monthly"}));
}

// On an already checked radio button, Space, x and a click leave it checked and report nothing,
// where a plain box would toggle.
TEST_F(RadioGroup, ACheckedRadioButtonStaysChecked) {
  setFocus(daily);
  type({kSpace, 'x'});
  ui.click(3, 2);
  ui.runUntilIdle();
  EXPECT_TRUE(checked(daily));
  EXPECT_TRUE(recorder().reports.empty());
}

// A message, not only a key or a click, moves the tab stop to the checked button.
TEST_F(RadioGroup, SettingTheCheckMovesTheTabStopToo) {
  sendMessage(weekly, MSG_BUTTON_SETCHECK, 1, 0);
  EXPECT_TRUE(checked(weekly));
  EXPECT_FALSE(checked(daily));
  EXPECT_TRUE(tabStop(weekly));
  EXPECT_FALSE(tabStop(daily));
  // Tab now enters the group at the checked button.
  EXPECT_EQ(enumDialogItem(parent, kNoWindow, EDI_FIRSTTABITEM), weekly);
}

TEST_F(RadioGroup, ClickOnAnotherButtonChecksIt) {
  // Column 4 of row 3 is the closing parenthesis of Weekly; a click there checks it and unchecks
  // Daily.
  ui.click(4, 3);
  ui.runUntilIdle();
  EXPECT_TRUE(checked(weekly));
  EXPECT_FALSE(checked(daily));
  EXPECT_EQ(recorder().reports, (std::vector<Report>{control(32, BN_CLICKED, 1)}));
}

}  // namespace
}  // namespace mivora::rud::controltest
