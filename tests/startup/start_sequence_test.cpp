/*
 * Exercises the start-up steps one at a time, with each test's services writing to in-memory
 * streams, sleeping not at all, and sending every message box to a hook that only records its
 * text. Errors, memory state and options are global to the process, so the fixture resets them
 * before and after each test; tests that call several steps rebuild the state between them. Each
 * step is called directly (command-line scan, folder normalising, banner pause, file-name
 * completion, start-up file check, file search, initialization file, reports, serial mouse,
 * shutdown), and runMivora is driven once with a screen that fails to start.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "settings/ini_file.h"
#include "settings/options.h"
#include "startup/banner.h"
#include "startup/errors.h"
#include "startup/memory.h"
#include "startup/program_files.h"
#include "startup/start_sequence.h"
#include "startup/startup_file.h"
#include "support/temp_dir.h"

namespace mivora::startup {
namespace {

using mivora::testing::ScopedCurrentDirectory;
using mivora::testing::ScopedEnvironment;
using mivora::testing::TempDir;

// Captures a FILE* stream in memory.
class MemoryStream {
 public:
  // open_memstream keeps buffer_ and size_ pointing at everything written, but only as of the last
  // flush or close.
  MemoryStream() : stream_(open_memstream(&buffer_, &size_)) {}
  // The stream is closed before the buffer is freed, since until then the stream may still write
  // into it.
  ~MemoryStream() {
    std::fclose(stream_);
    std::free(buffer_);
  }
  std::FILE* get() { return stream_; }
  // Flushing first is what makes buffer_ and size_ hold all the text written so far.
  std::string text() {
    std::fflush(stream_);
    return std::string(buffer_, size_);
  }

 private:
  // Both fields are declared before stream_ so that their initializers run first; the other way
  // round, they would overwrite what open_memstream stored in them.
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};

class StartSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetErrors();
    resetMemory();
    settings::resetOptions();
    services.out = out.get();
    services.err = err.get();
    services.sleep = [](std::int64_t) {};
    // The bool the hook receives is ignored: a test only compares the texts, in the order they
    // were shown.
    setMessageBoxHook([this](const std::string& text, bool) { shown.push_back(text); });
  }
  void TearDown() override {
    setMessageBoxHook(nullptr);
    resetErrors();
    resetMemory();
    settings::resetOptions();
  }

  // Builds the text a report is expected to show: the string for the id with the one context
  // argument put in.
  std::string message(int id, const std::string& context = "") {
    return rud::formatString(rud::getString(id), {context});
  }

  MemoryStream out;
  MemoryStream err;
  StartupServices services;
  StartupState state;
  std::vector<std::string> shown;
};

// A scan that shows the banner writes this to out first, so the cases only check that out starts
// with it.
const std::string kBannerStart = "\nMivora for the Vanto RN series V3.5a \n";
const std::string kUsage = "Usage:  mivora [ filename[.[ext]] ]\n";

// exitStatus is empty when the scan lets start-up go on, and errors is the exact text expected on
// err.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> words;
  std::optional<int> exitStatus;
  bool bannerShown;
  std::string errors;
};
// gtest prints only the case name when a case fails, not the whole struct.
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class CommandLineTest : public StartSequenceTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineTest, EndsOrGoesOnAsTheWordsSay) {
  const CommandLineCase& c = GetParam();
  scanCommandLine(state, c.words, services);
  EXPECT_EQ(state.exitStatus, c.exitStatus);
  EXPECT_EQ(out.text().starts_with(kBannerStart), c.bannerShown);
  EXPECT_EQ(err.text(), c.errors);
}

// Read from these rows: -v ends with status 0 and the banner even after -n or before a bad switch,
// every usage error ends with 1, and a -@ word with a number is passed over.
const CommandLineCase kCommandLineCases[] = {
    {"Version", {"-v"}, 0, true, ""},
    {"VersionEvenWithoutBanner", {"-n", "-v"}, 0, true, ""},
    {"VersionBeforeUsage", {"-v", "-s"}, 0, true, ""},
    {"TwoFileNames", {"a", "b"}, 1, false, kUsage},
    {"FileOptionAndFileName", {"-f", "a", "b"}, 1, false, kUsage},
    {"StartUpSwitch", {"-s"}, 1, false, kUsage},
    {"UnknownOption", {"-x"}, 1, false, "\nUnknown option 'x'\n" + kUsage},
    {"BadWord", {"--"}, 1, false, kUsage},
    {"ResumeIsIgnored", {"-@:12345", "abc"}, std::nullopt, false, ""},
    {"NoWords", {}, std::nullopt, false, ""},
};

// Each instantiation is named after its row, so a failure names the case.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTest, ::testing::ValuesIn(kCommandLineCases),
                         [](const auto& p) { return std::string(p.param.name); });

// -P is accepted both joined to its folder and as a separate word; -n clears showBanner, and the
// word that is not a switch becomes the start-up file.
TEST_F(StartSequenceTest, CommandLineFillsTheState) {
  scanCommandLine(state, {"-n", "-Pfirst", "-P", "second", "data"}, services);
  EXPECT_FALSE(state.exitStatus);
  EXPECT_FALSE(state.showBanner);
  EXPECT_EQ(state.settingsDir, "second") << "the last -P wins";
  EXPECT_EQ(state.startupFile, "data");
  EXPECT_TRUE(state.fileNameGiven);
}

// An existing folder gets exactly one trailing slash, a missing one becomes empty, and "/" and the
// empty string stay as they are.
TEST_F(StartSequenceTest, SettingsDirectoryIsNormalised) {
  TempDir dir;
  struct Case {
    std::string given;
    std::string expected;
  };
  const Case cases[] = {
      {dir.path(), dir.path() + "/"},
      {dir.path() + "/", dir.path() + "/"},
      {dir.path() + "/missing", ""},
      {"/", "/"},
      {"", ""},
  };
  for (const Case& c : cases) {
    state.settingsDir = c.given;
    normaliseSettingsDirectory(state);
    EXPECT_EQ(state.settingsDir, c.expected) << "given " << c.given;
  }
  // The current folder is changed so that "." stands for dir, which the check compares in its
  // absolute form.
  ScopedCurrentDirectory cwd(dir.path());
  state.settingsDir = ".";
  normaliseSettingsDirectory(state);
  EXPECT_EQ(state.settingsDir, platform::absolutePath(dir.path()) + "/") << "a relative folder becomes full";
}

// Each sleep advances the fake clock by what was asked, so the pause sees time pass; it must sleep
// at least the pause's ticks in ms, in at most two calls rather than in many small ones.
TEST_F(StartSequenceTest, BannerPauseWaitsTenTicksWithoutSpinning) {
  platform::FakeClock fake;
  int sleeps = 0;
  std::int64_t slept = 0;
  waitAfterBanner(fake, [&](std::int64_t ms) {
    ++sleeps;
    slept += ms;
    fake.advanceMs(ms);
  });
  EXPECT_GE(slept, platform::ticksToMs(kBannerPauseTicks));
  EXPECT_LE(sleeps, 2);
}

// The clock starts one second before midnight and the first sleep moves it to midnight, so the
// time of day falls; the pause must end after that one sleep instead of waiting for the time to
// catch up.
TEST_F(StartSequenceTest, BannerPauseEndsWhenTheDayClockStepsBack) {
  platform::FakeClock fake({2026, 6, 15, 23, 59, 59, true});
  int sleeps = 0;
  waitAfterBanner(fake, [&](std::int64_t) {
    ++sleeps;
    fake.setNow({2026, 6, 16, 0, 0, 0, true});  // midnight
  });
  EXPECT_EQ(sleeps, 1);
}

// Only a name with no extension gets ".DXA": a trailing dot counts as an extension, and a dot in a
// folder name does not, so "dir.d/abc" becomes "dir.d/abc.DXA".
TEST_F(StartSequenceTest, DataFileNamesAreCompleted) {
  struct Case {
    std::string given;
    std::string completed;
  };
  const Case cases[] = {
      {"abc", "abc.DXA"},         {"abc.", "abc."},       {"abc.txt", "abc.txt"},
      {"dir.d/abc", "dir.d/abc.DXA"}, {"/d/abc.txt", "/d/abc.txt"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(completeDataFileName(c.given), c.completed) << c.given;
}

// Only work.dxa exists, so the name completed to "work.DXA" falls back to that spelling of the
// extension.
TEST_F(StartSequenceTest, CompletedNameFallsBackToAnotherLetterCase) {
  TempDir dir;
  dir.write("work.dxa", "x");
  state.startupFile = dir.file("work");
  completeStartupFile(state);
  EXPECT_EQ(state.startupFile, dir.file("work.dxa"));

  // A name that already has an extension is never completed, so no other letter case is tried even
  // though this file does not exist.
  state.startupFile = dir.file("WORK.dxa");  // given with its extension: used as it stands
  completeStartupFile(state);
  EXPECT_EQ(state.startupFile, dir.file("WORK.dxa"));
}

// With no file named, the start-up file is the default data file from the options.
TEST_F(StartSequenceTest, EmptyStartUpFileTakesTheDefaultDataFile) {
  settings::optSetText(settings::OPT_DEFAULT_FILE, "/data/default.DXA");
  completeStartupFile(state);
  EXPECT_EQ(state.startupFile, "/data/default.DXA");
}

// A first line ending in CR LF or in LF alone passes. On success nothing is shown and accept gets
// the absolute path; on failure exactly one message with the name as given is shown, and accept is
// never called.
TEST_F(StartSequenceTest, StartUpFileCheckReportsWhatIsWrong) {
  TempDir dir;
  dir.write("good.DXA", "# QUILLMORE SOFTWARE DATA\r\n! MIVORA VANTO DEXA\r\n?\r\n@ 000000\r\n");
  dir.write("unix.DXA", "# QUILLMORE SOFTWARE DATA\n");
  dir.write("other.DXA", "# SOMETHING ELSE\r\n");
  struct Case {
    std::string name;
    int message;  // 0: passes
  };
  const Case cases[] = {
      {dir.file("good.DXA"), 0},
      {dir.file("unix.DXA"), 0},
      {dir.file("other.DXA"), rud::ERR_STARTUP_FILE_INVALID},
      {dir.file("missing.DXA"), rud::ERR_STARTUP_FILE_MISSING},
      {dir.file("nowhere/abc.DXA"), rud::ERR_DIRECTORY_DOES_NOT_EXIST},
      {dir.path(), rud::ERR_STARTUP_NAME_INVALID},
  };
  for (const Case& c : cases) {
    shown.clear();
    std::string accepted;
    StartupFileCheck check;
    check.accept = [&accepted](const std::string& full) { accepted = full; };
    EXPECT_EQ(checkStartupFile(c.name, check), c.message == 0) << c.name;
    if (c.message == 0) {
      EXPECT_TRUE(shown.empty()) << c.name;
      EXPECT_EQ(accepted, platform::absolutePath(c.name));
    } else {
      EXPECT_EQ(shown, std::vector<std::string>{message(c.message, c.name)}) << c.name;
      EXPECT_EQ(accepted, "");
    }
  }
  shown.clear();
  // A default check has no accept callback; an empty name must fail before a message or that
  // callback is reached.
  EXPECT_FALSE(checkStartupFile("", StartupFileCheck{}));
  EXPECT_TRUE(shown.empty()) << "an empty name fails without a message";
}

// With enough memory the absolute path is made current and then the open is posted; with memory
// low only the initial view opens. resetMemory in TearDown clears the low-memory state for the
// next test.
TEST_F(StartSequenceTest, StartUpFileIsOpenedOnlyWhenMemoryIsNotLow) {
  TempDir dir;
  state.startupFile = dir.write("good.DXA", "# QUILLMORE SOFTWARE DATA\n");
  std::vector<std::string> calls;
  services.postOpenFile = [&] { calls.push_back("open"); };
  services.openInitialView = [&] { calls.push_back("view"); };
  services.setCurrentDataFile = [&](const std::string& path) { calls.push_back(path); };
  openStartupFile(state, services);
  EXPECT_EQ(calls, (std::vector<std::string>{platform::absolutePath(state.startupFile), "open"}));

  calls.clear();
  lowMemory(true);
  openStartupFile(state, services);
  EXPECT_EQ(calls, std::vector<std::string>{"view"});
}

// The search order is the current folder, then the program's folder, then each PATH entry,
// skipping one that does not exist. Files are added from the lowest place to the highest, so each
// new copy must take over; found nowhere, path is the bare name.
TEST_F(StartSequenceTest, ProgramFilesAreFoundInOrder) {
  TempDir cwdDir, programDir, pathDir;
  ScopedCurrentDirectory cwd(cwdDir.path());
  ScopedEnvironment path("PATH", ("/nonexistent:" + pathDir.path()).c_str());
  std::string program = programDir.file("mivora");

  EXPECT_EQ(locateProgramFile("mivora.cty", program).found, false);
  EXPECT_EQ(locateProgramFile("mivora.cty", program).path, "mivora.cty");

  pathDir.write("mivora.cty", "path");
  EXPECT_EQ(locateProgramFile("mivora.cty", program).path, platform::absolutePath(pathDir.file("mivora.cty")));
  programDir.write("mivora.cty", "beside");
  EXPECT_EQ(locateProgramFile("mivora.cty", program).path,
            platform::absolutePath(programDir.file("mivora.cty")));
  cwdDir.write("mivora.cty", "here");
  LocatedFile here = locateProgramFile("mivora.cty", program);
  EXPECT_TRUE(here.found);
  EXPECT_EQ(here.path, platform::absolutePath(cwdDir.file("mivora.cty")));
}

TEST_F(StartSequenceTest, InitializationFilePathFollowsTheSettingsDirectory) {
  TempDir cwdDir, settingsDir;
  ScopedCurrentDirectory cwd(cwdDir.path());
  ScopedEnvironment path("PATH", "/nonexistent");
  state.programPath = "/nonexistent/mivora";

  loadInitializationFile(state);
  // With the file nowhere, iniPath is the bare name and no options count as loaded.
  EXPECT_EQ(state.iniPath, "mivora.ini") << "found nowhere: the bare name";
  EXPECT_FALSE(state.optionsLoaded);

  // The state is rebuilt before each part, since loadInitializationFile fills it.
  state = StartupState();
  state.programPath = "/nonexistent/mivora";
  settings::resetOptions();
  settings::optSet(settings::OPT_MODEL, 10);
  // A false return is a successful save, as every ASSERT_FALSE on saveOptions here expects.
  ASSERT_FALSE(settings::saveOptions(cwdDir.file("mivora.ini")));
  loadInitializationFile(state);
  EXPECT_EQ(state.iniPath, platform::absolutePath(cwdDir.file("mivora.ini")));
  EXPECT_TRUE(state.optionsLoaded);

  // With a settings folder, its file is the one written back, even when the
  // options came from elsewhere.
  state = StartupState();
  state.programPath = "/nonexistent/mivora";
  // The folder is given with the trailing slash that normalising would add. It holds no file, so
  // model 10 comes from the current folder's file while iniPath still names the settings folder's
  // file.
  state.settingsDir = settingsDir.path() + "/";
  loadInitializationFile(state);
  EXPECT_EQ(state.iniPath, settingsDir.file("mivora.ini"));
  EXPECT_TRUE(state.optionsLoaded);
  EXPECT_EQ(settings::optGet(settings::OPT_MODEL), 10);

  // The settings folder's own file, read with a value reset, is not replaced
  // by the one the search finds.
  settings::resetOptions();
  settings::optSet(settings::OPT_MODEL, 4);
  // A months value of 0 is out of range: loading sets it to 1, leaves the options counted as not
  // loaded, and leaves ERR_INI_OUT_OF_RANGE pending, while model 4 from this file stands.
  settings::optSet(settings::OPT_CALENDAR_MONTHS, 0);
  ASSERT_FALSE(settings::saveOptions(settingsDir.file("mivora.ini")));
  state = StartupState();
  state.programPath = "/nonexistent/mivora";
  state.settingsDir = settingsDir.path() + "/";
  loadInitializationFile(state);
  EXPECT_FALSE(state.optionsLoaded);
  EXPECT_EQ(settings::optGet(settings::OPT_MODEL), 4);
  EXPECT_EQ(settings::optGet(settings::OPT_CALENDAR_MONTHS), 1);
  EXPECT_EQ(takePending(true), rud::ERR_INI_OUT_OF_RANGE);
}

// The pending invalid-file error is shown first, then a warning that the file will not be saved,
// then the help error with the bare help-file name. iniPath is emptied, so nothing is written
// back.
TEST_F(StartSequenceTest, InvalidInitializationFileIsReportedAndNotSaved) {
  setPending(rud::ERR_INI_INVALID, "/cfg/mivora.ini");
  state.iniPath = "/cfg/mivora.ini";
  state.helpError = rud::ERR_HELP_FILE_NOT_FOUND;
  reportFileErrors(state);
  EXPECT_EQ(shown, (std::vector<std::string>{message(rud::ERR_INI_INVALID, "/cfg/mivora.ini"),
                                             message(rud::ERR_INI_NOT_SAVED, "/cfg/mivora.ini"),
                                             message(rud::ERR_HELP_FILE_NOT_FOUND, "mivora.hlp")}));
  EXPECT_EQ(state.iniPath, "");
}

TEST_F(StartSequenceTest, SerialMouseMovesTheOrganizerToAnotherPort) {
  struct Case {
    int irq;
    int portBefore;
    int portAfter;
    bool message;
  };
  // Rows: irq 4 with port 1 moves to port 2, and irq 3 with port 2 moves to port 1, each with one
  // message; every other row keeps the port without a message, an irq of 0 included.
  const Case cases[] = {{4, 1, 2, true}, {3, 2, 1, true}, {3, 1, 1, false}, {4, 3, 3, false}, {0, 1, 1, false}};
  for (const Case& c : cases) {
    shown.clear();
    settings::optSet(settings::OPT_COM_PORT, static_cast<std::uint16_t>(c.portBefore));
    services.serialMouseIrq = [&c] { return c.irq; };
    checkSerialMouse(services);
    EXPECT_EQ(settings::optGet(settings::OPT_COM_PORT), c.portAfter) << "irq " << c.irq;
    EXPECT_EQ(shown.size(), c.message ? 1u : 0u) << "irq " << c.irq;
  }
}

TEST_F(StartSequenceTest, ExitStatusIsTheNegatedPendingMessage) {
  setPending(rud::ERR_FILE_ACCESS, "A");
  ::testing::internal::CaptureStderr();
  // The exit status is the pending message id negated and cut to its low byte, as the trailing
  // note works out: -104 & 0xFF is 152. The report goes to the process's stderr, not services.err,
  // so gtest captures it.
  EXPECT_EQ(shutdown(state, services), 152);  // -104 & 0xFF
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), message(rud::ERR_FILE_ACCESS, "A") + "\n");
  // The first shutdown took the pending message, so a second one has nothing to report and ends
  // with 0.
  EXPECT_EQ(shutdown(state, services), 0);
}

// A temporary current folder keeps any initialization file in the real one from being read. When
// the window system cannot start, the loop must not run, err gets the fixed line, and the status
// is kExitNoScreen.
TEST_F(StartSequenceTest, ScreenThatCannotStartEndsWithoutTheLoop) {
  bool looped = false;
  services.startWindowSystem = [] { return false; };
  services.messageLoop = [&looped] { looped = true; };
  TempDir dir;
  ScopedCurrentDirectory cwd(dir.path());
  int status = runMivora({"-n"}, "/nonexistent/mivora", services);
  EXPECT_FALSE(looped);
  EXPECT_EQ(err.text(), "Unable to initialize \n");
  EXPECT_EQ(status, kExitNoScreen);
}

}  // namespace
}  // namespace mivora::startup
