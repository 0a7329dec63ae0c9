// End to end: printing from the mivora program in tmux on a copy of the
// sample data file (model N).  The printouts are checked against diruru's:
// on LPT1 as a spooler command, to a disk file, through a spooler that
// fails, and through lp to a real CUPS queue with the PDF printer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/mivora_in_tmux.h"

extern char** environ;

namespace mivora {
namespace {

using testing::contains;
using testing::kExitMarker;
using testing::quoted;
using testing::runCommand;

constexpr const char* kNotResponding = "The print device is not responding properly.";

// Polls until the condition holds or timeoutMs pass.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    ::poll(nullptr, 0, 50);
  }
  return true;
}

class PrintInTmux : public testing::MivoraInTmuxTest {
 protected:
  // Starts mivora with the environment lines given; after it ends the
  // script shows its exit status and whether the terminal is back in its
  // normal mode.
  void start(const std::string& environment) {
    startOnSample(
        {.environment = environment,
         .afterwards = "stty -a | tr ' ;' '\\n\\n' | grep -x -e icanon -e -icanon -e echo -e -echo | tr '\\n' ' '\n"
                       "echo terminal-checked\n"});
  }

  // diruru's printout of the sample's telephone records as a disk file holds it.
  std::string expectedPrintout(const std::string& format) const {
    const std::string name = "expected-" + format + ".txt";
    diruru("print sample.DXA --model N --type telephone --format " + format + " -o " + name);
    return dir_.read(name);
  }
  // Print, the telephone records, format |downs| rows below Summary.
  void printTelephones(int downs) {
    keys("C-p");
    ASSERT_TRUE(shows("Choose Function to Print")) << tmux_.screen();
    keys("Enter");
    ASSERT_TRUE(shows("Print Format")) << tmux_.screen();
    for (int i = 0; i < downs; ++i) keys("Down");
  }
  void quit() {
    ASSERT_TRUE(tmux_.waitForGone("Print Progress")) << tmux_.screen();
    keys("C-x");
    ASSERT_TRUE(tmux_.waitFor([&] { return contains(tmux_.history(), "terminal-checked"); })) << tmux_.screen();
    const std::string after = tmux_.history();
    EXPECT_TRUE(contains(after, std::string(kExitMarker) + "0")) << after;
    EXPECT_TRUE(contains(after, "icanon echo")) << "the terminal is back in its normal mode\n" << after;
  }
};

TEST_F(PrintInTmux, SummaryOnASpoolerAndLabelsToADiskFile) {
  ASSERT_NO_FATAL_FAILURE(start("export MIVORA_LPT1=" + quoted("|cat > " + dir_.file("lpt1.out"))));
  keys("F3");
  ASSERT_TRUE(shows(": Telephone")) << tmux_.screen();
  ASSERT_NO_FATAL_FAILURE(printTelephones(0));
  keys("Enter");
  const std::string summary = expectedPrintout("summary") + "\f";
  ASSERT_GT(summary.size(), 100u);
  EXPECT_TRUE(tmux_.waitFor([&] { return dir_.read("lpt1.out") == summary; }))
      << "printed:\n" << dir_.read("lpt1.out") << "\nexpected:\n" << summary;

  ASSERT_NO_FATAL_FAILURE(printTelephones(2));  // Label
  keys("M-d");
  keys("Enter");
  ASSERT_TRUE(shows("Print to File")) << tmux_.screen();
  EXPECT_TRUE(contains(tmux_.screen(), "sample.TXT")) << tmux_.screen();
  keys("Enter");
  const std::string labels = expectedPrintout("label");
  ASSERT_GT(labels.size(), 100u);
  EXPECT_TRUE(tmux_.waitFor([&] { return dir_.read("sample.TXT") == labels; }))
      << "printed:\n" << dir_.read("sample.TXT") << "\nexpected:\n" << labels;
  quit();
}

// A spooler that stops reading, talks on its output and fails: one message,
// nothing of what it said on the screen, Mivora goes on and ends cleanly.
TEST_F(PrintInTmux, AFailingSpoolerIsReportedAndLeavesTheTerminalSane) {
  const std::string spooler = "|read line; echo request id is lp-9; echo complaint >&2; exit 1";
  ASSERT_NO_FATAL_FAILURE(start("export MIVORA_LPT1=" + quoted(spooler)));
  keys("F3");
  ASSERT_TRUE(shows(": Telephone")) << tmux_.screen();
  ASSERT_NO_FATAL_FAILURE(printTelephones(1));  // Expanded: more than the spooler reads
  keys("Enter");
  ASSERT_TRUE(shows(kNotResponding)) << tmux_.screen();
  const std::string shown = tmux_.screen();
  EXPECT_FALSE(contains(shown, "request id")) << shown;
  EXPECT_FALSE(contains(shown, "complaint")) << shown;
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForGone(kNotResponding)) << tmux_.screen();
  ASSERT_TRUE(shows(": Telephone")) << tmux_.screen();
  quit();
}

// Print from the calendar on a day of 2027: "Selected Year" (the only format
// for Calendar, which the list starts on) prints that year.
TEST_F(PrintInTmux, SelectedYearFromTheCalendarPrintsItsYear) {
  ASSERT_NO_FATAL_FAILURE(start("export MIVORA_LPT1=" + quoted("|cat > " + dir_.file("lpt1.out"))));
  ASSERT_TRUE(shows("Date...")) << tmux_.screen();
  keys("M-d");
  ASSERT_TRUE(shows("New Date")) << tmux_.screen();
  tmux_.tmux("send-keys -l 05142027");
  keys("Enter");
  ASSERT_TRUE(shows("May 14, 2027")) << tmux_.screen();
  keys("C-p");
  ASSERT_TRUE(shows("Choose Function to Print")) << tmux_.screen();
  keys("Enter");
  ASSERT_TRUE(shows("Selected Year")) << tmux_.screen();
  keys("Enter");
  diruru("print sample.DXA --model N --type calendar --format year --year 2027 -o expected-year.txt");
  const std::string year = dir_.read("expected-year.txt") + "\f";
  ASSERT_GT(year.size(), 1000u);
  EXPECT_TRUE(tmux_.waitFor([&] { return dir_.read("lpt1.out") == year; }))
      << "printed:\n" << dir_.read("lpt1.out") << "\nexpected:\n" << year;
  quit();
}

// ---- Real printing: lp to a CUPS queue of the PDF printer ------------------

constexpr const char* kPdfBackend = "/usr/lib/cups/backend/cups-pdf";
constexpr const char* kPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd";
constexpr int kCupsTimeoutMs = 30000;

// A cupsd of the test's own: its configuration, spool and socket in a
// temporary folder, a queue of the PDF printer writing into that folder.
class PrivateCups {
 public:
  explicit PrivateCups(const testing::TempDir& dir)
      : root_(dir.path()), queue_("mivora" + std::to_string(::getpid())) {}
  ~PrivateCups() { stop(); }
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  // Empty when running; else why it cannot run here.
  std::string start() {
    for (const char* tool : {"cupsd", "lpadmin", "lp", "lpstat", "pdftotext"}) {
      if (runCommand(std::string("command -v ") + tool).empty())
        return std::string(tool) + " is not installed (packages cups, printer-driver-cups-pdf, poppler-utils)";
    }
    if (::access(kPdfBackend, F_OK) != 0 || ::access(kPdfPpd, R_OK) != 0)
      return "the PDF printer is not installed (package printer-driver-cups-pdf)";
    // The PDF backend runs only as root, and reads its settings from /etc/cups.
    if (::geteuid() != 0) return "cupsd with the PDF printer needs root";
    if (::access("/etc/cups", W_OK) != 0) return "/etc/cups is not writable";

    // The filters run as lp: the folders must let them in.
    for (const char* sub : {"", "/etc", "/spool", "/cache", "/run", "/log"}) {
      std::filesystem::create_directories(root_ + sub);
      ::chmod((root_ + sub).c_str(), 0755);
    }
    for (const char* sub : {"/tmp", "/pdf"}) {
      std::filesystem::create_directories(root_ + sub);
      ::chmod((root_ + sub).c_str(), 01777);
    }
    write(root_ + "/etc/cups-files.conf",
          "ServerRoot " + root_ + "/etc\nRequestRoot " + root_ + "/spool\nCacheDir " + root_ + "/cache\nStateDir " +
              root_ + "/run\nTempDir " + root_ + "/tmp\nErrorLog " + root_ + "/log/error_log\nAccessLog " + root_ +
              "/log/access_log\nPageLog " + root_ + "/log/page_log\nUser lp\nGroup lp\nSystemGroup root\n");
    write(root_ + "/etc/cupsd.conf", "Listen " + socket() +
                                         "\nLogLevel warn\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                                         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                         "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n");
    pdfSettings_ = "/etc/cups/cups-pdf-" + queue_ + ".conf";
    write(pdfSettings_, "Out " + root_ + "/pdf\nAnonDirName " + root_ + "/pdf\nLabel 0\n");

    const std::string confPath = root_ + "/etc/cupsd.conf";
    const std::string filesPath = root_ + "/etc/cups-files.conf";
    const std::string logPath = root_ + "/log/cupsd.out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<std::string> words = {"cupsd", "-f", "-c", confPath, "-s", filesPath};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int err = ::posix_spawnp(&pid_, "cupsd", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
      pid_ = -1;
      return "cupsd could not be started: " + std::string(std::strerror(err));
    }
    const bool ready = waitUntil([&] { return ended() ? true : command("lpstat -r") == "scheduler is running\n"; },
                                 kCupsTimeoutMs);
    if (!ready || ended()) return "cupsd did not come up: " + log();
    const std::string added = command("lpadmin -p " + queue_ + " -E -v cups-pdf:/" + queue_ + " -P " + kPdfPpd +
                                      " -o pdftops-renderer-default=pdftocairo 2>&1 && echo added");
    if (!contains(added, "added")) return "the PDF queue could not be made: " + added;
    return {};
  }

  // The environment that sends lp to the queue.
  std::string environment() const {
    return "export CUPS_SERVER=" + quoted(socket()) + " LPDEST=" + queue_ + " PRINTER=" + queue_ +
           "\nunset MIVORA_LPT1";
  }
  // The PDF once the backend has written it completely; empty on time-out.
  std::string waitForPdf() const {
    std::string pdf;
    waitUntil(
        [&] {
          for (const auto& entry : std::filesystem::directory_iterator(root_ + "/pdf")) {
            if (entry.path().extension() != ".pdf") continue;
            // The job is done when the queue is empty again.
            if (!command("lpstat -o " + queue_).empty()) return false;
            pdf = entry.path().string();
            return true;
          }
          return false;
        },
        kCupsTimeoutMs);
    return pdf;
  }
  std::string log() const { return runCommand("tail -n 20 " + quoted(root_ + "/log/error_log") + " " +
                                               quoted(root_ + "/log/cupsd.out") + " 2>&1"); }

 private:
  std::string socket() const { return root_ + "/run/cups.sock"; }
  std::string command(const std::string& words) const {
    return runCommand("CUPS_SERVER=" + quoted(socket()) + " " + words);
  }
  static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  bool ended() {
    if (pid_ < 0) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
    return pid_ < 0;
  }
  void stop() {
    if (!pdfSettings_.empty()) std::filesystem::remove(pdfSettings_);
    if (pid_ < 0) return;
    ::kill(pid_, SIGTERM);
    if (!waitUntil([&] { return ended(); }, 10000)) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

  std::string root_;
  std::string queue_;
  std::string pdfSettings_;
  pid_t pid_ = -1;
};

// The lines of a text without trailing blanks, empty ones and form feeds left out.
std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line.erase(std::remove(line.begin(), line.end(), '\f'), line.end());
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    line = line.substr(first, line.find_last_not_of(' ') - first + 1);
    lines.push_back(line);
  }
  return lines;
}

bool isAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TEST_F(PrintInTmux, LabelsThroughLpToACupsQueueOfThePdfPrinter) {
  PrivateCups cups(dir_);
  if (const std::string why = cups.start(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_NO_FATAL_FAILURE(start(cups.environment()));
  keys("F3");
  ASSERT_TRUE(shows(": Telephone")) << tmux_.screen();
  ASSERT_NO_FATAL_FAILURE(printTelephones(2));  // Label, to LPT1: lp
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForGone("Print Progress")) << tmux_.screen();
  EXPECT_FALSE(contains(tmux_.screen(), kNotResponding)) << tmux_.screen();
  EXPECT_FALSE(contains(tmux_.screen(), "request id")) << tmux_.screen();
  const std::string pdf = cups.waitForPdf();
  ASSERT_FALSE(pdf.empty()) << "no PDF came out\n" << cups.log();
  const std::vector<std::string> printed = textLines(runCommand("pdftotext -layout " + quoted(pdf) + " -"));
  // The printer gets the code page 437 bytes: the lines in plain ASCII must
  // all be there, in order.
  std::vector<std::string> expected;
  for (const std::string& line : textLines(expectedPrintout("label")))
    if (isAscii(line)) expected.push_back(line);
  ASSERT_GT(expected.size(), 10u);
  std::size_t at = 0;
  for (const std::string& line : printed)
    if (at < expected.size() && line == expected[at]) ++at;
  EXPECT_EQ(at, expected.size()) << "missing from the PDF: " << (at < expected.size() ? expected[at] : "")
                                 << "\nPDF text:\n" << runCommand("pdftotext -layout " + quoted(pdf) + " -");
  quit();
}

}  // namespace
}  // namespace mivora
