// Exported files are read without error by an independent iCalendar parser
// (Python's icalendar), which is also asked what it found in them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "ical_test_support.h"
#include "support/temp_dir.h"

namespace mivora::diruru::convert::testing {
namespace {

// Reads the file strictly and prints, per component, its kind, its start and
// its rule, so that the test sees what the parser understood.
constexpr const char* kReader = R"(
import sys
import icalendar
with open(sys.argv[1], 'rb') as f:
    calendar = icalendar.Calendar.from_ical(f.read())
for part in calendar.walk():
    if part.errors:
        print('ERROR', part.name, part.errors)
    if part.name in ('VEVENT', 'VTODO'):
        start = part.get('DTSTART')
        rule = part.get('RRULE')
        print(part.name, start.to_ical().decode() if start else '-', rule.to_ical().decode() if rule else '-')
)";

// Debian's own interpreter first: the Debian package installs the module for
// it, and a python3 earlier on the PATH (a virtual environment) may lack it.
constexpr const char* kInterpreters[] = {"/usr/bin/python3", "python3"};

std::string interpreterWithIcalendar() {
  for (const char* python : kInterpreters) {
    std::string probe = std::string(python) + " -c 'import icalendar' >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return python;
  }
  return {};
}

std::string runReader(const std::string& python, const std::string& script, const std::string& file, int& status) {
  std::string command = python + " '" + script + "' '" + file + "' 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return output;
  }
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  int raw = pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

class IcalIndependentReaderTest : public IcalStoreTest {};

TEST_F(IcalIndependentReaderTest, PythonIcalendarReadsEveryKindWithoutError) {
  std::string python = interpreterWithIcalendar();
  if (python.empty()) GTEST_SKIP() << "python3-icalendar is not installed (Debian package python3-icalendar)";
  for (const char* kind = "bcdefghijklmno"; *kind != '\0'; ++kind)
    addRecord(store::TYPE_SCHEDULE,
              appointment("", "10:00", "11:00", "09:45", std::string("Repeat ") + *kind + "\rsecond line; with, marks",
                          "2030-12-31", std::string(1, *kind), "2026-01-31", "0112"));
  addRecord(store::TYPE_SCHEDULE, appointment("2027-03-03", "", "", "", "D\x82jeuner \x85 M\x81nchen"));
  addRecord(store::TYPE_TODO, "Return library books\t*\t2026-12-02\t10:15");
  addRecord(store::TYPE_TODO, "Buy gifts");
  addRecord(store::TYPE_CALENDAR, "2026-12-01\t41820000");

  mivora::testing::TempDir dir;
  std::string file = dir.write("out.ics", exportStore().output);
  std::string script = dir.write("read.py", kReader);
  int status = 0;
  std::string output = runReader(python, script, file, status);
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
  // 14 repeats, one single appointment, four marked days, two to-dos.
  std::size_t events = 0;
  std::size_t todos = 0;
  for (std::size_t at = output.find("VEVENT"); at != std::string::npos; at = output.find("VEVENT", at + 1)) ++events;
  for (std::size_t at = output.find("VTODO"); at != std::string::npos; at = output.find("VTODO", at + 1)) ++todos;
  EXPECT_EQ(events, 19u) << output;
  EXPECT_EQ(todos, 2u) << output;
  EXPECT_NE(output.find("VEVENT 20260131T100000 FREQ=MONTHLY;UNTIL=20301231T235959;BYMONTHDAY=31,-1;BYSETPOS=1"),
            std::string::npos)
      << output;
}

}  // namespace
}  // namespace mivora::diruru::convert::testing
