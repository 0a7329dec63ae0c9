// The built program, run as a user runs it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "settings/options.h"
#include "startup/command_line.h"
#include "startup/start_sequence.h"
#include "support/temp_dir.h"

namespace mivora::startup {
namespace {

using mivora::testing::TempDir;

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string programPath() {
  const char* dir = std::getenv("MIVORA_BIN_DIR");
  return dir != nullptr ? std::string(dir) + "/mivora" : std::string();
}

// Runs mivora with words in folder cwd (where it looks for its files first),
// without a terminal.
ProgramRun runProgram(const std::vector<std::string>& words, const TempDir& cwd) {
  std::string outPath = cwd.file(".stdout");
  std::string errPath = cwd.file(".stderr");
  std::string program = programPath();
  std::vector<char*> argv{program.data()};
  std::vector<std::string> copies(words);
  for (std::string& w : copies) argv.push_back(w.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    // A session of its own has no terminal: the program cannot take over the
    // terminal the tests run in, and its screen cannot start.
    setsid();
    if (chdir(cwd.path().c_str()) != 0) _exit(127);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(err, 2);
    setenv("PATH", "/nonexistent", 1);  // find nothing of a user's own
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  ProgramRun run;
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  run.out = cwd.read(".stdout");
  run.err = cwd.read(".stderr");
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return run;
}

std::string message(int id, const std::string& context) { return rud::formatString(rud::getString(id), {context}); }

ino_t inodeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class MivoraProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (programPath().empty()) GTEST_SKIP() << "MIVORA_BIN_DIR is not set";
  }

  // An initialization file as Mivora writes it, with one byte changed.
  std::string iniWith(std::size_t offset, std::uint8_t value) {
    settings::resetOptions();
    const auto& image = settings::defaultImage();
    std::string bytes(reinterpret_cast<const char*>(image.data()), image.size());
    bytes[offset] = static_cast<char>(value);
    return settingsDir.write("mivora.ini", bytes);
  }

  TempDir cwd;
  TempDir settingsDir;
};

const std::string kUsage = "Usage:  mivora [ filename[.[ext]] ]\n";
const std::string kBannerStart = "\nMivora for the Vanto RN series V3.5a \n";

TEST_F(MivoraProgramTest, CommandLineOutcomes) {
  struct Case {
    std::vector<std::string> words;
    bool banner;
    std::string err;
    int status;
  };
  const Case cases[] = {
      {{"-v"}, true, "", 0},
      {{"-n", "-v"}, true, "", 0},
      {{"a", "b"}, false, kUsage, 1},
      {{"-s"}, false, kUsage, 1},
      {{"-x"}, false, "\nUnknown option 'x'\n" + kUsage, 1},
  };
  for (const Case& c : cases) {
    ProgramRun run = runProgram(c.words, cwd);
    std::string words;
    for (const std::string& w : c.words) words += w + " ";
    EXPECT_EQ(run.status, c.status) << words;
    EXPECT_EQ(run.out.starts_with(kBannerStart), c.banner) << words << run.out;
    if (!c.banner) {
      EXPECT_EQ(run.out, "") << words;
    }
    EXPECT_EQ(run.err, c.err) << words;
  }
}

TEST_F(MivoraProgramTest, HelpPrintsTheUsageAndEveryOptionThenEnds) {
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"-H"}, {"-n", "--help", "abc"}}) {
    ProgramRun run = runProgram(words, cwd);
    EXPECT_EQ(run.status, 0) << words.front();
    EXPECT_EQ(run.out, kHelpText) << words.front();
    EXPECT_EQ(run.err, "") << words.front();
  }
  const std::string help(kHelpText);
  EXPECT_EQ(help.rfind(kUsage, 0), 0u) << "the usage line first";
  for (const char* option : {"-f FILE", "-p FOLDER", "-n ", "-v ", "-h, --help"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

// Without a terminal the screen cannot start: the program says so, ends the
// way every run ends (the initialization file saved when options changed),
// and leaves what start-up could not show on the console, as its exit status.
// How the same problems look on a screen: screen_start_test.cpp.
// The program runs in a session of its own, without a controlling terminal.
const std::string kNoScreen =
    "Unable to initialize the terminal: there is none to run in (/dev/tty: No such device or address)\n";

int statusOf(int message) { return static_cast<std::uint8_t>(-message); }

TEST_F(MivoraProgramTest, InvalidInitializationFileIsReportedAndLeftAlone) {
  std::string ini = iniWith(52, 2);  // version 1.2
  std::string before = settingsDir.read("mivora.ini");
  ProgramRun run = runProgram({"-n", "-P", settingsDir.path()}, cwd);
  EXPECT_EQ(run.status, statusOf(rud::ERR_INI_INVALID));
  EXPECT_TRUE(run.err.starts_with(kNoScreen)) << run.err;
  EXPECT_NE(run.err.find(message(rud::ERR_INI_INVALID, ini)), std::string::npos) << run.err;
  EXPECT_EQ(settingsDir.read("mivora.ini"), before);
}

TEST_F(MivoraProgramTest, OutOfRangeOptionIsResetAndSaved) {
  std::string ini = iniWith(settings::kHeaderSize + 13, 0);  // option 16
  ProgramRun run = runProgram({"-n", "-P", settingsDir.path() + "/"}, cwd);
  EXPECT_EQ(run.status, statusOf(rud::ERR_INI_OUT_OF_RANGE));
  EXPECT_NE(run.err.find(message(rud::ERR_INI_OUT_OF_RANGE, ini)), std::string::npos) << run.err;
  std::string after = settingsDir.read("mivora.ini");
  ASSERT_EQ(after.size(), settings::kImageSize);
  EXPECT_EQ(after[settings::kHeaderSize + 13], 1);
}

TEST_F(MivoraProgramTest, UnchangedRunDoesNotRewriteTheFile) {
  std::string ini = iniWith(0, 'X');
  ino_t before = inodeOf(ini);
  ProgramRun run = runProgram({"-n", "-P", settingsDir.path()}, cwd);
  EXPECT_EQ(run.status, kExitNoScreen);
  EXPECT_EQ(run.err, kNoScreen);
  EXPECT_EQ(inodeOf(ini), before);
}

TEST_F(MivoraProgramTest, WithoutATerminalNothingIsOpened) {
  // The start-up file is checked only once the screen runs.
  ProgramRun run = runProgram({"-n", "abc"}, cwd);
  EXPECT_EQ(run.status, kExitNoScreen);
  EXPECT_EQ(run.err, kNoScreen);
}

}  // namespace
}  // namespace mivora::startup
