// diruru export and import as a script runs them, and the questions it asks
// when it runs without arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/directory.h"
#include "platform/paths.h"
#include "program_run.h"
#include "support/temp_dir.h"

namespace mivora::diruru {
namespace {

using mivora::testing::TempDir;
using testing::binDir;
using testing::ProgramRun;
using testing::runDiruru;

// Prepended to every data file these tests write, with CRLF line ends; the records follow as lines
// that start with a colon.
constexpr std::string_view kHeader = "# QUILLMORE SOFTWARE DATA\r\n! MIVORA VANTO DEXA\r\n?Conversions\r\n@ 000000\r\n";

class ConversionProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test here runs the program itself, so the test is skipped when binDir() is empty.
    if (binDir().empty()) GTEST_SKIP() << "MIVORA_BIN_DIR is not set";
    // Three records. The first is left out of the text export. The second holds an escaped break
    // that comes out as a newline. The third holds a byte above ASCII that the text export writes
    // as UTF-8.
    cwd_.write("in.DXA", std::string(kHeader) + ":0000Smith, Anna\t555-1234\r\n:0200First memo\\0Dsecond line\r\n" +
                             ":0200Caf\x82 au lait\r\n");
  }
  TempDir cwd_;
};

TEST_F(ConversionProgramTest, WrongRequestsAreUsageErrorsAndWriteNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::string said;  // part of standard error
  };
  const std::vector<Case> cases = {
      {"unknown format", {"export", "in.DXA", "--to", "wordperfect", "-o", "out"}, "no format is named 'wordperfect'"},
      {"export without a format", {"export", "in.DXA", "-o", "out"}, "export needs --to"},
      {"import without a format", {"import", "in.DXA", "x.csv"}, "import needs --from"},
      {"import without input", {"import", "in.DXA", "--from", "csv"}, "import takes a data file and the files to import"},
      {"dry run of an export", {"export", "in.DXA", "--to", "text", "--dry-run", "-o", "out"}, "--dry-run does not go with export"},
      {"type the format does not carry", {"export", "in.DXA", "--to", "text", "--type", "telephone", "-o", "out"},
       "text does not carry Telephone records"},
      {"unknown type", {"export", "in.DXA", "--to", "text", "--type", "poems", "-o", "out"}, "no record type is named 'poems'"},
      {"text cannot be imported", {"import", "in.DXA", "--from", "text", "out"}, "not available for import"},
  };
  // All cases share one folder, so finding out absent after each case also shows that no earlier
  // case created it.
  for (const Case& c : cases) {
    ProgramRun run = runDiruru(c.words, cwd_);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.name << ": " << run.err;
    EXPECT_FALSE(platform::pathExists(cwd_.file("out"))) << c.name;
  }
}

TEST_F(ConversionProgramTest, TextExportWritesMemosInUtf8) {
  ProgramRun run = runDiruru({"export", "in.DXA", "--to", "text", "-o", "memos.txt"}, cwd_);
  EXPECT_EQ(run.status, 0) << run.err;
  // Each memo ends with a newline and an empty line separates the memos. The escaped break inside
  // the first memo becomes a plain newline.
  EXPECT_EQ(cwd_.read("memos.txt"), "First memo\nsecond line\n\nCaf\u00e9 au lait\n");
}

// The free files are the folder's, as the program lists them: a file copied
// in by hand goes out too, a line whose file is gone does not.
TEST_F(ConversionProgramTest, TextExportWritesFreeFilesUnderTheirLongNames) {
  // ff.DXA lists TRIP.TXT and GONE.TXT, but only TRIP.TXT is put into ff.FRF, next to BYHAND.TXT,
  // which the data file does not list.
  cwd_.write("ff.DXA", std::string(kHeader) + ":0200A memo\r\n:0700Trip notes\tTRIP.TXT\t30\t2026-05-01\r\n" +
                           ":0700Lost file\tGONE.TXT\t30\t2026-05-01\r\n");
  platform::makeDirectory(cwd_.file("ff.FRF"));
  cwd_.write("ff.FRF/TRIP.TXT", "Name: Trip notes Marked: N\r\nPack the tent\r\nCaf\x82 stop\r\n");
  cwd_.write("ff.FRF/BYHAND.TXT", "Name: By hand Marked: N\r\nCopied in\r\n");
  // Without -o the export goes to standard output. The expected text puts the free files after the
  // memo, By hand before Trip notes. Each is headed by its long name, underlined with as many '='
  // as the name has characters (7 for By hand, 10 for Trip notes), and its first Name line is left
  // out.
  ProgramRun run = runDiruru({"export", "ff.DXA", "--to", "text", "--model", "N"}, cwd_);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "A memo\n\nBy hand\n=======\nCopied in\n\nTrip notes\n==========\nPack the tent\nCaf\u00e9 stop\n");
  // The listed file that is missing produces no warning on standard error.
  EXPECT_EQ(run.err, "");
}

TEST_F(ConversionProgramTest, WithoutArgumentsItAsksLineByLineAndWritesOnlyAfterYes) {
  struct Case {
    const char* name;
    std::string answers;
    int status;
    bool written;
  };
  // Answers come one per line: data file, export or import, format, record type, output file,
  // confirmation. For text an empty type answer is accepted; e and export both work, as do y and
  // yes.
  const std::vector<Case> cases = {
      {"agreed", "in.DXA\ne\ntext\n\nout.txt\ny\n", 0, true},
      {"wrong answers asked again", "in.DXA\nsideways\nexport\nwordperfect\ntext\nmemo\nout.txt\nmaybe\nyes\n", 0, true},
      {"declined", "in.DXA\ne\ntext\n\nout.txt\nn\n", 0, false},
      {"input ends", "in.DXA\ne\n", 1, false},
  };
  for (const Case& c : cases) {
    // Removed before each case, so a file left by an earlier case cannot pass the written check.
    std::remove(cwd_.file("out.txt").c_str());
    ProgramRun run = runDiruru({}, cwd_, c.answers);
    EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
    EXPECT_EQ(platform::pathExists(cwd_.file("out.txt")), c.written) << c.name;
    EXPECT_NE(run.out.find("Data file: "), std::string::npos) << c.name;
    if (c.written) {
      // The confirmation counts 2 records, the two memos that the text export writes.
      EXPECT_NE(run.out.find("Write 2 records as text to out.txt? (y/n): "), std::string::npos) << c.name << run.out;
      EXPECT_EQ(cwd_.read("out.txt"), "First memo\nsecond line\n\nCaf\u00e9 au lait\n") << c.name;
    }
  }
}

// A calendar as other programs write it, cut off in its last event: the dry
// run names every property it would not keep and where the file was cut.
TEST_F(ConversionProgramTest, ADryRunImportReportsEveryPropertyNotKept) {
  cwd_.write("other.ics",
             "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n"
             "BEGIN:VEVENT\r\nUID:1\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20261005T100000\r\nSUMMARY:Talk\r\n"
             "DESCRIPTION:\r\nLOCATION:Room 4B\r\nCLASS:PRIVATE\r\nATTENDEE:mailto:bo@example.com\r\nEND:VEVENT\r\n"
             "BEGIN:VTODO\r\nUID:2\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Taxes\r\nPRIORITY:1\r\n"
             "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Taxes\r\nTRIGGER:-PT1H\r\nEND:VALARM\r\nEND:VTODO\r\n"
             "BEGIN:VEVENT\r\nUID:3\r\nSUMMARY:Cut");
  // A dry run lists each entry with what it drops, then the totals, and leaves in.DXA as it was.
  ProgramRun run = runDiruru({"import", "in.DXA", "--from", "ics", "--dry-run", "other.ics", "--model", "M"}, cwd_);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "other.ics: the file ends at line 27 in the middle of an event begun at line 25, which is left out; the "
            "entries before it are read\n"
            "event \"Talk\" on 2026-10-05: add\n"
            "    not kept: CLASS, ATTENDEE\n"
            "    its location is kept as the last line of its text\n"
            "to-do \"Taxes\": add\n"
            "    not kept: PRIORITY, VALARM\n"
            "2 records to add, 0 duplicates, 0 skipped.\n"
            "Dry run: in.DXA not changed.\n");
}

TEST_F(ConversionProgramTest, WithoutArgumentsAFormatOfOneTypePerFileAsksForTheType) {
  // CSV holds one record type: "all" is not offered, and a wrong or empty
  // answer is asked again before the file questions.
  ProgramRun run = runDiruru({}, cwd_, "in.DXA\ne\ncsv\n\npoems\nmemo\nout.csv\ny\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("Record type (telephone, business card, memo, schedule, calendar, to do, free file): "),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("Enter for all"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("No record type has that name."), std::string::npos) << run.out;
  // Two records again, the memos, now written as CSV; the memo with the byte above ASCII is then
  // found in UTF-8 in the file.
  EXPECT_NE(run.out.find("Write 2 records as csv to out.csv? (y/n): "), std::string::npos) << run.out;
  EXPECT_NE(cwd_.read("out.csv").find("Caf\u00e9 au lait"), std::string::npos) << cwd_.read("out.csv");
}

}  // namespace
}  // namespace mivora::diruru
