// The simulator's end of the cable obeys the PC's XOFF as the organizer's
// serial driver does: nothing more goes out until the XON, which is handed
// on as the ready byte it also is.
#include "organizer_line.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "link/link_protocol.h"
#include "platform/serial_pty.h"
#include "raw_pc_end.h"

namespace mivora::rnsim {
namespace {

using link::testing::PcEnd;

TEST(OrganizerLineFlowControl, AnXoffHoldsTheOutputUntilTheXon) {
  platform::SerialPtyPair pty;
  ASSERT_TRUE(pty.ok()) << pty.failure();
  PcEnd pc(pty.slavePath());
  ASSERT_TRUE(pc.ok());
  OrganizerLine line(pty, 0);

  pc.write(std::string(1, static_cast<char>(link::LINK_XOFF)));
  ::usleep(20000);
  auto sending = std::async(std::launch::async, [&] { return line.send(":00000001FF"); });
  EXPECT_EQ(pc.readFor(300), "") << "held by the XOFF";
  EXPECT_EQ(sending.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

  pc.write(std::string(1, static_cast<char>(link::LINK_READY)));
  EXPECT_TRUE(sending.get());
  EXPECT_EQ(pc.readFor(300), ":00000001FF");
  EXPECT_EQ(line.holds(), 1);
  // The XOFF is the driver's; the XON is also the PC's ready byte.
  EXPECT_EQ(line.receive(100), link::LINK_READY);
  EXPECT_EQ(line.receive(50), kNoByte);
}

TEST(OrganizerLineFlowControl, AnXoffSeenWhileReadingHoldsTheNextSend) {
  platform::SerialPtyPair pty;
  ASSERT_TRUE(pty.ok()) << pty.failure();
  PcEnd pc(pty.slavePath());
  OrganizerLine line(pty, 9600);
  pc.write(std::string("#") + static_cast<char>(link::LINK_XOFF));
  EXPECT_EQ(line.receive(500), '#');
  EXPECT_EQ(line.receive(100), kNoByte) << "the XOFF is not a byte for the organizer";

  auto sending = std::async(std::launch::async, [&] { return line.send("#"); });
  EXPECT_EQ(pc.readFor(200), "");
  pc.write(std::string(1, static_cast<char>(link::LINK_READY)));
  EXPECT_TRUE(sending.get());
  EXPECT_EQ(pc.readFor(200), "#");
}

TEST(OrganizerLineFlowControl, APcThatNeverSendsItsXonHoldsTheLineOnlySoLong) {
  platform::SerialPtyPair pty;
  ASSERT_TRUE(pty.ok()) << pty.failure();
  PcEnd pc(pty.slavePath());
  OrganizerLine line(pty, 0, 200);
  pc.write(std::string(1, static_cast<char>(link::LINK_XOFF)));
  ::usleep(20000);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(line.send("!"));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));
  EXPECT_EQ(pc.readFor(200), "!");
}

}  // namespace
}  // namespace mivora::rnsim
