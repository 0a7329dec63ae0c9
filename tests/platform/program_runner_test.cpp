// Running other programs: finding them, their words, and the run itself.
#include "platform/program_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace mivora::platform {
namespace {

// An environment variable set for one test and put back afterwards.
class ScopedEnv {
 public:
  // Saves the old value, if there is one, before changing it; a null value unsets the variable for
  // the scope.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Restores the saved value, or unsets the variable if it had none before.
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is stored, so the name's storage must outlive this object.
  const char* name_;
  std::optional<std::string> old_;
};

// Sets the process-wide current folder for one scope and restores the previous one on destruction.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::string& folder) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~ScopedCwd() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

// The temporary stream is flushed and closed at the end of its statement, before chmod sets 0755
// or 0644.
void writeFile(const std::string& path, const std::string& text, bool executable) {
  std::ofstream(path) << text;
  ::chmod(path.c_str(), executable ? 0755 : 0644);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SplitWords, BlanksSeparateAndQuotesKeepThemWithNothingElseSpecial) {
  // Only blanks separate words and quotes group them. $(, backticks and ; stay literal text.
  // Quoted and unquoted parts join into one word, as in 'a b'c. An empty input gives no words, and
  // an empty quoted pair gives one empty word.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"vi", {"vi"}},
      {"  emacs  -nw ", {"emacs", "-nw"}},
      {"\"/opt/My Tools/sheet\" -x", {"/opt/My Tools/sheet", "-x"}},
      {"'a b'c", {"a bc"}},
      {"ed $(touch x) `id` ; rm", {"ed", "$(touch", "x)", "`id`", ";", "rm"}},
      {"", {}},
      {"\"\"", {""}},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(splitWords(text), words) << text;
}

class FindProgramTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  std::string folder(const std::string& name) {
    std::filesystem::create_directories(dir.file(name));
    return dir.file(name);
  }
};

TEST_F(FindProgramTest, ANameWithoutSlashIsNeverTakenFromTheCurrentFolder) {
  const std::string here = folder("here");
  const std::string bin = folder("bin");
  writeFile(here + "/tool", "#!/bin/sh\n", true);
  ScopedCwd cwd(here);
  ScopedEnv path("PATH", bin.c_str());
  // tool exists only in the current folder, which is not on PATH, so it is not found.
  EXPECT_EQ(findProgram("tool", ""), std::nullopt);
  writeFile(bin + "/tool", "#!/bin/sh\n", true);
  EXPECT_EQ(findProgram("tool", ""), bin + "/tool");
  // A name with a slash is the file it names.
  EXPECT_EQ(findProgram("./tool", ""), "./tool");
}

TEST_F(FindProgramTest, PathFoldersInOrderThenTheProgramsOwnFolder) {
  const std::string first = folder("first");
  const std::string second = folder("second");
  const std::string own = folder("own");
  ScopedEnv path("PATH", (first + ":" + second).c_str());
  writeFile(own + "/sheet.exe", "x", false);
  // No PATH folder holds sheet yet, so the program's own folder, searched last, supplies
  // sheet.exe.
  EXPECT_EQ(findProgram("sheet", own), own + "/sheet.exe");
  // Within one folder: as it stands (executable), .com, .exe, .bat.
  writeFile(second + "/sheet.bat", "x", false);
  writeFile(second + "/sheet.exe", "x", false);
  // second holds both sheet.bat and sheet.exe, and .exe wins by the order given in the comment
  // above.
  EXPECT_EQ(findProgram("sheet", own), second + "/sheet.exe");
  writeFile(second + "/sheet", "x", false);  // not executable: passed over
  EXPECT_EQ(findProgram("sheet", own), second + "/sheet.exe");
  writeFile(first + "/sheet.bat", "x", false);
  // A match in an earlier PATH folder wins over one in a later folder, even with an extension that
  // ranks lower.
  EXPECT_EQ(findProgram("sheet", own), first + "/sheet.bat");
  // A name with an extension must exist as it is.
  EXPECT_EQ(findProgram("sheet.com", own), std::nullopt);
  // An empty name finds nothing.
  EXPECT_EQ(findProgram("", own), std::nullopt);
}

TEST_F(FindProgramTest, ScriptsRunThroughTheirInterpreterWithTheirPathAsAnArgument) {
  const std::string bin = folder("bin");
  writeFile(bin + "/a.sh", "#!/usr/bin/env  python3 -u\nprint(1)\n", true);
  // The #! line gives the interpreter plus one argument made of all the rest, with the doubled
  // blank dropped, so "python3 -u" stays one word. The script's path then comes before the
  // caller's arguments.
  EXPECT_EQ(commandFor(bin + "/a.sh", {"f"}), (std::vector<std::string>{"/usr/bin/env", "python3 -u", bin + "/a.sh", "f"}));
  writeFile(bin + "/b.BAT", "echo\n", false);
  {
    // With COMSPEC unset, a .BAT file runs through SHELL, or through /bin/sh when SHELL is unset
    // too, even though the file is not executable.
    ScopedEnv comspec("COMSPEC", nullptr);
    ScopedEnv shell("SHELL", "/bin/dash");
    EXPECT_EQ(commandFor(bin + "/b.BAT", {}), (std::vector<std::string>{"/bin/dash", bin + "/b.BAT"}));
  }
  {
    ScopedEnv comspec("COMSPEC", nullptr);
    ScopedEnv shell("SHELL", nullptr);
    EXPECT_EQ(commandFor(bin + "/b.BAT", {}), (std::vector<std::string>{"/bin/sh", bin + "/b.BAT"}));
  }
  writeFile(bin + "/c", "\x7f" "ELF", true);
  // A file without a #! line runs directly, and an argument holding a blank stays one argument.
  EXPECT_EQ(commandFor(bin + "/c", {"x y"}), (std::vector<std::string>{bin + "/c", "x y"}));
}

TEST_F(FindProgramTest, AFolderNamedLikeAShellCommandIsPassedAsItIsAndRunsNothing) {
  // The folder name holds $(, quotes and backticks. If any of that text were run by a shell, x or
  // y would appear in dir.
  const std::string odd = folder("d $(touch x) 'q\" `touch y`");
  const std::string target = odd + "/notes.txt";
  writeFile(target, "before\n", false);
  const std::string script = odd + "/edit.sh";
  writeFile(script, "#!/bin/sh\necho edited >> \"$1\"\n", true);
  // dir is made the current folder, so any stray touch would create its file where the checks
  // below look.
  ScopedCwd cwd(dir.path());
  const RunResult r = runInForeground(commandFor(script, {target}));
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(readFile(target), "before\nedited\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("x")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("y")));
}

TEST_F(FindProgramTest, AFailedStartSaysWhy) {
  const std::string bin = folder("bin");
  writeFile(bin + "/plain", "no header\n", false);
  writeFile(bin + "/garbage", std::string("\x01\x02\x03", 3), true);
  // A missing file and a file that cannot be run give different error codes; an empty command is
  // kRunInvalid.
  EXPECT_EQ(runInForeground({bin + "/missing"}).error, kRunNotFound);
  EXPECT_EQ(runInForeground({bin + "/plain"}).error, kRunNotExecutable);
  EXPECT_EQ(runInForeground({bin + "/garbage"}).error, kRunNotExecutable);
  EXPECT_EQ(runInForeground({}).error, kRunInvalid);
  // A program that starts and exits non-zero is not an error: error is 0 and the status is 3.
  const RunResult exited = runInForeground({"/bin/sh", "-c", "exit 3"});
  EXPECT_EQ(exited.error, 0);
  EXPECT_EQ(exited.exitStatus, 3);
}

TEST_F(FindProgramTest, AFileStampChangesWithTheFile) {
  const std::string f = dir.file("data.DXA");
  // A file that does not exist has no stamp.
  EXPECT_EQ(fileStamp(f), std::nullopt);
  writeFile(f, "one", false);
  const auto before = fileStamp(f);
  ASSERT_TRUE(before);
  EXPECT_EQ(fileStamp(f), before);
  // "three" is longer than "one", so the file differs in size as well as content.
  writeFile(f, "three", false);
  EXPECT_NE(fileStamp(f), before);
}

}  // namespace
}  // namespace mivora::platform
