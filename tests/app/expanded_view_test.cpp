// The expanded view's work with records, driven through a stand-in editor
// that keeps the record text as the store writes it: opening a record from
// the lists, Next and Previous, the commit with its questions, the repeat and
// alarm-city dialogs, and the faults found in review.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/calendar_view.h"
#include "app/expanded_view.h"
#include "app/record_edit.h"
#include "app/views.h"
#include "app_fixture.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/default_window_proc.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "files/city_file.h"
#include "format/date.h"
#include "format/date_text.h"
#include "settings/options.h"
#include "startup/memory.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::app::test {
namespace {

// Each ExpandedViewTest replaces the record editor class's window procedure with
// standInEditorProc. That procedure answers the view's editor messages from the fixture's
// StandInEditor, so a test can read the labels, text and field flags the view sends and can change
// the text through type(). The view is reached through the list keys and F-keys, through
// openExpandedView, or through posted button clicks. Any dialog it raises is answered by keys
// queued after the click and captured with look. records() reads the store back to check what each
// commit wrote or kept. ExpandedViewMenuTest keeps the real editor and checks the help contexts
// and the Edit menu.
constexpr std::uint16_t kCtrlN = 0x310E;
constexpr std::uint16_t kF6 = 0x4000;
constexpr std::uint16_t kF7 = 0x4100;
constexpr std::uint16_t kIns = 0x5200;
// Shift-state argument for ui.key when a key is taken with Alt.
constexpr std::uint8_t kAlt = 0x20;
constexpr std::uint16_t kAltW = 0x1100;
constexpr std::uint16_t kAltK = 0x2500;
constexpr std::uint16_t kDown = 0x5000;
constexpr std::uint16_t kTab = 0x0F09;

// The editor as the view sees it through its messages.
struct StandInEditor {
  // Field labels in the order ED_ADD_FIELD gave them; ED_CLEAR_FIELDS empties the list.
  std::vector<std::string> labels;
  std::string text;  // storage form
  // Set by type() and cleared when the view loads text or marks it saved. ED_QUERY_CHANGED answers
  // from this flag, so a commit follows only a type().
  bool changed = false;
  int getTextAnswer = 0;  // 0: the text's length; else this answer
  // The field index comes from the low half of the message's first parameter and the flags from
  // its high half. Tests read 1 for a read-only field and 3 for a field that shows dashes and
  // stores nothing.
  std::map<int, std::uint16_t> fieldFlags;
  int width = 0;
  std::uint16_t sizeLimit = 0;
  // Every text the view asked the editor to find, in order.
  std::vector<std::string> finds;
  // -1 until ED_ENTER arrives. Tab from a button gives 1, and Shift+Tab gives 2.
  int enterMode = -1;
  rud::WindowHandle window = rud::kNoWindow;

  // The editor window's own text, which the view sets to the record title, such as Telephone
  // Record.
  std::string title() const {
    const rud::WindowRecord* w = rud::windowRecord(window);
    return w == nullptr || w->text == nullptr ? std::string() : std::string(w->text, w->textLength);
  }
};

// Set in SetUp and cleared in TearDown; the procedure dereferences it for every message.
StandInEditor* gEditor = nullptr;

rud::MResult standInEditorProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  StandInEditor& e = *gEditor;
  switch (msg) {
    // The handle is kept so that tests can compare the focus with the editor.
    case rud::MSG_CREATE: e.window = hwnd; return rud::defWindowProc(hwnd, msg, mp1, mp2);
    case ED_CLEAR_FIELDS: e.labels.clear(); return 1;
    case ED_ADD_FIELD: e.labels.emplace_back(reinterpret_cast<const char*>(mp1)); return 1;
    case ED_SET_TEXT:
      e.text = reinterpret_cast<const char*>(mp1);
      // The high half of the second parameter carries the size limit.
      e.sizeLimit = rud::highWord(mp2);
      // Loading text counts as unchanged, so a load alone never leads to a commit.
      e.changed = false;
      return 1;
    case ED_GET_TEXT:
      // A nonzero getTextAnswer is returned in place of the length, and no text is written.
      // Otherwise the text goes out through the std::string whose address is in the first
      // parameter.
      if (e.getTextAnswer != 0) return e.getTextAnswer;
      *reinterpret_cast<std::string*>(mp1) = e.text;
      return static_cast<rud::MResult>(e.text.size());
    case ED_QUERY_CHANGED: return e.changed ? 1 : 0;
    case ED_MARK_SAVED: e.changed = false; return 1;
    case ED_CLEAR_FIELD_FLAGS: e.fieldFlags.clear(); return 1;
    case ED_SET_FIELD_FLAGS: e.fieldFlags[rud::lowSigned(mp1)] = rud::highWord(mp1); return 1;
    case ED_SET_WIDTH: e.width = static_cast<int>(mp1); return 1;
    case ED_FIND_TEXT: {
      e.finds.emplace_back(reinterpret_cast<const char*>(mp1));
      // The text is recorded first. Found is answered only when the second parameter has its 2 bit
      // set and the editor's text holds the string.
      return (mp2 & 2) != 0 && e.text.find(e.finds.back()) != std::string::npos ? 1 : 0;
    }
    case ED_ENTER: e.enterMode = static_cast<int>(mp1); return 1;
    case ED_QUERY_EMPTY:
    // The editor reports no empty state and no selection.
    case ED_QUERY_SELECTION: return 0;
    default: return rud::defWindowProc(hwnd, msg, mp1, mp2);
  }
}

class ExpandedViewTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    gEditor = &editor;
    // From here on, every editor window the view creates runs standInEditorProc.
    previous_ = rud::setClassEntry(appState().classes.recordEdit, rud::CLASS_WINDOW, standInEditorProc);
  }
  void TearDown() override {
    AppFixture::TearDown();
    // Cleared only after the fixture's teardown, because windows closing during it may still reach
    // the procedure.
    gEditor = nullptr;
  }

  rud::WindowHandle view() const { return activeView(); }
  bool expandedIsOpen() const {
    const rud::WindowRecord* w = rud::windowRecord(view());
    // Open means that the active view's class is the expanded view.
    return w != nullptr && w->classId == appState().classes.expandedView;
  }
  std::string frameTitle() const {
    const ViewData* data = viewDataOf(view());
    // The view's frame title, for example one ending in ": Telephone".
    return data == nullptr ? std::string() : data->title;
  }
  // The user changes the record to text (storage form).
  void type(const std::string& text) {
    editor.text = text;
    // Marking the text as changed makes the view commit it when the user leaves the record.
    editor.changed = true;
  }
  // A button of the view is pressed; keys queued after this answer what it asks.
  void pressButton(std::int16_t id) { rud::postMessage(view(), rud::MSG_CONTROL, rud::makePair(id, rud::BN_CLICKED), 0); }
  // Unlike pressButton, this runs the loop at once, for buttons that ask nothing.
  void click(std::int16_t id) {
    pressButton(id);
    ui.runUntilIdle();
  }
  // The texts of the records of type, in list order.
  static std::vector<std::string> records(std::uint16_t type) {
    const std::uint16_t previous = store::currentTypeCode();
    store::selectType(type);
    std::vector<std::string> texts;
    std::string line = store::nullLine();
    std::string text;
    while (store::nextRecord(line, &text) == store::ST_OK) texts.push_back(text);
    store::selectType(previous);
    return texts;
  }
  static std::string add(std::uint16_t type, const std::string& text) {
    store::selectType(type);
    std::string line = store::nullLine();
    // The null line makes updateRecord add a new record. line then holds the new record's line,
    // which some tests open directly.
    EXPECT_EQ(store::updateRecord(line, text), store::ST_OK) << text;
    return line;
  }
  // Dates relative to the clock's today, so that repeats and reminders fall in the future:
  // isoDays(3) is three days on, written as YYYY-MM-DD.
  static std::string isoDays(long days) {
    format::Date d{};
    format::today(d);
    format::addDays(d, days);
    return format::formatIsoDate(d);
  }

  StandInEditor editor;

 private:
  rud::WindowProc previous_ = nullptr;
};

TEST_F(ExpandedViewTest, EnterOnAPhoneRecordShowsItsFieldsAndNextAndPreviousWrap) {
  openFile(copySample());
  // F3 shows the telephone list; the record texts are read before Enter expands the first record.
  press(kF3);
  const std::vector<std::string> phones = records(store::TYPE_TELEPHONE);
  press(kEnter);
  ASSERT_TRUE(expandedIsOpen()) << screen();
  EXPECT_NE(frameTitle().find(": Telephone"), std::string::npos) << frameTitle();
  EXPECT_EQ(editor.title(), "Telephone Record");
  ASSERT_GE(editor.labels.size(), 3u);
  EXPECT_EQ(editor.labels[0], "Name");
  EXPECT_EQ(editor.labels[1], "Number");
  EXPECT_EQ(editor.labels[2], "Address");
  EXPECT_EQ(editor.text, phones.front());
  // Enter in the list acts as Expand, so the focus lands on the Summary button and not in the
  // editor.
  EXPECT_EQ(rud::queryFocus(), rud::windowFromId(view(), ID_EXPANDED_SUMMARY)) << "Enter is Expand";
  EXPECT_TRUE(screenHas("Tab and arrows move around, Enter adds lines.")) << screen();

  // Previous from the first record wraps round to the last.
  click(ID_EXPANDED_PREVIOUS);
  EXPECT_EQ(editor.text, phones.back()) << "before the first comes the last";
  click(ID_EXPANDED_NEXT);
  EXPECT_EQ(editor.text, phones.front()) << "after the last comes the first";
  click(ID_EXPANDED_NEXT);
  EXPECT_EQ(editor.text, phones[1]);
  EXPECT_EQ(records(store::TYPE_TELEPHONE), phones) << "nothing was edited, nothing saved";
}

TEST_F(ExpandedViewTest, EditRecordAndNewRecordFromTheListFocusTheEditor) {
  openFile(copySample());
  press(kF3);
  const std::vector<std::string> phones = records(store::TYPE_TELEPHONE);
  ASSERT_FALSE(phones.empty());
  // Edit Record opens the list's current record and, unlike Enter, puts the focus in the editor.
  command(rud::CMD_EDIT_RECORD);
  ASSERT_TRUE(expandedIsOpen()) << screen();
  EXPECT_EQ(editor.text, phones.front());
  EXPECT_EQ(rud::queryFocus(), editor.window);
  click(ID_EXPANDED_SUMMARY);
  ASSERT_FALSE(expandedIsOpen());
  command(rud::CMD_NEW_RECORD);
  ASSERT_TRUE(expandedIsOpen()) << screen();
  EXPECT_EQ(editor.text, "") << "a new record starts empty";
  // A new record has no store line until it is saved.
  EXPECT_EQ(viewDataOf(view())->currentLine, store::nullLine());
  EXPECT_EQ(rud::queryFocus(), editor.window);
}

TEST_F(ExpandedViewTest, AChangedRecordIsSavedAndTheSummaryStandsOnIt) {
  openFile(copySample());
  press(kF3);
  press(kEnter);
  const std::string before = editor.text;
  // The name is kept and the number replaced, so the text is certain to differ from the stored
  // one.
  const std::string changed = before.substr(0, before.find('\t')) + "\t555-7777";
  type(changed);
  click(ID_EXPANDED_SUMMARY);
  ASSERT_FALSE(expandedIsOpen());
  const std::vector<std::string> phones = records(store::TYPE_TELEPHONE);
  EXPECT_NE(std::find(phones.begin(), phones.end(), changed), phones.end());
  // The record is changed in place rather than added beside the old text.
  EXPECT_EQ(std::find(phones.begin(), phones.end(), before), phones.end());
  EXPECT_TRUE(screenHas("555-7777")) << screen();
}

TEST_F(ExpandedViewTest, ARequiredFieldLeftEmptyAsksWhetherToAbandonTheEdit) {
  openFile(copySample());
  press(kF3);
  const std::size_t phones = records(store::TYPE_TELEPHONE).size();
  // Ctrl+N in the telephone list runs New Record.
  ui.key(kCtrlN, kCtrl, 50);
  ui.runUntilIdle();
  ASSERT_TRUE(expandedIsOpen());
  EXPECT_EQ(rud::queryFocus(), editor.window) << "New Record puts the focus in the editor";
  // The first field, the required Name, is left empty, with a number after it.
  type("\t555-1234");

  // Cancel: the user stays with the record.
  pressButton(ID_EXPANDED_NEXT);
  // look captures the question, and Esc then cancels it.
  look();
  ui.key(kEsc, 0, 50);
  ui.runUntilIdle();
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("The 'Name' field requires data, but contains"), std::string::npos) << looks()[0];
  EXPECT_NE(looks()[0].find("Do you want to abandon this edit session?"), std::string::npos) << looks()[0];
  EXPECT_TRUE(expandedIsOpen());
  EXPECT_EQ(editor.text, "\t555-1234");

  // OK: the new record is dropped.
  pressButton(ID_EXPANDED_SUMMARY);
  // Enter answers OK to the same question, which gives the new record up.
  ui.key(kEnter, 0, 50);
  ui.runUntilIdle();
  EXPECT_FALSE(expandedIsOpen());
  // The store is back to the count it had before New Record.
  EXPECT_EQ(records(store::TYPE_TELEPHONE).size(), phones);
}

// "No" to the duplicate question gives the edit up: whatever the store held
// stays as it was, a single record as well as every occurrence of a
// repeating appointment.
TEST_F(ExpandedViewTest, NoToTheDuplicateQuestionLeavesTheStoredRecordsAsTheyWere) {
  struct Case {
    const char* what;
    std::uint16_t type;
    rud::CommandId function;
  };
  // Each repeating text holds a description, an end at the close of 2099, the repeat type c, a
  // start date a few days on, and city 0000.
  const std::string date = isoDays(3);
  const std::string weekly = "\t\t\t\tChess\t2099-12-31\tc\t" + date + "\t0000";
  const std::string other = "\t\t\t\tYoga\t2099-12-31\tc\t" + date + "\t0000";
  for (const Case& c : {Case{"to do", store::TYPE_TODO, rud::FN_TO_DO},
                        Case{"repeating appointment", store::TYPE_SCHEDULE, rud::FN_SCHED}}) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty store.
    store::resetStore();
    std::string shown;
    std::string twin;
    if (c.type == store::TYPE_TODO) {
      add(c.type, "Call the plumber");
      shown = add(c.type, "Water the plants");
      twin = "Call the plumber";
    } else {
      add(c.type, other);
      store::selectType(c.type);
      add(c.type, weekly);
      shown = store::nullLine();
      std::string text;
      // Walks to the first occurrence of Chess. The loop body is empty because the condition does
      // the work.
      while (store::nextRecord(shown, &text) == store::ST_OK && text.find("Chess") == std::string::npos) {
      }
      // An occurrence text of Yoga on the same date, so that the edited record duplicates the
      // other appointment.
      twin = date + "\t\t\t\tYoga";
    }
    const std::vector<std::string> before = records(c.type);
    // LOAD_LINE opens the view on the chosen record.
    ASSERT_NE(openExpandedView(c.function, shown, LOAD_LINE, ID_RECORD_EDITOR), rud::kNoWindow);
    ui.runUntilIdle();
    type(twin);
    pressButton(ID_EXPANDED_SUMMARY);
    look();
    ui.key(0x316E, 0, 50);  // n: No
    ui.runUntilIdle();
    ASSERT_EQ(looks().size(), 1u);
    EXPECT_NE(looks()[0].find("This record is a duplicate of one that already"), std::string::npos)
        << looks()[0];
    EXPECT_FALSE(expandedIsOpen()) << "No gives the edit up and the user goes on";
    // The other records and the edited one are all as they were.
    EXPECT_EQ(records(c.type), before);
    // looks() is read-only, so the cast is needed to empty it; the next case then counts only its
    // own capture.
    const_cast<std::vector<std::string>&>(looks()).clear();
  }
}

TEST_F(ExpandedViewTest, YesToTheDuplicateQuestionSavesBoth) {
  add(store::TYPE_TODO, "Call the plumber");
  // The to-do list starts with one record; F2 shows it and Ctrl+N opens a new one.
  press(kF2);
  ui.key(kCtrlN, kCtrl, 50);
  ui.runUntilIdle();
  type("Call the plumber");
  pressButton(ID_EXPANDED_SUMMARY);
  ui.key(0x1579, 0, 50);  // y: Yes
  ui.runUntilIdle();
  // Both texts stay in the list.
  EXPECT_EQ(records(store::TYPE_TODO), (std::vector<std::string>{"Call the plumber", "Call the plumber"}));
}

// A record that went away under the editor is stored as a new one; a save
// the store refuses is reported and may be given up, so the view always closes.
TEST_F(ExpandedViewTest, ACommitThatCannotSucceedNeverKeepsTheUserInTheView) {
  openFile(copySample());
  press(kF3);
  press(kEnter);
  const std::string name = editor.text.substr(0, editor.text.find('\t'));
  store::selectType(store::TYPE_TELEPHONE);
  std::string line = viewDataOf(view())->currentLine;
  // The record being shown is deleted from the store while the editor still holds it.
  store::deleteRecord(line);
  type(name + "\t555-0001");
  // Ctrl+F4 closes the view, which commits the changed text.
  press(kCtrlF4, kCtrl);
  EXPECT_FALSE(expandedIsOpen()) << "the stale record went in as a new one";
  const std::vector<std::string> phones = records(store::TYPE_TELEPHONE);
  EXPECT_NE(std::find(phones.begin(), phones.end(), name + "\t555-0001"), phones.end());

  press(kF3);
  press(kEnter);
  type(name + "\t555-0002");
  // The next allocation fails, so the save is refused.
  startup::failNextAllocations(1);
  ui.key(kCtrlF4, kCtrl, 50);
  look();
  press(kEsc);
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("Not enough memory for operation."), std::string::npos) << looks()[0];
  EXPECT_NE(looks()[0].find("Do you want to abandon this edit session?"), std::string::npos) << looks()[0];
  EXPECT_TRUE(expandedIsOpen()) << "Cancel stays with the record";

  // A second failed save, this time answered with OK.
  startup::failNextAllocations(1);
  ui.key(kCtrlF4, kCtrl, 50);
  press(kEnter);
  EXPECT_FALSE(expandedIsOpen()) << "OK gives the edit up and the view closes";
  // phones was read after the first commit, so the given-up edit has left the store unchanged.
  EXPECT_EQ(records(store::TYPE_TELEPHONE), phones);
}

TEST_F(ExpandedViewTest, InsInAToDoListOpensAnEmptyRecordThatGoesWhenLeftEmpty) {
  add(store::TYPE_TODO, "Call the plumber");
  add(store::TYPE_TODO, "Water the plants");
  press(kF2);
  // Ins adds a record to the list at once and opens it.
  press(kIns);
  ASSERT_TRUE(expandedIsOpen());
  EXPECT_EQ(rud::queryFocus(), editor.window);
  EXPECT_EQ(records(store::TYPE_TODO).size(), 3u) << "the empty record stands in the list while edited";
  EXPECT_EQ(editor.fieldFlags[2], 1) << "a to-do's date is read-only";
  EXPECT_EQ(editor.fieldFlags[3], 1) << "and its time";
  // Leaving with nothing typed removes the added record.
  click(ID_EXPANDED_SUMMARY);
  EXPECT_EQ(records(store::TYPE_TODO), (std::vector<std::string>{"Call the plumber", "Water the plants"}));

  // An edit given up leaves no empty record behind either.
  press(kIns);
  // This text is refused on commit, which raises the abandon question.
  type("\t*");
  pressButton(ID_EXPANDED_SUMMARY);
  look();
  ui.key(kEnter, 0, 50);
  ui.runUntilIdle();
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("Do you want to abandon this edit session?"), std::string::npos) << looks()[0];
  EXPECT_EQ(records(store::TYPE_TODO), (std::vector<std::string>{"Call the plumber", "Water the plants"}));

  press(kIns);
  // Typed text is kept, and the list puts it first in its order.
  type("Buy stamps");
  click(ID_EXPANDED_SUMMARY);
  EXPECT_EQ(records(store::TYPE_TODO),
            (std::vector<std::string>{"Buy stamps", "Call the plumber", "Water the plants"}));
}

TEST_F(ExpandedViewTest, FindFromTheListOpensTheFoundRecordWithTheTextSelected) {
  openFile(copySample());
  press(kF3);
  ui.key(0x2106, kCtrl, 50);  // Ctrl+F
  ui.type("Piotr");
  press(kEnter);
  ASSERT_TRUE(expandedIsOpen());
  EXPECT_NE(editor.text.find("Piotr"), std::string::npos) << editor.text;
  ASSERT_FALSE(editor.finds.empty());
  // The editor was asked to find the text typed into the find dialog.
  EXPECT_EQ(editor.finds.back(), "Piotr");
}

// Find Again looks on in the record first, then in the records after it,
// then once more from the first record.
TEST_F(ExpandedViewTest, FindAgainGoesOnToTheNextRecordAndRoundToTheFirst) {
  openFile(copySample());
  press(kF3);
  const std::vector<std::string> phones = records(store::TYPE_TELEPHONE);
  // The find state is set directly rather than through the dialog. Ignoring case lets the
  // lower-case text match.
  appState().find.text = "maple grove";
  appState().find.options = store::SEARCH_IGNORE_CASE;
  press(kEnter);
  ASSERT_TRUE(expandedIsOpen());
  ASSERT_NE(editor.text.find("Maple Grove"), std::string::npos) << "the first record has it too";
  std::vector<std::string> found;
  for (int i = 0; i < 3; ++i) {
    // APP_FIND_AGAIN carries the find state by address.
    rud::postMessage(view(), APP_FIND_AGAIN, reinterpret_cast<rud::MParam>(&appState().find), 0);
    ui.runUntilIdle();
    found.push_back(editor.text);
  }
  ASSERT_EQ(found.size(), 3u);
  // The first two finds come from later records; the third starts again at the first record.
  EXPECT_EQ(found[0].substr(0, 19), "Dr. Patel (dentist)") << "on from the record shown";
  EXPECT_EQ(found[1].substr(0, 19), "Maple Grove Library");
  EXPECT_EQ(found[2], phones.front()) << "and round to the first";
  EXPECT_TRUE(reported().empty());

  // A text that no record holds ends in the not-found report.
  appState().find.text = "no such text";
  rud::postMessage(view(), APP_FIND_AGAIN, reinterpret_cast<rud::MParam>(&appState().find), 0);
  ui.runUntilIdle();
  ASSERT_FALSE(reported().empty());
  EXPECT_EQ(reported().back(), "No matching text was found.");
}

TEST_F(ExpandedViewTest, TabFromAButtonEntersTheEditorAtItsFirstField) {
  openFile(copySample());
  press(kF3);
  press(kEnter);
  ASSERT_TRUE(expandedIsOpen());
  // Reset so that only the Tab below can set it.
  editor.enterMode = -1;
  press(kTab);
  // Tab enters the editor in mode 1, and Shift+Tab in mode 2.
  EXPECT_EQ(editor.enterMode, 1);
  press(0x0F00, 0x08);  // Shift+Tab
  EXPECT_EQ(editor.enterMode, 2);
}

TEST_F(ExpandedViewTest, MarkTogglesTheStoredMarkAndTheTitleSaysSo) {
  openFile(copySample());
  press(kF3);
  press(kEnter);
  click(ID_EXPANDED_MARK);
  // The editor's title gains Marked while the stored record has REC_MARKED.
  EXPECT_EQ(editor.title(), "Marked Telephone Record");
  std::uint16_t flags = 0;
  store::selectType(store::TYPE_TELEPHONE);
  store::getRecordFlags(viewDataOf(view())->currentLine, flags);
  EXPECT_NE(flags & store::REC_MARKED, 0);
  click(ID_EXPANDED_MARK);
  EXPECT_EQ(editor.title(), "Telephone Record");
}

TEST_F(ExpandedViewTest, DeleteAsksAndShowsTheRecordThatTakesItsPlace) {
  openFile(copySample());
  press(kF3);
  const std::vector<std::string> phones = records(store::TYPE_TELEPHONE);
  press(kEnter);
  ui.key(0x2004, kCtrl, 50);  // Ctrl+D
  look();
  press(kEnter);
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("You are about to permanently delete this record."), std::string::npos) << looks()[0];
  // The first record is gone, and the view stays open on the next one.
  EXPECT_EQ(records(store::TYPE_TELEPHONE), std::vector<std::string>(phones.begin() + 1, phones.end()));
  EXPECT_TRUE(expandedIsOpen());
}

TEST_F(ExpandedViewTest, AnAppointmentMadeWeeklyThroughRepeatIsSavedWithItsOccurrences) {
  press(kF6);
  // F6 shows the schedule; LOAD_NEW opens an empty record with the Repeat button visible.
  ASSERT_NE(openExpandedView(rud::FN_SCHED, store::nullLine(), LOAD_NEW, ID_RECORD_EDITOR), rud::kNoWindow);
  ui.runUntilIdle();
  ASSERT_TRUE(rud::windowRecord(rud::windowFromId(view(), ID_EXPANDED_REPEAT))->style & rud::WS_VISIBLE);
  const std::string start = isoDays(2);
  const std::string end = isoDays(58);
  // The date, time and description of a new appointment two days on.
  type(start + "\t12:00\t\t\tTeam lunch");
  pressButton(ID_EXPANDED_REPEAT);
  ui.key(kAltK, kAlt, 50);  // Weekly Reminder 2
  // The first capture shows the repeat dialog with the reminder chosen, whose dates read N/A.
  look();
  ui.key(kAltW, kAlt, 50);  // Weekly
  look();
  ui.key(kTab, 0, 50);  // Start Date
  ui.key(kTab, 0, 50);  // End Date, eight weeks on
  // The ISO end date is typed as MMDDYYYY digits, taking the month from offset 5, the day from 8
  // and the year from 0.
  ui.type(end.substr(5, 2) + end.substr(8, 2) + end.substr(0, 4));
  ui.key(kEnter, 0, 50);
  ui.runUntilIdle();
  ASSERT_EQ(looks().size(), 2u);
  EXPECT_NE(looks()[0].find("Repeat Appointment"), std::string::npos) << looks()[0];
  EXPECT_NE(looks()[0].find("N/A    N/A"), std::string::npos) << "a reminder has no dates\n" << looks()[0];
  EXPECT_EQ(looks()[1].find("N/A    N/A"), std::string::npos) << looks()[1];
  // The Weekly choice stores repeat type c.
  EXPECT_EQ(viewDataOf(view())->repeatType, 'c');
  EXPECT_EQ(editor.fieldFlags[0], 1) << "the repeat decides the date";
  EXPECT_EQ(editor.title().rfind("Repeating ", 0), 0u) << editor.title();

  click(ID_EXPANDED_SUMMARY);
  ASSERT_FALSE(expandedIsOpen());
  const std::vector<std::string> appointments = records(store::TYPE_SCHEDULE);
  // Saving writes one record for each week's occurrence. Each record carries the description, the
  // end date, c and the start date.
  EXPECT_GT(appointments.size(), 3u) << "a weekly appointment shows every week";
  for (const std::string& a : appointments) {
    EXPECT_NE(a.find("\tTeam lunch\t" + end + "\tc\t" + start), std::string::npos) << a;
  }
  // The first occurrence falls on the start date.
  EXPECT_EQ(appointments.front().substr(0, 10), start);
}

// A kind the organizer repeats by itself runs without end from its first
// occurrence; its times are not the organizer's to keep.
TEST_F(ExpandedViewTest, AWeeklyReminderRunsWithoutEndAndLeavesItsTimesEmpty) {
  press(kF6);
  ASSERT_NE(openExpandedView(rud::FN_SCHED, store::nullLine(), LOAD_NEW, ID_RECORD_EDITOR), rud::kNoWindow);
  ui.runUntilIdle();
  const std::string start = isoDays(9);
  type(start + "\t\t\t\tBins out");
  pressButton(ID_EXPANDED_REPEAT);
  ui.key(kAltK, kAlt, 50);  // Weekly Reminder 2
  ui.key(kEnter, 0, 50);
  ui.runUntilIdle();
  const ViewData* data = viewDataOf(view());
  // The reminder stores repeat type m.
  EXPECT_EQ(data->repeatType, 'm');
  EXPECT_EQ(data->repeatEnd, format::kLastUserDate);
  // The start moves back to the same weekday in the first week of 1901, and the end moves to the
  // last user date.
  EXPECT_LT(format::compareDates(data->repeatStart, format::Date{1901, 1, 8}), 0) << "the first week of 1901";
  EXPECT_EQ(format::dayOfWeek(data->repeatStart), format::dayOfWeek(format::parseIsoDate(start)));
  EXPECT_EQ(editor.fieldFlags[0], 1);
  EXPECT_EQ(editor.fieldFlags[1], 3) << "Start shows dashes and stores nothing";
  EXPECT_EQ(editor.fieldFlags[2], 3);
  EXPECT_EQ(editor.fieldFlags.count(3), 0u);
  EXPECT_NE(rud::windowRecord(rud::windowFromId(view(), ID_EXPANDED_CITY))->style & rud::WS_DISABLED, 0u)
      << "no alarm city for a reminder";
  // The date shown is the reminder's next day from today.
  const format::Date shown = format::parseIsoDate(editor.text.substr(0, 10));
  format::Date today{};
  format::today(today);
  EXPECT_GE(format::compareDates(shown, today), 0);
  // The next occurrence lies within a week from today, on the start date's weekday.
  EXPECT_LT(format::daysBetween(today, shown), 7);
  EXPECT_EQ(format::dayOfWeek(shown), format::dayOfWeek(format::parseIsoDate(start)));
}

TEST_F(ExpandedViewTest, ARepeatWithoutDatesRunsFromTheFirstToTheLastDay) {
  // A reminder record with repeat type m and empty start and end dates.
  add(store::TYPE_SCHEDULE, isoDays(1) + "\t\t\t\tBins out\t\tm\t\t0000");
  press(kF6);
  press(kEnter);
  ASSERT_TRUE(expandedIsOpen());
  const ViewData* data = viewDataOf(view());
  EXPECT_EQ(data->repeatType, 'm');
  EXPECT_EQ(data->repeatStart, format::kFirstUserDate);
  EXPECT_EQ(data->repeatEnd, format::kLastUserDate);
  EXPECT_EQ(editor.title(), "Repeating Schedule Record");
  EXPECT_EQ(editor.width, 26) << "a reminder's lines are the organizer's reminder width";
}

TEST_F(ExpandedViewTest, TheAlarmCityChosenIsStoredWithTheAppointment) {
  // A city file is built in the test directory. It holds the header text, a separator byte, the
  // city-list marker padded to 24 columns, and then one record for each of the kCityListEntries
  // entries.
  std::string file = "Mivora City File\n";
  file += '\x1A';
  file += std::string(files::kCityListMarker) + std::string(24 - files::kCityListMarker.size(), ' ');
  for (int entry = 0; entry < files::kCityListEntries; ++entry) {
    const std::uint16_t code = files::cityCodeForEntry(entry).value_or(0);
    // Entries before kFirstFileCityEntry have no name, and the rest are named by their number.
    // Each entry takes the code cityCodeForEntry gives, or 0 when it gives none.
    file += files::makeCityRecord(entry < files::kFirstFileCityEntry ? "" : "City " + std::to_string(entry), code);
  }
  files::setCityFilePath(dir.write("mivora.cty", file));
  const std::string line =
      add(store::TYPE_SCHEDULE, isoDays(2) + "\t09:00\t\t08:45\tDentist\t\ta\t\t0000");
  press(kF6);
  ASSERT_NE(openExpandedView(rud::FN_SCHED, line, LOAD_LINE, ID_RECORD_EDITOR), rud::kNoWindow);
  ui.runUntilIdle();
  // From CURRENT HOME CITY two down: the file's first city.
  pressButton(ID_EXPANDED_CITY);
  ui.key(kDown, 0, 50);
  ui.key(kDown, 0, 50);
  look();
  ui.key(kEnter, 0, 50);
  ui.runUntilIdle();
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("Choose Alarm City"), std::string::npos) << looks()[0];
  // The chosen city's code is held in the view until the commit.
  EXPECT_EQ(viewDataOf(view())->alarmCity, "0101");
  click(ID_EXPANDED_SUMMARY);
  const std::vector<std::string> appointments = records(store::TYPE_SCHEDULE);
  ASSERT_EQ(appointments.size(), 1u);
  // The code replaces the last field of the stored record.
  EXPECT_EQ(appointments[0], isoDays(2) + "\t09:00\t\t08:45\tDentist\t\ta\t\t0101");
  // Resetting the city file keeps it from reaching later tests.
  files::cityFile().reset();
}

// Another view that saves or deletes a record tells every view to refresh;
// an expanded view holding an edit not yet saved keeps it.
TEST_F(ExpandedViewTest, ARefreshFromAnotherViewKeepsAnUnsavedEdit) {
  openFile(copySample());
  // F5 shows the memo list, and Enter expands the first memo.
  press(kF5);
  press(kEnter);
  ASSERT_TRUE(expandedIsOpen()) << screen();
  const std::string before = editor.text;
  type("A memo not saved yet");
  // The refresh that another view would send arrives while the editor holds an unsaved change.
  rud::postMessage(view(), APP_REFRESH, 0, 0);
  ui.runUntilIdle();
  EXPECT_EQ(editor.text, "A memo not saved yet");
  // Next commits the edit before it moves on.
  click(ID_EXPANDED_NEXT);
  const std::vector<std::string> memos = records(store::TYPE_MEMO);
  EXPECT_NE(std::find(memos.begin(), memos.end(), "A memo not saved yet"), memos.end()) << "the commit wrote it";
  EXPECT_EQ(std::find(memos.begin(), memos.end(), before), memos.end());

  rud::postMessage(view(), APP_REFRESH, 0, 0);
  ui.runUntilIdle();
  // After Next, the view stands on the second memo in list order. With nothing changed, the
  // refresh reads that record again from the store.
  EXPECT_EQ(editor.text, records(store::TYPE_MEMO)[1]) << "an unchanged record is read again";
}

// With views kept side by side, the calendar's Expand finds the schedule's
// expanded view open on an edited appointment: the edit is committed before
// the view moves to the calendar's day.
TEST_F(ExpandedViewTest, TheCalendarsExpandCommitsTheOpenScheduleRecordFirst) {
  // With views not reused, F7 opens the calendar as a second view instead of replacing the
  // schedule.
  settings::optSet(settings::OPT_REUSE_VIEWS, 0);
  openFile(copySample());
  // LOAD_FIRST opens the schedule's first appointment.
  const rud::WindowHandle sched = openExpandedView(rud::FN_SCHED, store::nullLine(), LOAD_FIRST, ID_RECORD_EDITOR);
  ASSERT_NE(sched, rud::kNoWindow);
  ASSERT_FALSE(editor.text.empty());
  type(editor.text + " moved");
  const std::string edited = editor.text;
  press(kF7);
  ASSERT_NE(activeView(), sched) << "the calendar opens beside the schedule";
  pressButton(ID_CAL_EXPAND);
  ui.runUntilIdle();
  const std::vector<std::string> appointments = records(store::TYPE_SCHEDULE);
  bool kept = false;
  // The edit is found as the start of a stored record's text.
  for (const std::string& a : appointments) kept = kept || a.rfind(edited, 0) == 0;
  EXPECT_TRUE(kept) << "the edit was saved, not dropped";
  EXPECT_EQ(activeView(), sched);
  // The schedule view comes to the front with the focus on its Summary button.
  EXPECT_EQ(rud::queryFocus(), rud::windowFromId(sched, ID_EXPANDED_SUMMARY));
}

// The view with its real record editor: what the menus and help show.
std::string gShownHelp;

class ExpandedViewMenuTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    gShownHelp.clear();
    previousHelpHook_ = rud::setShowHelpHook([](std::string_view context) { gShownHelp = std::string(context); });
    // Every test starts with the sample file open.
    openFile(copySample());
  }
  void TearDown() override {
    // Low memory and the clipboard are reset so that they do not carry into later tests.
    startup::lowMemory(false);
    clearClipboard();
    rud::setShowHelpHook(previousHelpHook_);
    AppFixture::TearDown();
  }
  static rud::WindowHandle open(rud::CommandId function) {
    // Loads the function's first record into the real record editor.
    return openExpandedView(function, store::nullLine(), LOAD_FIRST, ID_RECORD_EDITOR);
  }
  static bool menuHas(rud::CommandId command, std::uint16_t attribute) {
    const rud::WindowHandle bar = rud::windowFromId(rud::kDesktop, rud::ID_MENU);
    return rud::sendMessage(bar, rud::MSG_MENU_QUERYATTR, rud::makePair(command, 1), attribute) != 0;
  }
  static bool menuDisabled(rud::CommandId command) { return menuHas(command, rud::MA_DISABLED); }
  static bool enabled(rud::WindowHandle view, std::int16_t id) {
    // Enabled means that the child's WS_DISABLED style bit is clear.
    return (rud::windowRecord(rud::windowFromId(view, id))->style & rud::WS_DISABLED) == 0;
  }

 private:
  rud::ShowHelpHook previousHelpHook_ = nullptr;
};

TEST_F(ExpandedViewMenuTest, HelpNamesTheFunctionsContext) {
  struct Case {
    rud::CommandId function;
    const char* context;
  };
  // Each function's expanded view names its own help context.
  for (const Case c : {Case{rud::FN_TO_DO, "WH_TO_DO_EXP"}, Case{rud::FN_BUSCARD, "WH_BUSC_EXP"},
                       Case{rud::FN_MEMO, "WH_MEMO_EXP"}, Case{rud::FN_SCHED, "WH_SCHED_EXP"},
                       Case{rud::FN_PHONE, "WH_PHONE_EXP"}}) {
    const rud::WindowHandle view = open(c.function);
    ASSERT_NE(view, rud::kNoWindow) << c.context;
    gShownHelp.clear();
    rud::sendMessage(view, rud::MSG_HELP, 0, 0);
    EXPECT_EQ(gShownHelp, c.context);
  }
}

TEST_F(ExpandedViewMenuTest, TheEditMenuFollowsTheSelectionTheClipboardAndLowMemory) {
  const rud::WindowHandle view = open(rud::FN_PHONE);
  ASSERT_NE(view, rud::kNoWindow);
  ui.runUntilIdle();
  EXPECT_TRUE(menuDisabled(rud::CMD_EDIT_CUT));
  EXPECT_TRUE(menuDisabled(rud::CMD_EDIT_CLEAR));
  EXPECT_TRUE(menuDisabled(rud::CMD_EDIT_PASTE)) << "nothing in the clipboard yet";
  // Select All in the editor makes a selection, which enables Cut, Copy and Clear.
  command(rud::CMD_SELECT_ALL);
  EXPECT_FALSE(menuDisabled(rud::CMD_EDIT_CUT));
  EXPECT_FALSE(menuDisabled(rud::CMD_EDIT_COPY));
  EXPECT_FALSE(menuDisabled(rud::CMD_EDIT_CLEAR));
  command(rud::CMD_EDIT_COPY);
  EXPECT_FALSE(menuDisabled(rud::CMD_EDIT_PASTE));
  EXPECT_TRUE(menuDisabled(rud::CMD_EDIT_CLEAR)) << "Copy ends the selection";
  // Select mode is a checked menu item that each command turns on or off.
  command(rud::CMD_EDIT_SELECT_MODE);
  EXPECT_TRUE(menuHas(rud::CMD_EDIT_SELECT_MODE, rud::MA_CHECKED));
  command(rud::CMD_EDIT_SELECT_MODE);
  EXPECT_FALSE(menuHas(rud::CMD_EDIT_SELECT_MODE, rud::MA_CHECKED));

  ASSERT_TRUE(startup::lowMemory(true));
  rud::sendMessage(view, rud::MSG_ACTIVATE, 0, 0);
  command(rud::CMD_SELECT_ALL);
  // With low memory on, Cut, Copy and Paste are disabled, Clear stays enabled, and the New Record
  // button is disabled.
  EXPECT_TRUE(menuDisabled(rud::CMD_EDIT_CUT)) << "low memory";
  EXPECT_TRUE(menuDisabled(rud::CMD_EDIT_COPY));
  EXPECT_TRUE(menuDisabled(rud::CMD_EDIT_PASTE));
  EXPECT_FALSE(menuDisabled(rud::CMD_EDIT_CLEAR));
  EXPECT_FALSE(enabled(view, ID_EXPANDED_NEW_RECORD));
}

}  // namespace
}  // namespace mivora::app::test
