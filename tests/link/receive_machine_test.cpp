// The receive step machine fed by a scripted organizer, in virtual time.
#include <gtest/gtest.h>

#include <ostream>
#include "virtual_link.h"

namespace mivora::link::testing {
namespace {

// The frames of one record as the organizer sends them.
std::string recordFrames(const std::string& text, bool marked = false) {
  PlainCodec codec;
  OutgoingRecord record;
  record.text = text;
  record.attributeFlag = marked;
  std::string frames;
  while (codec.buildFrames(record, frames)) {
  }
  return frames;
}

class ReceiveMachine : public ::testing::Test {
 protected:
  VirtualLink link;
  // The control bytes the link answered with.
  std::string replies() const { return link.port.sent; }
  // After the port has been opened and its queue emptied.
  void hello() { link.port.deliver("\r\n", 1000); }
};

TEST_F(ReceiveMachine, AnswersTheHelloAcknowledgesAndStoresEveryRecord) {
  hello();
  // The first category carries two records and the second carries one record of 131 bytes; at most
  // 128 bytes fit in one frame, so that record spans more than one frame.
  link.port.deliverLater(categoryFrame(0x9000) + recordFrames("Smith\tJohn") + recordFrames("Jones\tMary", true), 50);
  link.port.deliverLater(categoryFrame(0xA000) + recordFrames(std::string(127, 'm') + "\tend"), 50);
  link.port.deliverLater(endOfTransmissionFrame(), 50);
  StepRun run = link.receive();
  EXPECT_EQ(run.result, LINK_DONE);
  EXPECT_EQ(run.reported, std::vector<LinkResult>{LINK_CONNECTED});
  // The replies are the ready byte for the hello, then "###" for category 0x9000 and its two
  // record ends, then "##" for category 0xA000 and its record, then "#" for the end of
  // transmission.
  EXPECT_EQ(replies(), "\x11" "###" "##" "#");
  const std::vector<WireRecord> expected = {
      {0, "Smith\tJohn", false}, {0, "Jones\tMary", true}, {2, std::string(127, 'm') + "\tend", false}};
  EXPECT_EQ(link.records.received, expected);
  // Only record text is counted. "Smith\tJohn" and "Jones\tMary" are 10 bytes each, and 127 'm'
  // plus "\tend" make 131, so the total is 151.
  EXPECT_EQ(run.bytes, 10u + 10u + 131u);
  // Category 0x9000 arrives as kind 0 and 0xA000 as kind 2. kReceptionEnded is appended once the
  // transfer is over.
  EXPECT_EQ(link.records.categoriesBegun, (std::vector<int>{0, 2, kReceptionEnded}));
  EXPECT_EQ(link.port.closes, 1);
}

// With no hello ever delivered, the machine waits between 120 and 125 virtual seconds. It then
// answers with the abort byte "!" alone.
TEST_F(ReceiveMachine, AnOrganizerThatNeverSaysHelloGivesUpAfterAboutTwoMinutes) {
  StepRun run = link.receive();
  EXPECT_EQ(run.result, LINK_NO_RESPONSE);
  EXPECT_GE(run.elapsedMs, 120000);
  EXPECT_LT(run.elapsedMs, 125000);
  EXPECT_EQ(replies(), "!");
}

// A case in which one bad or broken piece of input takes the place of a good record, after a good
// category frame.
struct DamageCase {
  const char* name;
  std::string damaged;    // what arrives instead of the good record
  std::uint8_t status;    // a line error raised with it
};
// gtest prints a parameter through PrintTo, so a failing case shows only its name.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class ReceiveDamage : public ReceiveMachine, public ::testing::WithParamInterface<DamageCase> {};

// The damaged input gets '?'. The 3000 ms gap lets the line fall quiet before the organizer
// repeats the category and the record.
TEST_P(ReceiveDamage, IsAnsweredWithResendAndTheRecordArrivesWholeOnce) {
  const DamageCase& c = GetParam();
  hello();
  link.port.deliverLater(categoryFrame(0x9000), 50);
  link.port.deliverLater(c.damaged, 50, c.status);
  // After the line has been quiet, the organizer sends category and record again.
  link.port.deliverLater(categoryFrame(0x9000) + recordFrames("Smith\tJohn\t555"), 3000);
  link.port.deliverLater(endOfTransmissionFrame(), 50);
  StepRun run = link.receive();
  EXPECT_EQ(run.result, LINK_DONE);
  EXPECT_EQ(link.records.received, (std::vector<WireRecord>{{0, "Smith\tJohn\t555", false}}));
  // The expected replies are ready, '#' for the category, '?' for the damage, a second ready byte,
  // "##" for the repeated category and record, and "#" for the end.
  EXPECT_EQ(replies(), "\x11#?\x11##" "#");
}

const std::string kGood = recordFrames("Smith\tJohn\t555");
// This cuts frame number index out of a run of frames by its colons. For index 1, start lands on
// the second ':' and end on the third, so everything between them goes. If the dropped frame is
// the last one, end is npos and the rest of the string is dropped.
std::string withoutFrame(const std::string& frames, int index) {
  std::size_t start = 0;
  for (int i = 0; i <= index; ++i) start = frames.find(':', start + (i > 0 ? 1 : 0));
  std::size_t end = frames.find(':', start + 1);
  return frames.substr(0, start) + (end == std::string::npos ? "" : frames.substr(end));
}

// Count129 keeps its checksum right, so only the count rule can reject it. ":0380" stops partway
// through a frame, so the read times out. Removing the colon of the middle frame runs two frames
// together.
INSTANTIATE_TEST_SUITE_P(
    Frames, ReceiveDamage,
    ::testing::Values(
        DamageCase{"WrongChecksum", frameText(FRAME_DATA, 0x8000, std::vector<std::uint8_t>{'A'}).replace(11, 1, "0"), 0},
        DamageCase{"Count129WithRightChecksum",
                   frameText(FRAME_DATA, 0x8000, std::vector<std::uint8_t>(129, 'x')), 0},
        DamageCase{"NotHex", ":01800000G1", 0},
        DamageCase{"LineErrorDuringTheRecord", kGood, kStatusParityError},
        DamageCase{"TimeOutInsideAFrame", ":0380", 0},
        DamageCase{"MiddleTextFrameLost", withoutFrame(kGood, 1), 0},
        DamageCase{"ColonOfMiddleFrameLost", std::string(kGood).erase(kGood.find(':', 1), 1), 0}),
    [](const auto& row) { return std::string(row.param.name); });

// Only the first frame of the record arrives before the new hello. That part record must be
// dropped, and the hello is answered with a second ready byte.
TEST_F(ReceiveMachine, AHelloInTheMiddleDropsThePartRecordAndIsAnsweredReady) {
  hello();
  std::string frames = recordFrames("Smith\tJohn\t555");
  link.port.deliverLater(categoryFrame(0x9000) + frames.substr(0, frames.find(':', 1)), 50);
  link.port.deliverLater("\r\n", 50);
  link.port.deliverLater(categoryFrame(0x9000) + recordFrames("Jones") + endOfTransmissionFrame(), 50);
  StepRun run = link.receive();
  EXPECT_EQ(run.result, LINK_DONE);
  EXPECT_EQ(link.records.received, (std::vector<WireRecord>{{0, "Jones", false}}));
  EXPECT_EQ(replies(), "\x11#\x11###");
}

// The unknown category is answered '$'. Each of its two records is still acknowledged with '#' but
// not stored, so "refused" text never joins "kept".
TEST_F(ReceiveMachine, AnUnknownCategoryIsSkippedWithoutItsTextReachingTheNextRecord) {
  hello();
  link.port.deliverLater(categoryFrame(0x1234) + recordFrames("refused one") + recordFrames("refused two"), 50);
  link.port.deliverLater(categoryFrame(0xA000) + recordFrames("kept") + endOfTransmissionFrame(), 50);
  StepRun run = link.receive();
  EXPECT_EQ(run.result, LINK_DONE);
  EXPECT_EQ(run.reported, (std::vector<LinkResult>{LINK_CONNECTED, LINK_CATEGORY_REFUSED}));
  EXPECT_EQ(replies(), "\x11$##" "##" "#");
  EXPECT_EQ(link.records.received, (std::vector<WireRecord>{{2, "kept", false}}));
}

struct RefusalCase {
  const char* name;
  // The refusal is answered '$' to the organizer either way, but only the incompatible answer adds
  // LINK_CATEGORY_REFUSED to what the run reports.
  bool incompatible;  // beginCategory answers 9, else 14
  std::vector<LinkResult> reported;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ReceiveRefusal : public ReceiveMachine, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ReceiveRefusal, TheConsumerRefusesACategory) {
  hello();
  // The refused kind matches the category code sent below: 1 goes with 0xC000 and 7 with 0xB100.
  link.records.refuseKinds = {GetParam().incompatible ? 1 : 7};
  link.records.refusalAnswer = GetParam().incompatible ? kCategoryIncompatible : kCategoryRefusedSilently;
  const std::uint16_t code = GetParam().incompatible ? 0xC000 : 0xB100;
  link.port.deliverLater(categoryFrame(code) + recordFrames("not wanted"), 50);
  link.port.deliverLater(categoryFrame(0x9000) + recordFrames("wanted") + endOfTransmissionFrame(), 50);
  StepRun run = link.receive();
  EXPECT_EQ(run.result, LINK_DONE);
  EXPECT_EQ(run.reported, GetParam().reported);
  EXPECT_EQ(replies(), "\x11$#" "##" "#");
  EXPECT_EQ(link.records.received, (std::vector<WireRecord>{{0, "wanted", false}}));
}

INSTANTIATE_TEST_SUITE_P(Answers, ReceiveRefusal,
                         ::testing::Values(RefusalCase{"Incompatible", true, {LINK_CONNECTED, LINK_CATEGORY_REFUSED}},
                                           RefusalCase{"Silently", false, {LINK_CONNECTED}}),
                         [](const auto& row) { return std::string(row.param.name); });

// After one good category frame, afterCategory is what the organizer sends next. refuseStore makes
// the record consumer fail its store.
struct EndingCase {
  const char* name;
  std::string afterCategory;
  bool refuseStore;
  LinkResult result;
};
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class ReceiveEnding : public ReceiveMachine, public ::testing::WithParamInterface<EndingCase> {};

// Every ending shown here sends '!' last, ends reception for the consumer, and closes the port
// exactly once.
TEST_P(ReceiveEnding, EndsAndTellsTheOrganizer) {
  hello();
  link.records.refuseStore = GetParam().refuseStore;
  link.port.deliverLater(categoryFrame(0x9000) + GetParam().afterCategory, 50);
  StepRun run = link.receive();
  EXPECT_EQ(run.result, GetParam().result);
  EXPECT_EQ(replies().back(), '!');
  EXPECT_EQ(link.records.categoriesBegun.back(), kReceptionEnded);
  EXPECT_EQ(link.port.closes, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ReceiveEnding,
    ::testing::Values(EndingCase{"OrganizerAborts", "!", false, LINK_CANCELLED},
                      EndingCase{"OrganizerErrs", recordFrames("a").substr(0, 5) + "\"", false, LINK_CANCELLED},
                      EndingCase{"AbortWhileDrainingADamagedFrame", ":01800000FF\r:12!", false, LINK_CANCELLED},
                      EndingCase{"StoreRefuses", recordFrames("full"), true, LINK_STORE_ERROR},
                      EndingCase{"OrganizerFallsSilent", "", false, LINK_RECEIVE_ERROR}),
    [](const auto& row) { return std::string(row.param.name); });

// After the hello nothing more arrives. The run fails only after 120 reads of 18 ticks each have
// passed.
TEST_F(ReceiveMachine, SilenceAfterTheHelloEndsAfter120Reads) {
  hello();
  StepRun run = link.receive();
  EXPECT_EQ(run.result, LINK_RECEIVE_ERROR);
  EXPECT_GE(run.elapsedMs, 120 * platform::ticksToMs(18));
}

TEST_F(ReceiveMachine, CancelSendsTheAbortByte) {
  hello();
  link.port.deliverLater(categoryFrame(0x9000), 50);
  // The number passed to receive sets after how many steps the run is cancelled. Here that falls
  // before the category is followed by anything.
  StepRun run = link.receive(5);
  EXPECT_EQ(run.result, LINK_CANCELLED);
  EXPECT_EQ(replies().back(), '!');
}

// An end-of-record frame with no data before it is acknowledged with '#' like any record, but
// nothing is stored for it.
TEST_F(ReceiveMachine, AnEmptyRecordIsAcknowledgedButNotStored) {
  hello();
  link.port.deliverLater(categoryFrame(0x9000) + endOfRecordFrame(false) + recordFrames("next") + endOfTransmissionFrame(), 50);
  StepRun run = link.receive();
  EXPECT_EQ(run.result, LINK_DONE);
  EXPECT_EQ(replies(), "\x11####");
  EXPECT_EQ(link.records.received, (std::vector<WireRecord>{{0, "next", false}}));
}

}  // namespace
}  // namespace mivora::link::testing
