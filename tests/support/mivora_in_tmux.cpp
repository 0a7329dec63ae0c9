#include "support/mivora_in_tmux.h"

#include <cctype>
#include <fstream>

namespace mivora::testing {

namespace {

// How the model dialog shows the model of a letter chosen.
std::string chosen(char letter) {
  return std::string("(x) ") + static_cast<char>(std::toupper(static_cast<unsigned char>(letter))) + ".";
}

}  // namespace

std::string quoted(const std::string& s) { return "'" + s + "'"; }

void MivoraInTmuxTest::SetUp() {
  if (runCommand("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(copySampleData(dir_)) << "MIVORA_SOURCE_DIR names the source tree";
}

void MivoraInTmuxTest::launch(const Launch& how) {
  const std::string program = quoted(programDir() + "/mivora");
  // With its process id written, the program runs in place of a small shell.
  const std::string run = how.writesPid
                              ? "sh -c 'echo $$ > pid; exec \"$0\" " + how.arguments + "' " + program
                              : program + " " + how.arguments;
  const std::string script =
      dir_.write("run.sh", "cd " + quoted(dir_.path()) + "\nexport TERM=xterm-256color LC_ALL=C.UTF-8 HOME=" +
                               quoted(dir_.path()) + "\n" + how.environment + "\n" + run + "\necho " + kExitMarker +
                               "$?\n" + how.afterwards);
  tmux_.tmux("new-session -d -x " + std::to_string(how.columns) + " -y " + std::to_string(how.rows) + " 'sh " +
             script + "' \\; set-option remain-on-exit on");
}

void MivoraInTmuxTest::endSession() {
  tmux_.tmux("kill-session");
  ASSERT_TRUE(tmux_.waitFor([&] {
    const std::string answer = tmux_.tmux("has-session");
    return contains(answer, "no server running") || contains(answer, "error connecting");
  })) << tmux_.tmux("has-session");
}

void MivoraInTmuxTest::typeUntilChosen(char letter) const {
  const std::string shown = chosen(letter);
  ASSERT_TRUE(tmux_.waitFor([&] {
    if (contains(tmux_.screen(), shown)) return true;
    keys(std::string(1, letter));
    return false;
  })) << tmux_.screen();
}

void MivoraInTmuxTest::chooseModel(char letter) {
  ASSERT_TRUE(tmux_.waitForText("Select RN Unit Model")) << tmux_.screen();
  // A key typed while the terminal is being set up may be lost: the letter
  // is typed until its model shows chosen.  Where that model is the one
  // offered, another is chosen first, so that keys are seen to arrive
  // before Enter is sent.
  if (contains(tmux_.screen(), chosen(letter))) {
    ASSERT_NO_FATAL_FAILURE(typeUntilChosen(letter == 'a' ? 'b' : 'a'));
  }
  ASSERT_NO_FATAL_FAILURE(typeUntilChosen(letter));
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForGone("Select RN Unit Model")) << tmux_.screen();
}

void MivoraInTmuxTest::startOnSample(const Launch& how, const std::string& title) {
  launch(how);
  ASSERT_NO_FATAL_FAILURE(chooseModel('n'));
  ASSERT_TRUE(tmux_.waitForText(title)) << tmux_.screen();
}

std::string MivoraInTmuxTest::diruru(const std::string& words) const {
  return runCommand("cd " + quoted(dir_.path()) + " && " + quoted(programDir() + "/diruru") + " " + words + " 2>&1");
}

void MivoraInTmuxTest::save() const {
  const std::string before = dir_.read("sample.DXA");
  keys("C-s");
  ASSERT_TRUE(tmux_.waitFor([&] { return dir_.read("sample.DXA") != before; })) << tmux_.screen();
}

std::string MivoraInTmuxTest::exitStatus() const {
  if (!tmux_.waitFor([&] { return contains(tmux_.history(), kExitMarker); })) return "(still running)";
  const std::string all = tmux_.history();
  const std::size_t at = all.find(kExitMarker) + std::string(kExitMarker).size();
  return all.substr(at, all.find('\n', at) - at);
}

pid_t MivoraInTmuxTest::pid() const {
  std::ifstream in(dir_.file("pid"));
  pid_t p = 0;
  in >> p;
  return p;
}

}  // namespace mivora::testing
