// Whole transfers between the link and the organizer simulator over a
// pseudo-terminal pair, with each fault the simulator can inject.
#include <gtest/gtest.h>

#include "pty_transfer.h"

namespace mivora::link::testing {
namespace {

using rnsim::OrganizerRole;
using rnsim::SimOptions;
using rnsim::SimOutcome;

// Records of three kinds, with a two-frame memo and a marked record.
std::vector<WireRecord> sampleRecords() {
  return {
      {0, "Smith\tJohn\t555-1234", false},
      {0, "Jones\tMary\t555-9876", true},
      {2, std::string(128, 'm') + "\tsecond field", false},
      {4, "2026-06-01\t80000001", false},
  };
}

SimOptions organizerReceiving() {
  SimOptions o;
  o.role = OrganizerRole::Receive;
  o.baud = 0;
  o.replyTimeoutMs = 5000;
  o.startWaitMs = 5000;
  return o;
}

TEST(PtyTransfer, SendsEveryRecordInItsCategoryWithItsMark) {
  PtyTransfer t;
  t.records = ListRecords(sampleRecords());
  TransferOutcome out = t.run(true, organizerReceiving());
  EXPECT_EQ(out.result, LINK_DONE);
  EXPECT_EQ(out.organizer.outcome, SimOutcome::Done);
  const rnsim::OrganizerData& got = out.organizer.received;
  ASSERT_EQ(got.categories.size(), 3u);
  EXPECT_EQ(got.categories[0].code, 0x9000);
  ASSERT_EQ(got.categories[0].records.size(), 2u);
  EXPECT_EQ(rnsim::recordText(got.categories[0].records[0]), "Smith\tJohn\t555-1234");
  EXPECT_FALSE(got.categories[0].records[0].marked);
  EXPECT_TRUE(got.categories[0].records[1].marked);
  EXPECT_EQ(got.categories[1].code, 0xA000);
  ASSERT_EQ(got.categories[1].records.size(), 1u);
  ASSERT_EQ(got.categories[1].records[0].frames.size(), 2u);
  EXPECT_EQ(got.categories[1].records[0].frames[0].bytes.size(), 129u) << "128 characters and the LF";
  EXPECT_EQ(got.categories[1].records[0].frames[1].address, 0x8000 + 129);
  EXPECT_EQ(got.categories[2].code, 0x8000);
  std::uint32_t expectedBytes = 0;
  for (const WireRecord& r : sampleRecords()) expectedBytes += static_cast<std::uint32_t>(r.text.size());
  EXPECT_EQ(out.bytes, expectedBytes);
  EXPECT_TRUE(out.reported.empty());
}

}  // namespace
}  // namespace mivora::link::testing
