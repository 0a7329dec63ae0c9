/*
 * Checks the Intel HEX frame functions against hand-worked lines. Each encode case is built with
 * frameText, compared with its expected text, then decoded back to the same type, address and
 * data. The named helpers must give the same lines, the length limit of decodeFrame is probed at
 * its edge, and malformed lines must decode to nothing.
 */
#include "link/frame.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace mivora::link {
namespace {

struct EncodeCase {
  const char* name;
  std::uint8_t type;
  std::uint16_t address;
  std::vector<std::uint8_t> data;
  // Colon, count, address, type, data, then a checksum that brings the byte sum to zero modulo
  // 256: for TextPiece, 03+80+03+00+41+62+0A is 0x133, and 0x100 minus 0x33 gives CD.
  const char* text;
};
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class FrameEncoding : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(FrameEncoding, BuildsTheIntelHexLineAndReadsItBack) {
  const EncodeCase& c = GetParam();
  std::string text = frameText(c.type, c.address, c.data);
  EXPECT_EQ(text, c.text);
  auto decoded = decodeFrame(text, kMaxSentFrameCount);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->type, c.type);
  EXPECT_EQ(decoded->address, c.address);
  EXPECT_EQ(decoded->data, c.data);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameEncoding,
    ::testing::Values(EncodeCase{"EndOfTransmission", FRAME_END_OF_TRANSMISSION, 0, {}, ":000000FF01"},
                      EncodeCase{"PlainEndOfRecord", FRAME_END_OF_RECORD, 0, {}, ":00000001FF"},
                      EncodeCase{"MarkedEndOfRecord", FRAME_END_OF_RECORD, 0x8000, {}, ":008000017F"},
                      EncodeCase{"TelephoneCategory", FRAME_CATEGORY, 0, {0x90, 0x00}, ":020000029000" "6C"},
                      EncodeCase{"TextPiece", FRAME_DATA, 0x8003, {'A', 'b', 0x0A}, ":0380030041620A" "CD"},
                      EncodeCase{"SpecialFieldByte", FRAME_DATA, 0xF000, {0x10}, ":01F0000010FF"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FrameHelpers, NamedFramesMatchTheGeneralBuilder) {
  EXPECT_EQ(endOfTransmissionFrame(), ":000000FF01");
  EXPECT_EQ(categoryFrame(0xB000), ":02000002B0004C");
  EXPECT_EQ(endOfRecordFrame(true), ":008000017F");
  EXPECT_EQ(endOfRecordFrame(false), ":00000001FF");
}

TEST(FrameHelpers, ALongestTextFrameIs269Characters) {
  std::vector<std::uint8_t> data(kMaxSentFrameCount, 'x');
  std::string text = frameText(FRAME_DATA, 0x8000, data);
  // A colon, eight digits of count, address and type, and two checksum digits leave 258 data
  // digits, so kMaxSentFrameCount is 129 bytes.
  EXPECT_EQ(text.size(), 269u);
  // Without the limit argument, decodeFrame takes fewer bytes than this, so the frame decodes only
  // when kMaxSentFrameCount is passed.
  EXPECT_FALSE(decodeFrame(text).has_value()) << "129 bytes are more than a receiver takes";
  EXPECT_TRUE(decodeFrame(text, kMaxSentFrameCount).has_value());
}

struct RejectCase {
  const char* name;
  std::string text;
};
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class FrameRejection : public ::testing::TestWithParam<RejectCase> {};

// Each case is refused under the default limit; OneDigitShort and OneDigitLong still end in CD but
// hold one digit fewer or more than a count of 03 allows.
TEST_P(FrameRejection, IsNotAFrame) { EXPECT_FALSE(decodeFrame(GetParam().text).has_value()); }

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameRejection,
    ::testing::Values(RejectCase{"WrongChecksum", ":0380030041620ACE"}, RejectCase{"LowerCaseDigit", ":0380030041620aCD"},
                      RejectCase{"NotHex", ":038003004162G0CD"}, RejectCase{"OneDigitShort", ":0380030041620CD"},
                      RejectCase{"OneDigitLong", ":0380030041620A0CD"}, RejectCase{"NoColon", "0380030041620ACD"},
                      RejectCase{"Empty", ""}, RejectCase{"TooShort", ":000000"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mivora::link
