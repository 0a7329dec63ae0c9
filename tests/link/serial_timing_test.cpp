// Tick timing and the waits of the serial service, in virtual time.
#include "link/serial_timing.h"

#include <gtest/gtest.h>

#include <ostream>
#include "fake_serial_port.h"
#include "link/link_line.h"
#include "platform/clock.h"

namespace mivora::link::testing {
namespace {

// One row of the elapsed-ticks table: a start reading and a current reading of the day clock, and
// the count elapsedTicks must return; name labels the row in test output.
struct ElapsedCase {
  const char* name;
  std::uint32_t start;
  std::uint32_t now;
  std::uint32_t elapsed;
};
// Lets gtest print a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const ElapsedCase& c, std::ostream* os) { *os << c.name; }

class ElapsedTicks : public ::testing::TestWithParam<ElapsedCase> {};

TEST_P(ElapsedTicks, AddsTheDayOnceWhenTheClockWrapped) {
  EXPECT_EQ(elapsedTicks(GetParam().start, GetParam().now), GetParam().elapsed);
}

// The two wrapped rows agree on one day of 1573040 ticks: 5 + 1573040 - 1573030 = 15, and 0 +
// 1573040 - 1573039 = 1.
INSTANTIATE_TEST_SUITE_P(Ticks, ElapsedTicks,
                         ::testing::Values(ElapsedCase{"Same", 500, 500, 0}, ElapsedCase{"Forward", 100, 150, 50},
                                           ElapsedCase{"AcrossMidnight", 1573030, 5, 15},
                                           ElapsedCase{"FromLastTick", 1573039, 0, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

class SerialWaits : public ::testing::Test {
 protected:
  // The port is built on the same fake clock, so each of its waits moves virtual time forward for
  // the code under test.
  platform::FakeClock clock{{2026, 6, 15, 9, 30, 0, true}};
  platform::ScopedClock scoped{clock};
  FakeSerialPort port{clock};
};

TEST_F(SerialWaits, AWaitAcrossMidnightLastsItsTicks) {
  // At 23:59:59 plus 500 ms the day clock is within 20 ticks of its end, as checked below, so the
  // 18-tick wait that follows has to cross the wrap.
  clock.setNow({2026, 6, 15, 23, 59, 59, true});
  clock.advanceMs(500);
  const std::uint32_t before = readTicks();
  EXPECT_GT(before, platform::kTicksPerDay - 20);
  const std::int64_t start = clock.monotonicMs();
  // The cancel check makes the wait look at the clock every tick.
  EXPECT_EQ(waitForInput(port, 18, [] { return false; }).result, kSerialTimeout);
  EXPECT_LT(readTicks(), before) << "the day clock wrapped during the wait";
  const std::int64_t waited = clock.monotonicMs() - start;
  // The wait must last 17 to 19 ticks of monotonic time; a wait that lost or added a day at the
  // wrap would fall outside this range.
  EXPECT_GE(waited, platform::ticksToMs(17));
  EXPECT_LE(waited, platform::ticksToMs(19));

  const std::int64_t again = clock.monotonicMs();
  // A second wait starts one second before the next midnight and must still last at least 39 ticks
  // of monotonic time.
  clock.setNow({2026, 6, 16, 23, 59, 59, true});
  waitTicks(port, 40);
  EXPECT_GE(clock.monotonicMs() - again, platform::ticksToMs(39));
}

TEST_F(SerialWaits, ASlowDrainNeverTimesOutWhileTheQueueMoves) {
  // 300 bytes at one per wait means 300 waits; the drain succeeds because the backlog shrinks on
  // every wait, even though 2 ticks pass many times over.
  port.transmitBacklog = 300;
  port.drainedPerWait = 1;  // one byte every 10 ms: 3 s in all, far beyond 2 ticks
  const std::int64_t start = clock.monotonicMs();
  EXPECT_EQ(waitTransmitDrained(port, 2), kSerialOk);
  EXPECT_GE(clock.monotonicMs() - start, 2900);
}

TEST_F(SerialWaits, AStuckDrainTimesOutAfterItsTicksWithoutProgress) {
  // With nothing drained, the backlog of 5 never shrinks, so the 2-tick limit runs out and the
  // wait ends within 4 ticks.
  port.transmitBacklog = 5;
  port.drainedPerWait = 0;
  const std::int64_t start = clock.monotonicMs();
  EXPECT_EQ(waitTransmitDrained(port, 2), kSerialTimeout);
  EXPECT_LE(clock.monotonicMs() - start, platform::ticksToMs(4));
}

TEST_F(SerialWaits, ALineErrorEndsTheWaitAtOnceWithItsFlags) {
  // The status arrives at 100 ms; the wait must return then with kSerialOk and both flags, before
  // 200 ms rather than after its 18 ticks.
  port.deliverStatus(kStatusBreak | kStatusFramingError, 100);
  const std::int64_t start = clock.monotonicMs();
  InputWait wait = waitForInput(port, 18);
  EXPECT_EQ(wait.result, kSerialOk);
  EXPECT_EQ(wait.status, kStatusBreak | kStatusFramingError);
  EXPECT_LT(clock.monotonicMs() - start, 200);
}

TEST_F(SerialWaits, InputWaitAnswersByteTimeoutOrCancel) {
  port.deliver("x", 300);
  EXPECT_EQ(waitForInput(port, 18).result, kSerialOk);

  std::uint8_t byte = 0, status = 0;
  int remaining = 0;
  // Consuming the byte leaves no input, so the next wait runs its full 18 ticks.
  ASSERT_EQ(port.readByte(byte, remaining, status), kSerialOk);
  const std::int64_t start = clock.monotonicMs();
  EXPECT_EQ(waitForInput(port, 18).result, kSerialTimeout);
  EXPECT_GE(clock.monotonicMs() - start, platform::ticksToMs(17));

  int asked = 0;
  // A limit of 0 means no time-out, so only the cancel check ends this wait, on its third call.
  EXPECT_EQ(waitForInput(port, 0, [&] { return ++asked == 3; }).result, kSerialCancelled);
}

TEST_F(SerialWaits, NoTimeLimitWaitsForTheByteHoweverLate) {
  port.deliver("x", 10 * 60 * 1000);
  EXPECT_EQ(waitForInput(port, 0).result, kSerialOk);
}

TEST_F(SerialWaits, AFullQueueIsRetriedEvery50MsAtMost100Times) {
  LinkLine line(port);
  // Three queue-full answers and then space: the byte goes out after three 50 ms retries, so at
  // least 150 ms pass.
  port.queueFullAnswers = 3;
  const std::int64_t start = clock.monotonicMs();
  EXPECT_EQ(line.linkSendByte('A'), 0);
  EXPECT_EQ(port.sent, "A");
  EXPECT_GE(clock.monotonicMs() - start, 150);

  // 101 queue-full answers outlast the 100 retries, so the send fails and 'B' never reaches the
  // sent stream.
  port.queueFullAnswers = 101;
  EXPECT_EQ(line.linkSendByte('B'), LINK_SEND_ERROR);
  EXPECT_EQ(port.sent, "A") << "nothing queued after the last retry";
}

}  // namespace
}  // namespace mivora::link::testing
