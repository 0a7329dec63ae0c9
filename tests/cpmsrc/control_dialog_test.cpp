// The controls inside a real modal dialog, built from a template and driven
// by keys and the mouse through the default window procedure.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/window_system.h"
#include "cpmsrc/windows.h"
#include "startup/memory.h"
#include "support/rud_harness.h"

namespace mivora::rud {
namespace {

constexpr std::int16_t kTemplate = 300;
constexpr std::int16_t kName = 20;
constexpr std::int16_t kItems = 30;
constexpr std::int16_t kDaily = 41;
constexpr std::int16_t kWeekly = 42;
constexpr std::int16_t kMonthly = 43;
constexpr std::int16_t kBeep = 50;

constexpr std::uint16_t kEnter = 0x1C0D;
constexpr std::uint16_t kEsc = 0x011B;
constexpr std::uint16_t kTab = 0x0F09;
constexpr std::uint16_t kDown = 0x5000;
constexpr std::uint16_t kSpace = 0x3920;

// The frame at 10,3; items are placed relative to it.
const DialogRecord kTable[] = {
    {9, CLASS_FRAME, 7, " Items ", WS_VISIBLE | FS_ERASE | FS_BORDER | FS_TITLE | FS_CLOSEBOX | FS_MODAL, 10, 3, 50, 16,
     kTemplate},
    {0, CLASS_STATIC, 6, "~Name:", WS_VISIBLE | WS_GROUP | SS_HOTKEYS, 2, 1, 6, 0, DID_UNADDRESSED},
    {0, CLASS_ENTRY, 0, nullptr, WS_VISIBLE | WS_TABSTOP | WS_GROUP, 9, 1, 20, 0, kName},
    {0, CLASS_LISTBOX, 5, "Items", WS_VISIBLE | WS_TABSTOP | WS_GROUP | LS_TITLE, 2, 3, 20, 7, kItems},
    // The template gives the tab stop to Daily but the check to Weekly.
    {0, CLASS_CHECKBOX, 6, "~Daily", WS_VISIBLE | WS_TABSTOP | WS_GROUP | CBS_RADIO, 26, 3, 12, 0, kDaily},
    {0, CLASS_CHECKBOX, 7, "~Weekly", WS_VISIBLE | CBS_RADIO | CBS_CHECKED, 26, 4, 12, 0, kWeekly},
    {0, CLASS_CHECKBOX, 8, "~Monthly", WS_VISIBLE | CBS_RADIO, 26, 5, 12, 0, kMonthly},
    {0, CLASS_CHECKBOX, 5, "~Beep", WS_VISIBLE | WS_TABSTOP | WS_GROUP, 26, 7, 12, 0, kBeep},
    {0, CLASS_BUTTON, 3, "~OK", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFAULT, 2, 13, 11, 0, DID_OK},
    {0, CLASS_BUTTON, 7, "~Cancel", WS_VISIBLE | WS_TABSTOP, 20, 13, 11, 0, DID_CANCEL},
    {0, 0, 0, nullptr, 0, 0, 0, 0, 0, kTemplateTableEnd},
};

// What the dialog procedure saw.
struct DialogLog {
  std::vector<std::string> controls;  // "<id> <code> <data>"
  std::vector<std::int16_t> focusAtKeys;
  std::string nameAtEnd;
  std::vector<bool> radiosAtEnd;  // checked: Daily, Weekly, Monthly
  std::vector<bool> tabStopsAtEnd;
};
DialogLog gLog;

std::string entryText(WindowHandle field) {
  char* copy = reinterpret_cast<char*>(sendMessage(field, MSG_EDIT_QUERYTEXT, 0, 0));
  if (copy == nullptr) return "";
  std::string text(copy);
  startup::release(copy);
  return text;
}

MResult itemsDialogProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg == MSG_CREATE) {
    const MResult r = defDialogProc(hwnd, msg, mp1, mp2);
    const char* names[] = {"first", "second", "third"};
    sendMessage(windowFromId(hwnd, kItems), MSG_LIST_INSERT, makePair(-1, 3), reinterpret_cast<MParam>(names));
    return r;
  }
  if (msg == MSG_CONTROL) {
    const int id = lowSigned(mp1);
    const int code = highSigned(mp1);
    gLog.controls.push_back(std::to_string(id) + " " + std::to_string(code) + " " + std::to_string(mp2));
    if ((id == DID_OK || id == DID_CANCEL) && code == BN_CLICKED) {
      gLog.nameAtEnd = entryText(windowFromId(hwnd, kName));
      gLog.radiosAtEnd.clear();
      gLog.tabStopsAtEnd.clear();
      for (std::int16_t radio : {kDaily, kWeekly, kMonthly}) {
        const WindowHandle h = windowFromId(hwnd, radio);
        gLog.radiosAtEnd.push_back(sendMessage(h, MSG_BUTTON_QUERYCHECK, 0, 0) == 1);
        gLog.tabStopsAtEnd.push_back((windowRecord(h)->style & WS_TABSTOP) != 0);
      }
      dismissDialog(hwnd, id);
    }
    return 1;
  }
  return defDialogProc(hwnd, msg, mp1, mp2);
}

void noteFocus(const QueuedMessage& m) {
  if (m.msg != MSG_CHAR) return;
  const WindowRecord* w = windowRecord(queryFocus());
  gLog.focusAtKeys.push_back(w != nullptr ? w->id : 0);
}

class ControlsInADialog : public ::testing::Test {
 protected:
  ControlsInADialog() {
    gLog = DialogLog{};
    setDialogTemplateTable(kTable);
  }
  ~ControlsInADialog() override { setDialogTemplateTable(nullptr); }

  int run() {
    const MessageHook previous = setMessageHook(noteFocus);
    const int result = dialogBox(kDesktop, kDesktop, itemsDialogProc, 0, kTemplate, 0);
    setMessageHook(previous);
    return result;
  }
  void keys(std::initializer_list<std::uint16_t> codes) {
    for (std::uint16_t k : codes) ui.key(k);
  }

  testing::RudHarness ui;
};

TEST_F(ControlsInADialog, EnterInTheListReportsThenPressesTheDefaultButton) {
  keys({kTab, kDown, kEnter});
  EXPECT_EQ(run(), DID_OK);
  EXPECT_EQ(gLog.focusAtKeys, (std::vector<std::int16_t>{kName, kItems, kItems}));
  EXPECT_EQ(gLog.controls, (std::vector<std::string>{"30 1 " + std::to_string(makeIndexPair(1, 1)), "30 4 1", "30 5 1", "-5 1 0"}))
      << "LN_SELECT and LN_CURSOR for the move, LN_ENTER, then OK's click once";
}

TEST_F(ControlsInADialog, TypedTextAndEnterInTheField) {
  for (char c : std::string("abc")) ui.key(static_cast<std::uint8_t>(c));
  ui.key(kEnter);
  EXPECT_EQ(run(), DID_OK);
  EXPECT_EQ(gLog.nameAtEnd, "abc");
  ASSERT_GE(gLog.controls.size(), 2u);
  EXPECT_EQ(gLog.controls[gLog.controls.size() - 2], "20 3 0") << "EN_ENTER before the click";
}

TEST_F(ControlsInADialog, TabEntersTheRadioGroupAtItsCheckedButton) {
  // Name, list, then the radio group at Weekly; Down to Monthly, Space
  // checks it; Tab leaves the group for Beep; Esc cancels.
  keys({kTab, kTab, kDown, kSpace, kTab, kEsc});
  EXPECT_EQ(run(), DID_CANCEL);
  EXPECT_EQ(gLog.focusAtKeys, (std::vector<std::int16_t>{kName, kItems, kWeekly, kMonthly, kMonthly, kBeep}));
  EXPECT_EQ(gLog.radiosAtEnd, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(gLog.tabStopsAtEnd, (std::vector<bool>{false, false, true}));
}

TEST_F(ControlsInADialog, MnemonicsReachTheControls) {
  // Alt+B toggles Beep from the field; "c" typed in the list presses Cancel.
  ui.key(0x3000, KF_ALT);
  ui.key(kTab);
  ui.key(kTab);
  ui.key('c');
  EXPECT_EQ(run(), DID_CANCEL);
  ASSERT_FALSE(gLog.controls.empty());
  EXPECT_EQ(gLog.controls.front(), "50 1 1");
  EXPECT_EQ(gLog.controls.back(), "-4 1 0");
}

// Typed ahead: the letter's radio button is checked before the Enter that
// follows it closes the dialog.
TEST_F(ControlsInADialog, AMnemonicActsBeforeTheKeysTypedAfterIt) {
  ui.key(0x3200, KF_ALT);  // Alt+M: Monthly
  ui.key(kEnter);
  EXPECT_EQ(run(), DID_OK);
  EXPECT_EQ(gLog.radiosAtEnd, (std::vector<bool>{false, false, true}));
}

// A paste longer than the queue takes at once arrives whole and in order,
// with the key typed after it; typed keys may be refused when busy, pasted
// ones are not.
TEST_F(ControlsInADialog, ALongPasteArrivesWhole) {
  std::string pasted;
  for (int i = 0; i < 120; ++i) pasted += static_cast<char>('a' + i % 26);
  for (char c : pasted) ui.key(static_cast<std::uint16_t>(static_cast<unsigned char>(c)), platform::kPastedFlag);
  ui.key(kEnter);
  EXPECT_EQ(run(), DID_OK);
  EXPECT_EQ(gLog.nameAtEnd, pasted);
}

TEST_F(ControlsInADialog, ClicksReachTheControlsThroughTheFrame) {
  // Double click on "second" (list at 12,6; its items from row 8).
  ui.click(14, 9);
  ui.click(14, 9);
  EXPECT_EQ(run(), DID_OK);
  EXPECT_NE(std::find(gLog.controls.begin(), gLog.controls.end(), "30 5 1"), gLog.controls.end());

  gLog = DialogLog{};
  ui.click(32, 16, 1, 1000);  // Cancel
  EXPECT_EQ(run(), DID_CANCEL);
}

// A dialog whose OK stays open (it asks something, or runs another dialog)
// and that leaves the list's reports to the default procedure, as most do:
// one Enter or double click in the list presses OK exactly once.
int gOkClicks = 0;
bool gListKeepsEnter = false;

MResult stayingDialogProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg == MSG_CREATE) {
    const MResult r = itemsDialogProc(hwnd, msg, mp1, mp2);
    if (gListKeepsEnter) windowRecord(windowFromId(hwnd, kItems))->style |= LS_KEEPENTER;
    return r;
  }
  if (msg == MSG_CONTROL && highSigned(mp1) == BN_CLICKED && lowSigned(mp1) == DID_OK) {
    ++gOkClicks;
    return 1;
  }
  if (msg == MSG_CONTROL && highSigned(mp1) == BN_CLICKED && lowSigned(mp1) == DID_CANCEL) {
    dismissDialog(hwnd, DID_CANCEL);
    return 1;
  }
  return defDialogProc(hwnd, msg, mp1, mp2);
}

TEST_F(ControlsInADialog, EnterOrADoubleClickInTheListPressesTheDefaultButtonOnce) {
  struct Case {
    const char* name;
    bool keepsEnter;
    bool doubleClick;
  };
  const Case cases[] = {
      {"Enter", false, false},
      {"double click", false, true},
      {"Enter in a list that keeps it", true, false},
      {"double click in a list that keeps Enter", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gOkClicks = 0;
    gListKeepsEnter = c.keepsEnter;
    if (c.doubleClick) {
      ui.click(14, 9);
      ui.click(14, 9);
    } else {
      keys({kTab, kDown, kEnter});
    }
    ui.key(kEsc, 0, 1000);
    EXPECT_EQ(dialogBox(kDesktop, kDesktop, stayingDialogProc, 0, kTemplate, 0), DID_CANCEL);
    EXPECT_EQ(gOkClicks, 1);
  }
  gListKeepsEnter = false;
}

TEST_F(ControlsInADialog, DrawsTheControlsWithTheDefaultButtonEmphasised) {
  ui.key(kEsc);
  static std::vector<std::string> rows;
  rows.clear();
  const MessageHook previous = setMessageHook([](const QueuedMessage&) {
    updateScreen();
    if (!rows.empty()) return;
    for (int y = 3; y <= 19; ++y) {
      std::string row;
      for (int x = 0; x < 80; ++x) row += static_cast<char>(screen().shadow[static_cast<std::size_t>(y * 80 + x)].ch);
      rows.push_back(row);
    }
  });
  EXPECT_EQ(dialogBox(kDesktop, kDesktop, itemsDialogProc, 0, kTemplate, 0), DID_CANCEL);
  setMessageHook(previous);
  ASSERT_EQ(rows.size(), 17u);
  EXPECT_EQ(rows[1].substr(12, 28), "Name:  [" + std::string(19, '\xFA') + "]");
  EXPECT_NE(rows[3].find("Items"), std::string::npos);
  EXPECT_EQ(rows[5].substr(13, 6), "\x1A" "first");
  EXPECT_EQ(rows[3].substr(36, 9), "( ) Daily");
  EXPECT_EQ(rows[4].substr(36, 10), "(x) Weekly");
  EXPECT_EQ(rows[7].substr(36, 8), "[ ] Beep");
  EXPECT_EQ(rows[13].substr(12, 12), "<<   OK   >>");
  EXPECT_EQ(rows[13].substr(30, 12), "<  Cancel  >");
}

}  // namespace
}  // namespace mivora::rud
