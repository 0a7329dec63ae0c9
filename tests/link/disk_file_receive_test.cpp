// Receiving straight into a new data file: a file sent and received back
// holds the same records, the occurrences of a repeat are written once, a
// reception that fails leaves nothing under the target's name, and the
// categories a model lacks are refused.
#include <gtest/gtest.h>

#include "cpmsrc/string_ids.h"
#include "files/data_file_store.h"
#include "files/free_file.h"
#include "link/disk_file_fixture.h"
#include "store/model_table.h"
#include "platform/directory.h"
#include "platform/paths.h"

namespace mivora::link::testing {
namespace {

using store::testing::fields;

// The six store types whose contents loaded compares, in this order.
constexpr std::uint16_t kAllTypes[] = {store::TYPE_TELEPHONE, store::TYPE_BUSINESS_CARD, store::TYPE_MEMO,
                                       store::TYPE_SCHEDULE,  store::TYPE_CALENDAR,      store::TYPE_TODO};

class DiskFileReceiveTest : public DiskFileTest {
 protected:
  // What the store holds after opening path, type by type.
  std::vector<std::vector<std::string>> loaded(const std::string& path) {
    // Empties the store first so the contents come from path alone; both files of a round trip go
    // through the same load.
    store::resetStore();
    EXPECT_TRUE(files::loadDataFile(path).opened) << path;
    std::vector<std::vector<std::string>> all;
    for (std::uint16_t type : kAllTypes) all.push_back(contents(type));
    return all;
  }

  // One repeat's occurrences as the organizer sends them back.
  std::vector<SentRecord> occurrencesOf(const std::string& text) {
    // Each call overwrites repeat.DXA with a one-line file and sends it, so what comes back is the
    // repeat as the model sends it.
    std::string path = writeDataFile("repeat.DXA", {{kSchedule, 0, text}});
    return sendFromFile(path);
  }
};

// For each model the file is sent, received into back.DXA and both files loaded; equal store
// contents mean the round trip kept every record, among them a memo with a CR, a text with
// backslashes, and the repeats and reminders below.
TEST_F(DiskFileReceiveTest, AFileSentAndReceivedBackHoldsTheSameRecords) {
  struct Case {
    const char* name;
    int model;
  };
  const Case cases[] = {{"RN-110", kRn110}, {"RN-310", kRn310}, {"RN-530", kRn530}, {"RN-X1", kRnX1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useModel(c.model);
    std::vector<FileLine> lines = {
        {kPhone, kMarked, "Alice\t555-0101"},
        {kMemo, 0, std::string(100, 'm') + "\r" + std::string(200, 'n')},
        {kMemo, 0, "Path C:\\DATA\\X"},
        {kSchedule, kMarked, appointment("2026-06-20", "10:00", "07:30", "Lunch", "", "a", "", "0112")},
        {kSchedule, 0, appointment("", "09:00", "", "Team", "2026-07-15", "c", "2026-06-03")},
        // Open ends come back as the 2099-12-31 they stand for; the organizer
        // keeps no year for its reminders, and wants a start time with an alarm.
        {kSchedule, 0, appointment("", "", "", "Payday", "2099-12-31", "e", "2026-01-31")},
        {kSchedule, kMarked, appointment("", "", "", "Rent", "2099-12-31", "k", "1901-01-15")},
        {kSchedule, 0, appointment("", "", "", "Birthday", "2099-12-31", "l", "1901-03-12")},
        {kCalendar, 0, "2026-06-01\t00000413"},
    };
    // Lines for business cards, term data and To Do are added only for models that have them, so
    // every record sent is one the model accepts.
    if (store::modelHas(c.model, store::MODEL_BUSINESS_CARDS))
      lines.push_back({kCard, 0, "Acme Corp\tCarol Smith\t555-0103"});
    if (store::modelHas(c.model, store::MODEL_TERM_DATA))
      lines.push_back({kSchedule, 0, appointment("", "", "", "Fair", "2026-06-22", "i", "2026-06-20")});
    if (store::modelHas(c.model, store::MODEL_TO_DO)) {
      lines.push_back({kToDo, 0, "Call Bob\t*\t2026-06-15\t10:30"});
      lines.push_back({kToDo, kMarked, "Write report"});
      lines.push_back({kSchedule, 0, appointment("", "", "", "Meeting", "2099-12-31", "o", "1901-03-12")});
    }
    std::string sentPath = writeDataFile("sent.DXA", lines);
    std::string backPath = dir_.file("back.DXA");
    TransferState state;
    ASSERT_EQ(receiveIntoFile(sendFromFile(sentPath), backPath, true, &state), 0);
    EXPECT_EQ(loaded(backPath), loaded(sentPath));
    // A second send of the same file gives the count to compare with recordsDone.
    EXPECT_EQ(state.recordsDone, sendFromFile(sentPath).size()) << "every record received is counted";
  }
}

// RN-310 sends each repeat as its occurrences; the two repeats differ only in repeat start, 06-03
// against 06-04.
TEST_F(DiskFileReceiveTest, TheOccurrencesOfARepeatAreWrittenOnceAsItsDefinition) {
  useModel(kRn310);
  std::vector<SentRecord> weekly = occurrencesOf(appointment("", "09:00", "", "Team", "2026-07-15", "c", "2026-06-03"));
  // Another repeat with the same words but another start is a repeat of its own.
  std::vector<SentRecord> other = occurrencesOf(appointment("", "09:00", "", "Team", "2026-07-15", "c", "2026-06-04"));
  // More than one record shows the repeat went out as occurrences, not as its definition.
  ASSERT_GT(weekly.size(), 1u);
  std::vector<SentRecord> all = weekly;
  all.insert(all.end(), other.begin(), other.end());
  std::string path = dir_.file("back.DXA");
  TransferState state;
  ASSERT_EQ(receiveIntoFile(all, path, true, &state), 0);
  // Each repeat becomes one unmarked type 03 line, however many occurrences came, while
  // recordsDone counts every occurrence.
  EXPECT_EQ(linesOf(path), (std::vector<std::string>{"03 00 \t09:00\t\t\tTeam\t2026-07-15\tc\t2026-06-03",
                                                     "03 00 \t09:00\t\t\tTeam\t2026-07-15\tc\t2026-06-04"}));
  EXPECT_EQ(state.recordsDone, all.size());
}

// The sent file holds a phone record and a free file kept in its own free-file folder; each
// reception then ends with keep false.
TEST_F(DiskFileReceiveTest, AReceptionThatFailsLeavesNothingUnderTheTargetsName) {
  useModel(kRnX1);
  std::string sentPath = writeDataFile("sent.DXA", {{kPhone, 0, "Alice\t1"}, {kFreeFile, 0, "Notes\tNOTES.TXT"}});
  {
    files::FreeFileWriter writer;
    ASSERT_EQ(writer.create("Notes", "NOTES.TXT", false, true, files::freeFileDirectoryFor(sentPath)), files::FREE_OK);
    ASSERT_TRUE(writer.writeText("text\r"));
    ASSERT_TRUE(writer.close());
  }
  std::vector<SentRecord> records = sendFromFile(sentPath);

  struct Case {
    const char* name;
    bool targetExists;
  };
  for (const Case& c : {Case{"new target", false}, Case{"existing target", true}}) {
    SCOPED_TRACE(c.name);
    std::string target = dir_.file(c.targetExists ? "old.DXA" : "new.DXA");
    std::string before;
    if (c.targetExists) {
      dir_.write("old.DXA", "# QUILLMORE SOFTWARE DATA\r\n?old\r\n@ 000001\r\n:0000Old\r\n");
      // The old target's bytes are read before the reception so they can be compared after it.
      before = dir_.read("old.DXA");
    }
    ASSERT_EQ(receiveIntoFile(records, target, false), 0);
    // A new target must not appear, and an old one must stay as it was.
    EXPECT_EQ(platform::pathExists(target), c.targetExists);
    if (c.targetExists) {
      EXPECT_EQ(dir_.read("old.DXA"), before);
    }
    EXPECT_FALSE(platform::isRegularFile(files::freeFileDirectoryFor(target) + "Notes"));
    EXPECT_FALSE(platform::pathExists(files::freeFileDirectoryFor(target))) << "the folder this reception made goes too";
    // Nothing else is left beside the target either.
    auto left = platform::listFiles(dir_.path(), nullptr, true);
    ASSERT_TRUE(left.has_value());
    for (const platform::FileInfo& file : *left)
      EXPECT_TRUE(file.name == "sent.DXA" || file.name == "old.DXA") << file.name;
  }
}

// A marked 500-byte free file with CRs goes to RN-X1 and is received into back.DXA.
TEST_F(DiskFileReceiveTest, FreeFilesLandInTheNewFilesFolderWithTheirRecordLines) {
  useModel(kRnX1);
  std::string sentPath = writeDataFile("sent.DXA", {{kFreeFile, kMarked, "Packing list\tPACKING.TXT"}});
  {
    files::FreeFileWriter writer;
    ASSERT_EQ(writer.create("Packing list", "PACKING.TXT", true, true, files::freeFileDirectoryFor(sentPath)),
              files::FREE_OK);
    ASSERT_TRUE(writer.writeText(std::string(500, 'p') + "\rend\r"));
    ASSERT_TRUE(writer.close());
  }
  std::string target = dir_.file("back.DXA");
  ASSERT_EQ(receiveIntoFile(sendFromFile(sentPath), target), 0);
  // The received file's name is not fixed by the test, so it is read from the folder listing.
  auto received = platform::listFiles(files::freeFileDirectoryFor(target));
  ASSERT_TRUE(received.has_value());
  ASSERT_EQ(received->size(), 1u);
  const platform::FileInfo& file = received->front();
  EXPECT_EQ(dir_.read("back.FRF/" + file.name), dir_.read("sent.FRF/PACKING.TXT"));
  std::vector<std::string> lines = linesOf(target);
  ASSERT_EQ(lines.size(), 1u);
  // The record line holds type 07, mark 01, the long name, the file name and its size, then ten
  // characters of the file's date.
  std::string head = "07 01 Packing list\t" + file.name + "\t" + std::to_string(file.size) + "\t";
  EXPECT_EQ(lines[0].substr(0, head.size()), head);
  EXPECT_EQ(lines[0].size(), head.size() + 10) << "and the file's date";
}

// Same answers as on the store side, now from DiskFileReceiveCallbacks: RN-110 refuses cards but
// takes weekday reminders, RN-310 refuses To Do, RN-530 refuses free files.
TEST_F(DiskFileReceiveTest, CategoriesTheModelLacksAreRefused) {
  struct Case {
    const char* name;
    int model;
    WireKind kind;
    int answer;
  };
  const Case cases[] = {
      {"cards on RN-110", kRn110, WIRE_BUSINESS_CARD, kCategoryIncompatible},
      {"to-dos on RN-310", kRn310, WIRE_TODO, kCategoryIncompatible},
      {"free files on RN-530", kRn530, WIRE_FREE_FILE, kCategoryIncompatible},
      {"cards on RN-310", kRn310, WIRE_BUSINESS_CARD, kCategoryAccepted},
      {"free files on RN-X1", kRnX1, WIRE_FREE_FILE, kCategoryAccepted},
      {"weekday reminders on RN-110", kRn110, WIRE_WEEKDAY_REMINDER, kCategoryAccepted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TransferState state;
    DeviceRecordCodec codec;
    DiskFileReceiveCallbacks callbacks(state, codec, c.model);
    // create runs before beginCategory in each case; all cases reuse r.DXA.
    ASSERT_TRUE(callbacks.create(dir_.file("r.DXA"), ""));
    EXPECT_EQ(callbacks.beginCategory(c.kind), c.answer);
  }
}

// The comment given to create is read back by checkDataFile as the file's description after
// finish(true).
TEST_F(DiskFileReceiveTest, TheCommentIsTheNewFilesDescription) {
  TransferState state;
  DeviceRecordCodec codec;
  DiskFileReceiveCallbacks callbacks(state, codec, model_);
  ASSERT_TRUE(callbacks.create(dir_.file("c.DXA"), "Backup of my organizer"));
  ASSERT_TRUE(callbacks.finish(true));
  std::string description;
  ASSERT_TRUE(files::checkDataFile(dir_.file("c.DXA"), &description));
  EXPECT_EQ(description, "Backup of my organizer");
}

// bucketOf skips the first byte, adds each later byte shifted left by 2, 4 and 0 in turn, keeps 16
// bits and takes the rest modulo 97; "AB" gives 66 << 2 = 264 and 264 % 97 = 70, and "ABC" adds 67
// << 4 = 1072 for 1336 % 97 = 75.
TEST(WrittenTexts, BucketIsTheShiftedSumOfTheBytesAfterTheFirstModulo97) {
  struct Case {
    const char* text;
    std::size_t bucket;
  };
  const Case cases[] = {
      {"", 0},
      {"A", 0},
      {"AB", (66 << 2) % 97},
      {"xB", (66 << 2) % 97},  // the first character takes no part
      {"ABC", ((66 << 2) + (67 << 4)) % 97},
      {"ABCD", ((66 << 2) + (67 << 4) + 68) % 97},
  };
  for (const Case& c : cases) EXPECT_EQ(WrittenTexts::bucketOf(c.text), c.bucket) << c.text;
  // The sum keeps 16 bits.
  std::string high(300, '\xFF');
  // 299 bytes of 255 add 5355 per group of three, far past 65535, so the 16-bit mask matters; the
  // expectation treats each byte as 255, not as a negative char.
  std::uint32_t sum = 0;
  for (std::size_t i = 1; i < high.size(); ++i) sum += 0xFFu << (2 * (i % 3));
  EXPECT_EQ(WrittenTexts::bucketOf(high), (sum & 0xFFFF) % 97);

  // insert answers true for a text not yet written and false for a repeat; "xB" shares a bucket
  // with "AB" yet counts as new, so texts are compared, not just buckets.
  WrittenTexts written;
  EXPECT_TRUE(written.insert("AB"));
  EXPECT_TRUE(written.insert("xB")) << "same bucket, another text";
  EXPECT_FALSE(written.insert("AB"));
}

}  // namespace
}  // namespace mivora::link::testing
