// The terminal console on a pseudo-terminal: set-up and restore of the
// terminal's modes, input, screen output, resizing and signals.
#include "platform/terminal_console.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "support/terminal_emulator.h"
#include "terminal_pty.h"

namespace mivora::platform {
namespace {

using testing::PtyPair;
using Clock = std::chrono::steady_clock;

// The request the console sends while restoring the terminal; the helpers below read up to it and
// answer it as a terminal would.
constexpr char kPositionRequest[] = "\x1b[6n";

// Substring test on whole output captures, since the console may send other sequences before,
// after or between the ones a test looks for.
bool contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

// Sets the environment the console reads for the length of a test.
class TerminalEnvironment : public ::testing::Test {
 protected:
  // Fixes the variables for every test so the runner's own environment cannot change what the
  // console sets up: a terminal type that can move the cursor, a UTF-8 locale, and neither colour
  // variable set. The pseudo-terminal must have opened, or the test stops here.
  void SetUp() override {
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("NO_COLOR");
    unsetenv("COLORTERM");
    ASSERT_TRUE(pty.ok());
  }

  // Points the console at the pseudo-terminal's slave side and leaves standard error alone; signal
  // handling stays off unless a test asks for it, and only the tests that raise or send signals
  // do.
  TerminalConsoleOptions options(bool signals = false) const {
    TerminalConsoleOptions o;
    o.device = pty.slaveName();
    o.captureStderr = false;
    o.handleSignals = signals;
    return o;
  }

  // Runs action (which restores the terminal) while answering its
  // cursor-position request like a terminal, after sending stray input;
  // returns what the console sent.
  std::string answeringPositionRequest(const std::function<void()>& action, std::string_view strayInput = "") {
    // Written by the helper thread and read only after join, so the join orders the two accesses.
    std::string sent;
    // The answer must come from another thread, because action blocks inside the restore until it
    // reads the position answer or gives up.
    std::thread terminal([&] {
      sent = pty.readUntil(kPositionRequest);
      // Stray input is typed ahead of the answer, so the restore has to read through it to reach
      // the report.
      pty.type(strayInput);
      pty.type("\x1b[12;1R");
    });
    action();
    terminal.join();
    // A short final read collects whatever the console wrote after its request, so callers see the
    // whole restore.
    return sent + pty.readOutput(10);
  }

  // A single wait; callers that expect several events loop, since one wait may return fewer than
  // were typed.
  std::vector<InputEvent> waitFor(TerminalConsole& console, std::int64_t timeoutMs = 2000) {
    std::vector<InputEvent> out;
    console.waitForInput(timeoutMs, out);
    return out;
  }

  // Built afresh for each test by the fixture, so modes and pending bytes never carry over between
  // tests.
  PtyPair pty;
};

using TerminalConsoleTest = TerminalEnvironment;

TEST_F(TerminalConsoleTest, StartSwitchesModesOnAndStopRestoresThemAll) {
  // Taken before start so the restore can be checked field by field against it.
  const termios before = pty.modes();
  TerminalConsole console(options());
  ASSERT_TRUE(console.start());
  // Everything start wrote; each set-up sequence is searched for in it below.
  const std::string setUp = pty.readOutput();
  const termios raw = pty.modes();
  // Local flags: no line editing, echo, signal keys or extended input processing.
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  // Input flags: no CR-to-NL translation and no flow control.
  EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
  // Output flags: no output post-processing.
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  for (std::string_view mode : {"\x1b[?1049h", "\x1b[?1002h", "\x1b[?1003h", "\x1b[?1006h", "\x1b[?2004h",
                                "\x1b[>4;2m", "\x1b[>31u"}) {
    // substr(1) drops the leading Esc so the failure message prints legibly.
    EXPECT_TRUE(contains(setUp, mode)) << "missing " << mode.substr(1);
  }

  // Stop waits for the position answer, so it runs while the helper thread answers.
  const std::string restore = answeringPositionRequest([&] { console.stop(); });
  // The restore must send each of these, including some that start did not send.
  for (std::string_view mode : {"\x1b[?1049l", "\x1b[?1002l", "\x1b[?1003l", "\x1b[?1006l", "\x1b[?1000l",
                                "\x1b[?2004l", "\x1b[>4m", "\x1b[<u", "\x1b[?25h", "\x1b[0 q"}) {
    EXPECT_TRUE(contains(restore, mode)) << "missing " << mode.substr(1);
  }
  // All four flag words must match exactly what the terminal had before start.
  const termios after = pty.modes();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  console.stop();  // a second stop is harmless
}

// Mouse reports and text sent before the answer are read and thrown away by the restore; nothing
// may be left for the shell to read afterwards.
TEST_F(TerminalConsoleTest, RestoreDrainsStrayInputUpToThePositionAnswer) {
  TerminalConsole console(options());
  ASSERT_TRUE(console.start());
  pty.readOutput();
  answeringPositionRequest([&] { console.stop(); }, "\x1b[<35;10;10M\x1b[<0;3;3Mjunk");
  EXPECT_EQ(pty.pendingInput(), "");
}

// No thread answers here, so stop must give up on its own within the five seconds the test allows,
// and the request must still have gone out.
TEST_F(TerminalConsoleTest, RestoreGivesUpWhenTheTerminalDoesNotAnswer) {
  TerminalConsole console(options());
  ASSERT_TRUE(console.start());
  const auto before = Clock::now();
  console.stop();
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(5));
  EXPECT_TRUE(contains(pty.readOutput(), kPositionRequest));
}

TEST_F(TerminalConsoleTest, KeysAndMouseArriveAsEvents) {
  TerminalConsole console(options());
  ASSERT_TRUE(console.start());
  // One write holding an arrow key, a letter, a mouse press and Ctrl+C; the loop below gathers
  // across waits until all four have arrived.
  pty.type("\x1b[Aa\x1b[<0;5;6M\x03");
  std::vector<InputEvent> events;
  while (events.size() < 4) {
    const auto more = waitFor(console);
    ASSERT_FALSE(more.empty());
    events.insert(events.end(), more.begin(), more.end());
  }
  EXPECT_EQ(events[0].key, 0x4800);
  EXPECT_EQ(events[1].key, 0x1E61);
  EXPECT_EQ(events[2].kind, InputEvent::Kind::Mouse);
  // The report's column 5 and row 6 arrive as 4 and 5: positions are zero-based.
  EXPECT_EQ(events[2].x, 4);
  EXPECT_EQ(events[2].y, 5);
  EXPECT_EQ(events[3].kind, InputEvent::Kind::Break);
  // Ctrl+C was the last input, so the console's shift flags show Ctrl alone.
  EXPECT_EQ(console.shiftFlags(), kCtrlFlag);
  console.stop();
}

TEST_F(TerminalConsoleTest, LoneEscArrivesAfterItsDeadline) {
  TerminalConsole console(options());
  ASSERT_TRUE(console.start());
  // No byte follows the Esc, so the event can only come from its deadline passing inside the wait,
  // well within the 2000 timeout.
  pty.type("\x1b");
  const auto events = waitFor(console);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].key, 0x011B);
  console.stop();
}

TEST_F(TerminalConsoleTest, WaitReturnsEmptyWhenTheTimeoutPasses) {
  TerminalConsole console(options());
  ASSERT_TRUE(console.start());
  const auto before = Clock::now();
  EXPECT_TRUE(waitFor(console, 60).empty());
  // With nothing typed the wait must last at least its full 60 timeout.
  EXPECT_GE(Clock::now() - before, std::chrono::milliseconds(60));
  // A zero timeout returns at once, still empty.
  EXPECT_TRUE(waitFor(console, 0).empty());
  console.stop();
}

// Write only, as UTF-8 with the host's line ends, in base64.
TEST_F(TerminalConsoleTest, CopyPutsTheTextOnTheTerminalsClipboard) {
  TerminalConsole console(options());
  ASSERT_TRUE(console.start());
  pty.readOutput();
  // The text holds a CR and a byte above 0x7F, so both the line-end and the character conversion
  // show in the encoded payload.
  console.copyToClipboard("ab\rc\x82");
  // The whole payload goes out in one sequence ending with BEL.
  EXPECT_TRUE(contains(pty.readOutput(), "\x1b]52;c;YWIKY8Op\x07"));
  console.stop();
}

TEST_F(TerminalConsoleTest, LongPasteIsHandedOutInPortions) {
  TerminalConsole console(options());
  ASSERT_TRUE(console.start());
  // One bracketed paste of 100 characters.
  pty.type("\x1b[200~" + std::string(100, 'x') + "\x1b[201~");
  std::size_t total = 0;
  while (total < 101) {  // the hundred keys and the paste's end
    const auto events = waitFor(console);
    ASSERT_FALSE(events.empty());
    // No single wait hands out more than kMaxEventsPerWait events, so the paste comes out over as
    // many waits as it needs.
    EXPECT_LE(events.size(), kMaxEventsPerWait);
    total += events.size();
  }
  // Exactly 101: nothing beyond the paste's events appears.
  EXPECT_EQ(total, 101u);
  console.stop();
}

TEST_F(TerminalConsoleTest, PresentSendsTheScreenAndThenOnlyChanges) {
  TerminalConsole console(options());
  ASSERT_TRUE(console.start());
  // Drops start's output so only the paint is fed to the emulator.
  pty.readOutput();
  ScreenImage screen;
  // Every cell gets character 0xB0, which the emulator shows as U+2591, except the first, set
  // below.
  screen.fill({0xB0, 0x17});
  screen[0] = {'M', 0x4F};
  console.present(screen, 3, 2, CursorShape::Underline);
  testing::TerminalEmulator term(80, 25);
  term.feed(pty.readOutput());
  // The emulator must accept every sequence the console sent.
  ASSERT_TRUE(term.errors().empty()) << term.errors().front();
  std::string firstRow = "M";
  for (int i = 1; i < 80; ++i) firstRow += "\u2591";
  EXPECT_EQ(term.rowText(0), firstRow);
  EXPECT_EQ(term.cursorX(), 3);
  EXPECT_EQ(term.cursorY(), 2);
  EXPECT_TRUE(term.cursorVisible());

  // Same image, same cursor: nothing is sent.
  console.present(screen, 3, 2, CursorShape::Underline);
  EXPECT_EQ(pty.readOutput(), "");
  // Cell 81 is row 1, column 1 on an 80-column screen (81 = 1 × 80 + 1), which is what at(1, 1)
  // checks.
  screen[81] = {'x', 0x17};
  console.present(screen, 3, 2, CursorShape::Underline);
  const std::string change = pty.readOutput();
  // Under 30 bytes shows that only the changed cell went out, not the whole screen.
  EXPECT_LT(change.size(), 30u);
  term.feed(change);
  EXPECT_EQ(term.at(1, 1).ch, U'x');
  console.stop();
}

TEST_F(TerminalConsoleTest, BeepIsTheBellUnlessSilent) {
  TerminalConsole console(options());
  ASSERT_TRUE(console.start());
  pty.readOutput();
  // A nonzero length sounds the bell.
  console.beep(75);
  EXPECT_EQ(pty.readOutput(), "\x07");
  // A zero length sends nothing.
  console.beep(0);
  EXPECT_EQ(pty.readOutput(), "");
  // A typed character with no code page form asks for the beep the window
  // system chose last: silent now.
  pty.type("\xe2\x82\xac");
  // The wait lets the console decode the character and act on the decoder's beep request.
  waitFor(console, 50);
  EXPECT_EQ(pty.readOutput(), "");
  console.stop();
}

TEST_F(TerminalConsoleTest, SuspendGivesTheTerminalBackAndResumeRepaintsEverything) {
  const termios before = pty.modes();
  TerminalConsole console(options());
  ASSERT_TRUE(console.start());
  ScreenImage screen;
  screen.fill({'r', 0x1E});
  console.present(screen, -1, -1, CursorShape::Underline);
  // Drops the first paint so the repaint after resume can be fed to the emulator alone.
  pty.readOutput();

  // Suspend runs the same restore as stop, so it too waits for the position answer.
  answeringPositionRequest([&] { console.suspend(); });
  // While suspended the local flags are the shell's again.
  EXPECT_EQ(pty.modes().c_lflag, before.c_lflag);

  // Resume re-enters raw mode and repaints from the last image: the bottom-right cell 79,24 shows
  // the fill character though nothing was presented after resume.
  console.resume();
  EXPECT_EQ(pty.modes().c_lflag & ICANON, 0u);
  testing::TerminalEmulator term(80, 25);
  term.feed(pty.readOutput());
  EXPECT_EQ(term.at(79, 24).ch, U'r');
  // A single Resize event follows the resume.
  const auto events = waitFor(console, 100);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::Resize);
  console.stop();
}

TEST_F(TerminalConsoleTest, TooSmallTerminalAsksForMoreRoomAndIgnoresKeysButBreak) {
  // 60 by 20 is smaller than the 80 by 25 screen image.
  pty.resize(60, 20);
  TerminalConsole console(options(true));
  ASSERT_TRUE(console.start());
  // Start writes the line asking for more room, sized to the 60 columns.
  EXPECT_TRUE(contains(pty.readOutput(), tooSmallLine(60)));
  ScreenImage screen;
  screen.fill({'q', 0x07});
  console.present(screen, -1, -1, CursorShape::Underline);
  // While the terminal is too small, present writes nothing.
  EXPECT_EQ(pty.readOutput(), "");
  // Two letters and an arrow are dropped; only Ctrl+C gets through, as Break.
  pty.type("ab\x1b[A\x03");
  auto events = waitFor(console, 200);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::Break);

  pty.resize(100, 30);
  // With signal handling on, the raised SIGWINCH makes the console read the new size.
  std::raise(SIGWINCH);
  events = waitFor(console, 2000);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::Resize);
  testing::TerminalEmulator term(100, 30);
  term.feed(pty.readOutput());
  // The 80 by 25 image fills the top-left of the 100 by 30 terminal; column 80 stays blank.
  EXPECT_EQ(term.at(0, 0).ch, U'q');
  EXPECT_EQ(term.at(79, 24).ch, U'q');
  EXPECT_EQ(term.at(80, 0).ch, U' ');
  console.stop();
}

TEST_F(TerminalConsoleTest, InterruptSignalIsTheBreakKey) {
  TerminalConsole console(options(true));
  ASSERT_TRUE(console.start());
  // With handleSignals set, SIGINT raised in the test process becomes a Break event instead of
  // ending the test.
  std::raise(SIGINT);
  const auto events = waitFor(console);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::Break);
  console.stop();
}

TEST_F(TerminalConsoleTest, StandardErrorIsPrintedAfterRestore) {
  char path[] = "/tmp/mivora-stderr-XXXXXX";
  // mkstemp replaces the X's with a unique name and opens the file.
  const int file = ::mkstemp(path);
  ASSERT_GE(file, 0);
  // Keeps the real stderr so it can be put back once the console is gone.
  const int realStderr = ::dup(STDERR_FILENO);
  ::dup2(file, STDERR_FILENO);

  TerminalConsoleOptions o = options();
  o.captureStderr = true;
  {
    TerminalConsole console(o);
    ASSERT_TRUE(console.start());
    std::fputs("complaint while the screen is up\n", stderr);
    waitFor(console, 20);
    std::ifstream during(path);
    // The file stays empty while the screen is up, so the text was held back.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(during), {}), "");
    // After stop the held text reaches file descriptor 2, which still points to the file.
    console.stop();
  }
  ::dup2(realStderr, STDERR_FILENO);
  ::close(realStderr);
  ::close(file);
  std::ifstream after(path);
  // Exactly the one line, once.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), "complaint while the screen is up\n");
  ::unlink(path);
}

TEST_F(TerminalConsoleTest, StartFailsWithoutAUsableTerminalAndSaysWhy) {
  struct Case {
    const char* name;
    const char* device;  // null: the pseudo-terminal
    const char* term;    // null: TERM unset
    std::string reason;
  };
  // Each row gives the failure reason expected word for word.
  const Case cases[] = {
      {"no terminal", "/nonexistent/tty", "xterm",
       "the terminal: there is none to run in (/nonexistent/tty: No such file or directory)"},
      {"not a terminal", "/dev/null", "xterm", "the terminal: /dev/null is not a terminal"},
      {"dumb", nullptr, "dumb", "the terminal: the terminal type \"dumb\" cannot move the cursor"},
      {"no type", nullptr, nullptr, "the terminal: TERM does not name the terminal type"},
  };
  for (const Case& c : cases) {
    // Names the case in any failure message from this iteration.
    SCOPED_TRACE(c.name);
    if (c.term != nullptr) setenv("TERM", c.term, 1);
    else unsetenv("TERM");
    TerminalConsoleOptions o = options();
    // A null device keeps the pseudo-terminal.
    if (c.device != nullptr) o.device = c.device;
    TerminalConsole console(o);
    EXPECT_FALSE(console.start());
    EXPECT_EQ(console.failureReason(), c.reason);
  }
  // The loop left TERM unset or changed; a usable terminal afterwards must start and clear the
  // reason to empty.
  setenv("TERM", "xterm-256color", 1);
  TerminalConsole usable(options());
  EXPECT_TRUE(usable.start());
  EXPECT_EQ(usable.failureReason(), "");
  usable.stop();
}

// The signal paths run in a child process that owns the console; the test
// watches the terminal from outside.
class TerminalConsoleSignalTest : public TerminalEnvironment {
 protected:
  pid_t startChild(const std::function<int(TerminalConsole&)>& body) {
    // The child builds and starts its own console and runs body; _exit skips atexit handlers and
    // the flushing of stdio buffers copied from the parent.
    const pid_t pid = ::fork();
    if (pid == 0) {
      // A group of its own whose parent (this test) is in the same session:
      // the kernel discards a stop signal sent to an orphaned process group,
      // which the test's own group may be when run without a job-control shell.
      ::setpgid(0, 0);
      // A core size limit of zero keeps SIGSEGV and SIGABRT in the child from writing core files.
      rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      TerminalConsole console(options(true));
      // Exit status 90 marks a failed start, apart from the bodies' 0 and 1.
      if (!console.start()) ::_exit(90);
      ::_exit(body(console));
    }
    return pid;
  }

  // Waits until the console in the child has set the terminal up; returns
  // what it sent meanwhile.
  std::string waitForSetUp(bool& raw) {
    std::string sent;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    raw = false;
    // Polls in short reads until the local flags lose ICANON or five seconds pass; raw reports
    // which happened.
    while (!raw && Clock::now() < deadline) {
      sent += pty.readOutput(5);
      raw = (pty.modes().c_lflag & ICANON) == 0;
    }
    // A final read collects the rest of the set-up output written after the mode change.
    return sent + pty.readOutput(100);
  }
};

TEST_F(TerminalConsoleSignalTest, TerminationAndCrashRestoreTheTerminalThenEndByTheSignal) {
  for (int signo : {SIGTERM, SIGHUP, SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(strsignal(signo));
    const termios before = pty.modes();
    const pid_t pid = startChild([signo](TerminalConsole&) {
      // The child raises the signal itself; the console's handler restores the terminal, and the
      // process must still end by that same signal.
      std::raise(signo);
      return 0;
    });
    // The request shows the restore has begun; nobody answers it, so the child's restore gives up
    // on its own.
    const std::string sent = pty.readUntil(kPositionRequest);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signo);
    EXPECT_TRUE(contains(sent, "\x1b[?1049l"));
    EXPECT_TRUE(contains(sent, "\x1b[?1003l"));
    EXPECT_EQ(pty.modes().c_lflag, before.c_lflag);
  }
}

// The terminal here never answers the cursor-position request, so the
// restore waits its full time for it; a signal sent then still finds the
// terminal's settings given back, whether it ends the program or stops it.
TEST_F(TerminalConsoleSignalTest, SignalDuringTheRestoreLeavesTheSettingsBack) {
  for (int signo : {SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) {
    SCOPED_TRACE(strsignal(signo));
    // Taken afresh each round, after the previous child's restore.
    const termios before = pty.modes();
    const pid_t pid = startChild([](TerminalConsole& console) {
      console.stop();
      return 0;
    });
    // The request goes out as the restore begins to wait for its answer.
    ASSERT_TRUE(contains(pty.readUntil(kPositionRequest), kPositionRequest));
    ::kill(pid, signo);
    int status = 0;
    // WUNTRACED also reports a child that stops, which the SIGTSTP round needs.
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    EXPECT_EQ(pty.modes().c_lflag, before.c_lflag);
    EXPECT_EQ(pty.modes().c_iflag, before.c_iflag);
    // SIGTSTP stops the child with the settings given back; after SIGCONT the restore carries on,
    // the child exits normally, and the settings stay as before.
    if (signo == SIGTSTP) {
      ASSERT_TRUE(WIFSTOPPED(status));
      ::kill(pid, SIGCONT);
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(pty.modes().c_lflag, before.c_lflag) << "the restore ends as it began";
    } else {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), signo);
    }
    // Drains output left by this round so the next round's readUntil starts clean.
    pty.readOutput(10);
  }
}

TEST_F(TerminalConsoleSignalTest, StopRestoresAndContinueSetsUpAgain) {
  const termios before = pty.modes();
  const pid_t pid = startChild([](TerminalConsole& console) {
    // Raised in the child: the console restores and stops the process, and on SIGCONT sets up
    // again and queues a Resize.
    std::raise(SIGTSTP);
    std::vector<InputEvent> events;
    console.waitForInput(5000, events);
    const bool resized = !events.empty() && events[0].kind == InputEvent::Kind::Resize;
    console.stop();
    // Exit 0 only if the first input after continuing was the Resize.
    return resized ? 0 : 1;
  });
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_EQ(pty.modes().c_lflag, before.c_lflag);
  // The restore's output reaches the terminal before the stop.
  EXPECT_TRUE(contains(pty.readUntil(kPositionRequest), "\x1b[?1049l"));

  ::kill(pid, SIGCONT);
  bool raw = false;
  const std::string sent = waitForSetUp(raw);
  EXPECT_TRUE(raw);
  // Continuing sends the set-up again.
  EXPECT_TRUE(contains(sent, "\x1b[?1049h"));
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The child's own stop at the end leaves the settings as before.
  EXPECT_EQ(pty.modes().c_lflag, before.c_lflag);
}

TEST_F(TerminalConsoleSignalTest, StopProgramStopsLikeTheShellsCtrlZAndRepaintsWhenContinued) {
  const termios before = pty.modes();
  const pid_t pid = startChild([](TerminalConsole& console) {
    // stopProgram takes the same path as a typed suspend key, so the stop signal must be SIGTSTP.
    console.stopProgram();
    std::vector<InputEvent> events;
    console.waitForInput(5000, events);
    const bool resized = !events.empty() && events[0].kind == InputEvent::Kind::Resize;
    console.stop();
    return resized ? 0 : 1;
  });
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
  EXPECT_EQ(pty.modes().c_lflag, before.c_lflag) << "the terminal is the shell's while stopped";
  EXPECT_TRUE(contains(pty.readUntil(kPositionRequest), "\x1b[?1049l"));

  ::kill(pid, SIGCONT);
  bool raw = false;
  const std::string sent = waitForSetUp(raw);
  EXPECT_TRUE(raw);
  EXPECT_TRUE(contains(sent, "\x1b[?1049h"));
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a repaint was asked for";
}

}  // namespace
}  // namespace mivora::platform
