// Sending straight from a data file: what goes to the organizer, compared
// with what loading the file and sending the store gives, the occurrences of
// repeats the model cannot hold, refused categories, free files and files
// that cannot be read.
#include <gtest/gtest.h>

#include "files/data_file_store.h"
#include "files/free_file.h"
#include "format/date_text.h"
#include "link/disk_file_fixture.h"
#include "link/fake_serial_port.h"
#include "link/transfer_progress.h"
#include "store/model_table.h"
#include "link/disk_file_occurrences.h"
#include "cpmsrc/string_ids.h"

namespace mivora::link::testing {
namespace {

using store::testing::fields;

// A file of every record the model holds, with a repeat of every kind.
std::vector<FileLine> everyRecordOf(int model) {
  // Two phone records, a memo, a calendar mask and schedule lines with repeat codes a, c, e, i, j,
  // k, l, m, n and o, some open-ended to 2099-12-31; the Alice, Lunch and Rent lines are marked.
  std::vector<FileLine> lines = {
      {kPhone, kMarked, "Alice\t555-0101"},
      {kPhone, 0, "Bob\t555-0102\tHome"},
      {kMemo, 0, "Shopping\rMilk\rBread"},
      {kSchedule, kMarked, appointment("2026-06-20", "10:00", "07:30", "Lunch", "", "a", "", "0112")},
      {kSchedule, 0, appointment("2026-06-22", "", "", "Dentist")},
      {kSchedule, 0, appointment("", "09:00", "", "Team", "2026-07-15", "c", "2026-06-03")},
      {kSchedule, 0, appointment("", "", "", "Payday", "", "e", "2026-01-31")},
      {kSchedule, 0, appointment("", "", "", "Fair", "2026-06-22", "i", "2026-06-20")},
      {kSchedule, 0, appointment("", "", "07:30", "Pills", "2026-07-10", "j", "2026-06-01")},
      {kSchedule, kMarked, appointment("", "", "", "Rent", "2099-12-31", "k", "1901-01-15")},
      {kSchedule, 0, appointment("", "", "08:00", "Birthday", "2099-12-31", "l", "1901-03-12")},
      {kSchedule, 0, appointment("", "", "", "Club", "", "m", "2026-06-02")},
      {kSchedule, 0, appointment("", "", "", "Board", "", "n", "2026-05-29")},
      {kSchedule, 0, appointment("", "", "", "Meeting", "", "o", "2024-03-12")},
      {kCalendar, 0, "2026-06-01\t00000413"},
  };
  // Cards are added only when the model's table entry has them, and to-dos likewise below, so each
  // model is given only kinds it can take.
  if (store::modelHas(model, store::MODEL_BUSINESS_CARDS))
    lines.push_back({kCard, 0, "Acme Corp\tCarol Smith\t555-0103"});
  // One to-do is done, with "*", a date and a time; the other is marked and holds only its text.
  if (store::modelHas(model, store::MODEL_TO_DO)) {
    lines.push_back({kToDo, 0, "Call Bob\t*\t2026-06-15\t10:30"});
    lines.push_back({kToDo, kMarked, "Write report"});
  }
  return lines;
}

TEST_F(DiskFileTest, SendsWhatLoadingTheFileAndSendingTheStoreSends) {
  struct Case {
    const char* name;
    int model;
  };
  const Case cases[] = {
      {"RN-110: date reminders, no multi-day", kRn110},
      {"RN-310: nothing repeated", kRn310},
      {"RN-530: multi-day", kRn530},
      {"RN-X1: every reminder, to-dos", kRnX1},
      {"RN-420", kRn420},
  };
  // The store is emptied first because loading the file below fills it, and the store send must
  // see only this case's records.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store::resetStore();
    useModel(c.model);
    // The same file goes out twice: straight from disk, then loaded into the store and sent as
    // everything the store holds; the summaries must match.
    std::string path = writeDataFile("every.DXA", everyRecordOf(c.model));
    std::vector<SentRecord> fromFile = sendFromFile(path);
    ASSERT_TRUE(files::loadDataFile(path).opened);
    std::vector<SentRecord> fromStore = sendAll();
    EXPECT_EQ(sentSummary(fromFile), sentSummary(fromStore));
    EXPECT_GT(fromFile.size(), everyRecordOf(c.model).size()) << "repeats the model cannot hold go as occurrences";
  }
}

// RN-310 holds no repeats, so the weekly line has to be expanded into dated appointments.
TEST_F(DiskFileTest, RepeatsTheModelCannotHoldGoAsTheirOccurrences) {
  useModel(kRn310);
  // Wednesdays from 3 June; today is Monday 15 June and the window two months.
  std::string path = writeDataFile(
      "weekly.DXA", {{kSchedule, kMarked, appointment("", "09:00", "", "Team", "", "c", "2026-06-03")}});
  std::vector<SentRecord> sent = sendFromFile(path);
  std::vector<std::string> dates;
  // Every occurrence keeps the marked flag of its file line and carries the repeat tag after its
  // text.
  for (const SentRecord& r : sent) {
    EXPECT_EQ(r.kind(), WIRE_APPOINTMENT);
    EXPECT_TRUE(r.record.attributeFlag);
    EXPECT_NE(r.text().find("\r\rID#"), std::string::npos) << "each occurrence carries the repeat";
    // The first ten characters of an appointment text are its ISO date.
    dates.push_back(r.text().substr(0, 10));
  }
  // The first Wednesday on or after Monday 15 June is 17 June; 3 and 10 June lie before today, and
  // 12 August is the last Wednesday inside the two-month window.
  EXPECT_EQ(dates, (std::vector<std::string>{"2026-06-17", "2026-06-24", "2026-07-01", "2026-07-08", "2026-07-15",
                                             "2026-07-22", "2026-07-29", "2026-08-05", "2026-08-12"}));
}

// Where the model can hold a repeat itself, the file line yields exactly one record with the
// converted text and no occurrences.
TEST_F(DiskFileTest, RepeatsTheModelHoldsGoOnceAsTheirDefinition) {
  struct Case {
    const char* name;
    int model;
    std::string text;
    WireKind kind;
    std::string sent;
  };
  // The Fair range runs from the repeat start, 20 June, to the end date, 22 June; RN-X1 sends the
  // fifteen-character reminder pattern.
  const Case cases[] = {
      {"monthly reminder as a date pattern", kRnX1, appointment("2026-06-15", "", "", "Rent", "2099-12-31", "k", "1901-01-15"),
       WIRE_DATE_REMINDER, "--------15-----\t\tRent"},
      {"yearly reminder by weekday", kRnX1, appointment("", "", "", "Meeting", "", "o", "2024-03-12"),
       WIRE_WEEKDAY_REMINDER, "-----03----02-3\t\tMeeting"},
      {"multi-day appointment as a range", kRn530, appointment("", "", "", "Fair", "2026-06-22", "i", "2026-06-20"),
       WIRE_APPOINTMENT, "2026-06-20~2026-06-22\t\t\t\tFair"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useModel(c.model);
    std::vector<SentRecord> sent = sendFromFile(writeDataFile("one.DXA", {{kSchedule, 0, c.text}}));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind(), c.kind);
    EXPECT_EQ(sent[0].text(), c.sent);
  }
}

TEST_F(DiskFileTest, AReminderTheModelCannotRepeatGoesAsItsPlainKind) {
  // Monthly reminder by day on a model without reminders: as the store keeps
  // it, a monthly repeat by day, whose tag carries "f".
  useModel(kRn310);
  std::vector<SentRecord> sent =
      sendFromFile(writeDataFile("n.DXA", {{kSchedule, 0, appointment("", "", "", "Board", "", "n", "2026-05-29")}}));
  ASSERT_FALSE(sent.empty());
  for (const SentRecord& r : sent) {
    // In "\r\rID#7DCVc..." the tag start is followed by five characters of "\r\rID#" and four more
    // before the repeat code, so the code sits at the tag position plus nine.
    std::size_t tag = r.text().find("\r\rID#");
    ASSERT_NE(tag, std::string::npos);
    EXPECT_EQ(r.text()[tag + 9], 'f');
  }
  // Fifth Friday of May: the fourth (last) Friday of the months without one.
  EXPECT_EQ(sent[0].text().substr(0, 10), "2026-06-26");
}

TEST_F(DiskFileTest, OccurrencesBeforeTheDeleteDateStayBehind) {
  // A weekly repeat that ended last year has no occurrence in the window; the
  // store keeps it by its start day, which is old once old data is deleted.
  useModel(kRn310);
  std::string path = writeDataFile(
      "past.DXA", {{kSchedule, 0, appointment("", "", "", "Course", "2025-01-31", "c", "2025-01-01")}});
  std::vector<SentRecord> kept = sendFromFile(path);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].text().substr(0, 10), "2025-01-01");

  // Once old data is deleted the start day counts as old, so the repeat is not sent at all.
  settings::optSet(settings::OPT_DELETE_OLD_DATA, 1);
  EXPECT_TRUE(sendFromFile(path).empty());
}

TEST_F(DiskFileTest, OccurrenceWindowFollowsTheStoresRules) {
  // The window opens on Monday 15 June 2026 and reaches two months ahead.
  RepeatWindow window{{2026, 6, 15}, 2, {1753, 1, 1}};
  struct Case {
    const char* name;
    char code;
    format::Date start, end;
    std::vector<std::string> days;
  };
  // 'e' from 31 January falls on 30 June, since June has 30 days, then 31 July, while 31 August
  // lies beyond the window; 'd' from Monday 1 June keeps its fortnight step, so 15 June and not 8
  // June comes first; 'b' ending 17 June gives only the days from today.
  const Case cases[] = {
      {"starts after today", 'e', {2026, 7, 31}, {2099, 12, 31}, {"2026-07-31"}},
      {"ends before the window does", 'b', {2026, 6, 1}, {2026, 6, 17}, {"2026-06-15", "2026-06-16", "2026-06-17"}},
      {"monthly by date clamps", 'e', {2026, 1, 31}, {2099, 12, 31}, {"2026-06-30", "2026-07-31"}},
      {"bi-weekly in step", 'd', {2026, 6, 1}, {2099, 12, 31}, {"2026-06-15", "2026-06-29", "2026-07-13", "2026-07-27", "2026-08-10"}},
      {"no day in the window: the start day", 'g', {2020, 2, 1}, {2020, 3, 1}, {"2020-02-01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> days;
    // Days are compared as ISO strings, so a failure shows readable dates.
    for (format::Date d : occurrenceDays(c.code, c.start, c.end, window)) days.push_back(format::formatIsoDate(d));
    EXPECT_EQ(days, c.days);
  }
}

TEST_F(DiskFileTest, ARefusedCategoryIsLeftOutForTheRestOfTheFile) {
  useModel(kRnX1);
  // Not grouped by type, as a file put together by hand may be.
  std::string path = writeDataFile("mixed.DXA", {{kPhone, 0, "Alice\t1"},
                                                 {kMemo, 0, "First memo"},
                                                 {kPhone, 0, "Bob\t2"},
                                                 {kMemo, 0, "Second memo"}});
  // Only telephone records are refused; every other record is acknowledged.
  std::vector<SentRecord> sent = sendFromFile(path, [](const SentRecord& r) {
    return r.kind() == WIRE_TELEPHONE ? LINK_SKIP : LINK_ACK;
  });
  std::vector<std::string> texts;
  for (const SentRecord& r : sent) texts.push_back(r.text());
  // The first phone record is the one whose category was refused.
  EXPECT_EQ(texts, (std::vector<std::string>{"Alice\t1", "First memo", "Second memo"}));
}

// The progress of a transmit from a file counts the records as the transfer
// sends them: repeats as their occurrences, a free file once, records the
// model holds in another form not at all.  Counted against the file's own
// record lines the bar was full long before the last record.
TEST_F(DiskFileTest, TheProgressIsCompleteWithTheLastRecordAndNotBefore) {
  struct Case {
    const char* name;
    int model;
  };
  const Case cases[] = {
      {"model without repeats or free files", kRn310},
      {"model with every kind", kRnX1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useModel(c.model);
    // The free-file line adds one record line to the file; its content is written beside the data
    // file below.
    std::vector<FileLine> lines = everyRecordOf(c.model);
    lines.push_back({kFreeFile, 0, "Packing\tPACKING.TXT\t10\t2026-06-01"});
    const std::string path = writeDataFile("progress.DXA", lines);
    {
      // The content goes into the folder freeFileDirectoryFor gives for the data file, where the
      // sender looks for it.
      files::FreeFileWriter writer;
      ASSERT_EQ(writer.create("Packing list", "PACKING.TXT", false, true, files::freeFileDirectoryFor(path)),
                files::FREE_OK);
      ASSERT_TRUE(writer.writeText(std::string(900, 'x')));
      ASSERT_TRUE(writer.close());
    }
    TransferState state;
    DiskFileSendCallbacks callbacks(state, model_);
    ASSERT_TRUE(callbacks.open(path));
    // The total is read once, before any record is produced, and becomes the progress total.
    const long total = callbacks.recordsToSend();
    platform::FakeClock clock;
    FakeSerialPort port(clock);
    LinkSession session(port);
    TransferProgress progress(session, state, rud::STR_ALL_RECORDS);
    progress.setRecordsTotal(static_cast<std::uint32_t>(total));

    // The records counted and the percentage the command line shows, after
    // each record the organizer took.
    std::vector<std::pair<std::uint32_t, int>> shown;
    OutgoingRecord record;
    // The first call passes reply 0 because nothing has been answered yet; every later call
    // reports an acknowledgement of the record before it.
    std::uint8_t reply = 0;
    while (true) {
      const int answer = callbacks.produceRecord(record, reply);
      // Any answer other than a record or a free-file header ends the loop.
      if (answer != kRecordProduced && answer != kFreeFileHeaderProduced) break;
      reply = LINK_ACK;
      // barCells(100) is read as the percentage shown after this record.
      shown.emplace_back(state.recordsDone, progress.barCells(100));
    }
    const std::uint32_t sent = state.recordsDone;
    EXPECT_GT(sent, static_cast<std::uint32_t>(callbacks.recordsInFile()))
        << "repeats the model cannot hold go as several records";
    EXPECT_EQ(static_cast<long>(sent), total) << "every record sent is counted in the total";
    ASSERT_FALSE(shown.empty());
    // Every point before the final record must stay below 100, so the bar cannot fill early; only
    // the last point may reach it.
    for (const auto& [done, percent] : shown) {
      if (done < sent) {
        EXPECT_LT(percent, 100) << done << " of " << sent << " records";
      }
    }
    EXPECT_EQ(shown.back().second, 100);
  }
}

TEST_F(DiskFileTest, FreeFilesGoInPiecesFromTheFilesFolder) {
  useModel(kRnX1);
  std::string path = writeDataFile("free.DXA", {{kMemo, 0, "Memo"}, {kFreeFile, kMarked, "Packing\tPACKING.TXT\t10\t2026-06-01"}});
  // 500 characters go as a 384-character piece and a 116-character piece.
  std::string text(500, 'x');
  {
    files::FreeFileWriter writer;
    ASSERT_EQ(writer.create("Packing list", "PACKING.TXT", true, true, files::freeFileDirectoryFor(path)), files::FREE_OK);
    ASSERT_TRUE(writer.writeText(text));
    ASSERT_TRUE(writer.close());
  }
  // The organizer loses the second piece once.
  int pieces = 0;
  std::vector<SentRecord> sent = sendFromFile(path, [&pieces](const SentRecord& r) {
    // Header records are not counted, so pieces counts content pieces only; the second one is the
    // 116-character tail.
    if (r.kind() == WIRE_FREE_FILE && !r.record.freeFileHeader && ++pieces == 2) return LINK_RESEND;
    return LINK_ACK;
  });
  // Seven records: memo, header, 384 characters, 116 lost, header again, 116 resent and the end
  // marker.
  ASSERT_EQ(sent.size(), 7u);
  EXPECT_EQ(sent[1].answer, kFreeFileHeaderProduced);
  EXPECT_EQ(sent[1].text(), std::string("\x01\tPacking list"));
  EXPECT_TRUE(sent[1].record.attributeFlag);
  EXPECT_EQ(sent[2].text(), std::string(384, 'x'));
  EXPECT_EQ(sent[3].text(), std::string(116, 'x'));
  EXPECT_EQ(sent[4].answer, kFreeFileHeaderProduced) << "after a lost piece the file starts again with its header";
  // After the repeated header the transfer resumes with the lost piece, not with the first one.
  EXPECT_EQ(sent[5].text(), std::string(116, 'x'));
  // A single \x1A record closes the free file.
  EXPECT_EQ(sent[6].text(), std::string(1, '\x1A'));
}

TEST_F(DiskFileTest, AMissingFreeFileIsPassedOverWithItsMessage) {
  useModel(kRnX1);
  std::string path = writeDataFile("gone.DXA", {{kFreeFile, 0, "Gone\tGONE.TXT\t10\t2026-06-01"}, {kFreeFile, 0, "Up\t../x"}});
  // Neither free-file line produces a record, and the open error is left pending to be shown.
  EXPECT_TRUE(sendFromFile(path).empty());
  EXPECT_EQ(startup::takePending(false), rud::ERR_FILE_OPEN);
}

TEST_F(DiskFileTest, AFileThatCannotBeReadIsNotOpened) {
  TransferState state;
  DiskFileSendCallbacks missing(state, model_);
  // A file that does not exist fails to open without being called a non-data file, and leaves the
  // open error pending.
  EXPECT_FALSE(missing.open(dir_.file("none.DXA")));
  EXPECT_FALSE(missing.notDataFile());
  EXPECT_EQ(startup::takePending(true), rud::ERR_FILE_OPEN);

  DiskFileSendCallbacks other(state, model_);
  // A readable file without the data-file layout fails as notDataFile, and asking it for a record
  // gives kNothingLeft.
  EXPECT_FALSE(other.open(dir_.write("text.DXA", "just some text\r\n")));
  EXPECT_TRUE(other.notDataFile());
  OutgoingRecord record;
  EXPECT_EQ(other.produceRecord(record, LINK_ACK), kNothingLeft);
}

TEST_F(DiskFileTest, CountsEveryRecordProducedAgainstTheFilesRecords) {
  useModel(kRnX1);
  std::string path = writeDataFile("count.DXA", {{kPhone, 0, "A\t1"}, {kMemo, 0, "M"}});
  TransferState state;
  // With no repeats in the file, the records produced equal the file's record lines, and diskFile
  // marks the transfer as coming from a file.
  std::vector<SentRecord> sent = sendFromFile(path, {}, &state);
  EXPECT_EQ(state.recordsDone, 2u);
  EXPECT_TRUE(state.diskFile);
  DiskFileSendCallbacks callbacks(state, model_);
  ASSERT_TRUE(callbacks.open(path));
  EXPECT_EQ(callbacks.recordsInFile(), 2);
}

}  // namespace
}  // namespace mivora::link::testing
