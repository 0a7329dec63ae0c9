/*
 * Tests the entry field class. A table of key sequences runs as parameterised cases, each
 * comparing the text, cursor and selection that control::entryFieldView reports afterwards; a
 * selectionStart of -1 means no selection. The EntryField tests cover drawing, scrolling,
 * EN_CHANGE and EN_ENTER reports, keys passed on, and capacity of fixed and growing fields. They
 * also cover the MSG_EDIT_ messages. Focusing a field selects all its text and puts the cursor
 * behind the last character, and many cases start from that state.
 */
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "control_test_support.h"
#include "cpmsrc/control_entry.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/windows.h"
#include "startup/memory.h"

namespace mivora::rud::controltest {
namespace {

using control::entryFieldView;

// One keystroke: the key code and its shift state, zero by default so a table row can write just
// {kLeft}.
struct Key {
  std::uint16_t code;
  std::uint8_t shift = 0;
};

// A key sequence typed into a focused field, and what the field holds after it.
struct KeyCase {
  const char* name;
  const char* initial;
  std::vector<Key> keys;
  const char* text;
  // Cursor position as a character index, 0 before the first character and the text length behind
  // the last.
  int cursor;
  int selectionStart;  // -1: no selection
  // The end is exclusive: three Shift+Right from Home give 0..3, covering three characters.
  int selectionEnd;
};
// Google Test uses this overload to print a failing parameter, so a failure names its row instead
// of dumping the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class EntryKeys : public ControlTest, public ::testing::WithParamInterface<KeyCase> {};

// Field "hello world" (11 characters), 20 cells shown, capacity 125.  The
// focus selects everything and puts the cursor behind the last character.
const KeyCase kKeyCases[] = {
    {"FocusSelectsAll", "hello world", {}, "hello world", 11, 0, 11},
    {"LeftDropsSelectionAndMoves", "hello world", {{kLeft}, {kLeft}}, "hello world", 9, -1, -1},
    {"LeftStopsAtStart", "ab", {{kHome}, {kLeft}}, "ab", 0, -1, -1},
    {"RightStopsAtEnd", "ab", {{kRight}, {kRight}}, "ab", 2, -1, -1},
    {"HomeAndEnd", "hello world", {{kHome}, {kRight}, {kEnd}}, "hello world", 11, -1, -1},
    {"CtrlHomeAndCtrlEnd", "hello world", {{kCtrlHome}}, "hello world", 0, -1, -1},
    {"ShiftRightExtendsFromAnchor", "hello world", {{kHome}, {kRight, kShift}, {kRight, kShift}, {kRight, kShift}},
     "hello world", 3, 0, 3},
    {"ShiftLeftBackOverAnchor", "hello world", {{kHome}, {kRight}, {kRight}, {kRight, kShift}, {kLeft, kShift},
                                                {kLeft, kShift}, {kLeft, kShift}},
     "hello world", 0, 0, 2},
    {"ShiftEndSelectsToEnd", "hello world", {{kHome}, {kRight}, {kEnd, kShift}}, "hello world", 11, 1, 11},
    {"ShiftHomeSelectsToStart", "hello world", {{kEnd}, {kLeft}, {kHome, kShift}}, "hello world", 0, 0, 10},
    {"CtrlRightToNextWord", "hello  big world", {{kHome}, {kCtrlRight}}, "hello  big world", 7, -1, -1},
    {"CtrlRightTwiceToThirdWord", "hello  big world", {{kHome}, {kCtrlRight}, {kCtrlRight}}, "hello  big world", 11,
     -1, -1},
    {"CtrlRightFromLastWordToEnd", "hello world", {{kHome}, {kCtrlRight}, {kCtrlRight}}, "hello world", 11, -1, -1},
    {"CtrlLeftToStartOfWordBefore", "hello  big world", {{kEnd}, {kCtrlLeft}}, "hello  big world", 11, -1, -1},
    {"CtrlLeftFromInsideWord", "hello world", {{kEnd}, {kLeft}, {kLeft}, {kCtrlLeft}}, "hello world", 6, -1, -1},
    {"CtrlLeftOverBlanks", "hello  big", {{kHome}, {kCtrlRight}, {kCtrlLeft}}, "hello  big", 0, -1, -1},
    {"ShiftCtrlRightSelectsWord", "hello world", {{kHome}, {kCtrlRight, kShift | kCtrl}}, "hello world", 6, 0, 6},
    {"TypingReplacesSelection", "hello world", {{'X'}}, "X", 1, -1, -1},
    {"TypingInsertsAtCursor", "hello", {{kHome}, {kRight}, {'X'}}, "hXello", 2, -1, -1},
    {"BackspaceDropsSelectionAndDeletesBeforeCursor", "hello world", {{kBackspace}}, "hello worl", 10, -1, -1},
    {"BackspaceDeletesBeforeCursor", "hello", {{kHome}, {kRight}, {kRight}, {kBackspace}}, "hllo", 1, -1, -1},
    {"BackspaceAtStartDoesNothing", "hello", {{kHome}, {kBackspace}}, "hello", 0, -1, -1},
    {"DelDeletesSelection", "hello world", {{kHome}, {kRight, kShift}, {kRight, kShift}, {kDel}}, "llo world", 0, -1,
     -1},
    {"DelDeletesAtCursor", "hello", {{kHome}, {kDel}}, "ello", 0, -1, -1},
    {"DelAtEndDoesNothing", "hello", {{kEnd}, {kDel}}, "hello", 5, -1, -1},
    {"DelWithWholeTextSelectedEmpties", "hello", {{kDel}}, "", 0, -1, -1},
    {"CtrlBackspaceEmpties", "hello world", {{kHome}, {kRight}, {kCtrlBackspace}}, "", 0, -1, -1},
    {"CtrlSpaceDoesNotType", "hello", {{kEnd}, {kSpace, kCtrl}}, "hello", 5, -1, -1},
    {"AltLettersDoNotType", "hello", {{kEnd}, {0x1E00, kAlt}}, "hello", 5, -1, -1},
    {"CodePageCharacterTypes", "", {{0x0082}}, "\x82", 1, -1, -1},
};

TEST_P(EntryKeys, SequenceLeavesTextCursorAndSelection) {
  const KeyCase& c = GetParam();
  const WindowHandle field = make(CLASS_ENTRY, 10, WS_VISIBLE | WS_TABSTOP, c.initial, 5, 5, 21, 0);
  setFocus(field);
  for (const Key& k : c.keys) ui.key(k.code, k.shift);
  ui.runUntilIdle();
  const auto view = entryFieldView(field);
  ASSERT_TRUE(view.has_value());
  EXPECT_EQ(view->text, c.text);
  EXPECT_EQ(view->cursor, c.cursor);
  EXPECT_EQ(view->selectionStart, c.selectionStart);
  EXPECT_EQ(view->selectionEnd, c.selectionEnd);
}

// Each row's name becomes the test name, so names must stay unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, EntryKeys, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& row) { return std::string(row.param.name); });

class EntryField : public ControlTest {
 protected:
  // MSG_EDIT_QUERYTEXT answers a copy that the caller frees with startup::release. A null answer
  // becomes "<no memory>" so that a text comparison fails visibly.
  std::string queryText(WindowHandle field) {
    char* copy = reinterpret_cast<char*>(sendMessage(field, MSG_EDIT_QUERYTEXT, 0, 0));
    if (copy == nullptr) return "<no memory>";
    std::string text(copy);
    startup::release(copy);
    return text;
  }
  // The answer is 1 when the text was stored and 0 when the field could not get memory.
  MResult setText(WindowHandle field, const char* text) {
    EditText given{0, text};
    return sendMessage(field, MSG_EDIT_SETTEXT, reinterpret_cast<MParam>(&given), 0);
  }
};

// Width 9 shows eight cells between the brackets: abc and five fill characters.
TEST_F(EntryField, ShowsBracketsTextAndFillInTheFocusedColours) {
  const WindowHandle field = make(CLASS_ENTRY, 10, WS_VISIBLE | WS_TABSTOP, "abc", 5, 5, 9, 0);
  ui.runUntilIdle();
  EXPECT_TRUE(ui.screenShows(5, 5, {"[abc\xFA\xFA\xFA\xFA\xFA]"}));
  EXPECT_EQ(attrAt(6, 5), role(ROLE_ENTRY));

  setFocus(field);
  // End then Left puts the cursor at index 2, which is drawn in column 5 + 1 + 2 = 8.
  type({kEnd, kLeft});
  EXPECT_EQ(attrAt(6, 5), role(ROLE_ENTRY_FOCUSED));
  EXPECT_EQ(ui.console().cursorX(), 8);
  EXPECT_EQ(ui.console().cursorY(), 5);
  // Home and Right put the cursor on b, and Shift+Right then selects it. Column 7 (index 1) takes
  // the selection role, while the a in column 6 keeps the focused role.
  type({kHome, kRight}, 0);
  type({kRight}, kShift);
  // "b" is selected.
  EXPECT_EQ(attrAt(7, 5), role(ROLE_ENTRY_SELECTION));
  EXPECT_EQ(attrAt(6, 5), role(ROLE_ENTRY_FOCUSED));
}

TEST_F(EntryField, PasswordShowsStars) {
  // One star is drawn per character, and the fill still marks the unused cells.
  make(CLASS_ENTRY, 10, WS_VISIBLE | ES_PASSWORD, "secret", 0, 3, 9, 0);
  ui.runUntilIdle();
  EXPECT_TRUE(ui.screenShows(0, 3, {"[******\xFA\xFA]"}));
}

TEST_F(EntryField, LongTextScrollsToKeepTheCursorShown) {
  // Width 6 shows five cells.
  const WindowHandle field = make(CLASS_ENTRY, 10, WS_VISIBLE, "abcdefghijklmnop", 0, 3, 6, 0);
  setFocus(field);
  type({kHome});
  EXPECT_TRUE(ui.screenShows(0, 3, {"[abcde]"}));
  type({kEnd});
  // Five cells: the cursor cell behind "p" is the last one.
  EXPECT_TRUE(ui.screenShows(0, 3, {"[mnop\xFA]"}));
  // 12 = 16 characters + 1 cursor cell − 5 cells shown.
  EXPECT_EQ(entryFieldView(field)->firstVisible, 12);
}

// Only edits report. x and Backspace report once each, while Del at the end does not. The first
// Ctrl+Backspace empties the text and reports; the second finds it empty and reports nothing.
TEST_F(EntryField, ChangesReportEnChangeAndMovesDoNot) {
  const WindowHandle field = make(CLASS_ENTRY, 10, WS_VISIBLE, "ab", 0, 3, 20, 0);
  setFocus(field);
  type({kHome, kRight, kEnd, kLeft});
  EXPECT_TRUE(recorder().of(10, EN_CHANGE).empty());
  type({'x', kBackspace, kEnd, kDel});
  EXPECT_EQ(recorder().of(10, EN_CHANGE).size(), 2u) << "the Del at the end changed nothing";
  type({kCtrlBackspace, kCtrlBackspace});
  EXPECT_EQ(recorder().of(10, EN_CHANGE).size(), 3u);
}

// Both fields report EN_ENTER, but only the plain one also passes the Enter on, logged as a
// PassedKey with the field's handle.
TEST_F(EntryField, EnterReportsAndIsPassedOnUnlessTheFieldKeepsIt) {
  const WindowHandle plain = make(CLASS_ENTRY, 10, WS_VISIBLE, "", 0, 3, 20, 0);
  const WindowHandle keeper = make(CLASS_ENTRY, 11, WS_VISIBLE | ES_KEEPENTER, "", 0, 5, 20, 0);
  setFocus(plain);
  type({kEnter});
  EXPECT_EQ(recorder().of(10, EN_ENTER).size(), 1u);
  EXPECT_EQ(recorder().passedKeys, (std::vector<PassedKey>{{plain, kEnter}}));

  recorder().passedKeys.clear();
  setFocus(keeper);
  type({kEnter});
  EXPECT_EQ(recorder().of(11, EN_ENTER).size(), 1u);
  EXPECT_TRUE(recorder().passedKeys.empty());
}

TEST_F(EntryField, NavigationKeysArePassedOn) {
  const WindowHandle field = make(CLASS_ENTRY, 10, WS_VISIBLE, "ab", 0, 3, 20, 0);
  setFocus(field);
  type({kTab, kUp, kDown});
  // The 0x0F00 code with kShift is passed on like the other three keys and leaves the text alone.
  ui.key(0x0F00, kShift);
  ui.runUntilIdle();
  EXPECT_EQ(recorder().passedKeys,
            (std::vector<PassedKey>{{field, kTab}, {field, kUp}, {field, kDown}, {field, 0x0F00}}));
  EXPECT_EQ(entryFieldView(field)->text, "ab");
}

TEST_F(EntryField, CapacityOfFixedAndGrowingFields) {
  // A fixed field holds one character less than its 20 cells show.
  const WindowHandle fixed = make(CLASS_ENTRY, 10, WS_VISIBLE | ES_FIXED, "", 0, 3, 21, 0);
  // A growing field's capacity does not depend on its width.
  const WindowHandle growing = make(CLASS_ENTRY, 11, WS_VISIBLE, "", 0, 5, 21, 0);
  EXPECT_EQ(entryFieldView(fixed)->capacity, 19);
  EXPECT_EQ(entryFieldView(growing)->capacity, control::kEntryDefaultCapacity);

  setFocus(fixed);
  // Of the 26 letters only the first 19, a through s, fit.
  typeText("abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(entryFieldView(fixed)->text, "abcdefghijklmnopqrs") << "typing stops at the capacity";
}

TEST_F(EntryField, SetTextCutsAFixedFieldAndGrowsAnother) {
  // 22 columns: 21 cells shown, capacity 20.
  const WindowHandle fixed = make(CLASS_ENTRY, 10, WS_VISIBLE | ES_FIXED, "", 0, 3, 22, 0);
  const WindowHandle growing = make(CLASS_ENTRY, 11, WS_VISIBLE, "", 0, 5, 22, 0);
  const std::string longText(200, 'q');
  // 200 characters: 20 distinct ones, then 180 q, so the place where the fixed field cut the text
  // shows in its contents.
  const std::string text = "0123456789abcdefghij" + longText.substr(20);

  EXPECT_EQ(setText(fixed, text.c_str()), 1);
  EXPECT_EQ(queryText(fixed), "0123456789abcdefghij");
  EXPECT_EQ(entryFieldView(fixed)->capacity, 20);

  EXPECT_EQ(setText(growing, text.c_str()), 1);
  EXPECT_EQ(queryText(growing), text);
  // The growing field's capacity rises to the text's length.
  EXPECT_EQ(entryFieldView(growing)->capacity, 200);
}

TEST_F(EntryField, SetTextStartsAtTheBeginningAndKeepsASelectionWhole) {
  const WindowHandle field = make(CLASS_ENTRY, 10, WS_VISIBLE, "old text", 0, 3, 10, 0);
  // Focusing selects everything, so the new 21-character text ends up wholly selected as 0..21,
  // with cursor and view back at the start.
  setFocus(field);  // everything selected
  setText(field, "a new and longer text");
  ui.runUntilIdle();
  auto view = entryFieldView(field);
  EXPECT_EQ(view->cursor, 0);
  EXPECT_EQ(view->firstVisible, 0);
  EXPECT_EQ(view->selectionStart, 0);
  EXPECT_EQ(view->selectionEnd, 21);

  type({kEnd});
  setText(field, "short");
  view = entryFieldView(field);
  EXPECT_EQ(view->selectionStart, -1) << "without a selection none is made";
  EXPECT_EQ(view->cursor, 0);
}

TEST_F(EntryField, SetTextWithoutMemoryLeavesTheTextAndAnswersZero) {
  const WindowHandle field = make(CLASS_ENTRY, 10, WS_VISIBLE, "kept", 0, 3, 10, 0);
  const std::string longText(300, 'z');
  // The allocator is told to fail, so the 300-character text cannot be stored. resetMemory undoes
  // this before later tests.
  startup::failNextAllocations(1);
  EXPECT_EQ(setText(field, longText.c_str()), 0);
  EXPECT_EQ(queryText(field), "kept");
  startup::resetMemory();
}

// SETLIMIT empties the text in both cases. A growing field takes any new limit, while a fixed one
// only shrinks. Width 10 gives the fixed field 8, just as width 21 gave 19.
TEST_F(EntryField, SetLimitEmptiesAndChangesCapacityExceptGrowingAFixedField) {
  const WindowHandle growing = make(CLASS_ENTRY, 10, WS_VISIBLE, "abc", 0, 3, 10, 0);
  const WindowHandle fixed = make(CLASS_ENTRY, 11, WS_VISIBLE | ES_FIXED, "abc", 0, 5, 10, 0);
  EXPECT_EQ(sendMessage(growing, MSG_EDIT_SETLIMIT, 5, 0), 1);
  EXPECT_EQ(entryFieldView(growing)->text, "");
  EXPECT_EQ(entryFieldView(growing)->capacity, 5);
  setFocus(growing);
  typeText("1234567");
  EXPECT_EQ(entryFieldView(growing)->text, "12345");
  EXPECT_EQ(sendMessage(growing, MSG_EDIT_SETLIMIT, 300, 0), 1);
  EXPECT_EQ(entryFieldView(growing)->capacity, 300);

  EXPECT_EQ(sendMessage(fixed, MSG_EDIT_SETLIMIT, 50, 0), 1);
  EXPECT_EQ(entryFieldView(fixed)->capacity, 8) << "a fixed field does not grow";
  EXPECT_EQ(entryFieldView(fixed)->text, "");
  EXPECT_EQ(sendMessage(fixed, MSG_EDIT_SETLIMIT, 3, 0), 1);
  EXPECT_EQ(entryFieldView(fixed)->capacity, 3) << "but it shrinks";
}

TEST_F(EntryField, SetSelectionOnlyWhileFocusedAndClearHomesTheCursor) {
  const WindowHandle field = make(CLASS_ENTRY, 10, WS_VISIBLE, "hello world", 0, 3, 20, 0);
  // Unfocused, SETSEL answers 0 and makes no selection. Once focused, makePair(1, 3) shows in the
  // view as 1..4.
  EXPECT_EQ(sendMessage(field, MSG_EDIT_SETSEL, makePair(1, 3), 0), 0);
  EXPECT_EQ(entryFieldView(field)->selectionStart, -1);
  setFocus(field);
  EXPECT_EQ(sendMessage(field, MSG_EDIT_SETSEL, makePair(1, 3), 0), 1);
  EXPECT_EQ(entryFieldView(field)->selectionStart, 1);
  EXPECT_EQ(entryFieldView(field)->selectionEnd, 4);
  sendMessage(field, MSG_EDIT_CLEAR, 0, 0);
  EXPECT_EQ(entryFieldView(field)->text, "");
  EXPECT_EQ(entryFieldView(field)->cursor, 0);
}

TEST_F(EntryField, ClickPlacesTheCursorWithoutSelectingAndDragSelects) {
  // The bracket sits at column 10 and the text starts at 11. A click at 13 therefore lands on
  // index 2, and a drag from 12 to 16 selects 1..5.
  const WindowHandle field = make(CLASS_ENTRY, 10, WS_VISIBLE, "hello world", 10, 3, 20, 0);
  ui.click(13, 3);  // on the "l" at position 2
  ui.runUntilIdle();
  EXPECT_EQ(queryFocus(), field);
  EXPECT_EQ(entryFieldView(field)->cursor, 2);
  EXPECT_EQ(entryFieldView(field)->selectionStart, -1);

  ui.press(12, 3);
  ui.move(16, 3);
  ui.release(16, 3);
  ui.runUntilIdle();
  EXPECT_EQ(entryFieldView(field)->selectionStart, 1);
  EXPECT_EQ(entryFieldView(field)->selectionEnd, 5);
}

// Five cells show a 20-character text. The press at 11 puts the cursor at 0, and moving far to the
// right changes nothing by itself. Each tick then moves the cursor one further: after seven ticks
// it is at 7, selected from 0, with the view at 3 so the cursor is in the last cell.
TEST_F(EntryField, DragBeyondTheRightEndScrollsEachTickWhileHeld) {
  const WindowHandle field = make(CLASS_ENTRY, 10, WS_VISIBLE, "abcdefghijklmnopqrst", 10, 3, 6, 0);
  ui.press(11, 3);
  ui.move(20, 3);
  ui.runUntilIdle();
  EXPECT_EQ(entryFieldView(field)->cursor, 0);
  for (int tick = 1; tick <= 7; ++tick) ui.advanceTicks(1);
  auto view = entryFieldView(field);
  EXPECT_EQ(view->cursor, 7);
  EXPECT_EQ(view->selectionStart, 0);
  EXPECT_EQ(view->firstVisible, 3);
  ui.release(20, 3);
  ui.runUntilIdle();
  ui.advanceTicks(3);
  EXPECT_EQ(entryFieldView(field)->cursor, 7) << "the release stops the scrolling";
}

}  // namespace
}  // namespace mivora::rud::controltest
