// Date and time masks: the shapes each option gives, typing over them, and
// which finished values pass.
#include "app/field_masks.h"

#include <gtest/gtest.h>

namespace mivora::app {
namespace {

// The default format is the 12-hour one, whose indicator takes a single letter, as the table below
// shows.
format::DisplayFormat twelveHour() { return format::DisplayFormat{}; }

format::DisplayFormat twentyFourHour() {
  format::DisplayFormat f;
  f.timeFormat = format::kTime24Hour;
  // A separator other than ':' shows that the time mask takes its separator from the format.
  f.timeSeparator = '.';
  return f;
}

format::DisplayFormat dateOrder(int order, char separator) {
  format::DisplayFormat f;
  f.dateFormat = order;
  f.dateSeparator = separator;
  return f;
}

TEST(FieldMasks, ShapesFollowTheOptions) {
  struct Case {
    const char* name;
    FieldMask m;
    const char* mask;
    const char* placeholder;
    const char* dashed;
  };
  format::DisplayFormat pm2 = twelveHour();
  pm2.amText = "am";
  // Each mask marks a digit place with 'd' and keeps the separators, the placeholder gives each
  // field's letters, and the dashed form puts '-' on each digit place; a two-letter amText alone
  // widens the indicator from "a" to "am".
  const Case cases[] = {
      {"12-hour time", timeMask(twelveHour()), "dd:dd", "hh:mma", "--:--a"},
      {"12-hour time, two-letter indicator", timeMask(pm2), "dd:dd", "hh:mmam", "--:--am"},
      {"24-hour time", timeMask(twentyFourHour()), "dd.dd", "hh.mm", "--.--"},
      {"month first", dateMask(dateOrder(format::kDateMonthDayYear, '/')), "dd/dd/dddd", "mm/dd/yyyy", "--/--/----"},
      {"day first", dateMask(dateOrder(format::kDateDayMonthYear, '.')), "dd.dd.dddd", "dd.mm.yyyy", "--.--.----"},
      {"year first", dateMask(dateOrder(format::kDateYearMonthDay, '-')), "dddd-dd-dd", "yyyy-mm-dd", "----------"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.m.mask, c.mask) << c.name;
    EXPECT_EQ(c.m.placeholder, c.placeholder) << c.name;
    EXPECT_EQ(c.m.dashed, c.dashed) << c.name;
  }
  // With '-' as its separator, the year-first dashed form is all dashes, so a '/' separator shows
  // that separators are kept.
  EXPECT_EQ(dateMask(dateOrder(format::kDateYearMonthDay, '/')).dashed, "----/--/--");
}

// Starts from the placeholder with the cursor at 0 and feeds each key to typeIntoMask, which
// changes the text and the cursor in place.
std::string typed(const FieldMask& m, const format::DisplayFormat& f, std::string_view keys, int* cursorOut = nullptr) {
  std::string text = m.placeholder;
  int cursor = 0;
  for (char c : keys) typeIntoMask(text, cursor, c, m, f);
  if (cursorOut != nullptr) *cursorOut = cursor;
  return text;
}

TEST(FieldMasks, TypingOverTheMask) {
  const format::DisplayFormat f12 = twelveHour();
  EXPECT_EQ(typed(timeMask(f12), f12, "1030p"), "10:30p");
  EXPECT_EQ(typed(timeMask(f12), f12, "1030P"), "10:30p");
  // The indicator takes either case, and a later letter replaces it, so "0915pA" ends in "a".
  EXPECT_EQ(typed(timeMask(f12), f12, "0915pA"), "09:15a");
  EXPECT_EQ(typed(timeMask(f12), f12, " 9x"), "09:mma") << "Space types 0, other letters are refused";
  const format::DisplayFormat f24 = twentyFourHour();
  EXPECT_EQ(typed(timeMask(f24), f24, "2359p"), "23.59") << "no indicator in 24-hour form";
  const format::DisplayFormat ymd = dateOrder(format::kDateYearMonthDay, '-');
  int cursor = 0;
  EXPECT_EQ(typed(dateMask(ymd), ymd, "2024", &cursor), "2024-mm-dd");
  // The four year digits fill places 0-3, and the cursor then steps over the '-' at 4 to land on
  // 5.
  EXPECT_EQ(cursor, 5) << "past the group's last digit the cursor skips the separator";
  EXPECT_EQ(typed(dateMask(ymd), ymd, "2024031599"), "2024-03-15") << "nothing is typed past the last digit";
  const format::DisplayFormat mdy = dateOrder(format::kDateMonthDayYear, '/');
  EXPECT_EQ(typed(dateMask(mdy), mdy, "12312024"), "12/31/2024");
}

TEST(FieldMasks, BlankingAndStepping) {
  const format::DisplayFormat mdy = dateOrder(format::kDateMonthDayYear, '/');
  const FieldMask m = dateMask(mdy);
  std::string text = "12/31/2024";
  // Place 3 holds the day's tens digit, so blanking it writes 'd' there and returns true.
  EXPECT_TRUE(blankMaskDigit(text, 3, m));
  EXPECT_EQ(text, "12/d1/2024");
  EXPECT_FALSE(blankMaskDigit(text, 2, m)) << "a separator is not a digit";
  // From place 3 the digit before skips the '/' at 2 and lands on 1; from place 0 there is none,
  // hence -1; digitAtOrAfter from the separator at 2 moves forward to 3.
  EXPECT_EQ(digitBefore(m, 3), 1);
  EXPECT_EQ(digitBefore(m, 0), -1);
  EXPECT_EQ(digitAtOrAfter(m, 2), 3);
}

TEST(FieldMasks, WhichTimesPass) {
  format::DisplayFormat f12 = twelveHour();
  f12.amText = "am";
  f12.pmText = "pm";
  const format::DisplayFormat f24 = twentyFourHour();
  struct Case {
    const char* text;
    const format::DisplayFormat* f;
    bool valid;
  };
  // Twelve-hour hours run 1 to 12 and need a known indicator, 24-hour hours run 0 to 23, minutes
  // run 0 to 59, and a letter in a digit place fails.
  const Case cases[] = {
      {"12:59pm", &f12, true},   {"13:00pm", &f12, false}, {"00:30am", &f12, false}, {"01:00am", &f12, true},
      {"10:60am", &f12, false},  {"10:30", &f12, false},   {"10:30xm", &f12, false}, {"1h:30am", &f12, false},
      {"23.59", &f24, true},     {"24.00", &f24, false},   {"00.00", &f24, true},    {"12.5m", &f24, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isValidTime(c.text, *c.f), c.valid) << c.text;
}

TEST(FieldMasks, WhichDatesPass) {
  const format::DisplayFormat mdy = dateOrder(format::kDateMonthDayYear, '/');
  const format::DisplayFormat dmy = dateOrder(format::kDateDayMonthYear, '.');
  const format::DisplayFormat ymd = dateOrder(format::kDateYearMonthDay, '-');
  // 2024 is a leap year, so 29 February passes and 30 February does not.
  EXPECT_TRUE(isValidDate("02/29/2024", mdy));
  EXPECT_FALSE(isValidDate("02/30/2024", mdy));
  EXPECT_FALSE(isValidDate("13/01/2024", mdy));
  EXPECT_TRUE(isValidDate("31.12.1999", dmy));
  EXPECT_FALSE(isValidDate("31.12.2100", dmy)) << "beyond the range of user dates";
  EXPECT_TRUE(isValidDate("2024-03-15", ymd));
  EXPECT_FALSE(isValidDate("2024-0m-15", ymd));
}

TEST(FieldMasks, StoredAndDisplayForms) {
  const format::DisplayFormat f12 = twelveHour();
  const FieldMask t = timeMask(f12);
  // Stored times use 24-hour hours, so 13:15 shows as 01:15 with the p indicator, and an empty
  // stored value shows the placeholder.
  EXPECT_EQ(storedToDisplay("13:15", t, f12), "01:15p");
  EXPECT_EQ(storedToDisplay("", t, f12), "hh:mma");
  std::string stored;
  EXPECT_TRUE(displayToStored("01:15p", t, f12, stored));
  EXPECT_EQ(stored, "13:15");
  EXPECT_TRUE(displayToStored("hh:mmp", t, f12, stored)) << "an untouched placeholder is empty, not an error";
  EXPECT_EQ(stored, "");
  // A partly typed value is neither empty nor valid, so the conversion fails.
  EXPECT_FALSE(displayToStored("1h:mma", t, f12, stored));
  const format::DisplayFormat dmy = dateOrder(format::kDateDayMonthYear, '.');
  const FieldMask d = dateMask(dmy);
  // Stored dates are year-month-day joined by '-', whatever the display order.
  EXPECT_EQ(storedToDisplay("1999-12-31", d, dmy), "31.12.1999");
  EXPECT_TRUE(displayToStored("31.12.1999", d, dmy, stored));
  EXPECT_EQ(stored, "1999-12-31");
}

}  // namespace
}  // namespace mivora::app
