#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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
  std::sort(names.begin(), names.end());
  bool first = true;
  do {
    resetStore();
    for (const std::string& name : names) add(name);
    std::vector<std::string> order = visibleTexts();
    if (first) {
      sorted = order;
      first = false;
    }
    ASSERT_EQ(order, sorted);
  } while (std::next_permutation(names.begin(), names.begin() + 4));
  EXPECT_EQ(sorted, (std::vector<std::string>{"Sm\x82th", "Smith", "smith", "SMITHE", "van", "vance", "Vane"}));
}

TEST_F(RecordOrderTest, TelephoneOrdersByNameThenNumberThenAddress) {
  add(fields({"Smith", "555-2", "B St"}));
  add(fields({"Jones", "555-9"}));
  add(fields({"Smith", "555-1", "Z St"}));
  add(fields({"Smith", "555-2", "A St"}));
  EXPECT_EQ(visibleTexts(),
            (std::vector<std::string>{fields({"Jones", "555-9"}), fields({"Smith", "555-1", "Z St"}),
                                      fields({"Smith", "555-2", "A St"}), fields({"Smith", "555-2", "B St"})}));
}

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
  EXPECT_EQ(resortRecords(), ST_OK);
  EXPECT_EQ(visibleTexts().front(), fields({"Zeta Corp", "Adam"}));
  add(fields({"Mid", "Bob"}));
  EXPECT_EQ(visibleTexts()[1], fields({"Mid", "Bob"}));

  EXPECT_EQ(setBusinessCardFirstSortKey(CARD_EMPLOYER), ST_OK);
  std::uint16_t code = 0;
  selectType(TYPE_TELEPHONE);
  EXPECT_EQ(businessCardFirstSortKey(), CARD_EMPLOYER);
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
  ASSERT_EQ(resortRecords(), ST_OK);
  EXPECT_EQ(flagsOf(first) & REC_DUPLICATE, 0);
  EXPECT_EQ(flagsOf(second) & REC_DUPLICATE, REC_DUPLICATE);
  EXPECT_EQ(countRecords(0), 3u);
}

TEST_F(RecordOrderTest, InsertBeforePlacesAnEmptyMemo) {
  selectType(TYPE_MEMO);
  add("one");
  std::string two = add("two");
  std::string line = two;
  ASSERT_EQ(insertEmptyBefore(line), ST_OK);
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"one", "", "two"}));
  std::string text;
  getRecord(line, &text);
  EXPECT_EQ(text, "");

  std::string atEnd = nullLine();
  ASSERT_EQ(insertEmptyBefore(atEnd), ST_OK);
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"one", "", "two", ""}));
  EXPECT_EQ(countRecords(0), 4u);

  // Records placed this way are not compared with the others.
  EXPECT_EQ(flagsOf(atEnd) & REC_DUPLICATE, 0);
}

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

}  // namespace
}  // namespace mivora::store::testing
