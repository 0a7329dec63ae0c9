// diruru import: the report of what happens to each record, the dry run, and
// the data file the records are merged into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "platform/paths.h"
#include "program_run.h"
#include "support/temp_dir.h"

namespace mivora::diruru {
namespace {

using mivora::testing::TempDir;
using testing::binDir;
using testing::ProgramRun;
using testing::runDiruru;

// The three header lines every data file in these tests starts with; dataFile adds the
// record-count line after them and then the records.
constexpr std::string_view kHeader = "# QUILLMORE SOFTWARE DATA\r\n! MIVORA VANTO DEXA\r\n?Contacts\r\n";

// Builds a data file whose count line is "@ " plus the count padded with zeros to six digits, so 1
// gives "@ 000001" and 3 gives "@ 000003". The count must have at most six digits.
std::string dataFile(int count, const std::string& lines) {
  std::string digits = std::to_string(count);
  return std::string(kHeader) + "@ " + std::string(6 - digits.size(), '0') + digits + "\r\n" + lines;
}

class ImportProgramTest : public ::testing::Test {
 protected:
  // Each test gets in.DXA with one Smith record and a CSV of three rows: a copy of Smith, a new
  // Doe, and a row whose Name is empty.
  void SetUp() override {
    if (binDir().empty()) GTEST_SKIP() << "MIVORA_BIN_DIR is not set";
    cwd_.write("in.DXA", original_);
    // The quotes keep the comma inside each name, so "Smith, Anna" stays one Name field and
    // matches the stored record.
    cwd_.write("contacts.csv", "Name,Number\r\n\"Smith, Anna\",555-1234\r\n\"Doe, Jane\",555-9999\r\n,555-0000\r\n");
  }

  // The expected report has one line per CSV row in file order, then the totals. The skipped
  // reason is built from the program's own string table, so the test follows any rewording there.
  std::string report() const {
    return "Telephone \"Smith, Anna\": duplicate of Telephone \"Smith, Anna\"\n"
           "Telephone \"Doe, Jane\": add\n"
           "Telephone \"(empty)\": skipped: " +
           rud::formatString(rud::getString(rud::STR_FIELD_REQUIRES_DATA), {"Name"}) +
           "\n"
           "1 record to add, 1 duplicate, 1 skipped.\n";
  }

  TempDir cwd_;
  // Set when the fixture is constructed, before SetUp writes it, so every test starts from the
  // same one-record file.
  std::string original_ = dataFile(1, ":0000Smith, Anna\t555-1234\r\n");
};

TEST_F(ImportProgramTest, DryRunReportsEachRecordAndChangesNothing) {
  ProgramRun run = runDiruru({"import", "in.DXA", "--from", "csv", "--dry-run", "contacts.csv"}, cwd_);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The dry run prints the same report as a real import, with one more line saying the file was
  // left alone.
  EXPECT_EQ(run.out, report() + "Dry run: in.DXA not changed.\n");
  EXPECT_EQ(cwd_.read("in.DXA"), original_);
}

TEST_F(ImportProgramTest, ImportMergesAsMergeDoesKeepingDuplicates) {
  ProgramRun run = runDiruru({"import", "in.DXA", "--from", "csv", "contacts.csv"}, cwd_);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, report());
  // The count rises from 1 to 3 because the row reported as a duplicate is still added. The
  // expected file lists Doe before both Smith lines.
  EXPECT_EQ(cwd_.read("in.DXA"),
            dataFile(3, ":0000Doe, Jane\t555-9999\r\n:0000Smith, Anna\t555-1234\r\n:0000Smith, Anna\t555-1234\r\n"));
}

TEST_F(ImportProgramTest, AMissingDataFileIsCreated) {
  ProgramRun run = runDiruru({"import", "new.DXA", "--from", "csv", "contacts.csv"}, cwd_);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Telephone \"Smith, Anna\": add\n"), std::string::npos) << run.out;
  // 27 characters is exactly the length of "# QUILLMORE SOFTWARE DATA\r\n", so only the first
  // header line of the new file is checked.
  EXPECT_EQ(cwd_.read("new.DXA").substr(0, 27), "# QUILLMORE SOFTWARE DATA\r\n");
  EXPECT_NE(cwd_.read("new.DXA").find(":0000Doe, Jane\t555-9999\r\n"), std::string::npos);
}

TEST_F(ImportProgramTest, InputsThatCannotBeReadChangeNothing) {
  cwd_.write("letter.csv", "Dear Sir,\r\nthank you\r\n");
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::string err;
  };
  // In the first case contacts.csv is readable and comes before gone.csv. One unreadable input
  // stops the whole import before anything from the readable one is saved.
  const std::vector<Case> cases = {
      {"missing input", {"import", "in.DXA", "--from", "csv", "contacts.csv", "gone.csv"},
       rud::formatString(rud::getString(rud::ERR_FILE_OPEN), {"gone.csv"}) + "\n"},
      {"not csv of records", {"import", "in.DXA", "--from", "csv", "contacts.csv", "letter.csv"},
       "diruru: letter.csv: the header row names no field of any record type\n"},
      {"not vcard", {"import", "in.DXA", "--from", "vcard", "contacts.csv"},
       "diruru: contacts.csv: no vCard in it (BEGIN:VCARD)\n"},
      {"not a data file", {"import", "contacts.csv", "--from", "csv", "contacts.csv"},
       rud::formatString(rud::getString(rud::ERR_NOT_A_DATA_FILE), {"contacts.csv"}) + "\n"},
  };
  // Every case must end with status 2, print exactly its one error line and nothing on standard
  // output, and leave in.DXA byte for byte as it was.
  for (const Case& c : cases) {
    ProgramRun run = runDiruru(c.words, cwd_);
    EXPECT_EQ(run.status, 2) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(cwd_.read("in.DXA"), original_) << c.name;
  }
}

TEST_F(ImportProgramTest, AFileWithRecordsTheModelLacksIsNotSavedWithoutThem) {
  std::string withToDo = dataFile(2, ":0000Smith, Anna\t555-1234\r\n:0600Buy milk\r\n");
  cwd_.write("in.DXA", withToDo);
  // The built-in model has no to-do list: saving would drop "Buy milk".
  ProgramRun refused = runDiruru({"import", "in.DXA", "--from", "csv", "contacts.csv"}, cwd_);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("in.DXA not changed"), std::string::npos) << refused.err;
  EXPECT_EQ(cwd_.read("in.DXA"), withToDo);

  // The same import succeeds once --model N gives a model with a to-do list; the to-do line is
  // then kept beside the new contact.
  ProgramRun withModel = runDiruru({"import", "in.DXA", "--from", "csv", "--model", "N", "contacts.csv"}, cwd_);
  EXPECT_EQ(withModel.status, 0) << withModel.err;
  EXPECT_NE(cwd_.read("in.DXA").find(":0600Buy milk\r\n"), std::string::npos);
  EXPECT_NE(cwd_.read("in.DXA").find("Doe, Jane"), std::string::npos);
}

// The store says which imported appointments lost a reminder kind the
// model cannot repeat: each is counted once, and the file is kept unless
// --force.
TEST_F(ImportProgramTest, RemindersTheModelCannotRepeatAreCountedAndKeptBack) {
  // Each event's UID and SUMMARY end with the calendar's length at that point, which grows each
  // time round the loop. No two events match, so none is reported as a duplicate.
  std::string calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n";
  for (const char* kind : {"m", "c", "m"})
    calendar += std::string("BEGIN:VEVENT\r\nUID:choir-") + kind + std::to_string(calendar.size()) +
                "@example.com\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260506T180000\r\n"
                "DTEND:20260506T193000\r\nSUMMARY:Choir " + std::to_string(calendar.size()) +
                "\r\nRRULE:FREQ=WEEKLY\r\nX-MIVORA-REPEAT:" + kind + "\r\nEND:VEVENT\r\n";
  calendar += "END:VCALENDAR\r\n";
  cwd_.write("choir.ics", calendar);
  // Kinds m, c and m give 3 records, and the expected count of 2 matches the two events of kind m.
  ProgramRun kept = runDiruru({"import", "in.DXA", "--from", "ics", "--model", "F", "choir.ics"}, cwd_);
  EXPECT_EQ(kept.status, 2);
  EXPECT_NE(kept.out.find("3 records to add, 0 duplicates, 0 skipped.\n"
                          "2 reminder kinds this model cannot repeat itself made plain.\n"),
            std::string::npos)
      << kept.out;
  EXPECT_NE(kept.err.find("in.DXA not changed"), std::string::npos) << kept.err;
  EXPECT_EQ(cwd_.read("in.DXA"), original_);

  // --force saves despite the reminder kinds: the status is 0 and the file no longer equals the
  // original.
  ProgramRun forced = runDiruru({"import", "in.DXA", "--from", "ics", "--model", "F", "--force", "choir.ics"}, cwd_);
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_NE(cwd_.read("in.DXA"), original_);
}

TEST_F(ImportProgramTest, WithoutArgumentsThePreviewComesBeforeTheQuestion) {
  // With no words the program asks questions. Each input line answers one prompt in order, and the
  // sixth, "n" here and "y" in the second run, answers the final yes/no question.
  ProgramRun declined = runDiruru({}, cwd_, "in.DXA\ni\ncsv\n\ncontacts.csv\nn\n");
  EXPECT_EQ(declined.status, 0) << declined.err;
  std::size_t preview = declined.out.find(report());
  std::size_t question = declined.out.find("Apply these changes to in.DXA? (y/n): ");
  ASSERT_NE(preview, std::string::npos) << declined.out;
  ASSERT_NE(question, std::string::npos) << declined.out;
  // The positions show the whole report is printed before the question, so the user sees what
  // would change before agreeing.
  EXPECT_LT(preview, question);
  EXPECT_EQ(cwd_.read("in.DXA"), original_);

  ProgramRun agreed = runDiruru({}, cwd_, "in.DXA\ni\ncsv\n\ncontacts.csv\ny\n");
  EXPECT_EQ(agreed.status, 0) << agreed.err;
  EXPECT_NE(cwd_.read("in.DXA").find("Doe, Jane"), std::string::npos);
}

}  // namespace
}  // namespace mivora::diruru
