// The send step machine against a scripted organizer, in virtual time.
#include <gtest/gtest.h>

#include <ostream>
#include "startup/memory.h"
#include "virtual_link.h"

namespace mivora::link::testing {
namespace {

// Kind 0 holds two records, one of them marked, and kind 2 holds one. Their text lengths are 10,
// 10 and 9 bytes.
const std::vector<WireRecord> kTwoKinds = {{0, "Smith\tJohn", false}, {0, "Jones\tMary", true}, {2, "memo text", false}};

class SendMachine : public ::testing::Test {
 protected:
  VirtualLink link;
  // Each test starts from these three records; a test may replace them before sending.
  void SetUp() override { link.records = ListRecords(kTwoKinds); }
};

TEST_F(SendMachine, HelloThenCategoriesRecordsAndTheEndFrame) {
  link.acceptEverything();
  StepRun run = link.send();
  EXPECT_EQ(run.result, LINK_DONE);
  EXPECT_TRUE(run.reported.empty());
  // The byte count is record text only, tabs included (10 + 10 + 9 = 29); frame overhead is not
  // counted.
  EXPECT_EQ(run.bytes, 10u + 10u + 9u);
  EXPECT_EQ(link.port.sent.substr(0, 2), "\r\n");
  // A tab goes out as '\n'. The second frame of "Smith\tJohn" starts at 0x8006 because "Smith\n"
  // already took 6 bytes from 0x8000. A marked record ends with endOfRecordFrame(true).
  const std::vector<std::string> expected = {
      categoryFrame(0x9000),
      frameText(FRAME_DATA, 0x8000, std::vector<std::uint8_t>{'S', 'm', 'i', 't', 'h', '\n'}),
      frameText(FRAME_DATA, 0x8006, std::vector<std::uint8_t>{'J', 'o', 'h', 'n'}),
      endOfRecordFrame(false),
      frameText(FRAME_DATA, 0x8000, std::vector<std::uint8_t>{'J', 'o', 'n', 'e', 's', '\n'}),
      frameText(FRAME_DATA, 0x8006, std::vector<std::uint8_t>{'M', 'a', 'r', 'y'}),
      endOfRecordFrame(true),
      categoryFrame(0xA000),
      frameText(FRAME_DATA, 0x8000, std::vector<std::uint8_t>{'m', 'e', 'm', 'o', ' ', 't', 'e', 'x', 't'}),
      endOfRecordFrame(false),
      endOfTransmissionFrame(),
  };
  EXPECT_EQ(link.organizer.frames, expected);
  EXPECT_EQ(link.port.closes, 1);
}

TEST_F(SendMachine, ParametersGoInTheirOrderAndXonXoffOnlyAfterTheReadyByte) {
  link.acceptEverything();
  link.send();
  using P = SerialParameter;
  // Eleven parameters are set when the port opens, in this order, with XON/XOFF off in both
  // directions.
  const std::vector<std::pair<P, int>> atOpen = {
      {P::BaudCode, kBaudCode9600}, {P::ParityCode, kParityNone}, {P::DataBitsCode, kDataBitsCode8},
      {P::StopBitsCode, kStopBitsCode2}, {P::CtsFlow, 0}, {P::ModemNormal, 1}, {P::ModemHold, 1},
      {P::ModemOnClose, 0}, {P::ModemMask, 3}, {P::XonXoffOutput, 0}, {P::XonXoffInput, 0}};
  // This covers 11 at open, 2 for the probe and 11 more after the handshake, so indices 0 to 23
  // exist.
  ASSERT_GE(link.port.parameters.size(), atOpen.size() + 2 + atOpen.size());
  EXPECT_EQ(std::vector(link.port.parameters.begin(), link.port.parameters.begin() + 11), atOpen);
  // The RTS/CTS probe: DTR and RTS up, then back to DTR alone.
  EXPECT_EQ(link.port.parameters[11], std::make_pair(P::ModemNormal, 3));
  EXPECT_EQ(link.port.parameters[12], std::make_pair(P::ModemNormal, 1));
  // The second set of 11 starts at index 13. Its tenth entry turns on XON/XOFF output and its last
  // turns on XON/XOFF input.
  auto afterHandshake = std::vector(link.port.parameters.begin() + 13, link.port.parameters.begin() + 24);
  EXPECT_EQ(afterHandshake.back(), std::make_pair(P::XonXoffInput, 1));
  EXPECT_EQ(afterHandshake[9], std::make_pair(P::XonXoffOutput, 1));
}

// With no answer, the hello goes 50 times and nothing else is sent: 50 times 2 bytes is exactly
// 100.
TEST_F(SendMachine, AnOrganizerThatNeverAnswersGetsFiftyHellos) {
  StepRun run = link.send();
  EXPECT_EQ(run.result, LINK_NO_RESPONSE);
  EXPECT_EQ(countOf(link.port.sent, "\r\n"), 50u);
  EXPECT_EQ(link.port.sent.size(), 100u) << "nothing but hellos, and no abort byte at the end";
  EXPECT_EQ(link.port.closes, 1);
}

TEST_F(SendMachine, ACategoryWithoutAnAnswerCountsAsAccepted) {
  link.acceptEverything();
  // Only record ends and the end of transmission are answered. The unanswered category must be
  // taken as accepted rather than sent again.
  link.organizer.onFrame = [this](const LinkFrame& f) {
    if (f.type == FRAME_END_OF_RECORD || f.type == FRAME_END_OF_TRANSMISSION) link.port.deliver("#", 5);
  };
  StepRun run = link.send();
  EXPECT_EQ(run.result, LINK_DONE);
  EXPECT_EQ(countOf(link.port.sent, categoryFrame(0x9000)), 1u);
  EXPECT_EQ(link.records.produced, 3);
}

TEST_F(SendMachine, AResendGoesBackToTheHelloTheCategoryAndTheRecord) {
  link.acceptEverything();
  int ends = 0;
  // Only the second record end gets '?'; every other non-data frame gets '#'.
  link.organizer.onFrame = [&](const LinkFrame& f) {
    if (f.type == FRAME_END_OF_RECORD && ++ends == 2) {
      link.port.deliver("?", 5);
    } else if (f.type != FRAME_DATA) {
      link.port.deliver("#", 5);
    }
  };
  StepRun run = link.send();
  EXPECT_EQ(run.result, LINK_DONE);
  // The resend repeats the hello and the category once each, and the marked second record once
  // more.
  EXPECT_EQ(countOf(link.port.sent, "\r\n"), 2u);
  EXPECT_EQ(countOf(link.port.sent, categoryFrame(0x9000)), 2u);
  EXPECT_EQ(countOf(link.port.sent, endOfRecordFrame(true)), 2u) << "the second record went twice";
  // The byte count is still 29, because a record is counted only when it is acknowledged.
  EXPECT_EQ(run.bytes, 10u + 10u + 9u) << "counted once, when acknowledged";
}

TEST_F(SendMachine, TheThirdResendInOneCategoryEndsTheTransfer) {
  link.acceptEverything();
  // Each category is accepted, but every record end gets '?'. The third resend within category
  // 0x9000 stops the run with the error byte '"', and the transmit queue is discarded.
  link.organizer.onFrame = [this](const LinkFrame& f) {
    if (f.type == FRAME_CATEGORY) link.port.deliver("#", 5);
    if (f.type == FRAME_END_OF_RECORD) link.port.deliver("?", 5);
  };
  StepRun run = link.send();
  EXPECT_EQ(run.result, LINK_SEND_ERROR);
  EXPECT_EQ(countOf(link.port.sent, categoryFrame(0x9000)), 3u);
  EXPECT_EQ(link.port.sent.back(), '"');
  EXPECT_GE(link.port.transmitDiscards, 1);
}

TEST_F(SendMachine, ARefusedCategoryIsReportedAndTheTransferGoesOn) {
  link.acceptEverything();
  link.organizer.onFrame = [this](const LinkFrame& f) {
    // The first data byte of category 0x9000 is 0x90, so only the kind 0 category is refused with
    // '$'.
    if (f.type == FRAME_CATEGORY) link.port.deliver(f.data[0] == 0x90 ? "$" : "#", 5);
    if (f.type == FRAME_END_OF_RECORD || f.type == FRAME_END_OF_TRANSMISSION) link.port.deliver("#", 5);
  };
  StepRun run = link.send();
  EXPECT_EQ(run.result, LINK_DONE);
  EXPECT_EQ(run.reported, std::vector<LinkResult>{LINK_CATEGORY_REFUSED});
  // Neither kind 0 record is sent. Only the memo's plain end of record goes, and the count is its
  // 9 bytes.
  EXPECT_EQ(countOf(link.port.sent, endOfRecordFrame(false)), 1u) << "only the memo went";
  EXPECT_EQ(run.bytes, 9u);
}

// One reply byte sent either to the first category or to the first record end, the result it
// should produce, and the byte the machine should send last.
struct EndingReply {
  const char* name;
  bool toCategory;
  char reply;
  LinkResult result;
  char lastByteSent;
};
void PrintTo(const EndingReply& c, std::ostream* os) { *os << c.name; }

class SendMachineEnding : public SendMachine, public ::testing::WithParamInterface<EndingReply> {};

TEST_P(SendMachineEnding, TheOrganizerEndsTheTransfer) {
  const EndingReply& c = GetParam();
  link.acceptEverything();
  link.organizer.onFrame = [&](const LinkFrame& f) {
    bool target = c.toCategory ? f.type == FRAME_CATEGORY : f.type == FRAME_END_OF_RECORD;
    if (target) link.port.deliver(std::string(1, c.reply), 5);
    else if (f.type != FRAME_DATA) link.port.deliver("#", 5);
  };
  StepRun run = link.send();
  EXPECT_EQ(run.result, c.result);
  EXPECT_EQ(link.port.sent.back(), c.lastByteSent);
  // Answering the first category stops the run before any record goes. Answering the first record
  // end leaves exactly one plain end of record sent, Smith's.
  EXPECT_EQ(countOf(link.port.sent, endOfRecordFrame(false)), c.toCategory ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Replies, SendMachineEnding,
                         ::testing::Values(EndingReply{"AbortAfterRecord", false, '!', LINK_CANCELLED, '!'},
                                           EndingReply{"ErrorAfterRecord", false, '"', LINK_SEND_ERROR, '"'},
                                           EndingReply{"AbortAfterCategory", true, '!', LINK_CANCELLED, '!'},
                                           EndingReply{"ErrorAfterCategory", true, '"', LINK_SEND_ERROR, '"'}),
                         [](const auto& row) { return std::string(row.param.name); });

// Only categories are answered. 1800 polls over at least 180000 virtual ms means each poll waits
// about 100 ms.
TEST_F(SendMachine, ARecordNeverAnsweredFailsAfter1800Polls) {
  link.acceptEverything();
  link.organizer.onFrame = [this](const LinkFrame& f) {
    if (f.type == FRAME_CATEGORY) link.port.deliver("#", 5);
  };
  StepRun run = link.send();
  EXPECT_EQ(run.result, LINK_SEND_ERROR);
  EXPECT_GE(run.elapsedMs, 180000);
  EXPECT_LT(run.elapsedMs, 200000);
}

TEST_F(SendMachine, CancelDiscardsTheQueueAndSendsTheAbortByte) {
  link.acceptEverything();
  // Steps: reset, open, hello, ready, produce, category, category ack, start, frames...
  StepRun run = link.send(9);
  EXPECT_EQ(run.result, LINK_CANCELLED);
  EXPECT_EQ(link.port.sent.back(), '!');
  // One discard of the transmit queue, then '!', then one close.
  EXPECT_EQ(link.port.transmitDiscards, 1);
  EXPECT_EQ(link.port.closes, 1);
}

TEST_F(SendMachine, AFreeFileResendStartsAgainFromItsHeader) {
  // Both records are of the free file kind, which goes out under category 0xB100.
  link.records = ListRecords({{kFreeFileKind, "header", false}, {kFreeFileKind, "content", false}});
  link.acceptEverything();
  int ends = 0;
  link.organizer.onFrame = [&](const LinkFrame& f) {
    if (f.type == FRAME_END_OF_RECORD && ++ends == 2) link.port.deliver("?", 5);
    else if (f.type != FRAME_DATA) link.port.deliver("#", 5);
  };
  StepRun run = link.send();
  EXPECT_EQ(run.result, LINK_DONE);
  // No record is repeated by the machine itself: the producer is asked
  // again, and the category goes again because the machine forgot it.
  EXPECT_EQ(link.records.produced, 2);
  EXPECT_EQ(countOf(link.port.sent, categoryFrame(0xB100)), 1u);
}

TEST_F(SendMachine, PortFailureAndMemoryFailureEndBeforeAnyByte) {
  link.port.openResult = kSerialFailure;
  StepRun run = link.send();
  EXPECT_EQ(run.result, LINK_PORT_ERROR);
  // The open fails, so the run ends before any byte is sent. The port's failure text names the
  // device.
  EXPECT_EQ(link.session.portFailureText(), "/dev/fake: no such device.");
  EXPECT_TRUE(link.port.sent.empty());

  link.port.openResult = kSerialOk;
  // The next allocation fails. resetMemory must follow the run so that later tests allocate
  // normally.
  startup::failNextAllocations(1);
  run = link.send();
  startup::resetMemory();
  EXPECT_EQ(run.result, LINK_NO_MEMORY);
  // opens is still 1 from the failed first run: when the queue block cannot be had, the port is
  // not opened again.
  EXPECT_EQ(link.port.opens, 1) << "the port is not touched without its queue block";
}

// Time of each byte sent, to see the pacing pauses.
std::vector<std::int64_t> byteTimes(VirtualLink& link) {
  // The handler stays stored in the port after this function returns, so the times are held by a
  // shared_ptr. Each byte is also passed to the organizer so that it still hears the frames and
  // answers.
  auto times = std::make_shared<std::vector<std::int64_t>>();
  link.port.onByteSent = [&link, times](std::uint8_t b) {
    times->push_back(link.clock.monotonicMs());
    link.organizer.hear(b);
  };
  link.send();
  return *times;
}

TEST_F(SendMachine, WithoutRtsLoopbackAPauseComesBeforeEvery18thByte) {
  link.acceptEverything();
  link.records = ListRecords({{2, std::string(100, 'x'), false}});
  std::vector<std::int64_t> t = byteTimes(link);
  ASSERT_GT(t.size(), 150u);
  // Bursts of 17 bytes from the first byte of the hello on; the only other
  // gaps (the hello's 10 ms, the organizer's 5 ms answers) are shorter.
  std::vector<std::size_t> pausesBefore;
  // A gap of 40 ms or more counts as a pause. That is longer than the hello's 10 ms gap and the
  // organizer's 5 ms answers.
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (t[i] - t[i - 1] >= 40) pausesBefore.push_back(i);
  }
  ASSERT_GE(pausesBefore.size(), 8u);
  // Bytes 0 to 16 go in one burst, and the pauses fall before bytes 17, 34, 51 and so on.
  for (std::size_t k = 0; k < pausesBefore.size(); ++k) EXPECT_EQ(pausesBefore[k], 17 * (k + 1));
}

TEST_F(SendMachine, WithRtsLoopbackNothingPauses) {
  link.acceptEverything();
  // With CTS following RTS, the probe finds the loopback and pacing stays off.
  link.port.ctsFollowsRts = true;
  link.records = ListRecords({{2, std::string(100, 'x'), false}});
  std::vector<std::int64_t> t = byteTimes(link);
  EXPECT_FALSE(link.session.pacing());
  // The first ':' starts the category frame and the second starts the record, so the 200 bytes
  // after it must all share one timestamp.
  std::size_t category = link.port.sent.find(':');
  std::size_t record = link.port.sent.find(':', category + 1);
  for (std::size_t i = record + 1; i < record + 200; ++i) EXPECT_EQ(t[i], t[i - 1]) << "byte " << i;
}

}  // namespace
}  // namespace mivora::link::testing
