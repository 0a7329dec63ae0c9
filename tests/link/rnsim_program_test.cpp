// The rnsim program as a user runs it: a child process that names its
// device on the first line, plays one transfer and writes or reads a line
// file.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data_file_lines.h"
#include "link/device_codec.h"
#include "link/disk_file_callbacks.h"
#include "looped_cts_port.h"
#include "organizer_data.h"
#include "pty_transfer.h"
#include "raw_pc_end.h"
#include "support/temp_dir.h"

namespace mivora::link::testing {
namespace {

std::string binDir() {
  const char* dir = std::getenv("MIVORA_BIN_DIR");
  return dir != nullptr ? dir : "";
}

// rnsim running as a child; its standard output is read for the device.
class RnsimChild {
 public:
  explicit RnsimChild(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::string program = binDir() + "/rnsim";
      std::vector<char*> argv{program.data()};
      std::vector<std::string> copy = args;
      for (std::string& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
    device_ = readLine();
  }
  ~RnsimChild() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  RnsimChild(const RnsimChild&) = delete;
  RnsimChild& operator=(const RnsimChild&) = delete;

  const std::string& device() const { return device_; }

  // Still running (not yet ended).
  bool running() {
    if (waited_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    waited_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
  }

  int exitStatus() {
    if (waited_) return status_;
    int status = 0;
    waitpid(pid_, &status, 0);
    waited_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }

 private:
  std::string readLine() {
    std::string line;
    char c = 0;
    while (read(out_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  bool waited_ = false;
  int status_ = -1;
  std::string device_;
};

class RnsimProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (binDir().empty()) GTEST_SKIP() << "MIVORA_BIN_DIR is not set";
  }

  // Runs the link against the device the child named.
  LinkResult runLink(const std::string& device, bool sending, ListRecords& records) {
    platform::TermiosSerialPort port;
    port.setDevicePath(device);
    LinkSession session(port);
    PlainCodec codec;
    session.setSerialSettings(SerialSettings{});
    session.installRecordCallbacks(records, codec);
    std::uint32_t bytes = 0;
    bool finished = false;
    LinkResult result = LINK_BUSY;
    for (int steps = 0; !finished && steps < 100000; ++steps) {
      result = sending ? session.sendStep(false, bytes, finished) : session.receiveStep(false, bytes, finished);
    }
    return result;
  }

  // A Disk File Transfer against the device the child named, over a port
  // whose cable loops RTS to CTS (unpaced).
  LinkResult runDiskTransfer(const std::string& device, bool sending, const std::string& path) {
    LoopedCtsPort port(device);
    LinkSession session(port);
    DeviceRecordCodec codec;
    codec.resetTransfer();
    TransferState state;
    state.transmit = sending;
    DiskFileSendCallbacks source(state, kRnX2);
    DiskFileReceiveCallbacks target(state, codec, kRnX2);
    if (sending ? !source.open(path) : !target.create(path, "back")) return LINK_PORT_ERROR;
    session.setSerialSettings(SerialSettings{});
    session.installRecordCallbacks(sending ? static_cast<RecordCallbacks&>(source) : target, codec);
    std::uint32_t bytes = 0;
    bool finished = false;
    LinkResult result = LINK_BUSY;
    for (int steps = 0; !finished && steps < 100000; ++steps) {
      result = sending ? session.sendStep(false, bytes, finished) : session.receiveStep(false, bytes, finished);
    }
    if (!sending) target.finish(result == LINK_DONE);
    return result;
  }

  static constexpr int kRnX2 = 11;
  mivora::testing::TempDir dir;
};

TEST_F(RnsimProgram, ReceivesIntoALineFileThatSendsTheSameFramesBack) {
  const std::string received = dir.file("received.txt");
  const std::vector<WireRecord> records = {{0, "Smith\tJohn", true}, {2, "a memo\ron two lines", false}};
  {
    RnsimChild organizer({"receive", "--out", received, "--baud", "0", "--link", dir.file("ttyRN"), "--wait", "20"});
    ASSERT_EQ(organizer.device().rfind("/dev/pts/", 0), 0u) << organizer.device();
    ListRecords toSend(records);
    // The symbolic link names the same device.
    EXPECT_EQ(runLink(dir.file("ttyRN"), true, toSend), LINK_DONE);
    EXPECT_EQ(organizer.exitStatus(), 0);
  }
  rnsim::OrganizerData data;
  std::string error;
  ASSERT_TRUE(rnsim::parseOrganizerData(dir.read("received.txt"), data, error)) << error;
  ASSERT_EQ(data.categories.size(), 2u);
  EXPECT_EQ(rnsim::recordText(data.categories[0].records[0]), "Smith\tJohn");
  EXPECT_TRUE(data.categories[0].records[0].marked);

  RnsimChild organizer({"send", "--data", received, "--baud", "0", "--wait", "20"});
  ListRecords back;
  EXPECT_EQ(runLink(organizer.device(), false, back), LINK_DONE);
  EXPECT_EQ(organizer.exitStatus(), 0);
  EXPECT_EQ(back.received, records);
}

// A data file goes to the organizer, which keeps it as a data file; sent
// back from that file it arrives as the organizer kept it (schedule records
// in the forms the organizer holds them, telephone entries, cards, memos
// and calendar months as they were).
TEST_F(RnsimProgram, TakesAndSendsDataFiles) {
  const std::string sample = sampleDataFile();
  const std::string held = dir.file("held.DXA");
  {
    RnsimChild organizer({"receive", "--out", held, "--model", "11", "--baud", "0", "--wait", "20"});
    EXPECT_EQ(runDiskTransfer(organizer.device(), true, sample), LINK_DONE);
    EXPECT_EQ(organizer.exitStatus(), 0);
  }
  RnsimChild organizer({"send", "--data", held, "--model", "11", "--baud", "0", "--wait", "20"});
  EXPECT_EQ(runDiskTransfer(organizer.device(), false, dir.file("back.DXA")), LINK_DONE);
  EXPECT_EQ(organizer.exitStatus(), 0);
  const std::vector<std::string> back = recordLines(dir.file("back.DXA"));
  EXPECT_EQ(back, recordLines(held));
  EXPECT_EQ(linesOfTypes(back, kKeptAsTheyAre), linesOfTypes(recordLines(sample), kKeptAsTheyAre));
  EXPECT_GT(back.size(), 30u);
}

// After its "!" the organizer stays on the line until the PC has closed the
// port: ending at once would hang the line up and take back the "!" from a
// PC that had not read it yet.
TEST_F(RnsimProgram, TheAbortByteWaitsForAPcThatReadsLate) {
  const std::string data = dir.write("one.txt", "category 9000\nrecord\ntext Smith\n");
  RnsimChild organizer({"send", "--data", data, "--baud", "0", "--abort-at", "record:1", "--wait", "20", "--timeout", "5"});
  PcEnd pc(organizer.device());
  ASSERT_TRUE(pc.ok());
  EXPECT_NE(pc.readUntil("\r\n", 3000).find("\r\n"), std::string::npos);
  pc.write("\x11");
  EXPECT_NE(pc.readUntil(categoryFrame(0x9000), 3000).find(categoryFrame(0x9000)), std::string::npos);
  pc.write("#");
  ::usleep(500000);  // a PC slow to look
  EXPECT_EQ(pc.readFor(300), "!");
  EXPECT_TRUE(organizer.running());
  pc.close();
  EXPECT_EQ(organizer.exitStatus(), 1);
}

TEST_F(RnsimProgram, AnOrganizerThatVanishesLeavesTheLineAtOnce) {
  RnsimChild organizer({"receive", "--baud", "0", "--vanish-at", "category", "--wait", "20"});
  PcEnd pc(organizer.device());
  ASSERT_TRUE(pc.ok());
  pc.write("\r\n");
  EXPECT_EQ(pc.readUntil("\x11", 3000), "\x11");
  pc.write(categoryFrame(0x9000));
  EXPECT_EQ(organizer.exitStatus(), 1);
  EXPECT_TRUE(pc.hungUpWithin(2000));
}

TEST_F(RnsimProgram, BadArgumentsAndDataEndWithStatus2) {
  const std::string bad = dir.write("bad.txt", "record\n");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"send"},
           {"send", "--data", bad},
           {"send", "--data", dir.file("missing.DXA")},
           {"receive", "--baud", "1200"},
           {"receive", "--frobnicate", "1"},
           {"receive", "--abort-at", "middle"},
           {"receive", "--vanish-at", "record:0"},
           {"receive", "--error-at", "end:2"}}) {
    RnsimChild organizer(args);
    EXPECT_EQ(organizer.exitStatus(), 2) << args.back();
  }
}

TEST_F(RnsimProgram, AnOrganizerLeftWaitingEndsWithStatus1) {
  RnsimChild organizer({"receive", "--wait", "1", "--baud", "0"});
  EXPECT_FALSE(organizer.device().empty());
  EXPECT_EQ(organizer.exitStatus(), 1);
}

}  // namespace
}  // namespace mivora::link::testing
