// End to end: editing single records in the expanded view of the mivora
// program in tmux, on a copy of the sample data file (model N): a phone
// record's fields, Next and Previous around the list, a changed number that
// reaches the list and the saved file, the required-field and duplicate
// questions, 12-hour times and impossible dates in Sched, and an appointment
// made weekly through Repeat, and a selection dragged with the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "support/mivora_in_tmux.h"

namespace mivora {
namespace {

using testing::contains;
using testing::kExitMarker;

// The screen row of a phone record's first line in the expanded view.
constexpr int kNameRow = 5;

// The local date days from today, as "MMDDYYYY" (the keys a date field takes)
// and as the list shows it ("MM/DD/YYYY").
struct Day {
  std::string keys;
  std::string shown;
};
Day dayFromToday(int days) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  tm.tm_mday += days;
  tm.tm_hour = 12;
  std::mktime(&tm);
  char keys[16];
  char shown[16];
  std::strftime(keys, sizeof keys, "%m%d%Y", &tm);
  std::strftime(shown, sizeof shown, "%m/%d/%Y", &tm);
  return {keys, shown};
}

int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class ExpandedViewInTmux : public testing::MivoraInTmuxTest {
 protected:
  void SetUp() override {
    MivoraInTmuxTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(startOnSample());
  }
};

TEST_F(ExpandedViewInTmux, EditPhoneScheduleAndToDoRecordsAndSave) {
  // A phone record with its labels and text.
  keys("F3");
  ASSERT_TRUE(shows(": Telephone")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(shows("Telephone Record")) << tmux_.screen();
  for (const char* label : {"Name:", "Number:", "Address:"}) EXPECT_TRUE(shows(label)) << label << "\n" << tmux_.screen();
  for (const char* field : {"Abernathy, Clara", "555-0142", "18 Willow Lane"}) {
    EXPECT_TRUE(shows(field)) << field << "\n" << tmux_.screen();
  }

  // Previous from the first record goes round to the last, Next back to the first.
  keys("M-p");
  ASSERT_TRUE(shows("Tanaka, Yuki")) << tmux_.screen();
  keys("M-x");
  ASSERT_TRUE(shows("Abernathy, Clara")) << "after the last record comes the first\n" << tmux_.screen();

  // A new number, back in the list and, once saved, in the file.
  keys("C-e");  // Edit Record: into the editor, on the Name line
  ASSERT_TRUE(tmux_.waitFor([&] { return tmux_.format("#{cursor_y}") == std::to_string(kNameRow); }))
      << tmux_.format("#{cursor_x},#{cursor_y}");
  keys("Tab");  // Number
  keys("End");
  for (int i = 0; i < 8; ++i) keys("BSpace");
  text("555-9999");
  ASSERT_TRUE(shows("555-9999")) << tmux_.screen();
  keys("M-m");
  ASSERT_TRUE(gone("Telephone Record")) << tmux_.screen();
  ASSERT_TRUE(shows("555-9999")) << "the list shows the change\n" << tmux_.screen();
  save();
  EXPECT_TRUE(contains(diruru("list sample.DXA --model N --type telephone"), "555-9999"));
  EXPECT_FALSE(contains(diruru("list sample.DXA --model N --type telephone"), "555-0142"));

  // A new phone record with only a number.
  keys("C-n");
  ASSERT_TRUE(shows("Telephone Record")) << tmux_.screen();
  keys("Tab");
  text("555-1234");
  keys("M-m");
  ASSERT_TRUE(shows("The 'Name' field requires data, but contains")) << tmux_.screen();
  EXPECT_TRUE(shows("Do you want to abandon this edit session?")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(gone("abandon this edit session")) << tmux_.screen();
  ASSERT_TRUE(gone("Telephone Record")) << tmux_.screen();
  EXPECT_FALSE(contains(tmux_.screen(), "555-1234")) << "the abandoned record was not stored";

  // Sched: a 12-hour time, an impossible date, and a weekly appointment.
  keys("F6");
  ASSERT_TRUE(shows(": Schedule")) << tmux_.screen();
  keys("C-n");
  ASSERT_TRUE(shows("Schedule Record")) << tmux_.screen();
  keys("Tab");  // Start
  text("1030");
  text("p");
  ASSERT_TRUE(shows("10:30p")) << tmux_.screen();
  keys("BTab");  // back to Date
  keys("Home");
  text("13452026");
  keys("Tab");
  ASSERT_TRUE(shows("Unusable data in 'Date' field.")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(gone("Unusable data")) << tmux_.screen();
  const Day first = dayFromToday(2);
  const Day last = dayFromToday(44);
  keys("Home");
  text(first.keys);
  for (int i = 0; i < 4; ++i) keys("Tab");  // Start, Stop, Alarm, Description
  text("Team lunch");
  keys("M-r");
  ASSERT_TRUE(shows("Repeat Appointment")) << tmux_.screen();
  keys("M-w");
  keys("Tab");  // Start Date
  keys("Tab");  // End Date
  text(last.keys);
  keys("Enter");
  ASSERT_TRUE(gone("Repeat Appointment")) << tmux_.screen();
  ASSERT_TRUE(shows("Repeating Schedule Record")) << tmux_.screen();
  keys("M-m");
  ASSERT_TRUE(gone("Schedule Record")) << tmux_.screen();
  ASSERT_TRUE(tmux_.waitFor([&] { return occurrences(tmux_.screen(), "Team lunch") >= 2; }))
      << "every week of the appointment shows in the list\n" << tmux_.screen();
  EXPECT_TRUE(shows(first.shown + " 10:30p")) << tmux_.screen();

  // To Do: a new record equal to one that exists; No leaves everything as it was.
  const std::string toDosBefore = diruru("list sample.DXA --model N --type 'to do'");
  keys("F2");
  ASSERT_TRUE(shows(": To Do")) << tmux_.screen();
  keys("C-n");
  ASSERT_TRUE(shows("To Do Record")) << tmux_.screen();
  text("Renew passport");
  keys("M-m");
  ASSERT_TRUE(shows("This record is a duplicate of one that already")) << tmux_.screen();
  keys("n");
  ASSERT_TRUE(gone("This record is a duplicate")) << tmux_.screen();
  ASSERT_TRUE(gone("To Do Record")) << tmux_.screen();
  EXPECT_EQ(occurrences(tmux_.screen(), "Renew passport"), 1) << tmux_.screen();

  save();
  EXPECT_EQ(diruru("list sample.DXA --model N --type 'to do'"), toDosBefore);
  const std::string schedule = diruru("list sample.DXA --model N --type schedule");
  EXPECT_TRUE(contains(schedule, "Team lunch")) << schedule;
  keys("C-x");
  ASSERT_TRUE(tmux_.waitFor([&] { return contains(tmux_.history(), kExitMarker); })) << tmux_.screen();
}

// The mouse in the editor: dragging over the name selects it, and Del
// (Clear) takes the selection away.
TEST_F(ExpandedViewInTmux, DraggingTheMouseSelectsTextInTheEditor) {
  keys("F3");
  ASSERT_TRUE(shows(": Telephone")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(shows("Abernathy, Clara")) << tmux_.screen();
  keys("C-e");  // the cursor goes to the start of the name
  ASSERT_TRUE(tmux_.waitFor([&] { return tmux_.format("#{cursor_y}") == std::to_string(kNameRow); }));
  const int x = std::stoi(tmux_.format("#{cursor_x}")) + 1;  // SGR reports count from 1
  const std::string y = std::to_string(kNameRow + 1);
  // Press on the "A", move with the button held to the comma, release there.
  text("\x1b[<0;" + std::to_string(x) + ";" + y + "M");
  text("\x1b[<32;" + std::to_string(x + 9) + ";" + y + "M");
  text("\x1b[<0;" + std::to_string(x + 9) + ";" + y + "m");
  keys("DC");
  ASSERT_TRUE(gone("bernathy")) << "the whole name, not only its first letter\n" << tmux_.screen();
  EXPECT_TRUE(shows(", Clara")) << tmux_.screen();
}

// A paste from the terminal longer than the program's input queue goes
// into the memo whole, wrapped at the memo's width.
TEST_F(ExpandedViewInTmux, ALongPasteGoesIntoTheMemoWhole) {
  keys("F5");
  ASSERT_TRUE(shows(": Memo")) << tmux_.screen();
  keys("C-n");
  ASSERT_TRUE(shows("Memo Record")) << tmux_.screen();
  std::string pasted;
  for (int i = 0; i < 12; ++i) pasted += "abcdefghij";
  tmux_.tmux("set-buffer -- " + testing::quoted(pasted));
  tmux_.tmux("paste-buffer -p");
  ASSERT_TRUE(shows("\u2502ijabcdefghijabcdefghijabcdefghijabcdefg")) << tmux_.screen();
  EXPECT_TRUE(shows("\u2502hij ")) << tmux_.screen();
}

}  // namespace
}  // namespace mivora
