/*
 * Drives the record store through the StoreTest fixture, so every test starts from a reset store,
 * default options and the fixed clock. The tests cover adding, changing and deleting records by
 * the lines that name them, duplicate policies, record flags, filters, view modes, type activation
 * and order, counters, the modified state and what happens when allocations fail. Results are read
 * back through status codes, the lines the calls return, and the record and byte counters. Call
 * order matters throughout: a policy, view mode or filter affects only the calls made after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/store_fixture.h"

namespace mivora::store::testing {
namespace {

using StoreOpsTest = StoreTest;

// Under the default policy an identical text is refused and the returned line stays null. Once
// duplicates are accepted, the copy is stored and only the newer twin carries REC_DUPLICATE. So
// deleteDuplicates removes exactly one record (2 down to 1), and only the older handle still names
// a record.
TEST_F(StoreOpsTest, SecondIdenticalRecordIsRefusedOrFlaggedAndDeletedAlone) {
  std::string first = add(fields({"Smith", "555"}));
  int status = -1;
  std::string refused = add(fields({"Smith", "555"}), &status);
  EXPECT_EQ(status, ST_DUPLICATE);
  EXPECT_TRUE(isNullLine(refused));
  EXPECT_EQ(countRecords(0), 1u);

  setInsertPolicy(POLICY_ACCEPT_DUPLICATES);
  std::string second = add(fields({"Smith", "555"}), &status);
  EXPECT_EQ(status, ST_OK);
  EXPECT_EQ(flagsOf(first) & REC_DUPLICATE, 0);
  EXPECT_EQ(flagsOf(second) & REC_DUPLICATE, REC_DUPLICATE);
  std::string line = nullLine();
  nextRecord(line);
  EXPECT_EQ(line, first);  // the newer twin comes after the older one
  nextRecord(line);
  EXPECT_EQ(line, second);

  std::uint32_t removed = 0;
  // removed reports how many records went, which here is just the flagged twin.
  EXPECT_EQ(deleteDuplicates(true, &removed), ST_OK);
  EXPECT_EQ(removed, 1u);
  EXPECT_EQ(countRecords(0), 1u);
  std::uint16_t flags = 0;
  EXPECT_EQ(getRecordFlags(first, flags), ST_OK);
  EXPECT_EQ(getRecordFlags(second, flags), ST_NO_RECORD);
}

// With three twins, deleting the oldest makes the second one the original, so its flag clears. The
// third keeps its flag because an older twin still exists.
TEST_F(StoreOpsTest, DeletingTheOlderTwinClearsTheFlagOfTheNewer) {
  setInsertPolicy(POLICY_ACCEPT_DUPLICATES);
  std::string first = add(fields({"Smith", "555"}));
  std::string second = add(fields({"Smith", "555"}));
  std::string third = add(fields({"Smith", "555"}));
  ASSERT_EQ(deleteRecord(first), ST_OK);
  EXPECT_EQ(flagsOf(second) & REC_DUPLICATE, 0);
  EXPECT_EQ(flagsOf(third) & REC_DUPLICATE, REC_DUPLICATE);
}

// While an identical record is selected and twins are on, adding the same text is refused and that
// record loses its selection.
TEST_F(StoreOpsTest, DeselectTwinsDeselectsTheSelectedTwinAndRefusesTheNewcomer) {
  std::string pcRecord = add(fields({"Smith", "555"}));
  setRecordFlags(pcRecord, REC_SELECTED, REC_SELECTED);
  setInsertPolicy(0, POLICY_TWINS_ON);
  int status = -1;
  add(fields({"Smith", "555"}), &status);
  EXPECT_EQ(status, ST_DUPLICATE);
  EXPECT_EQ(flagsOf(pcRecord) & REC_SELECTED, 0);
  EXPECT_EQ(countRecords(COUNT_SELECTED), 0u);

  // With no selected twin left, the newcomer is stored, flagged as a duplicate.
  std::string newcomer = add(fields({"Smith", "555"}), &status);
  // This time no twin is selected, so the same text is accepted.
  EXPECT_EQ(status, ST_OK);
  EXPECT_EQ(flagsOf(newcomer) & REC_DUPLICATE, REC_DUPLICATE);
  // After twins are switched off, an identical text is refused again, even though two copies
  // already exist.
  setInsertPolicy(0, POLICY_TWINS_OFF);
  add(fields({"Smith", "555"}), &status);
  EXPECT_EQ(status, ST_DUPLICATE);
}

// Under the default policy, changing a record into a copy of another is refused, and both the line
// and the stored text stay as they were.
TEST_F(StoreOpsTest, ChangingARecordIntoADuplicateKeepsTheOriginal) {
  add(fields({"Jones", "1"}));
  std::string line = add(fields({"Smith", "2"}));
  const std::string before = line;
  EXPECT_EQ(updateRecord(line, fields({"Jones", "1"})), ST_DUPLICATE);
  EXPECT_EQ(line, before);
  std::string text;
  ASSERT_EQ(getRecord(line, &text), ST_OK);
  EXPECT_EQ(text, fields({"Smith", "2"}));

  // Saving it anyway replaces the record.
  setInsertPolicy(POLICY_ACCEPT_DUPLICATES);
  // With duplicates accepted the change goes through as a replacement, so the line changes but the
  // count stays at 2.
  EXPECT_EQ(updateRecord(line, fields({"Jones", "1"})), ST_OK);
  EXPECT_NE(line, before);
  EXPECT_EQ(countRecords(0), 2u);
}

// Changing a telephone record replaces it: the line is new, but the selected and marked bits carry
// over.
TEST_F(StoreOpsTest, ReplaceGivesANewHandleAndKeepsTheFlags) {
  std::string line = add(fields({"Smith", "1"}));
  setRecordFlags(line, REC_SELECTED | REC_MARKED, REC_SELECTED | REC_MARKED);
  const std::string old = line;
  ASSERT_EQ(updateRecord(line, fields({"Smyth", "1"})), ST_OK);
  EXPECT_NE(line, old);
  EXPECT_EQ(flagsOf(line) & (REC_SELECTED | REC_MARKED), REC_SELECTED | REC_MARKED);
  EXPECT_EQ(countRecords(COUNT_SELECTED), 1u);
  // Nine bytes is the seven characters of the new text plus two. Every byte count in this file
  // fits text length plus two.
  EXPECT_EQ(byteCount(BYTES_SELECTED), 9u);
  std::uint16_t flags = 0;
  EXPECT_EQ(getRecordFlags(old, flags), ST_NO_RECORD);  // the old handle names nothing now
}

// A null line names no record: the flags output is cleared from 5 to 0, the text buffer is emptied
// and the line stays null.
TEST_F(StoreOpsTest, NullAndStaleHandles) {
  std::string null = nullLine();
  std::uint16_t flags = 5;
  EXPECT_EQ(getRecordFlags(null, flags), ST_NO_RECORD);
  EXPECT_EQ(flags, 0);
  std::string text = "x";
  std::string line = null;
  EXPECT_EQ(getRecord(line, &text), ST_NO_RECORD);
  EXPECT_EQ(text, "");
  EXPECT_TRUE(isNullLine(line));
  EXPECT_EQ(setRecordFlags(null, REC_MARKED, REC_MARKED), ST_NO_RECORD);
  EXPECT_EQ(deleteRecord(line), ST_NO_RECORD);

  std::string record = add("Smith");
  line = record;
  EXPECT_EQ(getRecord(line, nullptr), ST_NO_RECORD);  // no buffer: 7 even for a record
  // The failed read leaves the line untouched.
  EXPECT_EQ(line, record);
  ASSERT_EQ(deleteRecord(line), ST_OK);
  // After the delete, the earlier copy of the line no longer names anything.
  EXPECT_EQ(getRecordFlags(record, flags), ST_NO_RECORD);
  // A line without a handle mark names nothing.
  std::string bare = "Smith";
  EXPECT_EQ(getRecordFlags(bare, flags), ST_NO_RECORD);
}

// A line names its record only while that record's type is current, so after switching to
// TYPE_MEMO the telephone line finds nothing.
TEST_F(StoreOpsTest, RecordOfAnotherTypeIsNotNamedByItsLine) {
  std::string phone = add("Smith");
  selectType(TYPE_MEMO);
  std::uint16_t flags = 0;
  EXPECT_EQ(getRecordFlags(phone, flags), ST_NO_RECORD);
}

// REC_PASSES_FILTER cannot be set from outside, so the flags are unchanged. Selecting a record
// leaves the modified state alone, while marking it sets that state.
TEST_F(StoreOpsTest, SetRecordFlagsChangesOnlyTheUserBits) {
  std::string line = add("Smith");
  std::uint16_t before = flagsOf(line);
  EXPECT_EQ(setRecordFlags(line, REC_PASSES_FILTER, 0), ST_OK);
  EXPECT_EQ(flagsOf(line), before);
  setModified(MODIFIED_ANY, 0);
  setRecordFlags(line, REC_SELECTED, REC_SELECTED);
  EXPECT_EQ(isModified(MODIFIED_CURRENT), 0);  // selection is not data
  setRecordFlags(line, REC_MARKED, REC_MARKED);
  EXPECT_EQ(isModified(MODIFIED_CURRENT), 1);
  EXPECT_EQ(flagsOf(line) & (REC_MARKED | REC_SELECTED), REC_MARKED | REC_SELECTED);
}

// Deleting b answers a, the previous visible record. Deleting a, now first, has no previous
// record, so it answers c. Deleting the last record answers a null line, and each delete marks the
// current type modified.
TEST_F(StoreOpsTest, DeleteAnswersThePreviousVisibleRecordElseTheNext) {
  std::string a = add("Adams");
  std::string b = add("Baker");
  std::string c = add("Clark");
  std::string line = b;
  std::string text;
  ASSERT_EQ(deleteRecord(line, &text), ST_OK);
  EXPECT_EQ(line, a);
  EXPECT_EQ(text, "Adams");
  line = a;
  ASSERT_EQ(deleteRecord(line, &text), ST_OK);
  EXPECT_EQ(line, c);
  line = c;
  ASSERT_EQ(deleteRecord(line, &text), ST_OK);
  EXPECT_TRUE(isNullLine(line));
  EXPECT_EQ(isModified(MODIFIED_CURRENT), 1);
}

// Builds three telephone records before each test; Jones holds "Smith" only in its second field.
// addCriterion packs a SearchSpec and returns filterOp's status.
class FilterTest : public StoreTest {
 protected:
  FilterTest() {
    smith = add(fields({"Smith", "1"}));
    smiley = add(fields({"smiley", "2"}));
    jones = add(fields({"Jones", "3 Smith Rd"}));
  }
  int addCriterion(std::uint32_t field, const std::string& text, std::uint16_t options,
                   std::uint16_t requiredFlags = 0) {
    SearchSpec search;
    search.number = field;
    search.options = options;
    search.requiredFlags = requiredFlags;
    search.text = text;
    return filterOp(FILTER_ADD, &search);
  }
  std::string smith, smiley, jones;
};

// The prefix "Smi" matches "Smith" and "smiley" whatever their case, but not Jones. "smiley" comes
// first although it was added later, so visible order follows the text and not the order of
// adding.
TEST_F(FilterTest, PrefixCriterionFoldsCase) {
  ASSERT_EQ(addCriterion(0, "Smi", SEARCH_PREFIX), ST_OK);
  EXPECT_EQ(filterOp(FILTER_IS_ON), 1);
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{fields({"smiley", "2"}), fields({"Smith", "1"})}));
  std::string line = nullLine();
  ASSERT_EQ(nextRecord(line), ST_OK);
  EXPECT_EQ(line, smiley);
  EXPECT_EQ(countRecords(COUNT_PASSING_FILTER), 2u);
  EXPECT_EQ(countRecords(COUNT_VISIBLE), 2u);
  // Record count 0 ignores the filter and still counts all three records.
  EXPECT_EQ(countRecords(0), 3u);
  // Each record counts its text plus two bytes: "Smith\t1" gives 7+2 and "smiley\t2" gives 8+2.
  EXPECT_EQ(byteCount(BYTES_PASSING_FILTER), 9u + 10u);

  // FILTER_OFF keeps the criteria, so FILTER_ON brings back the same two records.
  filterOp(FILTER_OFF);
  EXPECT_EQ(visibleTexts().size(), 3u);
  filterOp(FILTER_ON);
  EXPECT_EQ(visibleTexts().size(), 2u);
}

// Field 1 with no options matches "smith" anywhere, ignoring case, so only "3 Smith Rd" passes.
// Criteria combine, so adding "x" in field 0 leaves no record.
TEST_F(FilterTest, CriteriaCombineAndClear) {
  ASSERT_EQ(addCriterion(1, "smith", 0), ST_OK);  // contains, in the Number field
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{fields({"Jones", "3 Smith Rd"})}));
  ASSERT_EQ(addCriterion(0, "x", 0), ST_OK);
  EXPECT_TRUE(visibleTexts().empty());
  ASSERT_EQ(addCriterion(0, "", SEARCH_PREFIX), ST_OK);
  ASSERT_EQ(addCriterion(0, "", 0), ST_OK);
  // Four criteria are already held, so a fifth is refused with ST_FILTER_FULL.
  EXPECT_EQ(addCriterion(0, "J", 0), ST_FILTER_FULL);
  // Clearing removes every criterion, so all three records pass again.
  EXPECT_EQ(filterOp(FILTER_CLEAR), ST_OK);
  EXPECT_EQ(filterOp(FILTER_IS_ON), 0);
  EXPECT_EQ(countRecords(COUNT_PASSING_FILTER), 3u);
}

// An empty prefix matches every text, so the required mark alone decides. No record passes until
// jones is marked, and it passes as soon as its flag changes.
TEST_F(FilterTest, RequiredFlagsFollowTheMark) {
  ASSERT_EQ(addCriterion(0, "", SEARCH_PREFIX, REC_MARKED), ST_OK);
  EXPECT_TRUE(visibleTexts().empty());
  setRecordFlags(jones, REC_MARKED, REC_MARKED);
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{fields({"Jones", "3 Smith Rd"})}));
}

// Suspending turns the filter off and shows all three records without losing its criteria.
// Resuming turns it back on, and clearing everything leaves it off.
TEST_F(FilterTest, SuspendAndResumeEveryType) {
  addCriterion(0, "Smi", SEARCH_PREFIX);
  EXPECT_EQ(filterOp(FILTER_SUSPEND_ALL), ST_OK);
  EXPECT_EQ(filterOp(FILTER_IS_ON), 0);
  EXPECT_EQ(visibleTexts().size(), 3u);
  filterOp(FILTER_RESUME_ALL);
  EXPECT_EQ(filterOp(FILTER_IS_ON), 1);
  EXPECT_EQ(filterOp(FILTER_CLEAR_ALL), ST_OK);
  EXPECT_EQ(filterOp(FILTER_IS_ON), 0);
}

// The criterion's allocation fails and the call reports ST_NO_MEMORY, yet the filter is on. With
// REC_MARKED required and no record marked, nothing is visible.
TEST_F(FilterTest, CriterionWithoutMemoryStillTurnsTheFilterOn) {
  failNextAllocations(1);
  EXPECT_EQ(addCriterion(0, "Smi", SEARCH_PREFIX, REC_MARKED), ST_NO_MEMORY);
  EXPECT_EQ(filterOp(FILTER_IS_ON), 1);
  EXPECT_TRUE(visibleTexts().empty());  // the required mark still counts
}

// A record added or changed while a filter is on gets its filter bit set from its new text:
// "Smithers" passes and "Adams" does not.
TEST_F(FilterTest, NewAndChangedRecordsGetTheirFilterBit) {
  addCriterion(0, "Smi", SEARCH_PREFIX);
  std::string line = add(fields({"Smithers", "9"}));
  EXPECT_EQ(flagsOf(line) & REC_PASSES_FILTER, REC_PASSES_FILTER);
  ASSERT_EQ(updateRecord(line, fields({"Adams", "9"})), ST_OK);
  EXPECT_EQ(flagsOf(line) & REC_PASSES_FILTER, 0);
}

// With only selected records visible, nextRecord from a null line finds nothing and leaves the
// line null. totalBytes follows the view: 7 for "Baker" alone, 14 for both.
TEST_F(StoreOpsTest, OnlySelectedRecordsVisibleInViewModeBit2) {
  std::string a = add("Adams");
  std::string b = add("Baker");
  setViewMode(VIEW_ONLY_SELECTED);
  std::string line = nullLine();
  EXPECT_EQ(nextRecord(line), ST_NO_RECORD);
  EXPECT_TRUE(isNullLine(line));
  setRecordFlags(b, REC_SELECTED, REC_SELECTED);
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"Baker"}));
  EXPECT_EQ(totalBytes(), 7u);
  setViewMode(0);
  EXPECT_EQ(totalBytes(), 14u);
}

// When only chosen types are visible, the current type shows nothing and counts no bytes until it
// is chosen. SELECT_FIRST_CHOSEN then finds telephone.
TEST_F(StoreOpsTest, UnchosenTypesAreEmptyInViewModeBit3) {
  add("Adams");
  setViewMode(VIEW_ONLY_CHOSEN);
  EXPECT_TRUE(visibleTexts().empty());
  EXPECT_EQ(totalBytes(), 0u);
  setChosen(1);
  std::uint16_t chosen = 0;
  getTypeAttribute(ATTR_CHOSEN, chosen);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(visibleTexts().size(), 1u);
  std::uint16_t code = 0;
  EXPECT_EQ(selectType(0, SELECT_FIRST_CHOSEN, &code), ST_OK);
  EXPECT_EQ(code, TYPE_TELEPHONE);
}

// With b and e selected, index 1 of the selected view is e. Index 2 equals the visible count, so
// it is past the end.
TEST_F(StoreOpsTest, PositionsAmongVisibleRecords) {
  std::vector<std::string> lines;
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) lines.push_back(add(name));
  setRecordFlags(lines[1], REC_SELECTED, REC_SELECTED);
  setRecordFlags(lines[4], REC_SELECTED, REC_SELECTED);
  setViewMode(VIEW_ONLY_SELECTED);
  std::string line;
  ASSERT_EQ(getLineAt(line, 1), ST_OK);
  EXPECT_EQ(line, lines[4]);
  EXPECT_EQ(getLineAt(line, 2), ST_END_OF_LIST);  // index == number of visible records
  std::uint32_t index = 99;
  ASSERT_EQ(getIndexOf(lines[4], index), ST_OK);
  EXPECT_EQ(index, 1u);
  // c is not selected, so it has no index in this view.
  EXPECT_NE(getIndexOf(lines[2], index), ST_OK);  // not visible
  setViewMode(0);
  // In the full view f sits at index 5, and a null line has no index at all.
  ASSERT_EQ(getIndexOf(lines[5], index), ST_OK);
  EXPECT_EQ(index, 5u);
  EXPECT_NE(getIndexOf(nullLine(), index), ST_OK);
}

// Selecting within the current type picks both telephone records, 7+7 = 14 bytes.
TEST_F(StoreOpsTest, SelectAllCountsRecordsAndBytes) {
  add("Adams");
  add("Baker");
  EXPECT_EQ(selectAll(SELECT_CURRENT_TYPE | SELECT_SET), ST_OK);
  EXPECT_EQ(countRecords(COUNT_SELECTED), 2u);
  EXPECT_EQ(byteCount(BYTES_SELECTED), 14u);
  EXPECT_EQ(countRecords(COUNT_PASSING_FILTER | COUNT_SELECTED), 2u);
  selectType(TYPE_MEMO);
  add("memo");
  selectAll(SELECT_SET);  // every active type
  // Now the memo record ("memo", 4+2) is selected too: 3 records and 14+6 = 20 bytes.
  EXPECT_EQ(countRecords(COUNT_SELECTED | COUNT_ALL_TYPES), 3u);
  EXPECT_EQ(byteCount(BYTES_SELECTED | BYTES_ALL_TYPES), 20u);
  // Without SELECT_SET the current memo type is deselected, leaving the two telephone selections.
  selectAll(SELECT_CURRENT_TYPE);
  EXPECT_EQ(countRecords(COUNT_SELECTED | COUNT_ALL_TYPES), 2u);
}

// Count 0 covers only the current memo type, while COUNT_ALL_TYPES adds the telephone record. A
// deactivated type drops out of the all-type count.
TEST_F(StoreOpsTest, CountersOverAllActiveTypes) {
  add("Adams");
  selectType(TYPE_MEMO);
  add("note");
  EXPECT_EQ(countRecords(0), 1u);
  EXPECT_EQ(countRecords(COUNT_ALL_TYPES), 2u);
  EXPECT_EQ(byteCount(BYTES_ALL_TYPES), 7u + 6u);
  EXPECT_EQ(countRecords(COUNT_OCCURRENCES), 0u);
  deactivateType(TYPE_MEMO);
  EXPECT_EQ(countRecords(COUNT_ALL_TYPES), 1u);
}

// Seven types start active, and telephone is followed by business card. Each failed selection
// returns ST_NO_TYPE and leaves the reported code as it was.
TEST_F(StoreOpsTest, TypeListsAndSelection) {
  EXPECT_EQ(activeTypeCount(), 7);
  std::uint16_t code = 0;
  EXPECT_EQ(selectType(0, SELECT_FIRST_ACTIVE, &code), ST_OK);
  EXPECT_EQ(code, TYPE_TELEPHONE);
  EXPECT_EQ(selectType(0, SELECT_NEXT_TYPE, &code), ST_OK);
  EXPECT_EQ(code, TYPE_BUSINESS_CARD);
  EXPECT_EQ(selectType(0x500, SELECT_BY_CODE, &code), ST_NO_TYPE);
  EXPECT_EQ(code, TYPE_BUSINESS_CARD);
  EXPECT_EQ(selectType(TYPE_REPEATING), ST_NO_TYPE);
  EXPECT_EQ(selectType(kCurrentTypeCode, SELECT_BY_CODE, &code), ST_NO_TYPE);
  EXPECT_EQ(code, TYPE_BUSINESS_CARD);

  EXPECT_EQ(deactivateType(TYPE_BUSINESS_CARD), ST_OK);
  EXPECT_EQ(activeTypeCount(), 6);
  // A deactivated type can't be selected, and deactivating it a second time fails.
  EXPECT_EQ(selectType(TYPE_BUSINESS_CARD), ST_NO_TYPE);
  EXPECT_EQ(deactivateType(TYPE_BUSINESS_CARD), ST_NO_TYPE);
  EXPECT_EQ(activateType(TYPE_BUSINESS_CARD), ST_OK);
  selectType(TYPE_TELEPHONE);
  EXPECT_EQ(selectType(0, SELECT_NEXT_TYPE, &code), ST_OK);
  EXPECT_EQ(code, TYPE_BUSINESS_CARD) << "back in its own place";
}

// A model without to-dos and free files, then one with them: the types come
// back in the order every data file has, whatever order they came back in.
TEST_F(StoreOpsTest, TypesSwitchedOffAndOnKeepTheirOrder) {
  deactivateType(TYPE_FREE_FILE);
  deactivateType(TYPE_TODO);
  activateType(TYPE_FREE_FILE);
  activateType(TYPE_TODO);
  std::vector<std::uint16_t> order;
  std::uint16_t code = 0;
  // The loop ends at the first non-OK status, which comes once SELECT_NEXT_TYPE passes the last
  // active type.
  for (int status = selectType(0, SELECT_FIRST_ACTIVE, &code); status == ST_OK;
       status = selectType(0, SELECT_NEXT_TYPE, &code)) {
    order.push_back(currentTypeCode());
  }
  EXPECT_EQ(order, (std::vector<std::uint16_t>{TYPE_TELEPHONE, TYPE_BUSINESS_CARD, TYPE_MEMO, TYPE_SCHEDULE,
                                               TYPE_CALENDAR, TYPE_TODO, TYPE_FREE_FILE}));
}

// Adding marks the current type and its type code, while memo stays clean.
TEST_F(StoreOpsTest, ModifiedFlags) {
  EXPECT_EQ(isModified(MODIFIED_ANY), 0);
  add("Adams");
  EXPECT_EQ(isModified(MODIFIED_CURRENT), 1);
  EXPECT_EQ(isModified(MODIFIED_TYPE, TYPE_MEMO), 0);
  EXPECT_EQ(isModified(MODIFIED_TYPE, TYPE_TELEPHONE), 1);
  setModified(MODIFIED_TYPE, 1, TYPE_MEMO);
  setModified(MODIFIED_CURRENT, 0);
  // MODIFIED_ANY stays set because memo was marked, even after the current flag was cleared.
  EXPECT_EQ(isModified(MODIFIED_ANY), 1);
  setModified(MODIFIED_ANY, 0);
  EXPECT_EQ(isModified(MODIFIED_ANY), 0);
  add("Baker");
  // Freeing every type empties all records and clears the modified state.
  freeRecords(false);
  EXPECT_EQ(isModified(MODIFIED_ANY), 0);
  EXPECT_EQ(countRecords(COUNT_ALL_TYPES), 0u);
  EXPECT_EQ(byteCount(BYTES_ALL_TYPES), 0u);
}

// freeRecords(true) frees only the telephone records. The memo record stays, and memo keeps the
// modified flag it got when the record was added.
TEST_F(StoreOpsTest, FreeRecordsOfTheCurrentTypeOnly) {
  add("Adams");
  selectType(TYPE_MEMO);
  std::string memo = add("memo");
  selectType(TYPE_TELEPHONE);
  EXPECT_EQ(freeRecords(true), ST_OK);
  EXPECT_EQ(countRecords(COUNT_ALL_TYPES), 1u);
  EXPECT_EQ(isModified(MODIFIED_TYPE, TYPE_MEMO), 1);
}

// For one, two or three failed allocations, both the add and the change report ST_NO_MEMORY. The
// line, list, count and 9 bytes (7+2) stay as they were.
TEST_F(StoreOpsTest, NoMemoryChangesNothing) {
  std::string line = add(fields({"Smith", "1"}));
  const std::string before = line;
  for (int failures = 1; failures <= 3; ++failures) {
    SCOPED_TRACE(failures);
    failNextAllocations(failures);
    int status = -1;
    add(fields({"Jones", "2"}), &status);
    EXPECT_EQ(status, ST_NO_MEMORY);
    failNextAllocations(failures);
    EXPECT_EQ(updateRecord(line, fields({"Smyth", "1"})), ST_NO_MEMORY);
    // Allocations have to succeed again before the store is read back.
    failNextAllocations(0);
    EXPECT_EQ(line, before);
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{fields({"Smith", "1"})}));
    EXPECT_EQ(countRecords(0), 1u);
    EXPECT_EQ(byteCount(0), 9u);
  }
  selectType(TYPE_MEMO);
  std::string memo = add("short");
  // A memo growing into a longer text fails the same way and keeps "short", which is 5+2 bytes.
  failNextAllocations(1);
  EXPECT_EQ(updateRecord(memo, "longer text"), ST_NO_MEMORY);
  failNextAllocations(0);
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"short"}));
  EXPECT_EQ(byteCount(0), 7u);
}

TEST_F(StoreOpsTest, FreeingAllRecordsLeavesTheLowMemoryState) {
  add("Adams");
  failNextAllocations(1);
  int status = -1;
  add("Baker", &status);
  ASSERT_EQ(status, ST_NO_MEMORY);
  // The failed allocation both refuses "Baker" and leaves the low-memory state set.
  EXPECT_TRUE(startup::lowMemory());
  freeRecords(true);
  EXPECT_TRUE(startup::lowMemory());  // only freeing every type gives memory back
  freeRecords(false);
  EXPECT_FALSE(startup::lowMemory());
}

// A memo changes in place: the last eight characters of its line (the handle) and its position
// stay. Bytes are 7+16+7.
TEST_F(StoreOpsTest, MemoChangesInPlace) {
  selectType(TYPE_MEMO);
  add("first");
  std::string line = add("second");
  add("third");
  const std::string handle = line.substr(line.size() - 8);
  ASSERT_EQ(updateRecord(line, "changed second"), ST_OK);
  EXPECT_EQ(line.substr(line.size() - 8), handle);
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"first", "changed second", "third"}));
  EXPECT_EQ(byteCount(0), 7u + 16u + 7u);
  // Changing it to match "first" is refused as a duplicate.
  EXPECT_EQ(updateRecord(line, "first"), ST_DUPLICATE);
}

// Once the original becomes "different", the twin is the only "same" left and loses its flag. When
// the twin is changed to "different" too, it is now the newer copy and is flagged again.
TEST_F(StoreOpsTest, MemoInPlaceMovesTheDuplicateFlag) {
  selectType(TYPE_MEMO);
  setInsertPolicy(POLICY_ACCEPT_DUPLICATES);
  std::string original = add("same");
  std::string twin = add("same");
  ASSERT_EQ(updateRecord(original, "different"), ST_OK);
  EXPECT_EQ(flagsOf(twin) & REC_DUPLICATE, 0);  // the twin is the original now
  ASSERT_EQ(updateRecord(twin, "different"), ST_OK);
  EXPECT_EQ(flagsOf(twin) & REC_DUPLICATE, REC_DUPLICATE);
}

// Renaming b to b2 keeps its handle and place. Giving a the "*" second field replaces it with a
// new line, and it ends up after c.
TEST_F(StoreOpsTest, ToDoKeepsItsPlaceOnlyWhileStillInOrder) {
  selectType(TYPE_TODO);
  std::string a = add(fields({"a", ""}));
  std::string b = add(fields({"b", ""}));
  std::string c = add(fields({"c", "*"}));
  std::string kept = b;
  ASSERT_EQ(updateRecord(kept, fields({"b2", ""})), ST_OK);
  EXPECT_EQ(kept.substr(kept.size() - 8), b.substr(b.size() - 8));
  std::string moved = a;
  ASSERT_EQ(updateRecord(moved, fields({"a", "*"})), ST_OK);  // done now: moves behind b2
  EXPECT_NE(moved, a);
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{fields({"b2", ""}), fields({"c", "*"}), fields({"a", "*"})}));
}

}  // namespace
}  // namespace mivora::store::testing
