// Print destinations: a spooler command fed through a pipe, and a file or
// device path.  A spooler that ends early, fails, or talks on its output
// must not disturb the program that prints.
#include "platform/print_output.h"

#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace mivora::platform {
namespace {

// More than a pipe holds, so that a reader that has gone is noticed.
const std::string kLongPrintout(1 << 20, 'x');

TEST(PrintOutputTest, ASpoolerReceivesEveryByte) {
  testing::TempDir dir;
  PrintOutput out = PrintOutput::open("|cat > '" + dir.file("printed") + "'");
  ASSERT_TRUE(out.isOpen()) << out.lastErrno();
  EXPECT_TRUE(out.write(kLongPrintout));
  EXPECT_TRUE(out.write("\f"));
  EXPECT_TRUE(out.close());
  EXPECT_EQ(dir.read("printed"), kLongPrintout + "\f");
}

// How a spooler ends: a write to one that has gone fails (the program lives
// on: SIGPIPE would have ended it), and any exit status but 0 is a failed print.
TEST(PrintOutputTest, ASpoolerThatEndsBadlyFailsThePrint) {
  struct Case {
    const char* name;
    const char* command;
    bool writes;
    bool closes;
  };
  const Case cases[] = {
      {"ends without reading", "|exit 0", false, true},
      {"reads, then fails", "|cat > /dev/null; exit 3", true, false},
      {"reads a little, then fails", "|head -c 10 > /dev/null; exit 1", false, false},
      {"is killed", "|cat > /dev/null; kill -9 $$", true, false},
      {"cannot be found", "|no-such-spooler-here", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintOutput out = PrintOutput::open(c.command);
    ASSERT_TRUE(out.isOpen());
    EXPECT_EQ(out.write(kLongPrintout), c.writes);
    if (!c.writes) {
      EXPECT_EQ(out.lastErrno(), EPIPE);
    }
    EXPECT_EQ(out.close(), c.closes);
  }
}

// What lp says ("request id is ...") must not land on the text screen.
TEST(PrintOutputTest, WhatTheSpoolerSaysGoesNowhere) {
  int capture[2];
  ASSERT_EQ(::pipe2(capture, O_NONBLOCK | O_CLOEXEC), 0);
  const int savedOut = ::dup(STDOUT_FILENO);
  const int savedErr = ::dup(STDERR_FILENO);
  ::dup2(capture[1], STDOUT_FILENO);
  ::dup2(capture[1], STDERR_FILENO);
  bool closed = false;
  {
    PrintOutput out = PrintOutput::open("|echo request id is lp-7; echo complaint >&2; cat > /dev/null");
    out.write("text\n");
    closed = out.close();
  }
  ::dup2(savedOut, STDOUT_FILENO);
  ::dup2(savedErr, STDERR_FILENO);
  ::close(savedOut);
  ::close(savedErr);
  char buffer[256];
  const ssize_t got = ::read(capture[0], buffer, sizeof buffer);
  ::close(capture[0]);
  ::close(capture[1]);
  EXPECT_TRUE(closed);
  EXPECT_LE(got, 0) << std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
}

TEST(PrintOutputTest, APathIsWrittenLikeAFile) {
  testing::TempDir dir;
  dir.write("device", "old contents that are longer");
  PrintOutput out = PrintOutput::open(dir.file("device"));
  ASSERT_TRUE(out.isOpen());
  EXPECT_TRUE(out.write("new"));
  EXPECT_TRUE(out.close());
  EXPECT_EQ(dir.read("device"), "new");

  // A FIFO whose reader goes away fails the print, not the program.
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  const int reader = ::open(dir.file("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PrintOutput fifo = PrintOutput::open(dir.file("fifo"));
  ASSERT_TRUE(fifo.isOpen());
  ::close(reader);
  EXPECT_FALSE(fifo.write(kLongPrintout) && fifo.close());

  PrintOutput missing = PrintOutput::open(dir.file("no folder/device"));
  EXPECT_FALSE(missing.isOpen());
  EXPECT_EQ(missing.lastErrno(), ENOENT);
  EXPECT_FALSE(PrintOutput::open("").isOpen());
}

// A device that takes nothing (an offline printer) or has no one behind it
// fails the print in its time-out instead of holding the program for good.
TEST(PrintOutputTest, ADeviceThatTakesNothingFailsInItsTimeOut) {
  testing::TempDir dir;
  const std::string fifo = dir.file("port");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  PrintOutput nobody = PrintOutput::open(fifo, 100);
  EXPECT_FALSE(nobody.isOpen());
  EXPECT_EQ(nobody.lastErrno(), ENXIO);

  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PrintOutput offline = PrintOutput::open(fifo, 100);
  ASSERT_TRUE(offline.isOpen());
  EXPECT_FALSE(offline.write(kLongPrintout));
  EXPECT_EQ(offline.lastErrno(), ETIMEDOUT);
  EXPECT_TRUE(offline.close());
  ::close(reader);
}

// A device that reads slowly gets everything: the time-out counts only
// while it takes nothing.
TEST(PrintOutputTest, ADeviceThatReadsGetsEveryByte) {
  testing::TempDir dir;
  const std::string fifo = dir.file("port");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PrintOutput out = PrintOutput::open(fifo, 2000);
  ASSERT_TRUE(out.isOpen());
  std::string received;
  std::thread drain([&] {
    pollfd p{reader, POLLIN, 0};
    char buffer[4096];
    while (::poll(&p, 1, 5000) > 0) {
      const ssize_t n = ::read(reader, buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
    }
  });
  EXPECT_TRUE(out.write(kLongPrintout));
  EXPECT_TRUE(out.write("\f"));
  EXPECT_TRUE(out.close());
  drain.join();
  ::close(reader);
  EXPECT_EQ(received, kLongPrintout + "\f");
}

}  // namespace
}  // namespace mivora::platform
