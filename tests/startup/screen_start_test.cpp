// The whole program in-process on a headless console: the start sequence
// with the window system, the desktop with the main menu, help, the reports
// of start-up in message boxes, the exit question and the exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_system.h"
#include "help/help_file.h"
#include "help/help_system.h"
#include "settings/ini_file.h"
#include "settings/options.h"
#include "startup/errors.h"
#include "startup/memory.h"
#include "startup/screen_services.h"
#include "startup/start_sequence.h"
#include "support/rud_harness.h"
#include "support/temp_dir.h"

namespace mivora::startup {
namespace {

using mivora::testing::ScopedCurrentDirectory;
using mivora::testing::ScopedEnvironment;
using mivora::testing::TempDir;

constexpr std::uint16_t kEnter = 0x1C0D;
constexpr std::uint16_t kEsc = 0x011B;
constexpr std::uint16_t kF1 = 0x3B00;
constexpr std::uint16_t kAltH = 0x2300;
constexpr std::uint16_t kLetterI = 0x1769;
constexpr std::uint16_t kLetterX = 0x2D78;
constexpr std::uint16_t kAltF = 0x2100;
constexpr std::uint8_t kAlt = 0x20;
// Not a key of the keyboard: the test looks at the screen when it arrives,
// that is once everything before it was done and the program waits.
constexpr std::uint16_t kLook = 0xFFFF;
constexpr std::int64_t kLater = 100;

std::string binDir() {
  const char* dir = std::getenv("MIVORA_BIN_DIR");
  return dir != nullptr ? dir : "";
}

class ScreenStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetErrors();
    resetMemory();
    settings::resetOptions();
    help::resetHelpSystem();
    // Settings in the start folder: the program does not ask for the model.
    settings::setOptionsChanged(true);
    ASSERT_FALSE(settings::saveOptions(cwd.file("mivora.ini")));
    settings::resetOptions();
    current = this;
  }
  void TearDown() override {
    current = nullptr;
    help::closeHelpFile();
    help::resetHelpSystem();
    setMessageBoxHook(nullptr);
    settings::resetOptions();
    resetMemory();
    resetErrors();
  }

  static void lookingKeyboard(const platform::InputEvent& e) {
    if (current == nullptr) return;
    if (e.kind == platform::InputEvent::Kind::Key && e.key == kLook) {
      rud::updateScreen();
      std::string screen;
      for (int y = 0; y < 25; ++y) screen += current->ui.row(y) + "\n";
      current->looks.push_back(screen);
    } else if (current->keyboard != nullptr) {
      current->keyboard(e);
    }
  }

  void look() { ui.key(kLook, 0, kLater); }
  // Ctrl+C, then Enter for Yes.
  void quit() {
    ui.ctrlBreak(kLater);
    ui.key(kEnter, 0, kLater);
  }

  // Runs the program with words as if it were at programDir/mivora, from
  // folder; the exit status.
  int run(const std::vector<std::string>& words, const std::string& programDir, const std::string& folder) {
    ScopedCurrentDirectory inFolder(folder);
    ScopedEnvironment noPath("PATH", "/nonexistent");
    StartupServices services = screenServices(ui.console());
    std::FILE* err = std::tmpfile();
    services.err = err;
    services.sleep = [](std::int64_t) {};
    const auto start = services.startWindowSystem;
    services.startWindowSystem = [this, start] {
      const bool started = start();
      keyboard = rud::setKeyboardHandler(lookingKeyboard);
      return started;
    };
    const int status = runMivora(words, programDir + "/mivora", services);
    std::rewind(err);
    char buffer[4096];
    errors.assign(buffer, std::fread(buffer, 1, sizeof buffer, err));
    std::fclose(err);
    return status;
  }

  static inline ScreenStartTest* current = nullptr;
  testing::RudHarness ui;
  TempDir cwd;
  rud::InputHandler keyboard = nullptr;
  std::vector<std::string> looks;
  std::string errors;
};

bool shows(const std::string& screen, std::string_view text) { return screen.find(text) != std::string::npos; }

// Text with every run of blanks made one blank, without blanks at the ends.
std::string collapsed(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The text of the message box on a screen: its eight word-wrapped rows
// (columns 19..68, rows 6..13), joined.
std::string messageBoxText(const std::string& screen) {
  constexpr int kTextColumn = 19;
  constexpr int kTextWidth = 50;
  constexpr int kFirstRow = 6;
  constexpr int kRows = 8;
  std::string text;
  for (int row = kFirstRow; row < kFirstRow + kRows; ++row) {
    text += screen.substr(static_cast<std::size_t>(row * 81 + kTextColumn), kTextWidth) + " ";
  }
  return collapsed(text);
}

TEST_F(ScreenStartTest, EmptyDesktopWithTheMenuBarUntilYesToTheExitQuestion) {
  if (binDir().empty()) GTEST_SKIP() << "MIVORA_BIN_DIR is not set";
  look();
  ui.ctrlBreak(kLater);
  look();
  ui.key('n', 0, kLater);  // No: the program goes on
  look();
  quit();
  EXPECT_EQ(run({"-n"}, binDir(), cwd.path()), kExitOk);
  ASSERT_EQ(looks.size(), 3u);
  const std::string menuBar = looks[0].substr(0, 80);
  EXPECT_TRUE(shows(menuBar, " File  Edit  Transfer  Search  Options")) << looks[0];
  EXPECT_TRUE(shows(menuBar, "F1=Help")) << looks[0];
  EXPECT_TRUE(shows(looks[0], std::string(20, '\xB0'))) << "the desktop pattern";
  EXPECT_TRUE(shows(looks[1], rud::getString(rud::STR_EXIT_QUESTION))) << looks[1];
  EXPECT_FALSE(shows(looks[2], rud::getString(rud::STR_EXIT_QUESTION))) << looks[2];
  EXPECT_FALSE(ui.console().started()) << "the screen is given back";
  EXPECT_EQ(errors, "");
}

TEST_F(ScreenStartTest, F1AndTheHelpMenuShowTheHelpIndex) {
  if (binDir().empty()) GTEST_SKIP() << "MIVORA_BIN_DIR is not set";
  ui.key(kF1, 0, kLater);
  look();
  ui.key(kEsc, 0, kLater);
  ui.key(kAltH, kAlt, kLater);
  look();
  ui.key(kLetterI, 0, kLater);
  look();
  ui.key(kEsc, 0, kLater);
  look();
  quit();
  EXPECT_EQ(run({"-n"}, binDir(), cwd.path()), kExitOk);
  ASSERT_EQ(looks.size(), 4u);
  EXPECT_TRUE(shows(looks[0], " Help System ")) << looks[0];
  EXPECT_TRUE(shows(looks[0], "List of Topics")) << looks[0];
  EXPECT_TRUE(shows(looks[1], "Index...")) << "the Help pull-down is open\n" << looks[1];
  EXPECT_TRUE(shows(looks[2], "List of Topics")) << looks[2];
  EXPECT_FALSE(shows(looks[3], " Help System ")) << looks[3];
}

TEST_F(ScreenStartTest, F1InAnOpenMenuShowsTheHighlightedEntrysTopic) {
  if (binDir().empty()) GTEST_SKIP() << "MIVORA_BIN_DIR is not set";
  ui.key(kAltF, kAlt, kLater);  // File, its first entry New highlighted
  ui.key(kF1, 0, kLater);
  look();
  ui.key(kEsc, 0, kLater);
  quit();
  EXPECT_EQ(run({"-n"}, binDir(), cwd.path()), kExitOk);
  ASSERT_EQ(looks.size(), 1u);
  help::HelpFile file;
  ASSERT_EQ(file.open(binDir() + "/mivora.hlp"), help::kHelpOk);
  std::vector<std::string> lines;
  ASSERT_TRUE(file.readTopic(*file.findTopic("MH_FILE_NEW"), lines));
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(shows(looks[0], lines.front())) << lines.front() << "\n" << looks[0];
}

TEST_F(ScreenStartTest, ExitInTheFileMenuEndsTheProgram) {
  if (binDir().empty()) GTEST_SKIP() << "MIVORA_BIN_DIR is not set";
  ui.key(kAltF, kAlt, kLater);
  ui.key(kLetterX, 0, kLater);
  EXPECT_EQ(run({"-n"}, binDir(), cwd.path()), kExitOk);
  EXPECT_FALSE(ui.console().started());
}

TEST_F(ScreenStartTest, StartUpProblemsAreShownInMessageBoxesInTheirOrder) {
  // No help file beside the program, an initialization file that is not
  // valid, and a start-up file that does not exist.
  TempDir programDir;
  TempDir settingsDir;
  settingsDir.write("mivora.ini", std::string(settings::kImageSize, 'x'));
  const std::string ini = settingsDir.file("mivora.ini");
  for (int i = 0; i < 4; ++i) {
    look();
    ui.key(kEnter, 0, kLater);
  }
  look();
  quit();
  EXPECT_EQ(run({"-n", "-P", settingsDir.path(), "abc"}, programDir.path(), cwd.path()), kExitOk);
  const std::string expected[] = {
      formatReport(rud::ERR_INI_INVALID, ini),
      formatReport(rud::ERR_INI_NOT_SAVED, ini),
      formatReport(rud::ERR_HELP_FILE_NOT_FOUND, "mivora.hlp"),
      formatReport(rud::ERR_STARTUP_FILE_MISSING, "abc.DXA"),
  };
  ASSERT_EQ(looks.size(), 5u);
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(messageBoxText(looks[i]), collapsed(expected[i])) << looks[i];
  }
  EXPECT_TRUE(shows(looks[0], "Error"));
  EXPECT_TRUE(shows(looks[1], "Warning"));
  EXPECT_TRUE(shows(looks[4], "Untitled: Calendar")) << "an empty store opens the calendar\n" << looks[4];
  EXPECT_EQ(settingsDir.read("mivora.ini"), std::string(settings::kImageSize, 'x')) << "left as it was";
}

TEST_F(ScreenStartTest, ScreenThatCannotStartEndsWithAMessage) {
  ui.console().setStartFails(true);
  EXPECT_EQ(run({"-n"}, cwd.path(), cwd.path()), kExitNoScreen);
  EXPECT_NE(errors.find("Unable to initialize "), std::string::npos) << errors;
}

}  // namespace
}  // namespace mivora::startup
