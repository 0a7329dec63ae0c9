/*
 * Tests the compact device forms: base-62 digits 0-9, A-Z and a-z, a four-character date form, and
 * a two-character time form built from an alarm field. Valid forms are checked as encode and
 * decode pairs. Damaged, short or out-of-range input is checked to give a fixed result, such as an
 * empty date, empty time text or a four-character code.
 */
#include "format/device_date.h"

#include <gtest/gtest.h>

#include "format/date_text.h"

namespace mivora::format {
namespace {

TEST(Base62, DigitsAndValuesRoundTrip) {
  EXPECT_EQ(base62Digit(0), '0');
  EXPECT_EQ(base62Digit(9), '9');
  EXPECT_EQ(base62Digit(10), 'A');
  EXPECT_EQ(base62Digit(35), 'Z');
  EXPECT_EQ(base62Digit(36), 'a');
  EXPECT_EQ(base62Digit(61), 'z');
  for (int v = 0; v < 62; ++v) EXPECT_EQ(base62Value(base62Digit(v)), v);
  // A value outside 0 to 61 gives 'z', the last digit, and a character that is not a digit gives
  // kBase62NotADigit.
  EXPECT_EQ(base62Digit(62), 'z');
  EXPECT_EQ(base62Digit(-1), 'z');
  EXPECT_EQ(base62Value('-'), kBase62NotADigit);
  EXPECT_EQ(base62Value('\0'), kBase62NotADigit);
}

TEST(DeviceDate, EncodesAndDecodes) {
  struct Case {
    const char* stored;
    const char* compact;
  } cases[] = {{"2099-12-31", "C6CV"}, {"1901-01-01", "0011"}, {"2024-02-29", "7B2T"}, {"1999-10-09", "62A9"}};
  for (const Case& c : cases) {
    EXPECT_EQ(encodeDeviceDate(c.stored), c.compact) << c.stored;
    EXPECT_EQ(formatIsoDate(decodeDeviceDate(c.compact)), c.stored) << c.compact;
  }
}

TEST(DeviceDate, ReadsOnlyTheGivenCharacters) {
  std::string_view field = "2024-02-29~2024-03-02";
  // The encoder reads only the characters inside the view; cut after the month, the last character
  // comes out as '0'.
  EXPECT_EQ(encodeDeviceDate(field.substr(0, 10)), "7B2T");
  EXPECT_EQ(encodeDeviceDate(std::string_view("2024-02-29").substr(0, 7)), "7B20");
}

TEST(DeviceDate, OutOfRangeStillGivesFourCharacters) {
  // A year before the range encodes the same as 1901-01-01, and empty text gives four '0'
  // characters.
  EXPECT_EQ(encodeDeviceDate("1800-01-01"), "0011");
  EXPECT_EQ(encodeDeviceDate("2300-99-99"), "FFFz");
  EXPECT_EQ(encodeDeviceDate(""), "0000");
}

TEST(DeviceDate, DamagedFormsDecodeToTheEmptyDate) {
  EXPECT_EQ(decodeDeviceDate("7G2T"), Date{});
  EXPECT_EQ(decodeDeviceDate("7B2-"), Date{});
  EXPECT_EQ(decodeDeviceDate("7B"), Date{});
}

TEST(DeviceTime, EncodesAlarmFields) {
  // Only an HH:MM-code field with digits is accepted; a plain time, letters or a '-' in place of
  // ':' all give "zz".
  EXPECT_EQ(encodeDeviceTime("07:45-0101"), "7j");
  EXPECT_EQ(encodeDeviceTime("23:59-F000"), "Nx");
  EXPECT_EQ(encodeDeviceTime("07:45"), "zz") << "a plain time has no city code";
  EXPECT_EQ(encodeDeviceTime(""), "zz");
  EXPECT_EQ(encodeDeviceTime("xx:yy-0101"), "zz");
  EXPECT_EQ(encodeDeviceTime("07-45-0101"), "zz");
}

TEST(DeviceTime, Decodes) {
  EXPECT_EQ(decodeDeviceTime("7j"), "07:45");
  EXPECT_EQ(decodeDeviceTime("00"), "00:00");
  // "zz", a 'z' in either place, a single character or a non-digit all decode to empty text.
  EXPECT_EQ(decodeDeviceTime("zz"), "");
  EXPECT_EQ(decodeDeviceTime("7z"), "");
  EXPECT_EQ(decodeDeviceTime("z7"), "");
  EXPECT_EQ(decodeDeviceTime("7"), "");
  EXPECT_EQ(decodeDeviceTime("#5"), "");
}

}  // namespace
}  // namespace mivora::format
