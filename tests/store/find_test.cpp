#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "store/store_fixture.h"

namespace mivora::store::testing {
namespace {

// Telephone records in their list order: Émile (0x90 folds to E), Jones,
// smiley, Smith.
class FindTest : public StoreTest {
 protected:
  FindTest() {
    add(fields({"Smith", "555-1234", "3 Oak Rd"}));
    add(fields({"smiley", "555-9999"}));
    add(fields({"Jones", "777", "Smith Street"}));
    add(fields({"\x90mile", "111"}));
  }

  // The text of the record found from the start, and the match counter.
  struct Found {
    int status;
    std::string text;
    std::uint32_t counter;
  };
  Found find(const std::string& what, std::uint16_t options, std::string line = nullLine(),
             std::uint32_t counter = 0) {
    SearchSpec request;
    request.text = what;
    request.options = options;
    request.number = counter;
    Found found{findRecord(line, request), "", request.number};
    if (found.status == ST_OK) getRecord(line, &found.text);
    return found;
  }
};

struct FindCase {
  const char* name;
  const char* text;
  std::uint16_t options;
  int status;
  const char* found;  // field 0 of the record found
  std::uint32_t counter;
};
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindTableTest : public FindTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindTableTest, FirstMatchInListOrder) {
  const FindCase& c = GetParam();
  Found found = find(c.text, c.options);
  ASSERT_EQ(found.status, c.status);
  if (c.status != ST_OK) return;
  EXPECT_EQ(found.text.substr(0, found.text.find('\t')), c.found);
  EXPECT_EQ(found.counter, c.counter);
}

constexpr std::uint16_t kFold = SEARCH_IGNORE_CASE;
constexpr std::uint16_t kPrefix = SEARCH_PREFIX;
constexpr std::uint16_t kMain = SEARCH_MAIN_FIELDS;

INSTANTIATE_TEST_SUITE_P(
    Requests, FindTableTest,
    ::testing::Values(
        FindCase{"CaseKeptMissesOtherCase", "smith", 0, ST_NO_RECORD, "", 0},
        // Jones comes first: his address holds the name.
        FindCase{"CaseFoldedSearchesEveryField", "smith", kFold, ST_OK, "Jones", 1},
        FindCase{"MainFieldsOnlyLookAtTheName", "smith", kFold | kMain, ST_OK, "Smith", 3},
        FindCase{"PrefixOfTheName", "SMI", kFold | kPrefix | kMain, ST_OK, "smiley", 2},
        FindCase{"PrefixMustStartTheField", "mith", kFold | kPrefix, ST_NO_RECORD, "", 0},
        FindCase{"AccentFoldedEvenWithCaseKept", "mile", 0, ST_OK, "\x90mile", 0},
        FindCase{"AccentedCapitalNeedsTheCaseFold", "emile", 0, ST_NO_RECORD, "", 0},
        FindCase{"AccentedCapitalFoldedToLowerCase", "emile", kFold, ST_OK, "\x90mile", 0},
        // A match that starts inside a field may run on past its end.
        FindCase{"MatchStartingInsideAField", "1234\t3", 0, ST_OK, "Smith", 3},
        // The number follows the name in the text, but only the name is searched.
        FindCase{"MatchBeyondTheSearchedFieldDoesNotCount", "777", kMain, ST_NO_RECORD, "", 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(FindTest, SearchGoesOnAfterTheNamedRecordAndCountsOnFromIt) {
  Found first = find("555", 0);
  ASSERT_EQ(first.status, ST_OK);
  EXPECT_EQ(first.text.substr(0, 6), "smiley");
  EXPECT_EQ(first.counter, 2u);
  std::string line = nullLine();
  ASSERT_EQ(getLineAt(line, 2), ST_OK);
  Found next = find("555", 0, line, first.counter);
  ASSERT_EQ(next.status, ST_OK);
  EXPECT_EQ(next.text.substr(0, 5), "Smith");
  EXPECT_EQ(next.counter, 3u);
  ASSERT_EQ(getLineAt(line, 3), ST_OK);
  std::string last = line;
  EXPECT_EQ(find("555", 0, line, next.counter).status, ST_NO_RECORD);
  EXPECT_EQ(line, last);  // nothing found: the line stays
}

TEST_F(FindTest, RecordsOutsideTheFilterAreNeitherSearchedNorCounted) {
  SearchSpec criterion;
  criterion.number = PHONE_NAME;
  criterion.options = SEARCH_PREFIX;
  criterion.text = "s";
  ASSERT_EQ(filterOp(FILTER_ADD, &criterion), ST_OK);
  Found found = find("7", 0);  // only Jones holds a 7, and he is filtered out
  EXPECT_EQ(found.status, ST_NO_RECORD);
  found = find("555", 0);
  ASSERT_EQ(found.status, ST_OK);
  EXPECT_EQ(found.counter, 0u);  // smiley is the first record that passes
  filterOp(FILTER_OFF);
  EXPECT_EQ(find("7", 0).status, ST_OK);  // an inactive filter hides nothing
}

class ScheduleFindTest : public StoreTest {
 protected:
  ScheduleFindTest() {
    selectType(TYPE_SCHEDULE);
    // A single appointment whose later fields hold dates and a code.
    add(fields({"2026-06-20", "10:00", "13:30", "", "Lunch", "2026-09-09", "a", "2026-08-08", "0000"}));
  }
};

TEST_F(ScheduleFindTest, DatesAndTimesAreSearchedAsShownAndOnlyUpToTheDescription) {
  struct Case {
    const char* text;
    int status;
  } cases[] = {
      {"06/20/2026", ST_OK},   // the date in display form
      {"2026-06-20", ST_NO_RECORD},  // not in its stored form
      {"01:30p", ST_OK},       // Stop, 12-hour display
      {"13:30", ST_NO_RECORD},
      {"lunch", ST_OK},
      {"09/09", ST_NO_RECORD},  // Repeat End Date is not searched
      {"08/08", ST_NO_RECORD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SearchSpec request;
    request.text = c.text;
    request.options = SEARCH_IGNORE_CASE;
    std::string line = nullLine();
    EXPECT_EQ(findRecord(line, request), c.status);
  }
}

}  // namespace
}  // namespace mivora::store::testing
