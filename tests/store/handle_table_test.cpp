// Record handles: live ones name their record, stale ones nothing; the table
// holds far more handles than the records of a twelve-month repeat window,
// and a table that cannot grow is a lack of memory.
#include "store/handle_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "store/record_node.h"
#include "store/store_fixture.h"

namespace mivora::store {
namespace {

class HandleTableTest : public testing::StoreTest {
 protected:
  // Gives every node of nodes a handle; false at the first refusal.
  bool acquireAll(std::vector<RecordNode>& nodes) {
    for (RecordNode& node : nodes) {
      node.handle = table_.acquire(&node);
      if (node.handle == kNullHandle) return false;
    }
    return true;
  }

  HandleTable table_;
};

TEST_F(HandleTableTest, StaleHandleNamesNothingAfterItsSlotIsReused) {
  std::vector<RecordNode> nodes(3);
  ASSERT_TRUE(acquireAll(nodes));
  std::uint32_t stale = nodes[1].handle;
  table_.release(stale);
  EXPECT_EQ(table_.find(stale), nullptr);
  RecordNode reuser;
  reuser.handle = table_.acquire(&reuser);
  ASSERT_NE(reuser.handle, kNullHandle);
  EXPECT_EQ(table_.find(reuser.handle), &reuser);
  EXPECT_EQ(table_.find(stale), nullptr);
  EXPECT_EQ(table_.find(nodes[2].handle), &nodes[2]);
  EXPECT_EQ(table_.find(kNullHandle), nullptr);
}

TEST_F(HandleTableTest, HoldsMoreHandlesThanAYearOfDailyRepeats) {
  // 20,000 appointments repeating daily for twelve months need 7.3 million.
  EXPECT_GE(HandleTable::capacity(), 20000u * 366u);
}

TEST_F(HandleTableTest, TableThatCannotGrowEntersLowMemory) {
  // The first page holds 65,536 slots, slot 0 unused.
  std::vector<RecordNode> nodes(65535);
  ASSERT_TRUE(acquireAll(nodes));
  std::vector<std::string> shown;
  startup::setMessageBoxHook([&](const std::string& text, bool) { shown.push_back(text); });
  startup::failNextAllocations(1);
  RecordNode refused;
  EXPECT_EQ(table_.acquire(&refused), kNullHandle);
  startup::setMessageBoxHook(nullptr);
  EXPECT_TRUE(startup::lowMemory());
  EXPECT_EQ(shown, std::vector<std::string>{std::string(rud::getString(rud::ERR_LOW_MEMORY))});
  // The handles already given stay valid.
  EXPECT_EQ(table_.find(nodes.back().handle), &nodes.back());
}

}  // namespace
}  // namespace mivora::store
