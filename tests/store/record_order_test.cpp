/*
 * Checks the order in which the store keeps records of several types, driving it through the
 * StoreTest fixture's add, selectType and visibleTexts. Most tests add records in a chosen arrival
 * order and compare the visible list with the expected one. The name test repeats this over many
 * arrival orders and requires the same result each time. Further tests cover the business-card
 * first sort key with resortRecords, placing empty records with insertEmptyBefore, and comparing a
 * stored record or occurrence with fresh fields, which must give the same sign as comparing its
 * split fields.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "store/record_fields.h"
#include "store/record_list.h"
#include "store/record_node.h"
#include "store/store_fixture.h"

namespace mivora::store::testing {
namespace {

using RecordOrderTest = StoreTest;

// The order of names is a consistent one: case and accents are folded over
// the whole field first, a field that is a prefix of the other comes first, and
// only a tie of the folded texts is broken by the bytes (upper case first).
// So "van" < "vance" < "Vane" however the records arrive.
TEST_F(RecordOrderTest, NamesSortConsistentlyWhateverTheInsertionOrder) {
  std::vector<std::string> names = {"van", "vance", "Vane", "smith", "Smith", "Sm\x82th", "SMITHE"};
  std::vector<std::string> sorted;
  // Sorting first matters: next_permutation over the first four names starts from their lowest
  // arrangement and visits all 24 orders of those four before it returns false, while the last
  // three keep their sorted places.
  std::sort(names.begin(), names.end());
  bool first = true;
  do {
    // Each round starts from an empty store so that no record from an earlier round is still
    // listed.
    resetStore();
    for (const std::string& name : names) add(name);
    std::vector<std::string> order = visibleTexts();
    // The first round's result becomes the reference that every later round must equal.
    if (first) {
      sorted = order;
      first = false;
    }
    ASSERT_EQ(order, sorted);
  } while (std::next_permutation(names.begin(), names.begin() + 4));
  // "Smith" comes before "smith" because their folded texts tie and the bytes break the tie with
  // upper case first; "SMITHE" follows "smith" because the folded "smith" is a prefix of "smithe".
  EXPECT_EQ(sorted, (std::vector<std::string>{"Sm\x82th", "Smith", "smith", "SMITHE", "van", "vance", "Vane"}));
}

// Jones goes first by name. Among the three Smiths "555-1" precedes "555-2", and only between the
// two "555-2" records does the address decide, so "A St" lands ahead of "B St" although it arrived
// later.
TEST_F(RecordOrderTest, TelephoneOrdersByNameThenNumberThenAddress) {
  add(fields({"Smith", "555-2", "B St"}));
  add(fields({"Jones", "555-9"}));
  add(fields({"Smith", "555-1", "Z St"}));
  add(fields({"Smith", "555-2", "A St"}));
  EXPECT_EQ(visibleTexts(),
            (std::vector<std::string>{fields({"Jones", "555-9"}), fields({"Smith", "555-1", "Z St"}),
                                      fields({"Smith", "555-2", "A St"}), fields({"Smith", "555-2", "B St"})}));
}

// An empty name is a prefix of every other name, so it sorts ahead of "Adams" although it arrived
// second.
TEST_F(RecordOrderTest, EmptyNameSortsFirst) {
  add(fields({"Adams", "1"}));
  add(fields({"", "2"}));
  EXPECT_EQ(visibleTexts().front(), fields({"", "2"}));
}

TEST_F(RecordOrderTest, MemosKeepTheOrderTheyWereAdded) {
  selectType(TYPE_MEMO);
  for (const char* memo : {"zebra", "apple", "mango"}) add(memo);
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"zebra", "apple", "mango"}));
}

// The done mark in the second field puts "done" after the three open items although it arrived
// third; "third" then goes after "first" and "second", which share its keys, rather than in front
// of them.
TEST_F(RecordOrderTest, EqualKeysKeepTheirArrivalOrder) {
  selectType(TYPE_TODO);
  add(fields({"first", "", "2026-01-01"}));
  add(fields({"second", "", "2026-01-01"}));
  add(fields({"done", "*", "2026-01-01"}));
  add(fields({"third", "", "2026-01-01"}));
  EXPECT_EQ(visibleTexts(),
            (std::vector<std::string>{fields({"first", "", "2026-01-01"}), fields({"second", "", "2026-01-01"}),
                                      fields({"third", "", "2026-01-01"}), fields({"done", "*", "2026-01-01"})}));
}

// Employer is the default first key, so "Acme" leads before the key is changed.
TEST_F(RecordOrderTest, BusinessCardsSortByEmployerOrByNameFirst) {
  selectType(TYPE_BUSINESS_CARD);
  add(fields({"Zeta Corp", "Adam"}));
  add(fields({"Acme", "Yvonne"}));
  EXPECT_EQ(visibleTexts().front(), fields({"Acme", "Yvonne"}));
  EXPECT_EQ(businessCardFirstSortKey(), CARD_EMPLOYER);

  EXPECT_EQ(setBusinessCardFirstSortKey(CARD_NAME), ST_OK);
  EXPECT_EQ(businessCardFirstSortKey(), CARD_NAME);
  // The order changes only when the list is sorted again.
  EXPECT_EQ(visibleTexts().front(), fields({"Acme", "Yvonne"}));
  // After the resort the name decides: "Adam" precedes "Yvonne", so the Zeta Corp card moves to
  // the front.
  EXPECT_EQ(resortRecords(), ST_OK);
  EXPECT_EQ(visibleTexts().front(), fields({"Zeta Corp", "Adam"}));
  // A new record is placed by the current key: "Bob" falls between "Adam" and "Yvonne", at index
  // 1.
  add(fields({"Mid", "Bob"}));
  EXPECT_EQ(visibleTexts()[1], fields({"Mid", "Bob"}));

  EXPECT_EQ(setBusinessCardFirstSortKey(CARD_EMPLOYER), ST_OK);
  std::uint16_t code = 0;
  // The key is read back while another type is current, so it is not tied to business cards being
  // selected.
  selectType(TYPE_TELEPHONE);
  EXPECT_EQ(businessCardFirstSortKey(), CARD_EMPLOYER);
  // With SELECT_BY_CODE the call writes the selected type's code through the pointer; the test
  // expects the business-card code back.
  selectType(TYPE_BUSINESS_CARD, SELECT_BY_CODE, &code);
  EXPECT_EQ(code, TYPE_BUSINESS_CARD);
}

TEST_F(RecordOrderTest, ResortKeepsDuplicateFlagsOnTheLaterTwin) {
  selectType(TYPE_BUSINESS_CARD);
  setInsertPolicy(POLICY_ACCEPT_DUPLICATES);
  std::string first = add(fields({"Acme", "Bob"}));
  std::string second = add(fields({"Acme", "Bob"}));
  add(fields({"Beta", "Al"}));
  setBusinessCardFirstSortKey(CARD_NAME);
  // The resort must not drop or merge the twins: the earlier copy stays unflagged, the later one
  // keeps REC_DUPLICATE, and all three records remain.
  ASSERT_EQ(resortRecords(), ST_OK);
  EXPECT_EQ(flagsOf(first) & REC_DUPLICATE, 0);
  EXPECT_EQ(flagsOf(second) & REC_DUPLICATE, REC_DUPLICATE);
  EXPECT_EQ(countRecords(0), 3u);
}

TEST_F(RecordOrderTest, InsertBeforePlacesAnEmptyMemo) {
  selectType(TYPE_MEMO);
  add("one");
  std::string two = add("two");
  // A copy is passed because insertEmptyBefore moves its argument onto the new empty record, which
  // getRecord then reads as "".
  std::string line = two;
  ASSERT_EQ(insertEmptyBefore(line), ST_OK);
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"one", "", "two"}));
  std::string text;
  getRecord(line, &text);
  EXPECT_EQ(text, "");

  // A null line stands for the end of the list, so the empty memo is appended after "two".
  std::string atEnd = nullLine();
  ASSERT_EQ(insertEmptyBefore(atEnd), ST_OK);
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"one", "", "two", ""}));
  EXPECT_EQ(countRecords(0), 4u);

  // Records placed this way are not compared with the others.
  EXPECT_EQ(flagsOf(atEnd) & REC_DUPLICATE, 0);
}

// To-dos also accept insertEmptyBefore, and the empty record goes ahead of "a" whatever the sort
// order says; telephone records refuse it with ST_UNKNOWN_OP.
TEST_F(RecordOrderTest, InsertBeforeTheFirstToDo) {
  selectType(TYPE_TODO);
  std::string first = add(fields({"a"}));
  add(fields({"b"}));
  ASSERT_EQ(insertEmptyBefore(first), ST_OK);
  EXPECT_EQ(visibleTexts().front(), "");
  selectType(TYPE_TELEPHONE);
  std::string line = nullLine();
  EXPECT_EQ(insertEmptyBefore(line), ST_UNKNOWN_OP);
}

// Reduces a comparison result to -1, 0 or 1 so that two comparison paths agree even when they
// return different magnitudes; for example, signOf(-7) is 0 - 1 = -1.
int signOf(int value) { return (value > 0) - (value < 0); }

// A stored record is compared with fresh fields while its text is read once,
// field by field, and an occurrence by its packed day where it can: every
// answer must be the one its split fields give.
TEST_F(RecordOrderTest, StoredRecordsCompareAsTheirFieldsDo) {
  // The texts cover an empty record, a date alone, full and cut-short appointments, a truncated
  // time "08:0", trailing junk, a one-digit month, a non-digit date, case variants, and a text
  // holding a NUL: its literal has 21 characters, so the length 20 keeps the NUL and drops the
  // final "0".
  const std::vector<std::string> texts = {
      "",
      "2026-06-15",
      "2026-06-15\t07:00\t08:00\t\tTalk\t\t\t\t0000",
      "2026-06-15\t07:00\t08:00\t\tTalk",
      "2026-06-15\t07:00\t08:00\t07:00\tTalk\t\tc\t2026-01-01\t0000",
      "2026-06-15\t07:00\t08:0",
      "2026-06-15\t07:00\t08:00x",
      "2026-06-16\t07:00",
      "2026-6-15\t07:00",
      "2026-06-15x\t07:00",
      "abcd-ef-gh\tSmith",
      "\tsmith\tSMITH",
      "\tSmith\tsmith",
      std::string("2026-06-15\t07:\0\t08:00", 20),
  };
  // Each list names field indexes in the order they are compared; {14} lies past the last field of
  // every text here.
  const std::vector<std::vector<std::uint8_t>> keyLists = {{0, 1, 2, 5, 6, 7}, {1, 2, 5, 6, 7}, {2, 0}, {0}, {14}};
  for (const std::string& storedText : texts) {
    // Every stored text is compared with every fresh text under every key list, 14 x 14 x 5 = 980
    // comparisons in all.
    RecordNode* stored = newRecord(TypeId::Schedule, storedText);
    ASSERT_NE(stored, nullptr);
    for (const std::string& freshText : texts)
      for (const std::vector<std::uint8_t>& keys : keyLists) {
        Fields fresh = splitFields(freshText);
        EXPECT_EQ(signOf(compareSortKeys(keys, *stored, fresh)),
                  signOf(compareSortKeys(keys, splitFields(stored->textView()), fresh)))
            << "stored '" << storedText << "' fresh '" << freshText << "' keys " << keys.size();
      }
    freeRecord(stored);
  }

  // Occurrences: a usual day, the first and last of a month, and a damaged
  // year whose text does not sort as a plain date would.
  RecordNode* definition = newRecord(TypeId::Repeating, "\t07:00\t08:00\t\tTalk\t\tc\t2026-01-01\t0000");
  ASSERT_NE(definition, nullptr);
  const std::vector<std::uint32_t> days = {packDay(2026, 6, 15), packDay(2026, 6, 1), packDay(2026, 5, 31),
                                           packDay(10000, 1, 1)};
  DefinitionNode& owner = asDefinition(*definition);
  // The block and its total are both set by hand from the same count of four days.
  owner.occurrences = allocateOccurrenceBlock(owner, static_cast<std::uint32_t>(days.size()));
  ASSERT_NE(owner.occurrences, nullptr);
  owner.occurrenceTotal = static_cast<std::uint32_t>(days.size());
  for (std::size_t i = 0; i < days.size(); ++i) {
    OccurrenceNode& occurrence = owner.occurrences[i];
    occurrence.type = TypeId::Schedule;
    occurrence.flags = REC_OWN_BLOCK;
    occurrence.day = days[i];
    // The comparison needs the day's text kept, so the test stops if that fails.
    ASSERT_TRUE(keepDayText(occurrence.day));
    for (const std::string& freshText : texts)
      for (const std::vector<std::uint8_t>& keys : keyLists) {
        Fields fresh = splitFields(freshText);
        // recordFields gives the occurrence's split fields, the reference that the direct
        // comparison must match.
        EXPECT_EQ(signOf(compareSortKeys(keys, occurrence, fresh)),
                  signOf(compareSortKeys(keys, recordFields(occurrence), fresh)))
            << "occurrence " << occurrence.dateText() << " fresh '" << freshText << "'";
      }
  }
  freeRecord(definition);
}

}  // namespace
}  // namespace mivora::store::testing
