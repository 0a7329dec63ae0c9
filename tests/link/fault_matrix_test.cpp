// Every fault class at every stage of a transfer, in both directions, in
// virtual time: the transfer ends with the result the protocol prescribes,
// and no record is lost, duplicated or changed without that result saying
// so.  The organizer is a scripted one (virtual_organizer.h); each fault
// strikes once.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "link/link_session.h"
#include "virtual_link.h"
#include "virtual_organizer.h"

namespace mivora::link::testing {
namespace {

// Two telephone entries (one marked), a memo of two text frames, a calendar
// month: the second category is the memo, the second record the marked entry.
const std::vector<WireRecord> kRecords = {
    {0, "Smith\tJohn\t555-1234", false},
    {0, "Jones\tMary\t555-9876", true},
    {2, std::string(120, 'm') + "\tsecond field", false},
    {4, "2026-06-01\t80000001", false},
};

using F = FaultClass;
using S = FaultStage;

struct Expected {
  LinkResult result;
  std::set<int> arrived;  // indexes into kRecords
  bool refusalReported = false;
};

const std::set<int> kAll = {0, 1, 2, 3};
const std::set<int> kNone = {};

// What the PC sent in the last run.
std::string& lastHeard() {
  static std::string heard;
  return heard;
}

struct MatrixRun {
  StepRun run;
  std::vector<WireRecord> arrived;
  bool organizerEnded = false;
  bool faultStruck = false;
};

// One transfer with the fault.  When the PC sends, a byte fault strikes the
// byte at its place in what the PC sends, found from a run without faults.
MatrixRun runTransfer(bool pcSends, std::optional<InjectedFault> fault, std::size_t heardTarget = 0) {
  platform::FakeClock clock;
  platform::ScopedClock scoped(clock);
  FakeSerialPort fake(clock);
  VirtualOrganizer organizer(fake, clock, fault);
  TickingPort<VirtualOrganizer> port(fake, organizer);
  LinkSession session(port);
  PlainCodec codec;
  ListRecords records(pcSends ? kRecords : std::vector<WireRecord>{});
  if (pcSends) {
    organizer.playReceiver(heardTarget);
  } else {
    organizer.playSender(kRecords);
  }
  session.setSerialSettings(SerialSettings{});
  session.installRecordCallbacks(records, codec);
  MatrixRun out;
  bool finished = false;
  while (!finished && out.run.steps < 2000000) {
    ++out.run.steps;
    LinkResult r = pcSends ? session.sendStep(false, out.run.bytes, finished)
                           : session.receiveStep(false, out.run.bytes, finished);
    if (finished) {
      out.run.result = r;
    } else if (r != LINK_BUSY) {
      out.run.reported.push_back(r);
    }
  }
  out.arrived = pcSends ? organizer.stored : records.received;
  out.organizerEnded = organizer.ended();
  out.faultStruck = organizer.struck();
  lastHeard() = organizer.heard;
  return out;
}

// Where in what the PC sends a byte fault of the stage strikes (1-based):
// the LF of the first hello; a byte of the second category frame's address
// (its last checksum digit for a damaged frame); a data byte of the second
// record's first frame (its frame group's last digit); the end-of-transmission
// frame likewise.
std::size_t heardTargetFor(InjectedFault fault) {
  runTransfer(true, std::nullopt);
  const std::string& clean = lastHeard();
  const bool last = fault.fault == F::DamagedFrame;
  switch (fault.stage) {
    case S::Handshake:
      return clean.find("\r\n") + 2;
    case S::Category: {
      std::string frame = categoryFrame(0xA000);
      return clean.find(frame) + (last ? frame.size() : 5);
    }
    case S::Record: {
      PlainCodec codec;
      OutgoingRecord record;
      record.text = kRecords[1].text;
      record.attributeFlag = kRecords[1].marked;
      std::string frames;
      while (codec.buildFrames(record, frames)) {
      }
      return clean.find(frames) + (last ? frames.size() : 13);
    }
    case S::End: {
      std::string frame = endOfTransmissionFrame();
      return clean.find(frame) + (last ? frame.size() : 5);
    }
  }
  return 0;
}

struct Cell {
  F fault;
  S stage;
  Expected pcSends;
  Expected pcReceives;
};

// Byte faults, "?" and "$" are recovered from (the PC's "?" or its hello
// again); "!" and the double quote end the transfer (ignored by a PC still
// saying hello or waiting for one, which then finds no organizer); silence
// and vanishing end it with the time-out of the state the PC is in.  A fault
// after the PC sent its end of transmission does not touch the PC: it has
// finished.  A "$" in answer to a record is no answer the PC knows: it waits
// for one until it gives up.
const Cell kCells[] = {
    // clang-format off
    {F::DamagedFrame,   S::Handshake, {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::DamagedFrame,   S::Category,  {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::DamagedFrame,   S::Record,    {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::DamagedFrame,   S::End,       {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::LostByte,       S::Handshake, {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::LostByte,       S::Category,  {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::LostByte,       S::Record,    {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::LostByte,       S::End,       {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::DuplicatedByte, S::Handshake, {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::DuplicatedByte, S::Category,  {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::DuplicatedByte, S::Record,    {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::DuplicatedByte, S::End,       {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::LineError,      S::Handshake, {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::LineError,      S::Category,  {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::LineError,      S::Record,    {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::LineError,      S::End,       {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::Resend,         S::Handshake, {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::Resend,         S::Category,  {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::Resend,         S::Record,    {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::Resend,         S::End,       {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::Skip,           S::Handshake, {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::Skip,           S::Category,  {LINK_DONE, {0, 1, 3}, true},      {LINK_DONE, kAll}},
    {F::Skip,           S::Record,    {LINK_SEND_ERROR, {0}},            {LINK_DONE, kAll}},
    {F::Skip,           S::End,       {LINK_DONE, kAll},                 {LINK_DONE, kAll}},
    {F::Abort,          S::Handshake, {LINK_NO_RESPONSE, kNone},         {LINK_NO_RESPONSE, kNone}},
    {F::Abort,          S::Category,  {LINK_CANCELLED, {0, 1}},          {LINK_CANCELLED, {0, 1}}},
    {F::Abort,          S::Record,    {LINK_CANCELLED, {0}},             {LINK_CANCELLED, {0}}},
    {F::Abort,          S::End,       {LINK_DONE, kAll},                 {LINK_CANCELLED, kAll}},
    {F::Error,          S::Handshake, {LINK_NO_RESPONSE, kNone},         {LINK_NO_RESPONSE, kNone}},
    {F::Error,          S::Category,  {LINK_SEND_ERROR, {0, 1}},         {LINK_CANCELLED, {0, 1}}},
    {F::Error,          S::Record,    {LINK_SEND_ERROR, {0}},            {LINK_CANCELLED, {0}}},
    {F::Error,          S::End,       {LINK_DONE, kAll},                 {LINK_CANCELLED, kAll}},
    {F::Silence,        S::Handshake, {LINK_NO_RESPONSE, kNone},         {LINK_NO_RESPONSE, kNone}},
    {F::Silence,        S::Category,  {LINK_SEND_ERROR, {0, 1}},         {LINK_RECEIVE_ERROR, {0, 1}}},
    {F::Silence,        S::Record,    {LINK_SEND_ERROR, {0}},            {LINK_RECEIVE_ERROR, {0}}},
    {F::Silence,        S::End,       {LINK_DONE, kAll},                 {LINK_RECEIVE_ERROR, kAll}},
    {F::Vanish,         S::Handshake, {LINK_NO_RESPONSE, kNone},         {LINK_NO_RESPONSE, kNone}},
    {F::Vanish,         S::Category,  {LINK_SEND_ERROR, {0, 1}},         {LINK_RECEIVE_ERROR, {0, 1}}},
    {F::Vanish,         S::Record,    {LINK_SEND_ERROR, {0}},            {LINK_RECEIVE_ERROR, {0}}},
    {F::Vanish,         S::End,       {LINK_DONE, kAll},                 {LINK_RECEIVE_ERROR, kAll}},
    // clang-format on
};

const char* faultName(F f) {
  constexpr const char* kNames[] = {"DamagedFrame", "LostByte", "DuplicatedByte", "LineError", "Resend",
                                    "Skip",         "Abort",    "Error",          "Silence",   "Vanish"};
  return kNames[static_cast<int>(f)];
}
const char* stageName(S s) {
  constexpr const char* kNames[] = {"Handshake", "Category", "Record", "End"};
  return kNames[static_cast<int>(s)];
}

struct MatrixCase {
  Cell cell;
  bool pcSends;
};

std::vector<MatrixCase> allCases() {
  std::vector<MatrixCase> cases;
  for (bool pcSends : {true, false}) {
    for (const Cell& c : kCells) cases.push_back({c, pcSends});
  }
  return cases;
}

void PrintTo(const MatrixCase& c, std::ostream* os) {
  *os << (c.pcSends ? "the PC sends, " : "the PC receives, ") << faultName(c.cell.fault) << " at "
      << stageName(c.cell.stage);
}

class FaultMatrix : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(FaultMatrix, EndsAsPrescribedAndLosesNothingUnreported) {
  const MatrixCase& c = GetParam();
  const Expected& expected = c.pcSends ? c.cell.pcSends : c.cell.pcReceives;
  const InjectedFault fault{c.cell.fault, c.cell.stage};
  const std::size_t target = c.pcSends && isByteFault(fault.fault) ? heardTargetFor(fault) : 0;
  MatrixRun out = runTransfer(c.pcSends, fault, target);

  ASSERT_TRUE(out.faultStruck) << "the fault never came to pass";
  EXPECT_EQ(out.run.result, expected.result);
  std::vector<WireRecord> wanted;
  for (int i : expected.arrived) wanted.push_back(kRecords[static_cast<std::size_t>(i)]);
  // In order, each once, unchanged.
  EXPECT_EQ(out.arrived, wanted);
  const bool refused = std::find(out.run.reported.begin(), out.run.reported.end(), LINK_CATEGORY_REFUSED) !=
                       out.run.reported.end();
  EXPECT_EQ(refused, expected.refusalReported);
  // Nothing missing passes for done unless a refusal said so.
  if (out.run.result == LINK_DONE && !refused) {
    EXPECT_EQ(out.arrived, kRecords);
  }
  if (c.pcSends && out.run.result == LINK_DONE) {
    std::uint32_t bytes = 0;
    for (const WireRecord& r : wanted) bytes += static_cast<std::uint32_t>(r.text.size());
    EXPECT_EQ(out.run.bytes, bytes) << "each record counted once, when acknowledged";
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, ::testing::ValuesIn(allCases()), [](const auto& row) {
  return std::string(row.param.pcSends ? "PcSends" : "PcReceives") + "_" + faultName(row.param.cell.fault) + "_" +
         stageName(row.param.cell.stage);
});

// The scripted organizer itself, without a fault, completes both directions.
TEST(FaultMatrixOrganizer, CompletesBothDirectionsWithoutAFault) {
  for (bool pcSends : {true, false}) {
    MatrixRun out = runTransfer(pcSends, std::nullopt);
    EXPECT_EQ(out.run.result, LINK_DONE);
    EXPECT_EQ(out.arrived, kRecords);
    EXPECT_TRUE(out.organizerEnded);
  }
}

}  // namespace
}  // namespace mivora::link::testing
