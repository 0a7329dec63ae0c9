// Records of the store sent to the organizer simulator over a
// pseudo-terminal pair, and what the organizer then holds received back into
// an empty store: the link machines with the store's record callbacks.
#include <gtest/gtest.h>

#include "files/free_file.h"
#include "link/device_fixture.h"
#include "pty_store_transfer.h"
#include "support/temp_dir.h"

namespace mivora::link::testing {
namespace {

using store::testing::fields;

std::string appointment(std::string_view date, std::string_view start, std::string_view alarm,
                        std::string_view description, std::string_view end = "", std::string_view code = "a",
                        std::string_view repeatStart = "", std::string_view city = "0000") {
  return fields({date, start, "", alarm, description, end, code, repeatStart, city});
}

class PtyStoreTransfer : public DeviceStoreTest {
 protected:
  PtyStoreTransfer() { platform::setClock(&dayClock_); }
  ~PtyStoreTransfer() override { platform::setClock(&clock_); }

  LinkResult run(bool sending, TransferState& state, rnsim::OrganizerData& data) {
    return link_.run(sending, model_, state, data);
  }

  FixedDayClock dayClock_;
  PtyStoreLink link_;
};

TEST_F(PtyStoreTransfer, WhatTheOrganizerWasSentComesBackTheSame) {
  ASSERT_TRUE(link_.ok()) << link_.failure();
  useModel(kRnX1);
  ::mivora::testing::TempDir dir;
  files::useFreeFileDirectoryOf(dir.file("sent.DXA"));
  addTo(store::TYPE_TELEPHONE, "Alice\t555-0101", true);
  addTo(store::TYPE_BUSINESS_CARD, "Acme Corp\tCarol Smith\t555-0103");
  // A line of 128 characters goes in a 129-byte frame; the organizer sends
  // it back in frames of at most 128.
  addTo(store::TYPE_MEMO, std::string(128, 'm') + "\r" + std::string(200, 'n'));
  addTo(store::TYPE_SCHEDULE, appointment("2026-06-20", "10:00", "07:30", "Lunch", "", "a", "", "0112"), true);
  addTo(store::TYPE_SCHEDULE, appointment("2026-06-17", "09:00", "", "Team", "2026-07-01", "c", "2026-06-17"));
  addTo(store::TYPE_SCHEDULE, appointment("2026-06-20", "", "", "Fair", "2026-06-22", "i", "2026-06-20"));
  addTo(store::TYPE_SCHEDULE, appointment("", "", "07:30", "Birthday", "2099-12-31", "o", "1901-03-12"));
  addTo(store::TYPE_SCHEDULE, appointment("", "", "", "Rent", "2099-12-31", "k", "1901-01-15"), true);
  addTo(store::TYPE_CALENDAR, "2026-06-01\t00000413");
  addTo(store::TYPE_TODO, "Call Bob\t*\t2026-06-15\t10:30");
  addTo(store::TYPE_TODO, "Write report", true);
  {
    files::FreeFileWriter writer;
    ASSERT_EQ(writer.create("Notes", {}, true, false), files::FREE_OK);
    ASSERT_TRUE(writer.writeText("First\rSecond\r"));
    ASSERT_TRUE(writer.close());
  }
  files::scanFreeFiles();
  std::vector<std::vector<std::string>> before;
  for (std::uint16_t type : {store::TYPE_TELEPHONE, store::TYPE_BUSINESS_CARD, store::TYPE_MEMO, store::TYPE_SCHEDULE,
                             store::TYPE_CALENDAR, store::TYPE_TODO})
    before.push_back(contents(type));

  TransferState sent;
  rnsim::OrganizerData organizer;
  ASSERT_EQ(run(true, sent, organizer), LINK_DONE);
  EXPECT_GT(sent.bytesDone, 0u);

  store::resetStore();
  files::useFreeFileDirectoryOf(dir.file("back.DXA"));
  TransferState received;
  ASSERT_EQ(run(false, received, organizer), LINK_DONE);
  std::vector<std::vector<std::string>> after;
  for (std::uint16_t type : {store::TYPE_TELEPHONE, store::TYPE_BUSINESS_CARD, store::TYPE_MEMO, store::TYPE_SCHEDULE,
                             store::TYPE_CALENDAR, store::TYPE_TODO})
    after.push_back(contents(type));
  EXPECT_EQ(after, before);
  EXPECT_EQ(received.recordsDone, sent.recordsDone);
  EXPECT_EQ(dir.read("back.FRF/Notes"), dir.read("sent.FRF/Notes"));
  EXPECT_FALSE(dir.read("back.FRF/Notes").empty());
}

}  // namespace
}  // namespace mivora::link::testing
