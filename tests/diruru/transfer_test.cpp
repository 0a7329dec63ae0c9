// diruru transmit and receive as a script runs them, against the organizer
// simulator over a pseudo-terminal, or against a test that plays the
// organizer's first steps itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "files/data_file_store.h"
#include "files/free_file.h"
#include "link/device_categories.h"
#include "link/frame.h"
#include "link/device_fixture.h"
#include "platform/directory.h"
#include "platform/paths.h"
#include "platform/serial_pty.h"
#include "support/temp_dir.h"

namespace mivora::diruru {
namespace {

using link::testing::DeviceStoreTest;
using link::testing::kRnX1;
using mivora::testing::TempDir;
using store::testing::fields;

// An empty result means MIVORA_BIN_DIR is unset, and SetUp then skips every test of the fixture.
std::string binDir() {
  const char* dir = std::getenv("MIVORA_BIN_DIR");
  return dir != nullptr ? std::string(dir) : std::string();
}

// Builds the exact error line the program should print for a string id, with context filling the
// message's first place and a newline added.
std::string message(int id, const std::string& context = {}) {
  return rud::formatString(rud::getString(id), {context}) + "\n";
}

// A program started in a folder with its output in files there.
class Child {
 public:
  // errorFd, when given, becomes the program's standard error.
  Child(const std::string& program, const std::vector<std::string>& words, const TempDir& cwd, std::string name,
        int errorFd = -1)
      : cwd_(cwd), name_(std::move(name)) {
    // execv takes writable char pointers, so the words are copied into strings the argv entries
    // point at. path and copies stay alive through the fork and the exec.
    std::string path = binDir() + "/" + program;
    std::vector<std::string> copies(words);
    std::vector<char*> argv{path.data()};
    for (std::string& w : copies) argv.push_back(w.data());
    argv.push_back(nullptr);
    // Output files are named after name_, so two Childs in one folder need different names or one
    // truncates the other's output.
    std::string out = cwd.file(name_ + ".out");
    std::string err = cwd.file(name_ + ".err");
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(cwd.path().c_str()) != 0) _exit(127);
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(o, 1);
      // When errorFd is given, standard error goes there instead, as the progress test does to
      // give the program a terminal. The .err file is still created but stays empty.
      dup2(errorFd >= 0 ? errorFd : e, 2);
      // As in runDiruru, the program cannot start other programs by name.
      setenv("PATH", "/nonexistent", 1);
      execv(path.c_str(), argv.data());
      _exit(127);
    }
  }
  // A child never reaped, for instance because an ASSERT returned early, is killed and reaped
  // here, so no simulator or program is left holding a device or folder.
  ~Child() {
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Copying is deleted because two copies would each kill and reap the same process id.
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  void interrupt() const { kill(pid_, SIGINT); }
  void signal(int number) const { kill(pid_, number); }

  // The exit status; -1 when the program did not end within seconds (it is
  // then killed).
  int wait(int seconds) {
    // Once the child is reaped its status is kept, because waitpid cannot be asked about the same
    // process again.
    if (status_ >= 0) return status_;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int wstatus = 0;
    // WNOHANG returns 0 while the child runs, so the loop polls every 20 ms and can kill a hung
    // program at the deadline instead of blocking forever.
    while (waitpid(pid_, &wstatus, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &wstatus, 0);
        // 1000, like the 500 below, lies outside exit statuses 0 to 255, so no expected exit
        // status can match a killed program, and the destructor will not kill it again.
        status_ = 1000;
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A program ended by a signal gets 500 rather than an exit status.
    status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 500;
    return status_;
  }

  // Whether the program has ended (without waiting for it).
  bool exited() {
    if (status_ >= 0) return true;
    int wstatus = 0;
    // waitpid returns the pid only when the child has ended; 0 means it is still running.
    if (waitpid(pid_, &wstatus, WNOHANG) != pid_) return false;
    status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 500;
    return true;
  }

  std::string out() const { return cwd_.read(name_ + ".out"); }
  std::string err() const { return cwd_.read(name_ + ".err"); }

 private:
  // Only a reference is kept, so the TempDir must outlive the Child, as the fixture's cwd_ does
  // for the Childs local to each test.
  const TempDir& cwd_;
  std::string name_;
  pid_t pid_ = -1;
  int status_ = -1;
};

// Waits until the simulator has named its device at path.
bool deviceAppears(const std::string& path) {
  // 500 tries of 20 ms give the simulator about ten seconds to create its device link.
  for (int i = 0; i < 500; ++i) {
    if (platform::pathExists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Reads from the organizer's end until byte arrives; false after seconds.
bool awaitByte(platform::SerialPtyPair& pty, int byte, int seconds, std::string* seen = nullptr) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    // A result of -2 ends the wait at once with false. Any other negative value means nothing came
    // within 100 ms, so reading goes on until the deadline.
    int b = pty.readByte(100);
    if (b == -2) return false;
    if (b < 0) continue;
    // Every byte read goes into seen, the awaited one included, so a failed ASSERT can print all
    // that came.
    if (seen != nullptr) seen->push_back(static_cast<char>(b));
    if (b == byte) return true;
  }
  return false;
}

// Reads until nothing came for quietMs; false after seconds.
bool awaitQuiet(platform::SerialPtyPair& pty, int quietMs, int seconds, std::string* seen) {
  // Returns true at the first gap of quietMs with no byte; a steady stream for the whole time
  // gives false. seen must not be null.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    int b = pty.readByte(quietMs);
    if (b == -1) return true;
    if (b == -2) return false;
    seen->push_back(static_cast<char>(b));
  }
  return false;
}

// Says hello, as an organizer does, until the PC answers ready.
bool helloUntilReady(platform::SerialPtyPair& pty) {
  // Up to 100 rounds, each writing CRLF and listening 300 ms for the ready byte 0x11, so about 30
  // seconds at most. Other bytes are dropped.
  for (int i = 0; i < 100; ++i) {
    if (!pty.write("\r\n")) return false;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) {
      int b = pty.readByte(50);
      if (b == '\x11') return true;
      if (b == -2) return false;
    }
  }
  return false;
}

// Record type numbers passed to writeRecordLine when the test builds data files.
constexpr std::uint8_t kPhone = 0x00, kCard = 0x01, kMemo = 0x02, kSchedule = 0x03, kCalendar = 0x04, kToDo = 0x06,
                       kFreeFile = 0x07;

// Unlike the iCalendar helper, Stop is always empty, the repeat code defaults to "a" and the city
// to empty. The nine fields still follow the schedule order.
std::string appointment(std::string_view date, std::string_view start, std::string_view alarm,
                        std::string_view description, std::string_view end = "", std::string_view code = "a",
                        std::string_view repeatStart = "", std::string_view city = "") {
  return fields({date, start, "", alarm, description, end, code, repeatStart, city});
}

class DiruruTransferTest : public DeviceStoreTest {
 protected:
  void SetUp() override {
    if (binDir().empty()) GTEST_SKIP() << "MIVORA_BIN_DIR is not set";
  }

  // A data file in the test folder holding lines (type number, attribute, text).
  std::string writeFile(const std::string& name, const std::vector<std::tuple<std::uint8_t, std::uint8_t, std::string>>& lines) {
    // The file is created with the description "Before" and each line is written with its type and
    // attributes. A failed close is reported without stopping the test.
    std::string path = cwd_.file(name);
    auto file = files::DataFile::create(path, "Before");
    for (const auto& [type, attributes, text] : lines) file->writeRecordLine(text, type, attributes);
    EXPECT_TRUE(file->close());
    return path;
  }

  // What the store holds after opening path with the organizer model X1.
  std::vector<std::vector<std::string>> loaded(const std::string& path) {
    // The store is reset before each load, so comparing loaded(back) with loaded(sent) never mixes
    // records of the two files.
    store::resetStore();
    useModel(kRnX1);
    EXPECT_TRUE(files::loadDataFile(path).opened) << path;
    std::vector<std::vector<std::string>> all;
    // The types are taken in a fixed order: the memos are all[2] and the free files are last,
    // which the trimming below and the later tests rely on.
    for (std::uint16_t type : {store::TYPE_TELEPHONE, store::TYPE_BUSINESS_CARD, store::TYPE_MEMO, store::TYPE_SCHEDULE,
                               store::TYPE_CALENDAR, store::TYPE_TODO, store::TYPE_FREE_FILE})
      all.push_back(contents(type));
    // A free file keeps its long name and mark; its DOS name, size and date
    // are those of the file the reception made.
    for (std::string& text : all.back()) {
      bool marked = text.ends_with(" [marked]");
      // Only the text before the first tab survives, with " [marked]" put back when it was there,
      // so "Packing list\tPACKING.TXT [marked]" becomes "Packing list [marked]".
      text = text.substr(0, text.find('\t')) + (marked ? " [marked]" : "");
    }
    return all;
  }

  TempDir cwd_;
};

TEST_F(DiruruTransferTest, TransmitThenReceiveBackGivesTheSameRecords) {
  // Attribute 0x01 marks a record; the marks must survive the round trip too.
  const std::uint8_t marked = 0x01;
  // Marked and unmarked records of every type, carriage returns inside fields, a memo long enough
  // for two frames, and schedules using many repeat codes all go out and must come back equal.
  std::string sent = writeFile(
      "sent.DXA",
      {
          {kPhone, marked, "Abernathy, Clara\t555-0142\t18 Willow Lane\rSpringfield"},
          {kPhone, 0, "Chen, Wei\t555-0199"},
          {kCard, 0, "Acme Corp\tCarol Smith\tBuyer\t555-0103"},
          {kMemo, 0, "Shopping\rMilk\rBread"},
          {kMemo, marked, "Path C:\\DATA\\X and a TAB-free line of some length to go over one frame of text, "
                          "which is 128 characters, so that it goes in two."},
          {kSchedule, marked, appointment("2026-12-18", "14:30", "14:15", "Dentist", "", "a", "", "0112")},
          {kSchedule, 0, appointment("2027-01-08", "09:00", "", "Planning\rRoom 4B")},
          {kSchedule, 0, appointment("", "", "", "Fair", "2027-02-12", "i", "2027-02-10")},
          {kSchedule, 0, appointment("", "19:00", "", "Choir", "2099-12-31", "c", "2026-09-02")},
          {kSchedule, 0, appointment("", "17:30", "", "Swimming", "2099-12-31", "d", "2026-09-11")},
          {kSchedule, 0, appointment("", "08:00", "07:45", "Pay rent", "2099-12-31", "e", "2026-01-01", "0000")},
          {kSchedule, 0, appointment("", "19:30", "", "Book club", "2099-12-31", "f", "2026-10-08")},
          {kSchedule, 0, appointment("", "", "", "Anniversary", "2099-12-31", "g", "2020-05-22")},
          {kSchedule, 0, appointment("", "", "", "Harvest", "2099-12-31", "h", "2020-10-01")},
          {kSchedule, 0, appointment("", "", "", "Vitamins", "2099-12-31", "j", "1901-01-01")},
          {kSchedule, marked, appointment("", "", "", "Rent", "2099-12-31", "k", "1901-01-15")},
          {kSchedule, 0, appointment("", "", "", "Birthday", "2099-12-31", "l", "1901-03-12")},
          {kSchedule, 0, appointment("", "", "", "Bins", "2099-12-31", "m", "1901-01-07")},
          {kSchedule, 0, appointment("", "", "", "Board", "2099-12-31", "n", "1901-01-04")},
          {kSchedule, 0, appointment("", "", "", "Meeting", "2099-12-31", "o", "1901-03-12")},
          {kCalendar, 0, "2026-12-01\t00000413"},
          {kCalendar, 0, "2027-01-01\t40000001"},
          {kToDo, 0, "Call Bob\t*\t2026-12-15\t10:30"},
          {kToDo, 0, "Done without a date\t*"},
          {kToDo, marked, "Write report"},
          {kFreeFile, marked, "Packing list\tPACKING.TXT"},
      });
  {
    // The free file is written into sent.DXA's free-file folder, so transmit finds it. Its 400 x's
    // take it over more than one frame.
    files::FreeFileWriter writer;
    ASSERT_EQ(writer.create("Packing list", "PACKING.TXT", true, true, files::freeFileDirectoryFor(sent)),
              files::FREE_OK);
    ASSERT_TRUE(writer.writeText("Passports\rTickets\r" + std::string(400, 'x') + "\r"));
    ASSERT_TRUE(writer.close());
  }

  // The simulator stores what it receives in organizer.txt and creates the device link tty1, which
  // diruru is only given once it exists.
  Child organizer("rnsim", {"receive", "--baud", "0", "--out", "organizer.txt", "--link", "tty1", "--wait", "30"},
                  cwd_, "rnsim1");
  ASSERT_TRUE(deviceAppears(cwd_.file("tty1")));
  Child transmit("diruru", {"transmit", "sent.DXA", "--port", "tty1", "--model", "M"}, cwd_, "transmit");
  EXPECT_EQ(transmit.wait(60), 0) << transmit.err();
  EXPECT_EQ(transmit.err(), "");
  ASSERT_EQ(organizer.wait(10), 0) << organizer.err();

  // A second simulator sends organizer.txt back over its own link, tty2, so nothing from the first
  // run is in the way.
  Child back("rnsim", {"send", "--baud", "0", "--data", "organizer.txt", "--link", "tty2", "--wait", "30"}, cwd_,
             "rnsim2");
  ASSERT_TRUE(deviceAppears(cwd_.file("tty2")));
  Child receive("diruru", {"receive", "back.DXA", "--port", "tty2", "--model", "m", "--comment", "From the organizer"},
                cwd_, "receive");
  EXPECT_EQ(receive.wait(60), 0) << receive.err();
  EXPECT_EQ(receive.err(), "");
  EXPECT_EQ(back.wait(10), 0) << back.err();

  std::string description;
  ASSERT_TRUE(files::checkDataFile(cwd_.file("back.DXA"), &description));
  // The description comes from --comment, not from the "Before" of the file that was sent.
  EXPECT_EQ(description, "From the organizer");
  EXPECT_EQ(loaded(cwd_.file("back.DXA")), loaded(sent));
  auto freeFiles = platform::listFiles(cwd_.file("back.FRF"));
  ASSERT_TRUE(freeFiles && freeFiles->size() == 1u);
  // The one free file received must hold the same bytes as the one sent, whatever DOS name the
  // reception gave it.
  EXPECT_EQ(cwd_.read("back.FRF/" + freeFiles->front().name), cwd_.read("sent.FRF/PACKING.TXT"));
}

// A free file of 1,641 bytes on disk as the organizer holds it: its header
// record, its text in pieces of six 64-byte lines (each line one frame), and
// the record that ends it.  Frame 1 is the category, 2-4 the header, 5-11 the
// first piece, 12-18 the second.
struct OrganizerFreeFile {
  std::string lineFile;  // for rnsim --data
  std::string onDisk;    // the free file the PC should write
};

// 25 lines of 63 characters plus "\r" give 1,600 bytes, and "End of the report." brings the text
// to 1,618. The 23-byte "Name: Report Marked: N\n" header makes the 1,641 bytes on disk.
OrganizerFreeFile reportFreeFile(bool ended = true, const std::string& after = {}) {
  std::string text;
  for (int line = 1; line <= 25; ++line) {
    std::string l = "Line " + std::to_string(100 + line) + ": ";
    l.resize(63, static_cast<char>('a' + line % 26));
    text += l + "\r";
  }
  text += "End of the report.";
  OrganizerFreeFile file;
  // The script for rnsim --data: a category, a header record, and one text record per 384-byte
  // piece, with each carriage return written as the two characters backslash and r.
  file.lineFile = "category B100\nrecord\nheader \\x01\\tReport\n";
  for (std::size_t at = 0; at < text.size(); at += 6 * 64) {
    std::string piece = text.substr(at, 6 * 64);
    std::string escaped;
    for (char c : piece) escaped += c == '\r' ? std::string("\\r") : std::string(1, c);
    file.lineFile += "record\ntext " + escaped + "\n";
  }
  // Without this closing record the free file is left unended, which the cut-off test uses.
  if (ended) file.lineFile += "record\ntext \\x1A\n";
  file.lineFile += after;
  file.onDisk = "Name: Report Marked: N\n" + text;
  // The file on disk holds newlines where the organizer's text has carriage returns.
  for (char& c : file.onDisk)
    if (c == '\r') c = '\n';
  return file;
}

TEST_F(DiruruTransferTest, AFreeFilePieceSentAgainKeepsTheFileWhole) {
  const OrganizerFreeFile report = reportFreeFile();
  ASSERT_EQ(report.onDisk.size(), 1641u);
  cwd_.write("report.txt", report.lineFile);
  struct Case {
    const char* name;
    std::vector<std::string> organizerOptions;
  };
  const Case cases[] = {
      {"the organizer sends the header again, then the piece", {}},
      {"the organizer sends the piece alone", {"--resend-without-header"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Output from the previous case is removed, so the free-file count and contents check only
    // this case.
    platform::removeFile(cwd_.file("back.DXA"));
    std::filesystem::remove_all(cwd_.file("back.FRF"));
    // Frame 14 lies in the second piece, frames 12 to 18, so the organizer must send that piece
    // again.
    std::vector<std::string> words = {"send", "--baud", "0", "--data", "report.txt", "--link", "tty", "--wait", "30",
                                      "--damage-frame", "14"};
    words.insert(words.end(), c.organizerOptions.begin(), c.organizerOptions.end());
    Child organizer("rnsim", words, cwd_, "rnsim");
    ASSERT_TRUE(deviceAppears(cwd_.file("tty")));
    Child receive("diruru", {"receive", "back.DXA", "--port", "tty", "--model", "M"}, cwd_, "receive");
    EXPECT_EQ(receive.wait(60), 0) << receive.err();
    EXPECT_EQ(receive.err(), "");
    EXPECT_EQ(organizer.wait(10), 0) << organizer.err();
    // "resends 1," in the simulator's error output shows the damage really caused one resend, so
    // the test cannot pass without it.
    EXPECT_NE(organizer.err().find("resends 1,"), std::string::npos) << organizer.err();
    auto freeFiles = platform::listFiles(cwd_.file("back.FRF"));
    ASSERT_TRUE(freeFiles && freeFiles->size() == 1u);
    EXPECT_EQ(cwd_.read("back.FRF/" + freeFiles->front().name), report.onDisk);
    // Only one free-file record, named Report, may come out of the resent piece.
    EXPECT_EQ(loaded(cwd_.file("back.DXA")).back(), std::vector<std::string>{"Report"});
  }
}

TEST_F(DiruruTransferTest, AFreeFileCutOffIsNamedAndNotKept) {
  // The pieces come without their closing record, and a memo category follows at once, cutting the
  // free file off.
  const OrganizerFreeFile report = reportFreeFile(false, "category A000\nrecord\ntext Memo after the cut\n");
  cwd_.write("report.txt", report.lineFile);
  Child organizer("rnsim", {"send", "--baud", "0", "--data", "report.txt", "--link", "tty", "--wait", "30"}, cwd_,
                  "rnsim");
  ASSERT_TRUE(deviceAppears(cwd_.file("tty")));
  Child receive("diruru", {"receive", "back.DXA", "--port", "tty", "--model", "M"}, cwd_, "receive");
  EXPECT_EQ(receive.wait(60), 0) << receive.err();
  EXPECT_EQ(receive.err(), message(rud::ERR_FREE_FILE_INCOMPLETE, "\"Report\""));
  EXPECT_EQ(organizer.wait(10), 0) << organizer.err();
  auto freeFiles = platform::listFiles(cwd_.file("back.FRF"));
  EXPECT_TRUE(!freeFiles || freeFiles->empty());
  std::vector<std::vector<std::string>> records = loaded(cwd_.file("back.DXA"));
  // The memo after the cut is still received; records[2] holds the memos and the last entry the
  // free files.
  EXPECT_EQ(records[2], std::vector<std::string>{"Memo after the cut"});
  EXPECT_TRUE(records.back().empty());
}

TEST_F(DiruruTransferTest, AReceiveThatFailsLeavesNoFile) {
  struct Case {
    const char* name;
    bool organizerGivesUp;  // after one record; else no device at the port
    const char* target;
  };
  const Case cases[] = {
      {"the organizer gives up, new file", true, "new.DXA"},
      {"the organizer gives up, file there", true, "old.DXA"},
      {"no device at the port", false, "new.DXA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // old.DXA is rewritten for each case and must still hold "earlier contents" afterwards,
    // whether or not it was the target.
    cwd_.write("old.DXA", "earlier contents");
    platform::SerialPtyPair pty;
    ASSERT_TRUE(pty.ok()) << pty.failure();
    // In the no-device case the port is "none", and the pty made above goes unused.
    Child receive("diruru", {"receive", c.target, "--port", c.organizerGivesUp ? pty.slavePath() : "none", "--model", "M"},
                  cwd_, "receive");
    if (c.organizerGivesUp) {
      // The test plays the organizer: hello, a telephone category frame, one record, then "!". It
      // waits for '#' after each step before sending the next.
      ASSERT_TRUE(helloUntilReady(pty));
      std::string seen;
      ASSERT_TRUE(pty.write(link::categoryFrame(link::CATEGORY_TELEPHONE)));
      ASSERT_TRUE(awaitByte(pty, '#', 10, &seen)) << seen;
      std::string record;
      link::appendFrame(record, link::FRAME_DATA, link::kAddressTextBase, std::string_view("Alice\n555-0101"));
      record += link::endOfRecordFrame(false);
      ASSERT_TRUE(pty.write(record));
      ASSERT_TRUE(awaitByte(pty, '#', 10, &seen)) << seen;
      // The organizer gives up, and stays on the line.
      ASSERT_TRUE(pty.write("!"));
      // Status 3 is what each failed or canceled transfer in these tests ends with.
      EXPECT_EQ(receive.wait(60), 3);
      // Nothing was written, and the user is told so.
      EXPECT_EQ(receive.err(), message(rud::ERR_OPERATION_CANCELED) + c.target + " was not written.\n");
    } else {
      EXPECT_EQ(receive.wait(60), 3);
      EXPECT_EQ(receive.err(),
                std::string("diruru: cannot open the serial port none: no such device.\n") + c.target + " was not written.\n");
    }
    EXPECT_EQ(cwd_.read("old.DXA"), "earlier contents");
    EXPECT_FALSE(platform::pathExists(cwd_.file("new.DXA")));
    auto left = platform::listFiles(cwd_.path(), nullptr, true);
    ASSERT_TRUE(left.has_value());
    // No .DXA file other than old.DXA may remain, so no half-written or temporary file is left
    // behind.
    for (const platform::FileInfo& file : *left)
      EXPECT_TRUE(file.name.find(".DXA") == std::string::npos || file.name == "old.DXA") << file.name;
  }
}

// A USB adapter pulled out mid-transfer: the simulator leaves the line, so
// the pseudo-terminal hangs up.  The transfer ends at once (the time-outs
// meant for a silent organizer are minutes), naming the device.
TEST_F(DiruruTransferTest, ADeviceThatGoesAwayEndsTheTransferAtOnceWithItsName) {
  writeFile("sent.DXA", {{kMemo, 0, "First"}, {kMemo, 0, "Second"}, {kMemo, 0, "Third"}});
  // The organizer's script for the receiving case holds three memos, like sent.DXA for the
  // transmitting case.
  cwd_.write("held.txt", "category A000\nrecord\ntext One\nrecord\ntext Two\nrecord\ntext Three\n");
  struct Case {
    const char* name;
    std::vector<std::string> organizer;
    std::vector<std::string> pc;
    int message;
    const char* after;
  };
  const Case cases[] = {
      {"while transmitting", {"receive"}, {"transmit", "sent.DXA"}, rud::ERR_TRANSMIT_FAILED, ""},
      {"while receiving", {"send", "--data", "held.txt"}, {"receive", "back.DXA"}, rud::ERR_RECEIVE_FAILED,
       "back.DXA was not written.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> words = c.organizer;
    // --vanish-at record:2 makes the simulator leave the line partway through, after which it
    // exits with 1.
    words.insert(words.end(), {"--baud", "0", "--link", "tty", "--wait", "30", "--vanish-at", "record:2"});
    Child organizer("rnsim", words, cwd_, "rnsim");
    ASSERT_TRUE(deviceAppears(cwd_.file("tty")));
    words = c.pc;
    words.insert(words.end(), {"--port", "tty", "--model", "M"});
    Child pc("diruru", words, cwd_, "diruru");
    EXPECT_EQ(organizer.wait(30), 1) << organizer.err();
    // Ten seconds is far below the minutes-long time-outs for a silent organizer, so passing shows
    // the hang-up itself ended the transfer.
    EXPECT_EQ(pc.wait(10), 3) << "still waiting long after the device went away";
    EXPECT_EQ(pc.err(), message(c.message) + "tty: the device went away during the transfer (the line was hung up).\n" +
                            c.after);
    EXPECT_FALSE(platform::pathExists(cwd_.file("back.DXA")));
  }
}

// The environment variable that names COM1, set for the programs a test starts.
class ScopedCom1 {
 public:
  // Set in this process before the Childs fork, so they inherit it. The destructor removes it so
  // later cases do not see it.
  explicit ScopedCom1(const std::string& device) { setenv("MIVORA_COM1", device.c_str(), 1); }
  ~ScopedCom1() { unsetenv("MIVORA_COM1"); }
  ScopedCom1(const ScopedCom1&) = delete;
  ScopedCom1& operator=(const ScopedCom1&) = delete;
};

TEST_F(DiruruTransferTest, SaysWhichDeviceItWaitsOnAndWhyAPortCannotBeUsed) {
  writeFile("sent.DXA", {{kMemo, 0, "Memo"}});
  // A line another program holds, as the port is held while it is open.
  platform::SerialPtyPair held;
  ASSERT_TRUE(held.ok()) << held.failure();
  // An exclusive lock on the line makes diruru find the device in use. LOCK_NB makes the assert
  // fail at once if the lock cannot be taken.
  int holder = open(held.slavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);

  const std::string missing = cwd_.file("no-such-tty");
  {
    SCOPED_TRACE("the options' port, missing");
    ScopedCom1 com1(missing);
    // With no --port the program uses the port named for COM1, names it in each message, and
    // suggests --port.
    Child program("diruru", {"transmit", "sent.DXA", "--model", "M"}, cwd_, "missing");
    EXPECT_EQ(program.wait(30), 3);
    EXPECT_EQ(program.err(), "Waiting for the organizer on " + missing + " (COM1)...\n" +
                                 "diruru: cannot open the serial port " + missing +
                                 " (COM1): no such device.\nName the organizer's device with --port DEVICE.\n");
  }
  {
    SCOPED_TRACE("a named port in use");
    Child program("diruru", {"receive", "back.DXA", "--port", held.slavePath(), "--model", "M"}, cwd_, "busy");
    EXPECT_EQ(program.wait(30), 3);
    EXPECT_EQ(program.err(), "diruru: cannot open the serial port " + held.slavePath() +
                                 ": the device is in use by another program.\nback.DXA was not written.\n");
    EXPECT_FALSE(platform::pathExists(cwd_.file("back.DXA")));
  }
  // The lock is released before the cases that need a free line.
  close(holder);
  {
    SCOPED_TRACE("the options' port, with an organizer that does not answer");
    ScopedCom1 com1(cwd_.file("quiet"));
    // The --silent organizer never answers, so the program gives up with the not-responding
    // message and then names the port.
    Child organizer("rnsim", {"receive", "--baud", "0", "--link", "quiet", "--wait", "30", "--silent"}, cwd_, "quiet");
    ASSERT_TRUE(deviceAppears(cwd_.file("quiet")));
    Child program("diruru", {"transmit", "sent.DXA", "--model", "M"}, cwd_, "unanswered");
    EXPECT_EQ(program.wait(60), 3);
    EXPECT_EQ(program.err(), "Waiting for the organizer on " + cwd_.file("quiet") + " (COM1)...\n" +
                                 message(rud::ERR_RN_NOT_RESPONDING) + "diruru: no answer from the organizer on " +
                                 cwd_.file("quiet") + " (COM1).\nName the organizer's device with --port DEVICE.\n");
    // The simulator's own status does not matter here; it only has to be reaped.
    organizer.wait(30);
  }
  {
    SCOPED_TRACE("the options' port, with the organizer there");
    ScopedCom1 com1(cwd_.file("tty"));
    Child organizer("rnsim", {"receive", "--baud", "0", "--link", "tty", "--wait", "30"}, cwd_, "rnsim");
    ASSERT_TRUE(deviceAppears(cwd_.file("tty")));
    Child program("diruru", {"transmit", "sent.DXA", "--model", "M"}, cwd_, "found");
    EXPECT_EQ(program.wait(60), 0) << program.err();
    EXPECT_EQ(program.err(), "Waiting for the organizer on " + cwd_.file("tty") + " (COM1)...\n");
    EXPECT_EQ(organizer.wait(10), 0) << organizer.err();
  }
}

TEST_F(DiruruTransferTest, CtrlCSendsTheAbortByteAndEndsWithStatus3) {
  writeFile("sent.DXA", {{kMemo, 0, "A memo the organizer never answers"}, {kMemo, 0, "Another"}});
  struct Case {
    const char* name;
    bool transmitting;
  };
  for (const Case& c : {Case{"while transmitting", true}, Case{"while receiving", false}}) {
    SCOPED_TRACE(c.name);
    platform::SerialPtyPair pty;
    ASSERT_TRUE(pty.ok()) << pty.failure();
    Child program("diruru",
                  {c.transmitting ? "transmit" : "receive", c.transmitting ? "sent.DXA" : "back.DXA", "--port",
                   pty.slavePath(), "--model", "M"},
                  cwd_, "diruru");
    std::string seen;
    if (c.transmitting) {
      // Ready for the hello, then silence while the first record comes.
      ASSERT_TRUE(awaitByte(pty, '\n', 30, &seen)) << seen;
      ASSERT_TRUE(pty.write("\x11"));
      // The category frame and the record's first frame, then the wait for its answer.
      ASSERT_TRUE(awaitByte(pty, ':', 30, &seen)) << seen;
      ASSERT_TRUE(awaitByte(pty, ':', 30, &seen)) << seen;
      ASSERT_TRUE(awaitQuiet(pty, 300, 30, &seen)) << seen;
    } else {
      // The program answers the hello and waits for records.
      ASSERT_TRUE(helloUntilReady(pty));
    }
    program.interrupt();
    // seen is cleared so that a failure shows only the bytes that came after the interrupt.
    seen.clear();
    EXPECT_TRUE(awaitByte(pty, '!', 10, &seen)) << seen;
    EXPECT_EQ(program.wait(30), 3);
    // Only receive has a target file, so only receive adds that it was not written.
    EXPECT_EQ(program.err(),
              message(rud::ERR_OPERATION_CANCELED) + (c.transmitting ? "" : "back.DXA was not written.\n"));
    EXPECT_FALSE(platform::pathExists(cwd_.file("back.DXA")));
  }
}

// Ended by a signal while it waits for the organizer, receive takes its
// half-made file away.
TEST_F(DiruruTransferTest, ReceiveEndedByASignalLeavesNoTemporaryFile) {
  // The temporary file's name starts with ".back.DXA"; rfind at position 0 tests for that start.
  auto temporaryLeft = [this] {
    auto files = platform::listFiles(cwd_.path(), nullptr, true);
    if (!files) return false;
    for (const platform::FileInfo& file : *files)
      if (file.name.rfind(".back.DXA", 0) == 0) return true;
    return false;
  };
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(number);
    platform::SerialPtyPair pty;
    ASSERT_TRUE(pty.ok()) << pty.failure();
    Child program("diruru", {"receive", "back.DXA", "--port", pty.slavePath(), "--model", "M"}, cwd_, "diruru");
    // The file is made before the program waits for the organizer.
    for (int i = 0; i < 500 && !temporaryLeft(); ++i) poll(nullptr, 0, 20);
    ASSERT_TRUE(temporaryLeft());
    program.signal(number);
    // For each of SIGINT, SIGTERM and SIGHUP the program exits with 3 and removes its temporary
    // file, leaving no back.DXA.
    EXPECT_EQ(program.wait(30), 3);
    EXPECT_FALSE(temporaryLeft());
    EXPECT_FALSE(platform::pathExists(cwd_.file("back.DXA")));
  }
}

// The progress line on a terminal: rewritten in place, complete with the
// last record and not before (repeats go as their occurrences, more records
// than the file's lines), without the dialog's step number, and ended.
TEST_F(DiruruTransferTest, ProgressShowsOnATerminalAndIsRewrittenInPlace) {
  writeFile("sent.DXA", {{kMemo, 0, "First"}, {kMemo, 0, "Second"}});
  writeFile("weekly.DXA", {{kMemo, 0, "Memo"}, {kSchedule, 0, appointment("", "19:00", "", "Choir", "", "c", "2026-01-07")}});
  struct Case {
    const char* name;
    std::vector<std::string> organizer;
    std::vector<std::string> words;
    std::vector<std::string> shownLines;
    const char* lastLine;  // the line that shows first at the end, and nothing like it before
  };
  const Case cases[] = {
      {"two memos", {"receive"}, {"transmit", "sent.DXA"},
       {"\rTransmitting all records.  transmitted:  1  Percentage Complete:  50%"},
       "\rTransmitting all records.  transmitted:  2  Percentage Complete:  100%"},
      {"a weekly repeat", {"receive"}, {"transmit", "weekly.DXA"}, {}, "Percentage Complete:  100%"},
      {"receive", {"send", "--data", "sent.DXA"}, {"receive", "back.DXA"},
       {"\rPress SET on the RN unit to begin.  received:  0", "\rReceiving all records.  received:  2"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::SerialPtyPair terminal;
    ASSERT_TRUE(terminal.ok()) << terminal.failure();
    // Standard error goes to the slave side of a fresh pty, so the program sees a terminal. The
    // parent closes its copy once the child has its own.
    int errorFd = open(terminal.slavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(errorFd, 0);
    std::vector<std::string> organizerWords = c.organizer;
    for (const char* w : {"--baud", "0", "--link", "tty", "--wait", "30"}) organizerWords.emplace_back(w);
    Child organizer("rnsim", organizerWords, cwd_, "rnsim");
    ASSERT_TRUE(deviceAppears(cwd_.file("tty")));
    std::vector<std::string> words = c.words;
    for (const char* w : {"--port", "tty", "--model", "M"}) words.emplace_back(w);
    Child transfer("diruru", words, cwd_, "transfer", errorFd);
    close(errorFd);
    std::string shown;
    // Reads until the program has ended and nothing more comes within 200 ms, or until the
    // terminal reports -2. A byte arriving keeps the loop going.
    while (true) {
      int b = terminal.readByte(200);
      if (b >= 0) {
        shown.push_back(static_cast<char>(b));
      } else if (transfer.exited() || b == -2) {
        break;
      }
    }
    EXPECT_EQ(transfer.wait(30), 0);
    organizer.wait(10);
    // The simulator's tty link is removed, or the next case's deviceAppears would find the old one
    // and go on too early.
    platform::removeFile(cwd_.file("tty"));
    for (const std::string& line : c.shownLines) EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
    if (c.lastLine != nullptr) {
      // The last '\r' starts the final rewrite of the line. lastLine must appear after it, and its
      // first appearance must be that one, so 100% is never shown early.
      const std::size_t last = shown.rfind('\r');
      ASSERT_NE(last, std::string::npos) << shown;
      EXPECT_NE(shown.find(c.lastLine, last), std::string::npos) << shown;
      EXPECT_EQ(shown.find(c.lastLine), shown.find(c.lastLine, last)) << "complete before the last record\n" << shown;
    }
    EXPECT_EQ(shown.find(") Press"), std::string::npos) << shown;
    // The progress line must end with a newline, so later output starts on a line of its own.
    EXPECT_EQ(shown.back(), '\n') << "the line is ended";
    EXPECT_EQ(shown.find("canceled"), std::string::npos);
  }
}

TEST_F(DiruruTransferTest, LineOptionsOutsideWhatTheLineTakesAreUsageErrors) {
  writeFile("sent.DXA", {{kMemo, 0, "Memo"}});
  struct Case {
    const char* name;
    std::vector<std::string> words;
    const char* problem;
  };
  const std::vector<Case> cases = {
      {"baud", {"transmit", "sent.DXA", "--baud", "19200"}, "--baud takes 2400, 4800 or 9600"},
      {"parity", {"receive", "back.DXA", "--parity", "mark"}, "--parity takes none, odd or even"},
      {"data bits", {"transmit", "sent.DXA", "--data-bits=6"}, "--data-bits takes 7 or 8"},
      {"faster than the model", {"transmit", "sent.DXA", "--model", "A", "--baud", "9600"},
       "the RN-110 links at 4800 baud at most"},
      {"comment while transmitting", {"transmit", "sent.DXA", "--comment", "x"}, "--comment does not go with transmit"},
      {"line options elsewhere", {"info", "sent.DXA", "--port", "/dev/ttyS0"}, "--port does not go with info"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> words = c.words;
    // --port never-opened keeps each case from touching a real port. The info case keeps its own
    // words because it already carries --port.
    words.insert(words.end(), {"--port", "never-opened"});
    if (c.words.front() == "info") words = c.words;
    Child program("diruru", words, cwd_, "diruru");
    EXPECT_EQ(program.wait(30), 1);
    // rfind at position 0 finding the line means the error output starts with it; status 1 marks a
    // usage error.
    EXPECT_EQ(program.err().rfind(std::string("diruru: ") + c.problem + "\n", 0), 0u) << program.err();
    EXPECT_FALSE(platform::pathExists(cwd_.file("back.DXA")));
  }
}

}  // namespace
}  // namespace mivora::diruru
