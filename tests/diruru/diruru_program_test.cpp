// The built diruru program, run as a script runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "platform/paths.h"
#include "settings/options.h"
#include "store/model_table.h"
#include "program_run.h"
#include "support/temp_dir.h"

namespace mivora::diruru {
namespace {

using mivora::testing::TempDir;

using testing::binDir;
using testing::ProgramRun;
using testing::runDiruru;

// Builds the expected line for a message id: its text from getString, with context as the one
// value formatString fills in, and a newline at the end.
std::string message(int id, const std::string& context = {}) {
  return rud::formatString(rud::getString(id), {context}) + "\n";
}

// Where Mivora's message sends the user to the options menu, diruru names
// the flag.
const std::string kChooseModel = "Make sure the organizer model is right (choose it with --model LETTER).";

// These are the four header lines the test files start with. The six digits after @ are the record
// count, left at zero in inputs that hold records, since copy writes the true count.
constexpr std::string_view kHeader = "# QUILLMORE SOFTWARE DATA\r\n! MIVORA VANTO DEXA\r\n?Diruru test\r\n@ 000000\r\n";

// Writes count right-aligned over the zeros. The marker is 8 characters, so its end less the digit
// count is where the digits start: 2 gives @ 000002 and 12 gives @ 000012. bytes must hold the
// marker, and count must fit in six digits.
std::string withCount(std::string bytes, int count) {
  std::string digits = std::to_string(count);
  bytes.replace(bytes.find("@ 000000") + 8 - digits.size(), digits.size(), digits);
  return bytes;
}

// Each test runs diruru in a fresh working folder cwd_, with a second folder for settings files.
class DiruruProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test here runs the built program, so when binDir() is empty they are skipped, not
    // failed.
    if (binDir().empty()) GTEST_SKIP() << "MIVORA_BIN_DIR is not set";
  }

  // A settings folder whose "mivora.ini" selects the model of letter key.
  std::string settingsForModel(char key) {
    // The default settings image is written with one byte changed: the model index of the letter,
    // at kHeaderSize + 18. The folder path returned is what -P takes.
    settings::resetOptions();
    auto image = settings::defaultImage();
    image[settings::kHeaderSize + 18] = static_cast<std::uint8_t>(store::modelIndexForKey(key));
    settingsDir_.write("mivora.ini", std::string(reinterpret_cast<const char*>(image.data()), image.size()));
    return settingsDir_.path();
  }

  TempDir cwd_;
  TempDir settingsDir_;
};

// The copy must equal the sample byte for byte up to the Free File record. That record carries the
// folder file's size and date as they are now, so only the part before it is compared. The file it
// names must be copied whole into copy.FRF beside the copy.
TEST_F(DiruruProgramTest, CopyOfTheSampleFileIsTheSameFile) {
  const char* source = std::getenv("MIVORA_SOURCE_DIR");
  if (source == nullptr) GTEST_SKIP() << "MIVORA_SOURCE_DIR is not set";
  std::string sample = std::string(source) + "/data/sample.DXA";
  ProgramRun run = runDiruru({"copy", sample, "copy.DXA", "--model", "N"}, cwd_);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Reads a file whole in binary mode, 4096 bytes at a time. A file that will not open gives an
  // empty string, which the ASSERT_FALSE below turns into a failure for the sample.
  auto contentOf = [](const std::string& path) {
    std::string bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
  };
  std::string expected = contentOf(sample);
  ASSERT_FALSE(expected.empty());
  // The Free File record is the folder's file as it is now: its size and
  // date are the file's.
  const std::string freeFileLine = ":0700Packing list for Lisbon\tPACKING.TXT\t";
  std::string copied = cwd_.read("copy.DXA");
  std::size_t inCopy = copied.find(freeFileLine);
  std::size_t inSample = expected.find(freeFileLine);
  ASSERT_NE(inCopy, std::string::npos);
  ASSERT_NE(inSample, std::string::npos);
  EXPECT_EQ(copied.substr(0, inCopy), expected.substr(0, inSample));
  EXPECT_EQ(cwd_.read("copy.FRF/PACKING.TXT"), contentOf(std::string(source) + "/data/sample.FRF/PACKING.TXT"));
}

// Each case copies in.DXA to out.DXA with model n. Lower-case escapes come out in upper case, LF
// lines come out as CR LF, and the record count is rewritten. Records the model lacks, or lines
// that are too long, stop the copy with status 2. An empty file is copied with a count of 0 and a
// message.
TEST_F(DiruruProgramTest, CopyGivesTheFileMivoraWouldWrite) {
  struct Case {
    const char* name;
    std::string input;
    std::string output;  // empty: no file is written
    int status;
    std::string err;
  };
  const std::string notWritten = "diruru: out.DXA not written: it would lack what is said above (--force writes it "
                                 "anyway)\n";
  // This is the form copy must write: CR LF lines, escapes such as \0D and \5C in upper case, and
  // the true count of 2.
  std::string canonical = withCount(std::string(kHeader) +
                                        ":0001Smith, Anna\t555-1234\r\n"
                                        ":0200Two\\0Dlines \\5C end\r\n",
                                    2);
  // In the over-long case, the first line hides :0200smuggled after 1400 bytes and must not yield
  // a record of its own. The second line, 454 bytes before its line end, is too long as well, so 2
  // lines are counted.
  const std::vector<Case> cases = {
      {"as Mivora writes it", canonical, canonical, 0, ""},
      {"lower-case hexadecimal", std::string(kHeader) + ":0001Smith, Anna\t555-1234\r\n:0200Two\\0dlines \\5c end\r\n",
       canonical, 0, ""},
      {"LF line ends",
       "# QUILLMORE SOFTWARE DATA\n! MIVORA VANTO DEXA\n?Diruru test\n@ 000002\n"
       ":0001Smith, Anna\t555-1234\n:0200Two\\0Dlines \\5C end\n",
       canonical, 0, ""},
      // What the copy would lack stops it: the lines are named, nothing is written.
      {"unknown types",
       std::string(kHeader) + ":0001Smith, Anna\t555-1234\r\n:0500Odd\r\n:0A00Odder\r\n"
                              ":0200Two\\0Dlines \\5C end\r\n",
       "", 2,
       message(rud::ERR_UNSUPPORTED_TYPE, kChooseModel) +
           "diruru: in.DXA: 2 records of a type this model does not have skipped\n" + notWritten},
      {"over-long lines",
       std::string(kHeader) + ":0001Smith, Anna\t555-1234\r\n:0200" + std::string(1400, 'x') +
           ":0200smuggled\r\n:0200" + std::string(449, 'y') + "\r\n:0200Two\\0Dlines \\5C end\r\n",
       "", 2, "diruru: in.DXA: 2 lines too long for a data file skipped\n" + notWritten},
      {"no records", std::string(kHeader), withCount(std::string(kHeader), 0), 0, message(rud::ERR_FILE_NO_DATA)},
      {"not a data file", "Dear Sir,\r\n", "", 2, message(rud::ERR_NOT_A_DATA_FILE, "in.DXA")},
  };
  for (const Case& c : cases) {
    cwd_.write("in.DXA", c.input);
    // Removes the last case's output so that the existence check below sees only this run; the
    // result of unlink is not checked.
    unlink(cwd_.file("out.DXA").c_str());
    ProgramRun run = runDiruru({"copy", "in.DXA", "out.DXA", "--model", "n"}, cwd_);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(platform::pathExists(cwd_.file("out.DXA")), !c.output.empty()) << c.name;
    EXPECT_EQ(cwd_.read("out.DXA"), c.output) << c.name;
  }
}

// Records come from the input, then from each --merge file in the order given, whether written as
// --merge X or --merge=X, and even after the output name. The two January 2027 calendar records
// are ORed: 00000001 | 00000100 = 00000101. The repeated First memo is kept, the memos are written
// before the calendar record, and the count is 4.
TEST_F(DiruruProgramTest, CopyMergesFilesInOrder) {
  cwd_.write("a.DXA", std::string(kHeader) + ":0200First memo\r\n:04002027-01-01\t00000001\r\n");
  cwd_.write("b.DXA", std::string(kHeader) + ":0200Second memo\r\n:04002027-01-01\t00000100\r\n");
  cwd_.write("c.DXA", std::string(kHeader) + ":0200First memo\r\n");
  ProgramRun run = runDiruru({"copy", "a.DXA", "--merge", "b.DXA", "out.DXA", "--merge=c.DXA"}, cwd_);
  EXPECT_EQ(run.status, 0) << run.err;
  // Months are ORed; duplicates from a merge are kept, as Merge keeps them by default.
  EXPECT_EQ(cwd_.read("out.DXA"),
            withCount(std::string(kHeader) + ":0200First memo\r\n:0200Second memo\r\n:0200First memo\r\n"
                                             ":04002027-01-01\t00000101\r\n",
                      4));
}

// Every case fails on opening a file: an input, a merge file, an output in a missing folder, or
// info's file. Each must end with status 2 and the ERR_FILE_OPEN line naming that path.
TEST_F(DiruruProgramTest, FilesThatCannotBeReadOrWrittenEndWithStatus2AndNothingWritten) {
  cwd_.write("in.DXA", std::string(kHeader) + ":0200Memo\r\n");
  cwd_.write("old.DXA", "previous");
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"missing input", {"copy", "missing.DXA", "out.DXA"}, message(rud::ERR_FILE_OPEN, "missing.DXA")},
      {"missing merge", {"copy", "in.DXA", "out.DXA", "--merge", "gone.DXA"}, message(rud::ERR_FILE_OPEN, "gone.DXA")},
      {"output folder missing", {"copy", "in.DXA", "no/such/out.DXA"}, message(rud::ERR_FILE_OPEN, "no/such/out.DXA")},
      {"print output folder missing",
       {"print", "in.DXA", "--type", "memo", "--format", "summary", "-o", "no/such/out.TXT"},
       message(rud::ERR_FILE_OPEN, "no/such/out.TXT")},
      {"info of a missing file", {"info", "missing.DXA"}, message(rud::ERR_FILE_OPEN, "missing.DXA")},
  };
  for (const Case& c : cases) {
    ProgramRun run = runDiruru(c.words, cwd_);
    EXPECT_EQ(run.status, 2) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    EXPECT_FALSE(platform::pathExists(cwd_.file("out.DXA"))) << c.name;
  }
  // old.DXA is named in no case, so its bytes must survive all the runs.
  EXPECT_EQ(cwd_.read("old.DXA"), "previous");
}

// Each case is a mistake on the command line: a missing or extra file, an option without its
// value, or an unknown type, format or option. Other cases are a model letter not accepted, print
// without a format, a format the type or options do not allow, or a year that is no number.
TEST_F(DiruruProgramTest, UsageErrorsEndWithStatus1) {
  cwd_.write("in.DXA", std::string(kHeader) + ":0200Memo\r\n");
  // Without any arguments diruru asks what to do (the conversion tests).
  const std::vector<std::vector<std::string>> cases = {
      {"translate", "in.DXA"},
      {"copy", "in.DXA"},
      {"info", "in.DXA", "extra.DXA"},
      {"list", "in.DXA", "--type"},
      {"list", "in.DXA", "--type", "spreadsheet"},
      {"list", "in.DXA", "--format", "summary"},
      {"info", "in.DXA", "--bogus"},
      {"info", "in.DXA", "--model", "C"},
      {"info", "in.DXA", "--model", "NN"},
      {"print", "in.DXA", "--type", "memo"},
      {"print", "in.DXA", "--type", "memo", "--format", "label"},
      {"print", "in.DXA", "--type", "memo", "--format", "poster"},
      {"print", "in.DXA", "--type", "calendar", "--format", "year", "--year", "twenty"},
      {"print", "in.DXA", "--type", "memo", "--format", "summary", "--year", "2027"},
  };
  for (const std::vector<std::string>& words : cases) {
    std::string joined;
    for (const std::string& w : words) joined += w + " ";
    ProgramRun run = runDiruru(words, cwd_);
    EXPECT_EQ(run.status, 1) << joined;
    // One line says what is wrong, one where the usage is; not the usage itself.
    ASSERT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << joined << run.err;
    // rfind with position 0 matches only at the start, so this checks the prefix.
    EXPECT_EQ(run.err.rfind("diruru: ", 0), 0u) << joined << run.err;
    EXPECT_TRUE(run.err.ends_with("\nTry \"diruru --help\".\n")) << joined << run.err;
    EXPECT_EQ(run.out, "") << joined;
  }
  // All three help forms, even the one after a command, print the usage on standard output with
  // status 0 and nothing on standard error. The usage names --cp437 and the exit statuses.
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"list", "in.DXA", "--help"}}) {
    ProgramRun help = runDiruru(words, cwd_);
    EXPECT_EQ(help.status, 0) << words.back();
    EXPECT_EQ(help.out.rfind("Usage:  diruru", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--cp437"), std::string::npos);
    EXPECT_NE(help.out.find("Exit status:  0 done, 1 a mistake on the command line, 2 a file"), std::string::npos);
    EXPECT_EQ(help.err, "");
  }
}

// Without settings, the built-in model has no to-do list: list ends with status 0 and prints only
// the ERR_UNSUPPORTED_TYPE line. With -P naming a folder whose settings choose N, the to-do is
// listed. The type name matches in any letter case.
TEST_F(DiruruProgramTest, ModelComesFromTheSettingsFolderOrTheCommandLine) {
  cwd_.write("in.DXA", std::string(kHeader) + ":0600Buy milk\t\t2027-01-05\r\n:0200Memo\r\n");
  std::string unsupported = message(rud::ERR_UNSUPPORTED_TYPE, kChooseModel);
  // The built-in model (RN-310) has no to-do list.
  ProgramRun builtIn = runDiruru({"list", "in.DXA", "--type", "TO DO"}, cwd_);
  EXPECT_EQ(builtIn.status, 0);
  EXPECT_EQ(builtIn.err, unsupported);
  EXPECT_EQ(builtIn.out, "");

  std::string settings = settingsForModel('N');
  ProgramRun fromSettings = runDiruru({"-P", settings, "list", "in.DXA", "--type", "to do"}, cwd_);
  EXPECT_EQ(fromSettings.status, 0) << fromSettings.err;
  EXPECT_EQ(fromSettings.err, "");
  EXPECT_EQ(fromSettings.out, "  Buy milk\n");

  // The current folder's file is found as Mivora finds it; --model wins over it.
  cwd_.write("mivora.ini", settingsDir_.read("mivora.ini"));
  EXPECT_EQ(runDiruru({"list", "in.DXA", "--type", "To Do"}, cwd_).out, "  Buy milk\n");
  // Model f lacks the to-do list as well, so the unsupported message comes back and nothing is
  // listed.
  ProgramRun overridden = runDiruru({"list", "in.DXA", "--type", "to do", "--model", "f"}, cwd_);
  EXPECT_EQ(overridden.err, unsupported);
  EXPECT_EQ(overridden.out, "");
}

// Under model F, info lists five types with their byte and record counts. The counts fit each
// record's text plus two bytes: Smith 20 and Baker 19 give 43. The memo, whose \0D is one byte,
// gives 14 + 2 = 16, and the total is 59.
TEST_F(DiruruProgramTest, InfoAndListShowTheRecordsByType) {
  cwd_.write("in.DXA", std::string(kHeader) +
                           ":0000Smith, Anna\t555-1234\r\n"
                           ":0000Baker, Tom\t555-9876\r\n"
                           ":0200Shopping\\0Dbread\r\n");
  ProgramRun info = runDiruru({"info", "in.DXA", "--model", "F"}, cwd_);
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(info.out, "File Name: " + cwd_.file("in.DXA") +
                          "\n"
                          "File Comments: Diruru test\n"
                          "Telephone            43 bytes in 2 records\n"
                          "Business Card        0 bytes in 0 records\n"
                          "Memo                 16 bytes in 1 record\n"
                          "Schedule             0 bytes in 0 records\n"
                          "Calendar             0 bytes in 0 records\n"
                          "Total Records: 3\n"
                          "Total Bytes: 59\n");
  // With the built-in model, list sorts telephones by name, Baker before Smith, padding each name
  // to 50 columns (10 + 40, 11 + 39). A memo shows only its first line, and a blank line separates
  // the types.
  ProgramRun list = runDiruru({"list", "in.DXA"}, cwd_);
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out, "Telephone:\n" + std::string("Baker, Tom") + std::string(40, ' ') + "555-9876\n" + "Smith, Anna" +
                          std::string(39, ' ') + "555-1234\n\nMemo:\nShopping\n");
}

TEST_F(DiruruProgramTest, ListAndInfoWriteUtf8WithTheScreensMarksOrRawBytesOnRequest) {
  // A name with umlauts (code page 437 0x81), an appointment with an alarm
  // (its summary line marks it with 0x0D) and a description with an accent.
  cwd_.write("in.DXA", std::string(kHeader).replace(kHeader.find("Diruru test"), 11, "Caf\x82 list") +
                           ":0000M\x81ller, J\x81rgen\t+49 89 5550 1234\r\n"
                           ":03002026-12-14\t07:00\t\t06:45\tRecycling bins\r\n");
  // In UTF-8 output, 0x81 shows as ü, 0x82 as é and the alarm mark 0x0D as ♪, the code page 437
  // screen forms. Padding counts characters, so Müller, Jürgen takes 14 columns plus 36, though
  // each ü is two bytes.
  const std::string listed = "Telephone:\nM\u00fcller, J\u00fcrgen" + std::string(36, ' ') +
                             "+49 89 5550 1234\n\nSchedule:\n12/14/2026 07:00a          \u266a  Recycling bins\n";
  ProgramRun list = runDiruru({"list", "in.DXA", "--model", "N"}, cwd_);
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out, listed);
  // Only the newline may be below 0x20, so no raw control byte such as 0x0D reaches the terminal.
  for (char c : list.out) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << "a control byte";

  // --cp437 writes the file's own bytes, with 0x81 and 0x0D included.
  ProgramRun raw = runDiruru({"list", "in.DXA", "--model", "N", "--cp437"}, cwd_);
  EXPECT_EQ(raw.status, 0) << raw.err;
  EXPECT_EQ(raw.out, "Telephone:\nM\x81ller, J\x81rgen" + std::string(36, ' ') +
                         "+49 89 5550 1234\n\nSchedule:\n12/14/2026 07:00a          \x0D  Recycling bins\n");

  ProgramRun info = runDiruru({"info", "in.DXA", "--model", "N"}, cwd_);
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("\nFile Comments: Caf\u00e9 list\n"), std::string::npos) << info.out;

  // A printout on standard output is read there; a printout file is for the
  // printer, as Print to a disk file makes it.
  ProgramRun shown = runDiruru({"print", "in.DXA", "--model", "N", "--type", "telephone", "--format", "label"}, cwd_);
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out.rfind("M\u00fcller, J\u00fcrgen", 0), 0u) << shown.out;
  ProgramRun printed =
      runDiruru({"print", "in.DXA", "--model", "N", "--type", "telephone", "--format", "label", "-o", "out.TXT"}, cwd_);
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(cwd_.read("out.TXT").rfind("M\x81ller, J\x81rgen", 0), 0u);
}

TEST_F(DiruruProgramTest, MessagesKeepTheUsersFileNamesAndShowTheProgramsTextsInUtf8) {
  // The name the user typed is UTF-8 already: it comes back as typed.
  ProgramRun missing = runDiruru({"info", "K\u00e4se.DXA"}, cwd_);
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, message(rud::ERR_FILE_OPEN, "K\u00e4se.DXA"));
}

// A label printout with -o goes only to out.TXT. Its first line is the name padded to 40 columns
// (11 + 29). The type and format names match in any letter case.
TEST_F(DiruruProgramTest, PrintWritesThePrintoutWhole) {
  cwd_.write("in.DXA", std::string(kHeader) +
                           ":0000Smith, Anna\t555-1234\t12 Elm Road\r\n"
                           ":04002027-03-01\t00000004\r\n");
  ProgramRun label = runDiruru({"print", "in.DXA", "--type", "Telephone", "--format", "LABEL", "-o", "out.TXT"}, cwd_);
  EXPECT_EQ(label.status, 0) << label.err;
  EXPECT_EQ(label.out, "");
  std::string labelText = cwd_.read("out.TXT");
  EXPECT_EQ(labelText.substr(0, 41), "Smith, Anna" + std::string(29, ' ') + "\n");
  EXPECT_EQ(std::count(labelText.begin(), labelText.end(), '\n'), 6);  // six lines per label by default

  // The year printout goes to standard output as 108 lines. Mask 00000004 sets bit 2, which is day
  // 3 of March, shown as [ 3].
  ProgramRun year = runDiruru({"print", "in.DXA", "--type", "calendar", "--format", "year", "--year", "2027"}, cwd_);
  EXPECT_EQ(year.status, 0) << year.err;
  EXPECT_EQ(std::count(year.out.begin(), year.out.end(), '\n'), 108);
  EXPECT_NE(year.out.find("2027"), std::string::npos);
  EXPECT_NE(year.out.find("[ 3]"), std::string::npos);  // 3 March highlighted

  // The file holds no memos, so the summary has nothing to print, which ends with status 1 and
  // ERR_RESTRICTIONS_NO_DATA.
  ProgramRun nothing = runDiruru({"print", "in.DXA", "--type", "memo", "--format", "summary"}, cwd_);
  EXPECT_EQ(nothing.status, 1);
  EXPECT_EQ(nothing.err, message(rud::ERR_RESTRICTIONS_NO_DATA));
  EXPECT_EQ(nothing.out, "");
}

}  // namespace
}  // namespace mivora::diruru
