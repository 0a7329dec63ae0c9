// The duplicate groups kept beside the lists must answer every duplicate
// question exactly as walking the records with equal sort keys does: which
// record is a duplicate, which twin is deselected, which record stops being a
// duplicate when its original goes.  The same random session runs once with
// the groups and once with the plain walk, and every step must look the same.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "store/duplicate_index.h"
#include "store/record_fields.h"
#include "store/record_store.h"
#include "store/store_fixture.h"

namespace mivora::store::testing {
namespace {

struct SessionCase {
  const char* name;
  TypeCode type;
  std::vector<std::string> texts;  // what the session adds and changes records to
};
void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.name; }

class DuplicateGroupsTest : public StoreTest, public ::testing::WithParamInterface<SessionCase> {
 protected:
  // Runs a seeded session and describes every step's outcome.
  std::string runSession(bool groups, unsigned seed) {
    resetStore();
    recordStore().duplicateGroups = groups;
    settings::optSet(settings::OPT_REPEAT_MONTHS, 1);
    selectType(GetParam().type);
    const std::vector<std::string>& texts = GetParam().texts;
    std::mt19937 random(seed);
    std::ostringstream trace;
    auto pick = [&](std::size_t n) { return static_cast<std::uint32_t>(random() % n); };
    for (int step = 0; step < 400; ++step) {
      std::uint32_t visible = countRecords(COUNT_VISIBLE);
      std::string line = nullLine();
      if (visible > 0) getLineAt(line, pick(visible));
      int status = -1;
      switch (pick(10)) {
        case 0:
        case 1:
        case 2:
          line = nullLine();
          status = updateRecord(line, texts[pick(texts.size())]);
          break;
        case 3:
          status = updateRecord(line, texts[pick(texts.size())]);
          break;
        case 4:
          status = deleteRecord(line);
          break;
        case 5:
          status = setRecordFlags(line, REC_SELECTED, pick(2) ? REC_SELECTED : 0);
          break;
        case 6:
          status = setInsertPolicy(pick(3) ? POLICY_ACCEPT_DUPLICATES : 0, pick(3) == 0 ? POLICY_TWINS_ON
                                                                                       : POLICY_TWINS_OFF);
          break;
        case 7:
          // An empty record placed by hand can stand out of order.
          status = engineOp(TOP_INSERT_BEFORE, reinterpret_cast<std::intptr_t>(&line), nullptr);
          break;
        case 8:
          if (pick(8) == 0) status = deleteDuplicates(true);
          break;
        default:
          // Business Cards: a new first key, with or without sorting again.
          if (GetParam().type == TYPE_BUSINESS_CARD) setBusinessCardFirstSortKey(pick(2) ? CARD_NAME : CARD_EMPLOYER);
          // Schedule: every repeat's occurrences made again, twin after twin.
          if (GetParam().type == TYPE_SCHEDULE && pick(2)) status = regenerateRepeats();
          if (pick(2)) status = resortRecords();
          break;
      }
      trace << step << ':' << status << ' ';
      std::string walk = nullLine();
      std::string text;
      while (nextRecord(walk, &text) == ST_OK) trace << '[' << text << '|' << std::hex << flagsOf(walk) << std::dec << ']';
      trace << '\n';
    }
    return trace.str();
  }
};

TEST_P(DuplicateGroupsTest, AnswerAsTheWalkDoes) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    std::string withGroups = runSession(true, seed);
    std::string walking = runSession(false, seed);
    ASSERT_EQ(withGroups, walking);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, DuplicateGroupsTest,
    ::testing::Values(SessionCase{"Memo", TYPE_MEMO, {"a", "b", "A", "a\rb", ""}},
                      // Equal "Do What?" but another Done state is not a duplicate.
                      SessionCase{"ToDo", TYPE_TODO, {"a\t", "a\t*", "b\t", "b\t*\t2026-06-20", "B\t"}},
                      SessionCase{"Telephone", TYPE_TELEPHONE, {"Smith\t1", "smith\t1", "Smith\t2", "Smith", "Jones"}},
                      SessionCase{"BusinessCard",
                                  TYPE_BUSINESS_CARD,
                                  {"Acme\tSmith", "acme\tSmith", "Acme\tJones", "Beta\tSmith", "Beta\tAdams"}},
                      SessionCase{"Calendar",
                                  TYPE_CALENDAR,
                                  {"2026-06-01\t00000003", "2026-06-01\t00000410", "2026-07-01\t00000001"}},
                      // Alarms differ between duplicates; repeats whose occurrences
                      // duplicate those of their twins (one weekly, one daily with
                      // the same time, so their occurrences share days and keys).
                      SessionCase{"Schedule",
                                  TYPE_SCHEDULE,
                                  {"2026-06-17\t10:00\t\t\tTeam", "2026-06-17\t10:00\t\t09:50\tTeam",
                                   "2026-06-24\t10:00\t\t\tTeam", "2026-06-17\t\t\t\tTeam",
                                   "2026-06-17\t10:00\t\t\tTeam\t\tc\t2026-06-03",
                                   "2026-06-17\t10:00\t\t09:45\tTeam\t\tc\t2026-06-03",
                                   "\t10:00\t\t\tTeam\t2026-07-01\tb\t2026-06-10"}}),
    [](const ::testing::TestParamInfo<SessionCase>& row) { return std::string(row.param.name); });

// Runs of consecutive deciding fields are hashed as pieces of the text; a
// record without some of them (a damaged line read from a file) hashes as
// one with those fields present and empty, as the groups count them equal.
TEST(DuplicateIndexHash, MissingFieldsHashAsEmptyOnes) {
  static constexpr std::uint8_t kKey[] = {0, 1, 2, 4, 5, 6, 7};
  DuplicateIndex index;
  index.setKey(kKey);
  const std::vector<std::pair<std::string, std::string>> alike = {
      {"2026-06-17", "2026-06-17\t\t\t\t\t\t\t"},
      {"", "\t\t\t\t"},
      {"2026-06-17\t10:00\t\t09:00", "2026-06-17\t10:00\t\t08:00\t\t\t\t\t0000"},
      {"\t10:00\t\t\tTeam", "\t10:00\t\t07:00\tTeam\t\t\t"},
  };
  for (const auto& [shorter, longer] : alike)
    EXPECT_EQ(index.hashOf(splitFields(shorter)), index.hashOf(splitFields(longer))) << shorter;
}

// Many groups, so that the hash table grows and loses entries in the middle
// of probe runs: after every change each group must list exactly the records
// with its text, in list order.
using DuplicateIndexTest = StoreTest;

TEST_F(DuplicateIndexTest, GroupsListTheirRecordsInListOrderThroughGrowthAndRemoval) {
  selectType(TYPE_MEMO);
  setInsertPolicy(POLICY_ACCEPT_DUPLICATES);
  TypeDescriptor& memo = recordStore().type(TypeId::Memo);
  std::mt19937 random(11);
  std::vector<std::string> texts;
  for (int i = 0; i < 300; ++i) texts.push_back("memo " + std::to_string(i * 7919 % 1000));
  for (int step = 0; step < 3000; ++step) {
    std::uint32_t count = countRecords(0);
    if (count > 0 && random() % 3 == 0) {
      std::string line;
      getLineAt(line, static_cast<std::uint32_t>(random() % count));
      ASSERT_EQ(deleteRecord(line), ST_OK);
    } else {
      add(texts[random() % texts.size()]);
    }
    if (step % 100 != 99) continue;
    for (const std::string& text : texts) {
      std::vector<const RecordNode*> expected;
      memo.index.forEach([&](const RecordNode* r) {
        if (r->textView() == text) expected.push_back(r);
      });
      std::vector<const RecordNode*> grouped;
      for (const RecordNode* r = memo.duplicates.group(splitFields(text)); r != nullptr; r = DuplicateIndex::nextOf(r))
        grouped.push_back(r);
      ASSERT_EQ(grouped, expected) << text << " at step " << step;
    }
  }
}

}  // namespace
}  // namespace mivora::store::testing
