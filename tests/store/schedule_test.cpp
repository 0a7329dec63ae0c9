/*
 * Exercises the schedule type, in which a repeating appointment is stored as one definition that
 * yields dated occurrences over a window ahead of today, with the fixture's clock and settings
 * fixing today and the options. Tests cover the window and old-data options and how deleting or
 * changing one occurrence acts on its whole repeat. Others cover duplicates, device sizes,
 * selection and marks shared between occurrences and their definition, the definitions and
 * selected-day views, summaries, how long an occurrence's line stays valid, running out of memory,
 * and the validation results. The fixture selects the schedule type on construction.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "store/record_store.h"
#include "store/store_fixture.h"

namespace mivora::store::testing {
namespace {

// Schedule text: Date, Start, Stop, Alarm, Description, Repeat End, code, Repeat Start, alarm city.
std::string appointment(std::string_view date, std::string_view start, std::string_view stop, std::string_view alarm,
                        std::string_view description, std::string_view end = "", std::string_view code = "",
                        std::string_view repeatStart = "", std::string_view city = "0000") {
  // The city defaults to "0000", so a test that wants that field empty passes "" explicitly.
  return fields({date, start, stop, alarm, description, end, code, repeatStart, city});
}

class ScheduleTest : public StoreTest {
 protected:
  ScheduleTest() { selectType(TYPE_SCHEDULE); }

  // The dates (field 0) of the visible records.
  std::vector<std::string> visibleDates() {
    std::vector<std::string> dates;
    // Field 0 is the text before the first tab, or the whole text when there is none.
    for (const std::string& text : visibleTexts()) dates.push_back(text.substr(0, text.find('\t')));
    return dates;
  }
};

// Today is Monday 2026-06-15, 09:30; the repeat window is two months.
TEST_F(ScheduleTest, WeeklyAppointmentOccursEachWednesdayOfTheWindow) {
  int status = -1;
  // Kind c from Wednesday 2026-05-27 repeats weekly. With today 2026-06-15 and a window to
  // 2026-08-15, the Wednesdays 06-17 to 08-12 make nine occurrences, and 08-19 is past the window.
  std::string line = add(appointment("2026-05-27", "10:00", "", "", "Team", "", "c", "2026-05-27"), &status);
  EXPECT_EQ(status, ST_OK);
  EXPECT_EQ(visibleDates(),
            (std::vector<std::string>{"2026-06-17", "2026-06-24", "2026-07-01", "2026-07-08", "2026-07-15",
                                      "2026-07-22", "2026-07-29", "2026-08-05", "2026-08-12"}));
  // Counting with 0 counts the nine occurrences and not the definition, which countDefinitions
  // counts on its own.
  EXPECT_EQ(countRecords(0), 9u);
  EXPECT_EQ(countRecords(COUNT_OCCURRENCES), 9u);
  EXPECT_EQ(countRecords(COUNT_OCCURRENCES | COUNT_VISIBLE), 9u);
  EXPECT_EQ(countDefinitions(0), 1u);
  // Every occurrence reads as a complete appointment with its own date.
  std::string first = nullLine();
  std::string text;
  ASSERT_EQ(nextRecord(first, &text), ST_OK);
  // The occurrence carries its own date in field 0, though the definition's date field is empty.
  EXPECT_EQ(text, appointment("2026-06-17", "10:00", "", "", "Team", "", "c", "2026-05-27"));
  EXPECT_EQ(flagsOf(first) & REC_OWN_BLOCK, REC_OWN_BLOCK);
}

TEST_F(ScheduleTest, RepeatMonthsOptionSetsTheWindow) {
  // With a one-month window from 06-15 to 07-15, a monthly repeat on the 1st started 06-01 gets
  // only 07-01, because 06-01 has already passed.
  settings::optSet(settings::OPT_REPEAT_MONTHS, 1);
  add(appointment("2026-06-01", "", "", "", "Rent", "", "e", "2026-06-01"));
  EXPECT_EQ(visibleDates(), (std::vector<std::string>{"2026-07-01"}));
}

TEST_F(ScheduleTest, RepeatEndingBeforeTodayKeepsOneOccurrenceOnItsStart) {
  int status = -1;
  // A weekly repeat from 2025-01-06 ending 2025-03-01 has no day left in the window, yet its start
  // day is still listed once.
  add(appointment("2025-01-01", "", "", "", "Old course", "2025-03-01", "c", "2025-01-06"), &status);
  EXPECT_EQ(status, ST_OK);  // old data is kept while deletion is off
  EXPECT_EQ(visibleDates(), (std::vector<std::string>{"2025-01-06"}));
}

// A damaged date from a file can lie at the end of what a date holds
// (digits beyond the year's range saturate at 65535): the repeat keeps its
// one occurrence on its start instead of walking round the calendar again.
TEST_F(ScheduleTest, RepeatStartingAtTheEndOfTheCalendarKeepsOneOccurrence) {
  for (std::string_view start : {"200000000026", "200000000044"})
  for (std::string_view code : {"b", "c", "e", "g"}) {
    SCOPED_TRACE(std::string(code) + " from " + std::string(start));
    // The store is emptied for each pair, so the schedule type is selected again.
    resetStore();
    selectType(TYPE_SCHEDULE);
    int status = -1;
    add(appointment("", "18:00", "19:30", "", "Choir", "", code, start), &status);
    // Either status is accepted; what matters is one definition and at most one occurrence.
    EXPECT_TRUE(status == ST_OK || status == ST_REMARK) << status;
    EXPECT_EQ(countDefinitions(0), 1u);
    EXPECT_LE(countRecords(COUNT_OCCURRENCES), 1u);
  }
}

TEST_F(ScheduleTest, OldAppointmentsAreFlaggedAndRemoved) {
  settings::optSet(settings::OPT_DELETE_OLD_DATA, 1);
  settings::optSet(settings::OPT_OLD_DATA_MONTHS, 2);
  int status = -1;
  // Both the repeat that ended in 2025 and the single on 2026-04-01 lie more than two months
  // before today, so add answers ST_REMARK.
  std::string oldRepeat = add(appointment("", "", "", "", "Old course", "2025-03-01", "c", "2025-01-06"), &status);
  EXPECT_EQ(status, ST_REMARK);
  std::string oldSingle = add(appointment("2026-04-01", "", "", "", "Dentist"), &status);
  EXPECT_EQ(status, ST_REMARK);
  EXPECT_EQ(flagsOf(oldSingle) & REC_OLD, REC_OLD);
  add(appointment("2026-04-20", "", "", "", "Recent"), &status);
  EXPECT_EQ(status, ST_OK);
  add(appointment("", "", "", "", "Weekly", "", "c", "2026-06-01"), &status);
  EXPECT_EQ(status, ST_OK);
  // Removal leaves the 04-20 single and the weekly repeat, whose Mondays 06-15 to 08-10 give nine
  // occurrences in the window, hence 1 + 9.
  ASSERT_EQ(removeOldRecords(), ST_OK);
  EXPECT_EQ(countDefinitions(0), 1u);
  EXPECT_EQ(visibleDates().front(), "2026-04-20");
  EXPECT_EQ(countRecords(0), 1u + 9u);
}

TEST_F(ScheduleTest, DeletingOneOccurrenceDeletesTheWholeRepeat) {
  std::string before = add(appointment("2026-06-10", "", "", "", "Before"));
  // A daily repeat from 06-01 to 06-20 shows only 06-15 to 06-20, six occurrences, between
  // "Before" and "After".
  add(appointment("", "", "", "", "Daily", "2026-06-20", "b", "2026-06-01"));
  std::string after = add(appointment("2026-06-30", "", "", "", "After"));
  std::string line;
  // Index 0 is "Before" on 06-10, so index 3 is the 06-17 occurrence.
  ASSERT_EQ(getLineAt(line, 3), ST_OK);  // an occurrence in the middle
  std::string text;
  ASSERT_EQ(deleteRecord(line, &text), ST_OK);
  // The line moves to the previous visible record outside the repeat, since every record of the
  // repeat is gone.
  EXPECT_EQ(line, before);  // the previous visible record outside the repeat
  EXPECT_EQ(visibleDates(), (std::vector<std::string>{"2026-06-10", "2026-06-30"}));
  EXPECT_EQ(countDefinitions(0), 0u);
  EXPECT_EQ(countRecords(COUNT_OCCURRENCES), 0u);
  // Only the two singles remain, sized from their descriptions of 6 and 5 characters; nothing is
  // left for the repeat.
  EXPECT_EQ(byteCount(0), (2u + 6 + 2) + (2u + 5 + 2));
}

// A repeating appointment is removed as a duplicate when its definition is
// one, whatever its occurrences' flags say after the twin went or was renewed.
TEST_F(ScheduleTest, DeleteDuplicatesRemovesARepeatWhenItsDefinitionIsADuplicate) {
  setInsertPolicy(POLICY_ACCEPT_DUPLICATES);
  // The repeat starts tomorrow, 06-16, and ends 06-20, so each copy yields five occurrences.
  const std::string daily = appointment("", "", "", "", "Daily", "2026-06-20", "b", "2026-06-16");
  std::string original = add(daily);
  add(daily);
  ASSERT_EQ(countDefinitions(0), 2u);
  regenerateRepeats();
  std::uint32_t removed = 99;
  // One of the two definitions goes, and the survivor keeps its five occurrences.
  ASSERT_EQ(deleteDuplicates(true, &removed), ST_OK);
  EXPECT_EQ(removed, 1u);
  EXPECT_EQ(countDefinitions(0), 1u);
  EXPECT_EQ(countRecords(0), 5u);

  // A third copy is accepted alongside the survivor; deleting one occurrence of the older copy
  // then removes that whole repeat and leaves the newest copy.
  add(daily);
  std::string line;
  ASSERT_EQ(getLineAt(line, 0), ST_OK);  // an occurrence of the older copy
  ASSERT_EQ(deleteRecord(line), ST_OK);
  ASSERT_EQ(countDefinitions(0), 1u);
  ASSERT_EQ(deleteDuplicates(true, &removed), ST_OK);
  EXPECT_EQ(removed, 0u);  // the copy left is nobody's duplicate
  EXPECT_EQ(countRecords(0), 5u);
}

TEST_F(ScheduleTest, ChangingAnOccurrenceReplacesTheWholeRepeat) {
  // The window holds 06-15 to 06-20, so index 2 is the 06-17 occurrence.
  add(appointment("", "", "", "", "Daily", "2026-06-20", "b", "2026-06-01"));
  std::string line;
  getLineAt(line, 2);
  // Replacing one occurrence with a single appointment removes the definition and all its
  // occurrences.
  ASSERT_EQ(updateRecord(line, appointment("2026-06-18", "", "", "", "Once")), ST_OK);
  EXPECT_EQ(visibleDates(), (std::vector<std::string>{"2026-06-18"}));
  EXPECT_EQ(countDefinitions(0), 0u);
}

TEST_F(ScheduleTest, UnsupportedReminderKindIsReplacedWithAWarning) {
  // The default model is F (RN-310), which repeats no reminder kind itself.
  std::string line = add(appointment("", "", "", "", "Club", "", "n", "2026-05-29"));
  // The warning is left pending for the caller rather than returned by add, and takePending hands
  // over its code.
  EXPECT_EQ(startup::takePending(false), rud::ERR_MODEL_INCOMPATIBLE);
  EXPECT_EQ(startup::pendingText(), "Make sure the model selected under Options is correct.");
  std::string text;
  ASSERT_EQ(getRecord(line, &text), ST_OK);
  // Kind n is stored as f, the plain kind that plainKindFor maps it to.
  EXPECT_EQ(text, appointment("", "", "", "", "Club", "", "f", "2026-05-29"));
  // Kind f falls back to the fourth Friday where there is no fifth.
  EXPECT_EQ(visibleDates(), (std::vector<std::string>{"2026-06-26", "2026-07-31"}));
}

TEST_F(ScheduleTest, SupportedReminderKindIsKeptAndCostsOnlyItsDefinition) {
  settings::optSet(settings::OPT_MODEL, 10);  // M, RN-X1: "jklmno"
  add(appointment("", "", "", "", "Club", "", "n", "2026-05-29"));
  EXPECT_EQ(startup::takePending(false), 0);
  // Kind n skips June, which has only four Fridays, so 07-31 is the one occurrence in the window.
  EXPECT_EQ(visibleDates(), (std::vector<std::string>{"2026-07-31"}));
  const std::uint32_t definitionSize = 2 + 4 + 2;
  // The definition counts 2 + 4 + 2 for the four-character description, while the occurrence's own
  // size reads as 0.
  EXPECT_EQ(byteCount(0), definitionSize);  // the occurrence costs nothing
  std::string line;
  getLineAt(line, 0);
  std::uint32_t size = 99;
  getRecordSize(line, size);
  EXPECT_EQ(size, 0u);
  // Selecting the occurrence counts its definition's bytes as selected. Clearing it counts
  // nothing, and deleting it removes the definition's bytes too.
  setRecordFlags(line, REC_SELECTED, REC_SELECTED);
  EXPECT_EQ(byteCount(BYTES_SELECTED), definitionSize);
  setRecordFlags(line, REC_SELECTED, 0);
  EXPECT_EQ(byteCount(BYTES_SELECTED), 0u);
  deleteRecord(line);
  EXPECT_EQ(byteCount(0), 0u);
}

TEST_F(ScheduleTest, DeviceSizes) {
  std::string single = add(appointment("2026-06-20", "10:00", "11:00", "09:45", "Lunch"));
  std::uint32_t size = 0;
  getRecordSize(single, size);
  // For the single "Lunch" with start, stop and alarm, the size is 17.
  EXPECT_EQ(size, 2u + 5 + 2 + 2 + 4 + 2);
  selectType(TYPE_SCHEDULE);
  add(appointment("", "10:00", "", "", "Walk", "2026-06-16", "b", "2026-06-01"));
  std::string line;
  getLineAt(line, 0);  // 2026-06-15, an occurrence
  getRecordSize(line, size);
  // A kind-b occurrence carries its own full size, 29 here, unlike a reminder occurrence.
  EXPECT_EQ(size, 21u + 4 + 2 + 2);
  // The repeat yields 06-15 and 06-16, so the total is the single's 17 plus two occurrences of 29
  // each, 75.
  EXPECT_EQ(byteCount(0), 17u + 2 * 29u);
}

TEST_F(ScheduleTest, SelectingOccurrencesSelectsTheirDefinition) {
  // A daily repeat from 06-01 to 06-17 gives three occurrences, 06-15 to 06-17.
  add(appointment("", "", "", "", "Walk", "2026-06-17", "b", "2026-06-01"));
  std::vector<std::string> lines(3);
  for (std::uint32_t i = 0; i < 3; ++i) getLineAt(lines[i], i);
  EXPECT_EQ(countDefinitions(0x10), 0u);
  setRecordFlags(lines[0], REC_SELECTED, REC_SELECTED);
  setRecordFlags(lines[1], REC_SELECTED, REC_SELECTED);
  // The definition count asked with 0x10 follows the selection of any of its occurrences: it stays
  // at 1 until the last selected occurrence is cleared.
  EXPECT_EQ(countDefinitions(0x10), 1u);
  // In the definitions view limited to selected records, the repeat appears once, as its
  // definition text.
  setViewMode(VIEW_DEFINITIONS | VIEW_ONLY_SELECTED);
  EXPECT_EQ(visibleTexts(),
            (std::vector<std::string>{appointment("", "", "", "", "Walk", "2026-06-17", "b", "2026-06-01")}));
  setViewMode(0);
  setRecordFlags(lines[0], REC_SELECTED, 0);
  EXPECT_EQ(countDefinitions(0x10), 1u);
  setRecordFlags(lines[1], REC_SELECTED, 0);
  EXPECT_EQ(countDefinitions(0x10), 0u);
  EXPECT_EQ(countRecords(COUNT_SELECTED), 0u);
}

TEST_F(ScheduleTest, TheMarkBelongsToTheWholeRepeat) {
  add(appointment("", "", "", "", "Walk", "2026-06-17", "b", "2026-06-01"));
  std::string line;
  getLineAt(line, 1);
  // Marking one occurrence marks every occurrence of the repeat and the definition as well.
  setRecordFlags(line, REC_MARKED, REC_MARKED);
  for (std::uint32_t i = 0; i < 3; ++i) {
    getLineAt(line, i);
    EXPECT_EQ(flagsOf(line) & REC_MARKED, REC_MARKED) << i;
  }
  setViewMode(VIEW_DEFINITIONS);
  std::string definition = nullLine();
  ASSERT_EQ(nextRecord(definition), ST_OK);
  EXPECT_EQ(flagsOf(definition) & REC_MARKED, REC_MARKED);
  // Flags set on a definition reach its occurrences, and it keeps them.
  setRecordFlags(definition, 0x0002, 0x0002);
  EXPECT_EQ(flagsOf(definition) & 0x0002, 0x0002);
  setViewMode(0);
  getLineAt(line, 2);
  EXPECT_EQ(flagsOf(line) & 0x0002, 0x0002);
}

TEST_F(ScheduleTest, SaveModeListsDefinitionsThenSingleAppointments) {
  add(appointment("2026-06-20", "", "", "", "Single"));
  add(appointment("", "", "", "", "Weekly", "", "c", "2026-06-01"));
  add(appointment("", "", "", "", "Daily", "2026-06-18", "b", "2026-06-01"));
  // The count is one single, nine weekly Mondays from 06-15 to 08-10, and four daily occurrences
  // from 06-15 to 06-18.
  EXPECT_EQ(countRecords(COUNT_VISIBLE), 1u + 9u + 4u);
  setViewMode(VIEW_DEFINITIONS);
  std::vector<std::string> texts = visibleTexts();
  ASSERT_EQ(texts.size(), 3u);
  // Definitions sort by Start, Stop, Repeat End Date (open first), code and Rpt. Start Date.
  EXPECT_EQ(texts[0], appointment("", "", "", "", "Weekly", "", "c", "2026-06-01"));
  // The weekly repeat, whose end date is empty, comes before the daily one ending 06-18.
  EXPECT_EQ(texts[1], appointment("", "", "", "", "Daily", "2026-06-18", "b", "2026-06-01"));
  EXPECT_EQ(texts[2], appointment("2026-06-20", "", "", "", "Single"));
  // Backwards in reverse order.
  std::string line = nullLine();
  std::string text;
  std::vector<std::string> backwards;
  while (prevRecord(line, &text) == ST_OK) backwards.push_back(text);
  EXPECT_EQ(backwards, (std::vector<std::string>{texts[2], texts[1], texts[0]}));
  std::uint32_t index = 0;
  getLineAt(line, 2);
  // In the definitions view the index counts definitions and singles together, so the record at
  // position 2 reports index 2.
  ASSERT_EQ(getIndexOf(line, index), ST_OK);
  EXPECT_EQ(index, 2u);
  // The definition's line shows its repeat start date.
  getLineAt(line, 0);
  // The date is shown month first, as 06/01/2026.
  EXPECT_EQ(summaryOf(line).substr(0, 10), "06/01/2026");
}

TEST_F(ScheduleTest, SelectedDayListsOneDay) {
  std::string early = add(appointment("2026-06-16", "08:00", "", "", "Early"));
  add(appointment("2026-06-17", "12:00", "", "", "Noon"));
  std::string late = add(appointment("2026-06-30", "08:00", "", "", "Late"));
  add(appointment("", "09:00", "", "", "Daily", "2026-06-18", "b", "2026-06-01"));
  // On 06-17 the daily occurrence at 09:00 comes before Noon at 12:00, ordered by start time.
  setTypeValue(format::Date{2026, 6, 17});
  setViewMode(VIEW_SELECTED_DAY);
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{
                                appointment("2026-06-17", "09:00", "", "", "Daily", "2026-06-18", "b", "2026-06-01"),
                                appointment("2026-06-17", "12:00", "", "", "Noon")}));
  std::string line = nullLine();
  std::string text;
  ASSERT_EQ(prevRecord(line, &text), ST_OK);
  EXPECT_EQ(text, appointment("2026-06-17", "12:00", "", "", "Noon"));
  EXPECT_EQ(countRecords(COUNT_VISIBLE), 2u);
  ASSERT_EQ(getLineAt(line, 1), ST_OK);
  // The day holds only two records, so position 2 is past the end.
  EXPECT_EQ(getLineAt(line, 2), ST_END_OF_LIST);
  // Walking on from a record keeps to that record's day.
  line = early;
  ASSERT_EQ(nextRecord(line, &text), ST_OK);
  EXPECT_EQ(text, appointment("2026-06-16", "09:00", "", "", "Daily", "2026-06-18", "b", "2026-06-01"));
  // From "Early" on 06-16 the walk finds that day's daily occurrence and then nothing, since 06-17
  // is another day.
  EXPECT_EQ(nextRecord(line), ST_NO_RECORD);
  line = late;
  // "Late" is the only record on 06-30, so nothing precedes it.
  EXPECT_EQ(prevRecord(line), ST_NO_RECORD);
  setTypeValue(format::Date{2026, 6, 19});
  // 06-19 is after the daily repeat's end, so that day is empty.
  EXPECT_TRUE(visibleTexts().empty());
}

TEST_F(ScheduleTest, SummaryLayouts) {
  std::string line = add(appointment("2026-06-20", "10:00", "11:30", "09:45", "Lunch with Bob"));
  // Times show with a suffix letter, the alarm does not appear, and a separator byte comes before
  // the description.
  EXPECT_EQ(summaryOf(line), "06/20/2026 10:00a -11:30a  \x0D  Lunch with Bob");
  ASSERT_EQ(setSummaryLayout(1), ST_OK);
  getRecord(line, nullptr);
  // Layout 1 drops the date and the stop time.
  EXPECT_EQ(summaryOf(line), "10:00a \x0D  Lunch with Bob");
  setSummaryLayout(0);
  line = add(appointment("2026-06-21", "", "", "", std::string(50, 'x') + "\rmore"));
  // Without times, both time columns are 7 spaces, and the description is cut to 40 characters.
  EXPECT_EQ(summaryOf(line),
            "06/21/2026 " + std::string(7, ' ') + ' ' + std::string(7, ' ') + "    " + std::string(40, 'x'));
}

TEST_F(ScheduleTest, PastOccurrencesCarryAttribute4) {
  add(appointment("", "09:00", "", "", "Early", "2026-06-16", "b", "2026-06-01"));
  add(appointment("", "10:00", "", "", "Later", "2026-06-15", "b", "2026-06-01"));
  std::string line;
  // The order is 09:00 and 10:00 today, then 09:00 tomorrow; only a start earlier than now, 09:30
  // today, sets REC_PAST.
  getLineAt(line, 0);  // today 09:00, before 09:30
  EXPECT_EQ(flagsOf(line) & REC_PAST, REC_PAST);
  getLineAt(line, 1);  // today 10:00
  EXPECT_EQ(flagsOf(line) & REC_PAST, 0);
  getLineAt(line, 2);  // tomorrow
  EXPECT_EQ(flagsOf(line) & REC_PAST, 0);
}

TEST_F(ScheduleTest, RegenerateFollowsTodayAndTheWindow) {
  add(appointment("", "", "", "", "Weekly", "", "c", "2026-06-01"));
  std::string line;
  getLineAt(line, 0);
  setRecordFlags(line, REC_SELECTED | REC_MARKED, REC_SELECTED | REC_MARKED);
  // Moving today to 2026-07-01 with a one-month window leaves the Mondays 07-06 to 07-27, because
  // 08-03 is past 08-01.
  clock_.setNow({2026, 7, 1, 12, 0, 0, true});
  settings::optSet(settings::OPT_REPEAT_MONTHS, 1);
  ASSERT_EQ(regenerateRepeats(), ST_OK);
  EXPECT_EQ(visibleDates(), (std::vector<std::string>{"2026-07-06", "2026-07-13", "2026-07-20", "2026-07-27"}));
  EXPECT_EQ(countRecords(COUNT_SELECTED), 0u);  // the selection is cleared
  getLineAt(line, 3);
  EXPECT_EQ(flagsOf(line) & REC_MARKED, REC_MARKED);  // the attributes are handed on
  EXPECT_EQ(countRecords(COUNT_OCCURRENCES), 4u);
  // Each occurrence of "Weekly" is 21 + 6 + 2 = 29 bytes, and there are four of them.
  EXPECT_EQ(byteCount(0), 4u * (21 + 6 + 2));
}

// Occurrences get their handles as lines first name them: a line names the
// same occurrence each time it is asked for, and nothing once the repeat's
// occurrences have been made again.
TEST_F(ScheduleTest, AnOccurrenceLineNamesItUntilTheOccurrencesAreMadeAgain) {
  add(appointment("", "", "", "", "Daily", "", "b", "2026-06-01"));
  std::vector<std::string> lines(4);
  // Lines are asked for in order, so each occurrence gets its handle when it is first named.
  for (std::uint32_t i = 0; i < lines.size(); ++i) ASSERT_EQ(getLineAt(lines[i], i), ST_OK);
  for (std::uint32_t i = 0; i < lines.size(); ++i) {
    std::string again;
    ASSERT_EQ(getLineAt(again, i), ST_OK);
    EXPECT_EQ(again, lines[i]);
    // Each handle differs from those of the lines before it.
    for (std::uint32_t j = 0; j < i; ++j) EXPECT_NE(handleOfLine(lines[i]), handleOfLine(lines[j]));
  }
  std::string text;
  ASSERT_EQ(getRecord(lines[2], &text), ST_OK);
  EXPECT_EQ(text.substr(0, 10), "2026-06-17");
  std::string line = lines[2];
  ASSERT_EQ(nextRecord(line, &text), ST_OK);  // the walk goes on from it
  EXPECT_EQ(line, lines[3]);

  ASSERT_EQ(regenerateRepeats(), ST_OK);
  // Regeneration makes the occurrences again, so the old line no longer names a record.
  EXPECT_NE(getRecord(lines[2], &text), ST_OK);
  std::string renewed;
  ASSERT_EQ(getLineAt(renewed, 2), ST_OK);
  // The renewed occurrence at the same position has the same date but a new handle.
  EXPECT_NE(handleOfLine(renewed), handleOfLine(lines[2]));
  ASSERT_EQ(getRecord(renewed, &text), ST_OK);
  EXPECT_EQ(text.substr(0, 10), "2026-06-17");
}

TEST_F(ScheduleTest, NoMemoryLeavesTheOldAppointment) {
  std::string line = add(appointment("2026-06-20", "", "", "", "Single"));
  // One failed allocation is enough to make the change fail with ST_NO_MEMORY, and the single
  // stays.
  startup::failNextAllocations(1);
  EXPECT_EQ(updateRecord(line, appointment("", "", "", "", "Daily", "", "b", "2026-06-01")), ST_NO_MEMORY);
  startup::failNextAllocations(0);
  EXPECT_EQ(visibleDates(), (std::vector<std::string>{"2026-06-20"}));
  EXPECT_EQ(countDefinitions(0), 0u);
  add(appointment("", "", "", "", "Daily", "", "b", "2026-06-01"));
  startup::failNextAllocations(3);
  EXPECT_EQ(regenerateRepeats(), ST_NO_MEMORY);
  startup::failNextAllocations(0);
  // Regeneration fails, yet the daily repeat keeps its occurrences: 16 in June from the 15th, 31
  // in July and 15 in August up to the 15th, 62 in all.
  EXPECT_EQ(countRecords(COUNT_OCCURRENCES), 62u);
}

TEST_F(ScheduleTest, DuplicatesIgnoreTheAlarm) {
  add(appointment("2026-06-20", "10:00", "", "09:00", "Lunch"));
  int status = -1;
  // The alarm differs (09:00 against 09:30), but the record is still refused.
  add(appointment("2026-06-20", "10:00", "", "09:30", "Lunch"), &status);
  EXPECT_EQ(status, ST_DUPLICATE);
  add(appointment("", "", "", "", "Walk", "", "c", "2026-06-01"));
  // The same holds for repeats, so only one definition is kept.
  add(appointment("", "", "", "07:00", "Walk", "", "c", "2026-06-01"), &status);
  EXPECT_EQ(status, ST_DUPLICATE);
  EXPECT_EQ(countDefinitions(0), 1u);
}

TEST_F(ScheduleTest, DateOperations) {
  add(appointment("2026-06-16", "", "", "", "A"));
  add(appointment("2026-06-18", "08:00", "", "", "B"));
  add(appointment("2026-06-18", "09:00", "", "", "C"));
  std::string line;
  // The search returns the first record on or after the day, "B" at 08:00 on 06-18.
  ASSERT_EQ(lineOnOrAfter(line, format::Date{2026, 6, 17}), ST_OK);
  std::string text;
  getRecord(line, &text);
  EXPECT_EQ(text, appointment("2026-06-18", "08:00", "", "", "B"));
  // No record falls on or after 06-19.
  EXPECT_EQ(lineOnOrAfter(line, format::Date{2026, 6, 19}), ST_NO_RECORD);

  getLineAt(line, 2);
  format::Date date;
  ASSERT_EQ(dateOfRecord(line, date), ST_OK);
  EXPECT_EQ(date, (format::Date{2026, 6, 18}));
  // From "C" the line moves back to "B", the first record sharing its date.
  ASSERT_EQ(firstOfSameDate(line), ST_OK);
  getRecord(line, &text);
  EXPECT_EQ(text, appointment("2026-06-18", "08:00", "", "", "B"));
}

struct ValidationCase {
  const char* name;
  std::string text;
  int result;
  std::uint16_t first;
  std::uint16_t second;
};
void PrintTo(const ValidationCase& c, std::ostream* os) { *os << c.name; }

class ScheduleValidationTest : public ScheduleTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(ScheduleValidationTest, ResultAndFields) {
  const ValidationCase& c = GetParam();
  // Both slots start at 99 so that an unwritten one shows.
  std::uint16_t out[2] = {99, 99};
  EXPECT_EQ(validateRecord(c.text, out), c.result);
  // Result 2 names the missing field. Result 4 names two fields out of order (stop before start,
  // repeat end before repeat start), with the second in out[1]. Result 5 names the date, repeat
  // end, alarm or start that has already passed, as the rows show.
  if (c.result == 2 || c.result == 4 || c.result == 5) {
    EXPECT_EQ(out[0], c.first);
  }
  if (c.result == 4) {
    EXPECT_EQ(out[1], c.second);
  }
}

// Today is 2026-06-15, 09:30.
INSTANTIATE_TEST_SUITE_P(
    Steps, ScheduleValidationTest,
    ::testing::Values(
        ValidationCase{"NothingEntered", appointment("", "", "", "", "", "", "", "", ""), 3, 0, 0},
        ValidationCase{"DateMissing", appointment("", "10:00", "", "", "x"), 2, 0, 0},
        ValidationCase{"OnlyADate", appointment("2026-06-20", "", "", "", ""), 3, 0, 0},
        ValidationCase{"OnlyADateWithoutCityField", fields({"2026-06-20"}), 2, 4, 0},
        ValidationCase{"DescriptionMissing", appointment("2026-06-20", "10:00", "", "", ""), 2, 4, 0},
        ValidationCase{"CityWithoutAlarm", appointment("2026-06-20", "10:00", "", "", "x", "", "", "", "0012"), 2, 3,
                       0},
        ValidationCase{"StopWithoutStart", appointment("2026-06-20", "", "11:00", "", "x"), 2, 1, 0},
        ValidationCase{"StopBeforeStart", appointment("2026-06-20", "14:00", "13:00", "", "x"), 4, 2, 1},
        ValidationCase{"RepeatWithoutStart", appointment("2026-06-20", "", "", "", "x", "", "c", ""), 2, 7, 0},
        ValidationCase{"RepeatEndsBeforeItStarts",
                       appointment("2026-06-20", "", "", "", "x", "2026-06-01", "c", "2026-06-10"), 4, 5, 7},
        ValidationCase{"AlarmWithoutStart", appointment("2026-06-20", "", "", "08:00", "x"), 2, 1, 0},
        ValidationCase{"ReminderAlarmWithoutStartIsFine",
                       appointment("2026-06-20", "", "", "08:00", "x", "", "j", "2026-06-20"), 0, 0, 0},
        ValidationCase{"SingleInThePast", appointment("2026-06-14", "10:00", "", "", "x"), 5, 0, 0},
        ValidationCase{"RepeatEndedInThePast",
                       appointment("2026-06-01", "", "", "", "x", "2026-06-14", "b", "2026-06-01"), 5, 5, 0},
        ValidationCase{"TodayAlarmPassed", appointment("2026-06-15", "11:00", "", "09:30", "x"), 5, 3, 0},
        ValidationCase{"TodayStartPassed", appointment("2026-06-15", "09:00", "", "", "x"), 5, 1, 0},
        ValidationCase{"TodayLater", appointment("2026-06-15", "10:00", "", "09:45", "x"), 0, 0, 0},
        ValidationCase{"Tomorrow", appointment("2026-06-16", "08:00", "09:00", "", "x"), 0, 0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mivora::store::testing
