/*
 * Tests for the store-backed side of the device link: which records leave the store and in what
 * order for each organizer model, how free files are cut into pieces, how received records enter
 * the store under each policy, the old-data question and the capacity check. Most tests pick a
 * model with useModel, fill the store through addTo, then run sendAll or receiveAll from
 * DeviceStoreTest and compare a summary of what went out or what the store holds. View mode,
 * insert policy, chosen flags and the current type are store state shared across calls, so several
 * tests check that a transfer leaves them as it found them or as endReceive sets them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "files/free_file.h"
#include "link/device_fixture.h"
#include "startup/errors.h"
#include "store/model_table.h"
#include "support/temp_dir.h"

namespace mivora::link::testing {
namespace {

using store::testing::fields;

// Builds Schedule record text in store field order: date, start, two empty fields, description,
// end, code, repeat start and a fixed last field "0000"; the defaults leave end and repeat start
// empty with code "a".
std::string appointment(std::string_view date, std::string_view start, std::string_view description,
                        std::string_view end = "", std::string_view code = "a", std::string_view repeatStart = "") {
  return fields({date, start, "", "", description, end, code, repeatStart, "0000"});
}

// The description (or whole text) of each record sent, with its kind.
std::vector<std::string> summary(const std::vector<SentRecord>& sent) {
  // Each line is the wire kind number, a colon and the text; for appointments and both reminder
  // kinds the text shrinks to the first field, a space and the last field up to its first CR, so a
  // date first field and a description last field read as "2026-06-20 D2 early".
  std::vector<std::string> lines;
  for (const SentRecord& s : sent) {
    std::string text = s.text();
    if (s.kind() == WIRE_APPOINTMENT || s.kind() == WIRE_DATE_REMINDER || s.kind() == WIRE_WEEKDAY_REMINDER) {
      std::vector<std::string> f = splitText(text);
      // find answers npos when the last field has no CR, and substr with npos keeps the whole
      // field.
      text = f[0] + " " + f.back().substr(0, f.back().find('\r'));
    }
    lines.push_back(std::to_string(s.kind()) + ":" + text);
  }
  return lines;
}

// ---- Sending ------------------------------------------------------------------

class SendOrder : public DeviceStoreTest {
 protected:
  // Two records each of telephone, memo and calendar show the direction a kind is walked; one
  // business card and one To Do show whether the model sends those kinds at all.
  void fillOneOfEach() {
    addTo(store::TYPE_TELEPHONE, "Anna\t1");
    addTo(store::TYPE_TELEPHONE, "Bert\t2");
    addTo(store::TYPE_BUSINESS_CARD, "Acme\tCarol\t3");
    addTo(store::TYPE_MEMO, "First memo");
    addTo(store::TYPE_MEMO, "Second memo");
    addTo(store::TYPE_CALENDAR, "2026-06-01\t00000001");
    addTo(store::TYPE_CALENDAR, "2026-07-01\t00000002");
    addTo(store::TYPE_TODO, "Task");
  }
};

// On RN-X1 telephone and calendar records come Bert before Anna and July before June, while memos
// keep First before Second; the kinds follow as 0, 1, 2, 4, 6.
TEST_F(SendOrder, KindsInTheOrganizersOrderEachInItsDirection) {
  useModel(kRnX1);
  fillOneOfEach();
  EXPECT_EQ(summary(sendAll()),
            (std::vector<std::string>{"0:Bert\t2", "0:Anna\t1", "1:Acme\tCarol\t3", "2:First memo", "2:Second memo",
                                      "4:2026-07-01\t00000002", "4:2026-06-01\t00000001", "6:\t\tTask"}));
}

// The same store as above, but the kind 1 and kind 6 records never appear; the others keep their
// order.
TEST_F(SendOrder, KindsTheModelLacksAreLeftOut) {
  useModel(kRn110);  // no business cards, no To Do
  fillOneOfEach();
  EXPECT_EQ(summary(sendAll()),
            (std::vector<std::string>{"0:Bert\t2", "0:Anna\t1", "2:First memo", "2:Second memo",
                                      "4:2026-07-01\t00000002", "4:2026-06-01\t00000001"}));
}

// Answering LINK_SKIP to the first telephone record drops Anna too and moves straight to the next
// kind; every other record is acknowledged and still sent.
TEST_F(SendOrder, RefusedKindIsLeftAtOnce) {
  useModel(kRnX1);
  fillOneOfEach();
  std::vector<SentRecord> sent = sendAll([](const SentRecord& s) { return s.kind() == 0 ? LINK_SKIP : LINK_ACK; });
  EXPECT_EQ(summary(sent), (std::vector<std::string>{"0:Bert\t2", "1:Acme\tCarol\t3", "2:First memo", "2:Second memo",
                                                      "4:2026-07-01\t00000002", "4:2026-06-01\t00000001",
                                                      "6:\t\tTask"}));
}

// Appointments go in out of day and time order, so the sending order the tests see comes from the
// days and times, not from insertion.
class ScheduleOrder : public DeviceStoreTest {
 protected:
  void fillDays() {
    addTo(store::TYPE_SCHEDULE, appointment("2026-06-20", "09:00", "D2 early"));
    addTo(store::TYPE_SCHEDULE, appointment("2026-06-18", "10:00", "D1 late"));
    addTo(store::TYPE_SCHEDULE, appointment("2026-06-20", "14:00", "D2 late"));
    addTo(store::TYPE_SCHEDULE, appointment("2026-06-18", "08:00", "D1 early"));
    // D3 has no start time; in both directions it comes before the 12:00 Weekly occurrence on the
    // same day.
    addTo(store::TYPE_SCHEDULE, appointment("2026-06-25", "", "D3"));
    // Weekly on Thursdays up to 2026-07-02: occurrences on 06-18, 06-25, 07-02.
    addTo(store::TYPE_SCHEDULE, appointment("2026-06-18", "12:00", "Weekly", "2026-07-02", "c", "2026-06-18"));
    // A reminder the X1 and the RN-110 repeat themselves: sent once, in the second pass.
    addTo(store::TYPE_SCHEDULE, appointment("", "", "Rent", "2099-12-31", "k", "1901-01-15"));
  }
};

// RN-110 walks the days from 07-02 back to 06-18 but keeps each day's entries in time order; the
// repeat shows as one record per occurrence and the reminder comes last as kind 5.
TEST_F(ScheduleOrder, DaysGoLastFirstAndEachDayFirstToLast) {
  useModel(kRn110);
  fillDays();
  EXPECT_EQ(summary(sendAll()), (std::vector<std::string>{
                                    "3:2026-07-02 Weekly", "3:2026-06-25 D3", "3:2026-06-25 Weekly",
                                    "3:2026-06-20 D2 early", "3:2026-06-20 D2 late", "3:2026-06-18 D1 early",
                                    "3:2026-06-18 D1 late", "3:2026-06-18 Weekly", "5:--------15 Rent"}));
}

// RN-X1 walks the days forward from 06-18; its reminder date text, "--------15-----", differs from
// the RN-110 form "--------15".
TEST_F(ScheduleOrder, ForwardModelsSendFirstToLast) {
  useModel(kRnX1);
  fillDays();
  EXPECT_EQ(summary(sendAll()), (std::vector<std::string>{
                                    "3:2026-06-18 D1 early", "3:2026-06-18 D1 late", "3:2026-06-18 Weekly",
                                    "3:2026-06-20 D2 early", "3:2026-06-20 D2 late", "3:2026-06-25 D3",
                                    "3:2026-06-25 Weekly", "3:2026-07-02 Weekly", "5:--------15----- Rent"}));
}

// Marks the two D2 records selected and limits the view to selected records; only they are sent,
// in both directions, and sendAll leaves VIEW_ONLY_SELECTED in place.
TEST_F(ScheduleOrder, OnlyChosenSelectedRecordsGoAndTheViewModeIsGivenBack) {
  useModel(kRnX1);
  fillDays();
  store::selectType(store::TYPE_SCHEDULE);
  // The walk starts from nullLine, and nextRecord moves line on and fills text until it stops
  // answering ST_OK; each D2 record gets REC_SELECTED through the mask and value pair.
  std::string line = store::nullLine();
  std::string text;
  while (store::nextRecord(line, &text) == store::ST_OK)
    if (text.find("D2") != std::string::npos) store::setRecordFlags(line, store::REC_SELECTED, store::REC_SELECTED);
  store::setViewMode(store::VIEW_ONLY_SELECTED);
  EXPECT_EQ(summary(sendAll()), (std::vector<std::string>{"3:2026-06-20 D2 early", "3:2026-06-20 D2 late"}));
  EXPECT_EQ(store::viewMode(), store::VIEW_ONLY_SELECTED);
  // The backward walk over the days keeps to the selection as well.
  useModel(kRn110);
  // RN-110's backward walk also sends only the two D2 records, in time order.
  EXPECT_EQ(summary(sendAll()), (std::vector<std::string>{"3:2026-06-20 D2 early", "3:2026-06-20 D2 late"}));
  EXPECT_EQ(store::viewMode(), store::VIEW_ONLY_SELECTED);
}

// Drives the store callbacks by hand instead of through sendAll, acknowledging every record, and
// stops inside the second pass without finishing it.
TEST_F(ScheduleOrder, CancelledSecondPassGivesTheViewModeBack) {
  useModel(kRnX1);
  fillDays();
  {
    TransferState state;
    DeviceRecordCodec codec;
    // The callbacks take model_, the model useModel set above.
    StoreRecordCallbacks callbacks(state, codec, model_);
    OutgoingRecord record;
    // Stops at the first record that is not an appointment, or at any answer other than
    // kRecordProduced.
    while (callbacks.produceRecord(record, LINK_ACK) == kRecordProduced && record.wireKind == WIRE_APPOINTMENT) {
    }
    // The first record after the appointments is a date reminder, and while it is out the view
    // mode has VIEW_DEFINITIONS set.
    EXPECT_EQ(record.wireKind, WIRE_DATE_REMINDER);
    EXPECT_NE(store::viewMode() & store::VIEW_DEFINITIONS, 0);
  }
  // Leaving the block ends the callbacks mid-pass; the view mode is back to 0, its value before
  // the transfer.
  EXPECT_EQ(store::viewMode(), 0);
}

// The third addTo argument marks Anna; the mark travels as attributeFlag, the byteSize of the
// records sent adds up to store::totalBytes(), and recordsSent_ counts both.
TEST_F(SendOrder, EachRecordCarriesItsMarkAndDeviceSize) {
  useModel(kRnX1);
  addTo(store::TYPE_TELEPHONE, "Anna\t1", true);
  addTo(store::TYPE_MEMO, "Memo");
  std::vector<SentRecord> sent = sendAll();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(sent[0].record.attributeFlag);
  EXPECT_FALSE(sent[1].record.attributeFlag);
  std::uint32_t total = 0;
  for (const SentRecord& s : sent) total += s.record.byteSize;
  EXPECT_EQ(total, store::totalBytes());
  EXPECT_EQ(recordsSent_, 2u);
}

// ---- Free files ----------------------------------------------------------------

class FreeFileSend : public DeviceStoreTest {
 protected:
  // Every free-file test uses RN-X1 and a free-file directory taken from a data file path in its
  // own temp dir; the destructor resets free-file state so no later test sees these files.
  FreeFileSend() {
    useModel(kRnX1);
    files::useFreeFileDirectoryOf(dir_.file("data.DXA"));
  }
  ~FreeFileSend() override { files::resetFreeFileState(); }

  // An ASSERT failing here returns only from this helper; the calling test goes on.
  void writeFile(std::string_view longName, bool marked, std::string_view text) {
    files::FreeFileWriter writer;
    ASSERT_EQ(writer.create(longName, {}, marked, false), files::FREE_OK);
    ASSERT_TRUE(writer.writeText(text));
    ASSERT_TRUE(writer.close());
  }

  ::mivora::testing::TempDir dir_;
};

// 500 bytes go as a header "\x01\tLong notes" carrying the mark, pieces of 384 and 116 bytes (384
// + 116 = 500) and the end mark "\x1A", all as WIRE_FREE_FILE; only the header answers
// kFreeFileHeaderProduced.
TEST_F(FreeFileSend, HeaderPiecesAndEndMarkPerFile) {
  writeFile("Long notes", true, std::string(500, 'x'));
  files::scanFreeFiles();
  std::vector<SentRecord> sent = sendAll();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].answer, kFreeFileHeaderProduced);
  EXPECT_EQ(sent[0].text(), "\x01\tLong notes");
  EXPECT_TRUE(sent[0].record.attributeFlag);
  EXPECT_EQ(sent[1].text(), std::string(384, 'x'));
  EXPECT_EQ(sent[2].text(), std::string(116, 'x'));
  EXPECT_EQ(sent[3].text(), "\x1A");
  for (const SentRecord& s : sent) EXPECT_EQ(s.kind(), WIRE_FREE_FILE);
}

// 484 bytes make a 384-byte 'a' piece and a 100-byte 'b' piece; one LINK_RESEND on the 'b' piece
// brings the header, the 'b' piece again and the end mark, six records in all.
TEST_F(FreeFileSend, LostPieceSendsTheHeaderAgainAndGoesOnFromThatPiece) {
  writeFile("Notes", false, std::string(384, 'a') + std::string(100, 'b'));
  files::scanFreeFiles();
  bool asked = false;
  std::vector<SentRecord> sent = sendAll([&asked](const SentRecord& s) {
    // The header starts with a flag byte and the first piece with 'a', so only the first 'b' piece
    // gets the resend.
    if (asked || s.text().front() != 'b') return LINK_ACK;
    asked = true;
    return LINK_RESEND;
  });
  ASSERT_EQ(sent.size(), 6u);
  EXPECT_EQ(sent[2].text(), std::string(100, 'b'));
  EXPECT_EQ(sent[3].answer, kFreeFileHeaderProduced);
  EXPECT_EQ(sent[3].text(), "\x01\tNotes");
  EXPECT_EQ(sent[4].text(), std::string(100, 'b'));
  EXPECT_EQ(sent[5].text(), "\x1A");
}

// Refusing the first header stops all free files: the second file's header never goes.
TEST_F(FreeFileSend, RefusalEndsTheFreeFiles) {
  writeFile("One", false, "text one");
  writeFile("Two", false, "text two");
  files::scanFreeFiles();
  std::vector<SentRecord> sent = sendAll([](const SentRecord&) { return LINK_SKIP; });
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].answer, kFreeFileHeaderProduced);
}

// After the To Do kind is refused, the free-file header starts with byte 2 instead of 1; the four
// records are the To Do, the header, one piece and the end mark.
TEST_F(FreeFileSend, HeaderAfterARefusedKindCarriesFlagTwo) {
  addTo(store::TYPE_TODO, "Task");
  writeFile("One", false, "text one");
  files::scanFreeFiles();
  std::vector<SentRecord> sent = sendAll([](const SentRecord& s) { return s.kind() == WIRE_TODO ? LINK_SKIP : LINK_ACK; });
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[1].text(), "\x02\tOne");
}

// ---- Receiving -----------------------------------------------------------------

class Receive : public DeviceStoreTest {
 protected:
  // Receive tests run on RN-X1 unless a test picks another model.
  Receive() { useModel(kRnX1); }

  // Builds a record as a producer would have answered it, so receiveAll can be fed hand-written
  // wire text.
  SentRecord wire(int kind, std::string text, bool marked = false) {
    SentRecord s;
    s.answer = kRecordProduced;
    s.record.wireKind = kind;
    s.record.text = std::move(text);
    s.record.attributeFlag = marked;
    return s;
  }

  // Selects type as a side effect, leaving it the current type.
  std::uint32_t count(std::uint16_t type) {
    store::selectType(type);
    return store::countRecords(0);
  }
};

// With the second ReceivePolicy field true, two receptions of the same data keep one copy of each
// record, yet recordsDone counts all six; with it false a third reception adds a second telephone
// copy. The To Do wire text "2026-06-15\t10:30\tTask" is stored as "Task\t*\t2026-06-15\t10:30".
TEST_F(Receive, SameDataTwiceKeepsOneCopyAndCountsEveryRecord) {
  std::vector<SentRecord> data = {wire(WIRE_TELEPHONE, "Anna\t1", true), wire(WIRE_MEMO, "Memo"),
                                  wire(WIRE_TODO, "2026-06-15\t10:30\tTask")};
  TransferState state;
  beginReceive(state, ReceivePolicy{true, true});
  ASSERT_EQ(receiveAll(data, state), 0);
  ASSERT_EQ(receiveAll(data, state), 0);
  EXPECT_EQ(state.recordsDone, 6u);
  EXPECT_EQ(count(store::TYPE_TELEPHONE), 1u);
  EXPECT_EQ(contents(store::TYPE_TELEPHONE), (std::vector<std::string>{"Anna\t1 [marked]"}));
  EXPECT_EQ(contents(store::TYPE_TODO), (std::vector<std::string>{"Task\t*\t2026-06-15\t10:30"}));

  beginReceive(state, ReceivePolicy{true, false});
  ASSERT_EQ(receiveAll(data, state), 0);
  EXPECT_EQ(count(store::TYPE_TELEPHONE), 2u);
  endReceive();
  // endReceive sets the store back to refusing duplicates.
  EXPECT_FALSE(store::acceptDuplicates());
}

// A record differing from a stored one only in what a data file does not keep
// (an empty last field, a CR ending a field) is that record: kept twice, one
// of them would be lost when the saved file is opened.
TEST_F(Receive, RecordsAreStoredAsADataFileKeepsThem) {
  // "Smith, Anna\t" with "Smith, Anna", and "Bo\r\t5-1234" with "Bo\t5-1234", each store as one
  // record; all four are counted, and the marked first Smith is the one kept.
  TransferState state;
  beginReceive(state, ReceivePolicy{true, true});
  ASSERT_EQ(receiveAll({wire(WIRE_TELEPHONE, "Smith, Anna\t", true), wire(WIRE_TELEPHONE, "Smith, Anna"),
                        wire(WIRE_TELEPHONE, "Bo\r\t5-1234"), wire(WIRE_TELEPHONE, "Bo\t5-1234")},
                       state),
            0);
  EXPECT_EQ(state.recordsDone, 4u);
  EXPECT_EQ(contents(store::TYPE_TELEPHONE),
            (std::vector<std::string>{"Bo\t5-1234", "Smith, Anna [marked]"}));
}

// RN-110 sends the weekly repeat as three occurrences; received back into an empty store, even
// with duplicates accepted, they become one definition while recordsDone still counts three.
TEST_F(Receive, OccurrencesComeBackAsOneRepeatWhateverTheDuplicatesPolicy) {
  useModel(kRn110);
  addTo(store::TYPE_SCHEDULE, appointment("2026-06-18", "12:00", "Weekly", "2026-07-02", "c", "2026-06-18"));
  std::vector<SentRecord> sent = sendAll();
  ASSERT_EQ(sent.size(), 3u);
  store::resetStore();
  TransferState state;
  beginReceive(state, ReceivePolicy{true, false});
  ASSERT_EQ(receiveAll(sent, state), 0);
  EXPECT_EQ(store::countDefinitions(0), 1u);
  EXPECT_EQ(state.recordsDone, 3u);
  EXPECT_TRUE(store::acceptDuplicates()) << "the policy chosen is given back";
}

// A month already stored with the same text leaves highlightsChanged false; June "00000003" merges
// with the stored "00000410" into "00000413" and sets it.
TEST_F(Receive, CalendarMonthsMergeIntoTheOnesInMemory) {
  addTo(store::TYPE_CALENDAR, "2026-06-01\t00000410");
  addTo(store::TYPE_CALENDAR, "2026-07-01\t00000001");
  TransferState state;
  beginReceive(state, ReceivePolicy{true, true});
  ASSERT_EQ(receiveAll({wire(WIRE_CALENDAR, "2026-07-01\t00000001")}, state), 0);
  EXPECT_FALSE(state.highlightsChanged) << "the same highlights";
  ASSERT_EQ(receiveAll({wire(WIRE_CALENDAR, "2026-06-01\t00000003")}, state), 0);
  EXPECT_TRUE(state.highlightsChanged);
  EXPECT_EQ(contents(store::TYPE_CALENDAR),
            (std::vector<std::string>{"2026-06-01\t00000413", "2026-07-01\t00000001"}));
}

// A false first field empties the store in beginReceive, so the store reads as unmodified; the
// June month then has nothing to merge with, stays "00000003", and highlightsChanged stays false.
TEST_F(Receive, ReplaceMemoryEmptiesTheStoreFirst) {
  addTo(store::TYPE_CALENDAR, "2026-06-01\t00000410");
  addTo(store::TYPE_TELEPHONE, "Old\t1");
  TransferState state;
  beginReceive(state, ReceivePolicy{false, true});
  EXPECT_EQ(store::isModified(store::MODIFIED_ANY), 0);
  ASSERT_EQ(receiveAll({wire(WIRE_CALENDAR, "2026-06-01\t00000003")}, state), 0);
  EXPECT_FALSE(state.highlightsChanged);
  EXPECT_EQ(contents(store::TYPE_CALENDAR), (std::vector<std::string>{"2026-06-01\t00000003"}));
  EXPECT_EQ(count(store::TYPE_TELEPHONE), 0u);
}

// beginCategory answers per model and kind: RN-110 refuses business cards, RN-310 refuses To Do
// and free files but takes cards and weekday reminders, and RN-X1 takes free files unless
// synchronizing, when it refuses them silently.
TEST_F(Receive, CategoriesTheModelLacksAreRefused) {
  struct Case {
    int model;
    int kind;
    bool synchronize;
    int answer;
  };
  for (Case c : {Case{kRn110, WIRE_BUSINESS_CARD, false, kCategoryIncompatible},
                 Case{kRn310, WIRE_TODO, false, kCategoryIncompatible},
                 Case{kRn310, WIRE_FREE_FILE, false, kCategoryIncompatible},
                 Case{kRnX1, WIRE_FREE_FILE, true, kCategoryRefusedSilently},
                 Case{kRnX1, WIRE_FREE_FILE, false, kCategoryAccepted},
                 Case{kRn310, WIRE_BUSINESS_CARD, false, kCategoryAccepted},
                 Case{kRn310, WIRE_WEEKDAY_REMINDER, false, kCategoryAccepted}}) {
    TransferState state;
    state.synchronize = c.synchronize;
    DeviceRecordCodec codec;
    StoreRecordCallbacks callbacks(state, codec, c.model);
    EXPECT_EQ(callbacks.beginCategory(c.kind), c.answer) << c.model << " " << c.kind;
  }
}

// With deletion on and a two-month span, the March appointment counts as old and the June one does
// not.
TEST_F(Receive, OldAppointmentsAreCountedAndMayBeDeleted) {
  settings::optSet(settings::OPT_DELETE_OLD_DATA, 1);
  settings::optSet(settings::OPT_OLD_DATA_MONTHS, 2);
  TransferState state;
  beginReceive(state, ReceivePolicy{true, true});
  ASSERT_EQ(receiveAll({wire(WIRE_APPOINTMENT, "2026-03-01\t10:00\t\t\tOld"),
                        wire(WIRE_APPOINTMENT, "2026-06-20\t10:00\t\t\tNew")},
                       state),
            0);
  EXPECT_EQ(state.oldRecords, 1u);

  std::vector<std::string> asked;
  std::vector<std::string> warned;
  // These prompts answer no: the question is asked once, nothing is deleted and no warning
  // appears.
  OldDataPrompts no{[&asked](const std::string& q) {
                      asked.push_back(q);
                      return false;
                    },
                    [&warned](const std::string& w) { warned.push_back(w); }};
  oldDataCheck(state, no);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "This data contains 1 record older than the delete date.  Should old records be deleted?");
  EXPECT_TRUE(warned.empty());
  EXPECT_FALSE(state.oldDataDeleted);

  // Telephone is selected before the yes run, to check that oldDataCheck gives the current type
  // back after deleting schedule records.
  store::selectType(store::TYPE_TELEPHONE);
  OldDataPrompts yes{[](const std::string&) { return true; }, [&warned](const std::string& w) { warned.push_back(w); }};
  oldDataCheck(state, yes);
  EXPECT_TRUE(state.oldDataDeleted);
  EXPECT_EQ(store::currentTypeCode(), store::TYPE_TELEPHONE);
  // Answering yes deletes the March record, keeps the current type and warns once with the delete
  // date.
  ASSERT_EQ(warned.size(), 1u);
  EXPECT_EQ(warned[0],
            "There is old data in your RN unit.  To complete the old-data deletion, you must delete old appointments "
            "up to the date 04/15/2026.  See the VANTO user manual.");
  // The kept appointment comes back with the empty fields and the code "a" the store adds.
  EXPECT_EQ(contents(store::TYPE_SCHEDULE), (std::vector<std::string>{"2026-06-20\t10:00\t\t\tNew\t\ta"}));
}

// When old data are kept, three counted old records still bring no question.
TEST_F(Receive, NoOldDataQuestionWhileOldDataAreKept) {
  TransferState state;
  state.oldRecords = 3;
  bool asked = false;
  oldDataCheck(state, OldDataPrompts{[&asked](const std::string&) { return asked = true; }, {}});
  EXPECT_FALSE(asked);
}

TEST_F(Receive, RecordTheStoreCannotHoldEndsTheReception) {
  TransferState state;
  // With allocations failing the memo cannot be stored, so receiveAll answers non-zero and
  // recordsDone stays 0; the next line turns the failures off for the rest of the test.
  startup::failNextAllocations(50);
  EXPECT_NE(receiveAll({wire(WIRE_MEMO, "Memo")}, state), 0);
  startup::failNextAllocations(0);
  EXPECT_EQ(state.recordsDone, 0u);
}

// A free file arrives as header, pieces and end mark and counts as one record; it is written under
// data.FRF with a name from its long name ("Trip plan" gives "Tripplan"), a first line naming it
// and its mark, and each CR turned into a newline.
TEST_F(Receive, FreeFileIsWrittenWholeOrNotAtAll) {
  ::mivora::testing::TempDir dir;
  files::useFreeFileDirectoryOf(dir.file("data.DXA"));
  SentRecord header = wire(WIRE_FREE_FILE, "\x01\tTrip plan", true);
  header.answer = kFreeFileHeaderProduced;
  header.record.freeFileHeader = true;
  TransferState state;
  ASSERT_EQ(receiveAll({header, wire(WIRE_FREE_FILE, "Day one\rDay two"), wire(WIRE_FREE_FILE, "\x1A")}, state), 0);
  EXPECT_EQ(dir.read("data.FRF/Tripplan"), "Name: Trip plan Marked: Y\nDay one\nDay two");
  EXPECT_EQ(state.recordsDone, 1u);
  // Cut off before its end mark: nothing of it stays.
  SentRecord other = header;
  other.record.text = "\x01\tUnfinished";
  // A header and a piece with no end mark leave no "Unfinish" file behind.
  ASSERT_EQ(receiveAll({other, wire(WIRE_FREE_FILE, "Some text")}, state), 0);
  EXPECT_TRUE(dir.read("data.FRF/Unfinish").empty());
  // No fixture destructor resets free-file state in this class, so the test does it.
  files::resetFreeFileState();
}

// endReceive clears the chosen flag of both types set here, the view mode and the duplicates
// policy, but leaves calendar as the current type.
TEST_F(Receive, EndOfTransferClearsTheChoicesAndRefusesDuplicatesAgain) {
  for (std::uint16_t type : {store::TYPE_MEMO, store::TYPE_SCHEDULE}) {
    store::selectType(type);
    store::setChosen(1);
  }
  store::setViewMode(store::VIEW_ONLY_CHOSEN | store::VIEW_ONLY_SELECTED);
  store::setInsertPolicy(store::POLICY_ACCEPT_DUPLICATES);
  store::selectType(store::TYPE_CALENDAR);
  endReceive();
  EXPECT_EQ(store::viewMode(), 0);
  EXPECT_FALSE(store::acceptDuplicates());
  EXPECT_EQ(store::currentTypeCode(), store::TYPE_CALENDAR);
  for (std::uint16_t type : {store::TYPE_MEMO, store::TYPE_SCHEDULE}) {
    store::selectType(type);
    // Starting at 1 makes a getTypeAttribute that leaves chosen untouched fail the check.
    std::uint16_t chosen = 1;
    store::getTypeAttribute(store::ATTR_CHOSEN, chosen);
    EXPECT_EQ(chosen, 0) << std::hex << type;
  }
}

// ---- Capacity --------------------------------------------------------------------

TEST_F(SendOrder, CapacityCheckComparesTheBytesWithTheModel) {
  // An empty store has nothing to send, one 300-byte memo fits and fills bytesTotal, and memos
  // added until the total passes 28854 exceed the model.
  useModel(kRn110);  // 28854 bytes
  TransferState state;
  EXPECT_EQ(checkCapacity(state), CAPACITY_NOTHING_TO_SEND);
  addTo(store::TYPE_MEMO, std::string(300, 'm'));
  EXPECT_EQ(checkCapacity(state), CAPACITY_FITS);
  EXPECT_EQ(state.bytesTotal, store::totalBytes());
  while (store::totalBytes() <= 28854) addTo(store::TYPE_MEMO, std::to_string(store::totalBytes()) + std::string(300, 'm'));
  EXPECT_EQ(checkCapacity(state), CAPACITY_EXCEEDED);
  // The same store fits on RN-X1, which holds more.
  useModel(kRnX1);
  EXPECT_EQ(checkCapacity(state), CAPACITY_FITS);
}

}  // namespace
}  // namespace mivora::link::testing
