/*
 * Tests list boxes with LS_OWNERITEMS, whose owner supplies the item texts. The fixture gives the
 * list a set number of slots with MSG_LIST_SETSTORAGE, the total with MSG_LIST_SETCOUNT and loads
 * blocks with MSG_LIST_FILL. The list tracks its loaded range, read through control::listOf. When
 * the current item nears the edge of that range, it sends LN_NEEDITEMS with a first index and a
 * count, the count negative when items before the range are wanted. answerRequests makes the
 * recorder fill each request, so the list and an owner run together over long scrolls.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "control_test_support.h"
#include "cpmsrc/control_list.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/windows.h"

namespace mivora::rud::controltest {
namespace {

using control::listOf;

constexpr std::int16_t kList = 513;

// Zero padding keeps every text eight characters long, the width the screen checks read.
std::string itemText(int index) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "Item %03d", index);
  return buffer;
}

// A list whose owner supplies the items: four visible rows, slots for
// `rows` items, and `count` items in all, of which none is loaded yet.
class OwnerList : public ControlTest {
 protected:
  // With no storage pointer the list takes the slots itself; each slot holds up to 20 characters.
  WindowHandle makeOwnerList(int rows, int count, std::uint32_t style = 0) {
    list = make(CLASS_LISTBOX, kList, WS_VISIBLE | WS_TABSTOP | LS_OWNERITEMS | style, "", 2, 2, 20, 5);
    EXPECT_EQ(sendMessage(list, MSG_LIST_SETSTORAGE, makePair(rows, 20), 0), 1);
    sendMessage(list, MSG_LIST_SETCOUNT, count, 0);
    return list;
  }
  // Loads items first.. first+count-1, as one block.
  void fill(int first, int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back(itemText(first + i));
    // Pointers are taken only once texts is complete, since growing it could move the strings they
    // point into.
    std::vector<const char*> pointers;
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    sendMessage(list, MSG_LIST_FILL, makeIndexPair(first, count), reinterpret_cast<MParam>(pointers.data()));
  }
  // Answers each request as a record view does: moving down a block from the
  // first index, moving up one item at a time from the last downwards.
  void answerRequests() {
    // A positive count asks for count items from first. A negative one asks for
    // first..first−count−1, loaded one at a time from the last down: need(33, −7) fills 39, 38 and
    // so on to 33.
    recorder().needItems = [this](WindowHandle, int first, int count) {
      if (count > 0) {
        fill(first, count);
        return;
      }
      for (int i = first - count - 1; i >= first; --i) fill(i, 1);
    };
  }
  std::pair<int, int> loaded() const { return {listOf(list)->firstLoaded, listOf(list)->lastLoaded}; }
  std::vector<Report> requests() const { return recorder().of(kList, LN_NEEDITEMS); }
  static Report need(int first, int count) { return control(kList, LN_NEEDITEMS, makeIndexPair(first, count)); }
  int current() const { return static_cast<int>(sendMessage(list, MSG_LIST_QUERYCURRENT, 0, 0)); }

  WindowHandle list = kNoWindow;
};

TEST_F(OwnerList, StorageSizeCountsTheTextAndTheItemRecord) {
  makeOwnerList(12, 100);
  // 12 rows of 91 characters take 96 bytes each: the text plus 5.
  EXPECT_EQ(sendMessage(list, MSG_LIST_STORAGESIZE, makePair(12, 91), 0), 12 * 96);
  EXPECT_EQ(sendMessage(list, MSG_LIST_STORAGESIZE, makePair(3, 0), 0), 3 * (19 + 5)) << "0: the list's width";
}

TEST_F(OwnerList, LoadedRangeFollowsEachFill) {
  struct Fill {
    int first;
    int count;
    int firstLoaded;
    int lastLoaded;
    const char* why;
  };
  // Ten slots bound the range. Row 3: 20..29 joined with 30..34 would be fifteen items, so the
  // start rises to 25 and 25..34 remains.
  const Fill fills[] = {
      {20, 10, 20, 29, "the first block is the range"},
      {25, 3, 20, 29, "a block inside changes nothing"},
      {30, 5, 25, 34, "a block past the end extends it, the start rises to keep ten"},
      {35, 1, 26, 35, "so does a block right after it"},
      {25, 1, 25, 34, "a block just before becomes the start"},
      {60, 4, 60, 63, "a block apart replaces the range"},
      {50, 20, 60, 69, "a block longer than the slots keeps its last ten"},
      {58, 2, 58, 67, "a block before that reaches the range"},
      {56, 1, 56, 56, "a block before that leaves a gap replaces the range"},
  };
  makeOwnerList(10, 100);
  for (const Fill& f : fills) {
    fill(f.first, f.count);
    EXPECT_EQ(loaded(), (std::pair<int, int>{f.firstLoaded, f.lastLoaded})) << f.why;
  }
}

// Joining 18..19 to 20..22 gives 18..22, five items, without stretching to ten.
TEST_F(OwnerList, AShortRangeDoesNotClaimSlotsNeverLoaded) {
  makeOwnerList(10, 100);
  fill(20, 3);
  fill(18, 2);
  EXPECT_EQ(loaded(), (std::pair<int, int>{18, 22}));
}

TEST_F(OwnerList, ItemsShowFromTheirSlotsAndUnloadedOnesStayBlank) {
  makeOwnerList(12, 100);
  fill(0, 2);
  ui.runUntilIdle();
  EXPECT_TRUE(ui.screenShows(3, 3, {"\x1A" "Item 000", " Item 001", "                 "}));
  char buffer[20];
  // Item 13 was never loaded, so the query answers -1. Once item 12 is filled, it answers the
  // text's length, 8.
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYTEXT, makePair(13, 20), reinterpret_cast<MParam>(buffer)), -1);
  fill(12, 1);  // slot 0 now holds item 12
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYTEXT, makePair(12, 20), reinterpret_cast<MParam>(buffer)), 8);
  EXPECT_STREQ(buffer, "Item 012");
}

TEST_F(OwnerList, MovingDownAsksForTheRowsAfterTheLoadedOnes) {
  makeOwnerList(12, 100);
  fill(0, 12);
  setFocus(list);
  for (int i = 0; i < 6; ++i) type({kDown});
  EXPECT_TRUE(requests().empty()) << "eight or more items still loaded below the view";
  type({kDown});  // current 7, first visible 4: 11 - 8 < 4
  // need(11, 5) covers 11..15, which with twelve slots keeps the range starting at the first
  // visible row, 4.
  EXPECT_EQ(requests(), (std::vector<Report>{need(11, 5)}));
}

TEST_F(OwnerList, JumpingDownPastTheLoadedItemsAsksForAWholeWindow) {
  makeOwnerList(12, 100);
  fill(0, 12);
  sendMessage(list, MSG_LIST_SETCURRENT, 50, 0);
  ui.runUntilIdle();
  // Current 50 lies past the loaded 0..11, so a whole window of 12 is asked, starting four before
  // the current item.
  EXPECT_EQ(requests(), (std::vector<Report>{need(46, 12)}));
}

TEST_F(OwnerList, NearTheEndTheRequestStopsAtTheLastItem) {
  makeOwnerList(12, 30);
  fill(0, 12);
  sendMessage(list, MSG_LIST_SETCURRENT, 29, 0);
  ui.runUntilIdle();
  // The smaller of current - 4 and count - rows is 18; 18 + 12 reaches 30.
  EXPECT_EQ(requests(), (std::vector<Report>{need(18, 12)}));
}

TEST_F(OwnerList, MovingUpAsksForTheRowsBeforeTheLoadedOnesWithANegativeCount) {
  makeOwnerList(12, 100);
  fill(40, 12);
  sendMessage(list, MSG_LIST_SETCURRENT, 44, 0);  // first visible 41
  ui.runUntilIdle();
  EXPECT_TRUE(requests().empty());
  setFocus(list);
  type({kUp});
  // First visible 41 is less than 40 + 4: start = 41 + 4 - 12 = 33, end = min(45, 40).
  EXPECT_EQ(requests(), (std::vector<Report>{need(33, -7)}));
}

TEST_F(OwnerList, NothingIsAskedWhenEveryItemIsLoaded) {
  // Ten items fit in twelve slots, so no key ever needs a request.
  makeOwnerList(12, 10);
  fill(0, 10);
  setFocus(list);
  type({kEnd, kHome, kEnd});
  ui.key(kPgUp, 0, 100);
  ui.runUntilIdle();
  EXPECT_TRUE(requests().empty());
}

// Moves through 500 items with each kind of key and checks after each one that every visible row
// shows its own item's text. At the end, the loaded range must fit the twelve slots.
TEST_F(OwnerList, AnOwnerAnsweringRequestsKeepsTheRightTextsOnScreen) {
  makeOwnerList(12, 500);
  answerRequests();
  fill(0, 12);
  setFocus(list);
  const auto shownRight = [&] {
    ui.runUntilIdle();
    const auto visible = sendMessage(list, MSG_LIST_QUERYVISIBLE, 0, 0);
    // The two halves of the answer are read as the first and the last visible item, both included.
    for (int i = pairIndex(visible); i <= pairCount(visible); ++i) {
      // Texts start in column 4, one row per item from row 3.
      const std::string shown = ui.text(4, 3 + i - pairIndex(visible), 8);
      if (shown != itemText(i)) return ::testing::AssertionFailure() << "row of item " << i << " shows " << shown;
    }
    return ::testing::AssertionSuccess();
  };
  for (int i = 0; i < 30; ++i) {
    ui.key(kDown);
    ui.runUntilIdle();
    ASSERT_TRUE(shownRight()) << "after Down " << i;
  }
  for (int i = 0; i < 10; ++i) {
    ui.key(kPgDn, 0, 100);
    ASSERT_TRUE(shownRight()) << "after PgDn " << i;
  }
  for (int i = 0; i < 25; ++i) {
    ui.key(kUp);
    ASSERT_TRUE(shownRight()) << "after Up " << i;
  }
  for (int i = 0; i < 8; ++i) {
    ui.key(kPgUp, 0, 100);
    ASSERT_TRUE(shownRight()) << "after PgUp " << i;
  }
  ui.key(kEnd);
  ASSERT_TRUE(shownRight()) << "after End";
  EXPECT_EQ(current(), 499);
  ui.key(kHome);
  ASSERT_TRUE(shownRight()) << "after Home";
  EXPECT_LE(loaded().second - loaded().first + 1, 12);
}

TEST_F(OwnerList, SelectionFlagsComeWithEachFill) {
  makeOwnerList(12, 100, LS_MULTIPLE);
  fill(0, 12);
  sendMessage(list, MSG_LIST_SETFLAGS, makeIndexPair(3, LIF_SELECTED), 1);
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYSELCOUNT, 0, 0), 1);
  // Refilling an item replaces its flags as well as its text, so item 3 is no longer selected.
  fill(3, 1);
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYFLAGS, 3, 0), 0) << "a fresh text comes without the old flags";
}

TEST_F(OwnerList, StorageGivenByTheOwnerHoldsTheTexts) {
  list = make(CLASS_LISTBOX, kList, WS_VISIBLE | LS_OWNERITEMS, "", 2, 2, 20, 5);
  const auto bytes = sendMessage(list, MSG_LIST_STORAGESIZE, makePair(4, 10), 0);
  // The owner's buffer is exactly the size MSG_LIST_STORAGESIZE answers for four rows of ten
  // characters.
  std::vector<char> storage(static_cast<std::size_t>(bytes), '#');
  EXPECT_EQ(sendMessage(list, MSG_LIST_SETSTORAGE, makePair(4, 10), reinterpret_cast<MParam>(storage.data())), 1);
  sendMessage(list, MSG_LIST_SETCOUNT, 4, 0);
  fill(0, 4);
  ui.runUntilIdle();
  EXPECT_TRUE(ui.screenShows(3, 3, {"\x1A" "Item 000", " Item 001", " Item 002", " Item 003"}));
  EXPECT_EQ(sendMessage(list, MSG_LIST_SETSTORAGE, 0, 0), 1) << "no rows: the slots are given up";
  sendMessage(list, MSG_LIST_DELETEALL, 0, 0);
  EXPECT_EQ(sendMessage(list, MSG_LIST_QUERYCOUNT, 0, 0), 0);
}

TEST_F(OwnerList, ScrollBarFollowsTheItemCount) {
  // The scroll bar child is hidden for 3 and 4 items and shown for 300.
  makeOwnerList(12, 3);
  const WindowHandle bar = windowFromId(list, ID_LIST_SCROLLBAR);
  EXPECT_EQ(windowRecord(bar)->style & WS_VISIBLE, 0u);
  sendMessage(list, MSG_LIST_SETCOUNT, 300, 0);
  EXPECT_NE(windowRecord(bar)->style & WS_VISIBLE, 0u);
  sendMessage(list, MSG_LIST_SETCOUNT, 4, 0);
  EXPECT_EQ(windowRecord(bar)->style & WS_VISIBLE, 0u);
}

}  // namespace
}  // namespace mivora::rud::controltest
