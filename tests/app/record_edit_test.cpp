// The record editor as the expanded view drives it: fields and labels, typing
// into each kind of field, the masks of the format options, the checks of
// dates and times, undo, the clipboard's two modes, the size limits, and
// that no field's text ever slides into the next.
#include "app/record_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/record_text.h"
#include "app_fixture.h"
#include "cpmsrc/default_window_proc.h"
#include "cpmsrc/display_settings.h"
#include "cpmsrc/keyboard.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "settings/options.h"
#include "startup/memory.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::app::test {
namespace {

constexpr std::uint16_t kDel = 0x5300;
constexpr std::uint16_t kBackspace = 0x0E08;
constexpr std::uint16_t kTab = 0x0F09;
constexpr std::uint16_t kRight = 0x4D00;
constexpr std::uint16_t kDown = 0x5000;
constexpr std::uint16_t kCtrlEnd = 0x7500;
constexpr std::uint16_t kIns = 0x5200;
// Passed as key()'s shift flags; with a cursor move it extends the selection.
constexpr std::uint8_t kShift = 0x08;

// One notification from the editor to its owner: the code from the high word of mp1 and the value
// in mp2.
struct Note {
  int code;
  rud::MParam data;
};

// Hosts the record editor in a plain owner window whose procedure records every notification, so
// tests can check both the editor's text and what it told its owner.
class RecordEditTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The list is a function-local static that outlives each test, so it is emptied here.
    notes().clear();
    // The owner class routes messages to ownerProc; the window spans screen rows 1 to 20 and holds
    // the editor.
    ownerClass_ = rud::registerClass(rud::CLASS_WINDOW, ownerProc);
    owner_ = rud::createWindow(rud::kDesktop, ownerClass_, 1, rud::WS_VISIBLE, "", rud::makeRect(0, 1, 79, 19), 0,
                               rud::kInsertLast, 0);
    ASSERT_NE(owner_, rud::kNoWindow);
  }
  void TearDown() override {
    // The clipboard is emptied first so a copy made in one test cannot be pasted in the next; the
    // class is unregistered only after its window is gone.
    clearClipboard();
    rud::destroyWindow(owner_);
    rud::unregisterClass(ownerClass_);
    AppFixture::TearDown();
  }

  // A function-local static, because ownerProc is static and has no fixture to reach.
  static std::vector<Note>& notes() {
    static std::vector<Note> n;
    return n;
  }
  static rud::MResult ownerProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
    // Only the editor's own notifications are recorded; any other message goes to the superclass
    // procedure.
    if (msg == rud::MSG_CONTROL && rud::lowWord(mp1) == ID_RECORD_EDITOR) {
      const int code = rud::highSigned(mp1);
      notes().push_back({code, mp2});
      // The flag persists across calls and is handed to warnRecordFull each time the editor
      // reports that the record is full; that call shows the warning box the size tests capture.
      static bool busy = false;
      if (code == ED_NOTIFY_FULL) warnRecordFull(hwnd, busy);
      return 0;
    }
    return rud::callSuperclassProc(hwnd, msg, mp1, mp2);
  }
  // True if any notification recorded since the last clear had this code.
  bool notified(int code) const {
    for (const Note& n : notes()) {
      if (n.code == code) return true;
    }
    return false;
  }

  // An editor over the fields of type (Schedule shows its first five), as the view builds it.
  rud::WindowHandle open(store::TypeCode type, const std::string& stored, int limit = 0, int second = 0) {
    store::selectType(type);
    // The editor is created once per test and reused; ED_CLEAR_FIELDS empties its field list
    // before each reload.
    if (editor_ == rud::kNoWindow) {
      editor_ = rud::createWindow(owner_, appState().classes.recordEdit, ID_RECORD_EDITOR,
                                  rud::WS_VISIBLE | rud::WS_TABSTOP, "", rud::makeRect(2, 2, 58, 12), 0,
                                  rud::kInsertLast, 0);
    }
    rud::sendMessage(editor_, ED_CLEAR_FIELDS, 0, 0);
    // Schedule is limited to its first five fields, as its view shows them; every other type shows
    // all of its fields.
    const int shown = type == store::TYPE_SCHEDULE ? 5 : store::fieldCount();
    for (int i = 0; i < shown; ++i) {
      std::string name;
      store::getFieldName(static_cast<std::uint16_t>(i), name);
      rud::sendMessage(editor_, ED_ADD_FIELD, reinterpret_cast<rud::MParam>(name.c_str()), 0);
    }
    // The stored text goes in with second and limit packed into one parameter; zero for both is
    // the default used by most tests.
    rud::sendMessage(editor_, ED_SET_TEXT, reinterpret_cast<rud::MParam>(stored.c_str()), rud::makePair(second, limit));
    // Focus is set and the queue is run so that the focus and cursor-shape handling completes
    // before the test looks.
    rud::setFocus(editor_);
    ui.runUntilIdle();
    return editor_;
  }
  void key(std::uint16_t code, std::uint8_t shift = 0) {
    // The scan code (the high byte) and the shift flags go in mp1, the whole code in mp2; a plain
    // character therefore arrives with a zero scan code.
    rud::sendMessage(editor_, rud::MSG_CHAR, rud::makePair(shift, code & 0xFF00), code);
  }
  void type(std::string_view keys) {
    // The cast to uint8_t keeps characters above 0x7F from becoming negative codes.
    for (char c : keys) key(static_cast<std::uint8_t>(c));
  }
  // Reads the editor's RecordText directly; valid only after open() has created the editor.
  const RecordText& model() const { return *editorText(editor_); }
  std::string shown() const { return model().text(); }
  void moveRight(int n) {
    for (int i = 0; i < n; ++i) key(kRight);
  }
  // The stored text (strict: an unusable field is only reported).
  rud::MResult stored(std::string& out, int strict = ED_GET_STRICT) {
    return rud::sendMessage(editor_, ED_GET_TEXT, reinterpret_cast<rud::MParam>(&out), rud::makePair(strict, 0));
  }
  std::string copy(int keep = ED_KEEP_SEPARATORS) {
    // With ED_KEEP_SEPARATORS and a zero high word, the copy keeps TABs and ends the selection.
    char buffer[kClipboardSize];
    rud::sendMessage(editor_, ED_COPY, reinterpret_cast<rud::MParam>(buffer), keep);
    return buffer;
  }
  void setTwelveHour(const char* am, const char* pm) {
    // Time format 0 is the 12-hour form; the AM text follows the time in an empty mask, as in
    // "hh:mma".
    settings::optSet(settings::OPT_TIME_FORMAT, 0);
    settings::optSetText(settings::OPT_AM_TEXT, am);
    settings::optSetText(settings::OPT_PM_TEXT, pm);
  }

  std::uint16_t ownerClass_ = 0;
  rud::WindowHandle owner_ = rud::kNoWindow;
  rud::WindowHandle editor_ = rud::kNoWindow;
};

// The loaded text has only three fields and one line break; the editor must show every field and
// put the break's second line under no label.
TEST_F(RecordEditTest, ShowsEachFieldWithItsLabelAndTheStoredText) {
  open(store::TYPE_TELEPHONE, "Smith, Ann\t555-0101\tMain St\r2nd floor");
  rud::updateScreen();
  EXPECT_TRUE(screenHas("         Name: \xB3Smith, Ann")) << screen();
  // The string is split after \xB3 so the digits that follow are not read as part of the hex
  // escape.
  EXPECT_TRUE(screenHas("       Number: \xB3" "555-0101")) << screen();
  EXPECT_TRUE(screenHas("      Address: \xB3Main St")) << screen();
  EXPECT_TRUE(screenHas("\xB3" "2nd floor")) << "a line break starts a line without a label\n" << screen();
  // Telephone has nine fields, so the loaded text is padded to eight TABs.
  EXPECT_EQ(shown(), "Smith, Ann\t555-0101\tMain St\r2nd floor\t\t\t\t\t\t");
  std::string out;
  const rud::MResult length = stored(out);
  EXPECT_EQ(length, static_cast<rud::MResult>(out.size()));
  EXPECT_EQ(out, "Smith, Ann\t555-0101\tMain St\r2nd floor\t\t\t\t\t\t");
  // A freshly loaded record counts as unchanged.
  EXPECT_EQ(rud::sendMessage(editor_, ED_QUERY_CHANGED, 0, 0), 0);
}

TEST_F(RecordEditTest, TypingIntoEachKindOfField) {
  setTwelveHour("a", "p");
  open(store::TYPE_SCHEDULE, "");
  EXPECT_EQ(shown(), "mm/dd/yyyy\thh:mma\thh:mma\thh:mma\t");
  // Digits fill the date mask and the separators are skipped, so eight digits give 06/15/2027.
  type("06152027");
  key(kTab);
  type("1030p");
  key(kTab);
  // With no a or p typed, the mask's AM letter stays, giving 09:30a.
  type("x 930");  // a letter is refused; Space types 0
  key(kTab);
  // Two Tabs pass over the third time field and into the plain text field.
  key(kTab);
  type("Lunch");
  EXPECT_EQ(shown(), "06/15/2027\t10:30p\t09:30a\thh:mma\tLunch");
  EXPECT_NE(rud::sendMessage(editor_, ED_QUERY_CHANGED, 0, 0), 0);

  open(store::TYPE_TODO, "Call Bob");
  EXPECT_EQ(shown(), "Call Bob\t \tmm/dd/yyyy\thh:mma");
  key(kTab);
  // After one Tab the cursor is in the check field, where x toggles the mark.
  type("x");
  const std::string done = shown();
  EXPECT_EQ(done.substr(0, 11), "Call Bob\t*\t") << "the mark is set";
  EXPECT_EQ(done.find("mm/dd/yyyy"), std::string::npos) << "setting the mark dates the record: " << done;
  type("x");
  EXPECT_EQ(shown(), "Call Bob\t \tmm/dd/yyyy\thh:mma") << "clearing it empties date and time";
}

// RecordText is driven with no window, to check the one-character fields on their own.
TEST_F(RecordEditTest, DigitAndCheckFieldsKeepTheirOnePosition) {
  RecordText t;
  t.addField("Priority", KIND_DIGIT);
  t.addField("Done", KIND_CHECK);
  // Empty text with default format and zero limits shows the digit field as 1 and the check field
  // as a blank.
  t.load("", format::DisplayFormat{}, 0, 0);
  EXPECT_EQ(t.text(), "1\t ");
  EXPECT_EQ(t.typeChar('0'), Edit::Refused) << "digits 1 to 9 only";
  EXPECT_EQ(t.typeChar('7'), Edit::Changed);
  EXPECT_EQ(t.text(), "7\t ");
  t.moveTo(1, false);
  EXPECT_EQ(t.typeChar('5'), Edit::Refused) << "only in the first position";
  t.moveTo(0, false);
  EXPECT_EQ(t.deleteForward(), Edit::Changed);
  EXPECT_EQ(t.text(), " \t ") << "Del types a blank";
  std::string out;
  int bad = -1;
  // Both the blank digit and the blank check store as empty, leaving only the separator between
  // them.
  EXPECT_TRUE(t.storedText(out, bad));
  EXPECT_EQ(out, "\t");
}

TEST_F(RecordEditTest, MasksFollowTheOptionsAtEachLoad) {
  setTwelveHour("am", "pm");
  // Stored dates are year-month-day and times are 24-hour; 13:05 shows as 01:05pm in the 12-hour
  // form.
  open(store::TYPE_SCHEDULE, "2027-06-15\t13:05");
  EXPECT_EQ(shown(), "06/15/2027\t01:05pm\thh:mmam\thh:mmam\t");
  // 24-hour time with '.' and date format 3 with '-' take effect only at the next load.
  settings::optSet(settings::OPT_TIME_FORMAT, 1);
  settings::optSet(settings::OPT_TIME_SEPARATOR, '.');
  settings::optSet(settings::OPT_DATE_FORMAT, 3);
  settings::optSet(settings::OPT_DATE_SEPARATOR, '-');
  EXPECT_EQ(shown(), "06/15/2027\t01:05pm\thh:mmam\thh:mmam\t") << "the record shown keeps its masks";
  open(store::TYPE_SCHEDULE, "2027-06-15\t13:05");
  EXPECT_EQ(shown(), "2027-06-15\t13.05\thh.mm\thh.mm\t");
  // Date format 2 shows day, month, year.
  settings::optSet(settings::OPT_DATE_FORMAT, 2);
  settings::optSet(settings::OPT_DATE_SEPARATOR, '.');
  open(store::TYPE_SCHEDULE, "");
  EXPECT_EQ(shown(), "dd.mm.yyyy\thh.mm\thh.mm\thh.mm\t");
  // mp1 packs the field index, here Start, with its flags; FIELD_DASHED shows dashes in place of
  // the mask.
  rud::sendMessage(editor_, ED_SET_FIELD_FLAGS, rud::makePair(1, FIELD_READ_ONLY | FIELD_DASHED), 0);
  EXPECT_EQ(shown(), "dd.mm.yyyy\t--.--\thh.mm\thh.mm\t");
  EXPECT_EQ(rud::sendMessage(editor_, ED_QUERY_CHANGED, 0, 0), 0) << "a pattern shown is no change";
  key(kTab);
  type("1");
  EXPECT_EQ(shown(), "dd.mm.yyyy\t--.--\thh.mm\thh.mm\t") << "a read-only field takes nothing";
}

TEST_F(RecordEditTest, TimesAndDatesAreCheckedWhenTheTextIsTaken) {
  struct Case {
    const char* name;
    int timeFormat;
    const char* stored;  // typed as the Start time, after the date
    const char* keys;
    bool usable;
    const char* result;
  };
  const Case cases[] = {
      {"13:00pm in 12-hour form", 0, "", "1300p", false, ""},
      {"12:59pm in 12-hour form", 0, "", "1259p", true, "2027-06-15\t12:59"},
      {"12:30am is half past midnight", 0, "", "1230a", true, "2027-06-15\t00:30"},
      {"24:00 in 24-hour form", 1, "", "2400", false, ""},
      {"23:59 in 24-hour form", 1, "", "2359", true, "2027-06-15\t23:59"},
      {"a half-typed time", 1, "", "1", false, ""},
      {"an untouched placeholder is empty", 1, "", "", true, "2027-06-15\t\t\t\t"},
  };
  // Each case reloads the same date and types its keys as the Start time in the field after it.
  for (const Case& c : cases) {
    setTwelveHour("am", "pm");
    settings::optSet(settings::OPT_TIME_FORMAT, static_cast<std::uint16_t>(c.timeFormat));
    open(store::TYPE_SCHEDULE, "2027-06-15");
    key(kTab);
    type(c.keys);
    std::string out;
    // For an unusable time the look and its Enter are scheduled before stored(), so the box that
    // the check raises is captured and dismissed.
    if (!c.usable) {
      look();
      ui.key(kEnter, 0, 50);
    }
    const rud::MResult r = stored(out);
    ui.runUntilIdle();
    if (c.usable) {
      EXPECT_EQ(r, static_cast<rud::MResult>(out.size())) << c.name;
      // Only a prefix is compared; 12:30am is stored as 00:30.
      EXPECT_EQ(out.substr(0, std::string(c.result).size()), c.result) << c.name;
    } else {
      EXPECT_EQ(r, ED_GET_STAY) << c.name;
      ASSERT_FALSE(looks().empty()) << c.name;
      EXPECT_NE(looks().back().find("Unusable data in 'Start' field."), std::string::npos) << c.name << "\n"
                                                                                          << looks().back();
    }
  }
}

TEST_F(RecordEditTest, AnUnusableFieldOffersToAbandonTheEdit) {
  open(store::TYPE_SCHEDULE, "");
  // Eight digits make 02/30/2027, a date that does not exist.
  type("02302027");  // 30 February
  std::string out;
  look();
  // Enter takes the box's OK, which abandons the edit and clears the change mark.
  ui.key(kEnter, 0, 50);  // OK: abandon
  EXPECT_EQ(stored(out, ED_GET_OFFER_ABANDON), ED_GET_ABANDON);
  EXPECT_EQ(rud::sendMessage(editor_, ED_QUERY_CHANGED, 0, 0), 0) << "an abandoned edit has nothing to save";
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("Unusable data in 'Date' field."), std::string::npos) << looks()[0];
  EXPECT_NE(looks()[0].find("Do you want to abandon this edit session?"), std::string::npos) << looks()[0];
  // The second call captures nothing new; Esc cancels the box, so the edit stays.
  ui.key(kEsc, 0, 50);  // Cancel: stay
  EXPECT_EQ(stored(out, ED_GET_OFFER_ABANDON), ED_GET_STAY);
}

TEST_F(RecordEditTest, LeavingABrokenDateFieldBringsTheCursorBack) {
  open(store::TYPE_SCHEDULE, "");
  // The month 13 makes the date unusable once the remaining digits are typed.
  type("13");  // month 13 ...
  type("012027");
  look();
  ui.key(kEnter, 0, 50);
  // Leaving the field runs the check; the cursor is put back into the date.
  key(kTab);
  ui.runUntilIdle();
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("Unusable data in 'Date' field."), std::string::npos) << looks()[0];
  EXPECT_EQ(model().fieldAt(model().cursor()), 0) << "the cursor stays in the date";
  open(store::TYPE_SCHEDULE, "");
  key(kTab);
  // A date mask that was never typed into counts as empty and may be left.
  EXPECT_EQ(model().fieldAt(model().cursor()), 1) << "an untouched placeholder may be left";
}

TEST_F(RecordEditTest, UndoSwapsTheTextBackAndForth) {
  open(store::TYPE_MEMO, "abc");
  // The reply is 1 even though the text stays as it was.
  EXPECT_EQ(rud::sendMessage(editor_, ED_UNDO, 0, 0), 1);
  EXPECT_EQ(shown(), "abc") << "nothing to undo after a load";
  key(kCtrlEnd);
  type("d");
  EXPECT_TRUE(notified(ED_NOTIFY_CHANGED));
  // The value sent with the change notification tells the owner that undo is available.
  EXPECT_EQ(notes().back().data, 1) << "undo is available";
  rud::sendMessage(editor_, ED_UNDO, 0, 0);
  EXPECT_EQ(shown(), "abc");
  // The previous text is kept, so a second undo restores the text that the first undo removed.
  rud::sendMessage(editor_, ED_UNDO, 0, 0);
  EXPECT_EQ(shown(), "abcd") << "undo of the undo";
  rud::sendMessage(editor_, ED_MARK_SAVED, 0, 0);
  EXPECT_EQ(rud::sendMessage(editor_, ED_QUERY_CHANGED, 0, 0), 0);
  // Marking the text saved clears the change mark but keeps the undo text.
  EXPECT_TRUE(model().undoAvailable()) << "the previous text still differs";
}

// Del at the end of a field, and deleting or cutting a selection that spans
// fields, leave every separator where it was.
TEST_F(RecordEditTest, NoFieldSeparatorIsEverDeleted) {
  open(store::TYPE_TELEPHONE, "Ann\t555\tMain St");
  moveRight(3);  // the end of Name
  // Del at a field's end would join two fields, so it does nothing.
  key(kDel);
  EXPECT_EQ(shown(), "Ann\t555\tMain St\t\t\t\t\t\t");
  moveRight(1);  // the start of Number
  key(kBackspace);
  EXPECT_EQ(shown(), "Ann\t555\tMain St\t\t\t\t\t\t") << "Backspace at a field's start";

  open(store::TYPE_TELEPHONE, "Ann\t555\tMain St");
  moveRight(1);
  // From position 1, nine characters take "nn", the TAB, "555", the TAB and "Ma".
  for (int i = 0; i < 9; ++i) key(kRight, kShift);  // "nn", TAB, "555", TAB, "Ma"
  key(kDel);
  // The selected text is removed but both TABs stay: "A", an empty Number, then "in St".
  EXPECT_EQ(shown(), "A\t\tin St\t\t\t\t\t\t");
  std::string out;
  stored(out);
  EXPECT_EQ(out, "A\t\tin St\t\t\t\t\t\t") << "Address stays in Address";

  open(store::TYPE_TELEPHONE, "Ann\t555\tMain St");
  moveRight(1);
  for (int i = 0; i < 9; ++i) key(kRight, kShift);
  char buffer[kClipboardSize];
  // The reply is the nine characters placed in the buffer, separators included.
  EXPECT_EQ(rud::sendMessage(editor_, ED_CUT, reinterpret_cast<rud::MParam>(buffer), ED_KEEP_SEPARATORS), 9);
  EXPECT_STREQ(buffer, "nn\t555\tMa");
  EXPECT_EQ(shown(), "A\t\tin St\t\t\t\t\t\t");
}

TEST_F(RecordEditTest, CopyKeepsOrTurnsSeparatorsAndEndsTheSelection) {
  open(store::TYPE_TELEPHONE, "Ann\t555");
  rud::sendMessage(editor_, ED_SELECT_ALL, 0, 0);
  EXPECT_EQ(rud::sendMessage(editor_, ED_QUERY_SELECTION, 0, 0), 1);
  EXPECT_TRUE(notified(ED_NOTIFY_SELECTION));
  char buffer[kClipboardSize];
  // The low word 0 turns each TAB into a line break; the high word 1 keeps the selection.
  rud::sendMessage(editor_, ED_COPY, reinterpret_cast<rud::MParam>(buffer), rud::makePair(0, 1));
  EXPECT_EQ(std::string(buffer).substr(0, 8), "Ann\r555\r") << "TAB becomes a line break";
  EXPECT_EQ(rud::sendMessage(editor_, ED_QUERY_SELECTION, 0, 0), 1) << "high word set keeps the selection";
  // The default copy keeps the TABs and ends the selection, returning the cursor to where the
  // selection began.
  EXPECT_EQ(copy().substr(0, 8), "Ann\t555\t");
  EXPECT_EQ(rud::sendMessage(editor_, ED_QUERY_SELECTION, 0, 0), 0);
  EXPECT_EQ(model().cursor(), 0) << "the cursor goes back to where the selection began";
}

TEST_F(RecordEditTest, PasteAsTextOrAsTheWholeRecord) {
  open(store::TYPE_TELEPHONE, "Ann\t555\tMain St");
  rud::sendMessage(editor_, ED_SELECT_ALL, 0, 0);
  // Select All copies all nine fields, trailing TABs included.
  ASSERT_TRUE(clipboardCopy(editor_));
  EXPECT_TRUE(clipboardHasText());

  open(store::TYPE_TELEPHONE, "");
  clipboardPaste(editor_);
  EXPECT_EQ(shown(), "Ann\t555\tMain St\t\t\t\t\t\t") << "an empty record of the same type takes it whole";

  open(store::TYPE_TELEPHONE, "Bob");
  key(kEnd);
  clipboardPaste(editor_);
  // The nine fields' eight TABs become eight line breaks inside Name, and the number of fields
  // stays nine.
  EXPECT_EQ(model().fieldText(0), "BobAnn\r555\rMain St\r\r\r\r\r\r") << "elsewhere as text, separators as line breaks";
  EXPECT_EQ(model().fieldCount(), 9);

  open(store::TYPE_SCHEDULE, "");
  // The look and Enter are scheduled first to capture and dismiss the refusal that the paste
  // raises in a masked field.
  look();
  ui.key(kEnter, 0, 50);
  clipboardPaste(editor_);
  ui.runUntilIdle();
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("Pasting may not be done in any field except plain"), std::string::npos) << looks()[0];
  EXPECT_EQ(shown(), "mm/dd/yyyy\thh:mma\thh:mma\thh:mma\t");
}

TEST_F(RecordEditTest, ARecordThatWouldBeTooLargeIsRefused) {
  // The record is capped at 10 characters, so the two typed characters fill "12345678" exactly.
  open(store::TYPE_MEMO, "12345678", 10, 10);
  key(kCtrlEnd);
  type("9A");
  EXPECT_EQ(shown(), "123456789A");
  look();
  ui.key(kEnter, 0, 50);
  // A further character is refused and the editor notifies its owner, whose warnRecordFull shows
  // the box.
  type("B");
  ui.runUntilIdle();
  EXPECT_EQ(shown(), "123456789A");
  EXPECT_TRUE(notified(ED_NOTIFY_FULL));
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("Your action would cause the record to be too"), std::string::npos) << looks()[0];

  // Empty trailing fields are not stored: their separators may be typed over the limit.
  open(store::TYPE_TELEPHONE, "12345", 6, 20);
  EXPECT_EQ(shown(), "12345\t\t\t\t\t\t\t\t");
  key(kCtrlEnd);
  // The shown text is 13 characters; eight Left keys from the end go back over the eight TABs to
  // position 5, the end of "12345".
  for (int i = 0; i < 8; ++i) key(0x4B00);  // back to the end of Name
  type("6");
  EXPECT_EQ(model().fieldText(0), "123456");
  notes().clear();
  look();
  ui.key(kEnter, 0, 50);
  // "123456" already holds the limit of 6 characters, so the seventh is refused.
  type("7");
  ui.runUntilIdle();
  EXPECT_EQ(model().fieldText(0), "123456");
  EXPECT_TRUE(notified(ED_NOTIFY_FULL));

  // A paste that does not fit is refused as a whole.
  open(store::TYPE_MEMO, "12345678", 10, 10);
  key(kCtrlEnd);
  const std::string text = "abc";
  notes().clear();
  look();
  ui.key(kEnter, 0, 50);
  // Eight plus three would make 11 characters, over 10, so none of the paste goes in.
  rud::sendMessage(editor_, ED_PASTE, reinterpret_cast<rud::MParam>(text.c_str()), ED_PASTE_TEXT);
  ui.runUntilIdle();
  EXPECT_EQ(shown(), "12345678");
  EXPECT_TRUE(notified(ED_NOTIFY_FULL));
}

TEST_F(RecordEditTest, CharactersTheOrganizerCannotStoreHaveNoEffect) {
  open(store::TYPE_MEMO, "");
  // The first code has no effect; only the second reaches the text.
  key(0x00B0);
  key(0x0082);  // an accented e is storable
  EXPECT_EQ(shown(), "\x82");
}

TEST_F(RecordEditTest, InsertAndOverwrite) {
  open(store::TYPE_MEMO, "abc");
  type("X");
  EXPECT_EQ(shown(), "Xabc");
  // Ins switches to overwrite; "YZ" then replaces "ab".
  key(kIns);
  type("YZ");
  EXPECT_EQ(shown(), "XYZc");
  key(kBackspace);
  EXPECT_EQ(shown(), "XYZc") << "Backspace only moves back in overwrite mode";
  // Backspace moved the cursor back onto Z without deleting it, so Q replaces Z.
  type("Q");
  EXPECT_EQ(shown(), "XYQc");
}

TEST_F(RecordEditTest, EnterAndLinesAtTheWidth) {
  open(store::TYPE_MEMO, "");
  // With a width of 10, "one two " (8 characters) is the first line, and "three four" (10
  // characters) fits on the second.
  rud::sendMessage(editor_, ED_SET_WIDTH, 10, 0);
  type("one two three four");
  ASSERT_EQ(model().lines().size(), 2u) << "the line breaks after its last blank that fits";
  EXPECT_EQ(model().lines()[1].start, 8);
  // Enter puts a line break into the memo and starts a third line.
  key(kEnter);
  type("x");
  EXPECT_EQ(shown(), "one two three four\rx");
  EXPECT_EQ(model().lines().size(), 3u);
}

TEST_F(RecordEditTest, FindSelectsTheMatch) {
  open(store::TYPE_TELEPHONE, "Ann\tR\x90sum\x82 555");
  const std::string pattern = "resume";
  // The search ignores case; the match is the six characters after "Ann" and its TAB, positions 4
  // to 10.
  EXPECT_EQ(rud::sendMessage(editor_, ED_FIND_TEXT, reinterpret_cast<rud::MParam>(pattern.c_str()), ED_FIND_FROM_START), 1);
  EXPECT_EQ(model().selectionStart(), 4);
  EXPECT_EQ(model().selectionEnd(), 10);
  EXPECT_EQ(rud::sendMessage(editor_, ED_FIND_TEXT, reinterpret_cast<rud::MParam>(pattern.c_str()),
                             ED_FIND_FROM_START | ED_FIND_CASE),
            0);
  // Without ED_FIND_FROM_START the search starts at the cursor, after the match, and finds nothing
  // more.
  EXPECT_EQ(rud::sendMessage(editor_, ED_FIND_TEXT, reinterpret_cast<rud::MParam>(pattern.c_str()), 0), 0)
      << "nothing more after the cursor";
}

TEST_F(RecordEditTest, SelectionModeExtendsEveryMove) {
  open(store::TYPE_MEMO, "abcdef");
  // In selection mode every cursor move extends the selection from the cursor's place at the time
  // the mode was turned on.
  rud::sendMessage(editor_, ED_TOGGLE_SELECT_MODE, 0, 0);
  EXPECT_TRUE(notified(ED_NOTIFY_SELECT_MODE));
  moveRight(3);
  EXPECT_EQ(copy(), "abc");
  // Copying ends the selection and, with it, selection mode.
  EXPECT_FALSE(model().selectMode()) << "removing the selection ends selection mode";
  key(kDown);
  // The reply 0 means the editor is not empty.
  EXPECT_EQ(rud::sendMessage(editor_, ED_QUERY_EMPTY, 0, 0), 0);
}

TEST_F(RecordEditTest, AClickPlacesTheCursorAndTheLabelsScrollWithTheText) {
  open(store::TYPE_TELEPHONE, "Ann\t555-0101\tl1\rl2\rl3\rl4\rl5\rl6");
  // Row 5 is the second line, Number, and column 21 is two columns into the text, which starts at
  // column 19.
  ui.click(21, 5);  // the Number line, third column
  ui.runUntilIdle();
  EXPECT_EQ(model().cursor(), model().fieldStart(1) + 2);
  key(kCtrlEnd);
  ui.runUntilIdle();
  rud::updateScreen();
  // Fourteen lines in eleven rows: the labels stay beside their fields.
  EXPECT_EQ(editorFirstLine(editor_), 3);
  EXPECT_EQ(ui.text(3, 4, 18), "               \xB3l2") << screen();
  EXPECT_EQ(ui.text(3, 14, 16), "        Free6: \xB3") << screen();
  key(0x9000, 0x10);  // Ctrl+Up: the text moves, the cursor stays on the screen
  rud::updateScreen();
  EXPECT_EQ(editorFirstLine(editor_), 2);
  EXPECT_EQ(model().lineOf(model().cursor()), 12);
  EXPECT_EQ(ui.text(3, 14, 16), "        Free5: \xB3") << screen();
}

// The editor's text starts at screen column 19, its first row at 4; the
// scroll bar is column 60.
TEST_F(RecordEditTest, DraggingSelectsAndTheCaptureGoesBack) {
  open(store::TYPE_MEMO, "abcdef\rghijkl");
  const rud::WindowHandle before = rud::queryCapture();
  // The press is at position 1; row 5, column 22 is three characters into "ghijkl", which starts
  // at position 7, giving 10.
  ui.press(20, 4);
  ui.move(22, 5);
  ui.runUntilIdle();
  EXPECT_EQ(rud::queryCapture(), editor_) << "the editor holds the mouse while the button is down";
  ui.release(22, 5);
  ui.runUntilIdle();
  EXPECT_EQ(model().selectionStart(), 1);
  EXPECT_EQ(model().selectionEnd(), 10);
  EXPECT_EQ(copy(), "bcdef\rghi");
  EXPECT_TRUE(notified(ED_NOTIFY_SELECTION));
  // The release gives the mouse capture back to whoever held it before the drag.
  EXPECT_EQ(rud::queryCapture(), before);
  ui.click(21, 4);
  ui.runUntilIdle();
  EXPECT_EQ(rud::sendMessage(editor_, ED_QUERY_SELECTION, 0, 0), 0) << "a plain click removes the selection";
  EXPECT_EQ(model().cursor(), 2);
  rud::sendMessage(editor_, ED_TOGGLE_SELECT_MODE, 0, 0);
  // In selection mode the click extends the selection from 2 to 7 plus 4, giving "cdef\rghij".
  ui.click(23, 5);
  ui.runUntilIdle();
  EXPECT_EQ(copy(), "cdef\rghij") << "in selection mode a click extends";
}

TEST_F(RecordEditTest, DraggingBelowTheTextSelectsOnLinePerTick) {
  open(store::TYPE_TELEPHONE, "Ann\t555-0101\tl1\rl2\rl3\rl4\rl5\rl6\rl7\rl8\rl9\rlA\rlB\rlC");
  // The press is at position 0; the pointer then rests below the editor's last row.
  ui.press(19, 4);
  ui.move(19, 18);  // below the editor
  ui.runUntilIdle();
  const int reached = model().lineOf(model().cursor());
  // While the pointer stays below, each tick extends the selection by a line and scrolls the text.
  ui.advanceTicks(3);
  EXPECT_GT(model().lineOf(model().cursor()), reached) << "the selection goes on while the pointer stays below";
  EXPECT_GT(editorFirstLine(editor_), 0) << "the text scrolls with it";
  ui.release(19, 18);
  ui.runUntilIdle();
  const int stopped = model().cursor();
  // After the release, further ticks must not move the cursor.
  ui.advanceTicks(3);
  EXPECT_EQ(model().cursor(), stopped) << "the release ends it";
  EXPECT_EQ(model().selectionStart(), 0);
  EXPECT_EQ(rud::queryCapture(), rud::kNoWindow);
}

TEST_F(RecordEditTest, DraggingOutOfABrokenDateStopsTheDragAndFreesTheMouse) {
  open(store::TYPE_SCHEDULE, "");
  // "13" is month 13, so the date cannot be used.
  type("1345");  // no such date
  ui.press(19, 4);
  // Moving into Start during the drag runs the date check, and its box appears while the button is
  // still down.
  ui.move(19, 5, 10);  // into Start: the date is reported
  // Enter takes the box's OK; the release comes after the box is gone.
  ui.key(0x1C0D, 0, 50);  // OK on the box
  ui.release(19, 5, 50);
  ui.runUntilIdle();
  EXPECT_EQ(model().fieldAt(model().cursor()), 0) << "the cursor stays in the date";
  EXPECT_EQ(rud::sendMessage(editor_, ED_QUERY_SELECTION, 0, 0), 0);
  EXPECT_EQ(rud::queryCapture(), rud::kNoWindow) << "the mouse is free again after the box";
}

TEST_F(RecordEditTest, TheScrollBarTheLabelsAndTheWheel) {
  open(store::TYPE_TELEPHONE, "Ann\t555-0101\tl1\rl2\rl3\rl4\rl5\rl6\rl7\rl8\rl9\rlA\rlB\rlC");
  // Column 60, row 14 is the scroll bar's bottom row, the down arrow.
  ui.click(60, 14);  // the scroll bar's down arrow
  ui.runUntilIdle();
  EXPECT_EQ(editorFirstLine(editor_), 1);
  EXPECT_EQ(model().lineOf(model().cursor()), 1) << "the cursor only follows the text onto the screen";
  // The wheel over the labels reaches the editor and scrolls the text.
  rud::sendMessage(rud::windowFromId(editor_, ID_FIELD_LIST), rud::MSG_MOUSEWHEEL, 0, 3);
  EXPECT_EQ(editorFirstLine(editor_), 4);
  rud::sendMessage(editor_, rud::MSG_MOUSEWHEEL, 0, -3);
  EXPECT_EQ(editorFirstLine(editor_), 1);
  rud::setFocus(owner_);
  // Clicking a label gives the focus back to the editor.
  ui.click(8, 5);  // a label
  ui.runUntilIdle();
  EXPECT_EQ(rud::queryFocus(), editor_);
}

TEST_F(RecordEditTest, OverwriteModeShowsItsOwnCursorWithoutChangingTheSetting) {
  // Insert mode uses the user's cursor setting; overwrite mode shows Block, or HalfBlock when the
  // setting itself is Block.
  rud::setCursorShape(rud::kCursorUnderline);
  open(store::TYPE_MEMO, "abc");
  EXPECT_EQ(ui.console().cursorShape(), platform::CursorShape::Underline);
  key(kIns);
  type("X");
  EXPECT_EQ(shown(), "Xbc");
  EXPECT_EQ(ui.console().cursorShape(), platform::CursorShape::Block);
  EXPECT_EQ(rud::displaySettings().cursorKind, rud::kCursorUnderline) << "the display setting stays";
  rud::setFocus(owner_);
  EXPECT_EQ(ui.console().cursorShape(), platform::CursorShape::Underline) << "only while the editor has the focus";
  rud::setFocus(editor_);
  EXPECT_EQ(ui.console().cursorShape(), platform::CursorShape::Block);
  // Ins back to insert and then to overwrite again, so the HalfBlock case is checked in overwrite
  // mode.
  key(kIns);
  EXPECT_EQ(ui.console().cursorShape(), platform::CursorShape::Underline);
  key(kIns);
  rud::setCursorShape(rud::kCursorBlock);
  rud::setFocus(owner_);
  rud::setFocus(editor_);
  EXPECT_EQ(ui.console().cursorShape(), platform::CursorShape::HalfBlock)
      << "the user's own block is no sign of overwrite";
  const std::string next = "def";
  // Loading a record returns the editor to insert mode, showing the user's Block.
  rud::sendMessage(editor_, ED_SET_TEXT, reinterpret_cast<rud::MParam>(next.c_str()), 0);
  EXPECT_EQ(ui.console().cursorShape(), platform::CursorShape::Block) << "a new record starts in insert mode";
  EXPECT_EQ(rud::displaySettings().cursorKind, rud::kCursorBlock);

  // Back to overwrite (HalfBlock) before a second editor loads text.
  key(kIns);
  const rud::WindowHandle other = rud::createWindow(owner_, appState().classes.recordEdit, 9, rud::WS_VISIBLE, "",
                                                    rud::makeRect(2, 2, 58, 12), 0, rud::kInsertLast, 0);
  rud::sendMessage(other, ED_SET_TEXT, reinterpret_cast<rud::MParam>(next.c_str()), 0);
  EXPECT_EQ(ui.console().cursorShape(), platform::CursorShape::HalfBlock)
      << "another editor loading a record leaves the focused one's cursor alone";
  rud::destroyWindow(other);
}

TEST_F(RecordEditTest, AnEditorWithoutMemoryTellsItsOwnerAndGoesButTheProgramRuns) {
  // The next allocation fails, the one the new editor makes for itself.
  startup::failNextAllocations(1);
  const rud::WindowHandle editor = rud::createWindow(owner_, appState().classes.recordEdit, ID_RECORD_EDITOR,
                                                     rud::WS_VISIBLE, "", rud::makeRect(2, 2, 58, 12), 0,
                                                     rud::kInsertLast, 0);
  ui.runUntilIdle();
  EXPECT_TRUE(startup::lowMemory()) << "the program is in its low-memory state";
  EXPECT_FALSE(rud::isWindowInUse(editor)) << "the editor closed";
  EXPECT_FALSE(ui.quitTaken()) << "closing the editor does not end the program";
}

TEST_F(RecordEditTest, EnterInADateFieldEscAndReadOnlyFields) {
  open(store::TYPE_TODO, "Call Bob\t\t2027-06-15\t10:30");
  // As the view sets them: the To Do's date and time are read-only.
  for (int field : {2, 3}) rud::sendMessage(editor_, ED_SET_FIELD_FLAGS, rud::makePair(field, FIELD_READ_ONLY), 0);
  key(kTab);
  key(kTab);  // the read-only Date
  const std::string before = shown();
  type("1");
  key(kDel);
  key(kBackspace);
  EXPECT_EQ(shown(), before) << "a read-only field takes nothing";
  key(kTab);  // Time
  EXPECT_EQ(model().fieldAt(model().cursor()), 3);
  key(kBackspace);
  EXPECT_EQ(shown(), before) << "Backspace at a field's start deletes no separator";

  open(store::TYPE_SCHEDULE, "2027-06-15\t\t\t\tLunch");
  // 0x1C0D is Enter, with its scan code.
  key(0x1C0D);  // Enter in the date field
  EXPECT_EQ(model().cursor(), model().fieldStart(1)) << "Enter moves to the start of the next line";
  EXPECT_EQ(shown().find('\r'), std::string::npos) << "and puts no line break into a masked field";

  // The button is the owner's other tab stop, the place that Esc must move the focus to.
  const rud::WindowHandle button = rud::createWindow(owner_, rud::CLASS_BUTTON, 177, rud::WS_VISIBLE | rud::WS_TABSTOP,
                                                     "Ne~xt", rud::makeRect(66, 17, 8, 0), 0, rud::kInsertLast, 0);
  key(0x011B);  // Esc
  ui.runUntilIdle();
  EXPECT_EQ(rud::queryFocus(), button) << "Esc leaves the editor for the next tab stop";
}

TEST_F(RecordEditTest, TabLeavesPastTheLastFieldAndEntryModeChoosesTheField) {
  const rud::WindowHandle button = rud::createWindow(owner_, rud::CLASS_BUTTON, 177, rud::WS_VISIBLE | rud::WS_TABSTOP,
                                                     "Ne~xt", rud::makeRect(66, 17, 8, 0), 0, rud::kInsertLast, 0);
  open(store::TYPE_TODO, "Call Bob");
  // To Do has four fields, so three Tabs reach the last one.
  for (int i = 0; i < 3; ++i) key(kTab);
  EXPECT_EQ(model().fieldAt(model().cursor()), 3);
  EXPECT_EQ(rud::queryFocus(), editor_);
  key(kTab);
  ui.runUntilIdle();
  EXPECT_EQ(rud::queryFocus(), button) << "past the last field the focus goes on";
  // ED_ENTER chooses the field where the cursor lands the next time the editor takes the focus;
  // the focus must leave and come back for it to apply.
  rud::sendMessage(editor_, ED_ENTER, ED_ENTER_LAST, 0);
  rud::setFocus(editor_);
  EXPECT_EQ(model().cursor(), model().fieldStart(3));
  rud::sendMessage(editor_, ED_ENTER, ED_ENTER_FIRST, 0);
  rud::setFocus(button);
  rud::setFocus(editor_);
  EXPECT_EQ(model().cursor(), 0);
}

// Whatever is typed, deleted, cut or pasted, wherever the cursor and the
// selection stand, every field keeps its separator and the cursor stays inside
// the text.
TEST(RecordTextShape, NoEditChangesTheNumberOfFields) {
  // Six fields, one of each kind and text twice; the text cap is 120 and the absolute maximum 150,
  // with the time field read-only.
  RecordText t;
  const EditFieldKind kinds[] = {KIND_TEXT, KIND_CHECK, KIND_DATE, KIND_TIME, KIND_DIGIT, KIND_TEXT};
  for (EditFieldKind k : kinds) t.addField("F", k);
  t.load("a\t*\t2024-02-29\t13:15\t5\tlast\rline", format::DisplayFormat{}, 120, 150);
  t.setFieldFlags(3, FIELD_READ_ONLY);
  // A fixed seed makes each run repeat the same steps, so a failing step number can be reproduced.
  std::uint32_t seed = 12345;
  auto next = [&seed](int n) {
    // A linear congruential step; the upper 16 bits are used, since the low bits of such a
    // generator repeat quickly.
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
  };
  const std::string paste = "x\ty\rz";
  for (int step = 0; step < 20000; ++step) {
    const int len = static_cast<int>(t.text().size());
    switch (next(10)) {
      case 0: t.moveTo(next(len + 1), next(2) == 0); break;
      // Printable ASCII from 0x20 to 0x7E.
      case 1: t.typeChar(static_cast<char>(0x20 + next(0x5F))); break;
      // Tries to type a TAB as well as a blank, which must never add a separator.
      case 2: t.typeChar(next(2) == 0 ? '\t' : ' '); break;
      case 3: t.deleteForward(); break;
      case 4: t.backspace(); break;
      case 5: t.enter(); break;
      case 6: t.deleteSelection(); break;
      case 7: t.pasteText(paste); break;
      case 8: t.undo(); break;
      default: t.toggleInsert(); break;
    }
    const std::string& text = t.text();
    // Six fields always have five TABs.
    ASSERT_EQ(std::count(text.begin(), text.end(), '\t'), 5) << "step " << step;
    ASSERT_GE(t.cursor(), 0);
    ASSERT_LE(t.cursor(), static_cast<int>(text.size()));
    ASSERT_LE(static_cast<int>(text.size()), 150) << "never beyond the absolute maximum";
    for (const EditLine& line : t.lines()) ASSERT_LE(line.end, static_cast<int>(text.size()));
  }
}

// A terminal's bracketed paste arrives as keys marked as pasted and ends
// with a key of its own: it goes in as one paste with one size check.
TEST_F(RecordEditTest, ATerminalPasteGoesInAsOnePaste) {
  // The record is capped at 10 characters.
  open(store::TYPE_MEMO, "x", 10, 10);
  key(kCtrlEnd);
  notes().clear();
  // Keys marked as pasted are held back until the paste-end key arrives.
  for (char c : std::string("ab")) key(static_cast<std::uint8_t>(c), rud::KF_PASTED);
  key(kEnter, rud::KF_PASTED);
  key('c', rud::KF_PASTED);
  EXPECT_EQ(shown(), "x") << "nothing goes in before the paste ends";
  key(rud::KEY_PASTE_END, rud::KF_PASTED);
  EXPECT_EQ(shown(), "xab\rc");
  int changes = 0;
  for (const Note& n : notes()) changes += n.code == ED_NOTIFY_CHANGED ? 1 : 0;
  // The whole paste produces a single change notification.
  EXPECT_EQ(changes, 1);
  rud::sendMessage(editor_, ED_UNDO, 0, 0);
  EXPECT_EQ(shown(), "x") << "one undo takes the whole paste back";

  key(kCtrlEnd);
  notes().clear();
  // The look and Enter capture and dismiss the warning raised when the owner is told the record is
  // full.
  look();
  ui.key(kEnter, 0, 50);
  // "x" plus ten digits would be 11 characters, over the cap of 10.
  for (char c : std::string("0123456789")) key(static_cast<std::uint8_t>(c), rud::KF_PASTED);
  key(rud::KEY_PASTE_END, rud::KF_PASTED);
  ui.runUntilIdle();
  EXPECT_EQ(shown(), "x") << "a paste that does not fit is refused whole, not cut";
  int full = 0;
  for (const Note& n : notes()) full += n.code == ED_NOTIFY_FULL ? 1 : 0;
  EXPECT_EQ(full, 1);
}

}  // namespace
}  // namespace mivora::app::test

