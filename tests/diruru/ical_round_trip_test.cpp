// Export then import into an empty store gives the same records.
#include <gtest/gtest.h>

#include "ical_test_support.h"
#include "store/record_types.h"

namespace mivora::diruru::convert::testing {
namespace {

using store::TYPE_CALENDAR;
using store::TYPE_SCHEDULE;
using store::TYPE_TODO;

// One record to put in the store: a name for SCOPED_TRACE, the store type it goes under, and its
// text as the store keeps it (fields of a to-do or calendar record are separated by tabs, and '\r'
// parts lines).
struct RecordCase {
  const char* name;
  std::uint16_t type;
  std::string text;
};

// Every field of every type, every repeat kind, month-end and fifth-week
// starts, texts with several lines and code page 437 letters, marks.
const std::vector<RecordCase>& recordCases() {
  // Built once on first call and returned by reference, so every test walks the same list and the
  // size check below can compare against it.
  static const std::vector<RecordCase> cases = {
      {"Single", TYPE_SCHEDULE, appointment("2026-12-18", "14:30", "15:30", "14:15", "Dentist - Dr. Patel")},
      {"AllDay", TYPE_SCHEDULE, appointment("2027-01-15", "", "", "", "Flight to Lisbon TP 2218")},
      {"AlarmAfterStart", TYPE_SCHEDULE, appointment("2027-01-17", "09:00", "", "09:20", "Late reminder")},
      {"AlarmCity", TYPE_SCHEDULE, appointment("2027-02-01", "08:00", "", "07:00", "Call Tokyo", "", "", "", "0112")},
      {"Lines", TYPE_SCHEDULE,
       appointment("2027-01-08", "09:00", "11:30", "", "Quarterly planning\rRoom 4B; bring laptop, charger")},
      {"Accents", TYPE_SCHEDULE, appointment("2027-03-03", "12:00", "", "", "D\x82jeuner \x85 M\x81nchen \x9C""5")},
      {"Marked", TYPE_SCHEDULE, appointment("2026-12-24", "18:00", "", "", "Christmas Eve dinner")},
      {"SingleCodeA", TYPE_SCHEDULE, appointment("2027-04-01", "", "", "", "Plain", "", "a", "")},
      {"Daily", TYPE_SCHEDULE, appointment("", "07:00", "", "06:55", "Walk", "2027-03-31", "b", "2026-09-01")},
      {"Weekly", TYPE_SCHEDULE, appointment("", "19:00", "21:00", "", "Choir", "2027-06-30", "c", "2026-09-02")},
      {"Biweekly", TYPE_SCHEDULE, appointment("", "17:30", "18:30", "", "Swimming", "2027-05-28", "d", "2026-09-11")},
      {"MonthlyDate31", TYPE_SCHEDULE, appointment("", "08:00", "", "07:45", "Pay rent", "", "e", "2026-01-31")},
      {"MonthlyDayFifth", TYPE_SCHEDULE, appointment("", "19:30", "", "", "Book club", "", "f", "2026-10-29")},
      {"YearlyFeb29", TYPE_SCHEDULE, appointment("", "", "", "", "Leap birthday", "", "g", "2024-02-29")},
      {"YearlyDay", TYPE_SCHEDULE, appointment("", "", "", "", "Thanksgiving", "", "h", "2026-11-26")},
      {"Term", TYPE_SCHEDULE, appointment("", "", "", "", "Conference", "2026-10-07", "i", "2026-10-05")},
      {"DailyReminder", TYPE_SCHEDULE, appointment("", "", "", "08:00", "Pills", "", "j", "2026-06-01")},
      {"MonthlyReminder", TYPE_SCHEDULE, appointment("", "", "", "09:00", "Meter", "", "k", "2026-06-30")},
      {"YearlyReminder", TYPE_SCHEDULE, appointment("", "", "", "", "Anniversary", "", "l", "2020-01-22")},
      {"WeeklyReminder", TYPE_SCHEDULE, appointment("", "07:00", "", "06:55", "Bins", "", "m", "2026-09-07")},
      {"MonthlyFifthOnly", TYPE_SCHEDULE, appointment("", "", "", "", "Fifth Friday", "", "n", "2026-05-29")},
      {"EndsOnTheLastKnownDay", TYPE_SCHEDULE, appointment("", "", "", "", "Until the end", "2099-12-31", "c", "2026-07-01")},
      {"YearlyFifthOnly", TYPE_SCHEDULE, appointment("", "", "", "", "Fifth Sunday", "2040-12-31", "o", "2026-11-29")},
      {"ToDoOpen", TYPE_TODO, "Buy Christmas gifts"},
      {"ToDoOpenDated", TYPE_TODO, "Book hotel in Lisbon\t\t2027-01-10"},
      {"ToDoDone", TYPE_TODO, "Return library books\t*\t2026-12-02\t10:15"},
      {"ToDoDoneNoTime", TYPE_TODO, "Send holiday cards\t*\t2026-12-09"},
      {"ToDoLines", TYPE_TODO, "Pack\rpassport\rtickets"},
      {"FirstLineEndingInABlank", TYPE_TODO, "Pack \rpassport"},
      {"Calendar", TYPE_CALENDAR, "2026-12-01\t41820000"},
      {"CalendarMonthEnds", TYPE_CALENDAR, "2027-01-01\t40000001"},
      {"CalendarMarked", TYPE_CALENDAR, "2027-02-01\t00002000"},
  };
  return cases;
}

class IcalRoundTripTest : public IcalStoreTest {};

// All cases go into one store and out through one file, so this also shows that records don't
// disturb one another within a single export.
TEST_F(IcalRoundTripTest, ExportThenImportGivesTheSameRecords) {
  for (const RecordCase& c : recordCases()) {
    SCOPED_TRACE(c.name);
    addRecord(c.type, c.text);
  }
  ASSERT_EQ(startup::takePending(false), 0);
  std::vector<TypedText> before = storedRecords();
  // One stored record per case: fewer would mean the store merged or dropped one, and the
  // comparison after import would then prove less.
  ASSERT_EQ(before.size(), recordCases().size());

  ExportResult exported = exportStore();
  // None of these texts holds a character iCalendar can't carry, so export gives no notes; import
  // must likewise report neither a problem nor a note, and the exported text is printed on a
  // mismatch to show what was written.
  EXPECT_TRUE(exported.notes.empty());
  // Emptying the store first means that whatever storedRecords returns afterwards came from the
  // import alone.
  store::resetStore();
  ImportResult imported = importIntoStore(exported.output);
  EXPECT_TRUE(imported.problem.empty());
  EXPECT_TRUE(imported.notes.empty());
  EXPECT_EQ(storedRecords(), before) << exported.output;
}

// Each record alone, so that a failure names the record.
TEST_F(IcalRoundTripTest, EachRecordComesBackAlone) {
  for (const RecordCase& c : recordCases()) {
    SCOPED_TRACE(c.name);
    // Reset before each add so that the store, and so the file, hold only this case; the import's
    // result isn't checked here, only what it left in the store.
    store::resetStore();
    addRecord(c.type, c.text);
    std::vector<TypedText> before = storedRecords();
    ExportResult exported = exportStore();
    store::resetStore();
    importIntoStore(exported.output);
    EXPECT_EQ(storedRecords(), before) << exported.output;
  }
}

// iCalendar texts cannot hold control characters; they go out as "?" with
// a note instead of vanishing.
TEST_F(IcalRoundTripTest, ControlCharactersGoOutAsQuestionMarksWithANote) {
  // \x0C is a control character; exactly one note is expected for the whole export, and on import
  // the character reads back as '?', with the rest of the text unchanged.
  addRecord(TYPE_TODO, "Page\x0C break");
  ExportResult exported = exportStore();
  ASSERT_EQ(exported.notes.size(), 1u);
  EXPECT_NE(exported.notes[0].find("control characters"), std::string::npos);
  store::resetStore();
  importIntoStore(exported.output);
  EXPECT_EQ(storedRecords(), (std::vector<TypedText>{{TYPE_TODO, "Page? break"}}));
}

// A value loses the blanks at its ends in any iCalendar file, so a text comes
// in without them: imported again after export, it is the same.
TEST_F(IcalRoundTripTest, BlanksAtTheEndsOfATextAreLeftOut) {
  // Two to-dos whose values begin with an escaped tab and a blank, and one that ends in a blank
  // before the line break and in a tab after it; only what the store keeps is checked, not how the
  // two values are joined.
  ImportResult first = importIntoStore(
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//EN\r\nBEGIN:VTODO\r\nUID:t1\r\n"
      "SUMMARY:\\t Tabbed\r\nEND:VTODO\r\nBEGIN:VTODO\r\nUID:t2\r\nSUMMARY:Lines\r\n"
      "DESCRIPTION:\\t Lines \\nsecond\\t\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
  ASSERT_TRUE(first.problem.empty());
  std::vector<TypedText> before = storedRecords();
  // front() and back() need every stored text to be non-empty, which holds here since each to-do
  // has a summary.
  for (const TypedText& record : before) {
    EXPECT_NE(record.second.front(), ' ');
    EXPECT_NE(record.second.back(), ' ');
  }
  ExportResult exported = exportStore();
  store::resetStore();
  importIntoStore(exported.output);
  EXPECT_EQ(storedRecords(), before) << exported.output;
}

TEST_F(IcalRoundTripTest, OnlyTheChosenTypeIsExported) {
  addRecord(TYPE_SCHEDULE, appointment("2026-12-18", "14:30", "", "", "Dentist"));
  addRecord(TYPE_TODO, "Buy gifts");
  addRecord(TYPE_CALENDAR, "2026-12-01\t00000001");
  const std::uint16_t toDo[] = {TYPE_TODO};
  ImportResult todos = importIcs(exportStore(toDo).output, ImportContext{});
  ASSERT_EQ(todos.records.size(), 1u);
  EXPECT_EQ(todos.records[0].record.type, TYPE_TODO);
}

}  // namespace
}  // namespace mivora::diruru::convert::testing
