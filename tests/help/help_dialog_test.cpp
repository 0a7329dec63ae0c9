// The help dialog run headless: a small help file, scripted keys, and the
// screen and the dialog's controls looked at while it runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/windows.h"
#include "help/help_contexts.h"
#include "help/help_file.h"
#include "help/help_source.h"
#include "help/help_system.h"
#include "startup/memory.h"
#include "support/rud_harness.h"
#include "support/temp_dir.h"

namespace mivora::help {
namespace {

using rud::WindowHandle;

constexpr std::uint16_t kEsc = 0x011B;
constexpr std::uint16_t kEnter = 0x1C0D;
constexpr std::uint16_t kDown = 0x5000;
constexpr std::uint16_t kF1 = 0x3B00;
// Not a key of the keyboard: the test looks at the dialog when it arrives.
constexpr std::uint16_t kLook = 0xFFFF;

// Titles sort the list: "Alpha" (DH_FILE_OPEN), "Help on help"
// (DH_HELP_USING), "Phone list" (WH_PHONE_SUM).
constexpr std::string_view kSource =
    "@WH_PHONE_SUM Phone list\n"
    "The phone list shows one line per entry.\n"
    "@DH_FILE_OPEN Alpha: opening a file\n"
    "Choose a data file to open.\n"
    "@DH_HELP_USING Help on help\n"
    "Read picks a topic, Index goes back.\n";

// Turns help source into the bytes of a help file; a parse failure fails the test and shows the
// parser's error text.
std::string buildFile(std::string_view source) {
  std::vector<HelpTopic> topics;
  std::string error;
  EXPECT_TRUE(parseHelpSource(source, "test.txt", topics, error)) << error;
  return buildHelpFile(topics);
}

// What the dialog looked like when the loop took kLook.
struct Look {
  // The 25 screen rows, as text.
  std::vector<std::string> rows;
  // Window id of the focused control, or 0 when none was found.
  std::int16_t focus = 0;
  std::vector<std::int16_t> visible;  // the dialog's items that are shown
  bool helpButtonEnabled = false;
  std::int16_t defaultButton = 0;
  int helpFrames = 0;  // help dialogs on the screen
  // Result of a showHelp called while the dialog was running; stays -1 unless nestedShow is set.
  int nestedResult = -1;

  // True when the text appears anywhere on any row.
  bool shows(std::string_view text) const {
    for (const std::string& row : rows) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }
  bool isVisible(std::int16_t id) const {
    for (std::int16_t v : visible) {
      if (v == id) return true;
    }
    return false;
  }
};

class HelpDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ui.started());
    // Help state and the open help file are global, so they are cleared first in case an earlier
    // test left them set.
    resetHelpSystem();
    closeHelpFile();
    path = dir.write("mivora.hlp", buildFile(kSource));
    ASSERT_EQ(openHelpFile(path), kHelpOk);
    // The keyboard hook is a plain function, so it reaches this fixture through current.
    current = this;
    // The previous handler is kept so ordinary keys can be forwarded to it and it can be restored
    // in TearDown.
    keyboard = rud::setKeyboardHandler(lookingKeyboard);
  }
  void TearDown() override {
    // The old handler goes back before current is cleared; a key arriving later finds current null
    // and is dropped.
    rud::setKeyboardHandler(keyboard);
    current = nullptr;
    closeHelpFile();
    resetHelpSystem();
    startup::resetMemory();
  }

  // Looks when the key arrives, that is once the loop has done everything
  // before it and waits; other keys go on to the keyboard handler.
  static void lookingKeyboard(const platform::InputEvent& e) {
    if (current == nullptr) return;
    // kLook is consumed here and never reaches the dialog.
    if (e.kind == platform::InputEvent::Kind::Key && e.key == kLook) {
      current->takeLook();
    } else if (current->keyboard != nullptr) {
      current->keyboard(e);
    }
  }

  void takeLook() {
    // Brings the screen up to date before reading the rows, so the look sees what the loop last
    // painted.
    rud::updateScreen();
    Look look;
    for (int y = 0; y < 25; ++y) look.rows.push_back(ui.row(y));
    const WindowHandle focus = rud::queryFocus();
    if (const rud::WindowRecord* w = rud::windowRecord(focus)) look.focus = w->id;
    // The active client is the running dialog; its children are walked by first child and next
    // sibling.
    const WindowHandle dialog = rud::queryActiveClient();
    for (WindowHandle h = rud::queryWindow(dialog, rud::QW_FIRSTCHILD); h != rud::kNoWindow;
         h = rud::queryWindow(h, rud::QW_NEXTSIBLING)) {
      const rud::WindowRecord* w = rud::windowRecord(h);
      if ((w->style & rud::WS_VISIBLE) != 0) look.visible.push_back(w->id);
    }
    const rud::WindowRecord* help = rud::windowRecord(rud::windowFromId(dialog, kHelpHelpButtonId));
    // Counts as enabled only when the button exists and lacks WS_DISABLED.
    look.helpButtonEnabled = help != nullptr && (help->style & rud::WS_DISABLED) == 0;
    if (const rud::WindowRecord* d = rud::windowRecord(rud::queryDefaultButton(dialog))) look.defaultButton = d->id;
    for (WindowHandle h = rud::queryWindow(rud::kDesktop, rud::QW_FIRSTCHILD); h != rud::kNoWindow;
         h = rud::queryWindow(h, rud::QW_NEXTSIBLING)) {
      // Counts top-level windows titled " Help System " to tell how many help dialogs are open.
      if (rud::windowRecord(h)->textView() == " Help System ") ++look.helpFrames;
    }
    // Calls showHelp while the dialog is still running, to see what a second request does.
    if (nestedShow) look.nestedResult = showHelp("WH_PHONE_SUM");
    looks.push_back(look);
  }

  // Scripts keys, runs showHelp and returns its result.
  int run(std::string_view context, std::initializer_list<std::uint16_t> keys) {
    // A look waits until what the keys before it set off has happened.
    for (std::uint16_t k : keys) ui.key(k, 0, k == kLook ? 100 : 0);
    // The keys must be queued first, because showHelp runs its own loop until the dialog closes;
    // that is why every script ends with a key that closes it.
    return showHelp(context);
  }

  // Only one fixture is live at a time, which the static keyboard hook needs.
  static inline HelpDialogTest* current = nullptr;
  testing::RudHarness ui;
  testing::TempDir dir;
  std::string path;
  std::vector<Look> looks;
  bool nestedShow = false;
  rud::InputHandler keyboard = nullptr;
};

TEST_F(HelpDialogTest, IndexOpensAtTheTopicSelectedLast) {
  // An empty context opens the list; two Downs and Enter read the third title in sorted order,
  // Phone list.
  ASSERT_EQ(run({}, {kLook, kDown, kDown, kEnter, kLook, kEsc}), kHelpShown);
  ASSERT_EQ(looks.size(), 2u);
  const Look& index = looks[0];
  EXPECT_TRUE(index.shows("List of Topics"));
  EXPECT_TRUE(index.shows("Alpha: opening a file"));
  EXPECT_TRUE(index.shows("Phone list"));
  EXPECT_FALSE(index.shows("Building index please wait..."));
  EXPECT_EQ(index.focus, kHelpTopicListId);
  // In the list, Read is the default button, and Index and Cancel are hidden.
  EXPECT_EQ(index.defaultButton, kHelpReadButtonId);
  EXPECT_TRUE(index.isVisible(kHelpReadButtonId));
  EXPECT_FALSE(index.isVisible(kHelpIndexButtonId));
  EXPECT_TRUE(index.isVisible(kHelpDoneButtonId));
  EXPECT_FALSE(index.isVisible(kHelpCancelButtonId));
  // Enter on the third title read its topic.
  const Look& text = looks[1];
  EXPECT_TRUE(text.shows("The phone list shows one line per entry."));
  EXPECT_FALSE(text.shows("List of Topics"));
  EXPECT_EQ(text.focus, kHelpTextListId);
  // In the text view, Index becomes the default button.
  EXPECT_EQ(text.defaultButton, kHelpIndexButtonId);
  // The remembered value is the title's position 2 in the sorted list, not Phone list's first
  // place in the source.
  EXPECT_EQ(lastSelectedTopic(), 2u);

  // The next index opens on that title: Enter reads it again.
  looks.clear();
  // Enter alone now reads Phone list, because the list opens on that title.
  ASSERT_EQ(run({}, {kEnter, kLook, kEsc}), kHelpShown);
  ASSERT_EQ(looks.size(), 1u);
  EXPECT_TRUE(looks[0].shows("The phone list shows one line per entry."));
}

TEST_F(HelpDialogTest, ContextsAreFoundWithoutRegardToLetterCase) {
  const struct {
    std::string_view context;
    std::string_view line;
  } cases[] = {
      {"DH_FILE_OPEN", "Choose a data file to open."},
      {"dh_file_open", "Choose a data file to open."},
      {"Wh_Phone_Sum", "The phone list shows one line per entry."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.context));
    looks.clear();
    // A known context goes straight to its text: the Index button shows and the topic list is
    // hidden.
    ASSERT_EQ(run(c.context, {kLook, kEsc}), kHelpShown);
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_TRUE(looks[0].shows(c.line));
    EXPECT_TRUE(looks[0].isVisible(kHelpIndexButtonId));
    EXPECT_FALSE(looks[0].isVisible(kHelpTopicListId));
  }
}

TEST_F(HelpDialogTest, F1ShowsHelpOnHelpWithTheHelpButtonDisabledUntilTheIndex) {
  // Enter in the text view presses Index.
  ASSERT_EQ(run("DH_FILE_OPEN", {kLook, kF1, kLook, kEnter, kLook, kEsc}), kHelpShown);
  ASSERT_EQ(looks.size(), 3u);
  // F1 from a topic brings up help on help, where the Help button is disabled so F1 cannot open it
  // again; the index enables it again.
  EXPECT_TRUE(looks[0].helpButtonEnabled);
  EXPECT_TRUE(looks[1].shows("Read picks a topic, Index goes back."));
  EXPECT_FALSE(looks[1].helpButtonEnabled);
  EXPECT_TRUE(looks[2].shows("List of Topics"));
  EXPECT_TRUE(looks[2].helpButtonEnabled);
}

TEST_F(HelpDialogTest, UnknownContextSaysSoAndShowsTheIndex) {
  // Enter answers the message box.
  ASSERT_EQ(run("WH_NO_SUCH", {kLook, kEnter, kLook, kEsc}), kHelpShown);
  ASSERT_EQ(looks.size(), 2u);
  EXPECT_TRUE(looks[0].shows(rud::getString(rud::STR_HELP_TEXT_NOT_FOUND)));
  EXPECT_TRUE(looks[1].shows("List of Topics"));
  EXPECT_EQ(looks[1].focus, kHelpTopicListId);
}

TEST_F(HelpDialogTest, HelpAlreadyOnTheScreenIsNotOpenedTwice) {
  nestedShow = true;
  ASSERT_EQ(run({}, {kLook, kEsc}), kHelpShown);
  ASSERT_EQ(looks.size(), 1u);
  // The nested call returns kHelpShown without opening a second frame, and once the run ends no
  // help is showing.
  EXPECT_EQ(looks[0].nestedResult, kHelpShown);
  EXPECT_EQ(looks[0].helpFrames, 1);
  EXPECT_FALSE(helpShowing());
}

TEST_F(HelpDialogTest, HelpThatCannotBeShownSaysWhy) {
  const std::string_view notAvailable = rud::getString(rud::STR_HELP_NOT_AVAILABLE);
  const std::string file = path;
  const struct {
    const char* name;
    std::function<void()> arrange;
    int result;
  } cases[] = {
      {"no help file", [] { closeHelpFile(); }, kHelpNotAvailable},
      {"help switched off", [] { enableHelp(false); }, kHelpNotAvailable},
      {"the file vanished", [&file] { std::remove(file.c_str()); }, kHelpNotAvailable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh file, since the case before may have closed or removed it.
    closeHelpFile();
    ASSERT_EQ(openHelpFile(dir.write("mivora.hlp", buildFile(kSource))), kHelpOk);
    looks.clear();
    c.arrange();
    // Enter answers the not-available message; no help dialog ever opens.
    EXPECT_EQ(run({}, {kLook, kEnter}), c.result);
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_TRUE(looks[0].shows(notAvailable));
    EXPECT_EQ(looks[0].helpFrames, 0);
  }
}

TEST_F(HelpDialogTest, TooLittleMemoryForTheDialogShowsNothing) {
  // The first allocation fails, so showHelp gives up before any dialog runs and no keys need to be
  // scripted.
  startup::failNextAllocations(1);
  EXPECT_EQ(showHelp({}), kHelpLowMemory);
}

TEST_F(HelpDialogTest, FileCutShortSinceTheStartCannotBuildTheIndex) {
  // The index was read; the titles now lie past the end of the file.
  dir.write("mivora.hlp", buildFile(kSource).substr(0, kHelpHeaderSize));
  ASSERT_EQ(run({}, {kLook, kEnter}), kHelpShown);
  ASSERT_EQ(looks.size(), 1u);
  EXPECT_TRUE(looks[0].shows("Unable to start help system, can't open help file."));
  // The error leaves only Done, focused and set as the default, and the scripted Enter presses it.
  EXPECT_EQ(looks[0].focus, kHelpDoneButtonId);
  EXPECT_EQ(looks[0].defaultButton, kHelpDoneButtonId);
  EXPECT_FALSE(looks[0].isVisible(kHelpCancelButtonId));
}

// The application's shared block, as the work buffer's lender offers it.
struct Lender {
  std::vector<std::uint8_t> block;
  bool refuse = false;
  std::vector<std::size_t> asked;
  // Records every size asked for. Returns the whole block whatever size was asked, or an empty
  // span when refusing.
  std::span<std::uint8_t> operator()(std::size_t size) {
    asked.push_back(size);
    if (refuse) return {};
    return block;
  }
};

TEST_F(HelpDialogTest, MemoryProviderLendsRefusesOrIsTooSmall) {
  const struct {
    const char* name;
    std::size_t blockSize;
    bool refuse;
    bool shown;
    bool titlesInBlock;
  } cases[] = {
      {"a large block holds the lists", 15360, false, true, true},
      {"a small block is given back", 16, false, true, false},
      {"a refusal means no help", 15360, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto lender = std::make_shared<Lender>();
    lender->block.assign(c.blockSize, 0);
    lender->refuse = c.refuse;
    // Shared ownership lets the provider's copy of the lambda and the test reach the same lender.
    setHelpMemoryProvider([lender](std::size_t size) { return (*lender)(size); });
    looks.clear();
    ASSERT_EQ(run({}, {kLook, kEsc}), kHelpShown);
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks[0].shows("Phone list"), c.shown);
    EXPECT_EQ(looks[0].shows("Unable to start help system, low memory."), !c.shown);
    const std::string inBlock(lender->block.begin(), lender->block.end());
    // The titles land in the block only when help used it; they are never written into the 16-byte
    // block.
    EXPECT_EQ(inBlock.find("Phone list") != std::string::npos, c.titlesInBlock);
    ASSERT_FALSE(lender->asked.empty());
    // With three titles in the file, the first request must exceed 3 * 58 bytes plus
    // kHelpReadPiece.
    EXPECT_GT(lender->asked.front(), 3 * 58 + kHelpReadPiece) << "titles, text rows and the read buffer";
    // A lent block always goes back (asked with 0) once help is done with it.
    EXPECT_EQ(lender->asked.back() == 0, !c.refuse);
  }
  // Clears the provider so later tests do not run with this lender.
  setHelpMemoryProvider(nullptr);
}

TEST_F(HelpDialogTest, EveryContextOfTheProgramOpensItsTopicInTheBuiltHelpFile) {
  const char* binDir = std::getenv("MIVORA_BIN_DIR");
  // The built help file lives in that directory, so without it there is nothing to open.
  if (binDir == nullptr) GTEST_SKIP() << "MIVORA_BIN_DIR is not set";
  closeHelpFile();
  ASSERT_EQ(openHelpFile(std::string(binDir) + "/mivora.hlp"), kHelpOk);
  for (std::string_view context : kHelpContexts) {
    SCOPED_TRACE(std::string(context));
    looks.clear();
    ASSERT_EQ(run(context, {kLook, kEsc}), kHelpShown);
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_FALSE(looks[0].shows(rud::getString(rud::STR_HELP_TEXT_NOT_FOUND)));
    EXPECT_TRUE(looks[0].isVisible(kHelpTextListId));
    std::vector<std::string> lines;
    ASSERT_TRUE(helpFile().readTopic(*helpFile().findTopic(context), lines));
    ASSERT_FALSE(lines.empty());
    // The topic's first line must be on the screen, which shows the dialog opened that very topic.
    EXPECT_TRUE(looks[0].shows(lines.front())) << lines.front();
  }
}

TEST_F(HelpDialogTest, MenuHelpReachesTheHelpDialog) {
  // Routes menu help into showHelp; the keys are queued before the call because the dialog runs
  // inside showCommandHelp.
  rud::setShowHelpHook([](std::string_view context) { showHelp(context); });
  ui.key(kLook, 0, 100);
  ui.key(kEsc);
  EXPECT_TRUE(rud::showCommandHelp(rud::CMD_FILE_OPEN));
  // Cleared before the checks, so a failing assertion cannot leave the hook set for later tests.
  rud::setShowHelpHook(nullptr);
  ASSERT_EQ(looks.size(), 1u);
  // The text shown is the DH_FILE_OPEN topic of kSource.
  EXPECT_TRUE(looks[0].shows("Choose a data file to open."));
}

}  // namespace
}  // namespace mivora::help
