/*
 * Checks how packed file dates are shown: `packFileDate` builds the packed value, `setDateFormat`
 * picks the field order and separator, and `leadingZeros` and the month-name flag shape each
 * field. Invalid days, months and years out of range make `formatFileDate` fail without touching
 * its output. The `FileDates` tests share one settings object, so the fixture resets it around
 * each test.
 */
#include "cpmsrc/display_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "cpmsrc/strings.h"

namespace mivora::rud {
namespace {

// The year since 1980 goes in bits 9 and up, the month in bits 5 to 8 and the day in bits 0 to 4;
// for example, 1985-07-04 packs as 5<<9 | 7<<5 | 4 = 2788.
constexpr std::uint16_t packFileDate(int year, int month, int day) {
  return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}

// Tests change the shared settings, so resetting before and after keeps each test independent of
// order.
class FileDates : public ::testing::Test {
 protected:
  void SetUp() override { displaySettings().reset(); }
  void TearDown() override { displaySettings().reset(); }
};

TEST_F(FileDates, InvalidDatesWriteNothing) {
  struct Case {
    const char* why;
    std::uint16_t packed;
  };
  // Year 2099 is accepted elsewhere, but 2100 and 2107 still fit in the seven year bits and must
  // be refused; February's limit follows leap years, so 1992 allows 29 days and 1991 and 2001 do
  // not.
  const Case cases[] = {
      {"day 0", packFileDate(1995, 3, 0)},
      {"month 0", packFileDate(1995, 0, 3)},
      {"month 13", packFileDate(1995, 13, 3)},
      {"month 15", packFileDate(1995, 15, 3)},
      {"31 April", packFileDate(1995, 4, 31)},
      {"30 February", packFileDate(1992, 2, 30)},
      {"29 February 1991", packFileDate(1991, 2, 29)},
      {"29 February 2001", packFileDate(2001, 2, 29)},
      {"year 2100", packFileDate(2100, 1, 1)},
      {"year 2107", packFileDate(2107, 12, 31)},
  };
  for (const Case& c : cases) {
    // Preset so that a failed call can be seen to leave the string as it was.
    std::string out = "kept";
    EXPECT_FALSE(formatFileDate(c.packed, out, false)) << c.why;
    EXPECT_EQ(out, "kept") << c.why;
  }
}

TEST_F(FileDates, FieldsFollowTheFormatsOrderSeparatorAndZeros) {
  struct Case {
    const char* name;
    int format;
    bool leadingZeros;
    bool monthNames;
    std::uint16_t packed;
    std::string_view expected;
  };
  // Only two digits of the year are shown, so 2000 prints "00" and 2099 prints "99"; with zeros
  // off, a field of two digits stays two digits.
  const Case cases[] = {
      {"usa", DATE_FORMAT_MDY_SLASH, true, false, packFileDate(1985, 7, 4), "07/04/85"},
      {"germany", DATE_FORMAT_DMY_DOT, true, false, packFileDate(1985, 7, 4), "04.07.85"},
      {"italy", DATE_FORMAT_DMY_SLASH, true, false, packFileDate(1985, 7, 4), "04/07/85"},
      {"sweden", DATE_FORMAT_YMD_DASH, true, false, packFileDate(1985, 7, 4), "85-07-04"},
      {"no zeros", DATE_FORMAT_MDY_SLASH, false, false, packFileDate(1985, 7, 4), "7/4/85"},
      {"no zeros, two digits", DATE_FORMAT_MDY_SLASH, false, false, packFileDate(1985, 12, 25), "12/25/85"},
      {"month name", DATE_FORMAT_DMY_DOT, true, true, packFileDate(1999, 12, 31), "31.Dec.99"},
      {"month name first", DATE_FORMAT_MDY_SLASH, false, true, packFileDate(1980, 1, 1), "Jan/1/80"},
      {"year 2000", DATE_FORMAT_YMD_DASH, false, false, packFileDate(2000, 2, 29), "00-2-29"},
      {"after 2000", DATE_FORMAT_MDY_SLASH, true, false, packFileDate(2005, 1, 9), "01/09/05"},
      {"last year", DATE_FORMAT_MDY_SLASH, true, false, packFileDate(2099, 12, 31), "12/31/99"},
      {"leap day", DATE_FORMAT_MDY_SLASH, true, false, packFileDate(1992, 2, 29), "02/29/92"},
  };
  for (const Case& c : cases) {
    setDateFormat(c.format);
    displaySettings().leadingZeros = c.leadingZeros;
    std::string out;
    EXPECT_TRUE(formatFileDate(c.packed, out, c.monthNames)) << c.name;
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

// Indexes 4 and -1 are both ignored, so the year-month-day dash format set first survives.
TEST_F(FileDates, UnknownFormatIndexKeepsTheFormat) {
  setDateFormat(DATE_FORMAT_YMD_DASH);
  setDateFormat(4);
  setDateFormat(-1);
  EXPECT_EQ(displaySettings().dateOrder, DateOrder::YearMonthDay);
  EXPECT_EQ(displaySettings().dateSeparator, '-');
}

TEST(DisplaySettings, DefaultsAndChoiceTexts) {
  // A freshly built object, so its defaults are checked apart from the shared, possibly changed,
  // instance.
  DisplaySettings s;
  EXPECT_EQ(s.beepMs, 75);
  EXPECT_EQ(s.doubleClickTicks, 7);
  EXPECT_FALSE(s.rightButtonActive);
  EXPECT_EQ(s.cursorKind, 1);
  EXPECT_EQ(s.dateOrder, DateOrder::MonthDayYear);
  EXPECT_TRUE(s.leadingZeros);

  EXPECT_EQ(getString(dateFormat(DATE_FORMAT_MDY_SLASH).choiceText), "MM/DD/YY  USA");
  EXPECT_EQ(getString(dateFormat(DATE_FORMAT_YMD_DASH).choiceText), "YY-MM-DD  Sweden");
  EXPECT_EQ(std::string_view(timeFormat(2).separator), "h ");
  EXPECT_EQ(getString(timeFormat(1).choiceText), "HH.MM    Sweden, Italy");
}

}  // namespace
}  // namespace mivora::rud
