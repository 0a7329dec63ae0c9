/*
 * Checks how an outgoing record is cut into addressed field frames and how the receiving assembler
 * rebuilds the text from them. encodeRecord, or nextFrameGroup one group at a time, turns the text
 * into frames. A RecordAssembler set up with beginCategory and fed those frames must return the
 * same text and marked flag. Further cases cover the characters the assembler drops, per-category
 * length limits, unknown categories, and a category frame that clears fields held so far.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "link/decode_record.h"
#include "link/device_categories.h"
#include "link/encode_frames.h"

namespace mivora::link {
namespace {

using Kind = FieldFrame::Kind;

FieldFrame data(std::uint16_t address, std::string bytes) { return {Kind::Data, address, std::move(bytes)}; }
// The end frame's address is kAddressMarkedRecord for a marked record and 0 otherwise, which is
// how the mark travels.
FieldFrame end(bool marked = false) { return {Kind::EndOfRecord, static_cast<std::uint16_t>(marked ? kAddressMarkedRecord : 0), {}}; }

OutgoingRecord outgoing(WireKind kind, bool marked, std::string text, bool freeFileHeader = false) {
  OutgoingRecord record;
  record.text = std::move(text);
  record.attributeFlag = marked;
  record.wireKind = kind;
  record.freeFileHeader = freeFileHeader;
  return record;
}

// Feeds the frames of one record to an assembler, as the receive side does.
std::string assemble(RecordAssembler& assembler, const std::vector<FieldFrame>& frames) {
  // resetRecord clears the previous record; data frames go to addData by address, and the end
  // frame to endRecord with its mark address.
  assembler.resetRecord();
  for (const FieldFrame& frame : frames) {
    if (frame.kind == Kind::Data)
      assembler.addData(frame.address, frame.data);
    else
      assembler.endRecord(frame.address);
  }
  return assembler.text();
}

struct FramesCase {
  const char* name;
  WireKind kind;
  std::string text;  // as sent
  bool marked;
  bool freeFileHeader;
  std::vector<FieldFrame> frames;
  std::string received;  // as the organizer's side puts it together
};
void PrintTo(const FramesCase& c, std::ostream* os) { *os << c.name; }

class RecordFrames : public ::testing::TestWithParam<FramesCase> {};

TEST_P(RecordFrames, CarryEachFieldAtItsAddressAndComeBackTogether) {
  const FramesCase& c = GetParam();
  std::vector<FieldFrame> frames = encodeRecord(outgoing(c.kind, c.marked, c.text, c.freeFileHeader));
  EXPECT_EQ(frames, c.frames);
  RecordAssembler assembler;
  // The assembler must accept the category code belonging to the record's kind before any frame
  // arrives.
  ASSERT_TRUE(assembler.beginCategory(categoryOfKind(c.kind)->code));
  EXPECT_EQ(assemble(assembler, frames), c.received);
  EXPECT_EQ(assembler.marked(), c.marked);
}

// Text pieces start at 0x8000, and each address adds the bytes before it: "Line one\r" has 9, so
// the next piece is at 0x8009 and then 0x8012, with a tab sent as "\n" that ends its piece.
// Appointments put the date at 0xF000, "start~stop" at 0xE000 and the alarm at 0xC000, and a stop
// with no start is left out. The calendar mask goes at 0xD000 as four bytes from its eight hex
// digits. A free-file header puts \x01 at 0x7000 and the name at 0x9000.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordFrames,
    ::testing::Values(
        FramesCase{"MemoPiecesEndAtLineBreaksAndFields",
                   WIRE_MEMO,
                   "Line one\rLine two\tSecond",
                   false,
                   false,
                   {data(0x8000, "Line one\r"), data(0x8009, "Line two\n"), data(0x8012, "Second"), end()},
                   "Line one\rLine two\tSecond"},
        FramesCase{"MarkedTelephoneEndsAt8000",
                   WIRE_TELEPHONE,
                   "Bob\t555-1234",
                   true,
                   false,
                   {data(0x8000, "Bob\n"), data(0x8004, "555-1234"), end(true)},
                   "Bob\t555-1234"},
        FramesCase{"AppointmentSpecialFields",
                   WIRE_APPOINTMENT,
                   "2026-06-20\t10:00\t11:00\t07:30-0112\tLunch",
                   false,
                   false,
                   {data(0xF000, "2026-06-20"), data(0xE000, "10:00~11:00"), data(0xC000, "07:30-0112"),
                    data(0x8000, "Lunch"), end()},
                   "2026-06-20\t10:00\t11:00\t07:30-0112\tLunch"},
        FramesCase{"AppointmentWithStartOnly",
                   WIRE_APPOINTMENT,
                   "2026-06-20\t10:00\t\t\tLunch",
                   false,
                   false,
                   {data(0xF000, "2026-06-20"), data(0xE000, "10:00"), data(0x8000, "Lunch"), end()},
                   "2026-06-20\t10:00\t\t\tLunch"},
        FramesCase{"StopWithoutStartIsPassedOver",
                   WIRE_APPOINTMENT,
                   "2026-06-20\t\t11:00\t\tLunch",
                   false,
                   false,
                   {data(0xF000, "2026-06-20"), data(0x8000, "Lunch"), end()},
                   "2026-06-20\t\t\t\tLunch"},
        FramesCase{"MultiDayRange",
                   WIRE_APPOINTMENT,
                   "2026-06-18~2026-06-20\t\t\t\tFair",
                   false,
                   false,
                   {data(0xF000, "2026-06-18~2026-06-20"), data(0x8000, "Fair"), end()},
                   "2026-06-18~2026-06-20\t\t\t\tFair"},
        FramesCase{"AppointmentWithoutTextStillGetsItsFields",
                   WIRE_APPOINTMENT,
                   "2026-06-20\t10:00\t\t\t",
                   false,
                   false,
                   {data(0xF000, "2026-06-20"), data(0xE000, "10:00"), end()},
                   "2026-06-20\t10:00\t\t\t"},
        FramesCase{"RepeatTagTravelsAsText",
                   WIRE_APPOINTMENT,
                   "2026-06-17\t10:00\t\t\tTeam\r\rID#7DCVc7D5Rzzl0x",
                   false,
                   false,
                   {data(0xF000, "2026-06-17"), data(0xE000, "10:00"), data(0x8000, "Team\r"), data(0x8005, "\r"),
                    data(0x8006, "ID#7DCVc7D5Rzzl0x"), end()},
                   "2026-06-17\t10:00\t\t\tTeam\r\rID#7DCVc7D5Rzzl0x"},
        FramesCase{"WeekdayReminder",
                   WIRE_WEEKDAY_REMINDER,
                   "-----03----02-3\t07:30-0000\tBirthday",
                   true,
                   false,
                   {data(0xF000, "-----03----02-3"), data(0xC000, "07:30-0000"), data(0x8000, "Birthday"), end(true)},
                   "-----03----02-3\t07:30-0000\tBirthday"},
        FramesCase{"DateReminderWithoutAlarm",
                   WIRE_DATE_REMINDER,
                   "--------15\t\tRent",
                   false,
                   false,
                   {data(0xF000, "--------15"), data(0x8000, "Rent"), end()},
                   "--------15\t\tRent"},
        FramesCase{"CalendarMaskAsFourBytes",
                   WIRE_CALENDAR,
                   "2026-06-01\t80000413",
                   false,
                   false,
                   {data(0xF000, "2026-06-01"), data(0xD000, std::string("\x80\x00\x04\x13", 4)), end()},
                   "2026-06-01\t80000413"},
        FramesCase{"DoneToDo",
                   WIRE_TODO,
                   "2026-06-15\t10:30\tCall Bob",
                   false,
                   false,
                   {data(0xF000, "2026-06-15"), data(0xE000, "10:30"), data(0x8000, "Call Bob"), end()},
                   "2026-06-15\t10:30\tCall Bob"},
        FramesCase{"NotDoneToDo",
                   WIRE_TODO,
                   "\t\tCall Bob",
                   false,
                   false,
                   {data(0x8000, "Call Bob"), end()},
                   "\t\tCall Bob"},
        FramesCase{"FreeFileHeader",
                   WIRE_FREE_FILE,
                   "\x01\tMeeting notes",
                   true,
                   true,
                   {data(0x7000, "\x01"), data(0x9000, "Meeting notes"), end(true)},
                   "\x01\tMeeting notes"},
        FramesCase{"FreeFileContent",
                   WIRE_FREE_FILE,
                   "First line\rSecond line",
                   false,
                   false,
                   {data(0x8000, "First line\r"), data(0x800B, "Second line"), end()},
                   "First line\rSecond line"},
        FramesCase{"FreeFileEnd",
                   WIRE_FREE_FILE,
                   "\x1A",
                   false,
                   false,
                   {data(0x8000, "\x1A"), end()},
                   "\x1A"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TextFrames, FullPieceTakesTheSeparatorThatFollowsIt) {
  // The offsets below show that a full piece is 128 characters.
  std::string field(kTextFrameCharacters, 'a');
  // When a tab follows a full piece it rides in the same frame as "\n", so the next piece starts
  // 129 bytes on.
  std::vector<FieldFrame> frames = encodeRecord(outgoing(WIRE_MEMO, false, field + "\tnext"));
  // Two data frames and the end frame.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0], data(0x8000, field + "\n"));
  EXPECT_EQ(frames[1], data(0x8000 + 129, "next"));
  // Without a separator right after them, 128 characters fill the frame.
  frames = encodeRecord(outgoing(WIRE_MEMO, false, field + "bc"));
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0], data(0x8000, field));
  EXPECT_EQ(frames[1], data(0x8000 + 128, "bc"));
}

TEST(TextFrames, EachGroupHoldsOnePieceAndTheLastOneTheEnd) {
  OutgoingRecord record = outgoing(WIRE_APPOINTMENT, false, "2026-06-20\t10:00\t\t\tOne\rTwo\rThree");
  std::vector<std::vector<FieldFrame>> groups;
  bool more = true;
  while (more) {
    groups.emplace_back();
    // Each call appends one group and returns true while more groups remain.
    more = nextFrameGroup(record, groups.back());
  }
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].size(), 3u);  // date, times, "One\r"
  // "One\r" takes four bytes, so "Two\r" starts at 0x8004 and "Three" at 0x8008.
  EXPECT_EQ(groups[1], (std::vector<FieldFrame>{data(0x8004, "Two\r")}));
  EXPECT_EQ(groups[2], (std::vector<FieldFrame>{data(0x8008, "Three"), end()}));
  // Rewound, the record goes out again from its start.
  record.rewind();
  std::vector<FieldFrame> again;
  nextFrameGroup(record, again);
  EXPECT_EQ(again, groups[0]);
}

TEST(RecordAssembly, TextKeepsOnlyWhatTheRecordMayHold) {
  RecordAssembler assembler;
  ASSERT_TRUE(assembler.beginCategory(CATEGORY_MEMO));
  // The explicit length of 12 keeps the embedded \x00 in the input.
  assembler.addData(0x8000, std::string("a\x01" "b\x15" "c\nd\re\x7F\x00!", 12));
  assembler.endRecord(0);
  // \x01 and \x00 are dropped and \n becomes a tab, while \x15, \r and \x7F stay, so twelve bytes
  // in give ten out.
  EXPECT_EQ(assembler.text(), "ab\x15" "c\td\re\x7F!");

  struct Limit {
    std::uint16_t code;
    std::size_t kept;
  };
  for (Limit limit : {Limit{CATEGORY_MEMO, 384}, Limit{CATEGORY_APPOINTMENT, 448}, Limit{CATEGORY_TODO, 448}}) {
    assembler.beginCategory(limit.code);
    // Each new category starts empty, and the four 128-byte pieces (512 bytes) are cut to the
    // category's limit.
    for (int piece = 0; piece < 4; ++piece) assembler.addData(0x8000, std::string(128, 'x'));
    EXPECT_EQ(assembler.text().size(), limit.kept) << std::hex << limit.code;
  }
}

TEST(RecordAssembly, UnknownCategoryIsIgnoredUntilTheNextOne) {
  RecordAssembler assembler;
  // After an unknown category, data and end frames are ignored until a known category starts
  // collecting again.
  EXPECT_FALSE(assembler.beginCategory(0x1234));
  assembler.addData(0x8000, "lost");
  assembler.endRecord(0);
  EXPECT_EQ(assembler.text(), "");
  EXPECT_TRUE(assembler.beginCategory(CATEGORY_TELEPHONE));
  assembler.addData(0x8000, "kept");
  EXPECT_EQ(assembler.text(), "kept");
}

TEST(RecordAssembly, CategoryFrameForgetsHeldFields) {
  RecordAssembler assembler;
  assembler.beginCategory(CATEGORY_APPOINTMENT);
  assembler.addData(0xF000, "2026-06-20");
  assembler.beginCategory(CATEGORY_APPOINTMENT);
  assembler.addData(0x8000, "Lunch");
  // The second category frame drops the held date, so only the description remains, after four
  // empty fields.
  EXPECT_EQ(assembler.text(), "\t\t\t\tLunch");
}

TEST(RecordAssembly, TimesMayCarryACity) {
  RecordAssembler assembler;
  assembler.beginCategory(CATEGORY_APPOINTMENT);
  assembler.addData(0xE000, "10:00~11:00-0112xyz");
  assembler.addData(0xC000, "07:30");
  assembler.addData(0x8000, "Lunch");
  // The times field splits at '~': the stop keeps the city "-0112" while the trailing "xyz" is
  // dropped.
  EXPECT_EQ(assembler.text(), "\t10:00\t11:00-0112\t07:30\tLunch");
}

}  // namespace
}  // namespace mivora::link
