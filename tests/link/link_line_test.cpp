// The line as a transfer uses it: pacing, the hello, short polls and the
// drain after a damaged frame, in virtual time.
#include "link/link_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include "fake_serial_port.h"
#include "platform/clock.h"

namespace mivora::link::testing {
namespace {

class LinkLineTest : public ::testing::Test {
 protected:
  platform::FakeClock clock;
  platform::ScopedClock scoped{clock};
  FakeSerialPort port{clock};
  LinkLine line{port};
  std::vector<std::int64_t> times;

  void SetUp() override {
    port.onByteSent = [this](std::uint8_t) { times.push_back(clock.monotonicMs()); };
  }
};

TEST_F(LinkLineTest, PacingNeverFallsBetweenTheTwoBytesOfAHello) {
  ASSERT_EQ(line.open(SerialSettings{}, TransferDirection::Send), 0);
  ASSERT_TRUE(line.pacing());
  // Every place in a burst of 17 at which a hello may start.
  for (int before = 0; before < 40; ++before) {
    times.clear();
    port.sent.clear();
    for (int i = 0; i < before; ++i) ASSERT_EQ(line.linkSendByte('x'), 0);
    ASSERT_EQ(line.sendHello(), 0);
    ASSERT_EQ(port.sent.substr(port.sent.size() - 2), "\r\n");
    std::int64_t gap = times.back() - times[times.size() - 2];
    EXPECT_GE(gap, 10) << "after " << before << " bytes";
    EXPECT_LT(gap, 40) << "after " << before << " bytes";
  }
}

TEST_F(LinkLineTest, APollAnswersAsSoonAsTheByteArrives) {
  ASSERT_EQ(line.open(SerialSettings{}, TransferDirection::Receive), 0);
  port.deliver("#", 30);
  const std::int64_t start = clock.monotonicMs();
  EXPECT_EQ(line.linkPollByte(100), '#');
  EXPECT_LT(clock.monotonicMs() - start, 100);
  EXPECT_EQ(line.linkPollByte(100), -1);
}

struct DrainCase {
  const char* name;
  std::string arriving;
  bool abandoned;
};
void PrintTo(const DrainCase& c, std::ostream* os) { *os << c.name; }

class DrainUntilQuiet : public LinkLineTest, public ::testing::WithParamInterface<DrainCase> {};

TEST_P(DrainUntilQuiet, ReadsEverythingAwayAndNoticesAnEnd) {
  ASSERT_EQ(line.open(SerialSettings{}, TransferDirection::Receive), 0);
  // The bytes trickle in 150 ms apart: each gap is shorter than the quiet time.
  for (char c : GetParam().arriving) port.deliver(std::string(1, c), 150);
  EXPECT_EQ(line.drainUntilQuiet(200), GetParam().abandoned);
  std::uint8_t status = 0;
  EXPECT_EQ(port.receivePending(status), 0) << "nothing left behind";
}

INSTANTIATE_TEST_SUITE_P(Drains, DrainUntilQuiet,
                         ::testing::Values(DrainCase{"Quiet", "", false}, DrainCase{"RestOfFrames", ":0380030041", false},
                                           DrainCase{"AbortAmongThem", ":03!80", true},
                                           DrainCase{"ErrorAmongThem", "12\"", true}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mivora::link::testing
