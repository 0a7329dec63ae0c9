// Reading iCalendar files other programs wrote: rules mapped to the repeat
// kind that gives the same days, times brought to local time, and whatever
// Mivora cannot hold either taken as single appointments or skipped with the
// reason, never changed silently.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "convert/format.h"
#include "convert/format_entries.h"

namespace mivora::diruru::convert {
namespace {

// Wraps entries in one calendar with VERSION and PRODID lines, every line ending in CR LF.
std::string calendarOf(const std::string& body) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// Wraps property lines in an event that already has a UID and a DTSTAMP. The import drops both
// without a note, so they never show among the expected notes.
std::string event(const std::string& lines) {
  return "BEGIN:VEVENT\r\nUID:u@example.com\r\nDTSTAMP:20260101T000000Z\r\n" + lines + "END:VEVENT\r\n";
}

// texts holds only records that were not skipped. An empty skipped demands that nothing was
// skipped, and an empty note checks no note.
struct ImportCase {
  const char* name;
  std::string body;
  std::vector<std::string> texts;  // the records, in order
  const char* skipped = "";        // part of the reason of the one skipped entry
  const char* note = "";           // part of a note on a record or on the file
};

// Schedule texts: Date, Start, Stop, Alarm, Description, Repeat End, code, Repeat Start, alarm city.
const std::vector<ImportCase>& importCases() {
  // The cases expect these repeat codes: c weekly, d every two weeks, e monthly by date, f monthly
  // by weekday (last one included), g yearly by date, h yearly by weekday, n for BYDAY=5FR, i for
  // several all-day days. COUNT=3 weekly from 2 Sep ends on 16 Sep. An UNTIL at 08:00, before the
  // 19:00 start, ends the series the day before. DTEND 8 Oct is exclusive, so the term ends on 7
  // Oct. A rule that cannot be repeated becomes single appointments only when it ends.
  static const std::vector<ImportCase> cases = {
      {"PlainMonthlyIsMonthlyByDate", event("DTSTART:20260115T100000\r\nSUMMARY:Rent\r\nRRULE:FREQ=MONTHLY\r\n"),
       {"\t10:00\t\t\tRent\t\te\t2026-01-15\t0000"}},
      {"LastDayFromThe31stIsMonthlyByDate",
       event("DTSTART;VALUE=DATE:20260131\r\nSUMMARY:Close books\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1\r\n"),
       {"\t\t\t\tClose books\t\te\t2026-01-31\t0000"}},
      {"Feb29OnlyInLeapYearsIsSkipped", event("DTSTART;VALUE=DATE:20240229\r\nSUMMARY:Leap\r\nRRULE:FREQ=YEARLY\r\n"),
       {}, "no repeat kind gives"},
      {"YearlyOnMarch1IsYearlyByDate", event("DTSTART;VALUE=DATE:20240301\r\nSUMMARY:Spring\r\nRRULE:FREQ=YEARLY\r\n"),
       {"\t\t\t\tSpring\t\tg\t2024-03-01\t0000"}},
      {"LastFridayIsMonthlyByDay",
       event("DTSTART:20260529T193000\r\nSUMMARY:Club\r\nRRULE:FREQ=MONTHLY;BYDAY=-1FR\r\n"),
       {"\t19:30\t\t\tClub\t\tf\t2026-05-29\t0000"}},
      {"FifthFridayOnlyIsReminderTwo", event("DTSTART;VALUE=DATE:20260529\r\nSUMMARY:Club\r\nRRULE:FREQ=MONTHLY;BYDAY=5FR\r\n"),
       {"\t\t\t\tClub\t\tn\t2026-05-29\t0000"}},
      {"SecondTuesdayIsMonthlyByDay",
       event("DTSTART;VALUE=DATE:20260310\r\nSUMMARY:Board\r\nRRULE:FREQ=MONTHLY;BYDAY=2TU\r\n"),
       {"\t\t\t\tBoard\t\tf\t2026-03-10\t0000"}},
      {"ThanksgivingIsYearlyByDay",
       event("DTSTART;VALUE=DATE:20261126\r\nSUMMARY:Thanksgiving\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=4TH\r\n"),
       {"\t\t\t\tThanksgiving\t\th\t2026-11-26\t0000"}},
      {"BiweeklyKeepsItsCycle", event("DTSTART:20260911T173000\r\nSUMMARY:Swim\r\nRRULE:FREQ=WEEKLY;INTERVAL=2\r\n"),
       {"\t17:30\t\t\tSwim\t\td\t2026-09-11\t0000"}},
      {"CountGivesTheEndDate", event("DTSTART:20260902T190000\r\nSUMMARY:Choir\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n"),
       {"\t19:00\t\t\tChoir\t2026-09-16\tc\t2026-09-02\t0000"}},
      {"UntilEarlierInTheDayEndsTheDayBefore",
       event("DTSTART:20260902T190000\r\nSUMMARY:Choir\r\nRRULE:FREQ=WEEKLY;UNTIL=20270630T080000\r\n"),
       {"\t19:00\t\t\tChoir\t2027-06-29\tc\t2026-09-02\t0000"}},
      {"UtcUntilIsTheLocalDay",
       event("DTSTART:20260902T190000\r\nSUMMARY:Choir\r\nRRULE:FREQ=WEEKLY;UNTIL=20270630T190000Z\r\n"),
       {"\t19:00\t\t\tChoir\t2027-06-30\tc\t2026-09-02\t0000"}},
      {"LeftOutDateGivesSingleAppointments",
       event("DTSTART;VALUE=DATE:20260902\r\nSUMMARY:Course\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nEXDATE;VALUE=DATE:20260909\r\n"),
       {"2026-09-02\t\t\t\tCourse\t\t\t\t0000", "2026-09-16\t\t\t\tCourse\t\t\t\t0000"}, "", "single appointments"},
      {"LeftOutDateWithoutEndIsSkipped",
       event("DTSTART;VALUE=DATE:20260902\r\nSUMMARY:Course\r\nRRULE:FREQ=WEEKLY\r\nEXDATE;VALUE=DATE:20260909\r\n"),
       {}, "without end"},
      {"AddedDatesGiveSingleAppointments",
       event("DTSTART:20260902T100000\r\nSUMMARY:Visit\r\nRDATE:20261001T100000,20261101T100000\r\n"),
       {"2026-09-02\t10:00\t\t\tVisit\t\t\t\t0000", "2026-10-01\t10:00\t\t\tVisit\t\t\t\t0000",
        "2026-11-01\t10:00\t\t\tVisit\t\t\t\t0000"},
       "", "single appointments"},
      {"EveryThirdWeekGivesSingleAppointments",
       event("DTSTART;VALUE=DATE:20260902\r\nSUMMARY:Cleaning\r\nRRULE:FREQ=WEEKLY;INTERVAL=3;COUNT=2\r\n"),
       {"2026-09-02\t\t\t\tCleaning\t\t\t\t0000", "2026-09-23\t\t\t\tCleaning\t\t\t\t0000"}, "", "more than two weeks"},
      {"WeeklyOnOtherWeekdaysIsSkipped",
       event("DTSTART;VALUE=DATE:20260902\r\nSUMMARY:Gym\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE\r\n"), {}, "other weekdays"},
      {"HourlyIsSkipped", event("DTSTART:20260902T100000\r\nSUMMARY:Pill\r\nRRULE:FREQ=HOURLY;COUNT=3\r\n"), {},
       "within a day"},
      {"SeveralDaysAllDayIsTermData",
       event("DTSTART;VALUE=DATE:20261005\r\nDTEND;VALUE=DATE:20261008\r\nSUMMARY:Conference\r\n"),
       {"\t\t\t\tConference\t2026-10-07\ti\t2026-10-05\t0000"}, "", "term data"},
      {"OverMidnightIsSkipped", event("DTSTART:20261005T220000\r\nDTEND:20261006T020000\r\nSUMMARY:Party\r\n"), {},
       "later day"},
      {"DurationGivesTheStop", event("DTSTART:20261005T100000\r\nDURATION:PT90M\r\nSUMMARY:Talk\r\n"),
       {"2026-10-05\t10:00\t11:30\t\tTalk\t\t\t\t0000"}},
      {"UtcTimeBecomesLocal", event("DTSTART:20261005T080000Z\r\nSUMMARY:Call\r\n"),
       {"2026-10-05\t08:00\t\t\tCall\t\t\t\t0000"}, "", "converted from UTC"},
      // Rules run on their zone's clock; local time here is UTC.
      {"MonthlyOnThe1stInTokyoFallsOnTheDayBefore",
       event("DTSTART;TZID=Asia/Tokyo:20261201T083000\r\nSUMMARY:Rent\r\nRRULE:FREQ=MONTHLY;COUNT=3\r\n"),
       {"2026-11-30\t23:30\t\t\tRent\t\t\t\t0000", "2026-12-31\t23:30\t\t\tRent\t\t\t\t0000",
        "2027-01-31\t23:30\t\t\tRent\t\t\t\t0000"},
       "", "days no repeat kind gives"},
      {"BerlinSeriesFollowsSummerTime",
       event("DTSTART;TZID=Europe/Berlin:20260319T090000\r\nDTEND;TZID=Europe/Berlin:20260319T100000\r\n"
             "SUMMARY:Standup\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n"),
       {"2026-03-19\t08:00\t09:00\t\tStandup\t\t\t\t0000", "2026-03-26\t08:00\t09:00\t\tStandup\t\t\t\t0000",
        "2026-04-02\t07:00\t08:00\t\tStandup\t\t\t\t0000"},
       "", "different times of day"},
      {"BerlinSeriesWithoutEndIsSkipped",
       event("DTSTART;TZID=Europe/Berlin:20260319T090000\r\nSUMMARY:Standup\r\nRRULE:FREQ=WEEKLY\r\n"), {},
       "without end"},
      {"UtcWeeklyStaysWeekly",
       event("DTSTART:20260902T190000Z\r\nSUMMARY:Choir\r\nRRULE:FREQ=WEEKLY;UNTIL=20270630T190000Z\r\n"),
       {"\t19:00\t\t\tChoir\t2027-06-30\tc\t2026-09-02\t0000"}},
      {"UnknownZoneIsSkipped", event("DTSTART;TZID=Mars/Olympus:20261005T080000\r\nSUMMARY:Call\r\n"), {},
       "time zone is not known"},
      {"ChangedOccurrenceIsSkipped",
       event("DTSTART:20261005T080000\r\nRECURRENCE-ID:20261005T070000\r\nSUMMARY:Moved\r\n"), {}, "one occurrence"},
      {"CancelledIsSkipped", event("DTSTART:20261005T080000\r\nSTATUS:CANCELLED\r\nSUMMARY:Off\r\n"), {}, "cancelled"},
      {"AlarmRelativeToTheEnd",
       event("DTSTART:20261005T100000\r\nDTEND:20261005T110000\r\nSUMMARY:Talk\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
             "DESCRIPTION:Talk\r\nTRIGGER;RELATED=END:-PT10M\r\nEND:VALARM\r\n"),
       {"2026-10-05\t10:00\t11:00\t10:50\tTalk\t\t\t\t0000"}},
      {"AlarmOnTheDayBeforeIsLeftOut",
       event("DTSTART:20261005T001000\r\nSUMMARY:Early\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Early\r\n"
             "TRIGGER:-PT30M\r\nEND:VALARM\r\n"),
       {"2026-10-05\t00:10\t\t\tEarly\t\t\t\t0000"}, "", "another day"},
      {"SummaryAndDescriptionJoin", event("DTSTART:20261005T100000\r\nSUMMARY:Talk\r\nDESCRIPTION:Room 4B\\nbring slides\r\n"),
       {"2026-10-05\t10:00\t\t\tTalk\rRoom 4B\rbring slides\t\t\t\t0000"}},
      {"CharactersWithoutCodePage437Form", event("DTSTART:20261005T100000\r\nSUMMARY:Price 5€ ✓ café\r\n"),
       {"2026-10-05\t10:00\t\t\tPrice 5? ? caf\x82\t\t\t\t0000"}, "", "€"},
      {"CompletedToDoInUtc",
       "BEGIN:VTODO\r\nUID:t\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Taxes\r\nSTATUS:COMPLETED\r\n"
       "COMPLETED:20261202T091500Z\r\nEND:VTODO\r\n",
       {"Taxes\t*\t2026-12-02\t09:15"}, "", "converted from UTC"},
      {"DueDateIsNoted", "BEGIN:VTODO\r\nUID:t\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:File taxes\r\nDUE;VALUE=DATE:20270415\r\nEND:VTODO\r\n",
       {"File taxes"}, "", "due"},
      {"JournalIsSkipped", "BEGIN:VJOURNAL\r\nUID:j\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Diary\r\nEND:VJOURNAL\r\n", {},
       "journal"},
      {"EmptyValuesAreEmptyTexts", event("DTSTART:20261005T100000\r\nSUMMARY:Talk\r\nDESCRIPTION:\r\nLOCATION:\r\n"),
       {"2026-10-05\t10:00\t\t\tTalk\t\t\t\t0000"}},
      {"LocationBecomesTheLastLine", event("DTSTART:20261005T100000\r\nSUMMARY:Talk\r\nLOCATION:Room 4B\r\n"),
       {"2026-10-05\t10:00\t\t\tTalk\rRoom 4B\t\t\t\t0000"}, "", "location"},
      {"PropertiesNotKeptAreReported",
       event("DTSTART:20261005T100000\r\nSUMMARY:Talk\r\nCLASS:PRIVATE\r\nCATEGORIES:Work\r\nX-OTHER:1\r\n"),
       {"2026-10-05\t10:00\t\t\tTalk\t\t\t\t0000"}, "", "not kept: CLASS, CATEGORIES, X-OTHER"},
      {"ToDoPriorityAndAlarmAreReported",
       "BEGIN:VTODO\r\nUID:t\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Taxes\r\nPRIORITY:1\r\nBEGIN:VALARM\r\n"
       "ACTION:DISPLAY\r\nDESCRIPTION:Taxes\r\nTRIGGER:-PT30M\r\nEND:VALARM\r\nEND:VTODO\r\n",
       {"Taxes"}, "", "not kept: PRIORITY, VALARM"},
      {"HighlightsOfAMonthJoin",
       event("DTSTART;VALUE=DATE:20261201\r\nSUMMARY:Marked day\r\nX-MIVORA-HIGHLIGHT:TRUE\r\n") +
           event("DTSTART;VALUE=DATE:20261231\r\nDTEND;VALUE=DATE:20270102\r\nSUMMARY:Marked day\r\nX-MIVORA-HIGHLIGHT:TRUE\r\n"),
       {"2026-12-01\t40000001", "2027-01-01\t00000001"}},
  };
  return cases;
}

// Local time is UTC here, so that converted times are known.
class IcalImportTest : public ::testing::Test {
 protected:
  // Sets TZ to UTC and calls tzset, so local time is UTC during each test. Tokyo 08:30, at UTC+9,
  // is then 23:30 the day before, so a monthly rule on the 1st gives 30 Nov, 31 Dec and 31 Jan.
  // Berlin 09:00 is 08:00 in winter but 07:00 on 2 April 2026, after summer time began on 29
  // March. That series thus has two times of day and turns into single appointments.
  IcalImportTest() {
    const char* zone = std::getenv("TZ");
    if (zone != nullptr) savedZone_ = zone;
    hadZone_ = zone != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // Puts TZ back as it was, or removes it if it was not set, and calls tzset again so later tests
  // see the old zone.
  ~IcalImportTest() override {
    if (hadZone_)
      setenv("TZ", savedZone_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string savedZone_;
  // Kept apart from savedZone_, so that a TZ set to an empty string is restored rather than
  // removed.
  bool hadZone_ = false;
};

// In more worked cases, a RELATED=END trigger of -10 minutes on an 11:00 end gives a 10:50 alarm,
// while -30 minutes before 00:10 falls on the day before and is left out with a note. The euro
// sign and check mark become ?, and é becomes 0x82. The highlight from 31 Dec to 2 Jan sets bit 30
// of December beside 1 Dec's bit 0, giving 40000001, and puts 1 Jan in a record of its own.
TEST_F(IcalImportTest, ForeignEventsAndToDos) {
  for (const ImportCase& c : importCases()) {
    SCOPED_TRACE(c.name);
    // A fresh ImportContext asks for no type, so every kind of entry is read.
    ImportResult result = importIcs(calendarOf(c.body), ImportContext{});
    EXPECT_TRUE(result.problem.empty()) << result.problem;
    std::vector<std::string> texts;
    std::vector<std::string> reasons;
    std::vector<std::string> notes = result.notes;
    // Skipped records give reasons and the others give texts. Notes on the file and on every
    // record are pooled, since a case's note may sit on either.
    for (const ImportedRecord& r : result.records) {
      if (r.skipped.empty())
        texts.push_back(r.record.text);
      else
        reasons.push_back(r.skipped);
      notes.insert(notes.end(), r.notes.begin(), r.notes.end());
    }
    EXPECT_EQ(texts, c.texts);
    if (*c.skipped != '\0') {
      ASSERT_EQ(reasons.size(), 1u);
      EXPECT_NE(reasons[0].find(c.skipped), std::string::npos) << reasons[0];
    } else {
      // The message after << is built only when the check fails, that is when reasons has an
      // entry, so front() always has one to read.
      EXPECT_TRUE(reasons.empty()) << reasons.front();
    }
    if (*c.note != '\0') {
      bool found = false;
      for (const std::string& n : notes) found = found || n.find(c.note) != std::string::npos;
      EXPECT_TRUE(found) << "no note with \"" << c.note << "\"";
    }
  }
}

// An empty text or a vCard may give either a problem or no records, but plain text that is no
// calendar at all must give a problem.
TEST_F(IcalImportTest, WhatIsNotICalendarIsAProblem) {
  for (const char* input : {"", "hello", "BEGIN:VCARD\r\nFN:Clara\r\nEND:VCARD\r\n"}) {
    SCOPED_TRACE(input);
    ImportResult result = importIcs(input, ImportContext{});
    EXPECT_TRUE(!result.problem.empty() || result.records.empty());
  }
  EXPECT_FALSE(importIcs("hello", ImportContext{}).problem.empty());
}

// The report speaks of zones by their names and of lines in its own words.
TEST_F(IcalImportTest, TheReportShowsNoInternalNames) {
  // Berlin 10:00 in October is still summer time, UTC+2, so it becomes 08:00 here. The note names
  // the zone by the name the file gives it.
  ImportResult result = importIcs(calendarOf(event("DTSTART;TZID=Europe/Berlin:20261005T100000\r\nSUMMARY:Call\r\n")),
                                  ImportContext{});
  ASSERT_EQ(result.records.size(), 1u);
  EXPECT_EQ(result.records[0].record.text, "2026-10-05\t08:00\t\t\tCall\t\t\t\t0000");
  EXPECT_EQ(result.records[0].notes, std::vector<std::string>{"times converted from Europe/Berlin to local time"});

  // An RRULE with an unknown FREQ costs the entry, with a reason that names no property.
  result = importIcs(calendarOf(event("DTSTART:20261005T100000\r\nSUMMARY:Call\r\nRRULE:FREQ=SOMETIMES\r\n")),
                     ImportContext{});
  ASSERT_EQ(result.records.size(), 1u);
  EXPECT_EQ(result.records[0].skipped, "it has a line that cannot be read");
}

// The entry's identity and time stamp are dropped without a word, but a
// stamp libical cannot read still costs the entry, as any such line does.
TEST_F(IcalImportTest, IdentityLinesAreDroppedUnlessUnreadable) {
  struct Case {
    const char* lines;
    bool read;
  };
  // These DTSTAMP values are all accepted: one with a value type, second 60, month 13 with day 99,
  // or only a date. So are a UID with an unknown escape or an extra parameter. Only the stamp of
  // zeros and the word yesterday cost the entry.
  const Case cases[] = {
      {"UID:a\\qb\r\nDTSTAMP:20260101T000000Z\r\n", true},
      {"UID;X-KIND=1:abc\r\nDTSTAMP;VALUE=DATE-TIME:20260101T000000Z\r\n", true},
      {"DTSTAMP:20260101T235960\r\n", true},
      {"DTSTAMP:20261399T999999Z\r\n", true},
      {"DTSTAMP:00000000T000000Z\r\n", false},
      {"DTSTAMP:yesterday\r\n", false},
      {"DTSTAMP:20260101\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    ImportResult result = importIcs(
        calendarOf(std::string("BEGIN:VEVENT\r\n") + c.lines + "DTSTART:20261005T100000\r\nSUMMARY:Talk\r\nEND:VEVENT\r\n"),
        ImportContext{});
    ASSERT_EQ(result.records.size(), 1u);
    if (c.read) {
      EXPECT_EQ(result.records[0].record.text, "2026-10-05\t10:00\t\t\tTalk\t\t\t\t0000");
      EXPECT_TRUE(result.records[0].notes.empty());
    } else {
      EXPECT_EQ(result.records[0].skipped, "it has a line that cannot be read");
    }
  }
}

TEST_F(IcalImportTest, AFileCutOffKeepsTheWholeEntriesBeforeTheCut) {
  const std::string head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n";
  const std::string whole = event("DTSTART:20261005T100000\r\nSUMMARY:Talk\r\n");  // lines 4-9
  struct Case {
    const char* name;
    std::string input;
    std::size_t records;
    const char* note;
  };
  // The last case drops the 15 characters of END:VCALENDAR and its CR LF, leaving every event
  // whole.
  const Case cases[] = {
      {"inside the second event", head + whole + "BEGIN:VEVENT\r\nUID:v\r\nDTSTART:2026", 1,
       "ends at line 12 in the middle of an event begun at line 10, which is left out"},
      {"inside the first event", head + "BEGIN:VEVENT\r\nSUMMARY:Ta", 0, "in the middle of an event begun at line 4"},
      {"after the last event", calendarOf(whole).substr(0, calendarOf(whole).size() - 15), 1,
       "without its END:VCALENDAR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportResult result = importIcs(c.input, ImportContext{});
    EXPECT_EQ(result.problem, "");
    EXPECT_EQ(result.records.size(), c.records);
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_NE(result.notes[0].find(c.note), std::string::npos) << result.notes[0];
  }
}

// With typeGiven set, only records of context.type are kept. 0x600 is the type the VTODO becomes,
// as its text Taxes shows, so the event is left out and counted in the one note.
TEST_F(IcalImportTest, ATypeAskedForLeavesTheOthersOutWithANote) {
  std::string input = calendarOf(event("DTSTART:20261005T100000\r\nSUMMARY:Talk\r\n") +
                                 "BEGIN:VTODO\r\nUID:t\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Taxes\r\nEND:VTODO\r\n");
  ImportContext context;
  context.type = 0x600;
  context.typeGiven = true;
  ImportResult result = importIcs(input, context);
  ASSERT_EQ(result.records.size(), 1u);
  EXPECT_EQ(result.records[0].record.text, "Taxes");
  ASSERT_EQ(result.notes.size(), 1u);
  EXPECT_NE(result.notes[0].find("1 entry of another record type left out"), std::string::npos);
}

// A calendar is read entry by entry: each record reaches the sink as its
// entry is read, in the order of the file, and the entries skipped come after
// them in the answer.  A time zone the file defines after the events that
// name it still converts their times.
TEST_F(IcalImportTest, EntriesReachTheSinkOneByOneWithTheZonesOfTheWholeFile) {
  // A zone fixed at +03:00 on both sides of its one rule, defined in the file after the first
  // event that names it.
  const std::string zone =
      "BEGIN:VTIMEZONE\r\nTZID:Office Time\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
      "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
  // 10:00 at +03:00 is 07:00 UTC, and 01:30 on 6 Oct is 22:30 on 5 Oct; the floating 09:00 stays
  // as it is. The journal between them is skipped.
  const std::string input = calendarOf(
      event("DTSTART;TZID=Office Time:20261005T100000\r\nSUMMARY:Before its zone\r\n") +
      "BEGIN:VJOURNAL\r\nSUMMARY:Diary\r\nEND:VJOURNAL\r\n" + zone +
      event("DTSTART;TZID=Office Time:20261006T013000\r\nSUMMARY:After its zone\r\n") +
      event("DTSTART:20261007T090000\r\nSUMMARY:Floating\r\n"));
  std::vector<std::string> handedOn;
  // streamIcs hands each kept record to the callback as it is read, and its records list holds
  // only the skipped journal.
  ImportResult streamed = streamIcs(input, ImportContext{}, [&](ImportedRecord&& record) {
    handedOn.push_back(record.record.text);
  });
  const std::vector<std::string> expected = {"2026-10-05\t07:00\t\t\tBefore its zone\t\t\t\t0000",
                                             "2026-10-05\t22:30\t\t\tAfter its zone\t\t\t\t0000",
                                             "2026-10-07\t09:00\t\t\tFloating\t\t\t\t0000"};
  EXPECT_EQ(handedOn, expected);
  ASSERT_EQ(streamed.records.size(), 1u);
  EXPECT_NE(streamed.records[0].skipped.find("journal"), std::string::npos);

  // The whole answer lists the same records, then the skipped entry.
  ImportResult whole = importIcs(input, ImportContext{});
  ASSERT_EQ(whole.records.size(), 4u);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(whole.records[i].record.text, expected[i]);
  EXPECT_EQ(whole.records[3].skipped, streamed.records[0].skipped);
}

// Texts that are not one well-formed calendar are read whole, as before:
// two calendars in one file, and an event without its calendar.
TEST_F(IcalImportTest, TextsOtherThanOneCalendarAreStillRead) {
  const std::string talk = event("DTSTART:20261005T100000\r\nSUMMARY:Talk\r\n");
  const std::string walk = event("DTSTART:20261006T100000\r\nSUMMARY:Walk\r\n");
  struct Case {
    const char* name;
    std::string input;
    std::size_t records;
  };
  // Two calendars in one text, and an event with no calendar around it, both give their events
  // without a problem.
  const Case cases[] = {
      {"two calendars", calendarOf(talk) + calendarOf(walk), 2},
      {"a lone event", talk, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportResult result = importIcs(c.input, ImportContext{});
    EXPECT_EQ(result.problem, "");
    EXPECT_EQ(result.records.size(), c.records);
  }
}

}  // namespace
}  // namespace mivora::diruru::convert
