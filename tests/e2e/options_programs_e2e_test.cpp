// End to end: the options dialogs and the programs Mivora starts, on a copy
// of the sample data file in tmux.  Each dialog changes its option and the
// byte in mivora.ini after exit is the new value; Translate hands the
// terminal to diruru and takes it back; the free-file editor changes a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "settings/option_layout.h"
#include "settings/options.h"
#include "support/mivora_in_tmux.h"

namespace mivora {
namespace {

using testing::contains;
using testing::kExitMarker;

class OptionsInTmux : public testing::MivoraInTmuxTest {
 protected:
  // Starts mivora with its settings in the test's folder; environment
  // assignments go in front.
  void start(const std::string& environment = "") {
    startOnSample({.environment = environment.empty() ? "" : "export " + environment, .columns = 100, .rows = 30},
                  "sample.DXA: Calendar");
  }

  // Typed text, seen on the screen before anything else is sent (keys
  // arriving with it in one read would count as pasted).
  void text(const std::string& t) const {
    tmux_.tmux("send-keys -l '" + t + "'");
    tmux_.waitForText(t);
    ::usleep(300 * 1000);
  }

  // Options menu, then the item's letter; waits for the dialog's title.
  void openOption(const char* letter, const std::string& title) {
    keys("M-o");
    ASSERT_TRUE(tmux_.waitForText("Connection...")) << tmux_.screen();
    keys(letter);
    ASSERT_TRUE(tmux_.waitForText(title)) << tmux_.screen();
  }
  void closeWith(const char* key, const std::string& title) {
    keys(key);
    ASSERT_TRUE(tmux_.waitForGone(title)) << tmux_.screen();
  }

  // The byte of option id in the written settings file.
  int iniByte(int id) const {
    const std::string ini = dir_.read("mivora.ini");
    const settings::OptionSlot slot = settings::optionSlot(id, 1);
    if (slot.offset >= ini.size()) return -1;
    return static_cast<unsigned char>(ini[slot.offset]);
  }
  std::string iniText(int id) const {
    const std::string ini = dir_.read("mivora.ini");
    const settings::OptionSlot slot = settings::optionSlot(id, 1);
    if (slot.offset + slot.size > ini.size()) return "(short)";
    return std::string(ini.c_str() + slot.offset);
  }
};

TEST_F(OptionsInTmux, EachDialogChangesItsOptionAndTheSettingsFileHasIt) {
  start();
  using namespace settings;

  openOption("u", "RN Unit Configuration Options");
  keys("Tab");  // Alarm City...
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForText("User-Defined Cities")) << tmux_.screen();
  ::usleep(500 * 1000);  // the pressed button's moment passes first
  text("Lima");
  closeWith("Enter", "User-Defined Cities");
  closeWith("Escape", "RN Unit Configuration Options");

  // Print Options: 67 lines are refused and the dialog stays; 12 is taken.
  openOption("p", "Print Options");
  keys("Tab");
  text("67");
  keys("Enter");
  ASSERT_TRUE(tmux_.waitForText("must be a value from 1 to 66.")) << tmux_.screen();
  EXPECT_TRUE(contains(tmux_.screen(), "'Number of Lines on Each Mailing Label:'")) << tmux_.screen();
  closeWith("Enter", "must be a value");
  EXPECT_TRUE(contains(tmux_.screen(), "Print Options"));
  text("12");
  closeWith("Enter", "Print Options");

  openOption("s", "Schedule Data Options");
  keys("End");
  keys("BSpace");
  keys("BSpace");
  text("6");
  closeWith("Enter", "Schedule Data Options");

  openOption("r", "Time and Date Formats");
  keys("Down");
  keys("Space");
  closeWith("Enter", "Time and Date Formats");

  // Letters reach items only when typed with a focus that lets them by:
  // arrows and Space choose here.
  openOption("d", "Display Options");
  keys("Down");
  keys("Space");
  closeWith("Enter", "Display Options");

  openOption("c", "Connection Options");
  EXPECT_TRUE(contains(tmux_.screen(), "COM2  (/dev/ttyS1)")) << tmux_.screen();
  keys("Down");
  keys("Down");
  keys("Space");
  closeWith("Enter", "Connection Options");

  // The model cannot change while the store holds records.
  openOption("m", "RN Unit Model");
  keys("Down");
  keys("Space");
  closeWith("Enter", "RN Unit Model");

  keys("C-x");
  ASSERT_EQ(exitStatus(), "0") << tmux_.history();
  EXPECT_EQ(iniByte(OPT_LABEL_LINES), 12);
  EXPECT_EQ(iniByte(OPT_REPEAT_MONTHS), 6);
  EXPECT_EQ(iniByte(OPT_TIME_FORMAT), 1);
  EXPECT_EQ(iniByte(OPT_CALENDAR_MONTHS), 2);
  EXPECT_EQ(iniByte(OPT_COM_PORT), 3);
  EXPECT_EQ(iniByte(OPT_MODEL), 11) << "RN-X2 kept";
  EXPECT_EQ(iniText(OPT_USER_CITY1), "Lima");
}

TEST_F(OptionsInTmux, TranslateHandsTheTerminalToDiruruAndComesBackToTheSameView) {
  start();
  keys("F3");
  ASSERT_TRUE(tmux_.waitForText("sample.DXA: Telephone")) << tmux_.screen();
  keys("M-f");
  ASSERT_TRUE(tmux_.waitForText("Translate...")) << tmux_.screen();
  keys("t");
  ASSERT_TRUE(tmux_.waitForText("Data file:")) << "diruru's first question\n" << tmux_.screen();
  EXPECT_EQ(tmux_.format("#{alternate_on}"), "0") << "the terminal is in its normal mode";
  // Ctrl+C ends diruru only.
  keys("C-c");
  ASSERT_TRUE(tmux_.waitForText("sample.DXA: Telephone")) << tmux_.screen();
  EXPECT_TRUE(tmux_.waitForText("Abernathy, Clara")) << "the whole screen is back\n" << tmux_.screen();
  EXPECT_FALSE(contains(tmux_.screen(), "Data file:")) << tmux_.screen();
  keys("C-x");
  EXPECT_EQ(exitStatus(), "0") << tmux_.history();
}

TEST_F(OptionsInTmux, AFreeFileEditedThroughAnEditorScriptGetsItsChange) {
  const std::string editor = dir_.write("ed.sh", "#!/bin/sh\nprintf 'Fragile items marked.\\n' >> \"$1\"\n");
  ::chmod(editor.c_str(), 0755);
  const auto before = std::filesystem::file_size(dir_.file("sample.FRF/PACKING.TXT"));
  start("VISUAL='" + editor + "'");
  keys("F8");
  ASSERT_TRUE(tmux_.waitForText("sample.DXA: Free File")) << tmux_.screen();
  keys("Enter");
  const auto after = before + std::string("Fragile items marked.\n").size();
  ASSERT_TRUE(tmux_.waitFor([&] { return std::filesystem::file_size(dir_.file("sample.FRF/PACKING.TXT")) == after; }));
  EXPECT_TRUE(tmux_.waitForText(std::to_string(after))) << "the record lists the new size\n" << tmux_.screen();
  keys("C-x");
  tmux_.waitFor([&] { return contains(tmux_.screen(), "unsaved data") || contains(tmux_.history(), kExitMarker); });
  if (contains(tmux_.screen(), "unsaved data")) keys("n");
  EXPECT_EQ(exitStatus(), "0") << tmux_.history();
}

}  // namespace
}  // namespace mivora
