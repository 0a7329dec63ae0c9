// The termios serial port on pseudo-terminal pairs: device names, open
// failures the user can act on, bytes and counts both ways, XON/XOFF, and
// closing without taking back what the peer has not read yet.
#include "platform/serial_termios.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "platform/serial_device_path.h"
#include "platform/serial_open_failure.h"
#include "platform/serial_pty.h"
#include "support/temp_dir.h"

namespace mivora::platform {
namespace {

using link::SerialParameter;

// One row of the COM-port table; name becomes the test's suffix and is what PrintTo shows.
struct PathCase {
  const char* name;
  int port;
  const char* environment;  // MIVORA_COMn, or null
  std::string path;
};
// Lets gtest show a failing row by its name instead of a byte dump.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class SerialDevicePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(SerialDevicePath, MapsTheComPort) {
  const PathCase& c = GetParam();
  std::string variable = "MIVORA_COM" + std::to_string(c.port);
  // Sets or clears MIVORA_COMn for this row only; a null environment removes the variable.
  mivora::testing::ScopedEnvironment env(variable, c.environment);
  EXPECT_EQ(serialDevicePath(c.port), c.path);
}

// Defaults follow ttyS numbered one below the port, a set variable wins, an empty value counts as
// unset, and ports 0 and 5 give an empty path.
INSTANTIATE_TEST_SUITE_P(Ports, SerialDevicePath,
                         ::testing::Values(PathCase{"Com1Default", 1, nullptr, "/dev/ttyS0"},
                                           PathCase{"Com4Default", 4, nullptr, "/dev/ttyS3"},
                                           PathCase{"Com2Named", 2, "/dev/ttyUSB0", "/dev/ttyUSB0"},
                                           PathCase{"EmptyNameIsDefault", 3, "", "/dev/ttyS2"},
                                           PathCase{"NoCom5", 5, nullptr, ""}, PathCase{"NoCom0", 0, nullptr, ""}),
                         [](const auto& row) { return std::string(row.param.name); });

// Points the port at path and opens it; the caller compares the returned code with kSerialOk.
int openPort(TermiosSerialPort& port, const std::string& path) {
  port.setDevicePath(path);
  return port.open(1, link::kLargeQueue, link::kSmallQueue, 4, 0);
}

TEST(SerialOpen, FailuresNameTheDeviceAndTheReason) {
  mivora::testing::TempDir dir;
  const std::string missing = dir.file("ttyNothing");
  const std::string plainFile = dir.write("notatty", "x");
  struct Case {
    std::string path;
    std::string text;
  };
  // A missing path and a regular file each give a failure text that begins with the path and names
  // the reason.
  for (const Case& c : {Case{missing, missing + ": no such device."},
                        Case{plainFile, plainFile + ": this is not a serial device."}}) {
    TermiosSerialPort port;
    EXPECT_NE(openPort(port, c.path), link::kSerialOk);
    EXPECT_EQ(port.openFailureText(), c.text);
    EXPECT_FALSE(port.isOpen());
  }
}

TEST(SerialOpen, ASecondUserOfTheDeviceIsToldItIsBusy) {
  SerialPtyPair pty;
  ASSERT_TRUE(pty.ok()) << pty.failure();
  TermiosSerialPort first, second;
  // While the first port holds the device, a second one on the same slave is refused. After the
  // first closes, the second open succeeds.
  ASSERT_EQ(openPort(first, pty.slavePath()), link::kSerialOk);
  EXPECT_NE(openPort(second, pty.slavePath()), link::kSerialOk);
  EXPECT_EQ(second.openFailureText(), pty.slavePath() + ": the device is in use by another program.");
  first.close();
  EXPECT_EQ(openPort(second, pty.slavePath()), link::kSerialOk) << second.openFailureText();
}

TEST(SerialOpen, PermissionNamesTheGroupTheUserLacks) {
  mivora::testing::TempDir dir;
  const std::string device = dir.write("ttyLocked", "");
  // A group the user is not in; only possible where the test may give files away.
  const gid_t stranger = 4242;
  // 4242 is an arbitrary group id. The test skips where chown is refused or the user's effective
  // group is that id.
  if (chown(device.c_str(), static_cast<uid_t>(-1), stranger) != 0 || getegid() == stranger) {
    GTEST_SKIP() << "cannot give a file to another group here";
  }
  chmod(device.c_str(), 0660);
  // The message is built straight from EACCES and the file, so the group the text names comes from
  // the file, not from a real open.
  std::string text = describeSerialOpenFailure(device, EACCES);
  // rfind from position 0 checks that the text begins with this prefix.
  EXPECT_EQ(text.rfind(device + ": permission denied; serial ports belong to the group \"", 0), 0u) << text;
  EXPECT_NE(text.find("you are not a member of it"), std::string::npos) << text;
  EXPECT_NE(text.find("usermod -aG"), std::string::npos) << text;
}

class SerialOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok()) << pty.failure();
    ASSERT_EQ(openPort(port, pty.slavePath()), link::kSerialOk) << port.openFailureText();
  }

  // Waits until the port sees count bytes pending (or a second passed).
  int pendingAfterWait(int count) {
    std::uint8_t status = 0;
    int pending = 0;
    for (int i = 0; i < 100 && (pending = port.receivePending(status)) < count; ++i) port.waitFor(link::LineEvent::Input, 10);
    return pending;
  }

  // The first byte may take timeoutMs and each later one 50 ms; a negative readByte ends the
  // collection.
  std::string masterReads(int timeoutMs = 200) {
    std::string got;
    for (int b = pty.readByte(timeoutMs); b >= 0; b = pty.readByte(50)) got += static_cast<char>(b);
    return got;
  }

  // pty is declared before port, so port is destroyed first and closes while the pseudo-terminal
  // still exists.
  SerialPtyPair pty;
  TermiosSerialPort port;
};

TEST_F(SerialOnPty, TakesEveryLineParameterAPseudoTerminalCannotHonour) {
  EXPECT_FALSE(port.hasModemLines());
  const std::pair<SerialParameter, int> settings[] = {
      {SerialParameter::BaudCode, link::kBaudCode2400},     {SerialParameter::ParityCode, link::kParityEven},
      {SerialParameter::DataBitsCode, link::kDataBitsCode7}, {SerialParameter::StopBitsCode, link::kStopBitsCode2},
      {SerialParameter::CtsFlow, 0},                        {SerialParameter::ModemNormal, 3},
      {SerialParameter::ModemHold, 1},                      {SerialParameter::ModemOnClose, 0},
      {SerialParameter::ModemMask, 3},                      {SerialParameter::XonXoffOutput, 1},
      {SerialParameter::XonXoffInput, 1},                   {SerialParameter::ParityCode, link::kParityOdd}};
  // Every setting must be accepted even on a pseudo-terminal, and ParityCode appears twice, so a
  // repeated parameter is accepted too.
  for (auto [parameter, value] : settings) {
    EXPECT_EQ(port.setParameter(parameter, value), link::kSerialOk) << static_cast<int>(parameter);
  }
  // 9 is outside the baud codes and must be refused.
  EXPECT_NE(port.setParameter(SerialParameter::BaudCode, 9), link::kSerialOk) << "no such baud code";
  // No modem lines: CTS never follows RTS, so the link paces.
  EXPECT_EQ(port.readModemStatus() & link::kModemStatusCts, 0);
}

TEST_F(SerialOnPty, BytesAndCountsBothWays) {
  ASSERT_TRUE(pty.write("abc"));
  EXPECT_EQ(pendingAfterWait(3), 3);
  std::uint8_t byte = 0, status = 0;
  int remaining = -1;
  // Reading one of three pending bytes reports two still waiting.
  ASSERT_EQ(port.readByte(byte, remaining, status), link::kSerialOk);
  EXPECT_EQ(byte, 'a');
  EXPECT_EQ(remaining, 2);
  EXPECT_EQ(status, 0) << "a pseudo-terminal reports no line errors";
  // After the discard nothing is pending, and a read fails instead of blocking.
  port.discardReceiveQueue();
  EXPECT_EQ(port.receivePending(status), 0);
  EXPECT_NE(port.readByte(byte, remaining, status), link::kSerialOk) << "nothing waits";

  for (char c : std::string("hello")) ASSERT_EQ(port.sendByte(static_cast<std::uint8_t>(c)), link::kSerialOk);
  // Only a non-negative count is required, since the pseudo-terminal may already have taken every
  // byte.
  EXPECT_GE(port.transmitPending(), 0);
  EXPECT_EQ(masterReads(), "hello");
}

TEST_F(SerialOnPty, XoffFromThePeerHoldsOutputUntilXon) {
  ASSERT_EQ(port.setParameter(SerialParameter::XonXoffOutput, 1), link::kSerialOk);
  // The peer sends XOFF, and the sleep gives the terminal time to stop output before the port
  // writes.
  ASSERT_TRUE(pty.write("\x13"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // A stopped pseudo-terminal takes nothing more: the byte is not queued,
  // and the caller's retry is what delivers it.
  EXPECT_EQ(port.sendByte('A'), link::kSerialQueueFull);
  EXPECT_EQ(masterReads(150), "");
  // XON restarts output, so the retried byte now goes through and reaches the master once.
  ASSERT_TRUE(pty.write("\x11"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(port.sendByte('A'), link::kSerialOk);
  EXPECT_EQ(masterReads(), "A");
  std::uint8_t status = 0;
  EXPECT_EQ(port.receivePending(status), 0) << "XON and XOFF are not data";
}

TEST_F(SerialOnPty, AWaitForInputEndsWhenTheByteComes) {
  // Another thread sends one byte after 50 ms while this thread waits up to 3000 ms for input.
  auto writer = std::async(std::launch::async, [this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return pty.write("z");
  });
  const auto start = std::chrono::steady_clock::now();
  port.waitFor(link::LineEvent::Input, 3000);
  // Ending far below the 3000 ms limit shows the wait returned on the byte, not on its time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_TRUE(writer.get());
  EXPECT_EQ(pendingAfterWait(1), 1);
}

TEST_F(SerialOnPty, ClosingLeavesWhatThePeerHasNotReadYet) {
  // All bytes are sent and the port closed before the master reads any of them.
  for (char c : std::string(":000000FF01")) ASSERT_EQ(port.sendByte(static_cast<std::uint8_t>(c)), link::kSerialOk);
  port.close();
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(masterReads(), ":000000FF01");
  EXPECT_EQ(openPort(port, pty.slavePath()), link::kSerialOk) << "the port opens again";
}

TEST(SerialHungUp, AWaitOnALineWhosePeerIsGoneSleepsInsteadOfSpinning) {
  // The pseudo-terminal is built by hand so the test can close the master under a slave the port
  // holds open.
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string slave = ptsname(master);
  TermiosSerialPort port;
  ASSERT_EQ(openPort(port, slave), link::kSerialOk) << port.openFailureText();
  // Closing the master hangs up the line the port has open.
  close(master);
  const auto start = std::chrono::steady_clock::now();
  int waits = 0;
  // Each wait allows 100 ms, so about three fit in 300 ms. Far more would show the wait returning
  // at once on the hung-up line.
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(300)) {
    port.waitFor(link::LineEvent::Input, 100);
    ++waits;
  }
  EXPECT_LE(waits, 4);
}

// A USB adapter pulled out hangs its tty up, as closing a pseudo-terminal's
// master does: the port says so at once, names the device, and fails every
// later read and write instead of letting the link wait out its time-outs
// (what the pseudo-terminal held is gone with it).
TEST(SerialHungUp, TheLossIsNoticedAtOnceAndNamesTheDevice) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string slave = ptsname(master);
  TermiosSerialPort port;
  ASSERT_EQ(openPort(port, slave), link::kSerialOk) << port.openFailureText();
  close(master);
  // Closing the master alone sets no text; the loss is reported once the port waits.
  EXPECT_EQ(port.lostLineText(), "");
  const auto start = std::chrono::steady_clock::now();
  // The wait returns well before its 3000 ms once the hang-up is seen.
  port.waitFor(link::LineEvent::Input, 3000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_EQ(port.lostLineText(), slave + ": the device went away during the transfer (the line was hung up).");
  std::uint8_t status = 0;
  // After the loss, both counts are negative and a send fails.
  EXPECT_LT(port.receivePending(status), 0);
  EXPECT_NE(port.sendByte('x'), link::kSerialOk);
  EXPECT_LT(port.transmitPending(), 0);
  port.close();
  EXPECT_FALSE(port.isOpen());
}

}  // namespace
}  // namespace mivora::platform
