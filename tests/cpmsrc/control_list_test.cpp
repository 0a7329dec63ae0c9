/*
 * Drives list box controls through the test fixture: each test creates a list, fills it with
 * MSG_LIST_INSERT, then either sends list messages directly or feeds keys, clicks and timer ticks
 * through ui, and checks screen cells, colour roles, queried state and the reports the recorder
 * saw. The ListBoxes helpers wrap the insert and query messages so tests work in item indexes and
 * plain strings. Screen checks after ui input call ui.runUntilIdle first, so queued input and
 * painting are handled before anything is read. The sorting part runs one table of cases through a
 * single parameterised test, then checks a long sort against std::stable_sort.
 */
#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "control_test_support.h"
#include "cpmsrc/control_list.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/windows.h"
#include "startup/memory.h"

namespace mivora::rud::controltest {
namespace {

// Box characters of the single and double borders.
constexpr char kSingleTopLeft = static_cast<char>(0xDA);
constexpr char kDoubleTopLeft = static_cast<char>(0xC9);

class ListBoxes : public ControlTest {
 protected:
  // A list at 2,2 with four item rows (3..6) and 18 text columns (4..21).
  WindowHandle makeList(std::int16_t id, std::uint32_t style, std::string_view title = "", int yExtent = 5) {
    // The position values are a corner and extents rather than sizes: 20 and 5 span columns 2..22
    // and rows 2..7, and the outer cells hold the border.
    return make(CLASS_LISTBOX, id, WS_VISIBLE | WS_TABSTOP | style, title, 2, 2, 20, yExtent);
  }
  // Sends all texts in one message, the pair carrying position then count and the second parameter
  // the array of pointers, which lives until sendMessage returns. Returns the index of the last
  // item added, or -1 when memory runs out.
  static MResult insert(WindowHandle list, std::vector<const char*> texts, int position = -1) {
    return sendMessage(list, MSG_LIST_INSERT, makePair(position, static_cast<int>(texts.size())),
                       reinterpret_cast<MParam>(texts.data()));
  }
  // One insert per text, each appended in turn, so the list keeps the given order.
  static void insertEach(WindowHandle list, std::initializer_list<const char*> texts) {
    for (const char* t : texts) insert(list, {t});
  }
  // The list cuts the text to fit the buffer and ends it with a zero byte, so texts longer than 99
  // characters come back cut.
  static std::string text(WindowHandle list, int index) {
    char buffer[100];
    sendMessage(list, MSG_LIST_QUERYTEXT, makePair(index, sizeof buffer), reinterpret_cast<MParam>(buffer));
    return buffer;
  }
  // Collects every item's text in index order, using the count read once at the start.
  static std::vector<std::string> texts(WindowHandle list) {
    std::vector<std::string> out;
    const int n = static_cast<int>(sendMessage(list, MSG_LIST_QUERYCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) out.push_back(text(list, i));
    return out;
  }
  static int current(WindowHandle list) { return static_cast<int>(sendMessage(list, MSG_LIST_QUERYCURRENT, 0, 0)); }
};

TEST_F(ListBoxes, ShowsBorderMarkerAndItemsAndDoublesTheBorderWhenFocused) {
  const WindowHandle list = makeList(40, 0);
  // The literal is split because a hex escape runs on through every following hex digit and would
  // take in the zeros; the 0x0E byte and what follows it stay in the item but are not drawn.
  insertEach(list, {"Apple", "Banana", "Cherry\x0E" "0000002A"});
  ui.runUntilIdle();
  // Unfocused, the list draws a single border whose top-left corner sits at its own origin 2,2.
  EXPECT_EQ(ui.text(2, 2, 1)[0], kSingleTopLeft);
  // Row 3 is item 0, the current one, with its marker in column 3; the text is padded with spaces
  // across all the text columns.
  EXPECT_TRUE(ui.screenShows(3, 3, {"\x1A" "Apple            ", " Banana", " Cherry           "}))
      << "the record handle after 0x0E is not shown";
  // Column 5 lies inside the text, so it shows the item's colour: the current item has its own
  // role, the next row the plain list role.
  EXPECT_EQ(attrAt(5, 3), role(ROLE_LIST_CURRENT));
  EXPECT_EQ(attrAt(5, 4), role(ROLE_LIST));

  // Focus changes both the border characters and the border colour.
  setFocus(list);
  ui.runUntilIdle();
  EXPECT_EQ(ui.text(2, 2, 1)[0], kDoubleTopLeft);
  EXPECT_EQ(attrAt(2, 2), role(ROLE_LIST_MARKED)) << "the focused border colour";
  EXPECT_EQ(text(list, 2), "Cherry\x0E" "0000002A") << "the whole text is kept";
}

TEST_F(ListBoxes, CurrentItemHighlightedOnlyWhileFocusedWhenAsked) {
  // With LS_CURRENTWHENFOCUSED the current item keeps the plain list colour until the list takes
  // the focus.
  const WindowHandle list = makeList(40, LS_CURRENTWHENFOCUSED);
  insertEach(list, {"Apple", "Banana"});
  ui.runUntilIdle();
  EXPECT_EQ(attrAt(5, 3), role(ROLE_LIST));
  setFocus(list);
  ui.runUntilIdle();
  EXPECT_EQ(attrAt(5, 3), role(ROLE_LIST_CURRENT));
}

TEST_F(ListBoxes, MultipleSelectionMarkersAndColours) {
  const WindowHandle list = makeList(40, LS_MULTIPLE);
  insertEach(list, {"Alpha", "Beta", "Gamma", "Delta"});
  // A second parameter of 1 selects, so items 0 and 2 become selected and item 3 only marked. All
  // three take the marked colour, but only selected items get a marker character, and item 0, both
  // current and selected, gets one of its own.
  sendMessage(list, MSG_LIST_SELECT, 0, 1);
  sendMessage(list, MSG_LIST_SELECT, 2, 1);
  sendMessage(list, MSG_LIST_SETMARK, 3, 1);
  ui.runUntilIdle();
  EXPECT_TRUE(ui.screenShows(3, 3, {"\x10" "Alpha", " Beta", ">Gamma", " Delta"}));
  EXPECT_EQ(attrAt(5, 3), role(ROLE_LIST_CURRENT_MARKED));
  EXPECT_EQ(attrAt(5, 5), role(ROLE_LIST_MARKED));
  EXPECT_EQ(attrAt(5, 6), role(ROLE_LIST_MARKED)) << "marked";
  setFocus(list);
  // After Down, item 0 keeps its selection marker and the current marker moves to item 1.
  type({kDown});
  EXPECT_TRUE(ui.screenShows(3, 3, {">Alpha", "\x1A" "Beta"}));
}

TEST_F(ListBoxes, TwoColumnsPutEvenIndexesLeftAndOddRight) {
  // Items run across rows: index i sits in row i / 2, left when even and right when odd, so a0 and
  // b1 share row 3 and e4 starts row 5 alone.
  const WindowHandle list = makeList(40, LS_TWOCOLUMNS);
  insertEach(list, {"a0", "b1", "c2", "d3", "e4"});
  setFocus(list);
  ui.runUntilIdle();
  // Two columns of nine cells from column 3.
  EXPECT_TRUE(ui.screenShows(3, 3, {"\x1A" "a0      " " b1", " c2      " " d3", " e4"}));
  // Keys the list has no move for are handed on, which recorder().passedKeys records; that vector
  // keeps growing through the test, so each expectation lists every key passed so far.
  type({kRight});
  EXPECT_EQ(current(list), 1);
  EXPECT_TRUE(recorder().passedKeys.empty());
  type({kRight});
  EXPECT_EQ(current(list), 1);
  EXPECT_EQ(recorder().passedKeys, (std::vector<PassedKey>{{list, kRight}})) << "Right only from the left column";
  // Down adds two to the index so the column stays the same: 1 becomes 3.
  type({kDown});
  EXPECT_EQ(current(list), 3) << "Down moves by a row of two";
  type({kLeft});
  EXPECT_EQ(current(list), 2);
  type({kLeft});
  EXPECT_EQ(current(list), 2);
  EXPECT_EQ(recorder().passedKeys, (std::vector<PassedKey>{{list, kRight}, {list, kLeft}}))
      << "Left from the left column goes on";
}

TEST_F(ListBoxes, TitleSitsInTheTopBorderAndItemsStartARowLower) {
  // LS_TITLE gives up one of the four item rows: the title is drawn into the top border between
  // two frame characters and row 3 stays empty.
  const WindowHandle list = makeList(40, LS_TITLE, "Topics");
  insertEach(list, {"First"});
  ui.runUntilIdle();
  EXPECT_NE(ui.row(2).find("\xB4Topics\xC3"), std::string::npos) << ui.row(2);
  EXPECT_TRUE(ui.screenShows(3, 4, {"\x1A" "First"}));
  EXPECT_TRUE(ui.screenShows(3, 3, {"      "}));
}

TEST_F(ListBoxes, MovesReportCursorAndSingleSelectionAlsoSelect) {
  // In a single-selection list each move reports LN_SELECT with the new index and 1, then
  // LN_CURSOR with the index; the third Down starts on the last item, so it adds no reports.
  const WindowHandle single = makeList(40, 0);
  insertEach(single, {"a", "b", "c"});
  setFocus(single);
  type({kDown, kDown, kDown, kUp});
  EXPECT_EQ(recorder().reports,
            (std::vector<Report>{control(40, LN_SELECT, makeIndexPair(1, 1)), control(40, LN_CURSOR, 1),
                                 control(40, LN_SELECT, makeIndexPair(2, 1)), control(40, LN_CURSOR, 2),
                                 control(40, LN_SELECT, makeIndexPair(1, 1)), control(40, LN_CURSOR, 1)}))
      << "the third Down moved nothing and reported nothing";

  // Clearing limits the second half's expectations to the second list. In LS_MULTIPLE lists a move
  // reports only LN_CURSOR: Down gives 1, Home gives 0.
  recorder().reports.clear();
  const WindowHandle multiple = make(CLASS_LISTBOX, 41, WS_VISIBLE | LS_MULTIPLE, "", 30, 2, 20, 5);
  insertEach(multiple, {"a", "b", "c"});
  setFocus(multiple);
  type({kDown, kHome});
  EXPECT_EQ(recorder().reports, (std::vector<Report>{control(41, LN_CURSOR, 1), control(41, LN_CURSOR, 0)}));
}

TEST_F(ListBoxes, MovingByOneRepaintsTheTwoRowsConcernedOnly) {
  const WindowHandle list = makeList(40, 0);
  insertEach(list, {"a", "b", "c"});
  setFocus(list);
  ui.runUntilIdle();
  // Painting after the focus change has finished, so any dirty area below comes from the key
  // alone.
  ASSERT_TRUE(isEmptyRect(dirtyRect()));
  // MSG_CHAR is sent straight to the list rather than queued, so no update runs before the dirty
  // area is read; the pair carries the key's high byte.
  sendMessage(list, MSG_CHAR, makePair(0, kDown & 0xFF00), kDown);
  // With make's extent convention, 3,3,18,1 covers columns 3..21 of rows 3 and 4: the old and the
  // new current row, marker column included, border excluded.
  EXPECT_EQ(dirtyRect(), (Rect{3, 3, 18, 1}));
}

TEST_F(ListBoxes, KeypadDigitsWithNumLockMoveLikeArrows) {
  const WindowHandle list = makeList(40, 0);
  insertEach(list, {"a", "b", "c"});
  setFocus(list);
  // Two presses of the first code and one of the second end on item 1, as Down, Down, Up would
  // from item 0.
  type({0x5032, 0x5032, 0x4838});
  EXPECT_EQ(current(list), 1);
}

TEST_F(ListBoxes, EnterReportsThenGoesOnUnlessTheListKeepsIt) {
  const WindowHandle list = makeList(40, 0);
  // The second list, with LS_KEEPENTER, sits at column 30 so the two lists do not overlap.
  const WindowHandle keeper = make(CLASS_LISTBOX, 41, WS_VISIBLE | LS_KEEPENTER, "", 30, 2, 20, 5);
  insertEach(list, {"a", "b"});
  insertEach(keeper, {"a", "b"});
  setFocus(list);
  type({kDown});
  // Clearing the sequence drops the Down's events, leaving only those caused by Enter.
  recorder().sequence.clear();
  type({kEnter});
  EXPECT_EQ(recorder().of(40, LN_ENTER), (std::vector<Report>{control(40, LN_ENTER, 1)}));
  EXPECT_EQ(recorder().passedKeys, (std::vector<PassedKey>{{list, kEnter}}));
  // The report comes first; the default procedure then presses the default button.
  EXPECT_EQ(recorder().sequence, (std::vector<std::string>{"control 40 5", "key " + std::to_string(kEnter)}));

  recorder().passedKeys.clear();
  setFocus(keeper);
  type({kEnter});
  EXPECT_EQ(recorder().of(41, LN_ENTER).size(), 1u);
  EXPECT_TRUE(recorder().passedKeys.empty());
}

TEST_F(ListBoxes, PageKeysQueuedDuringAPageMoveAreDropped) {
  const WindowHandle list = makeList(40, 0);
  // Forty items give ten pages of four rows.
  for (int i = 0; i < 40; ++i) insert(list, {"item"});
  setFocus(list);
  // Three presses arrive together: the first pages, the other two were
  // queued before its update and are dropped.
  ui.key(kPgDn);
  ui.key(kPgDn);
  ui.key(kPgDn);
  ui.runUntilIdle();
  // Only the first press counts: current moves from 0 to 4 and the view shows 4..7.
  EXPECT_EQ(current(list), 4);
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYVISIBLE, 0, 0), makeIndexPair(4, 7));
  // A press after the marker came back pages again; so does another key.
  ui.key(kPgDn, 0, 100);
  ui.runUntilIdle();
  EXPECT_EQ(current(list), 8);
  // PgDn pages from 8 to 12; the PgUp queued behind it is not dropped, so it pages back and 8 is
  // current again.
  ui.key(kPgDn, 0, 100);
  ui.key(kPgUp);
  ui.runUntilIdle();
  EXPECT_EQ(current(list), 8);
}

TEST_F(ListBoxes, PageEndAndHomeMoves) {
  const WindowHandle list = makeList(40, 0);
  for (int i = 0; i < 10; ++i) insert(list, {"item"});
  setFocus(list);
  // From item 1 a page moves four items, to 5; the next page would reach 13 and is held at the
  // last item, 9, with the view on the last four rows, 6..9.
  type({kDown});
  ui.key(kPgDn, 0, 100);
  ui.runUntilIdle();
  EXPECT_EQ(current(list), 5);
  ui.key(kPgDn, 0, 100);
  ui.runUntilIdle();
  EXPECT_EQ(current(list), 9);
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYVISIBLE, 0, 0), makeIndexPair(6, 9));
  // Home and End go to the two ends, and Home also scrolls the view back to 0..3.
  type({kHome});
  EXPECT_EQ(current(list), 0);
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYVISIBLE, 0, 0), makeIndexPair(0, 3));
  type({kEnd});
  EXPECT_EQ(current(list), 9);
}

TEST_F(ListBoxes, SpaceAndShiftArrowsSelectInMultipleSelectionLists) {
  const WindowHandle list = makeList(40, LS_MULTIPLE);
  insertEach(list, {"a", "b", "c", "d", "e"});
  setFocus(list);
  // Space toggles the current item's selection in an LS_MULTIPLE list and reports it with
  // LN_SELECT.
  type({kSpace});
  EXPECT_EQ(recorder().of(40, LN_SELECT), (std::vector<Report>{control(40, LN_SELECT, makeIndexPair(0, 1))}));
  recorder().reports.clear();
  // Plain Down moves without selecting, to item 2; Shift+Down then selects from item 2 on,
  // reporting 2, 3 and 4, so four items, 0 and 2..4, are selected.
  type({kDown, kDown});
  ui.key(kDown, kShift);
  ui.key(kDown, kShift);
  ui.runUntilIdle();
  // The anchor is the item where the Shift selection started.
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYSELCOUNT, 0, 0), 4);
  EXPECT_EQ(recorder().of(40, LN_SELECT),
            (std::vector<Report>{control(40, LN_SELECT, makeIndexPair(2, 1)), control(40, LN_SELECT, makeIndexPair(3, 1)),
                                 control(40, LN_SELECT, makeIndexPair(4, 1))}));
  // Shift+Up moves current from 4 back to 3, leaving 0, 2 and 3 selected.
  ui.key(kUp, kShift);
  ui.runUntilIdle();
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYFLAGS, 4, 0), 0) << "moving back gives up the far item";
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYSELCOUNT, 0, 0), 3);

  // MSG_LIST_QUERYSEL finds the next selected index after the first parameter, or before it when
  // the second is 1, and -1 when there is none: from -1 forward the first is 0, after 0 comes 2,
  // after 3 none, before 5 comes 3, before 2 comes 0, before 0 none.
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYSEL, -1, 0), 0);
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYSEL, 0, 0), 2);
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYSEL, 3, 0), -1);
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYSEL, 5, 1), 3);
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYSEL, 2, 1), 0);
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYSEL, 0, 1), -1);
}

TEST_F(ListBoxes, SpaceMovesDownInSingleSelectionLists) {
  const WindowHandle list = makeList(40, 0);
  insertEach(list, {"a", "b"});
  setFocus(list);
  type({kSpace});
  EXPECT_EQ(current(list), 1);
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYSEL, 0, 0), 1) << "the current item is the selection";
}

TEST_F(ListBoxes, InsertPositionsAndAppends) {
  const WindowHandle list = makeList(40, 0);
  // Each insert returns the index its item took: b appends at 0, a goes in front at 0, d asked for
  // 7 with only two items lands at 2, and c at 2 pushes d to 3.
  EXPECT_EQ(insert(list, {"b"}), 0);
  EXPECT_EQ(insert(list, {"a"}, 0), 0);
  EXPECT_EQ(insert(list, {"d"}, 7), 2) << "beyond the end appends";
  EXPECT_EQ(insert(list, {"c"}, 2), 2);
  // Two items appended to four land at 4 and 5, and 5, the last, comes back.
  EXPECT_EQ(insert(list, {"e", "f"}, 0), 5) << "several items always append";
  EXPECT_EQ(texts(list), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
  // MSG_LIST_DELETE returns the count left; an index past the end removes nothing and returns the
  // same five.
  EXPECT_EQ(sendMessage(list, MSG_LIST_DELETE, 1, 0), 5);
  EXPECT_EQ(sendMessage(list, MSG_LIST_DELETE, 9, 0), 5);
  EXPECT_EQ(texts(list), (std::vector<std::string>{"a", "c", "d", "e", "f"}));
  EXPECT_EQ(sendMessage(list, MSG_LIST_DELETEALL, 0, 0), 0);
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYCOUNT, 0, 0), 0);
}

TEST_F(ListBoxes, InsertWithoutMemoryLeavesTheListUnchanged) {
  const WindowHandle list = makeList(40, 0);
  insertEach(list, {"a", "b"});
  // The three-item insert fails as a whole and adds none; memory is reset before reading back so
  // the read-back runs with normal allocation.
  startup::failNextAllocations(1);
  EXPECT_EQ(insert(list, {"x", "y", "z"}), -1);
  startup::resetMemory();
  EXPECT_EQ(texts(list), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ListBoxes, QueryTextCutsToTheBufferSize) {
  const WindowHandle list = makeList(40, 0);
  insertEach(list, {"abcdef"});
  char buffer[4] = {'?', '?', '?', '?'};
  // A buffer of four holds three characters and the end byte; the return is the count copied.
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYTEXT, makePair(0, 4), reinterpret_cast<MParam>(buffer)), 3);
  EXPECT_STREQ(buffer, "abc");
  // An index past the last item returns -1 and leaves an empty string in the buffer.
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYTEXT, makePair(5, 4), reinterpret_cast<MParam>(buffer)), -1);
  EXPECT_STREQ(buffer, "");
}

TEST_F(ListBoxes, ScrollBarShowsWhileTheItemsDoNotFit) {
  const WindowHandle list = makeList(40, 0);
  // The list creates its scroll bar as a child with ID_LIST_SCROLLBAR and keeps it hidden while
  // all items fit the four rows.
  const WindowHandle bar = windowFromId(list, ID_LIST_SCROLLBAR);
  ASSERT_NE(bar, kNoWindow);
  insertEach(list, {"1", "2", "3", "4"});
  EXPECT_EQ(windowRecord(bar)->style & WS_VISIBLE, 0u);
  // A fifth item no longer fits, so the bar turns visible; it is drawn on the right border column
  // 22, its end cells on item rows 3 and 6.
  insertEach(list, {"5"});
  EXPECT_NE(windowRecord(bar)->style & WS_VISIBLE, 0u);
  ui.runUntilIdle();
  EXPECT_EQ(ui.text(22, 3, 1), "\x18");
  EXPECT_EQ(ui.text(22, 6, 1), "\x19");
  // Deleting back to four items hides the bar again.
  sendMessage(list, MSG_LIST_DELETE, 0, 0);
  EXPECT_EQ(windowRecord(bar)->style & WS_VISIBLE, 0u);
}

TEST_F(ListBoxes, SetCurrentScrollsIntoViewAndReportsSelect) {
  const WindowHandle list = makeList(40, 0);
  for (int i = 0; i < 20; ++i) insert(list, {"item"});
  // Setting item 12 while 0..3 are shown scrolls just enough to bring it to the bottom row, so the
  // view becomes 9..12, and reports LN_SELECT as a key move would.
  sendMessage(list, MSG_LIST_SETCURRENT, 12, 0);
  EXPECT_EQ(current(list), 12);
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYVISIBLE, 0, 0), makeIndexPair(9, 12));
  EXPECT_EQ(recorder().of(40, LN_SELECT), (std::vector<Report>{control(40, LN_SELECT, makeIndexPair(12, 1))}));
}

TEST_F(ListBoxes, ClickSelectsAndFocusesAndDoubleClickEnters) {
  const WindowHandle list = makeList(40, 0);
  insertEach(list, {"a", "b", "c"});
  // Row 5 is item 2, as rows 3..6 hold items 0..3; a single click focuses the list and makes the
  // item current without an Enter report.
  ui.click(6, 5);
  ui.runUntilIdle();
  EXPECT_EQ(queryFocus(), list);
  EXPECT_EQ(current(list), 2);
  EXPECT_TRUE(recorder().of(40, LN_ENTER).empty());
  // The 1000 keeps this click apart from the one before; the next click follows at once, so the
  // two make a double click on item 1.
  ui.click(6, 4, 1, 1000);
  ui.click(6, 4);
  ui.runUntilIdle();
  EXPECT_EQ(current(list), 1);
  EXPECT_EQ(recorder().of(40, LN_ENTER), (std::vector<Report>{control(40, LN_ENTER, 1)}));
  EXPECT_EQ(recorder().passedKeys, (std::vector<PassedKey>{{list, kEnter}})) << "then acts like Enter";
}

TEST_F(ListBoxes, ClickTogglesSelectionInMultipleSelectionLists) {
  const WindowHandle list = makeList(40, LS_MULTIPLE);
  insertEach(list, {"a", "b", "c"});
  // Clicks toggle: item 1 on, item 2 on, item 1 off again; the 1000 keeps each click from pairing
  // with the one before it.
  ui.click(6, 4);
  ui.click(6, 5, 1, 1000);
  ui.click(6, 4, 1, 1000);
  ui.runUntilIdle();
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYFLAGS, 1, 0), 0);
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYFLAGS, 2, 0), LIF_SELECTED);
}

TEST_F(ListBoxes, HoldingTheButtonBelowTheListScrollsEachTick) {
  const WindowHandle list = makeList(40, 0);
  for (int i = 0; i < 20; ++i) insert(list, {"item"});
  // Pressing on item 0 captures the pointer; held below the list at row 12, each tick moves the
  // current item down by one, so five ticks reach 5.
  ui.press(6, 3);
  ui.move(6, 12);
  ui.runUntilIdle();
  for (int tick = 0; tick < 5; ++tick) ui.advanceTicks(1);
  EXPECT_EQ(current(list), 5);
  // Held above the list, at row 0, each tick moves up: two ticks from 5 give 3.
  ui.move(6, 0);
  ui.runUntilIdle();
  for (int tick = 0; tick < 2; ++tick) ui.advanceTicks(1);
  EXPECT_EQ(current(list), 3);
  // After the release, ticks no longer move the item and the capture is given up.
  ui.release(6, 0);
  ui.runUntilIdle();
  ui.advanceTicks(3);
  EXPECT_EQ(current(list), 3);
  EXPECT_EQ(queryCapture(), kNoWindow);
}

TEST_F(ListBoxes, ViewOnlyListsScrollWithoutACurrentItemBar) {
  // LS_VIEWONLY lists draw no marker and no current colour; Down and Home move the view instead of
  // an item.
  const WindowHandle list = makeList(40, LS_VIEWONLY);
  for (const char* t : {"line 0", "line 1", "line 2", "line 3", "line 4", "line 5"}) insert(list, {t});
  setFocus(list);
  ui.runUntilIdle();
  EXPECT_TRUE(ui.screenShows(3, 3, {" line 0"}));
  EXPECT_EQ(attrAt(5, 3), role(ROLE_LIST));
  type({kDown});
  EXPECT_TRUE(ui.screenShows(3, 3, {" line 1", " line 2", " line 3", " line 4"}));
  // Six items in four rows: the view's first row can reach 2 at most, so the extra Downs do
  // nothing.
  type({kDown, kDown, kDown});
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYVISIBLE, 0, 0), makeIndexPair(2, 5)) << "the view stops at the last page";
  type({kHome});
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYVISIBLE, 0, 0), makeIndexPair(0, 3));
}

TEST_F(ListBoxes, ScrollBarStepsMoveTheList) {
  const WindowHandle list = makeList(40, 0);
  for (int i = 0; i < 20; ++i) insert(list, {"item"});
  ui.runUntilIdle();
  // With 20 items in four rows the bar is shown, and its down arrow moves the current item by one.
  ui.click(22, 6);  // the down arrow
  ui.runUntilIdle();
  EXPECT_EQ(current(list), 1);
  // Dragging the thumb to the end of the track.
  ui.press(22, 4, 1, 1000);
  ui.move(22, 5);
  ui.release(22, 5);
  ui.runUntilIdle();
  EXPECT_EQ(current(list), 19);
}

TEST_F(ListBoxes, AParentMayDestroyTheListWhileItReports) {
  // Down, Enter and PgDn each send a report; the handler destroys the list inside that report, and
  // the test checks the key's handling ends with the list gone. Each round makes a new list,
  // reusing id 40.
  for (const std::uint16_t key : {kDown, kEnter, kPgDn}) {
    const WindowHandle list = makeList(40, 0);
    for (int i = 0; i < 10; ++i) insert(list, {"item"});
    setFocus(list);
    recorder().onReport = [list](const Report&) { destroyWindow(list); };
    ui.key(key, 0, 100);
    ui.runUntilIdle();
    EXPECT_FALSE(isWindowInUse(list)) << key;
    // Cleared so the handler, bound to this round's list, is not called for later reports.
    recorder().onReport = nullptr;
  }
}

// Sorting.
struct SortCase {
  const char* name;
  std::vector<const char*> items;
  // 0 sorts ascending; LIST_SORT_DESCENDING and LIST_SORT_OWNER change the order or the
  // comparison.
  int order;
  // Items before this index stay where they are.
  int first;
  // Each text is compared from this character on; a text shorter than that compares as empty.
  int columnOffset;
  // At most this many characters are compared; texts equal that far keep their input order.
  int maxCharacters;
  std::vector<std::string> sorted;
};
// Lets gtest name a failing case by its name instead of printing the struct's bytes.
void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

// Owner comparison given to the list: negative when a is shorter, zero for equal lengths; the
// third argument is not used.
int byLength(const char* a, const char* b, int) {
  return static_cast<int>(std::strlen(a)) - static_cast<int>(std::strlen(b));
}

// Only the LIST_SORT_OWNER row follows byLength; the others show the list's own comparison, since
// pear before banana does not follow by length. Ties keep input order: ab and abc are both empty
// from column 3, and abz, aby, abx share the two compared characters. In
// EqualThroughTheTableThenByByte the texts rank equal through the table and ea comes first because
// 0x65 is below 0x82, so the final byte comparison is unsigned.
const SortCase kSortCases[] = {
    {"AscendingByByteValue", {"pear", "Apple", "banana", "apple"}, 0, 0, 0, 80, {"Apple", "apple", "banana", "pear"}},
    {"Descending", {"pear", "Apple", "banana", "apple"}, LIST_SORT_DESCENDING, 0, 0, 80,
     {"pear", "banana", "apple", "Apple"}},
    {"AccentedLettersSortWithTheirBaseLetter", {"ez", "\x82t\x82", "ea"}, 0, 0, 0, 80, {"ea", "\x82t\x82", "ez"}},
    {"EqualThroughTheTableThenByByte", {"\x82" "a", "ea"}, 0, 0, 0, 80, {"ea", "\x82" "a"}},
    {"FromAColumnOffset", {"1. pear", "2. apple", "3. fig"}, 0, 0, 3, 80, {"2. apple", "3. fig", "1. pear"}},
    {"OffsetBeyondAShortText", {"abcd", "ab", "abc"}, 0, 0, 3, 80, {"ab", "abc", "abcd"}},
    {"AtMostTheGivenCharacters", {"abz", "aby", "abx"}, 0, 0, 0, 2, {"abz", "aby", "abx"}},
    {"FromTheFirstIndexOn", {"z", "y", "b", "a"}, 0, 2, 0, 80, {"z", "y", "a", "b"}},
    {"OwnersComparison", {"ccc", "a", "bb"}, LIST_SORT_OWNER, 0, 0, 80, {"a", "bb", "ccc"}},
};

class ListSort : public ListBoxes, public ::testing::WithParamInterface<SortCase> {};

TEST_P(ListSort, Orders) {
  const SortCase& c = GetParam();
  const WindowHandle list = makeList(40, 0);
  for (const char* t : c.items) insert(list, {t});
  // The comparison function goes in as the first parameter of MSG_LIST_SETCOMPARE; it is set for
  // every row, but only LIST_SORT_OWNER rows are ordered by it.
  sendMessage(list, MSG_LIST_SETCOMPARE, reinterpret_cast<MParam>(&byLength), 0);
  // The first pair holds order flags and first index, the second the column offset and character
  // limit.
  sendMessage(list, MSG_LIST_SORT, makePair(c.order, c.first), makePair(c.columnOffset, c.maxCharacters));
  EXPECT_EQ(texts(list), c.sorted);
}

// Each instance is named by its row's name, which serves as a test name as it holds only letters.
INSTANTIATE_TEST_SUITE_P(Table, ListSort, ::testing::ValuesIn(kSortCases),
                         [](const ::testing::TestParamInfo<SortCase>& row) { return std::string(row.param.name); });

TEST_F(ListBoxes, SortOrdersALongListAndTheFlagsTravelWithTheirItems) {
  const WindowHandle list = makeList(40, 0);
  std::vector<std::string> words;
  // A fixed seed with the well-known linear congruential constants gives the same 300 lowercase
  // four-letter words on every run; bits 16 and up pick each letter.
  std::uint32_t seed = 7;
  for (int i = 0; i < 300; ++i) {
    std::string w;
    for (int k = 0; k < 4; ++k) {
      seed = seed * 1103515245u + 12345u;
      w += static_cast<char>('a' + (seed >> 16) % 26);
    }
    words.push_back(w);
    insert(list, {w.c_str()});
  }
  // Item 17 is marked before sorting; afterwards the item flagged LIF_MARKED has to hold word 17's
  // text, showing the flag moved with its item.
  sendMessage(list, MSG_LIST_SETMARK, 17, 1);
  sendMessage(list, MSG_LIST_SORT, makePair(0, 0), makePair(0, 80));
  std::vector<std::string> expected = words;
  // For lowercase letters std::stable_sort gives plain byte order, which the list's ascending sort
  // matches, duplicates included.
  std::stable_sort(expected.begin(), expected.end());
  EXPECT_EQ(texts(list), expected);
  int markedAt = -1;
  for (int i = 0; i < 300; ++i) {
    if (sendMessage(list, MSG_LIST_QUERYFLAGS, i, 0) == LIF_MARKED) markedAt = i;
  }
  ASSERT_GE(markedAt, 0);
  EXPECT_EQ(text(list, markedAt), words[17]);
}

}  // namespace
}  // namespace mivora::rud::controltest
