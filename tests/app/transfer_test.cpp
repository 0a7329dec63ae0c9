// The Transfer menu's windows: the Transmit dialog's wording, the transfer
// progress dialog driving the link against the organizer simulator on a
// pseudo-terminal, and the messages a failed transfer ends with.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <future>

#include "app/file_commands.h"
#include "app/file_dialog.h"
#include "app/progress_dialog.h"
#include "app/transfer_dialogs.h"
#include "cpmsrc/control_common.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/window_table.h"
#include "app_fixture.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/string_ids.h"
#include "files/data_file.h"
#include "link/device_codec.h"
#include "link/device_store_callbacks.h"
#include "link/device_transfer.h"
#include "link/link_session.h"
#include "link/transfer_progress.h"
#include "../link/looped_cts_port.h"
#include "organizer_line.h"
#include "organizer_sim.h"
#include "support/pty_organizer.h"
#include "platform/serial_pty.h"
#include "platform/serial_termios.h"
#include "settings/options.h"
#include "store/model_table.h"
#include "store/record_types.h"
#include "store/store_api.h"
#include "support/fixed_day_clock.h"

namespace mivora::app::test {
namespace {

class TransferTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    link::setLinkPort(&port_);
  }
  void TearDown() override {
    link::setLinkPort(nullptr);
    link::freeTransferState();
    AppFixture::TearDown();
  }

  // Starts a transmit of the store as the Transmit dialog's OK leaves it,
  // and runs the progress dialog while the simulator receives.
  bool transmitToOrganizer(rnsim::SimOptions adjusted = {}) {
    rnsim::SimOptions options = mivora::testing::ptyOrganizer(rnsim::OrganizerRole::Receive, adjusted);
    platform::setClock(&realClock_);
    rnsim::OrganizerLine line(pty_, options.baud);
    auto organizer = std::async(std::launch::async, [&] { return rnsim::runOrganizer(line, options, {}); });
    link::TransferState* state = link::openTransferState();
    state->transmit = true;
    link::checkCapacity(*state);  // as the Transmit dialog's OK does
    const bool clean = runTransferProgress(appState().mainClient, rud::STR_ALL_RECORDS);
    report_ = organizer.get();
    platform::setClock(&ui.clock());
    return clean;
  }

  // What the link alone gives the organizer for the same store.
  rnsim::OrganizerData transmitThroughLinkAlone() {
    rnsim::SimOptions options;
    options.role = rnsim::OrganizerRole::Receive;
    options.baud = 0;
    platform::setClock(&realClock_);
    rnsim::OrganizerLine line(pty_, options.baud);
    auto organizer = std::async(std::launch::async, [&] { return rnsim::runOrganizer(line, options, {}); });
    link::TransferState state;
    state.transmit = true;
    link::checkCapacity(state);
    {
      link::DeviceRecordCodec codec;
      link::StoreRecordCallbacks callbacks(state, codec, store::selectedModelIndex());
      link::TransferProgress progress(link::linkSession(), state, rud::STR_ALL_RECORDS);
      progress.start(link::SerialSettings{}, callbacks, codec);
      link::runTransfer(progress, [] { return false; }, {});
    }
    rnsim::OrganizerData received = organizer.get().received;
    platform::setClock(&ui.clock());
    return received;
  }

  // Receives what organizer sends with the choices of the Receive dialog.
  bool receiveFromOrganizer(const rnsim::OrganizerData& organizer, const link::ReceivePolicy& policy) {
    rnsim::SimOptions options = mivora::testing::ptyOrganizer(rnsim::OrganizerRole::Send);
    platform::setClock(&realClock_);
    rnsim::OrganizerLine line(pty_, options.baud);
    auto sender = std::async(std::launch::async, [&] { return rnsim::runOrganizer(line, options, organizer); });
    link::TransferState* state = link::openTransferState();
    link::beginReceive(*state, policy);
    const bool clean = runTransferProgress(appState().mainClient, rud::STR_ALL_RECORDS);
    link::endReceive();
    report_ = sender.get();
    platform::setClock(&ui.clock());
    return clean;
  }

  // Runs Synchronize against an organizer holding organizer, the program's
  // progress dialog driving the link; answers what the organizer was sent
  // back, note the closing note's lines.
  rnsim::OrganizerData synchronizeWith(const rnsim::OrganizerData& organizer, std::vector<std::string>& note) {
    rnsim::OrganizerData sentBack;
    link::SynchronizeHooks hooks = synchronizeHooks(appState().mainClient);
    const auto progress = hooks.progressDialog;
    hooks.receiveDialog = [](link::TransferState&) { return true; };
    hooks.transmitDialog = [](link::TransferState&) { return true; };
    hooks.highlightNote = [](const std::vector<std::string>&) {};
    hooks.completionNote = [&note](const std::vector<std::string>& lines) { note = lines; };
    hooks.progressDialog = [&](link::TransferState& state) {
      rnsim::SimOptions options = mivora::testing::ptyOrganizer(mivora::testing::roleFacing(state.transmit));
      rnsim::OrganizerLine line(pty_, options.baud);
      auto sim = std::async(std::launch::async, [&] { return rnsim::runOrganizer(line, options, organizer); });
      const bool clean = progress(state);
      rnsim::SimReport report = sim.get();
      if (state.transmit) sentBack = report.received;
      return clean;
    };
    platform::setClock(&realClock_);
    link::synchronize(hooks);
    platform::setClock(&ui.clock());
    return sentBack;
  }

  // The link waits for bytes another thread sends: its time-outs need the
  // real monotonic clock, not the script's.
  mivora::testing::FixedDayClock realClock_;
  platform::SerialPtyPair pty_;
  // Unpaced, so that the transfers take no longer than their bytes.
  link::testing::LoopedCtsPort port_{pty_.slavePath()};
  rnsim::SimReport report_;
};

// The records of every record type, in type order; free files as the
// folder holds them.
std::vector<std::uint32_t> countsByType() {
  std::vector<std::uint32_t> counts;
  for (std::uint16_t type : {store::TYPE_TELEPHONE, store::TYPE_BUSINESS_CARD, store::TYPE_MEMO, store::TYPE_SCHEDULE,
                             store::TYPE_CALENDAR, store::TYPE_TODO, store::TYPE_FREE_FILE}) {
    store::selectType(type);
    counts.push_back(store::countRecords(0));
  }
  return counts;
}

TEST_F(TransferTest, TransmitOnAnEmptyStoreSaysThereIsNothingToSend) {
  command(rud::CMD_TRANSMIT);
  ASSERT_EQ(reported().size(), 1u);
  EXPECT_EQ(reported()[0], "There is no data to send.");
}

TEST_F(TransferTest, TheTransmitDialogWordsTheStepsForTheModel) {
  openFile(copySample());
  look();
  ui.key(kEsc, 0, 50);
  command(rud::CMD_TRANSMIT);
  ASSERT_EQ(looks().size(), 1u);
  const std::string& shown = looks()[0];
  for (const char* line : {"Transmit", "On both the PC and the RN unit:", "Make sure the cable is connected.",
                           "Turn the RN unit ON.", "Select DATA COMMUNICATION.", "Select RECEIVE.",
                           "Choose OK immediately to begin sending.", "Choose..."}) {
    EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
  }
  const bool shortWording = store::modelHas(store::selectedModelIndex(), store::MODEL_SHORT_KEY_WORDING);
  EXPECT_NE(shown.find(shortWording ? "Press the FUNC key twice." : "Press the FUNCTION key."), std::string::npos)
      << shown;
  EXPECT_EQ(shown.find(shortWording ? "Press the FUNCTION key." : "Press the FUNC key twice."), std::string::npos)
      << shown;
  EXPECT_EQ(link::transferState(), nullptr) << "Cancel frees the transfer block";
  EXPECT_TRUE(reported().empty());
}

// Choose Functions for a transmit with only Telephone and
// "Selected": the two selected phone records are all that arrives.
TEST_F(TransferTest, ChosenSelectedPhoneRecordsAreAllThatIsSent) {
  ASSERT_TRUE(pty_.ok()) << pty_.failure();
  constexpr std::uint16_t kDown = 0x5000;
  constexpr std::uint16_t kSpace = 0x3920;
  constexpr std::uint8_t kAlt = 0x20;
  openFile(copySample());
  store::selectType(store::TYPE_TELEPHONE);
  std::vector<std::string> chosen;
  std::string line = store::nullLine();
  for (int i = 0; i < 2; ++i) {
    std::string text;
    ASSERT_EQ(store::nextRecord(line, &text), store::ST_OK);
    ASSERT_EQ(store::setRecordFlags(line, store::REC_SELECTED, store::REC_SELECTED), store::ST_OK);
    chosen.push_back(text);
  }
  // Choose Functions as the Transmit dialog's "Choose..." runs it.
  for (int i = 0; i < 6; ++i) {  // every function but Telephone unchosen
    ui.key(kDown, 0, 20);
    ui.key(kSpace, 0, 20);
  }
  ui.key(0x1F00, kAlt, 50);  // Alt+S: Selected
  look(100);
  ui.key(kEnter, 0, 50);  // OK
  EXPECT_EQ(runChooseFunctionsDialog(appState().mainClient, kChooseSeveralTypes | kChooseRecordsOffered), rud::DID_OK);
  ASSERT_TRUE(transmitToOrganizer());
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("Choose Functions"), std::string::npos) << looks()[0];
  EXPECT_EQ(report_.outcome, rnsim::SimOutcome::Done) << rnsim::simOutcomeName(report_.outcome);
  std::vector<std::string> arrived;
  for (const rnsim::OrganizerCategory& category : report_.received.categories) {
    EXPECT_EQ(category.code, link::CATEGORY_TELEPHONE);
    for (const rnsim::OrganizerRecord& record : category.records) arrived.push_back(rnsim::recordText(record));
  }
  std::sort(arrived.begin(), arrived.end());
  std::sort(chosen.begin(), chosen.end());
  EXPECT_EQ(arrived, chosen);
  EXPECT_TRUE(reported().empty()) << reported().front();
  link::resetTransferChoices();  // as the Transfer menu's Transmit does at its end
}

// More data than the model holds: the Transmit dialog asks before it sends,
// and Cancel in the question keeps the dialog open.
TEST_F(TransferTest, MoreDataThanTheModelHoldsAsksFirst) {
  constexpr int kSmallestModel = 0;
  settings::optSet(settings::OPT_MODEL, kSmallestModel);
  store::selectType(store::TYPE_MEMO);
  for (int i = 0; i < 80; ++i) {
    std::string line = store::nullLine();
    ASSERT_EQ(store::updateRecord(line, "Memo " + std::to_string(i) + "\r" + std::string(380, 'x')), store::ST_OK);
  }
  ASSERT_GT(store::totalBytes(), store::rnModel(kSmallestModel).capacity);
  look();                 // the Transmit dialog
  ui.key(kEnter, 0, 50);  // OK
  look(300);              // the question
  ui.key(kEsc, 0, 50);    // Cancel in the question
  look(300);              // the Transmit dialog again
  ui.key(kEsc, 0, 50);
  command(rud::CMD_TRANSMIT);
  ASSERT_EQ(looks().size(), 3u);
  EXPECT_NE(looks()[0].find("Choose OK immediately to begin sending."), std::string::npos) << looks()[0];
  for (const char* line : {"Warning", "You are attempting to send more data", "OK", "Cancel"})
    EXPECT_NE(looks()[1].find(line), std::string::npos) << line << "\n" << looks()[1];
  EXPECT_NE(looks()[2].find("Choose OK immediately to begin sending."), std::string::npos) << looks()[2];
  EXPECT_EQ(looks()[2].find("You are attempting"), std::string::npos) << looks()[2];
  EXPECT_EQ(link::transferState(), nullptr) << "Cancel frees the transfer block";
  EXPECT_TRUE(reported().empty()) << reported().front();
}

TEST_F(TransferTest, TheProgressDialogSendsEveryRecordAsTheLinkAloneDoes) {
  ASSERT_TRUE(pty_.ok()) << pty_.failure();
  openFile(copySample());
  // The bar's cells before each step: never full while the link still works
  // (the sample's repeats go as more bytes than the store counts).
  static std::vector<std::size_t> cells;
  cells.clear();
  const rud::MessageHook previous = rud::setMessageHook([](const rud::QueuedMessage& m) {
    if (m.msg == APP_PROGRESS_STEP) cells.push_back(rud::control::windowText(rud::windowFromId(m.hwnd, 294)).size());
  });
  const bool clean = transmitToOrganizer();
  rud::setMessageHook(previous);
  ASSERT_TRUE(clean);
  ASSERT_FALSE(cells.empty());
  EXPECT_GT(*std::max_element(cells.begin(), cells.end()), 0u);
  EXPECT_LT(*std::max_element(cells.begin(), cells.end()), static_cast<std::size_t>(kProgressBarCells));
  EXPECT_EQ(report_.outcome, rnsim::SimOutcome::Done) << rnsim::simOutcomeName(report_.outcome);
  EXPECT_TRUE(reported().empty()) << reported().front();
  EXPECT_EQ(link::transferState(), nullptr);
  EXPECT_GT(report_.received.recordCount(), 0u);
  EXPECT_EQ(report_.received, transmitThroughLinkAlone());
}

// Cancel frees the transfer block of a plain transfer, but not the one
// Synchronize goes on using after its dialogs.
TEST_F(TransferTest, CancelFreesTheTransferBlockOnlyOutsideSynchronize) {
  openFile(copySample());
  struct Case {
    const char* name;
    bool transmit;
    int kind;
    bool kept;
  };
  const Case cases[] = {
      {"plain transmit", true, kTransferPlain, false},
      {"plain receive", false, kTransferPlain, false},
      {"synchronize transmit", true, kTransferSynchronize, true},
      {"synchronize receive", false, kTransferSynchronize, true},
  };
  for (const Case& c : cases) {
    link::TransferState* state = link::openTransferState();
    state->synchronize = c.kind == kTransferSynchronize;
    ui.key(kEsc, 0, 50);
    if (c.transmit) {
      EXPECT_EQ(runTransmitDialog(appState().mainClient, c.kind), rud::DID_CANCEL) << c.name;
    } else {
      link::ReceivePolicy policy;
      std::string comment;
      EXPECT_EQ(runReceiveDialog(appState().mainClient, c.kind, policy, comment), rud::DID_CANCEL) << c.name;
    }
    EXPECT_EQ(link::transferState() == state, c.kept) << c.name;
    if (c.kept) state->recordsDone = 1;  // still the program's to use
    link::freeTransferState();
  }
}

std::vector<std::string> gHelpShown;

// F1 in each transfer dialog shows the topic of its kind and direction.
TEST_F(TransferTest, EachTransferDialogHasItsHelpTopic) {
  constexpr std::uint16_t kF1 = 0x3B00;
  openFile(copySample());
  const rud::ShowHelpHook previous =
      rud::setShowHelpHook([](std::string_view context) { gHelpShown.emplace_back(context); });
  struct Case {
    const char* name;
    bool transmit;
    int kind;
    const char* context;
  };
  const Case cases[] = {
      {"transmit", true, kTransferPlain, "DH_TRAN_XMIT"},
      {"receive", false, kTransferPlain, "DH_TRAN_RECV"},
      {"disk file transmit", true, kTransferDiskFile, "DH_TRFL_XMIT"},
      {"disk file receive", false, kTransferDiskFile, "DH_TRFL_RECV"},
      {"synchronize transmit", true, kTransferSynchronize, "DH_TRAN_UPDAT"},
      {"synchronize receive", false, kTransferSynchronize, "DH_TRAN_UPDAT"},
  };
  for (const Case& c : cases) {
    gHelpShown.clear();
    link::openTransferState()->synchronize = c.kind == kTransferSynchronize;
    ui.key(kF1, 0, 50);
    ui.key(kEsc, 0, 50);
    if (c.transmit) {
      runTransmitDialog(appState().mainClient, c.kind);
    } else {
      link::ReceivePolicy policy;
      std::string comment;
      runReceiveDialog(appState().mainClient, c.kind, policy, comment);
    }
    EXPECT_EQ(gHelpShown, std::vector<std::string>{c.context}) << c.name;
    link::freeTransferState();
  }
  rud::setShowHelpHook(previous);
}

TEST_F(TransferTest, TheReceiveDialogOffersMergeAndRemoveDuplicatesFirst) {
  look();
  ui.key(kEnter, 0, 50);
  link::ReceivePolicy policy;
  policy.merge = false;
  policy.removeDuplicates = false;
  std::string comment;
  EXPECT_EQ(runReceiveDialog(appState().mainClient, kTransferPlain, policy, comment), rud::DID_OK);
  EXPECT_TRUE(policy.merge);
  EXPECT_TRUE(policy.removeDuplicates);
  ASSERT_EQ(looks().size(), 1u);
  const std::string& shown = looks()[0];
  for (const char* line : {"Receive", "Receive Options:", "Merge with Memory", "Replace Memory", "Remove Duplicates",
                           "1) Make sure the cable is connected.", "2) Turn the unit on.", "6) Select ALL DATA ITEMS.",
                           "(For other options see Help.)", "7) Choose OK to prepare to receive."}) {
    EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
  }
  EXPECT_EQ(shown.find("Synchronize procedure"), std::string::npos) << shown;
}

// Receive into an empty store, then again with Remove Duplicates: nothing
// is added the second time, free files included; without it everything
// comes again.
TEST_F(TransferTest, ReceivingIntoAnEmptyStoreAndAgainWithRemoveDuplicates) {
  ASSERT_TRUE(pty_.ok()) << pty_.failure();
  openFile(copySample());
  const std::uint32_t records = store::countRecords(store::COUNT_ALL_TYPES);
  ASSERT_TRUE(transmitToOrganizer());
  const rnsim::OrganizerData organizer = report_.received;
  // The untitled store's free files go into the current folder.
  testing::ScopedCurrentDirectory inTemporaryFolder(dir.path());
  newFileCommand(appState().mainClient);
  ASSERT_EQ(store::countRecords(store::COUNT_ALL_TYPES), 0u);

  ASSERT_TRUE(receiveFromOrganizer(organizer, {}));
  EXPECT_EQ(report_.outcome, rnsim::SimOutcome::Done) << rnsim::simOutcomeName(report_.outcome);
  const std::uint32_t received = store::countRecords(store::COUNT_ALL_TYPES);
  EXPECT_GT(received, 0u);
  EXPECT_GE(received, records) << "repeats arrive as their occurrences";
  EXPECT_EQ(link::transferState(), nullptr);

  const std::vector<std::uint32_t> before = countsByType();
  ASSERT_EQ(before.back(), 1u) << "the sample's free file arrived";
  ASSERT_TRUE(receiveFromOrganizer(organizer, {}));
  EXPECT_EQ(countsByType(), before) << "duplicates are refused";
  EXPECT_TRUE(reported().empty()) << reported().front();

  link::ReceivePolicy keepDuplicates;
  keepDuplicates.removeDuplicates = false;
  ASSERT_TRUE(receiveFromOrganizer(organizer, keepDuplicates));
  const std::vector<std::uint32_t> again = countsByType();
  EXPECT_EQ(again.back(), 2u) << "the free file is kept twice";
  EXPECT_EQ(again.front(), 2 * before.front()) << "the phone records are kept twice";
  EXPECT_TRUE(reported().empty()) << reported().front();
}

// A data file that is not open goes to the organizer as a transmit of the
// same file from memory would send it, and comes back into a new file with
// the typed comment.
TEST_F(TransferTest, DiskFileTransferSendsAFileAndReceivesIntoANewOneWithItsComment) {
  ASSERT_TRUE(pty_.ok()) << pty_.failure();
  const std::string sample = copySample();
  openFile(sample);
  const std::uint32_t records = store::countRecords(store::COUNT_ALL_TYPES);
  ASSERT_TRUE(transmitToOrganizer());
  const rnsim::OrganizerData fromMemory = report_.received;
  newFileCommand(appState().mainClient);

  rnsim::SimOptions options = mivora::testing::ptyOrganizer(rnsim::OrganizerRole::Receive);
  platform::setClock(&realClock_);
  {
    rnsim::OrganizerLine line(pty_, options.baud);
    auto organizer = std::async(std::launch::async, [&] { return rnsim::runOrganizer(line, options, {}); });
    ui.key(kEnter, 0, 50);
    diskFileTransmit(appState().mainClient, sample);
    report_ = organizer.get();
  }
  EXPECT_EQ(report_.outcome, rnsim::SimOutcome::Done) << rnsim::simOutcomeName(report_.outcome);
  EXPECT_EQ(report_.received.recordCount(), fromMemory.recordCount());
  EXPECT_EQ(link::transferState(), nullptr);

  const std::string target = dir.file("FROMRN.DXA");
  options.role = rnsim::OrganizerRole::Send;
  {
    rnsim::OrganizerLine line(pty_, options.baud);
    auto sender = std::async(std::launch::async, [&] { return rnsim::runOrganizer(line, options, fromMemory); });
    ui.type("From the organizer");
    ui.key(kEnter, 0, 50);
    diskFileReceive(appState().mainClient, target);
    report_ = sender.get();
  }
  platform::setClock(&ui.clock());
  EXPECT_EQ(report_.outcome, rnsim::SimOutcome::Done) << rnsim::simOutcomeName(report_.outcome);
  EXPECT_TRUE(reported().empty()) << reported().front();
  std::string description;
  ASSERT_NE(files::DataFile::open(target, &description), nullptr);
  EXPECT_EQ(description, "From the organizer");
  openFile(target);
  EXPECT_GE(store::countRecords(store::COUNT_ALL_TYPES), records);
}

// Synchronize with the program's progress windows: an organizer lacking one
// of the PC's records gets exactly that one back; one holding everything
// gets nothing and the note says so.
TEST_F(TransferTest, SynchronizeSendsBackOnlyWhatTheOrganizerLacks) {
  ASSERT_TRUE(pty_.ok()) << pty_.failure();
  // Phone and memo records: their texts come back from the organizer as
  // they went.
  for (auto [type, text] : {std::pair{store::TYPE_TELEPHONE, "Alice\t555-0101"}, {store::TYPE_TELEPHONE, "Bob\t555-0102"},
                            {store::TYPE_MEMO, "Shopping\rMilk"}}) {
    store::selectType(type);
    std::string line = store::nullLine();
    ASSERT_EQ(store::updateRecord(line, text), store::ST_OK);
  }
  ASSERT_TRUE(transmitToOrganizer());
  const rnsim::OrganizerData everything = report_.received;
  rnsim::OrganizerData lacking = everything;
  ASSERT_FALSE(lacking.categories.empty());
  ASSERT_FALSE(lacking.categories[0].records.empty());
  const std::string missing = rnsim::recordText(lacking.categories[0].records.back());
  lacking.categories[0].records.pop_back();

  struct Case {
    const char* name;
    const rnsim::OrganizerData* organizer;
    std::size_t sentBack;
    const char* noteLine;
  };
  const Case cases[] = {
      {"lacks one", &lacking, 1, "The Synchronize procedure is now complete."},
      {"holds everything", &everything, 0, "No data needs to be sent back to the RN unit."},
  };
  for (const Case& c : cases) {
    std::vector<std::string> note;
    const rnsim::OrganizerData sentBack = synchronizeWith(*c.organizer, note);
    EXPECT_EQ(sentBack.recordCount(), c.sentBack) << c.name;
    if (c.sentBack == 1) {
      ASSERT_FALSE(sentBack.categories.empty()) << c.name;
      EXPECT_EQ(rnsim::recordText(sentBack.categories[0].records.at(0)), missing) << c.name;
    }
    EXPECT_NE(std::find(note.begin(), note.end(), std::string(c.noteLine)), note.end()) << c.name;
    EXPECT_EQ(link::transferState(), nullptr) << c.name;
    EXPECT_TRUE(reported().empty()) << c.name << ": " << reported().front();
  }
}

// Every record of the sample (repeats the organizer keeps as tagged
// appointments, weekly reminders it repeats itself, plain appointments with
// and without alarms, to-dos done and not) is recognised in what the
// organizer sends back, so only what it lacks goes back to it and nothing it
// sent is added twice.
TEST_F(TransferTest, SynchronizeRecognisesEveryRecordOfTheSampleTheOrganizerHolds) {
  ASSERT_TRUE(pty_.ok()) << pty_.failure();
  openFile(copySample());
  const std::vector<std::uint32_t> before = countsByType();
  ASSERT_TRUE(transmitToOrganizer());
  const rnsim::OrganizerData everything = report_.received;

  struct Case {
    const char* name;
    std::uint16_t lacking;  // the category of the record the organizer lacks; 0 for none
  };
  const Case cases[] = {
      {"holds everything", 0},
      {"lacks a repeat's occurrence", link::CATEGORY_APPOINTMENT},
      {"lacks the weekly reminder", link::CATEGORY_WEEKDAY_REMINDER},
      {"lacks a to-do", link::CATEGORY_TODO},
  };
  for (const Case& c : cases) {
    rnsim::OrganizerData organizer = everything;
    rnsim::OrganizerRecord missing;
    for (rnsim::OrganizerCategory& category : organizer.categories) {
      if (category.code != c.lacking) continue;
      ASSERT_FALSE(category.records.empty()) << c.name;
      missing = category.records.front();
      category.records.erase(category.records.begin());
    }
    std::vector<std::string> note;
    const rnsim::OrganizerData sentBack = synchronizeWith(organizer, note);
    std::string shown;
    for (const rnsim::OrganizerCategory& category : sentBack.categories)
      for (const rnsim::OrganizerRecord& record : category.records)
        shown += rnsim::escapeBytes(rnsim::deviceText(category.code, record)) + "\n";
    if (c.lacking == 0) {
      EXPECT_EQ(sentBack.recordCount(), 0u) << c.name << ": " << shown;
      EXPECT_NE(std::find(note.begin(), note.end(), std::string("No data needs to be sent back to the RN unit.")),
                note.end())
          << c.name;
    } else {
      ASSERT_EQ(sentBack.recordCount(), 1u) << c.name << ": " << shown;
      EXPECT_EQ(sentBack.categories.back().code, c.lacking) << c.name;
      EXPECT_EQ(sentBack.categories.back().records.at(0), missing) << c.name << ": " << shown;
      EXPECT_EQ(std::find(note.begin(), note.end(), std::string("No data needs to be sent back to the RN unit.")),
                note.end())
          << c.name;
    }
    EXPECT_EQ(countsByType(), before) << c.name << ": nothing the organizer sent was new";
    EXPECT_TRUE(reported().empty()) << c.name << ": " << reported().front();
  }
}

// A filter that hides records in a view hides them from nothing in
// Synchronize: the hidden ones the organizer lacks go back to it, the note
// never says nothing had to be sent, and the filter stays on with no record
// left selected.
TEST_F(TransferTest, SynchronizeSendsBackRecordsAFilterHides) {
  ASSERT_TRUE(pty_.ok()) << pty_.failure();
  for (const char* text : {"Alice\t555-0101", "Bob\t555-0102", "Carol\t555-0103"}) {
    store::selectType(store::TYPE_TELEPHONE);
    std::string line = store::nullLine();
    ASSERT_EQ(store::updateRecord(line, text), store::ST_OK);
  }
  ASSERT_TRUE(transmitToOrganizer());
  const rnsim::OrganizerData everything = report_.received;
  ASSERT_EQ(everything.recordCount(), 3u);
  store::selectType(store::TYPE_TELEPHONE);
  store::SearchSpec criterion;
  criterion.text = "Alice";
  ASSERT_EQ(store::filterOp(store::FILTER_ADD, &criterion), store::ST_OK);
  ASSERT_EQ(store::countRecords(store::COUNT_VISIBLE), 1u);

  struct Case {
    const char* name;
    std::vector<std::string> organizerHolds;
    std::vector<std::string> sentBack;
  };
  const Case cases[] = {
      {"lacks one hidden record", {"Alice", "Carol"}, {"Bob"}},
      {"holds only the shown record", {"Alice"}, {"Bob", "Carol"}},
  };
  for (const Case& c : cases) {
    rnsim::OrganizerData organizer = everything;
    auto& records = organizer.categories.at(0).records;
    std::erase_if(records, [&](const rnsim::OrganizerRecord& record) {
      const std::string name = rnsim::recordText(record).substr(0, rnsim::recordText(record).find('\t'));
      return std::find(c.organizerHolds.begin(), c.organizerHolds.end(), name) == c.organizerHolds.end();
    });
    std::vector<std::string> note;
    const rnsim::OrganizerData sentBack = synchronizeWith(organizer, note);
    std::vector<std::string> names;
    for (const rnsim::OrganizerCategory& category : sentBack.categories)
      for (const rnsim::OrganizerRecord& record : category.records) {
        const std::string text = rnsim::recordText(record);
        names.push_back(text.substr(0, text.find('\t')));
      }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.sentBack) << c.name;
    EXPECT_FALSE(note.empty()) << c.name;
    EXPECT_EQ(std::find(note.begin(), note.end(), std::string("No data needs to be sent back to the RN unit.")),
              note.end())
        << c.name;
    store::selectType(store::TYPE_TELEPHONE);
    std::uint16_t on = 0;
    store::getTypeAttribute(store::ATTR_FILTER_ON, on);
    EXPECT_NE(on, 0) << c.name << ": the filter is on again";
    EXPECT_EQ(store::countRecords(store::COUNT_VISIBLE), 1u) << c.name;
    EXPECT_EQ(store::countRecords(store::COUNT_ALL_TYPES | store::COUNT_SELECTED), 0u)
        << c.name << ": no record stays selected";
    EXPECT_EQ(store::countRecords(0), 3u) << c.name;
    EXPECT_TRUE(reported().empty()) << c.name << ": " << reported().front();
  }
}

TEST_F(TransferTest, AnOrganizerThatAbortsEndsWithTheCancelMessage) {
  ASSERT_TRUE(pty_.ok()) << pty_.failure();
  openFile(copySample());
  rnsim::SimOptions options;
  options.abortAtRecord = 2;
  EXPECT_FALSE(transmitToOrganizer(options));
  ASSERT_EQ(reported().size(), 1u);
  EXPECT_EQ(reported()[0], "The operation was canceled.  The data may be incomplete.");
  EXPECT_EQ(link::transferState(), nullptr);
}

TEST_F(TransferTest, APortThatCannotBeOpenedNamesTheDeviceAndTheReason) {
  openFile(copySample());
  const std::string missing = dir.file("ttyNOWHERE");
  platform::TermiosSerialPort nowhere;
  nowhere.setDevicePath(missing);
  link::setLinkPort(&nowhere);
  link::openTransferState()->transmit = true;
  platform::setClock(&realClock_);
  EXPECT_FALSE(runTransferProgress(appState().mainClient, rud::STR_ALL_RECORDS));
  platform::setClock(&ui.clock());
  link::setLinkPort(&port_);
  ASSERT_EQ(reported().size(), 1u);
  EXPECT_NE(reported()[0].find("Unable to initialize the serial port."), std::string::npos) << reported()[0];
  EXPECT_NE(reported()[0].find(missing), std::string::npos) << reported()[0];
}

}  // namespace
}  // namespace mivora::app::test
