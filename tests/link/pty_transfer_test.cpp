// Whole transfers between the link and the organizer simulator over a
// pseudo-terminal pair, with each fault the simulator can inject.
#include <gtest/gtest.h>

#include <ostream>
#include "link/device_codec.h"
#include "pty_transfer.h"

namespace mivora::link::testing {
namespace {

using rnsim::OrganizerRole;
using rnsim::SimOptions;
using rnsim::SimOutcome;

// Records of three kinds, with a two-frame memo and a marked record.
const std::vector<WireRecord> kSample = {
    {0, "Smith\tJohn\t555-1234", false},
    {0, "Jones\tMary\t555-9876", true},
    {2, std::string(120, 'm') + "\tsecond field", false},
    {4, "2026-06-01\t80000001", false},
};

// Sums the text lengths of the records, which is what a finished send is expected to report as its
// byte count.
std::uint32_t textBytes(const std::vector<WireRecord>& records) {
  std::uint32_t n = 0;
  for (const WireRecord& r : records) n += static_cast<std::uint32_t>(r.text.size());
  return n;
}

// The sample as the organizer holds it, cut into frames as it sends them.
rnsim::OrganizerData organizerSample() {
  // Records of the same kind that sit next to each other share one category, so kSample becomes
  // three categories (9000, A000, 8000) with two, one and one records.
  rnsim::OrganizerData data;
  PlainCodec codec;
  for (const WireRecord& r : kSample) {
    std::uint16_t code = codec.categoryCode(r.kind);
    if (data.categories.empty() || data.categories.back().code != code) data.categories.push_back({code, {}});
    // Each record is cut by textFrames, the same cut a PC send makes, so the organizer sends
    // frames shaped like those it would receive.
    data.categories.back().records.push_back({r.marked, rnsim::textFrames(r.text)});
  }
  return data;
}

// What the organizer received, as the test's records.
std::vector<WireRecord> asRecords(const rnsim::OrganizerData& data) {
  // Category codes map back to test kinds through kTestCategories, and a code with no entry gives
  // kind -1, so an unexpected category shows up as a mismatch.
  std::vector<WireRecord> out;
  PlainCodec codec;
  for (const rnsim::OrganizerCategory& c : data.categories) {
    int kind = -1;
    for (auto [k, code] : kTestCategories) {
      if (code == c.code) kind = k;
    }
    for (const rnsim::OrganizerRecord& r : c.records) out.push_back({kind, rnsim::recordText(r), r.marked});
  }
  return out;
}

// The sample minus one kind: what should arrive when that kind's category is refused.
std::vector<WireRecord> without(int kind) {
  std::vector<WireRecord> out;
  for (const WireRecord& r : kSample) {
    if (r.kind != kind) out.push_back(r);
  }
  return out;
}

// Shared organizer options for these tests: baud is left at 0, and only the line-rate test sets a
// rate. The reply wait, start wait and hello interval are all in milliseconds.
SimOptions organizer(OrganizerRole role) {
  SimOptions o;
  o.role = role;
  o.baud = 0;
  o.replyTimeoutMs = 5000;
  o.startWaitMs = 8000;
  o.helloIntervalMs = 200;
  return o;
}

// inject changes the organizer's options for one fault. result is the link's final result, and
// reported lists the results other than busy that came before it. arrived holds the records
// expected at the receiving end, and resends is how many resends the organizer asked for.
struct FaultCase {
  const char* name;
  void (*inject)(SimOptions&);
  LinkResult result;
  std::vector<LinkResult> reported;
  SimOutcome organizerOutcome;
  std::vector<WireRecord> arrived;
  int resends;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// --- the PC sends, the organizer receives ---

class SendingToOrganizer : public ::testing::TestWithParam<FaultCase> {};

// The transfer is unpaced, with RTS looped to CTS, and the organizer starts with no data of its
// own.
TEST_P(SendingToOrganizer, EndsAsTheFaultDemands) {
  const FaultCase& c = GetParam();
  PtyTransfer t;
  t.records = ListRecords(kSample);
  SimOptions options = organizer(OrganizerRole::Receive);
  c.inject(options);
  TransferOutcome out = t.run(true, options);
  EXPECT_EQ(out.result, c.result);
  EXPECT_EQ(out.reported, c.reported);
  EXPECT_EQ(out.organizer.outcome, c.organizerOutcome) << rnsim::simOutcomeName(out.organizer.outcome);
  EXPECT_EQ(asRecords(out.organizer.received), c.arrived);
  EXPECT_EQ(out.organizer.resendsAsked, c.resends);
  // The byte count is only checked on a finished transfer, since cancelled and failed sends stop
  // partway.
  if (c.result == LINK_DONE) {
    EXPECT_EQ(out.bytes, textBytes(c.arrived));
  }
}

// A fault that corrupts one frame or byte costs exactly one resend and still delivers all of
// kSample. Refusing 0xA000, the category of kind 2, drops only that record, and the link reports
// the refusal once. Aborting at the second category leaves both kind-0 records, while aborting at
// the second record leaves only the first.
INSTANTIATE_TEST_SUITE_P(
    Faults, SendingToOrganizer,
    ::testing::Values(
        FaultCase{"NoFault", [](SimOptions&) {}, LINK_DONE, {}, SimOutcome::Done, kSample, 0},
        FaultCase{"DamagedFrame", [](SimOptions& o) { o.damageFrame = 3; }, LINK_DONE, {}, SimOutcome::Done, kSample, 1},
        FaultCase{"LostByte", [](SimOptions& o) { o.loseByte = 40; }, LINK_DONE, {}, SimOutcome::Done, kSample, 1},
        FaultCase{"ResendAsked", [](SimOptions& o) { o.resendRecord = 2; }, LINK_DONE, {}, SimOutcome::Done, kSample, 1},
        FaultCase{"CategoryRefused", [](SimOptions& o) { o.refuseCategories = {0xA000}; }, LINK_DONE,
                  {LINK_CATEGORY_REFUSED}, SimOutcome::Done, without(2), 0},
        FaultCase{"AbortMidTransfer", [](SimOptions& o) { o.abortAtRecord = 2; }, LINK_CANCELLED, {},
                  SimOutcome::AbortedHere, {kSample[0]}, 0},
        FaultCase{"DuplicatedByte", [](SimOptions& o) { o.duplicateByte = 28; }, LINK_DONE, {}, SimOutcome::Done,
                  kSample, 1},
        FaultCase{"LineNoise", [](SimOptions& o) { o.noiseByte = 28; }, LINK_DONE, {}, SimOutcome::Done, kSample, 1},
        FaultCase{"AbortForACategory", [](SimOptions& o) { o.abortAt = {rnsim::Stage::Category, 2}; },
                  LINK_CANCELLED, {}, SimOutcome::AbortedHere, {kSample[0], kSample[1]}, 0},
        FaultCase{"ErrorForARecord", [](SimOptions& o) { o.errorAt = {rnsim::Stage::Record, 2}; }, LINK_SEND_ERROR,
                  {}, SimOutcome::ErrorSentHere, {kSample[0]}, 0},
        // The PC has finished when it has sent the end of transmission.
        FaultCase{"ErrorForTheEnd", [](SimOptions& o) { o.errorAt = {rnsim::Stage::End, 1}; }, LINK_DONE, {},
                  SimOutcome::ErrorSentHere, kSample, 0},
        FaultCase{"SilentAtTheEnd", [](SimOptions& o) {
                    o.silentAt = {rnsim::Stage::End, 1};
                    o.replyTimeoutMs = 1000;  // silent until the line has been quiet this long
                  }, LINK_DONE, {},
                  SimOutcome::Silent, kSample, 0},
        FaultCase{"VanishedAtTheEnd", [](SimOptions& o) { o.vanishAt = {rnsim::Stage::End, 1}; }, LINK_DONE, {},
                  SimOutcome::Vanished, kSample, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// A field of exactly 128 characters followed by another goes in one frame
// of 129 bytes; an organizer that takes at most 128 asks for it again and
// again until the third try in the category ends the transfer.
TEST(SendingToOrganizerFrameSize, A129ByteFrameGoesThroughOnlyWhereTheOrganizerTakesIt) {
  // A field of 128 characters followed by a tab makes a 129-byte first frame, and "next" follows
  // in a frame of its own.
  const std::vector<WireRecord> memo = {{2, std::string(128, 'm') + "\tnext", false}};
  // Each limit gets a fresh pty pair and session, so the second run starts from a clean line.
  for (int maxCount : {129, 128}) {
    PtyTransfer t;
    t.records = ListRecords(memo);
    SimOptions options = organizer(OrganizerRole::Receive);
    options.maxFrameCount = maxCount;
    TransferOutcome out = t.run(true, options);
    if (maxCount == 129) {
      EXPECT_EQ(out.result, LINK_DONE);
      EXPECT_EQ(asRecords(out.organizer.received), memo);
    } else {
      EXPECT_EQ(out.result, LINK_SEND_ERROR);
      EXPECT_EQ(out.organizer.resendsAsked, 3);
      // After three refused tries it is the PC that sends the error, which the organizer records
      // as ErrorFromPc.
      EXPECT_EQ(out.organizer.outcome, SimOutcome::ErrorFromPc);
    }
  }
}

// Kind 1 maps to C000. Refusing it skips only that record, so the records on either side of it
// still arrive, and the refusal is reported once while the send still ends done.
TEST(SendingToOrganizerModel, AModelWithoutBusinessCardsRefusesThem) {
  PtyTransfer t;
  t.records = ListRecords({{0, "Smith", false}, {1, "Card\tAcme", false}, {2, "memo", false}});
  SimOptions options = organizer(OrganizerRole::Receive);
  options.model = 0;  // RN-110
  TransferOutcome out = t.run(true, options);
  EXPECT_EQ(out.result, LINK_DONE);
  EXPECT_EQ(out.reported, std::vector<LinkResult>{LINK_CATEGORY_REFUSED});
  EXPECT_EQ(asRecords(out.organizer.received), (std::vector<WireRecord>{{0, "Smith", false}, {2, "memo", false}}));
}

// A silent organizer never answers, so the PC's hellos are the only bytes it receives before the
// link gives up with no response.
TEST(SendingToOrganizerSilent, EndsWithNoResponseAfterItsHellos) {
  PtyTransfer t;
  t.records = ListRecords(kSample);
  SimOptions options = organizer(OrganizerRole::Receive);
  options.silent = true;
  options.replyTimeoutMs = 1000;
  TransferOutcome out = t.run(true, options);
  EXPECT_EQ(out.result, LINK_NO_RESPONSE);
  EXPECT_EQ(out.organizer.outcome, SimOutcome::Silent);
  EXPECT_EQ(out.organizer.bytesIn, 100u) << "fifty hellos";
}

// --- the organizer sends, the PC receives ---

class ReceivingFromOrganizer : public ::testing::TestWithParam<FaultCase> {};

// Receiving cases start the organizer with organizerSample and check what the PC's ListRecords
// stored.
TEST_P(ReceivingFromOrganizer, EndsAsTheFaultDemands) {
  const FaultCase& c = GetParam();
  PtyTransfer t;
  SimOptions options = organizer(OrganizerRole::Send);
  c.inject(options);
  // FaultCase has no field for a refusal by the PC, so the one case that needs it is picked out by
  // name; ListRecords then answers kind 2's category with kCategoryIncompatible.
  if (std::string(c.name) == "PcRefusesCategory") t.records.refuseKinds = {2};
  TransferOutcome out = t.run(false, options, organizerSample());
  EXPECT_EQ(out.result, c.result);
  EXPECT_EQ(out.reported, c.reported);
  EXPECT_EQ(out.organizer.outcome, c.organizerOutcome) << rnsim::simOutcomeName(out.organizer.outcome);
  EXPECT_EQ(t.records.received, c.arrived);
  EXPECT_EQ(out.organizer.resendsAsked, c.resends);
}

// Each receive ends with LINK_CONNECTED reported first. Here an error sent instead of a record
// ends the link as cancelled, where the same fault on a send ends as LINK_SEND_ERROR.
INSTANTIATE_TEST_SUITE_P(
    Faults, ReceivingFromOrganizer,
    ::testing::Values(
        FaultCase{"NoFault", [](SimOptions&) {}, LINK_DONE, {LINK_CONNECTED}, SimOutcome::Done, kSample, 0},
        FaultCase{"DamagedFrame", [](SimOptions& o) { o.damageFrame = 3; }, LINK_DONE, {LINK_CONNECTED},
                  SimOutcome::Done, kSample, 1},
        FaultCase{"DamagedCategoryFrame", [](SimOptions& o) { o.damageFrame = 1; }, LINK_DONE, {LINK_CONNECTED},
                  SimOutcome::Done, kSample, 1},
        FaultCase{"LostByte", [](SimOptions& o) { o.loseByte = 30; }, LINK_DONE, {LINK_CONNECTED}, SimOutcome::Done,
                  kSample, 1},
        FaultCase{"LostColonOfAMiddleFrame", [](SimOptions& o) { o.loseByte = 15 + 17 + 1; }, LINK_DONE,
                  {LINK_CONNECTED}, SimOutcome::Done, kSample, 1},
        FaultCase{"PcRefusesCategory", [](SimOptions&) {}, LINK_DONE, {LINK_CONNECTED, LINK_CATEGORY_REFUSED},
                  SimOutcome::Done, without(2), 0},
        FaultCase{"OrganizerAborts", [](SimOptions& o) { o.abortAtRecord = 3; }, LINK_CANCELLED, {LINK_CONNECTED},
                  SimOutcome::AbortedHere, {kSample[0], kSample[1]}, 0},
        FaultCase{"DuplicatedByte", [](SimOptions& o) { o.duplicateByte = 28; }, LINK_DONE, {LINK_CONNECTED},
                  SimOutcome::Done, kSample, 1},
        FaultCase{"LineNoise", [](SimOptions& o) { o.noiseByte = 28; }, LINK_DONE, {LINK_CONNECTED}, SimOutcome::Done,
                  kSample, 1},
        FaultCase{"AbortInsteadOfACategory", [](SimOptions& o) { o.abortAt = {rnsim::Stage::Category, 2}; },
                  LINK_CANCELLED, {LINK_CONNECTED}, SimOutcome::AbortedHere, {kSample[0], kSample[1]}, 0},
        FaultCase{"ErrorInsteadOfARecord", [](SimOptions& o) { o.errorAt = {rnsim::Stage::Record, 2}; },
                  LINK_CANCELLED, {LINK_CONNECTED}, SimOutcome::ErrorSentHere, {kSample[0]}, 0},
        FaultCase{"AbortInsteadOfTheEnd", [](SimOptions& o) { o.abortAt = {rnsim::Stage::End, 1}; }, LINK_CANCELLED,
                  {LINK_CONNECTED}, SimOutcome::AbortedHere, kSample, 0},
        // The eighteenth frame is the end of transmission: it goes again.
        FaultCase{"DamagedEnd", [](SimOptions& o) { o.damageFrame = 18; }, LINK_DONE, {LINK_CONNECTED},
                  SimOutcome::Done, kSample, 1}),
    [](const auto& row) { return std::string(row.param.name); });

// --- with the organizer's record encoding ---

TEST(PtyTransferDeviceRecords, GoToTheOrganizerAndComeBackTheSame) {
  // One record per kind, including a CR-separated memo that is marked, so each record lands in a
  // category of its own.
  const std::vector<WireRecord> records = {
      {0, "Smith\tJohn\t555-1234", false},
      {2, "Shopping\rmilk\rbread", true},
      {3, "2026-06-15\t09:00\t10:00\t\tTeam meeting", false},
      {4, "2026-06-01\t80000001", false},
      {6, "2026-06-20\t12:00\tBuy milk", false},
  };
  // One device codec serves both transfers: first the send to the organizer, then the receive of
  // what it stored.
  DeviceRecordCodec codec;
  rnsim::OrganizerData held;
  {
    PtyTransfer t;
    t.codecInUse = &codec;
    t.records = ListRecords(records);
    TransferOutcome out = t.run(true, organizer(OrganizerRole::Receive));
    ASSERT_EQ(out.result, LINK_DONE);
    held = out.organizer.received;
    // Five records of five kinds give five categories. The third, B000, holds the schedule line,
    // whose second frame carries both times joined by a tilde.
    ASSERT_EQ(held.categories.size(), 5u);
    EXPECT_EQ(held.categories[2].records.at(0).frames.at(1), (rnsim::DataFrame{0xE000, "09:00~10:00"}));
  }
  PtyTransfer t;
  // The codec's state from the first transfer is reset before it is used to receive.
  codec.resetTransfer();
  t.codecInUse = &codec;
  TransferOutcome out = t.run(false, organizer(OrganizerRole::Send), held);
  EXPECT_EQ(out.result, LINK_DONE);
  // Comparing whole WireRecords checks that kind, text and the marked flag all survive the round
  // trip.
  EXPECT_EQ(t.records.received, records);
}

// --- the user cancels ---

TEST(PtyTransferCancel, SendingTellsTheOrganizer) {
  PtyTransfer t;
  t.records = ListRecords(kSample);
  // From step 12 on, every step asks to cancel, and the organizer has to see that cancel as sent
  // by the PC.
  TransferOutcome out = t.run(true, organizer(OrganizerRole::Receive), {}, 12);
  EXPECT_EQ(out.result, LINK_CANCELLED);
  EXPECT_EQ(out.organizer.outcome, SimOutcome::CancelledByPc);
}

TEST(PtyTransferCancel, ReceivingTellsTheOrganizer) {
  PtyTransfer t;
  // The receive cancels earlier, from step 8.
  TransferOutcome out = t.run(false, organizer(OrganizerRole::Send), organizerSample(), 8);
  EXPECT_EQ(out.result, LINK_CANCELLED);
  EXPECT_EQ(out.organizer.outcome, SimOutcome::CancelledByPc);
}

// --- the line rate ---

TEST(PtyTransferLineRate, AThrottledTransferTakesAtLeastItsLineTime) {
  // Paced: a plain termios port, so CTS does not follow RTS and the PC paces its output.
  PtyTransfer t(true);
  t.records = ListRecords(kSample);
  SimOptions options = organizer(OrganizerRole::Receive);
  options.baud = 2400;
  TransferOutcome out = t.run(true, options);
  ASSERT_EQ(out.result, LINK_DONE);
  // Each byte in either direction counts as 11 bit times at 2400 baud; for example, 200 bytes give
  // 200 × 11 / 2400 ≈ 0.92 s.
  const double lineSeconds = static_cast<double>(out.organizer.bytesIn + out.organizer.bytesOut) * 11 / 2400;
  // The lower bound keeps the timing check meaningful by requiring enough traffic to take a
  // measurable time.
  EXPECT_GT(lineSeconds, 0.5);
  EXPECT_GE(out.seconds, lineSeconds);
}

}  // namespace
}  // namespace mivora::link::testing
