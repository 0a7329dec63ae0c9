// The summary views' work with records: type-ahead, selection and its status
// line, Delete Record, the Filter and Find Text dialogs, the business-card
// order, and the faults found in review.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/views.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/menus.h"
#include "platform/console.h"
#include "app_fixture.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/windows.h"
#include "settings/options.h"
#include "store/record_types.h"
#include "store/store_api.h"
#include "support/disk_faults.h"

namespace mivora::app::test {
namespace {

constexpr std::uint16_t kSpace = 0x3920;
constexpr std::uint16_t kDown = 0x5000;
constexpr std::uint16_t kCtrlD = 0x2004;
constexpr std::uint16_t kF6 = 0x4000;
constexpr std::uint16_t kAltN = 0x3100;
constexpr std::uint16_t kAltC = 0x2E00;
constexpr std::uint8_t kAlt = 0x20;
// The Phone list's first item row, its type-ahead and its status line.
constexpr int kFirstItemRow = 6;
constexpr int kTypeAheadX = 5;
constexpr int kTypeAheadY = 4;
constexpr int kStatusX = 6;
constexpr int kStatusY = 17;

class ListViewTest : public AppFixture {
 protected:
  void openPhones() {
    openFile(copySample());
    press(kF3);
  }
  rud::WindowHandle view() const { return activeView(); }
  std::string current() const {
    const std::string line = currentSummaryLineOf(view());
    return line.substr(0, line.find('\x0E'));
  }
  static std::string currentSummaryLineOf(rud::WindowHandle v);
  std::uint32_t phones() const {
    const std::uint16_t previous = store::currentTypeCode();
    store::selectType(store::TYPE_TELEPHONE);
    const std::uint32_t n = store::countRecords(store::COUNT_PASSING_FILTER);
    store::selectType(previous);
    return n;
  }
  std::string status() const { return ui.text(kStatusX, kStatusY, 30); }
  void typeKeys(const std::string& text) {
    ui.type(text);
    ui.runUntilIdle();
  }
  int beeps() { return ui.console().beepCount(); }
};

std::string ListViewTest::currentSummaryLineOf(rud::WindowHandle v) {
  const ViewData* data = viewDataOf(v);
  const rud::WindowHandle list = rud::windowFromId(v, 513);
  const rud::MParam index = rud::sendMessage(list, rud::MSG_LIST_QUERYCURRENT, 0, 0);
  std::string line;
  store::selectType(typeOfFunction(data->function));
  store::getLineAt(line, static_cast<std::uint32_t>(index));
  return line;
}

// Typing "ko" moves the cursor to Kowalski and echoes the letters in upper case at the list's
// corner; the checks below cover a miss, Backspace and Esc.
TEST_F(ListViewTest, TypedLettersFindTheFirstRecordAndShowInTheListsCorner) {
  openPhones();
  typeKeys("ko");
  EXPECT_EQ(current().substr(0, 15), "Kowalski, Piotr");
  EXPECT_EQ(ui.text(kTypeAheadX, kTypeAheadY, 2), "KO") << screen();
  const int before = beeps();
  // After "ko", a "z" matches no record, so exactly one beep is counted and the shown text keeps
  // only KO.
  typeKeys("z");
  EXPECT_EQ(beeps(), before + 1) << "a letter that finds nothing beeps";
  EXPECT_EQ(ui.text(kTypeAheadX, kTypeAheadY, 3).substr(0, 2), "KO");
  EXPECT_NE(ui.text(kTypeAheadX, kTypeAheadY, 3)[2], 'Z') << "and is dropped";
  // Backspace removes only the last typed letter, leaving K.
  press(0x0E08);  // Backspace
  EXPECT_EQ(ui.text(kTypeAheadX, kTypeAheadY, 1), "K");
  press(kEsc);
  EXPECT_NE(ui.text(kTypeAheadX, kTypeAheadY, 1), "K") << "Esc empties the text";
}

TEST_F(ListViewTest, TheTypedTextHoldsFifteenLetters) {
  // A phone record with a twenty-letter name is added straight through the store, and the store is
  // marked modified, before F3 opens the list. Fifteen typed letters all still match this record,
  // so only the sixteenth can hit the length limit.
  store::selectType(store::TYPE_TELEPHONE);
  std::string line = store::nullLine();
  store::updateRecord(line, "Abcdefghijklmnopqrst\t555-0000");
  store::setModified(store::MODIFIED_ANY, 0);
  press(kF3);
  typeKeys("abcdefghijklmno");
  const int before = beeps();
  typeKeys("p");
  EXPECT_EQ(beeps(), before + 1);
  // The cell after the fifteenth letter holds '\xCD' rather than P, so the refused letter never
  // reached the screen.
  EXPECT_EQ(ui.text(kTypeAheadX, kTypeAheadY, 16), "ABCDEFGHIJKLMNO\xCD") << screen();
}

TEST_F(ListViewTest, TheStatusLineCountsTheSelectedRecordsAndTheirBytes) {
  openPhones();
  // With all eleven sample phone records selected, the status line sums their sizes: 911 bytes in
  // 11 records.
  command(rud::CMD_SELECT_ALL);
  EXPECT_EQ(status().substr(0, 23), "911 bytes in 11 records") << screen();
  command(rud::CMD_DESELECT_ALL);
  EXPECT_EQ(status().find("bytes"), std::string::npos) << "nothing selected, nothing shown";
  // Space selects only the current record, so the line must use the singular "record" and never
  // "records".
  press(kSpace);
  EXPECT_NE(status().find("bytes in 1 record"), std::string::npos) << screen();
  EXPECT_EQ(status().find("records"), std::string::npos);
}

TEST_F(ListViewTest, DeleteAsksAndRemovesExactlyTheSelectedRecord) {
  openPhones();
  typeKeys("ko");
  press(kSpace);
  // Ctrl+D asks for confirmation; look() keeps a copy of the screen while the question is up, and
  // Enter then accepts it.
  ui.key(kCtrlD, kCtrl, 50);
  look();
  press(kEnter);
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("You are about to permanently delete 1 record of"), std::string::npos) << looks()[0];
  EXPECT_EQ(phones(), 10u);
  // Once Kowalski is deleted, the cursor lands on the nearest unselected record above it rather
  // than on the next one below.
  EXPECT_EQ(current().substr(0, 13), "Garcia, Lucia") << "the nearest record above that was not selected";
  EXPECT_EQ(screen().find("Kowalski"), std::string::npos);
}

TEST_F(ListViewTest, CancelDeletesNothing) {
  openPhones();
  command(rud::CMD_SELECT_ALL);
  // Esc at the confirmation must leave all 11 phone records in the store.
  ui.key(kCtrlD, kCtrl, 50);
  press(kEsc);
  EXPECT_EQ(phones(), 11u);
}

TEST_F(ListViewTest, DeletingTwoRepeatingAppointmentsSaysSoAndRemovesAllTheirOccurrences) {
  openFile(copySample());
  store::selectType(store::TYPE_SCHEDULE);
  int chosen = 0;
  // For each title, the first schedule record containing it gets REC_SELECTED set directly in the
  // store, before F6 opens the schedule list. The ASSERT below stops the test if either title is
  // missing from the sample.
  for (const char* title : {"Pay rent", "Book club"}) {
    std::string line = store::nullLine();
    while (store::nextRecord(line) == store::ST_OK) {
      if (line.find(title) == std::string::npos) continue;
      store::setRecordFlags(line, store::REC_SELECTED, store::REC_SELECTED);
      ++chosen;
      break;
    }
  }
  ASSERT_EQ(chosen, 2);
  press(kF6);
  ui.key(kCtrlD, kCtrl, 50);
  look();
  press(kEnter);
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("This action will delete 2 separate repeating"), std::string::npos) << looks()[0];
  // Every schedule record is scanned afterwards, so any occurrence left behind by either repeating
  // appointment fails the test.
  store::selectType(store::TYPE_SCHEDULE);
  std::string line = store::nullLine();
  while (store::nextRecord(line) == store::ST_OK) {
    EXPECT_EQ(line.find("Pay rent"), std::string::npos);
    EXPECT_EQ(line.find("Book club"), std::string::npos);
  }
}

TEST_F(ListViewTest, FilterShowsOnlyMatchingRecordsAndUnfilterBringsThemBack) {
  openPhones();
  // The typed criterion is accepted with Enter. The test then posts the view a control message
  // from child 512, as each filter step in these tests does, before it reads the count.
  ui.type("Ma");
  ui.key(kEnter, 0, 50);
  rud::postMessage(view(), rud::MSG_CONTROL, rud::makePair(512, 1), 0);
  ui.runUntilIdle();
  // Only one phone record passes "Ma". The title row gains "(Filtered)" and the first item row
  // shows that record.
  EXPECT_EQ(phones(), 1u);
  EXPECT_NE(ui.row(2).find(": Telephone (Filtered)"), std::string::npos) << screen();
  EXPECT_NE(ui.row(kFirstItemRow).find("Maple Grove Library"), std::string::npos) << screen();

  // Unfilter brings the count back to 11 and removes the title's marker.
  ui.key(0x1600, kAlt, 50);  // Alt+U: Unfilter
  rud::postMessage(view(), rud::MSG_CONTROL, rud::makePair(512, 1), 0);
  ui.runUntilIdle();
  EXPECT_EQ(phones(), 11u);
  EXPECT_EQ(ui.row(2).find("(Filtered)"), std::string::npos) << screen();
}

// A fifth criterion is more than a type keeps: the store refuses it, the
// dialog beeps and stays open for the user to change it.
TEST_F(ListViewTest, AFifthCriterionIsRefusedAndTheDialogStays) {
  openPhones();
  // Four Compound criteria are added first, each one followed by the same posted control message.
  for (int i = 0; i < 4; ++i) {
    ui.key(0x1900, kAlt, 50);  // Alt+P: Compound
    rud::postMessage(view(), rud::MSG_CONTROL, rud::makePair(512, 1), 0);
    ui.runUntilIdle();
  }
  // The fifth Alt+P must beep exactly once, and the screen captured by look() must still show the
  // dialog's Unfilter button. Esc then closes the dialog.
  const int before = beeps();
  ui.key(0x1900, kAlt, 50);
  look();
  ui.key(kEsc, 0, 50);
  rud::postMessage(view(), rud::MSG_CONTROL, rud::makePair(512, 1), 0);
  ui.runUntilIdle();
  EXPECT_EQ(beeps(), before + 1);
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("Unfilter"), std::string::npos) << "the dialog is still open\n" << looks()[0];
}

// Holds the last help context the hook received. The lambda given to setShowHelpHook captures
// nothing, so it writes its result here.
std::string gShownHelp;

// F1 in a list and in the record opened from it shows the help of the
// view's function.
TEST_F(ListViewTest, HelpNamesTheFunctionsListAndRecordContexts) {
  // For each function key, the list's help context is checked first. Enter then opens the current
  // record, its context is checked, and Ctrl+F4 closes it before the next key.
  struct Case {
    std::uint16_t key;
    const char* list;
    const char* record;
  };
  const Case cases[] = {
      {kF3, "WH_PHONE_SUM", "WH_PHONE_EXP"}, {kF4, "WH_BUSC_SUM", "WH_BUSC_EXP"},
      {kF5, "WH_MEMO_SUM", "WH_MEMO_EXP"},   {kF6, "WH_SCHED_SUM", "WH_SCHED_EXP"},
      {kF2, "WH_TO_DO_SUM", "WH_TO_DO_EXP"},
  };
  // The earlier hook is saved here and put back at the end, so the tests that follow see the hook
  // they had before.
  const rud::ShowHelpHook previous =
      rud::setShowHelpHook([](std::string_view context) { gShownHelp = std::string(context); });
  openFile(copySample());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    press(c.key);
    // The context is cleared before each MSG_HELP, so a value left over from the step before
    // cannot make a check pass.
    gShownHelp.clear();
    rud::sendMessage(view(), rud::MSG_HELP, 0, 0);
    EXPECT_EQ(gShownHelp, c.list);
    press(kEnter);
    gShownHelp.clear();
    rud::sendMessage(view(), rud::MSG_HELP, 0, 0);
    EXPECT_EQ(gShownHelp, c.record) << screen();
    press(kCtrlF4, kCtrl);
  }
  rud::setShowHelpHook(previous);
}

// A found record opens in the expanded view (its own tests show that).
TEST_F(ListViewTest, FindSaysWhenThereIsNoMatch) {
  openPhones();
  // Ctrl+F opens Find, and "zzz" matches no phone record, so the last report is the plain no-match
  // text.
  ui.key(0x2106, kCtrl, 50);  // Ctrl+F
  ui.type("zzz");
  press(kEnter);
  ASSERT_FALSE(reported().empty());
  EXPECT_EQ(reported().back(), "No matching text was found.");

  // With a filter on, the message says that some records were left out.
  ui.type("Ma");
  ui.key(kEnter, 0, 50);
  rud::postMessage(view(), rud::MSG_CONTROL, rud::makePair(512, 1), 0);
  ui.runUntilIdle();
  press(0x1E01, kCtrl);  // Ctrl+A: Find Again, "zzz"
  EXPECT_EQ(reported().back().substr(0, 100),
            std::string("No matching text was found.  Some items were not included in the search because of the current "
                        "filter setting. You may wish to turn the filter off and try the search again.")
                .substr(0, 100));
}

TEST_F(ListViewTest, SortByNameReordersTheStoresBusinessCards) {
  openFile(copySample());
  // F4 opens the business cards, sorted by employer so that Okafor comes first. Alt+N switches to
  // name order.
  press(kF4);
  EXPECT_NE(ui.row(kFirstItemRow).find("Okafor"), std::string::npos) << "by employer first\n" << screen();
  press(kAltN, kAlt);
  // The store's first sort key becomes 1, and reading the store's first record checks that the
  // reorder reached the store itself, not only the display.
  EXPECT_EQ(store::businessCardFirstSortKey(), 1);
  EXPECT_NE(ui.row(kFirstItemRow).find("Lindqvist"), std::string::npos) << screen();
  store::selectType(store::TYPE_BUSINESS_CARD);
  std::string line = store::nullLine();
  ASSERT_EQ(store::nextRecord(line), store::ST_OK);
  EXPECT_EQ(line.substr(0, 9), "Lindqvist") << "the store's order, not only the list's";
}

// Reuse switched off: every view of a function the model lacks goes.
TEST_F(ListViewTest, AModelWithoutAFunctionClosesEveryViewOfIt) {
  // With reuse switched off, F2 and F8 each open a view. The model is then changed to one without
  // to-dos, and APP_CHECK_MODEL is posted to the main client.
  settings::optSet(settings::OPT_REUSE_VIEWS, 0);
  openFile(copySample());
  press(kF2);
  press(kF8);
  settings::optSet(settings::OPT_MODEL, kModelWithoutToDos);
  rud::postMessage(appState().mainClient, APP_CHECK_MODEL, 0, 0);
  ui.runUntilIdle();
  // Slots with no view data are skipped. Any slot that is left must hold neither a to-do view nor
  // a free-file view.
  for (rud::WindowHandle v : appState().viewSlots) {
    if (const ViewData* data = viewDataOf(v)) {
      EXPECT_NE(data->function, rud::FN_TO_DO);
      EXPECT_NE(data->function, rud::FN_FREEFILE);
    }
  }
}

// A free file that cannot be removed from disk keeps its record, and the
// user hears why at once.
TEST_F(ListViewTest, AFreeFileThatCannotBeDeletedKeepsItsRecordAndSaysSo) {
  // A 256 KiB disk holds a copy of the sample file and its FRF directory. The test is skipped when
  // the disk cannot be mounted.
  testing::SmallDisk disk(dir.file("disk"), 256 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const std::string sample = copySample();
  std::filesystem::copy(sample, dir.file("disk/sample.DXA"));
  std::filesystem::copy(dir.file("sample.FRF"), dir.file("disk/sample.FRF"), std::filesystem::copy_options::recursive);
  openFile(dir.file("disk/sample.DXA"));
  press(kF8);
  // The disk is made read-only only after the free-file list (F8) is open. Space, Ctrl+D and Enter
  // then attempt to delete the selected file.
  ASSERT_TRUE(disk.makeReadOnly());
  press(kSpace);
  ui.key(kCtrlD, kCtrl, 50);
  press(kEnter);
  store::selectType(store::TYPE_FREE_FILE);
  // The free-file record is still counted, and a report already exists before the app exits.
  EXPECT_EQ(store::countRecords(0), 1u);
  ASSERT_FALSE(reported().empty()) << "told at once, not at exit";
}

}  // namespace
}  // namespace mivora::app::test

namespace mivora::app::test {
namespace {

// Fixture that scrolls the list with mouse-wheel events pushed to the test console, then reads the
// record under the list cursor from the store.
class WheelTest : public AppFixture {
 protected:
  // Builds a mouse event at cell (x, y) with only the wheel flag set and a signed direction. It
  // queues the event and then runs the loop until idle, so the list has moved before the caller
  // reads it.
  void wheel(int x, int y, int direction) {
    platform::InputEvent e;
    e.kind = platform::InputEvent::Kind::Mouse;
    e.x = static_cast<std::int16_t>(x);
    e.y = static_cast<std::int16_t>(y);
    e.events = platform::kMouseWheel;
    e.wheel = static_cast<std::int8_t>(direction);
    ui.console().push(e, 50);
    ui.runUntilIdle();
  }
  // Returns the same text as ListViewTest::current, but always reads the Telephone type, since
  // these tests use only the phone list.
  std::string current() {
    const rud::WindowHandle list = rud::windowFromId(activeView(), 513);
    const rud::MParam index = rud::sendMessage(list, rud::MSG_LIST_QUERYCURRENT, 0, 0);
    std::string line;
    store::selectType(store::TYPE_TELEPHONE);
    store::getLineAt(line, static_cast<std::uint32_t>(index));
    return line.substr(0, line.find('\x0E'));
  }
};

// A notch of the wheel over the list moves three records; over the status
// line inside it, too (the line passes it on).
TEST_F(WheelTest, TheWheelMovesThroughTheListUnderThePointer) {
  openFile(copySample());
  press(kF3);
  // A positive direction moves down the list. The second notch is sent over the status row at (8,
  // 17), and -1 back over the list returns to Dr. Patel.
  wheel(20, 8, 1);
  EXPECT_EQ(current().substr(0, 19), "Dr. Patel (dentist)");
  wheel(8, 17, 1);
  EXPECT_EQ(current().substr(0, 19), "Maple Grove Library");
  wheel(20, 8, -1);
  EXPECT_EQ(current().substr(0, 19), "Dr. Patel (dentist)");
}

}  // namespace
}  // namespace mivora::app::test
