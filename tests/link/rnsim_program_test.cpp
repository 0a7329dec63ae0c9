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

#include "organizer_data.h"
#include "pty_transfer.h"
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

  int exitStatus() {
    int status = 0;
    waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

TEST_F(RnsimProgram, BadArgumentsAndDataEndWithStatus2) {
  const std::string bad = dir.write("bad.txt", "record\n");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"send"}, {"send", "--data", bad}, {"receive", "--baud", "1200"}, {"receive", "--frobnicate", "1"}}) {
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
