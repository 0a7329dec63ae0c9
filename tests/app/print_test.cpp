// File, Print: Choose Function to Print, the Print Format dialog, the
// print-to-file dialog and the print progress dialog, driven by keys as a
// user would, with LPT1 a spooler command that writes into the test's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/calendar_view.h"
#include "app/file_dialog.h"
#include "app/month_grid.h"
#include "app/print_dialogs.h"
#include "app/views.h"
#include "app_fixture.h"
#include "cpmsrc/commands.h"
#include "cpmsrc/string_ids.h"
#include "format/print_store.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "settings/options.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::app::test {
namespace {

constexpr std::uint16_t kDown = 0x5000;
constexpr std::uint16_t kSpace = 0x3920;
constexpr std::uint16_t kAltD = 0x2000;  // "~Disk File"
constexpr std::uint16_t kAltS = 0x1F00;  // "~Selected"
constexpr std::uint16_t kYes = 0x1579;
constexpr std::uint16_t kNo = 0x316E;
constexpr std::uint16_t kBackspace = 0x0E08;
constexpr std::uint8_t kAlt = 0x20;
// A pressed button shows pressed a moment before it acts.
constexpr std::int64_t kAfterButton = 400;
constexpr const char* kNotResponding =
    "The print device is not responding properly.  The process will not continue.";
// The rows of Choose Function to Print below Telephone.
constexpr int kScheduleRow = 3;
constexpr int kCalendarRow = 4;

class PrintTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    rememberedDirectory() = dir.path();
    dataFile_ = copySample();
    openFile(dataFile_);
    setSpooler("|cat > '" + dir.file("lpt1.out") + "'");
  }
  void TearDown() override {
    for (const char* name : {"MIVORA_LPT1", "MIVORA_LPT2", "MIVORA_LPT3"}) ::unsetenv(name);
    rememberedDirectory().clear();
    AppFixture::TearDown();
  }
  static void setSpooler(const std::string& destination) { ::setenv("MIVORA_LPT1", destination.c_str(), 1); }

  void enter() { ui.key(kEnter, 0, kAfterButton); }
  void esc() { ui.key(kEsc, 0, kAfterButton); }
  void down(int times) {
    for (int i = 0; i < times; ++i) ui.key(kDown, 0, 20);
  }
  void typeName(const std::string& name) {
    ui.key(kEnd, 0, kAfterButton);
    for (int i = 0; i < 40; ++i) ui.key(kBackspace, 0, 1);
    ui.type(name);
  }
  void print() { command(rud::CMD_FILE_PRINT); }

  // What the writers make of the current type's visible records.
  static std::string expectedPrintout(int formatId) {
    std::ostringstream out;
    format::printStoreHeader(out, formatId);
    format::PrintRun run;
    run.formatId = formatId;
    std::string line = store::nullLine();
    while (store::nextRecord(line) == store::ST_OK) format::printStoreRecord(out, run, line);
    return out.str();
  }
  static std::string telephoneSummary() {
    const std::uint16_t previous = store::currentTypeCode();
    store::selectType(store::TYPE_TELEPHONE);
    std::string text = expectedPrintout(rud::STR_FORMAT_SUMMARY);
    store::selectType(previous);
    return text;
  }
  bool reportedText(const std::string& text) const {
    for (const std::string& r : reported())
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
  std::string allReported() const {
    std::string all;
    for (const std::string& r : reported()) all += r + "\n";
    return all;
  }

  std::string dataFile_;
};

TEST_F(PrintTest, TheChosenTypePrintsOnLpt1EndingWithAFormFeed) {
  // Appended, so that a second printout would show: both Enters are typed
  // in a dialog's list.
  setSpooler("|cat >> '" + dir.file("lpt1.out") + "'");
  press(kF3);
  look(kAfterButton);        // Choose Function to Print
  enter();       // Telephone
  look(kAfterButton);        // Printing
  enter();       // Summary to the printer
  print();
  ASSERT_EQ(looks().size(), 2u);
  EXPECT_NE(looks()[0].find("Choose Function to Print"), std::string::npos) << looks()[0];
  for (const char* shown : {"Printing", "Print Format", "Summary", "Expanded", "Label", "Print Destination:",
                            "(x) Printer", "( ) Disk File"}) {
    EXPECT_NE(looks()[1].find(shown), std::string::npos) << shown << "\n" << looks()[1];
  }
  EXPECT_EQ(dir.read("lpt1.out"), telephoneSummary() + "\f");
  EXPECT_TRUE(reported().empty()) << allReported();
  EXPECT_EQ(store::currentTypeCode(), store::TYPE_TELEPHONE) << "the view keeps its type";
  EXPECT_EQ(store::viewMode(), 0) << "the choice is reset";
}

// Each type offers its own formats; Cancel goes back one dialog at a time.
TEST_F(PrintTest, EachTypeOffersItsFormats) {
  struct Case {
    const char* name;
    int rowsBelowTelephone;
    std::vector<const char*> offered;
    std::vector<const char*> absent;
  };
  const Case cases[] = {
      {"Telephone", 0, {"Summary", "Expanded", "Label"}, {"Itinerary", "Selected Year"}},
      {"Business Card", 1, {"Summary", "Expanded", "Label"}, {"Itinerary"}},
      {"Memo", 2, {"Summary", "Expanded"}, {"Label", "Itinerary"}},
      {"Schedule", kScheduleRow, {"Summary", "Expanded", "Itinerary"}, {"Label"}},
      {"Calendar", kCalendarRow, {"Selected Year"}, {"Summary", "Expanded"}},
      {"Free File", 6, {"Summary"}, {"Expanded", "Label"}},
  };
  press(kF3);
  for (const Case& c : cases) {
    down(c.rowsBelowTelephone);
    enter();
    look(kAfterButton);
    esc();  // Printing
    esc();  // Choose Function to Print
    print();
  }
  ASSERT_EQ(looks().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string& shown = looks()[i];
    for (const char* name : cases[i].offered) EXPECT_NE(shown.find(name), std::string::npos) << name << "\n" << shown;
    for (const char* name : cases[i].absent) EXPECT_EQ(shown.find(name), std::string::npos) << name << "\n" << shown;
  }
  EXPECT_FALSE(dir.read("lpt1.out").size() > 0) << "nothing was printed";
}

TEST_F(PrintTest, SelectedRecordsOnlyPrintTheSelection) {
  press(kF3);
  press(kSpace);
  press(kDown);
  press(kSpace);
  ui.key(kAltS, kAlt, 50);
  enter();
  ui.key(kDown, 0, 50);  // Expanded
  enter();
  print();
  const std::string printed = dir.read("lpt1.out");
  EXPECT_NE(printed.find("Abernathy"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Baptiste"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("Chen"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Expanded Telephone"), std::string::npos) << printed;
  EXPECT_EQ(printed.back(), '\f');
}

// Where the print cannot go: one message, the program goes on, nothing
// reaches the screen but the message.
TEST_F(PrintTest, AFailedPrintSaysTheDeviceIsNotResponding) {
  struct Case {
    const char* name;
    const char* lpt1;
    int port;
  };
  const Case cases[] = {
      {"spooler exits with a failure", "|cat > /dev/null; exit 2", 1},
      {"spooler cannot be found", "|no-such-spooler-here", 1},
      {"device in a missing folder", "/no/such/folder/lp0", 1},
      {"port without a destination", "|cat > /dev/null", 2},
  };
  press(kF3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setSpooler(c.lpt1);
    settings::optSet(settings::OPT_PRINTER_PORT, c.port);
    const std::size_t before = reported().size();
    enter();
    enter();
    print();
    ASSERT_EQ(reported().size(), before + 1) << allReported();
    EXPECT_EQ(reported().back(), kNotResponding);
    EXPECT_EQ(screen().find("request id"), std::string::npos);
  }
  EXPECT_NE(activeView(), rud::kNoWindow);
}

TEST_F(PrintTest, NothingToPrintKeepsTheChoice) {
  press(kF3);
  look(kAfterButton);
  enter();  // Telephone, with nothing selected
  esc();
  // Only the selected records, of which there are none.
  ui.key(kAltS, kAlt, kAfterButton);
  enter();
  look(kAfterButton);
  esc();
  print();
  EXPECT_TRUE(reportedText("The restrictions result in no data for the operation.  Please review your choices."))
      << allReported();
  ASSERT_EQ(looks().size(), 2u);
  EXPECT_NE(looks()[1].find("Choose Function to Print"), std::string::npos) << "the dialog stays\n" << looks()[1];
  EXPECT_EQ(looks()[1].find("Print Format"), std::string::npos) << looks()[1];
}

// To a disk file: the data file's name with ".TXT", no form feed.
TEST_F(PrintTest, ADiskFileGetsThePrintoutWithoutAFormFeed) {
  press(kF3);
  enter();
  ui.key(kAltD, kAlt, 50);
  enter();
  look(kAfterButton);
  enter();  // sample.TXT, new
  print();
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("Print to File"), std::string::npos) << looks()[0];
  EXPECT_NE(looks()[0].find("sample.TXT"), std::string::npos) << looks()[0];
  EXPECT_NE(looks()[0].find("Files Matching: *.TXT"), std::string::npos) << looks()[0];
  EXPECT_EQ(dir.read("sample.TXT"), telephoneSummary());
  EXPECT_TRUE(dir.read("lpt1.out").empty());
}

// A disk that fills up says so (its message outranks the printer's).
TEST_F(PrintTest, AFullDiskStopsThePrintWithItsOwnMessage) {
  press(kF3);
  enter();
  ui.key(kAltD, kAlt, 50);
  enter();
  enter();  // sample.TXT
  platform::injectFileFault({platform::FileStep::Write, ENOSPC, 100});
  print();
  platform::clearFileFault();
  ASSERT_EQ(reported().size(), 1u) << allReported();
  EXPECT_EQ(reported()[0].rfind("There was an error writing to the disk.", 0), 0u) << allReported();
  EXPECT_NE(activeView(), rud::kNoWindow);
}

TEST_F(PrintTest, AnExistingFileIsReplacedOnlyAfterYes) {
  dir.write("old.TXT", "keep me");
  press(kF3);
  enter();
  ui.key(kAltD, kAlt, 50);
  enter();
  typeName("old");  // ".TXT" is added
  ui.key(kEnter, 0, 50);
  look(kAfterButton);
  ui.key(kNo, 0, kAfterButton);  // the file dialog stays
  esc();                         // back in Printing
  look(kAfterButton);
  esc();
  esc();
  print();
  ASSERT_EQ(looks().size(), 2u);
  EXPECT_NE(looks()[0].find("The selected file already exists."), std::string::npos) << looks()[0];
  EXPECT_NE(looks()[1].find("Print Format"), std::string::npos) << "Cancel returns to Printing\n" << looks()[1];
  EXPECT_EQ(dir.read("old.TXT"), "keep me");

  enter();
  ui.key(kAltD, kAlt, 50);
  enter();
  typeName("old.TXT");
  ui.key(kEnter, 0, 50);
  ui.key(kYes, 0, kAfterButton);
  print();
  EXPECT_EQ(dir.read("old.TXT"), telephoneSummary());
}

TEST_F(PrintTest, TheOpenDataFileIsNeverPrintedOver) {
  const std::string before = dir.read("sample.DXA");
  press(kF3);
  enter();
  ui.key(kAltD, kAlt, 50);
  enter();
  for (const std::string& name : {std::string("sample.DXA"), dir.file("sample.DXA")}) {
    typeName(name);
    ui.key(kEnter, 0, 50);
    look(kAfterButton);
    enter();  // the message
  }
  esc();
  esc();
  esc();
  print();
  ASSERT_EQ(looks().size(), 2u);
  for (const std::string& shown : looks())
    EXPECT_NE(shown.find("This file is open in Mivora."), std::string::npos) << shown;
  EXPECT_EQ(dir.read("sample.DXA"), before);
}

// "Selected Year" prints the year of the calendar view that has the focus,
// else the current year; All and Selected do not apply to it.
TEST_F(PrintTest, SelectedYearPrintsTheCalendarsYear) {
  press(kF3);
  down(kCalendarRow);
  ui.key(kAltS, kAlt, 50);  // refused: the year has no selection
  enter();
  enter();
  print();
  const std::string thisYear = std::to_string(platform::clock().now().year);
  std::string printed = dir.read("lpt1.out");
  EXPECT_NE(printed.find("- " + thisYear + " -"), std::string::npos) << printed;
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 108);
  EXPECT_EQ(printed.back(), '\f');

  const rud::WindowHandle calendar = openView(rud::FN_CALENDAR, ViewClass::OneMonth, false);
  ui.runUntilIdle();
  ASSERT_NE(calendar, rud::kNoWindow);
  ASSERT_NE(viewDataOf(calendar), nullptr);
  const format::Date inMay2027{2027, 5, 14};
  rud::sendMessage(rud::windowFromId(calendar, ID_CAL_GRID), GRID_SET_DATE, reinterpret_cast<rud::MParam>(&inMay2027), 0);
  EXPECT_EQ(yearToPrint(), 2027);
  enter();  // the list starts on Calendar
  enter();
  print();
  printed = dir.read("lpt1.out");
  EXPECT_NE(printed.find("- 2027 -"), std::string::npos) << printed;
  EXPECT_TRUE(reported().empty()) << allReported();
}

}  // namespace
}  // namespace mivora::app::test
