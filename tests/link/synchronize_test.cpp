// Synchronize over a pseudo-terminal pair with the organizer simulator: the
// organizer's records are received and merged, and only what it lacks goes
// back; the notes and dialogs are hooks that record what they were shown.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "cpmsrc/string_ids.h"
#include "files/free_file.h"
#include "link/device_fixture.h"
#include "link/link_session.h"
#include "link/synchronize.h"
#include "link/transfer_progress.h"
#include "organizer_line.h"
#include "organizer_sim.h"
#include "support/pty_organizer.h"
#include "platform/paths.h"
#include "platform/serial_pty.h"
#include "platform/serial_termios.h"
#include "pty_store_transfer.h"
#include "store/model_table.h"
#include "support/temp_dir.h"

namespace mivora::link::testing {
namespace {

using store::testing::fields;

// Runs Synchronize against the organizer simulator over a real pseudo-terminal pair. The store
// comes from DeviceStoreTest and the termios port is opened on the pty's slave side. Hooks stand
// in for the dialogs and notes, and each logs its call in calls_.
class SynchronizeTest : public DeviceStoreTest {
 protected:
  // The fixed-day clock stays installed for the whole test; the port is pointed at the slave path,
  // while the simulator's line works on pty_ itself.
  SynchronizeTest() {
    platform::setClock(&dayClock_);
    port_.setDevicePath(pty_.slavePath());
  }
  // Frees whatever transfer state the procedure left and sets the clock back to clock_, so the
  // next test does not see the fixed day.
  ~SynchronizeTest() override {
    freeTransferState();
    platform::setClock(&clock_);
  }

  // The progress dialog without its screen: one transfer with the store's
  // callbacks while the simulator plays the organizer.
  bool progress(TransferState& state, rnsim::SimOptions adjusted) {
    // The simulator's role is derived from the transfer's direction, and the adjusted options are
    // applied to it, such as an abort for the receive run.
    rnsim::SimOptions options =
        mivora::testing::ptyOrganizer(mivora::testing::roleFacing(state.transmit), adjusted);
    rnsim::OrganizerLine line(pty_, options.baud);
    // The organizer runs on its own thread while this thread drives the transfer; the lambda
    // captures organizer_ by reference, so organizer_ must not change until get() returns.
    auto organizer = std::async(std::launch::async, [&] { return rnsim::runOrganizer(line, options, organizer_); });
    DeviceRecordCodec codec;
    int pending = 0;
    {
      // The callbacks and the progress run are destroyed at the end of this block, before the
      // simulator's report is collected.
      StoreRecordCallbacks callbacks(state, codec, model_);
      TransferProgress run(session_, state, rud::STR_ALL_RECORDS);
      run.start(SerialSettings{}, callbacks, codec);
      auto start = std::chrono::steady_clock::now();
      // The cancel check gives up after 60 seconds of real time, so a stalled pty cannot hang the
      // test.
      runTransfer(
          run, [&start] { return std::chrono::steady_clock::now() - start > std::chrono::seconds(60); }, {});
      // A nonzero pending message marks the transfer as failed; 0 means none was left.
      pending = startup::takePending(true);
    }
    rnsim::SimReport report = organizer.get();
    // Only a transmission refreshes received_; after a reception it keeps its earlier value.
    if (state.transmit) received_ = report.received;
    if (pending != 0) {
      messages_.push_back(pending);
      // What the dialog does when it ends with a message during Synchronize.
      if (state.synchronize) store::selectAll(0x10);
      return false;
    }
    oldDataCheck(state, {});
    return true;
  }

  // The organizer now holds what the store holds.
  void organizerTakesTheStore() {
    // Transmits the whole store and makes the organizer hold exactly what arrived, so the next
    // Synchronize starts with both sides alike; received_ is then cleared so later checks see only
    // what Synchronize sends back.
    TransferState state;
    state.transmit = true;
    ASSERT_TRUE(progress(state, {}));
    organizer_ = received_;
    received_ = {};
  }

  // Each hook appends its name to calls_, so tests can compare the order of dialogs and notes. The
  // two dialogs report a cancel when their flag is set. The progress hook runs a real transfer and
  // applies receiveOptions_ only when receiving.
  SynchronizeHooks hooks() {
    SynchronizeHooks h;
    h.receiveDialog = [this](TransferState&) {
      calls_.push_back("receive dialog");
      return !cancelReceiveDialog_;
    };
    h.progressDialog = [this](TransferState& state) {
      calls_.push_back(state.transmit ? "transmit progress" : "receive progress");
      return progress(state, state.transmit ? rnsim::SimOptions{} : receiveOptions_);
    };
    h.highlightNote = [this](const std::vector<std::string>& lines) {
      calls_.push_back("highlight note");
      highlightNote_ = lines;
    };
    h.transmitDialog = [this](TransferState&) {
      calls_.push_back("transmit dialog");
      return !cancelTransmitDialog_;
    };
    h.completionNote = [this](const std::vector<std::string>& lines) {
      calls_.push_back("completion note");
      completionNote_ = lines;
    };
    return h;
  }

  // The texts the organizer received, in order.
  std::vector<std::string> receivedTexts() const {
    std::vector<std::string> texts;
    for (const rnsim::OrganizerCategory& category : received_.categories)
      for (const rnsim::OrganizerRecord& record : category.records) texts.push_back(rnsim::recordText(record));
    return texts;
  }

  // Synchronize is expected to leave no record selected, whichever way it ends.
  std::uint32_t selectedCount() { return store::countRecords(store::COUNT_SELECTED); }

  // Shared data for the failure and cancel tests: telephone, memo and to-do records but no
  // calendar month.
  void populate() {
    addTo(store::TYPE_TELEPHONE, "Alice\t555-0101", true);
    addTo(store::TYPE_TELEPHONE, "Bob\t555-0102");
    addTo(store::TYPE_MEMO, "Shopping\rMilk");
    addTo(store::TYPE_TODO, "Write report");
  }

  FixedDayClock dayClock_;
  platform::SerialPtyPair pty_;
  platform::TermiosSerialPort port_;
  LinkSession session_{port_};
  rnsim::OrganizerData organizer_;
  rnsim::OrganizerData received_;
  // Applied only to the receive transfer, for example abortAtRecord to make the reception fail.
  rnsim::SimOptions receiveOptions_;
  bool cancelReceiveDialog_ = false;
  bool cancelTransmitDialog_ = false;
  std::vector<std::string> calls_;
  // The pending messages of failed transfers, in the order they occurred.
  std::vector<int> messages_;
  std::vector<std::string> highlightNote_;
  std::vector<std::string> completionNote_;
};

// With the organizer holding exactly the store, the reception brings only records already present.
// The transmit dialog is then skipped, and the completion note says nothing needs to be sent.
TEST_F(SynchronizeTest, AnOrganizerHoldingThePcsRecordsGetsNothingBack) {
  ASSERT_TRUE(pty_.ok()) << pty_.failure();
  useModel(kRnX1);
  addTo(store::TYPE_TELEPHONE, "Alice\t555-0101", true);
  addTo(store::TYPE_TELEPHONE, "Bob\t555-0102");
  addTo(store::TYPE_MEMO, "Shopping\rMilk");
  addTo(store::TYPE_TODO, "Write report");
  addTo(store::TYPE_CALENDAR, "2026-06-01\t00000413");
  organizerTakesTheStore();
  // Contents are captured per type so the check below can show that received twins add no second
  // copy.
  std::vector<std::vector<std::string>> before;
  for (std::uint16_t type : {store::TYPE_TELEPHONE, store::TYPE_MEMO, store::TYPE_TODO, store::TYPE_CALENDAR})
    before.push_back(contents(type));

  synchronize(hooks());
  EXPECT_EQ(calls_, (std::vector<std::string>{"receive dialog", "receive progress", "completion note"}))
      << ::testing::PrintToString(receivedTexts());
  EXPECT_EQ(completionNote_, (std::vector<std::string>{"The Synchronize procedure is now complete.",
                                                       "No data needs to be sent back to the RN unit.",
                                                       "Note:  Free File data is never synchronized."}));
  std::vector<std::vector<std::string>> after;
  for (std::uint16_t type : {store::TYPE_TELEPHONE, store::TYPE_MEMO, store::TYPE_TODO, store::TYPE_CALENDAR})
    after.push_back(contents(type));
  EXPECT_EQ(after, before) << "no record twice";
  EXPECT_EQ(selectedCount(), 0u);
  // Synchronize must leave no transfer state behind.
  EXPECT_EQ(transferState(), nullptr);
}

// A month the organizer sent back unchanged is a twin; a month only the PC
// holds goes back, and nothing asks for the organizer's highlights to be
// cleared.
TEST_F(SynchronizeTest, OnlyTheCalendarMonthsTheOrganizerLacksGoBack) {
  ASSERT_TRUE(pty_.ok()) << pty_.failure();
  useModel(kRn420);
  addTo(store::TYPE_CALENDAR, "2026-06-01\t00000413");
  addTo(store::TYPE_CALENDAR, "2026-07-01\t80000001");
  addTo(store::TYPE_MEMO, "Shopping\rMilk");
  organizerTakesTheStore();
  // August is added after the organizer took the store, so it is the one month the organizer
  // lacks.
  addTo(store::TYPE_CALENDAR, "2026-08-01\t00000100");

  synchronize(hooks());
  EXPECT_EQ(calls_, (std::vector<std::string>{"receive dialog", "receive progress", "transmit dialog",
                                              "transmit progress", "completion note"}));
  std::vector<std::string> sentBack;
  for (const rnsim::OrganizerCategory& category : received_.categories)
    for (const rnsim::OrganizerRecord& record : category.records) sentBack.push_back(rnsim::deviceText(category.code, record));
  EXPECT_EQ(sentBack, (std::vector<std::string>{"2026-08-01\t00000100"}));
  EXPECT_EQ(contents(store::TYPE_CALENDAR), (std::vector<std::string>{"2026-06-01\t00000413", "2026-07-01\t80000001",
                                                                      "2026-08-01\t00000100"}));
  EXPECT_EQ(completionNote_, (std::vector<std::string>{"The Synchronize procedure is now complete."}));
  EXPECT_EQ(selectedCount(), 0u);
}

TEST_F(SynchronizeTest, ARecordChangedOnThePcIsSentBackAndTheOrganizersCopyKept) {
  ASSERT_TRUE(pty_.ok()) << pty_.failure();
  useModel(kRn310);
  std::string bob = addTo(store::TYPE_TELEPHONE, "Bob\t555-0102");
  addTo(store::TYPE_TELEPHONE, "Alice\t555-0101");
  addTo(store::TYPE_MEMO, "Shopping\rMilk");
  organizerTakesTheStore();
  store::selectType(store::TYPE_TELEPHONE);
  // Bob is changed after the organizer took him, so the new text is the only record sent back. The
  // organizer's old Bob comes back in the reception and is kept beside it, as the three telephone
  // entries below show.
  ASSERT_EQ(store::updateRecord(bob, "Bob\t555-0199"), store::ST_OK);

  synchronize(hooks());
  EXPECT_EQ(calls_, (std::vector<std::string>{"receive dialog", "receive progress", "transmit dialog",
                                              "transmit progress", "completion note"}));
  EXPECT_EQ(receivedTexts(), (std::vector<std::string>{"Bob\t555-0199"}));
  EXPECT_EQ(contents(store::TYPE_TELEPHONE),
            (std::vector<std::string>{"Alice\t555-0101", "Bob\t555-0102", "Bob\t555-0199"}));
  EXPECT_EQ(completionNote_, (std::vector<std::string>{"The Synchronize procedure is now complete."}));
  EXPECT_EQ(selectedCount(), 0u);
}

// Changing June's highlights makes the merge produce the highlight note and send back every month,
// not only June; the two models differ only in steps 2) and 3) of the note.
TEST_F(SynchronizeTest, MergedHighlightsAskForTheOrganizersToBeClearedAndEveryMonthGoesBack) {
  ASSERT_TRUE(pty_.ok()) << pty_.failure();
  struct Case {
    const char* name;
    int model;
    std::vector<std::string> steps;  // the note's lines 2) and 3)
  };
  const Case cases[] = {
      {"long wording with DATA IN/OUT", kRn310,
       {"2) Press DATA IN/OUT if needed, and press FUNCTION.", "3) Select MULTIPLE MONTH HIGHLIGHT CLEAR."}},
      {"long wording", kRn420, {"2) Press FUNCTION.", "3) Select MULTIPLE MONTH HIGHLIGHT CLEAR."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty store and an empty call log, so the second case does not
    // inherit the first case's months; the hooks overwrite both notes.
    store::resetStore();
    calls_.clear();
    useModel(c.model);
    std::string june = addTo(store::TYPE_CALENDAR, "2026-06-01\t00000013");
    addTo(store::TYPE_CALENDAR, "2026-07-01\t00000001");
    organizerTakesTheStore();
    store::selectType(store::TYPE_CALENDAR);
    ASSERT_EQ(store::updateRecord(june, "2026-06-01\t00000113"), store::ST_OK);

    synchronize(hooks());
    ASSERT_EQ(highlightNote_.size(), 6u);
    EXPECT_EQ(highlightNote_[0], "To make your synchronized calendar highlights appear on the");
    // Elements 3 and 4 of the six lines are steps 2) and 3); elements 0 to 2 are the two heading
    // lines and step 1).
    EXPECT_EQ(std::vector<std::string>(highlightNote_.begin() + 3, highlightNote_.begin() + 5), c.steps);
    EXPECT_EQ(receivedTexts().size(), 2u) << "every month, not only the changed one";
    EXPECT_EQ(contents(store::TYPE_CALENDAR), (std::vector<std::string>{"2026-06-01\t00000113", "2026-07-01\t00000001"}));
    // The last completion line is compared character for character with what the procedure prints.
    EXPECT_EQ(completionNote_.back(),
              "If you did not delete data in the RN unit where instructed,there may still be discrepencies in the data.");
  }
}

TEST_F(SynchronizeTest, FreeFilesAreNeverSynchronized) {
  ASSERT_TRUE(pty_.ok()) << pty_.failure();
  useModel(kRnX1);
  ::mivora::testing::TempDir dir;
  // Free files are kept beside the temp .DXA file; if the organizer's file were ever written, it
  // would appear as sync.FRF/Theirs.
  files::useFreeFileDirectoryOf(dir.file("sync.DXA"));
  {
    // The writer is closed at the end of this block, before scanFreeFiles picks the file up.
    files::FreeFileWriter writer;
    ASSERT_EQ(writer.create("Notes", {}, false, false), files::FREE_OK);
    ASSERT_TRUE(writer.writeText("First\r"));
    ASSERT_TRUE(writer.close());
  }
  files::scanFreeFiles();
  addTo(store::TYPE_MEMO, "Memo on the PC only");
  // The organizer starts with only the free-file category built below, so the PC's memo is the one
  // record it lacks.
  organizer_ = {};
  // The organizer holds a free file of its own.
  rnsim::OrganizerCategory freeFiles{CATEGORY_FREE_FILE, {}};
  rnsim::OrganizerRecord header;
  // Three records: a header with a flag frame and the name Theirs, one content record, and an end
  // record.
  header.frames = {{ADDR_FREE_FILE_FLAG, std::string(1, '\x01') + std::string(1, '\0')}, {ADDR_FREE_FILE_NAME, "Theirs"}};
  rnsim::OrganizerRecord content;
  content.frames = rnsim::textFrames("Text");
  rnsim::OrganizerRecord end;
  end.frames = rnsim::textFrames(std::string(1, '\x1A'));
  freeFiles.records = {header, content, end};
  organizer_.categories.push_back(freeFiles);

  synchronize(hooks());
  EXPECT_TRUE(messages_.empty()) << "the free-file category is refused without a message";
  // Only the PC's memo goes back; the PC's own free file Notes is not among the texts sent.
  EXPECT_EQ(receivedTexts(), (std::vector<std::string>{"Memo on the PC only"}));
  EXPECT_EQ(completionNote_, (std::vector<std::string>{"The Synchronize procedure is now complete.",
                                                       "Note:  Free File data is never synchronized."}));
  EXPECT_FALSE(platform::pathExists(dir.file("sync.FRF/Theirs")));
}

TEST_F(SynchronizeTest, AReceptionThatFailsSendsNothingAndLeavesTheStoreAsItTakesRecords) {
  ASSERT_TRUE(pty_.ok()) << pty_.failure();
  useModel(kRn310);
  populate();
  organizerTakesTheStore();
  addTo(store::TYPE_MEMO, "New on the PC");
  // The simulator aborts at the second record of the reception, so the run ends with
  // ERR_OPERATION_CANCELED and no transmit dialog follows.
  receiveOptions_.abortAtRecord = 2;

  synchronize(hooks());
  EXPECT_EQ(calls_, (std::vector<std::string>{"receive dialog", "receive progress"}));
  EXPECT_EQ(messages_, (std::vector<int>{rud::ERR_OPERATION_CANCELED}));
  EXPECT_EQ(selectedCount(), 0u);
  // Duplicates refused again, twins no longer deselected: a selected
  // record's twin is refused and the record stays selected.
  store::selectType(store::TYPE_MEMO);
  // The memo is marked selected by hand; adding the same text again must be refused as
  // ST_DUPLICATE without clearing the mark.
  std::string line = addTo(store::TYPE_MEMO, "Selected");
  store::setRecordFlags(line, store::REC_SELECTED, store::REC_SELECTED);
  int status = 0;
  add("Selected", &status);
  EXPECT_EQ(status, store::ST_DUPLICATE);
  EXPECT_NE(flagsOf(line) & store::REC_SELECTED, 0);
}

TEST_F(SynchronizeTest, CancellingADialogEndsTheProcedure) {
  ASSERT_TRUE(pty_.ok()) << pty_.failure();
  useModel(kRn310);
  populate();
  organizerTakesTheStore();
  addTo(store::TYPE_MEMO, "New on the PC");
  std::vector<std::string> memosBefore = contents(store::TYPE_MEMO);

  // Cancelling the receive dialog stops before any transfer: only that call is logged, the memos
  // are untouched, and no transfer state remains.
  cancelReceiveDialog_ = true;
  synchronize(hooks());
  EXPECT_EQ(calls_, (std::vector<std::string>{"receive dialog"}));
  EXPECT_EQ(contents(store::TYPE_MEMO), memosBefore);
  EXPECT_EQ(transferState(), nullptr);

  calls_.clear();
  cancelReceiveDialog_ = false;
  // Here the cancel comes at the transmit dialog, after a full reception has already merged the
  // organizer's records.
  cancelTransmitDialog_ = true;
  synchronize(hooks());
  EXPECT_EQ(calls_, (std::vector<std::string>{"receive dialog", "receive progress", "transmit dialog"}))
      << "no completion note after the Transmit dialog's Cancel";
  EXPECT_EQ(contents(store::TYPE_MEMO), memosBefore) << "the received records stay (they were all there already)";
  EXPECT_EQ(selectedCount(), 0u);
}

// The short wording has its own four steps, unlike the long wording in the case loop above; it
// needs no transfer, so it runs without the fixture.
TEST(SynchronizeNotes, ShortWordingModelsGetTheirOwnSteps) {
  std::vector<std::string> lines = highlightNoteLines(kRn110);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "To make your synchronized calendar highlights appear on the",
                       "RN unit, first clear the unit's existing highlights:", "1) Press the CALENDAR button.",
                       "2) Press the FUNC key twice.", "3) Select ALL DELETE.",
                       "4) Enter a month beyond your highlights, such as 2099/12."}));
}

}  // namespace
}  // namespace mivora::link::testing
