/*
 * Checks the text conversions between the store's record layout and the organizer's wire text.
 * They cover schedule records sent and received per model, the repeat tag added to occurrences,
 * alarm city codes, reminder date patterns and to-do fields. Each parameterized suite copies its
 * input, lets one conversion rewrite it in place, and compares the new text, the returned answer
 * and, when sending, the wire kind. The model constants pick rows of the store's model table
 * through store::rnModel.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "link/conversions.h"
#include "store/model_table.h"

namespace mivora::link {
namespace {

// Model rows: RN-110 repeats "jkl" and has no multi-day appointments; RN-310
// repeats nothing; RN-530 has multi-day appointments only; RN-X1 has both and
// "jklmno".
constexpr int kRn110 = 0;
constexpr int kRn310 = 3;
constexpr int kRn530 = 9;
constexpr int kRnX1 = 10;

// Store schedule text holds date, start, stop, alarm, description, repeat end, repeat code, repeat
// start and city, tab separated; the device text holds date, start, stop, alarm with city and
// description.
struct ToDeviceCase {
  const char* name;
  int model;
  std::string pc;
  int answer;
  std::string device;
  WireKind kind;
};
void PrintTo(const ToDeviceCase& c, std::ostream* os) { *os << c.name; }

class ScheduleToDevice : public ::testing::TestWithParam<ToDeviceCase> {};

TEST_P(ScheduleToDevice, GivesTheTextSentAndItsKind) {
  const ToDeviceCase& c = GetParam();
  std::string text = c.pc;
  // The kind starts as telephone, so a send case proves the conversion set it.
  WireKind kind = WIRE_TELEPHONE;
  EXPECT_EQ(scheduleToDevice(text, store::rnModel(c.model), kind), c.answer);
  // Skipped records leave their text and kind unchecked.
  if (c.answer != kConvertSend) return;
  EXPECT_EQ(text, c.device);
  EXPECT_EQ(kind, c.kind);
}

// The city is appended to the alarm with a dash, as in "07:30-0112", or "-0000" when the city is
// empty, and the repeat fields are dropped. On RN-530 a term definition becomes "start~end" and
// its occurrences are skipped, while RN-110 tags them. A reminder occurrence with no start borrows
// its alarm time as the start, and a definition the model cannot hold is skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleToDevice,
    ::testing::Values(
        ToDeviceCase{"PlainWithAlarmCarriesItsCity", kRn110, "2026-06-20\t10:00\t11:00\t07:30\tLunch\t\ta\t\t0112",
                     kConvertSend, "2026-06-20\t10:00\t11:00\t07:30-0112\tLunch", WIRE_APPOINTMENT},
        ToDeviceCase{"AlarmWithoutCityGoesWithNoCity", kRn110, "2026-06-20\t10:00\t\t07:30\tLunch\t\ta\t\t",
                     kConvertSend, "2026-06-20\t10:00\t\t07:30-0000\tLunch", WIRE_APPOINTMENT},
        ToDeviceCase{"PlainWithoutAlarmDropsTheRepeatFields", kRn310, "2026-06-20\t10:00\t\t\tLunch\t\ta\t\t0000",
                     kConvertSend, "2026-06-20\t10:00\t\t\tLunch", WIRE_APPOINTMENT},
        ToDeviceCase{"TermDefinitionBecomesARange", kRn530, "\t\t\t\tFair\t2026-06-20\ti\t2026-06-18\t0000",
                     kConvertSend, "2026-06-18~2026-06-20\t\t\t\tFair", WIRE_APPOINTMENT},
        ToDeviceCase{"TermOccurrenceIsSkippedWhereRangesExist", kRn530,
                     "2026-06-19\t\t\t\tFair\t2026-06-20\ti\t2026-06-18\t0000", kConvertSkip, "", WIRE_APPOINTMENT},
        ToDeviceCase{"YearlyByDayReminderIsAWeekdayPattern", kRnX1,
                     "\t\t\t07:30\tBirthday\t2099-12-31\to\t2024-03-12\t0000", kConvertSend,
                     "-----03----02-3\t07:30-0000\tBirthday", WIRE_WEEKDAY_REMINDER},
        ToDeviceCase{"MonthlyReminderOnAShortPatternModel", kRn110, "\t\t\t\tRent\t2099-12-31\tk\t1901-01-15\t0000",
                     kConvertSend, "--------15\t\tRent", WIRE_DATE_REMINDER},
        ToDeviceCase{"YearlyReminderKeepsMonthAndDay", kRnX1, "\t\t\t\tTaxes\t2099-12-31\tl\t1901-04-30\t0000",
                     kConvertSend, "-----04-30-----\t\tTaxes", WIRE_DATE_REMINDER},
        ToDeviceCase{"NativeReminderOccurrenceIsSkipped", kRn110,
                     "2026-07-15\t\t\t\tRent\t2099-12-31\tk\t1901-01-15\t0000", kConvertSkip, "", WIRE_APPOINTMENT},
        ToDeviceCase{"WeeklyOccurrenceCarriesARepeatTag", kRn110,
                     "2026-06-17\t10:00\t11:00\t\tTeam\t2026-12-31\tc\t2026-05-27\t0000", kConvertSend,
                     "2026-06-17\t10:00\t11:00\t\tTeam\r\rID#7DCVc7D5Rzzl0x", WIRE_APPOINTMENT},
        ToDeviceCase{"AlarmTimeBecomesTheStartOfATaggedOccurrence", kRn110,
                     "2026-06-17\t\t\t07:30\tCall\t2026-12-31\te\t2026-05-27\t0112", kConvertSend,
                     "2026-06-17\t07:30\t\t07:30-0112\tCall\r\rID#7DCVe7D5R7U12I", WIRE_APPOINTMENT},
        ToDeviceCase{"RepeatDefinitionTheModelCannotHoldIsSkipped", kRnX1,
                     "\t10:00\t\t\tTeam\t2026-12-31\tc\t2026-05-27\t0000", kConvertSkip, "", WIRE_APPOINTMENT},
        ToDeviceCase{"OpenEndedRepeatIsTaggedWithTheLastDate", kRn110,
                     "2026-06-17\t10:00\t\t\tTeam\t\tc\t2026-05-27\t0000", kConvertSend,
                     "2026-06-17\t10:00\t\t\tTeam\r\rID#C6CVc7D5Rzzl0r", WIRE_APPOINTMENT},
        ToDeviceCase{"NoRepeatCodeIsAPlainAppointment", kRn110, "2026-06-17\t10:00\t\t\tTeam\t2026-12-31\t\t2026-05-27",
                     kConvertSend, "2026-06-17\t10:00\t\t\tTeam", WIRE_APPOINTMENT},
        ToDeviceCase{"TermOccurrenceIsTaggedWithoutRanges", kRn110,
                     "2026-06-19\t\t\t\tFair\t2026-06-20\ti\t2026-06-18\t0000", kConvertSend,
                     "2026-06-19\t\t\t\tFair\r\rID#7D6Ki7D6Izzl0N", WIRE_APPOINTMENT}),
    [](const auto& row) { return std::string(row.param.name); });

// A 100-character description is sent whole, while a 400-character one is cut to
// kDescriptionBeforeTag so the tag still fits after it.
TEST(RepeatTagLimit, LongDescriptionIsCutBeforeTheTagAndShortOneSentWhole) {
  for (std::size_t length : {std::size_t{100}, std::size_t{400}}) {
    std::string description(length, 'd');
    std::string text = "2026-06-17\t10:00\t\t\t" + description + "\t2026-12-31\tc\t2026-05-27\t0000";
    WireKind kind = WIRE_TELEPHONE;
    ASSERT_EQ(scheduleToDevice(text, store::rnModel(kRn310), kind), kConvertSend);
    std::size_t kept = std::min(length, kDescriptionBeforeTag);
    // The size is the date and time prefix, the kept description and the tag, with nothing else
    // added.
    EXPECT_EQ(text.size(), std::string("2026-06-17\t10:00\t\t\t").size() + kept + kRepeatTagLength) << length;
    EXPECT_EQ(text.substr(text.size() - kRepeatTagLength, 5), "\r\rID#") << length;
  }
}

// The expected store text after the device text has been converted back.
struct FromDeviceCase {
  const char* name;
  std::string device;
  int answer;
  std::string pc;
};
void PrintTo(const FromDeviceCase& c, std::ostream* os) { *os << c.name; }

class ScheduleFromDevice : public ::testing::TestWithParam<FromDeviceCase> {};

TEST_P(ScheduleFromDevice, RebuildsTheRecordText) {
  const FromDeviceCase& c = GetParam();
  std::string text = c.device;
  // Answer 1 marks a repeat tag turned back into its repeat fields; 0 marks every other case
  // shown.
  EXPECT_EQ(scheduleFromDevice(text), c.answer);
  EXPECT_EQ(text, c.pc);
}

// A plain appointment gains an empty end and code 'a', and the alarm's city moves to the last
// field. A tag with one altered last character fails and leaves a single appointment, while a
// changed alarm time still passes. A reminder occurrence loses its borrowed start. Patterns get
// the open end 2099-12-31 and the first fitting date from 1901, such as Friday 4 January for
// weekday 6, or 1904 for 29 February.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleFromDevice,
    ::testing::Values(
        FromDeviceCase{"PlainAppointment", "2026-06-20\t10:00\t\t\tLunch", 0, "2026-06-20\t10:00\t\t\tLunch\t\ta"},
        FromDeviceCase{"AlarmWithCity", "2026-06-20\t10:00\t\t07:30-0112\tLunch", 0,
                       "2026-06-20\t10:00\t\t07:30\tLunch\t\ta\t\t0112"},
        FromDeviceCase{"AlarmWithoutCityGetsNoCity", "2026-06-20\t10:00\t\t07:30\tLunch", 0,
                       "2026-06-20\t10:00\t\t07:30\tLunch\t\ta\t\t0000"},
        FromDeviceCase{"RepeatTagBecomesItsDefinition", "2026-06-17\t10:00\t11:00\t\tTeam\r\rID#7DCVc7D5Rzzl0x", 1,
                       "2026-06-17\t10:00\t11:00\t\tTeam\t2026-12-31\tc\t2026-05-27"},
        FromDeviceCase{"DamagedTagLeavesASingleAppointment", "2026-06-17\t10:00\t11:00\t\tTeam\r\rID#7DCVc7D5Rzzl0y",
                       0, "2026-06-17\t10:00\t11:00\t\tTeam\t\ta"},
        FromDeviceCase{"AlarmIsLeftOutOfTheChecksum", "2026-06-17\t07:30\t\t08:45-0112\tCall\r\rID#7DCVe7D5R7U12I",
                       1, "2026-06-17\t07:30\t\t08:45\tCall\t2026-12-31\te\t2026-05-27\t0112"},
        FromDeviceCase{"LostAlarmComesBackFromTheTag", "2026-06-17\t07:30\t\t\tCall\r\rID#7DCVe7D5R7U12I", 1,
                       "2026-06-17\t07:30\t\t07:30\tCall\t2026-12-31\te\t2026-05-27\t0112"},
        FromDeviceCase{"ShortTagCoversEveryByte", "2026-06-17\t10:00\t\t\tOld\r\rID#7DCVc7D5Rl", 1,
                       "2026-06-17\t10:00\t\t\tOld\t2026-12-31\tc\t2026-05-27"},
        FromDeviceCase{"ReminderTagLosesTheStartItBorrowed",
                       "2026-06-19\t07:30\t\t07:30-0000\tPills\r\rID#7DCVm7D5R7Ul0Z", 1,
                       "2026-06-19\t\t\t07:30\tPills\t2026-12-31\tm\t2026-05-27\t0000"},
        FromDeviceCase{"RangeBecomesTermData", "2026-06-18~2026-06-20\t\t\t\tFair", 0,
                       "\t\t\t\tFair\t2026-06-20\ti\t2026-06-18"},
        FromDeviceCase{"RangeMarkBeyondAShortDateIsNoRange", "2026-06-2\t~0:00\t\t\tFair", 0,
                       "2026-06-2\t~0:00\t\t\tFair\t\ta"},
        FromDeviceCase{"YearlyDatePattern", "-----03-15\t\tSpring", 0, "\t\t\t\tSpring\t2099-12-31\tl\t1901-03-15"},
        FromDeviceCase{"MonthlyDatePattern", "--------15-----\t\tRent", 0,
                       "\t\t\t\tRent\t2099-12-31\tk\t1901-01-15"},
        FromDeviceCase{"DailyPatternWithAlarm", "----------\t06:45-0000\tWake", 0,
                       "\t\t\t06:45\tWake\t2099-12-31\tj\t1901-01-01\t0000"},
        FromDeviceCase{"WeeklyPatternStartsOnTheFirstSuchWeekday", "--------------6\t\tGym", 0,
                       "\t\t\t\tGym\t2099-12-31\tm\t1901-01-04"},
        FromDeviceCase{"YearlyByDayPattern", "-----03----02-3\t\tBirthday", 0,
                       "\t\t\t\tBirthday\t2099-12-31\to\t1901-03-12"},
        FromDeviceCase{"FifthWeekWaitsForAMonthThatHasIt", "-----------05-6\t\tParty", 0,
                       "\t\t\t\tParty\t2099-12-31\tn\t1901-03-29"},
        FromDeviceCase{"LeapDayYearlyReminderStartsInALeapYear", "-----02-29\t\tLeap", 0,
                       "\t\t\t\tLeap\t2099-12-31\tl\t1904-02-29"}),
    [](const auto& row) { return std::string(row.param.name); });

// Each pair has to convert both ways, so for these codes the two-character form loses nothing.
TEST(AlarmCityCode, TwoCharacterFormAndBack) {
  struct Case {
    std::string_view city;
    std::string_view device;
  };
  for (const Case& c : {Case{"0000", "l0"}, Case{"0112", "12"}, Case{"0005", "l5"}, Case{"F003", "u3"},
                        Case{"01A7", "A7"}}) {
    EXPECT_EQ(alarmCityToDevice(c.city), c.device) << c.city;
    EXPECT_EQ(alarmCityFromDevice(c.device), c.city) << c.device;
  }
}

// The short form has ten characters and the long form fifteen; j restricts nothing, k keeps the
// day, l the month and day, m the weekday, n the week and weekday, and o the month, week and
// weekday.
TEST(ReminderPattern, DashesWhatDoesNotRestrictTheReminder) {
  struct Case {
    char code;
    bool longForm;
    std::string_view pattern;
  };
  // 2024-03-12 is the second Tuesday of March.
  for (const Case& c : {Case{'j', false, "----------"}, Case{'k', false, "--------12"}, Case{'l', false, "-----03-12"},
                        Case{'j', true, "---------------"}, Case{'m', true, "--------------3"},
                        Case{'n', true, "-----------02-3"}, Case{'o', true, "-----03----02-3"},
                        Case{'l', true, "-----03-12-----"}})
    EXPECT_EQ(reminderPattern("2024-03-12", c.code, c.longForm), c.pattern) << c.code << c.longForm;
  // Days 29 to 31 lie in the fifth week.
  EXPECT_EQ(reminderPattern("2024-03-29", 'n', true), "-----------05-6");
}

// Store to-dos hold text, the "*" done mark, date and time; device to-dos hold date, time and
// text.
struct ToDoCase {
  const char* name;
  std::string pc;
  std::string device;
  std::string back;  // what the received device text becomes
};
void PrintTo(const ToDoCase& c, std::ostream* os) { *os << c.name; }

class ToDoConversion : public ::testing::TestWithParam<ToDoCase> {};

// The same string is converted out and then back, so each case checks the round trip too.
TEST_P(ToDoConversion, SendsAndReceives) {
  const ToDoCase& c = GetParam();
  std::string text = c.pc;
  toDoToDevice(text);
  EXPECT_EQ(text, c.device);
  toDoFromDevice(text);
  EXPECT_EQ(text, c.back);
}

// A done to-do without a date sends ten dashes for the date, and a to-do that is not done sends an
// empty date and time and comes back as its text alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToDoConversion,
    ::testing::Values(ToDoCase{"DoneWithDateAndTime", "Call Bob\t*\t2026-06-15\t10:30", "2026-06-15\t10:30\tCall Bob",
                               "Call Bob\t*\t2026-06-15\t10:30"},
                      ToDoCase{"DoneWithoutDateSendsDashes", "Call Bob\t*\t\t10:30", "----------\t10:30\tCall Bob",
                               "Call Bob\t*\t\t10:30"},
                      ToDoCase{"DoneWithDateOnly", "Call Bob\t*\t2026-06-15", "2026-06-15\t\tCall Bob",
                               "Call Bob\t*\t2026-06-15"},
                      ToDoCase{"NotDoneKeepsOnlyItsText", "Call Bob", "\t\tCall Bob", "Call Bob"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mivora::link
