// End to end: the Transfer menu of mivora in tmux, with the organizer
// simulator on a pseudo-terminal that MIVORA_COM1 names.  Ctrl+T sends the
// sample file's records as "diruru transmit" sends the file; Ctrl+R into an
// empty store and Save As give the file "diruru receive" makes of the same
// organizer.  The other flows (selected records, the capacity question,
// duplicates and Replace Memory, the organizer's faults, Synchronize, Disk
// File Transfer) run on small data files made with "diruru import": at the
// PC's pacing on a pseudo-terminal every record costs time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/mivora_in_tmux.h"
#include "support/temp_dir.h"
#include "support/tmux_server.h"

namespace mivora {
namespace {

using testing::contains;
using testing::programDir;
using testing::runCommand;

// The records of an organizer's line file, each with its category, in order:
// the store sends some kinds newest first, a data file in its own order.
std::vector<std::string> recordsOf(const std::string& lineFile) {
  std::vector<std::string> records;
  std::string category;
  std::size_t at = 0;
  while (at < lineFile.size()) {
    std::size_t end = lineFile.find('\n', at);
    if (end == std::string::npos) end = lineFile.size();
    const std::string line = lineFile.substr(at, end - at);
    at = end + 1;
    if (line.starts_with("category")) {
      category = line;
    } else if (line.starts_with("record")) {
      records.push_back(category + "\n" + line);
    } else if (!records.empty()) {
      records.back() += "\n" + line;
    }
  }
  std::sort(records.begin(), records.end());
  return records;
}

class TransferInTmux : public testing::MivoraInTmuxTest {
 protected:
  // mivora on file (none: an empty store) with COM1 at the organizer's
  // device; the model question answered with model (a letter).
  void start(const std::string& file, char model = 'n') {
    launch({.environment = "export MIVORA_COM1=" + testing::quoted(dir_.file("organizer")),
            .columns = 100,
            .rows = 30,
            .arguments = "-n " + file});
    ASSERT_NO_FATAL_FAILURE(chooseModel(model));
  }

  // rnsim playing the organizer on link (a name in the test folder) with
  // words; its exit status and messages once it ends.
  std::future<std::string> organizer(const std::string& link, const std::string& words) {
    std::filesystem::remove(dir_.file(link));
    auto ended = std::async(std::launch::async, [this, link, words] {
      return runCommand("cd '" + dir_.path() + "' && '" + programDir() + "/rnsim' " + words +
                        " --baud 0 --wait 60 --link " + link + " 2>&1; echo status=$?");
    });
    tmux_.waitFor([&] { return std::filesystem::exists(dir_.file(link)); });
    return ended;
  }

  // diruru's output followed by "status=" and its exit status.
  std::string diruru(const std::string& words) const {
    return runCommand("cd " + testing::quoted(dir_.path()) + " && " + testing::quoted(programDir() + "/diruru") + " " +
                      words + " 2>&1; echo status=$?");
  }

  // A transfer of the sample's size at the PC's pacing on a line without
  // modem signals takes longer than one wait.
  bool waitLongForGone(const std::string& text) const {
    for (int i = 0; i < 6; ++i)
      if (tmux_.waitForGone(text)) return true;
    return false;
  }

  // A data file (model N) of phone records made by "diruru import" from
  // vCards, one for each "Last;First" name.
  void phoneFile(const std::string& name, std::initializer_list<const char*> people, char model = 'N') {
    std::string cards;
    for (const char* person : people) {
      const std::string n = person;
      const std::string full = n.substr(n.find(';') + 1) + " " + n.substr(0, n.find(';'));
      // The number goes with the name, whichever file the person is in.
      const std::string number = std::to_string(100 + (n[0] - 'A'));
      cards += "BEGIN:VCARD\nVERSION:3.0\nN:" + n + ";;;\nFN:" + full + "\nTEL:555-0" + number + "\nEND:VCARD\n";
    }
    writeAndImport(name, cards, model);
  }
  void writeAndImport(const std::string& name, const std::string& cards, char model) {
    dir_.write(name + ".vcf", cards);
    const std::string report = diruru("import " + name + ".DXA --from vcard --model " + std::string(1, model) + " " +
                                      name + ".vcf");
    ASSERT_TRUE(contains(report, "status=0")) << report;
  }
  // The records of a data file as "diruru list" shows them.
  std::string listed(const std::string& file) { return diruru("list " + file + " --model N"); }
  // The counts by record type and in all, as "diruru info" gives them.
  std::string counts(const std::string& file) {
    const std::string info = diruru("info " + file + " --model N");
    const std::size_t from = info.find("Telephone");
    return from == std::string::npos ? info : info.substr(from);
  }
  // Save As of the untitled store under name (no extension); the title
  // shows the name unless something else is to follow at once.
  void saveAs(const std::string& name, bool titled = true) {
    keys("C-s");
    ASSERT_TRUE(shows("Save As")) << tmux_.screen();
    keys("End");
    for (int i = 0; i < 3; ++i) keys("BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace");
    text(name);
    keys("Enter");
    ASSERT_TRUE(tmux_.waitFor([&] { return std::filesystem::exists(dir_.file(name + ".DXA")); })) << tmux_.screen();
    if (titled) {
      ASSERT_TRUE(shows(dir_.file(name + ".DXA"))) << tmux_.screen();
    }
  }
  // The screen with the blanks and the frame and box characters (U+2500 to
  // U+259F) at each line's end dropped.
  std::string screenLines() const {
    const auto boxAtEnd = [](const std::string& line) {
      if (line.size() < 3) return false;
      const auto lead = static_cast<unsigned char>(line[line.size() - 3]);
      const auto second = static_cast<unsigned char>(line[line.size() - 2]);
      return lead == 0xE2 && second >= 0x94 && second <= 0x96;
    };
    std::string lines;
    std::size_t at = 0;
    const std::string all = tmux_.screen();
    while (at < all.size()) {
      std::size_t end = all.find('\n', at);
      if (end == std::string::npos) end = all.size();
      std::string line = all.substr(at, end - at);
      at = end + 1;
      for (;;) {
        if (line.ends_with(" ")) {
          line.pop_back();
        } else if (boxAtEnd(line)) {
          line.erase(line.size() - 3);
        } else {
          break;
        }
      }
      lines += line + "\n";
    }
    return lines;
  }
  // The program still answers: Receive chosen from the Transfer menu shows
  // its dialog, and Cancel closes it.
  void menuStillAnswers() {
    keys("M-t");
    ASSERT_TRUE(shows("Disk File Transfer...")) << tmux_.screen();
    keys("r");
    ASSERT_TRUE(shows("Merge with Memory")) << tmux_.screen();
    keys("Escape");
    ASSERT_TRUE(gone("Merge with Memory")) << tmux_.screen();
  }
};

TEST_F(TransferInTmux, TransmitSendsWhatDiruruSendsOfTheSameFile) {
  auto fromMivora = organizer("organizer", "receive --out fromMivora.txt");
  ASSERT_NO_FATAL_FAILURE(start("sample.DXA"));
  ASSERT_TRUE(tmux_.waitForText(dir_.file("sample.DXA"))) << tmux_.screen();
  keys("C-t");
  ASSERT_TRUE(tmux_.waitForText("Choose OK immediately to begin sending.")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForText("Transmission Progress")) << tmux_.screen();
  ASSERT_TRUE(waitLongForGone("Transmission Progress")) << tmux_.screen();
  EXPECT_FALSE(contains(tmux_.screen(), "canceled")) << tmux_.screen();
  EXPECT_FALSE(contains(tmux_.screen(), "not responding")) << tmux_.screen();
  EXPECT_TRUE(contains(fromMivora.get(), "status=0"));

  auto fromDiruru = organizer("organizer2", "receive --out fromDiruru.txt");
  EXPECT_TRUE(contains(diruru("transmit sample.DXA --model N --port organizer2"), "status=0"));
  EXPECT_TRUE(contains(fromDiruru.get(), "status=0"));
  const std::string sent = dir_.read("fromMivora.txt");
  EXPECT_TRUE(contains(sent, "category")) << sent;
  EXPECT_EQ(recordsOf(sent), recordsOf(dir_.read("fromDiruru.txt")));

  // Still running: the menu answers.
  keys("C-t");
  ASSERT_TRUE(tmux_.waitForText("Choose OK immediately to begin sending.")) << tmux_.screen();
  keys("Escape");
  ASSERT_TRUE(tmux_.waitForGone("Choose OK immediately to begin sending.")) << tmux_.screen();
}

TEST_F(TransferInTmux, ReceiveIntoAnEmptyStoreGivesWhatDiruruReceives) {
  auto sending = organizer("organizer", "send --data sample.DXA --model 11");
  ASSERT_NO_FATAL_FAILURE(start(""));
  keys("C-r");
  ASSERT_TRUE(tmux_.waitForText("Merge with Memory")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForText("Receive Progress")) << tmux_.screen();
  ASSERT_TRUE(waitLongForGone("Receive Progress")) << tmux_.screen();
  EXPECT_TRUE(contains(sending.get(), "status=0"));
  EXPECT_FALSE(contains(tmux_.screen(), "canceled")) << tmux_.screen();

  keys("C-s");
  ASSERT_TRUE(tmux_.waitForText("Save As")) << tmux_.screen();
  keys("End");
  for (int i = 0; i < 3; ++i) keys("BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace");
  text("fromMivora");
  keys("Enter");
  ASSERT_TRUE(tmux_.waitFor([&] { return std::filesystem::exists(dir_.file("fromMivora.DXA")); })) << tmux_.screen();
  ASSERT_TRUE(tmux_.waitForText(dir_.file("fromMivora.DXA"))) << tmux_.screen();

  auto again = organizer("organizer2", "send --data sample.DXA --model 11");
  EXPECT_TRUE(contains(diruru("receive fromDiruru.DXA --model N --port organizer2"), "status=0"));
  EXPECT_TRUE(contains(again.get(), "status=0"));
  const std::string listed = diruru("list fromMivora.DXA --model N");
  EXPECT_TRUE(contains(listed, "Abernathy, Clara")) << listed;
  EXPECT_TRUE(contains(listed, "Put out the recycling bins")) << listed;
  EXPECT_EQ(listed, diruru("list fromDiruru.DXA --model N"));
}

// Two phone records selected, Choose... → Selected: only those two arrive.
TEST_F(TransferInTmux, ChooseSelectedSendsOnlyTheSelectedRecords) {
  ASSERT_NO_FATAL_FAILURE(phoneFile("phones", {"Adams;Alice", "Brown;Bob", "Clark;Carol"}));
  ASSERT_NO_FATAL_FAILURE(start("phones.DXA"));
  ASSERT_TRUE(shows("phones.DXA: Telephone")) << tmux_.screen();
  keys("Space Down Down Space");
  ASSERT_TRUE(shows("bytes in 2 records")) << tmux_.screen();
  auto organizer = this->organizer("organizer", "receive --out sent.DXA");
  keys("C-t");
  ASSERT_TRUE(shows("Choose OK immediately to begin sending.")) << tmux_.screen();
  keys("M-h");
  ASSERT_TRUE(shows("Choose Functions")) << tmux_.screen();
  keys("M-s");
  ASSERT_TRUE(shows("(x) Selected")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(gone("Choose Functions")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(shows("Transmitting selected records.")) << tmux_.screen();
  ASSERT_TRUE(gone("Transmission Progress")) << tmux_.screen();
  EXPECT_TRUE(contains(organizer.get(), "status=0"));
  EXPECT_FALSE(contains(tmux_.screen(), "canceled")) << tmux_.screen();

  ASSERT_NO_FATAL_FAILURE(phoneFile("expected", {"Adams;Alice", "Clark;Carol"}));
  const std::string sent = listed("sent.DXA");
  EXPECT_TRUE(contains(sent, "Adams, Alice")) << sent;
  EXPECT_EQ(sent, listed("expected.DXA"));
}

// More than the smallest model holds: OK asks before anything is sent, and
// Cancel there keeps the Transmit dialog.  After File New the store is
// empty and Ctrl+T says so instead of showing the dialog.
TEST_F(TransferInTmux, TooMuchDataAsksFirstAndAnEmptyStoreHasNothingToSend) {
  std::string cards;
  for (int i = 0; i < 1200; ++i) {  // 26 bytes each, beyond model A's 28854
    const std::string n = std::to_string(1000 + i);
    cards += "BEGIN:VCARD\nVERSION:3.0\nN:Person" + n + ";Pat;;;\nFN:Pat Person" + n + "\nTEL:555-" + n +
             "\nEND:VCARD\n";
  }
  ASSERT_NO_FATAL_FAILURE(writeAndImport("big", cards, 'A'));
  ASSERT_NO_FATAL_FAILURE(start("big.DXA", 'a'));
  ASSERT_TRUE(shows("big.DXA: Telephone")) << tmux_.screen();
  keys("C-t");
  ASSERT_TRUE(shows("Choose OK immediately to begin sending.")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(shows("You are attempting to send more data")) << tmux_.screen();
  EXPECT_TRUE(contains(tmux_.screen(), "Warning")) << tmux_.screen();
  keys("Escape");
  ASSERT_TRUE(gone("You are attempting to send more data")) << tmux_.screen();
  EXPECT_TRUE(contains(tmux_.screen(), "Choose OK immediately to begin sending.")) << tmux_.screen();
  keys("Escape");
  ASSERT_TRUE(gone("Choose OK immediately to begin sending.")) << tmux_.screen();

  keys("M-f");
  keys("n");
  ASSERT_TRUE(gone("big.DXA")) << tmux_.screen();
  keys("C-t");
  ASSERT_TRUE(shows("There is no data to send.")) << tmux_.screen();
  EXPECT_FALSE(contains(tmux_.screen(), "Choose OK immediately")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(gone("There is no data to send.")) << tmux_.screen();
  ASSERT_NO_FATAL_FAILURE(menuStillAnswers());
}

// The same records received twice with Remove Duplicates ticked are kept
// once; Replace Memory on the unsaved result offers to save it first, and
// afterwards memory holds only what came.
TEST_F(TransferInTmux, RemoveDuplicatesKeepsTheCountsAndReplaceMemoryOffersToSave) {
  ASSERT_NO_FATAL_FAILURE(phoneFile("held", {"Adams;Alice", "Brown;Bob", "Clark;Carol"}));
  ASSERT_NO_FATAL_FAILURE(start(""));
  for (int i = 0; i < 2; ++i) {
    auto sending = organizer("organizer", "send --data held.DXA --model 11");
    keys("C-r");
    ASSERT_TRUE(shows("Merge with Memory")) << tmux_.screen();
    // Ticked, and the organizer's steps one a line.
    for (const char* line : {"[x] Remove Duplicates", "3) Press the FUNCTION key.\n",
                             "4) Select DATA COMMUNICATION.\n", "5) Select TRANSMIT (SEND).\n"}) {
      EXPECT_TRUE(contains(screenLines(), line)) << line << "\n" << tmux_.screen();
    }
    keys("Enter");
    ASSERT_TRUE(shows("Receive Progress")) << tmux_.screen();
    ASSERT_TRUE(gone("Receive Progress")) << tmux_.screen();
    EXPECT_TRUE(contains(sending.get(), "status=0")) << i;
    EXPECT_FALSE(contains(tmux_.screen(), "canceled")) << tmux_.screen();
  }

  auto sending = organizer("organizer", "send --data held.DXA --model 11");
  keys("C-r");
  ASSERT_TRUE(shows("Merge with Memory")) << tmux_.screen();
  keys("M-r");
  keys("Enter");
  ASSERT_TRUE(shows("There is unsaved data. Do you wish to save it")) << tmux_.screen();
  keys("y");
  // Saved, memory is emptied and the receive begins.
  ASSERT_NO_FATAL_FAILURE(saveAs("twice", false));
  ASSERT_TRUE(shows("Untitled")) << tmux_.screen();
  ASSERT_TRUE(gone("Receive Progress")) << tmux_.screen();
  EXPECT_TRUE(contains(sending.get(), "status=0"));
  EXPECT_EQ(counts("twice.DXA"), counts("held.DXA"));
  ASSERT_NO_FATAL_FAILURE(saveAs("replaced"));
  EXPECT_EQ(counts("replaced.DXA"), counts("held.DXA"));
  EXPECT_EQ(listed("replaced.DXA"), listed("held.DXA"));
}

// Each fault ends the transfer with its message (a damaged frame is sent
// again and costs nothing), and the program goes on.
TEST_F(TransferInTmux, OrganizerFaultsEndWithTheirMessages) {
  ASSERT_NO_FATAL_FAILURE(phoneFile("phones", {"Adams;Alice", "Brown;Bob", "Clark;Carol"}));
  struct Case {
    const char* name;
    const char* organizer;  // rnsim's words; null: nothing on the port
    bool transmit;
    // The message as the box breaks it into lines; empty: none.
    std::vector<std::string> message;
  };
  const std::vector<std::string> canceled = {"The operation was canceled.  The data may be", "incomplete."};
  const Case cases[] = {
      {"aborts while receiving", "receive --abort-at record:2", true, canceled},
      {"aborts while sending", "send --data phones.DXA --model 11 --abort-at record:2", false, canceled},
      {"answers a record with the error byte", "receive --error-at record:2", true,
       {"An error occurred while transmitting."}},
      {"sends the error byte", "send --data phones.DXA --model 11 --error-at record:2", false, canceled},
      {"damages a frame it receives", "receive --damage-frame 2 --out got.DXA", true, {}},
      {"damages a frame it sends", "send --data phones.DXA --model 11 --damage-frame 2", false, {}},
      {"port that does not exist", nullptr, true, {"Unable to initialize the serial port.", "organizer"}},
  };
  ASSERT_NO_FATAL_FAILURE(start("phones.DXA"));
  ASSERT_TRUE(shows("phones.DXA: Telephone")) << tmux_.screen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::future<std::string> organizer;
    if (c.organizer != nullptr) {
      organizer = this->organizer("organizer", c.organizer);
    } else {
      std::filesystem::remove(dir_.file("organizer"));
    }
    keys(c.transmit ? "C-t" : "C-r");
    ASSERT_TRUE(shows(c.transmit ? "Choose OK immediately to begin sending." : "Merge with Memory"))
        << tmux_.screen();
    keys("Enter");
    const std::string progress = c.transmit ? "Transmission Progress" : "Receive Progress";
    if (!c.message.empty()) {
      ASSERT_TRUE(shows(c.message[0])) << tmux_.screen();
      for (const std::string& line : c.message) EXPECT_TRUE(contains(tmux_.screen(), line)) << line;
      EXPECT_FALSE(contains(tmux_.screen(), progress)) << tmux_.screen();
      keys("Enter");
      ASSERT_TRUE(gone(c.message[0])) << tmux_.screen();
    } else {
      ASSERT_TRUE(shows(progress)) << tmux_.screen();
      ASSERT_TRUE(gone(progress)) << tmux_.screen();
      EXPECT_FALSE(contains(tmux_.screen(), "canceled")) << tmux_.screen();
      EXPECT_FALSE(contains(tmux_.screen(), "An error occurred")) << tmux_.screen();
    }
    if (organizer.valid()) {
      const std::string report = organizer.get();
      EXPECT_TRUE(contains(report, c.message.empty() ? "status=0" : "status=1")) << report;
      if (c.message.empty()) {
        EXPECT_TRUE(contains(report, "resends 1")) << report;
      }
    }
    ASSERT_NO_FATAL_FAILURE(menuStillAnswers());
  }
  EXPECT_EQ(listed("got.DXA"), listed("phones.DXA"));
}

// An organizer that never answers: the PC gives up on its hellos.
TEST_F(TransferInTmux, ASilentOrganizerIsNotResponding) {
  ASSERT_NO_FATAL_FAILURE(phoneFile("phones", {"Adams;Alice"}));
  ASSERT_NO_FATAL_FAILURE(start("phones.DXA"));
  ASSERT_TRUE(shows("phones.DXA: Telephone")) << tmux_.screen();
  keys("C-t");
  ASSERT_TRUE(shows("Choose OK immediately to begin sending.")) << tmux_.screen();
  // It ends once the line has been quiet that long, after the PC gave up.
  auto organizer = this->organizer("organizer", "receive --silent --timeout 2");
  keys("Enter");
  ASSERT_TRUE(shows("Transmission Progress")) << tmux_.screen();
  EXPECT_TRUE(contains(tmux_.screen(), "0          25%         50%         75%         100%")) << tmux_.screen();
  ASSERT_TRUE(waitLongForGone("Transmission Progress")) << tmux_.screen();
  ASSERT_TRUE(shows("The RN unit is not responding.")) << tmux_.screen();
  EXPECT_TRUE(contains(tmux_.screen(), "Please make sure the cable is securely connected.")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(gone("The RN unit is not responding.")) << tmux_.screen();
  organizer.get();
  ASSERT_NO_FATAL_FAILURE(menuStillAnswers());
}

// Synchronize against an organizer lacking one record sends back exactly
// that one; against one holding everything nothing goes back.
TEST_F(TransferInTmux, SynchronizeSendsBackOnlyWhatTheOrganizerLacks) {
  ASSERT_NO_FATAL_FAILURE(phoneFile("phones", {"Adams;Alice", "Brown;Bob", "Clark;Carol"}));
  ASSERT_NO_FATAL_FAILURE(phoneFile("lacking", {"Adams;Alice", "Brown;Bob"}));
  ASSERT_NO_FATAL_FAILURE(start("phones.DXA"));
  ASSERT_TRUE(shows("phones.DXA: Telephone")) << tmux_.screen();

  auto sending = organizer("organizer", "send --data lacking.DXA --model 11");
  keys("C-y");
  ASSERT_TRUE(shows("You are starting the Synchronize procedure.")) << tmux_.screen();
  for (const char* line : {"walks you through a receive and transmit process that\n",
                           "reconciles any differences between the currently loaded PC file\n", "and the RN unit.\n"}) {
    EXPECT_TRUE(contains(screenLines(), line)) << line << "\n" << tmux_.screen();
  }
  keys("Enter");
  ASSERT_TRUE(shows("Receive Progress")) << tmux_.screen();
  ASSERT_TRUE(shows("Choose OK immediately to begin sending.")) << tmux_.screen();
  EXPECT_TRUE(contains(sending.get(), "status=0"));
  auto receiving = organizer("organizer", "receive --out back.DXA");
  keys("Enter");
  ASSERT_TRUE(shows("The Synchronize procedure is now complete.")) << tmux_.screen();
  EXPECT_FALSE(contains(tmux_.screen(), "No data needs to be sent back to the RN unit.")) << tmux_.screen();
  EXPECT_TRUE(contains(receiving.get(), "status=0"));
  keys("Enter");
  ASSERT_TRUE(gone("The Synchronize procedure is now complete.")) << tmux_.screen();
  ASSERT_NO_FATAL_FAILURE(phoneFile("expected", {"Clark;Carol"}));
  EXPECT_EQ(listed("back.DXA"), listed("expected.DXA"));

  sending = organizer("organizer", "send --data phones.DXA --model 11");
  keys("C-y");
  ASSERT_TRUE(shows("You are starting the Synchronize procedure.")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(shows("The Synchronize procedure is now complete.")) << tmux_.screen();
  EXPECT_TRUE(contains(tmux_.screen(), "No data needs to be sent back to the RN unit.")) << tmux_.screen();
  EXPECT_TRUE(contains(sending.get(), "status=0"));
  keys("Enter");
  ASSERT_TRUE(gone("The Synchronize procedure is now complete.")) << tmux_.screen();
  ASSERT_NO_FATAL_FAILURE(menuStillAnswers());
}

// Disk File Transfer sends a file that is not the open one, and receives
// into a new file that carries the typed comment.
TEST_F(TransferInTmux, DiskFileTransferSendsAFileAndReceivesIntoANewOne) {
  ASSERT_NO_FATAL_FAILURE(phoneFile("phones", {"Adams;Alice"}));
  ASSERT_NO_FATAL_FAILURE(phoneFile("other", {"Dunn;Dan", "Evans;Eve"}));
  ASSERT_NO_FATAL_FAILURE(start("phones.DXA"));
  ASSERT_TRUE(shows("phones.DXA: Telephone")) << tmux_.screen();

  auto receiving = organizer("organizer", "receive --out got.DXA");
  keys("M-t");
  keys("d");
  ASSERT_TRUE(shows("Disk File Transfer")) << tmux_.screen();
  text("other.DXA");
  keys("M-t");
  ASSERT_TRUE(shows("Choose OK immediately to begin sending.")) << tmux_.screen();
  EXPECT_FALSE(contains(tmux_.screen(), "Choose...")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(shows("Transmission Progress")) << tmux_.screen();
  ASSERT_TRUE(gone("Transmission Progress")) << tmux_.screen();
  EXPECT_TRUE(contains(receiving.get(), "status=0"));
  EXPECT_EQ(listed("got.DXA"), listed("other.DXA"));

  auto sending = organizer("organizer", "send --data other.DXA --model 11");
  keys("M-t");
  keys("d");
  ASSERT_TRUE(shows("Disk File Transfer")) << tmux_.screen();
  text("fromrn.DXA");
  keys("M-r");
  ASSERT_TRUE(shows("Optional File Comment:")) << tmux_.screen();
  EXPECT_FALSE(contains(tmux_.screen(), "Merge with Memory")) << tmux_.screen();
  text("From the organizer");
  keys("Enter");
  ASSERT_TRUE(shows("Receive Progress")) << tmux_.screen();
  ASSERT_TRUE(gone("Receive Progress")) << tmux_.screen();
  EXPECT_TRUE(contains(sending.get(), "status=0"));
  EXPECT_TRUE(contains(diruru("info fromrn.DXA --model N"), "File Comments: From the organizer"))
      << diruru("info fromrn.DXA --model N");
  EXPECT_EQ(listed("fromrn.DXA"), listed("other.DXA"));
  EXPECT_TRUE(shows("phones.DXA: Telephone")) << "the open file stays open\n" << tmux_.screen();
}

}  // namespace
}  // namespace mivora
