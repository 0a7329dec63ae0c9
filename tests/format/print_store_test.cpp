/*
 * Tests printing store records to a stream through format/print_store. printAll repeats a print
 * run: the header for one format, then each record of the current type in store order through
 * printStoreRecord. Tests select a type, add records built with fields, set options through
 * settings and compare the printed text. The forms covered are summary, expanded, label, itinerary
 * and year calendar, plus the list of formats each type offers.
 */
#include "format/print_store.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cpmsrc/string_ids.h"
#include "format/month_grid.h"
#include "format/print_writers.h"
#include "store/store_fixture.h"

namespace mivora::format {
namespace {

using store::testing::fields;

class PrintStoreTest : public store::testing::StoreTest {
 protected:
  // Prints every visible record of the current type as a print run does.
  std::string printAll(int formatId) {
    std::ostringstream out;
    // The header is printed before any record, and one PrintRun is passed to every record of the
    // run.
    EXPECT_TRUE(printStoreHeader(out, formatId));
    PrintRun run{formatId, {}};
    std::string line = store::nullLine();
    while (store::nextRecord(line) == store::ST_OK) EXPECT_TRUE(printStoreRecord(out, run, line));
    return out.str();
  }
};

TEST_F(PrintStoreTest, FormatsOfferedPerType) {
  using V = std::vector<int>;
  auto offered = [](std::uint16_t code) {
    // printFormatsFor returns a span, copied into a vector so EXPECT_EQ can compare it and print
    // it.
    std::span<const int> formats = printFormatsFor(code);
    return V(formats.begin(), formats.end());
  };
  EXPECT_EQ(offered(store::TYPE_TELEPHONE), (V{240, 241, 242}));
  EXPECT_EQ(offered(store::TYPE_BUSINESS_CARD), (V{240, 241, 242}));
  EXPECT_EQ(offered(store::TYPE_MEMO), (V{240, 241}));
  EXPECT_EQ(offered(store::TYPE_SCHEDULE), (V{240, 241, 243}));
  EXPECT_EQ(offered(store::TYPE_CALENDAR), (V{295}));
  EXPECT_EQ(offered(store::TYPE_TODO), (V{240, 241}));
  EXPECT_EQ(offered(store::TYPE_FREE_FILE), (V{240}));
  EXPECT_TRUE(offered(store::TYPE_REPEATING).empty());
}

TEST_F(PrintStoreTest, SummaryListOfTelephoneRecords) {
  store::selectType(store::TYPE_TELEPHONE);
  add(fields({"Smith", "555-1234", "", "", "", "", "", "", ""}));
  // Adams is added second but prints first: records are printed in store order, not the order they
  // were added.
  add(fields({"Adams", "555-0000", "", "", "", "", "", "", ""}));
  std::string printed = printAll(rud::STR_FORMAT_SUMMARY);
  std::string title = "Telephone Summary";
  // The 17-character title is centred over the 70-dash rule, (70 - 17) / 2 = 26 spaces after the
  // four-space margin; each row pads the name to 49 characters, 5 + 44 for Adams, then a space and
  // the number.
  EXPECT_EQ(printed, "\n\n\n    " + std::string(26, ' ') + title + "\n\n    " + std::string(70, '-') + "\n\n" +
                         "    " + std::string("Adams") + std::string(44, ' ') + " 555-0000\n" + "    Smith" +
                         std::string(44, ' ') + " 555-1234\n");
}

TEST_F(PrintStoreTest, ExpandedScheduleShowsDateToDescription) {
  store::selectType(store::TYPE_SCHEDULE);
  add(fields({"2026-06-20", "09:00", "10:00", "08:45", "Dentist", "", "", ""}));
  std::string printed = printAll(rud::STR_FORMAT_EXPANDED);
  std::istringstream lines(printed);
  std::vector<std::string> body;
  for (std::string line; std::getline(lines, line);) body.push_back(line);
  // Three blank lines, title and blank, rule and blank, five field lines and a closing rule; the
  // repeat fields print no line, so body[7] is the first field.
  ASSERT_EQ(body.size(), 3u + 2 + 2 + 5 + 1);
  // "Description" is the longest printed name: the column is 14 wide.
  EXPECT_EQ(body[7].substr(0, 18 + 10), "           Date : 06/20/2026");
  // Stored values print in display form from the default options: 2026-06-20 as 06/20/2026 and
  // 08:45 as 08:45a.
  EXPECT_EQ(body[10].substr(0, 18 + 6), "          Alarm : 08:45a");
  EXPECT_EQ(body[11].substr(0, 18 + 7), "    Description : Dentist");
  EXPECT_EQ(body[12], "    " + std::string(70, '-'));
}

TEST_F(PrintStoreTest, ExpandedRepeatingAppointmentLeavesOutTheRepeatFields) {
  store::selectType(store::TYPE_SCHEDULE);
  // The three repeat fields are filled here, yet no repeat label appears in the output.
  add(fields({"2026-06-20", "09:00", "10:00", "", "Yoga", "2026-12-31", "c", "2026-06-20"}));
  std::string line = store::nullLine();
  ASSERT_EQ(store::nextRecord(line), store::ST_OK);
  std::ostringstream out;
  PrintRun run{rud::STR_FORMAT_EXPANDED, {}};
  ASSERT_TRUE(printStoreRecord(out, run, line));
  EXPECT_NE(out.str().find("Description : Yoga"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("Rpt."), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("Repeat"), std::string::npos) << out.str();
}

TEST_F(PrintStoreTest, BusinessCardLabels) {
  store::selectType(store::TYPE_BUSINESS_CARD);
  settings::optSet(settings::OPT_LABEL_LINES, 4);
  settings::optSet(settings::OPT_LABEL_NAME_FORMAT, kLabelNameReversed);
  // The reversed name format turns "Doe, Jane" into "Jane Doe", the phone field is not printed,
  // and with four label lines the address splits at the carriage return so "Town" falls past the
  // last line.
  add(fields({"Acme Ltd", "Doe, Jane", "555", "", "", "Box 9", "1 Road\rTown", "", "", "", "", "", "", "", ""}));
  std::string printed = printAll(rud::STR_FORMAT_LABEL);
  auto line = [](std::string text) {
    // Each label line is padded with spaces to 40 characters.
    text.resize(40, ' ');
    return text + "\n";
  };
  EXPECT_EQ(printed, line("Jane Doe") + line("Acme Ltd") + line("Box 9") + line("1 Road"));
}

TEST_F(PrintStoreTest, ItineraryFromFirstToLastDate) {
  store::selectType(store::TYPE_SCHEDULE);
  add(fields({"2026-06-21", "14:00", "", "", "Tea", "", "", ""}));
  add(fields({"2026-06-20", "09:00", "", "", "Dentist", "", "", ""}));
  // Added out of date order, the appointments print by date and then by start time.
  add(fields({"2026-06-20", "11:00", "", "", "Shop", "", "", ""}));
  std::string printed = printAll(rud::STR_FORMAT_ITINERARY);
  EXPECT_NE(printed.find("Schedule itinerary from 06/20/2026 to 06/21/2026\n\n"), std::string::npos) << printed;
  auto count = [&printed](const std::string& what) {
    int n = 0;
    // Each match moves the search on by one character, so overlapping matches would be counted
    // too.
    for (std::size_t at = printed.find(what); at != std::string::npos; at = printed.find(what, at + 1)) ++n;
    return n;
  };
  const std::string dashes(24, '-');
  EXPECT_EQ(count(dashes + " 06/20/2026 " + dashes + "\n"), 1) << "one date line for both appointments of the day";
  EXPECT_EQ(count(dashes + " 06/21/2026 " + dashes + "\n"), 1);
  EXPECT_LT(printed.find("Dentist"), printed.find("Shop"));
  EXPECT_LT(printed.find("Shop"), printed.find("Tea"));
}

TEST_F(PrintStoreTest, YearCalendarHighlightsFromCalendarRecords) {
  store::selectType(store::TYPE_CALENDAR);
  add(fields({"2026-01-01", "00000001"}));  // 1 January 2026, a Thursday
  std::ostringstream out;
  // Only the highlighted day appears in brackets; the 28 characters after a four-character margin
  // are one Sunday-first month row, with Thursday as the fifth cell at offset 16.
  ASSERT_TRUE(printStoreYearLine(out, 2026, 10, kWeekFromSunday));
  EXPECT_EQ(out.str().substr(4, 28), "                [ 1]  2   3 ");
}

}  // namespace
}  // namespace mivora::format
