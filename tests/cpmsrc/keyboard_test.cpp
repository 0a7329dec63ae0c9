/*
 * Checks how console input becomes queued messages: `keyEventMessage` turns a key event into
 * `MSG_CHAR` with flags, scan code and code, and drops keys while a mouse button is held down.
 * Installed on the harness console, the handlers queue keys and mouse messages in order, stamp the
 * pointer cell on each, and take Ctrl+Z out as a stop of the program. Shift status bits map to
 * message flags, and the code-page case tables are checked for their folding and inverse rules.
 * The held-button state is shared, so it is reset after each use.
 */
#include "cpmsrc/keyboard.h"

#include <gtest/gtest.h>

#include "cpmsrc/keyboard_case.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/mouse.h"
#include "support/rud_harness.h"

namespace mivora::rud {
namespace {

// Only kind, code and shift are set; other fields keep their defaults.
platform::InputEvent key(std::uint16_t code, std::uint8_t shift = 0) {
  platform::InputEvent e;
  e.kind = platform::InputEvent::Kind::Key;
  e.key = code;
  e.shift = shift;
  return e;
}

platform::InputEvent mouse(int x, int y, std::uint8_t events, std::uint8_t buttons) {
  platform::InputEvent e;
  e.kind = platform::InputEvent::Kind::Mouse;
  e.x = static_cast<std::int16_t>(x);
  e.y = static_cast<std::int16_t>(y);
  e.events = events;
  e.buttons = buttons;
  return e;
}

// The held-button state lives in the shared mouse state, so it is reset after each test to keep
// one test's press from swallowing the next test's keys.
class KeyboardHandler : public ::testing::Test {
 protected:
  void SetUp() override { initMouse(true); }
  void TearDown() override { mouseState().reset(); }
};

TEST_F(KeyboardHandler, KeysBecomeCharMessagesForTheActiveClientWithFlagsAndScanCode) {
  struct Case {
    const char* name;
    std::uint16_t code;
    std::uint8_t shift;
    std::uint16_t flags;  // mp1 low word
  };
  // For example, "letter a" 0x1E61 gives 0x1E00 in the high word of `mp1` and 0x1E61 as `mp2`, and
  // the shift byte with all three bits set gives all three flags.
  const Case cases[] = {
      {"Enter", KEY_ENTER, 0, 0},
      {"Esc", KEY_ESC, 0, 0},
      {"Shift+Tab", KEY_SHIFT_TAB, platform::kShiftFlag, KF_SHIFT},
      {"letter a", 0x1E61, 0, 0},
      {"Ctrl+Del", KEY_CTRL_DEL, platform::kCtrlFlag, KF_CTRL},
      {"Ctrl+Tab", KEY_CTRL_TAB, platform::kCtrlFlag, KF_CTRL},
      {"Ctrl+Up", KEY_CTRL_UP, platform::kCtrlFlag, KF_CTRL},
      {"Ctrl+Down", KEY_CTRL_DOWN, platform::kCtrlFlag, KF_CTRL},
      {"Ctrl+Ins", KEY_CTRL_INS, platform::kCtrlFlag, KF_CTRL},
      {"Alt+X", 0x2D00, platform::kAltFlag, KF_ALT},
      {"Ctrl+Shift+R", 0x1312, platform::kCtrlFlag | platform::kShiftFlag, KF_CTRL | KF_SHIFT},
      {"all three", KEY_F1, 0x38, KF_SHIFT | KF_CTRL | KF_ALT},
      {"other bits dropped", KEY_F1, 0x87, 0},
      {"a pasted key keeps its mark", 0x1E61, platform::kPastedFlag, KF_PASTED},
  };
  for (const Case& c : cases) {
    const auto m = keyEventMessage(key(c.code, c.shift));
    ASSERT_TRUE(m.has_value()) << c.name;
    EXPECT_EQ(m->hwnd, kActiveClientHandle) << c.name;
    EXPECT_EQ(m->msg, MSG_CHAR) << c.name;
    EXPECT_EQ(m->mp1 & 0xFFFF, c.flags) << c.name;
    EXPECT_EQ((m->mp1 >> 16) & 0xFFFF, c.code & 0xFF00) << c.name << ": the scan code shifted left by 8";
    EXPECT_EQ(m->mp2, c.code) << c.name;
  }
}

TEST_F(KeyboardHandler, AltAloneGivesAPressAndAReleaseMessage) {
  const auto pressed = keyEventMessage(key(KEY_ALT_PRESSED, platform::kAltFlag));
  const auto released = keyEventMessage(key(KEY_ALT_RELEASED));
  ASSERT_TRUE(pressed && released);
  EXPECT_EQ(pressed->mp2, 0x3800);
  // The release keeps only the scan code 0x3800 in the high word of `mp1`, while `mp2` carries a
  // code of its own.
  EXPECT_EQ(released->mp2, 0x38FE);
  EXPECT_EQ((released->mp1 >> 16) & 0xFFFF, 0x3800);
}

TEST_F(KeyboardHandler, KeysTypedWhileAButtonIsHeldAreThrownAway) {
  MouseMessages out;
  // The left button goes down at time 10, and every key from then on is dropped until the release
  // at 11.
  mouseEventMessages(mouse(3, 3, platform::kMouseLeftDown, kLeftButton), 10, out);
  EXPECT_FALSE(keyEventMessage(key(KEY_ENTER)).has_value());
  EXPECT_FALSE(keyEventMessage(key(0x1E61)).has_value());
  mouseEventMessages(mouse(3, 3, platform::kMouseLeftUp, 0), 11, out);
  const auto after = keyEventMessage(key(KEY_ESC));
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->mp2, KEY_ESC) << "only the key typed after the release arrives";
}

TEST(InputHandlers, KeysAndButtonsReachTheQueueInOrderAndKeysDuringAPressAreLost) {
  testing::RudHarness ui;
  ASSERT_TRUE(ui.started());
  installInputHandlers(ui.console());
  ui.key(KEY_F1);
  ui.press(4, 7);
  ui.key(KEY_ENTER);  // thrown away: the button is down
  ui.release(4, 7);
  ui.key(KEY_ESC, platform::kShiftFlag);

  struct Expected {
    MessageId msg;
    MParam mp2;
    int pointerX;  // the pointer cell stamped on the message when queued
  };
  // The first key comes before any mouse event, so its pointer cell is 0; after the press at 4,7,
  // every later message, keys included, carries x 4.
  const Expected expected[] = {{MSG_CHAR, KEY_F1, 0},
                               {MSG_BUTTON1DOWN, makePair(platform::kMouseLeftDown, kLeftButton), 4},
                               {MSG_BUTTON1UP, makePair(platform::kMouseLeftUp, 0), 4},
                               {MSG_CHAR, KEY_ESC, 4}};
  for (const Expected& e : expected) {
    QueuedMessage m;
    ASSERT_EQ(getMessage(m), 1);
    EXPECT_EQ(m.msg, e.msg);
    EXPECT_EQ(m.mp2, e.mp2);
    if (m.msg == MSG_CHAR) {
      EXPECT_EQ(m.hwnd, kDesktop) << "no active client: the desktop";
    } else {
      EXPECT_EQ(m.mp1, makePair(4, 7));
      // Mouse messages are queued with no window chosen yet and with the screen cell in `mp1`.
      EXPECT_EQ(m.hwnd, kNoWindow);
    }
    EXPECT_EQ(m.x, e.pointerX);
  }
  EXPECT_EQ(queuedMessageCount(), 0);
  // There is no fixture here, so the press's state is cleared by hand.
  mouseState().reset();
}

TEST(InputHandlers, CtrlZStopsTheProgramAndReachesNoWindow) {
  testing::RudHarness ui;
  ASSERT_TRUE(ui.started());
  installInputHandlers(ui.console());
  constexpr std::uint16_t kCtrlZ = 0x2C1A;
  // No key table gives Ctrl+Z a command; keys before and after it arrive.
  ASSERT_FALSE(anyAcceleratorFor(kCtrlZ, KF_CTRL));
  ASSERT_TRUE(anyAcceleratorFor(0x2D18, KF_CTRL)) << "Ctrl+X, File Exit, is in the tables";
  ui.key(KEY_F1);
  ui.key(kCtrlZ, platform::kCtrlFlag);
  ui.key(KEY_ESC);
  for (MParam expected : {MParam{KEY_F1}, MParam{KEY_ESC}}) {
    QueuedMessage m;
    ASSERT_EQ(getMessage(m), 1);
    EXPECT_EQ(m.msg, MSG_CHAR);
    EXPECT_EQ(m.mp2, expected);
  }
  EXPECT_EQ(queuedMessageCount(), 0);
  // Ctrl+Z is taken out of the queue and counted as exactly one stop of the console.
  EXPECT_EQ(ui.console().stopCount(), 1);
}

TEST_F(KeyboardHandler, OtherEventsAndEmptyCodesGiveNoKey) {
  EXPECT_FALSE(keyEventMessage(key(0)).has_value());
  EXPECT_FALSE(keyEventMessage(mouse(1, 1, platform::kMouseMoved, 0)).has_value());
  platform::InputEvent brk;
  brk.kind = platform::InputEvent::Kind::Break;
  EXPECT_FALSE(keyEventMessage(brk).has_value());
}

TEST(ShiftStatus, BiosStatusBitsBecomeMessageFlags) {
  struct Case {
    std::uint8_t status;
    std::uint16_t flags;
  };
  // Both of the two low bits map to Shift, 0x04 to Ctrl and 0x08 to Alt; 0x0D combines all three,
  // and the high four bits are ignored.
  for (const Case c : {Case{0x00, 0}, Case{0x01, KF_SHIFT}, Case{0x02, KF_SHIFT}, Case{0x03, KF_SHIFT},
                       Case{0x04, KF_CTRL}, Case{0x08, KF_ALT}, Case{0x0D, KF_SHIFT | KF_CTRL | KF_ALT},
                       Case{0xF0, 0}}) {
    EXPECT_EQ(shiftFlagsOfStatus(c.status), c.flags) << int{c.status};
  }
}

TEST(CodePageCase, UpperCaseFoldsAccentsWithoutACapitalToThePlainLetter) {
  struct Case {
    std::uint8_t lower, upper;
  };
  const Case cases[] = {
      {'a', 'A'},   {'z', 'Z'},   {0x81, 0x9A}, {0x82, 0x90}, {0x83, 'A'},  {0x84, 0x8E}, {0x85, 'A'},
      {0x86, 0x8F}, {0x87, 0x80}, {0x88, 'E'},  {0x89, 'E'},  {0x8A, 'E'},  {0x8B, 'I'},  {0x8C, 'I'},
      {0x8D, 'I'},  {0x91, 0x92}, {0x93, 'O'},  {0x94, 0x99}, {0x95, 'O'},  {0x96, 'U'},  {0x97, 'U'},
      {0xA0, 'A'},  {0xA1, 'I'},  {0xA2, 'O'},  {0xA3, 'U'},  {0xA4, 0xA5},
  };
  for (const Case c : cases) EXPECT_EQ(upperCaseChar(c.lower), c.upper) << int{c.lower};
  // Bytes that are already capitals, and those with no letter case, come back unchanged.
  for (const int same : std::initializer_list<int>{'A', '~', '0', ' ', 0x80, 0x8E, 0x98, 0xA5, 0xE1, 0xFF, 0x00}) {
    EXPECT_EQ(upperCaseChar(static_cast<std::uint8_t>(same)), same) << same;
  }
}

TEST(CodePageCase, LowerCaseIsTheInverseForLettersWithBothForms) {
  // Every byte that `lowerCaseChar` changes must be mapped back by `upperCaseChar`; bytes that
  // only fold upward have no lower form and stay as they are.
  for (int c = 0; c < 256; ++c) {
    const auto ch = static_cast<std::uint8_t>(c);
    const std::uint8_t lower = lowerCaseChar(ch);
    if (lower != ch) {
      EXPECT_EQ(upperCaseChar(lower), ch) << c;
    }
  }
  EXPECT_EQ(lowerCaseChar('Q'), 'q');
  EXPECT_EQ(lowerCaseChar(0x9A), 0x81);
  EXPECT_EQ(lowerCaseChar(0x80), 0x87);
  EXPECT_EQ(lowerCaseChar(0xA5), 0xA4);
  EXPECT_EQ(lowerCaseChar('E'), 'e') << "a plain capital stays plain";
  EXPECT_EQ(lowerCaseChar(0x83), 0x83);
}

}  // namespace
}  // namespace mivora::rud
