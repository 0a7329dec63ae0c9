// Records of the store sent to the organizer simulator over a
// pseudo-terminal pair, and what the organizer then holds received back into
// an empty store: the link machines with the store's record callbacks.
#include <gtest/gtest.h>

#include "cpmsrc/string_ids.h"
#include "files/free_file.h"
#include "platform/paths.h"
#include "startup/errors.h"
#include "link/device_fixture.h"
#include "pty_store_transfer.h"
#include "support/temp_dir.h"

namespace mivora::link::testing {
namespace {

using store::testing::fields;

// Builds the nine schedule fields with the stop time always left empty.
std::string appointment(std::string_view date, std::string_view start, std::string_view alarm,
                        std::string_view description, std::string_view end = "", std::string_view code = "a",
                        std::string_view repeatStart = "", std::string_view city = "0000") {
  return fields({date, start, "", alarm, description, end, code, repeatStart, city});
}

class PtyStoreTransfer : public DeviceStoreTest {
 protected:
  // Fixes the clock for each test, and the destructor puts the fixture's clock_ back so later
  // tests do not see the fixed day.
  PtyStoreTransfer() { platform::setClock(&dayClock_); }
  ~PtyStoreTransfer() override { platform::setClock(&clock_); }

  LinkResult run(bool sending, TransferState& state, rnsim::OrganizerData& data) {
    // Uses the fixture's current model_, so useModel must come before run.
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
  // The reminders are already in the organizer's form, with an open end of 2099-12-31 and a start
  // in 1901, so the organizer keeps them unchanged.
  addTo(store::TYPE_SCHEDULE, appointment("", "", "07:30", "Birthday", "2099-12-31", "o", "1901-03-12"));
  addTo(store::TYPE_SCHEDULE, appointment("", "", "", "Rent", "2099-12-31", "k", "1901-01-15"), true);
  addTo(store::TYPE_CALENDAR, "2026-06-01\t00000413");
  // Only this to-do carries a date.
  addTo(store::TYPE_TODO, "Call Bob\t*\t2026-06-15\t10:30");
  addTo(store::TYPE_TODO, "Write report", true);
  {
    // The writer lives in its own block so the file is closed before the scan.
    files::FreeFileWriter writer;
    ASSERT_EQ(writer.create("Notes", {}, true, false), files::FREE_OK);
    ASSERT_TRUE(writer.writeText("First\rSecond\r"));
    ASSERT_TRUE(writer.close());
  }
  // Rescans so that the new free file is part of what is sent.
  files::scanFreeFiles();
  std::vector<std::vector<std::string>> before;
  for (std::uint16_t type : {store::TYPE_TELEPHONE, store::TYPE_BUSINESS_CARD, store::TYPE_MEMO, store::TYPE_SCHEDULE,
                             store::TYPE_CALENDAR, store::TYPE_TODO})
    before.push_back(contents(type));

  TransferState sent;
  rnsim::OrganizerData organizer;
  ASSERT_EQ(run(true, sent, organizer), LINK_DONE);
  EXPECT_GT(sent.bytesDone, 0u);

  // Empties the store and moves free files to back.DXA, so the received copy cannot be mistaken
  // for the sent one.
  store::resetStore();
  files::useFreeFileDirectoryOf(dir.file("back.DXA"));
  TransferState received;
  ASSERT_EQ(run(false, received, organizer), LINK_DONE);
  std::vector<std::vector<std::string>> after;
  for (std::uint16_t type : {store::TYPE_TELEPHONE, store::TYPE_BUSINESS_CARD, store::TYPE_MEMO, store::TYPE_SCHEDULE,
                             store::TYPE_CALENDAR, store::TYPE_TODO})
    after.push_back(contents(type));
  EXPECT_EQ(after, before);
  // Both directions must count the same number of records.
  EXPECT_EQ(received.recordsDone, sent.recordsDone);
  EXPECT_EQ(dir.read("back.FRF/Notes"), dir.read("sent.FRF/Notes"));
  // Guards against two empty reads comparing equal.
  EXPECT_FALSE(dir.read("back.FRF/Notes").empty());
}

// A free file of 25 lines and a short last one as the organizer sends it:
// the header record, pieces of six 64-byte lines (one frame each), the end.
// Frame 1 is the category, 2-4 the header, 5-11 the first piece, 12-18 the second.
struct SentFreeFile {
  rnsim::OrganizerData data;
  // The expected file: a "Name: Report Marked: Y" line, then the text with each \r turned into \n.
  std::string onDisk;
};

SentFreeFile organizerFreeFile() {
  std::string text;
  for (int line = 1; line <= 25; ++line) {
    std::string l = "Line " + std::to_string(100 + line) + ": ";
    l.resize(63, static_cast<char>('a' + line % 26));
    text += l + "\r";
  }
  text += "End of the report.";
  std::string lines = "category B100\nrecord marked\nheader \\x01\\tReport\n";
  // The text is 25 × 64 + 18 = 1618 bytes. That gives four pieces of 384 bytes and a fifth piece
  // of 82 bytes.
  for (std::size_t at = 0; at < text.size(); at += 6 * 64)
    lines += "record\ntext " + rnsim::escapeBytes(text.substr(at, 6 * 64)) + "\n";
  // The record whose text is \x1A ends the file.
  lines += "record\ntext \\x1A\n";
  SentFreeFile file;
  std::string error;
  EXPECT_TRUE(rnsim::parseOrganizerData(lines, file.data, error)) << error;
  file.onDisk = "Name: Report Marked: Y\n" + text;
  for (char& c : file.onDisk)
    if (c == '\r') c = '\n';
  return file;
}

TEST_F(PtyStoreTransfer, AFreeFilePieceSentAgainKeepsTheFileWhole) {
  ASSERT_TRUE(link_.ok()) << link_.failure();
  useModel(kRnX1);
  struct Case {
    const char* name;
    bool withoutHeader;
  };
  for (const Case& c : {Case{"header again, then the piece", false}, Case{"the piece alone", true}}) {
    SCOPED_TRACE(c.name);
    ::mivora::testing::TempDir dir;
    store::resetStore();
    startup::resetErrors();
    files::useFreeFileDirectoryOf(dir.file("back.DXA"));
    SentFreeFile sent = organizerFreeFile();
    TransferState received;
    EXPECT_EQ(link_.run(false, model_, received, sent.data,
                        [&](rnsim::SimOptions& o) {
                          // Frame 14 falls in the second piece (frames 12 to 18). The organizer
                          // resends either the header and then the piece, or the piece alone.
                          o.damageFrame = 14;
                          o.resendWithoutHeader = c.withoutHeader;
                        }),
              LINK_DONE);
    // No error may be left pending.
    EXPECT_EQ(startup::takePending(true), 0);
    // The whole free file counts as a single record.
    EXPECT_EQ(received.recordsDone, 1u);
    EXPECT_EQ(dir.read("back.FRF/Report"), sent.onDisk);
  }
}

TEST_F(PtyStoreTransfer, AFreeFileCutOffIsNamedAndNotKept) {
  ASSERT_TRUE(link_.ok()) << link_.failure();
  useModel(kRnX1);
  ::mivora::testing::TempDir dir;
  files::useFreeFileDirectoryOf(dir.file("back.DXA"));
  SentFreeFile sent = organizerFreeFile();
  // The end record goes missing; a memo follows.
  sent.data.categories[0].records.pop_back();
  sent.data.categories.push_back({0xA000, {{false, rnsim::textFrames("After the cut")}}});
  TransferState received;
  EXPECT_EQ(link_.run(false, model_, received, sent.data), LINK_DONE);
  EXPECT_EQ(startup::takePending(true), rud::ERR_FREE_FILE_INCOMPLETE);
  // The pending error names the file in quotes, the file is not kept, and the memo after it still
  // arrives.
  EXPECT_EQ(startup::pendingText(), "\"Report\"");
  EXPECT_FALSE(platform::pathExists(dir.file("back.FRF/Report")));
  EXPECT_EQ(contents(store::TYPE_MEMO), std::vector<std::string>{"After the cut"});
}

}  // namespace
}  // namespace mivora::link::testing
