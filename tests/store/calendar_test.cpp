/*
 * Checks calendar records in the store, with the fixture's type set to calendar on construction.
 * Each record is a month identified by its whole first field; a later add for the same month
 * replaces its text, or ORs its mask into the held one when merging is on. An empty mask removes
 * the month; months older than the old-data limit are flagged and can be removed; twin deselection
 * clears the selection of a month that arrives unchanged. monthMask reads a month while switching
 * the current type.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "store/store_fixture.h"

namespace mivora::store::testing {
namespace {

class CalendarTest : public StoreTest {
 protected:
  CalendarTest() { selectType(TYPE_CALENDAR); }
};

// 0x410 OR 0x3 gives 0x413. The returned line ends with the same nine characters as the first
// add's line, so the merge landed in the existing record, and only one record remains.
TEST_F(CalendarTest, MergeOrsTheMasksOfTheSameMonth) {
  std::string stored = add(fields({"2026-06-01", "00000410"}));
  setCalendarMerge(true);
  int status = -1;
  std::string line = add(fields({"2026-06-01", "00000003"}), &status);
  EXPECT_EQ(status, ST_OK);
  EXPECT_EQ(line, summaryOf(line) + stored.substr(stored.size() - 9));  // the same record
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{fields({"2026-06-01", "00000413"})}));
  EXPECT_EQ(countRecords(0), 1u);
}

// Without merging, the new text replaces the old one as it stands, even when shorter.
TEST_F(CalendarTest, WithoutMergeTheNewMonthTextReplacesTheOldWhole) {
  add(fields({"2026-06-01", "00000410"}));
  add(fields({"2026-06-01", "0000000F"}));
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{fields({"2026-06-01", "0000000F"})}));
  // A shorter text is not padded out with the rest of the old one.
  add(fields({"2026-06-01", "1"}));
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{fields({"2026-06-01", "1"})}));
}

// Updating a month to an all-zero mask deletes it, so its line becomes null and only the other
// month is left.
TEST_F(CalendarTest, AnEmptyMaskRemovesTheMonth) {
  add(fields({"2026-05-01", "00000001"}));
  std::string line = add(fields({"2026-06-01", "00000002"}));
  ASSERT_EQ(updateRecord(line, fields({"2026-06-01", "00000000"})), ST_OK);
  EXPECT_TRUE(isNullLine(line));
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{fields({"2026-05-01", "00000001"})}));
  EXPECT_EQ(byteCount(0), 6u);
  int status = -1;
  // A new month that arrives with an empty mask also succeeds but is never stored.
  line = add(fields({"2026-07-01", "00000000"}), &status);
  EXPECT_EQ(status, ST_OK);
  EXPECT_TRUE(isNullLine(line));
  EXPECT_EQ(countRecords(0), 1u);
}

// Months come out in date order however they were added: the month of the earlier year first, the
// latest month last.
TEST_F(CalendarTest, MonthsSortByDate) {
  add(fields({"2026-07-01", "1"}));
  add(fields({"2025-12-01", "1"}));
  add(fields({"2026-01-01", "1"}));
  std::vector<std::string> texts = visibleTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].substr(0, 7), "2025-12");
  EXPECT_EQ(texts[2].substr(0, 7), "2026-07");
}

// With a limit of two months, only the month three back is flagged REC_OLD and gets ST_REMARK. The
// month two back is kept, even though its first day lies before the cutoff day.
TEST_F(CalendarTest, OldMonthsAreFlaggedWhenOldDataIsDeleted) {
  using namespace settings;
  // Today is 2026-06-15; two months back is 2026-04-15.
  optSet(OPT_DELETE_OLD_DATA, 1);
  optSet(OPT_OLD_DATA_MONTHS, 2);
  struct Row {
    const char* month;
    int status;
  };
  for (Row row : {Row{"2026-03-01", ST_REMARK}, Row{"2026-04-01", ST_OK}, Row{"2026-06-01", ST_OK}}) {
    SCOPED_TRACE(row.month);
    int status = -1;
    std::string line = add(fields({row.month, "00000001"}), &status);
    EXPECT_EQ(status, row.status);
    EXPECT_EQ(flagsOf(line) & REC_OLD, row.status == ST_REMARK ? REC_OLD : 0);
  }
  // Removing old records deletes just the flagged month, leaving two.
  ASSERT_EQ(removeOldRecords(), ST_OK);
  EXPECT_EQ(countRecords(0), 2u);

  // With deletion of old data off, even a very old month is added with ST_OK.
  optSet(OPT_DELETE_OLD_DATA, 0);
  int status = -1;
  add(fields({"1990-01-01", "00000001"}), &status);
  EXPECT_EQ(status, ST_OK);
}

// With twins on, an update that leaves the month's text unchanged clears its selection, so nothing
// is counted as selected.
TEST_F(CalendarTest, DeselectTwinsClearsTheSelectionOfAnUnchangedMonth) {
  std::string line = add(fields({"2026-06-01", "00000001"}));
  setRecordFlags(line, REC_SELECTED, REC_SELECTED);
  setInsertPolicy(0, POLICY_TWINS_ON);
  ASSERT_EQ(updateRecord(line, fields({"2026-06-01", "00000001"})), ST_OK);
  EXPECT_EQ(flagsOf(line) & REC_SELECTED, 0);
  EXPECT_EQ(countRecords(COUNT_SELECTED), 0u);
}

// A month received into the store (no record given) while twins are being
// deselected: only the month exactly as the PC holds it loses its selection,
// merged or not; a month that differs stays selected, so that it goes back.
TEST_F(CalendarTest, DeselectTwinsOnInsertionIntoAStoredMonth) {
  struct Row {
    const char* name;
    bool merge;
    const char* received;
    bool staysSelected;
    const char* stored;  // the month's mask afterwards
  };
  // Merged, 0x413 OR 0x3 is still 0x413, yet the month stays selected because what arrived differs
  // from what is held. Only a received mask equal to the held one deselects.
  const Row rows[] = {
      {"same mask, merged", true, "00000413", false, "00000413"},
      {"same mask, replaced", false, "00000413", false, "00000413"},
      {"fewer days, merged", true, "00000003", true, "00000413"},
      {"more days, merged", true, "80000413", true, "80000413"},
      {"other days, replaced", false, "00000010", true, "00000010"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The store is rebuilt for each row, so flags, merging and records from one row do not reach
    // the next.
    resetStore();
    selectType(TYPE_CALENDAR);
    std::string june = add(fields({"2026-06-01", "00000413"}));
    std::string july = add(fields({"2026-07-01", "00000413"}));
    setRecordFlags(june, REC_SELECTED, REC_SELECTED);
    setRecordFlags(july, REC_SELECTED, REC_SELECTED);
    setCalendarMerge(row.merge);
    setInsertPolicy(0, POLICY_TWINS_ON);
    int status = -1;
    add(fields({"2026-06-01", row.received}), &status);
    setInsertPolicy(0, POLICY_TWINS_OFF);
    setCalendarMerge(false);
    EXPECT_EQ(status, ST_OK);
    EXPECT_EQ((flagsOf(june) & REC_SELECTED) != 0, row.staysSelected);
    EXPECT_NE(flagsOf(july) & REC_SELECTED, 0) << "another month keeps its selection";
    EXPECT_EQ(countRecords(COUNT_SELECTED), row.staysSelected ? 2u : 1u);
    EXPECT_EQ(visibleTexts().front(), fields({"2026-06-01", row.stored}));
  }
}

// The day in the date does not matter: the 15th finds the month stored under the 1st. The call
// leaves calendar as the current type and returns the type that was current through the pointer; a
// month not held gives 0.
TEST_F(CalendarTest, MonthMaskLooksUpTheMonthAndReportsThePreviousType) {
  add(fields({"2026-06-01", "80000410"}));
  selectType(TYPE_MEMO);
  std::uint16_t previous = 0;
  EXPECT_EQ(monthMask(format::Date{2026, 6, 15}, &previous), 0x80000410u);
  EXPECT_EQ(previous, TYPE_MEMO);
  EXPECT_EQ(currentTypeCode(), TYPE_CALENDAR);
  EXPECT_EQ(monthMask(format::Date{2026, 7, 1}), 0u);
}

// A month is known by its whole first field.  A damaged first field (not a
// date, or a date with more after it) is a month of its own: it is neither
// folded into the month whose first ten characters it shares nor cut to them
// when merged, so a saved file opens again to the same months.
struct MonthCase {
  // held and added are whole record texts; months is the store's visible texts afterwards, in
  // order.
  const char* name;
  std::string held;
  std::string added;
  bool merge;
  std::vector<std::string> months;
};
// Makes gtest print only the case name.
void PrintTo(const MonthCase& c, std::ostream* os) { *os << c.name; }

class MonthIdentityTest : public CalendarTest, public ::testing::WithParamInterface<MonthCase> {};

TEST_P(MonthIdentityTest, MonthsAreHeldOncePerFirstField) {
  const MonthCase& c = GetParam();
  add(c.held);
  setCalendarMerge(c.merge);
  add(c.added);
  EXPECT_EQ(visibleTexts(), c.months);
}

INSTANTIATE_TEST_SUITE_P(
    Months, MonthIdentityTest,
    ::testing::Values(
        MonthCase{"DateWithMoreAfterItBesideTheDate", fields({"2026-06-01", "00000001"}),
                  fields({"2026-06-01\xFF\xFF", "00000002"}), false,
                  {fields({"2026-06-01", "00000001"}), fields({"2026-06-01\xFF\xFF", "00000002"})}},
        MonthCase{"ShortFieldBesideALongerOne", "26-06:0200", fields({"26-06:0200S", "1"}), false,
                  {"26-06:0200", fields({"26-06:0200S", "1"})}},
        MonthCase{"DamagedMonthTakesItsNewText", fields({"2026-06-01x", "00000001"}),
                  fields({"2026-06-01x", "00000002"}), false, {fields({"2026-06-01x", "00000002"})}},
        MonthCase{"DamagedMonthMergedKeepsItsFirstField", fields({"26-06:0200S", "1"}), fields({"26-06:0200S", "2"}),
                  true, {fields({"26-06:0200S", "00000003"})}},
        MonthCase{"DateMergedAsBefore", fields({"2026-06-01", "00000410"}), fields({"2026-06-01", "3"}), true,
                  {fields({"2026-06-01", "00000413"})}}),
    [](const auto& row) { return std::string(row.param.name); });

// Changing a record's first field to a month already held folds it into that month with its new
// text, so one record remains instead of two.
TEST_F(CalendarTest, AMonthChangedToAHeldMonthGoesIntoIt) {
  std::string may = add(fields({"2026-05-01", "00000001"}));
  add(fields({"2026-06-01", "00000002"}));
  ASSERT_EQ(updateRecord(may, fields({"2026-06-01", "00000004"})), ST_OK);
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{fields({"2026-06-01", "00000004"})}));
  EXPECT_EQ(countRecords(0), 1u);
  EXPECT_EQ(byteCount(0), 6u);
}

}  // namespace
}  // namespace mivora::store::testing
