/*
 * Tests the allocator's low-memory state. reserveMemory sets up the reserve and the work buffer at
 * start-up, and failNextAllocations plans failures. The first failure while armed enters low
 * memory, shows ERR_LOW_MEMORY once and tells the listener. recoverMemory ends the state only when
 * the reserve can be allocated again, and then shows ERR_MEMORY_RESTORED. The fixture records the
 * shown texts and the listener calls, and resets memory and errors around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "startup/errors.h"
#include "startup/memory.h"

namespace mivora::startup {
namespace {

// Records what the user would see and what the main window is told.
class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetMemory();
    resetErrors();
    setMessageBoxHook([this](const std::string& text, bool) { shown.push_back(text); });
    setLowMemoryListener([this](bool low) { lowChanges.push_back(low); });
  }
  void TearDown() override {
    setMessageBoxHook(nullptr);
    resetMemory();
    resetErrors();
  }

  // Looks up the message text, so expectations follow the string table rather than fixed wording.
  std::string text(int id) const { return std::string(rud::getString(id)); }

  std::vector<std::string> shown;
  std::vector<bool> lowChanges;
};

TEST_F(MemoryTest, FailedAllocationEntersLowMemoryOnceWithMessage135) {
  reserveMemory();
  // Two failures in a row enter the state only once, giving one message and one listener call.
  failNextAllocations(2);
  EXPECT_EQ(allocate(100), nullptr);
  EXPECT_EQ(allocate(100), nullptr);
  EXPECT_TRUE(lowMemory());
  EXPECT_EQ(shown, std::vector<std::string>{text(rud::ERR_LOW_MEMORY)});
  EXPECT_EQ(lowChanges, std::vector<bool>{true});

  void* block = allocate(100);  // the planned failures are used up
  EXPECT_NE(block, nullptr);
  EXPECT_TRUE(lowMemory()) << "a later success does not leave the state";
  release(block);
}

TEST_F(MemoryTest, RecoveryAfterAllRecordsAreFreedReportsMessage94) {
  reserveMemory();
  // lowMemory(true) enters the state without a failed allocation; it returns true here because the
  // reaction is armed, and it shows the first message.
  EXPECT_TRUE(lowMemory(true));
  failNextAllocations(1);
  // Because the reserve cannot be allocated again, recoverMemory returns true and the state stays.
  EXPECT_TRUE(recoverMemory()) << "the reserve could not be allocated again";
  EXPECT_TRUE(lowMemory());
  EXPECT_EQ(shown.size(), 1u);

  // This time the reserve is taken again, so the state ends, ERR_MEMORY_RESTORED follows and the
  // listener gets false.
  EXPECT_FALSE(recoverMemory());
  EXPECT_FALSE(lowMemory());
  EXPECT_EQ(shown, (std::vector<std::string>{text(rud::ERR_LOW_MEMORY), text(rud::ERR_MEMORY_RESTORED)}));
  EXPECT_EQ(lowChanges, (std::vector<bool>{true, false}));

  // The reserve is held again: the next failure enters the state anew.
  failNextAllocations(1);
  EXPECT_EQ(allocate(10), nullptr);
  EXPECT_TRUE(lowMemory());
  EXPECT_EQ(shown.size(), 3u);
}

TEST_F(MemoryTest, RecoveryWithoutLowMemoryDoesNothing) {
  EXPECT_FALSE(recoverMemory());
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(lowChanges.empty());
}

TEST_F(MemoryTest, DisarmedReactionIgnoresFailures) {
  setLowMemoryArmed(false);
  failNextAllocations(1);
  EXPECT_EQ(allocate(10), nullptr);
  // While disarmed, neither failures nor lowMemory(true) enter the state or show anything.
  EXPECT_FALSE(lowMemory(true));
  EXPECT_TRUE(shown.empty());
  setLowMemoryArmed(true);
  EXPECT_TRUE(lowMemory(true));
}

TEST_F(MemoryTest, FailedReallocationKeepsTheBlock) {
  auto* block = static_cast<char*>(allocate(4));
  ASSERT_NE(block, nullptr);
  std::copy_n("abc", 4, block);
  failNextAllocations(1);
  // A failed growth returns null but leaves the old block and its contents in place, so the caller
  // must keep its own pointer.
  EXPECT_EQ(reallocate(block, 1 << 20), nullptr);
  EXPECT_TRUE(lowMemory());
  EXPECT_STREQ(block, "abc");
  auto* bigger = static_cast<char*>(reallocate(block, 64));
  ASSERT_NE(bigger, nullptr);
  EXPECT_STREQ(bigger, "abc");
  release(bigger);
}

TEST_F(MemoryTest, StartUpWithLowMemoryStillGetsTheWorkBuffer) {
  failNextAllocations(1);  // the reserve fails
  reserveMemory();
  EXPECT_TRUE(lowMemory());
  // Even when the reserve fails, the work buffer is still set up at its full size.
  EXPECT_EQ(workBuffer().size(), kWorkBufferSize);
}

TEST_F(MemoryTest, LenderHandsOutTheWholeBufferAndTakesItBack) {
  int reloads = 0;
  setReloadListHook([&reloads] { ++reloads; });
  // Any non-zero request that fits gets the whole buffer and one that does not gets an empty span;
  // before reserveMemory there is no buffer to lend.
  EXPECT_TRUE(lendWorkBuffer(100).empty()) << "no buffer before start-up reserved it";
  reserveMemory();

  std::span<std::uint8_t> loan = lendWorkBuffer(100);
  EXPECT_EQ(loan.size(), kWorkBufferSize);
  EXPECT_EQ(loan.data(), workBuffer().data());
  EXPECT_EQ(lendWorkBuffer(kWorkBufferSize).size(), kWorkBufferSize);
  EXPECT_TRUE(lendWorkBuffer(kWorkBufferSize + 1).empty());
  EXPECT_EQ(reloads, 0);

  // Lending with size 0 hands the buffer back and calls the reload hook once.
  EXPECT_TRUE(lendWorkBuffer(0).empty());
  EXPECT_EQ(reloads, 1) << "the active view refills its list";
}

}  // namespace
}  // namespace mivora::startup
