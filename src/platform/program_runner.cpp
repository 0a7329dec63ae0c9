/*
 * Finds, builds command lines for and starts external programs. findProgram searches for a name,
 * with .com, .exe or .bat added, in PATH and then in the program's own folder. commandFor prepends
 * a "#!" interpreter, or the command interpreter for .bat files. runInForeground forks, moves the
 * child into its own process group with the terminal, and waits for it. Exec failures come back
 * through a close-on-exec pipe and are mapped to kRun codes; otherwise the child's exit status is
 * returned.
 */
#include "platform/program_runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>

#include "platform/paths.h"

namespace mivora::platform {

namespace {

constexpr std::array<std::string_view, 3> kExtensions{".com", ".exe", ".bat"};

bool isExecutableFile(const std::string& path) { return isRegularFile(path) && ::access(path.c_str(), X_OK) == 0; }

std::string lastComponent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A dot anywhere in the last component counts, so "a.b/run" has no extension but ".profile" has
// one.
bool hasExtension(const std::string& path) { return lastComponent(path).find('.') != std::string::npos; }

// Case is ignored, so RUN.BAT matches.
bool endsWithBat(const std::string& path) {
  const std::string name = lastComponent(path);
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".bat";
}

// The file base stands for in one folder (folder "" for base as given).
std::optional<std::string> findIn(const std::string& folder, const std::string& name) {
  std::string base = name;
  if (!folder.empty()) base = folder + (folder.back() == '/' ? "" : "/") + name;
  // With an extension, the file must exist as given. Without one, the bare name must be
  // executable, and then .com, .exe and .bat are tried as plain regular files: game, game.com,
  // game.exe, game.bat.
  if (hasExtension(name)) {
    if (isRegularFile(base)) return base;
    return std::nullopt;
  }
  if (isExecutableFile(base)) return base;
  for (std::string_view extension : kExtensions) {
    const std::string candidate = base + std::string(extension);
    if (isRegularFile(candidate)) return candidate;
  }
  return std::nullopt;
}

// The "#!" line's interpreter and its one optional argument.
std::vector<std::string> shebang(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line) || line.rfind("#!", 0) != 0) return {};
  // Strips the carriage return of a file with CRLF line ends.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::string rest = line.substr(2);
  const std::size_t start = rest.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  const std::size_t end = rest.find_first_of(" \t", start);
  std::vector<std::string> words{rest.substr(start, end == std::string::npos ? std::string::npos : end - start)};
  // Everything after the interpreter is one argument with its trailing blanks cut, so
  // "#!/usr/bin/env python3 -u" gives /usr/bin/env and "python3 -u".
  if (end != std::string::npos) {
    const std::size_t argStart = rest.find_first_not_of(" \t", end);
    if (argStart != std::string::npos) {
      std::string arg = rest.substr(argStart);
      while (!arg.empty() && (arg.back() == ' ' || arg.back() == '\t')) arg.pop_back();
      words.push_back(arg);
    }
  }
  return words;
}

std::string commandInterpreter() {
  // COMSPEC wins over SHELL, and empty values are skipped.
  for (const char* name : {"COMSPEC", "SHELL"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "/bin/sh";
}

// Any errno not listed here maps to kRunInvalid.
int errorNumberOf(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return kRunNotFound;
    case E2BIG: return kRunArgumentsTooLong;
    case ENOEXEC:
    case EACCES:
    case EISDIR:
    case ELOOP: return kRunNotExecutable;
    case ENOMEM:
    case EAGAIN: return kRunNoMemory;
    default: return kRunInvalid;
  }
}

// The terminal whose foreground this process is, -1 without one (the
// terminal is then nobody's to hand over).
int controllingTerminal() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::isatty(fd) != 0 && ::tcgetpgrp(fd) == ::getpgrp()) return fd;
  }
  return -1;
}

// Gives the terminal to group; SIGTTOU is held off, since a process that is
// not in the foreground would otherwise be stopped by asking.
void giveTerminal(int tty, pid_t group) {
  if (tty < 0) return;
  sigset_t block;
  sigset_t old;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &block, &old);
  ::tcsetpgrp(tty, group);
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

// Quotes may start inside a word, and an empty pair still yields a word: a "b c"d '' gives a, b cd
// and an empty word. A quote that is never closed runs to the end of the text.
std::vector<std::string> splitWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (char c : text) {
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else {
        word += c;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
      inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

std::optional<std::string> findProgram(const std::string& name, const std::string& ownFolder) {
  if (name.empty()) return std::nullopt;
  // A name with a slash is looked up only as given, never in PATH.
  if (name.find('/') != std::string::npos) return findIn("", name);
  for (const std::string& folder : pathDirectories()) {
    if (auto found = findIn(folder, name)) return found;
  }
  // The program's own folder is searched after every PATH folder.
  if (!ownFolder.empty()) return findIn(ownFolder, name);
  return std::nullopt;
}

std::vector<std::string> commandFor(const std::string& file, const std::vector<std::string>& arguments) {
  std::vector<std::string> words;
  std::vector<std::string> interpreter = shebang(file);
  // A "#!" line takes precedence. A .bat file without one runs under the command interpreter,
  // whose setting is split into words.
  if (interpreter.empty() && endsWithBat(file)) interpreter = splitWords(commandInterpreter());
  words = interpreter;
  words.push_back(file);
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

RunResult runInForeground(const std::vector<std::string>& words) {
  RunResult result;
  if (words.empty()) {
    result.error = kRunInvalid;
    return result;
  }
  // Everything the child needs is made before the fork: after it, only
  // calls that are safe there.
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);

  int report[2];
  // The pipe is close-on-exec, so a successful execv closes the child's write end and the parent's
  // read sees end of file. A failed exec sends errno instead.
  if (::pipe2(report, O_CLOEXEC) != 0) {
    result.error = errorNumberOf(errno);
    return result;
  }
  const int tty = controllingTerminal();
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(report[0]);
    ::close(report[1]);
    result.error = errorNumberOf(errno);
    return result;
  }
  if (pid == 0) {
    ::setpgid(0, 0);
    giveTerminal(tty, ::getpid());
    // Dispositions and the signal mask are reset, so the program does not inherit what this
    // process ignores or blocks.
    for (int signo : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD, SIGPIPE, SIGTERM, SIGHUP, SIGWINCH, SIGCONT}) {
      ::signal(signo, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(argv[0], argv.data());
    const int err = errno;
    // _exit skips this process's exit handlers and stdio flushing in the child.
    [[maybe_unused]] const ssize_t n = ::write(report[1], &err, sizeof err);
    ::_exit(127);
  }
  ::close(report[1]);
  ::setpgid(pid, pid);
  // Parent and child both set the process group and hand over the terminal, so this is done
  // whichever of them runs first.
  giveTerminal(tty, pid);

  int execError = 0;
  ssize_t got;
  do {
    // The parent closed its write end beforehand; without that, this read would never see end of
    // file.
    got = ::read(report[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);

  int status = 0;
  while (true) {
    // WUNTRACED makes waitpid also report a child that has stopped.
    const pid_t waited = ::waitpid(pid, &status, WUNTRACED);
    if (waited < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (WIFSTOPPED(status)) {
      // Ctrl+Z in the child: the whole job stops, as a shell would see it.
      giveTerminal(tty, ::getpgrp());
      ::kill(::getpid(), SIGSTOP);
      giveTerminal(tty, pid);
      ::killpg(pid, SIGCONT);
      continue;
    }
    break;
  }
  giveTerminal(tty, ::getpgrp());
  // A complete errno means exec failed, and the child's exit with 127 is then not reported.
  if (got == static_cast<ssize_t>(sizeof execError)) {
    result.error = errorNumberOf(execError);
    return result;
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  // Death by a signal is reported the way a shell does, so SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) result.exitStatus = 128 + WTERMSIG(status);
  return result;
}

// Returns the modification time in seconds and nanoseconds plus the size, or nothing when stat
// fails.
std::optional<FileStamp> fileStamp(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec),
                   static_cast<long long>(st.st_size)};
}

}  // namespace mivora::platform
