// The menus driven by keys: menu mode with F10 and with a bare Alt, Alt with
// a letter, the arrows on the bar and in pull-downs, choosing, Esc, greyed
// entries and top items, and help on the highlighted entry.
#include <gtest/gtest.h>

#include "cpmsrc/keyboard.h"
#include "cpmsrc/menus.h"
#include "menu_test_support.h"

namespace mivora::rud {
namespace {

using MenuKeys = test::MenuFixture;
using test::clientEvents;
using test::shownHelp;

// Gives the key code that each test sends together with KF_ALT for a letter. Being constexpr, it
// can fill the constant inputs table further down. Letters not listed give 0, and no test asks for
// one.
constexpr std::uint16_t altKey(char letter) {
  // Scan codes of the letters used below.
  switch (letter) {
    case 'F': return 0x2100;
    case 'E': return 0x1200;
    case 'T': return 0x1400;
    case 'S': return 0x1F00;
    case 'O': return 0x1800;
    case 'H': return 0x2300;
    case 'Q': return 0x1000;
    default: return 0;
  }
}

// The first F10 enters menu mode and highlights the first top item, File, but opens nothing, so
// the focus stays at the client. The second F10 leaves menu mode and resets the highlight to -1.
// The menu takes F10 before any accelerator sees it.
TEST_F(MenuKeys, F10EntersAndLeavesMenuModeWithoutOpeningAPulldown) {
  ui.key(KEY_F10);
  ui.runUntilIdle();
  EXPECT_TRUE(menuModeActive());
  EXPECT_EQ(highlightedTop(), MENU_FILE);
  EXPECT_EQ(openTop(), 0);
  EXPECT_EQ(queryFocus(), client) << "the focus stays until a pull-down opens";

  ui.key(KEY_F10);
  ui.runUntilIdle();
  EXPECT_FALSE(menuModeActive());
  EXPECT_EQ(highlightedTop(), -1);
  EXPECT_TRUE(keysAtClient().empty());
  EXPECT_TRUE(commands().empty()) << "F10's accelerator entry is never reached";
}

// A bare Alt, pressed and then released with no key in between, toggles menu mode the same way F10
// does.
TEST_F(MenuKeys, BareAltPressedAndReleasedTwiceEntersAndLeaves) {
  ui.key(KEY_ALT_PRESSED, KF_ALT);
  ui.key(KEY_ALT_RELEASED);
  ui.runUntilIdle();
  EXPECT_TRUE(menuModeActive());
  EXPECT_EQ(highlightedTop(), MENU_FILE);
  EXPECT_EQ(openTop(), 0);
  ui.key(KEY_ALT_PRESSED, KF_ALT);
  ui.key(KEY_ALT_RELEASED);
  ui.runUntilIdle();
  EXPECT_FALSE(menuModeActive());
  EXPECT_EQ(openTop(), 0);
  EXPECT_TRUE(keysAtClient().empty());
}

// A release without the press before it (Alt held with another key between)
// must not enter menu mode.
TEST_F(MenuKeys, AltReleasedWithoutPressDoesNothing) {
  // A release with no press recorded before it is ignored.
  ui.key(KEY_ALT_RELEASED);
  ui.runUntilIdle();
  EXPECT_FALSE(menuModeActive());
  ui.key(KEY_ALT_PRESSED, KF_ALT);
  // A key between the press and the release cancels the toggle. Q has no top item, so it goes on
  // to the client as a normal key.
  ui.key(altKey('Q'), KF_ALT);  // no top item
  ui.key(KEY_ALT_RELEASED);
  ui.runUntilIdle();
  EXPECT_FALSE(menuModeActive());
  EXPECT_EQ(keysAtClient(), (std::vector<std::uint16_t>{altKey('Q')}));
}

TEST_F(MenuKeys, AltLetterOpensItsPulldown) {
  struct Case {
    char letter;
    CommandId top;
    CommandId firstEntry;
  };
  // firstEntry is the entry the menu highlights when its pull-down opens.
  const Case cases[] = {{'F', MENU_FILE, CMD_FILE_NEW},     {'E', MENU_EDIT, CMD_EDIT_CUT},
                        {'T', MENU_TRANSFER, CMD_TRANSMIT}, {'S', MENU_SEARCH, CMD_FIND},
                        {'O', MENU_OPTIONS, CMD_OPT_DISPLAY}, {'H', MENU_HELP, CMD_HELP_TOPIC}};
  for (const Case& c : cases) {
    ui.key(altKey(c.letter), KF_ALT);
    ui.runUntilIdle();
    EXPECT_TRUE(menuModeActive()) << c.letter;
    EXPECT_EQ(highlightedTop(), c.top) << c.letter;
    EXPECT_EQ(openTop(), c.top) << c.letter;
    EXPECT_EQ(queryFocus(), pulldownOf(bar, c.top)) << c.letter;
    EXPECT_EQ(sendMessage(queryFocus(), MSG_MENU_QUERYSELID, 0, 0), c.firstEntry) << c.letter;
    EXPECT_EQ(queryModalWindow(), pulldownOf(bar, c.top)) << c.letter;
    // F10 inside an open pull-down closes everything at once and gives the focus back to the
    // client, so each case starts from the same state.
    ui.key(KEY_F10);
    ui.runUntilIdle();
    EXPECT_FALSE(menuModeActive()) << c.letter;
    EXPECT_EQ(openTop(), 0) << c.letter;
    EXPECT_EQ(queryFocus(), client) << c.letter;
    EXPECT_EQ(queryModalWindow(), kNoWindow) << c.letter;
  }
  EXPECT_TRUE(commands().empty());
}

TEST_F(MenuKeys, LetterWithoutTopItemBeepsOnlyInMenuMode) {
  ui.key(altKey('Q'), KF_ALT);
  ui.runUntilIdle();
  // Outside menu mode, an Alt letter with no top item passes through silently.
  EXPECT_EQ(keysAtClient(), (std::vector<std::uint16_t>{altKey('Q')})) << "outside menu mode the key goes on";
  EXPECT_EQ(beeps(), 0);

  ui.key(KEY_F10);
  // In menu mode, a plain letter with no top item beeps and is consumed, so the client still holds
  // only the earlier Alt+Q.
  ui.key(0x1071);  // q
  ui.runUntilIdle();
  EXPECT_TRUE(menuModeActive());
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(keysAtClient().size(), 1u) << "in menu mode the key is taken";

  // In menu mode a plain letter works like Alt with that letter and opens its pull-down.
  ui.key(0x1474);  // t: a plain letter picks a top item in menu mode
  ui.runUntilIdle();
  EXPECT_EQ(openTop(), MENU_TRANSFER);
}

TEST_F(MenuKeys, ArrowsOnTheBarMoveTheHighlightAndWrap) {
  struct Case {
    std::uint16_t key;
    MResult highlighted;
  };
  ui.key(KEY_F10);
  // Trace from File: Left wraps to Help, the last item; Left goes to Options; Right to Help; Right
  // wraps to File. Tab works like Right and Shift-Tab like Left, including the wrap from File to
  // Help.
  const Case steps[] = {{KEY_LEFT, MENU_HELP},      {KEY_LEFT, MENU_OPTIONS}, {KEY_RIGHT, MENU_HELP},
                        {KEY_RIGHT, MENU_FILE},     {KEY_TAB, MENU_EDIT},     {KEY_SHIFT_TAB, MENU_FILE},
                        {KEY_SHIFT_TAB, MENU_HELP}, {KEY_TAB, MENU_FILE}};
  for (const Case& s : steps) {
    ui.key(s.key);
    ui.runUntilIdle();
    EXPECT_EQ(highlightedTop(), s.highlighted) << std::hex << s.key;
    EXPECT_EQ(openTop(), 0) << "only the highlight moves";
  }
  // The walk ends on File, so Right highlights Edit and Down opens it.
  ui.key(KEY_RIGHT);
  ui.key(KEY_DOWN);
  ui.runUntilIdle();
  EXPECT_EQ(openTop(), MENU_EDIT);
}

TEST_F(MenuKeys, UpAndEnterAlsoOpenTheHighlightedItem) {
  // Up and Enter open the highlighted top item just as Down does, and Enter chooses no command.
  // F10 and then Left put the highlight on Help first.
  for (std::uint16_t key : {KEY_UP, KEY_ENTER}) {
    ui.key(KEY_F10);
    ui.key(KEY_LEFT);
    ui.key(key);
    ui.runUntilIdle();
    EXPECT_EQ(openTop(), MENU_HELP) << std::hex << key;
    EXPECT_TRUE(commands().empty());
    // Leaves menu mode so that the next key starts from a closed menu.
    ui.key(KEY_F10);
    ui.runUntilIdle();
  }
}

TEST_F(MenuKeys, LeftAndRightInAPulldownOpenTheNeighbours) {
  struct Case {
    std::uint16_t key;
    CommandId open;
  };
  ui.key(altKey('F'), KF_ALT);
  // In an open pull-down, Left and Right close it and open the neighbour, wrapping as on the bar.
  // The focus moves to each new pull-down in turn.
  const Case steps[] = {{KEY_LEFT, MENU_HELP},       {KEY_LEFT, MENU_OPTIONS}, {KEY_RIGHT, MENU_HELP},
                        {KEY_RIGHT, MENU_FILE},      {KEY_TAB, MENU_EDIT},     {KEY_SHIFT_TAB, MENU_FILE}};
  for (const Case& s : steps) {
    ui.key(s.key);
    ui.runUntilIdle();
    EXPECT_EQ(openTop(), s.open) << std::hex << s.key;
    EXPECT_EQ(highlightedTop(), s.open);
    EXPECT_EQ(queryFocus(), pulldownOf(bar, s.open));
  }
  // The first Esc closes the pull-down, and the second leaves menu mode. The focus returns to the
  // client even though six pull-downs held it in between, so the focus saved is the one from
  // before the first pull-down opened.
  ui.key(KEY_ESC, 0, 1);
  ui.key(KEY_ESC, 0, 1);
  ui.runUntilIdle();
  EXPECT_EQ(queryFocus(), client) << "the focus from before the first pull-down comes back";
}

TEST_F(MenuKeys, UpAndDownSkipSeparatorsAndGreyedEntriesAndWrap) {
  // The second half of the first pair is 1, which lets SETATTR reach an entry and not only top
  // items. Here it greys Merge for the Down steps.
  sendMessage(bar, MSG_MENU_SETATTR, makePair(CMD_FILE_MERGE, 1), makePair(MA_DISABLED, MA_DISABLED));
  struct Case {
    std::uint16_t key;
    CommandId highlighted;
  };
  ui.key(altKey('F'), KF_ALT);
  // From New, Up wraps to Exit and Down wraps back. Down skips the greyed Merge between Open and
  // Save, and skips the separator between Save As and Print. Up retraces the same way.
  const Case steps[] = {
      {KEY_UP, CMD_FILE_EXIT},      // from the first entry to the last
      {KEY_DOWN, CMD_FILE_NEW},     // and back
      {KEY_DOWN, CMD_FILE_OPEN},    //
      {KEY_DOWN, CMD_FILE_SAVE},    // Merge is greyed
      {KEY_DOWN, CMD_FILE_SAVE_AS}, //
      {KEY_DOWN, CMD_FILE_PRINT},   // over a separator
      {KEY_DOWN, CMD_FILE_TRANSLATE},
      {KEY_UP, CMD_FILE_PRINT},
      {KEY_UP, CMD_FILE_SAVE_AS},
  };
  for (const Case& s : steps) {
    ui.key(s.key, 0, 1);
    ui.runUntilIdle();
    EXPECT_EQ(highlightedEntry(MENU_FILE), s.highlighted) << std::hex << s.key;
  }
}

// Keys typed faster than the menu follows are not run on after the release.
TEST_F(MenuKeys, QueuedRepeatsOfAKeyArePurged) {
  ui.key(altKey('F'), KF_ALT);
  ui.runUntilIdle();
  // The three Downs are all queued before any is handled. Only one moves the highlight, from New
  // to Open, because the repeats are dropped.
  ui.key(KEY_DOWN);
  ui.key(KEY_DOWN);
  ui.key(KEY_DOWN);
  ui.runUntilIdle();
  EXPECT_EQ(highlightedEntry(MENU_FILE), CMD_FILE_OPEN);
}

TEST_F(MenuKeys, EnterOrTheHotLetterChoosesAnEntry) {
  struct Key {
    std::uint16_t code;
    std::uint8_t shift;
  };
  struct Case {
    const char* name;
    std::vector<Key> keys;
    CommandId command;
  };
  const Key altF{altKey('F'), KF_ALT};
  // A hot letter matches anywhere in an entry's text, in either case, and also with Alt. In the
  // last case, two Rights open Transfer, and Down moves from Transmit to Receive before Enter.
  const std::vector<Case> cases{
      {"Down and Enter", {altF, {KEY_DOWN, 0}, {KEY_ENTER, 0}}, CMD_FILE_OPEN},
      {"hot letter", {altF, {0x2D78, 0}}, CMD_FILE_EXIT},
      {"hot letter in the middle of the text", {altF, {0x2267, 0}}, CMD_FILE_MANAGE},
      {"hot letter typed upper case", {{altKey('E'), KF_ALT}, {0x2F56, KF_SHIFT}}, CMD_REMOVE_DUPLICATES},
      {"Alt with the entry's hot letter", {{altKey('O'), KF_ALT}, {0x1300, KF_ALT}}, CMD_OPT_FORMATS},
      {"after moving across", {altF, {KEY_RIGHT, 0}, {KEY_RIGHT, 0}, {KEY_DOWN, 0}, {KEY_ENTER, 0}}, CMD_RECEIVE},
  };
  for (const Case& c : cases) {
    // Clears the recorded client events so that commands() sees only this case's output.
    clientEvents().clear();
    for (const Key& k : c.keys) ui.key(k.code, k.shift, 1);
    ui.runUntilIdle();
    // Each way of choosing must send exactly one command and leave the menu fully closed, with the
    // focus and the modal window restored.
    EXPECT_EQ(commands(), (std::vector<MParam>{c.command})) << c.name;
    EXPECT_FALSE(menuModeActive()) << c.name;
    EXPECT_EQ(openTop(), 0) << c.name;
    EXPECT_EQ(queryFocus(), client) << c.name;
    EXPECT_EQ(queryModalWindow(), kNoWindow) << c.name;
  }
}

TEST_F(MenuKeys, EscBacksOutOneLevel) {
  // Esc on an open pull-down closes only the pull-down. Menu mode stays on with Transfer
  // highlighted, and the focus goes back to the client.
  ui.key(altKey('T'), KF_ALT);
  ui.key(KEY_ESC, 0, 1);
  ui.runUntilIdle();
  EXPECT_EQ(openTop(), 0);
  EXPECT_TRUE(menuModeActive());
  EXPECT_EQ(highlightedTop(), MENU_TRANSFER);
  EXPECT_EQ(queryFocus(), client);
  ui.key(KEY_DOWN);
  ui.runUntilIdle();
  EXPECT_EQ(openTop(), MENU_TRANSFER) << "the bar still has the item";
  // One Esc closes the reopened pull-down and the next leaves menu mode. A further Esc then goes
  // to the client.
  ui.key(KEY_ESC, 0, 1);
  ui.key(KEY_ESC, 0, 1);
  ui.runUntilIdle();
  EXPECT_FALSE(menuModeActive());
  EXPECT_EQ(highlightedTop(), -1);
  ui.key(KEY_ESC, 0, 1);
  ui.runUntilIdle();
  EXPECT_EQ(keysAtClient(), (std::vector<std::uint16_t>{KEY_ESC})) << "out of the menu Esc is the window's again";
  EXPECT_TRUE(commands().empty());
}

TEST_F(MenuKeys, GreyedEntryBeepsAndSendsNothing) {
  // Greys Open directly as an entry, with the second half of the pair set to 1.
  sendMessage(bar, MSG_MENU_SETATTR, makePair(CMD_FILE_OPEN, 1), makePair(MA_DISABLED, MA_DISABLED));
  ui.key(altKey('F'), KF_ALT);
  // Typing a greyed entry's hot letter beeps, chooses nothing and leaves the pull-down open.
  ui.key(0x186F);  // o: the greyed entry's letter
  ui.runUntilIdle();
  EXPECT_EQ(beeps(), 1);
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(openTop(), MENU_FILE);

  // A highlight placed by the program still cannot choose a greyed entry: Enter beeps as well. The
  // greyed check happens at the moment of choosing.
  sendMessage(queryFocus(), MSG_MENU_SELECT, CMD_FILE_OPEN, 0);  // highlighted by the program
  ui.key(KEY_ENTER);
  ui.runUntilIdle();
  EXPECT_EQ(beeps(), 2);
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(openTop(), MENU_FILE);
}

// The Edit pull-down greyed as a whole, as the main window does while no
// view is open: its letter does not open it, and its entries cannot be
// chosen even where their own bit is clear.
TEST_F(MenuKeys, GreyedTopItemCannotBeChosen) {
  // ENABLEBITS on a top item returns 1. With this pair, Edit and its first entry, Cut, both read
  // as greyed, while Copy under a cleared bit stays enabled.
  EXPECT_EQ(sendMessage(bar, MSG_MENU_ENABLEBITS, MENU_EDIT, makePair(0x0001, 0xFFFE)), 1);
  EXPECT_EQ(sendMessage(bar, MSG_MENU_QUERYATTR, MENU_EDIT, MA_DISABLED), MA_DISABLED);
  EXPECT_EQ(sendMessage(bar, MSG_MENU_QUERYATTR, makePair(CMD_EDIT_CUT, 1), MA_DISABLED), MA_DISABLED);
  EXPECT_EQ(sendMessage(bar, MSG_MENU_QUERYATTR, makePair(CMD_EDIT_COPY, 1), MA_DISABLED), 0);

  // Alt+E on a greyed top item neither enters menu mode nor opens anything; the key reaches the
  // client.
  ui.key(altKey('E'), KF_ALT);
  ui.runUntilIdle();
  EXPECT_FALSE(menuModeActive());
  EXPECT_EQ(keysAtClient(), (std::vector<std::uint16_t>{altKey('E')}));

  // Reached with the arrows, the greyed pull-down still opens to show its entries.
  ui.key(KEY_F10);
  ui.key(KEY_RIGHT);
  ui.key(KEY_DOWN);
  ui.runUntilIdle();
  EXPECT_EQ(openTop(), MENU_EDIT) << "the arrows still show what it holds";
  ui.key(KEY_DOWN);
  // Choosing under a greyed top item only beeps, even for an entry whose own bit is clear.
  ui.key(KEY_ENTER, 0, 1);
  ui.runUntilIdle();
  EXPECT_EQ(beeps(), 1);
  EXPECT_TRUE(commands().empty());
}

TEST_F(MenuKeys, EnableBitsCountEntriesWithoutSeparators) {
  // Bits 4 and 5 are Select Mode and Edit Record, across the separator.
  sendMessage(bar, MSG_MENU_ENABLEBITS, MENU_EDIT, makePair(0x0030, 0));
  // Setting bits 4 and 5 greys Select Mode and Edit Record only. The entries counted before and
  // after them stay enabled.
  for (CommandId c : {CMD_EDIT_CUT, CMD_EDIT_CLEAR, CMD_DELETE_RECORD}) {
    EXPECT_EQ(sendMessage(bar, MSG_MENU_QUERYATTR, makePair(c, 1), MA_DISABLED), 0) << c;
  }
  for (CommandId c : {CMD_EDIT_SELECT_MODE, CMD_EDIT_RECORD}) {
    EXPECT_EQ(sendMessage(bar, MSG_MENU_QUERYATTR, makePair(c, 1), MA_DISABLED), MA_DISABLED) << c;
  }
  EXPECT_EQ(sendMessage(bar, MSG_MENU_QUERYATTR, MENU_EDIT, MA_DISABLED), 0) << "bit 0 untouched";
  // A zero first half with 0xFFFF as the second half re-enables every counted entry.
  sendMessage(bar, MSG_MENU_ENABLEBITS, MENU_EDIT, makePair(0, 0xFFFF));
  EXPECT_EQ(sendMessage(bar, MSG_MENU_QUERYATTR, makePair(CMD_EDIT_RECORD, 1), MA_DISABLED), 0);
  // For an id that is not a top item, ENABLEBITS returns 0.
  EXPECT_EQ(sendMessage(bar, MSG_MENU_ENABLEBITS, CMD_FILE_OPEN, makePair(1, 0)), 0) << "not a top item";
}

TEST_F(MenuKeys, SetAttrReachesEntriesOnlyWhenAsked) {
  // When the second half of the first pair is 0, only top items are matched. Save is an entry, so
  // nothing changes and the call returns 0.
  EXPECT_EQ(sendMessage(bar, MSG_MENU_SETATTR, makePair(CMD_FILE_SAVE, 0), makePair(MA_CHECKED, MA_CHECKED)), 0);
  EXPECT_EQ(sendMessage(bar, MSG_MENU_QUERYATTR, makePair(CMD_FILE_SAVE, 1), 0xFFFF), 0);
  EXPECT_EQ(sendMessage(bar, MSG_MENU_SETATTR, makePair(CMD_FILE_SAVE, 1), makePair(MA_CHECKED, MA_CHECKED)), 1);
  // A query with mask 0xFFFF returns every attribute bit. The checked mark set on the entry does
  // not show when asked as a top item.
  EXPECT_EQ(sendMessage(bar, MSG_MENU_QUERYATTR, makePair(CMD_FILE_SAVE, 1), 0xFFFF), MA_CHECKED);
  EXPECT_EQ(sendMessage(bar, MSG_MENU_QUERYATTR, makePair(CMD_FILE_SAVE, 0), 0xFFFF), 0);
  // An unknown id returns 0.
  EXPECT_EQ(sendMessage(bar, MSG_MENU_SETATTR, makePair(999, 1), makePair(MA_CHECKED, MA_CHECKED)), 0);
}

TEST_F(MenuKeys, PositionsOfItemsAndEntries) {
  // On the bar, QUERYPOS gives a top item's column. For an id that is not on the bar it gives -1.
  EXPECT_EQ(sendMessage(bar, MSG_MENU_QUERYPOS, MENU_FILE, 0), 1);
  EXPECT_EQ(sendMessage(bar, MSG_MENU_QUERYPOS, MENU_EDIT, 0), 7);
  EXPECT_EQ(sendMessage(bar, MSG_MENU_QUERYPOS, MENU_HELP, 0), 71);
  EXPECT_EQ(sendMessage(bar, MSG_MENU_QUERYPOS, CMD_FILE_OPEN, 0), -1);
  // Column 9 falls inside Edit, which starts at column 7. Column 60 is on the blank part of the
  // bar, so it gives -1.
  EXPECT_EQ(sendMessage(bar, MSG_MENU_IDFROMPOS, 9, 0), MENU_EDIT);
  EXPECT_EQ(sendMessage(bar, MSG_MENU_IDFROMPOS, 75, 0), MENU_HELP);
  EXPECT_EQ(sendMessage(bar, MSG_MENU_IDFROMPOS, 60, 0), -1);
  const WindowHandle file = pulldownOf(bar, MENU_FILE);
  // In a pull-down, positions are rows counted from its box edge. Print at 7 therefore shows on
  // screen row 8, and row 6 is the separator that menu_mouse_test finds on screen row 7.
  EXPECT_EQ(sendMessage(file, MSG_MENU_QUERYPOS, CMD_FILE_PRINT, 0), 7);
  EXPECT_EQ(sendMessage(file, MSG_MENU_IDFROMPOS, 7, 0), CMD_FILE_PRINT);
  EXPECT_EQ(sendMessage(file, MSG_MENU_IDFROMPOS, 6, 0), -1) << "a separator";
}

// F1 asks for help on New, the entry highlighted when File opens. After Down, ? asks for help on
// Open. The help shown for each request is recorded in order.
TEST_F(MenuKeys, F1AndQuestionMarkAskForHelpOnTheHighlightedEntry) {
  ui.key(altKey('F'), KF_ALT);
  ui.key(KEY_F1, 0, 1);
  ui.key(KEY_DOWN, 0, 1);
  ui.key(0x353F, KF_SHIFT, 1);  // ?
  ui.runUntilIdle();
  EXPECT_EQ(helpRequests(), (std::vector<MParam>{CMD_FILE_NEW, CMD_FILE_OPEN}));
  EXPECT_EQ(shownHelp(), (std::vector<std::string>{"MH_FILE_NEW", "DH_FILE_OPEN"}));
  EXPECT_EQ(openTop(), MENU_FILE) << "help leaves the menu open";
  EXPECT_EQ(sendMessage(queryFocus(), MSG_MENU_QUERYSELID, 0, 0), CMD_FILE_OPEN);
}

// The Help pull-down's first entry sends MSG_HELP with 0 and no command, which shows the help
// index.
TEST_F(MenuKeys, TopicEntrySendsHelpWithoutACommand) {
  ui.key(altKey('H'), KF_ALT);
  ui.key(KEY_ENTER, 0, 1);
  ui.runUntilIdle();
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(helpRequests(), (std::vector<MParam>{0}));
  EXPECT_EQ(shownHelp(), (std::vector<std::string>{""})) << "no context: the help index";
  ui.key(altKey('H'), KF_ALT);
  // The hot letter of General is chosen like any other entry, as a command.
  ui.key(0x2267, 0, 1);  // g: General
  ui.runUntilIdle();
  EXPECT_EQ(commands(), (std::vector<MParam>{CMD_HELP_GENERAL}));
}

TEST_F(MenuKeys, ChoosingTheHelpTopItemAsksForItsHighlightedEntry) {
  // MSG_MENU_SELECT on a pull-down moves its highlight. On the bar, with 1 as the second
  // parameter, it chooses the top item and returns 1.
  sendMessage(pulldownOf(bar, MENU_HELP), MSG_MENU_SELECT, CMD_HELP_INDEX, 0);
  EXPECT_EQ(sendMessage(bar, MSG_MENU_SELECT, MENU_HELP, 1), 1);
  ui.runUntilIdle();
  // Choosing Help this way sends a single MSG_HELP carrying the highlighted entry's id and 2. It
  // leaves menu mode.
  ASSERT_EQ(clientEvents().size(), 1u);
  EXPECT_EQ(clientEvents()[0].msg, MSG_HELP);
  EXPECT_EQ(clientEvents()[0].mp1, CMD_HELP_INDEX);
  EXPECT_EQ(clientEvents()[0].mp2, 2);
  EXPECT_FALSE(menuModeActive());
}

// A dialog holds the mouse while it runs: the menus keep out of its keys.
TEST_F(MenuKeys, MenuKeysDoNothingWhileAnotherWindowHoldsTheMouse) {
  // While another window holds the capture, F10, a bare Alt and Alt+F start no menu. Of these,
  // only Alt+F reaches the client.
  setCapture(client);
  ui.key(KEY_F10);
  ui.key(KEY_ALT_PRESSED, KF_ALT);
  ui.key(KEY_ALT_RELEASED);
  ui.key(altKey('F'), KF_ALT);
  ui.runUntilIdle();
  EXPECT_FALSE(menuModeActive());
  EXPECT_EQ(openTop(), 0);
  EXPECT_EQ(keysAtClient(), (std::vector<std::uint16_t>{altKey('F')}));
  // Clears the capture before the test ends.
  setCapture(kNoWindow);
}

TEST_F(MenuKeys, MenuEndClosesEverything) {
  // closeMenus from the program side undoes all menu state: pull-down, highlight, menu mode, focus
  // and modal window.
  ui.key(altKey('S'), KF_ALT);
  ui.runUntilIdle();
  ASSERT_EQ(openTop(), MENU_SEARCH);
  closeMenus();
  ui.runUntilIdle();
  EXPECT_FALSE(menuModeActive());
  EXPECT_EQ(openTop(), 0);
  EXPECT_EQ(highlightedTop(), -1);
  EXPECT_EQ(queryFocus(), client);
  EXPECT_EQ(queryModalWindow(), kNoWindow);
}

}  // namespace
}  // namespace mivora::rud

namespace mivora::rud {
namespace {

// Whatever keys and clicks come in whatever order, the menu's state holds
// together: an open pull-down has the focus and is the modal window; with
// none open neither the focus nor the modal window is left on a pull-down;
// menu mode always has a highlighted top item.
TEST_F(MenuKeys, StateHoldsTogetherUnderAnyKeysAndClicks) {
  // One step of the random walk is either a key with its shift flags or a click.
  struct Input {
    std::uint16_t key;
    std::uint8_t shift;
    int x;  // a click when x >= 0
    int y;
  };
  // Entries with x set to -1 are keys. The rest are clicks at screen cells, on the bar, inside the
  // File pull-down, on the desktop and on the frame below.
  const Input inputs[] = {
      {KEY_F10, 0, -1, 0},       {KEY_ALT_PRESSED, KF_ALT, -1, 0}, {KEY_ALT_RELEASED, 0, -1, 0},
      {altKey('F'), KF_ALT, -1, 0}, {altKey('E'), KF_ALT, -1, 0},  {altKey('H'), KF_ALT, -1, 0},
      {KEY_LEFT, 0, -1, 0},      {KEY_RIGHT, 0, -1, 0},            {KEY_UP, 0, -1, 0},
      {KEY_DOWN, 0, -1, 0},      {KEY_TAB, 0, -1, 0},              {KEY_SHIFT_TAB, 0, -1, 0},
      {KEY_ESC, 0, -1, 0},       {KEY_F1, 0, -1, 0},               {0x1071, 0, -1, 0},  // q
      {KEY_ENTER, 0, -1, 0},     {0x2D78, 0, -1, 0},               {0, 0, 5, 3},        // x, Open
      {0, 0, 3, 0},              {0, 0, 26, 0},                    {0, 0, 75, 0},
      {0, 0, 5, 4},              {0, 0, 5, 7},                     {0, 0, 50, 12},
      {0, 0, 65, 3},             {0, 0, 40, 23},                   {0, 0, 55, 0},
  };
  // Greyed entries and a greyed pull-down on the way.
  sendMessage(bar, MSG_MENU_ENABLEBITS, MENU_EDIT, makePair(0x0001, 0xFFFE));
  // Greys Merge, on top of the greyed Edit pull-down, so that the walk also meets greyed entries.
  sendMessage(bar, MSG_MENU_SETATTR, makePair(CMD_FILE_MERGE, 1), makePair(MA_DISABLED, MA_DISABLED));
  // The fixed seed and the linear congruential step replay the same 600 inputs on every run. The
  // table index takes the seed's upper bits.
  std::uint32_t seed = 12345;
  for (int step = 0; step < 600; ++step) {
    seed = seed * 1103515245u + 12345u;
    const Input& in = inputs[(seed >> 16) % std::size(inputs)];
    if (in.x >= 0) {
      ui.click(in.x, in.y, 1, 100);
    } else {
      ui.key(in.key, in.shift, 1);
    }
    ui.runUntilIdle();
    const CommandId open = openTop();
    // An open pull-down implies menu mode, the focus, the modal window and the highlight, all on
    // that same item.
    if (open != 0) {
      ASSERT_TRUE(menuModeActive()) << step;
      ASSERT_EQ(queryFocus(), pulldownOf(bar, open)) << step;
      ASSERT_EQ(queryModalWindow(), pulldownOf(bar, open)) << step;
      ASSERT_EQ(highlightedTop(), open) << step;
    } else {
      // With nothing open, the focus is back at the client and no modal window is left.
      ASSERT_EQ(queryModalWindow(), kNoWindow) << step;
      ASSERT_EQ(queryFocus(), client) << step;
    }
    // Menu mode always has a highlighted top item. Outside menu mode there is no highlight and
    // nothing open.
    if (menuModeActive()) {
      ASSERT_NE(highlightedTop(), -1) << step;
    } else {
      ASSERT_EQ(highlightedTop(), -1) << step;
      ASSERT_EQ(open, 0) << step;
    }
    // Each click includes its release, so no capture may outlive a step.
    ASSERT_EQ(queryCapture(), kNoWindow) << step;
  }
  // Checks that at least one step along the walk chose a command.
  EXPECT_FALSE(commands().empty()) << "the walk chose something now and then";
}

}  // namespace
}  // namespace mivora::rud
