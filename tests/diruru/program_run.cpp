/*
 * Runs the built diruru program as a child process inside a test folder and returns its exit
 * status and output. Standard input is first written to a file there, and standard output and
 * error go to files that are read back and then removed, so two runs in one folder must not
 * overlap.
 */
#include "program_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace mivora::diruru::testing {

std::string binDir() {
  const char* dir = std::getenv("MIVORA_BIN_DIR");
  return dir != nullptr ? std::string(dir) : std::string();
}

ProgramRun runDiruru(const std::vector<std::string>& words, const mivora::testing::TempDir& cwd,
                     const std::string& input) {
  std::string inPath = cwd.write(".stdin", input);
  std::string outPath = cwd.file(".stdout");
  std::string errPath = cwd.file(".stderr");
  std::string program = binDir() + "/diruru";
  std::vector<char*> argv{program.data()};
  std::vector<std::string> copies(words);
  for (std::string& w : copies) argv.push_back(w.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.path().c_str()) != 0) _exit(127);
    int in = open(inPath.c_str(), O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    setenv("PATH", "/nonexistent", 1);  // find nothing of a user's own
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  ProgramRun run;
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  // A program ended by a signal gives -1; a failed chdir or exec in the child shows as 127.
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  run.out = cwd.read(".stdout");
  run.err = cwd.read(".stderr");
  unlink(inPath.c_str());
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return run;
}

}  // namespace mivora::diruru::testing
