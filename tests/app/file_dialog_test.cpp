// The file dialogs: Open, Save As, Merge, Manage Files with Rename and
// Delete, the plain chooser and Free File Name, driven by keys as a user
// would, and the name checks behind them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/command_hooks.h"
#include "app/file_dialog.h"
#include "app/file_commands.h"
#include "app_fixture.h"
#include "cpmsrc/commands.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "files/data_file_store.h"
#include "files/free_file.h"
#include "files/free_file_commands.h"
#include "startup/memory.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::app::test {
namespace {

constexpr std::uint16_t kBackspace = 0x0E08;
constexpr std::uint8_t kAltFlag = 0x20;
constexpr std::uint16_t kTab = 0x0F09;
// A pressed button shows pressed a moment before it acts.
constexpr std::int64_t kAfterButton = 400;

class FileDialogTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    rememberedDirectory() = dir.path();
  }
  void TearDown() override {
    rememberedDirectory().clear();
    AppFixture::TearDown();
  }
  // Replaces the entry's text with name, once a button pressed before has
  // acted.
  void typeName(const std::string& name) {
    ui.key(kEnd, 0, kAfterButton);
    for (int i = 0; i < 40; ++i) ui.key(kBackspace, 0, 1);
    ui.type(name);
  }
  bool reportedText(const std::string& text) const {
    for (const std::string& r : reported()) {
      if (r.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::string allReported() const {
    std::string all;
    for (const std::string& r : reported()) all += r + "\n";
    return all;
  }
  std::size_t fileCount(const std::string& folder) const {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
  }
};

TEST_F(FileDialogTest, OpenListsTheDataFilesAndOpensTheChosenOne) {
  const std::string path = copySample();
  dir.write("notes.txt", "plain text\n");
  look();
  ui.key(kEnter, 0, 50);
  command(rud::CMD_FILE_OPEN);
  ASSERT_EQ(looks().size(), 1u);
  const std::string& shown = looks()[0];
  EXPECT_NE(shown.find("Open File"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Files Matching: *.DXA"), std::string::npos) << shown;
  EXPECT_NE(shown.find("sample.DXA"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("notes.txt"), std::string::npos) << "only data files are listed\n" << shown;
  EXPECT_EQ(appState().currentFile, path);
  EXPECT_GT(store::countRecords(store::COUNT_ALL_TYPES), 0u);
}

// A file list of one line: the keys that would move its cursor choose that
// line, so its name comes back into the entry after something else was typed.
TEST_F(FileDialogTest, KeysChooseTheOnlyLineOfTheFileList) {
  copySample();
  struct Case {
    const char* name;
    std::uint16_t key;
  };
  const Case cases[] = {{"Space", 0x3920}, {"Down", 0x5000}, {"Up", 0x4800}, {"Home", 0x4700},
                        {"End", 0x4F00},   {"PgDn", 0x5100}, {"PgUp", 0x4900}};
  for (const Case& c : cases) {
    typeName("elsewhere");
    ui.key(kTab, 0, 50);  // the directory list
    ui.key(kTab, 0, 50);  // the file list
    look(100);
    ui.key(c.key, 0, 50);
    look(100);
    ui.key(kEsc, 0, 50);
    command(rud::CMD_FILE_OPEN);
  }
  ASSERT_EQ(looks().size(), 2 * std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_NE(looks()[2 * i].find("File Name:  [elsewhere"), std::string::npos) << cases[i].name << looks()[2 * i];
    EXPECT_NE(looks()[2 * i + 1].find("File Name:  [sample.DXA"), std::string::npos)
        << cases[i].name << looks()[2 * i + 1];
  }
}

TEST_F(FileDialogTest, AWildcardChangesTheListAndItsTitle) {
  copySample();
  dir.write("notes.TXT", "plain text\n");
  typeName("*.txt");
  ui.key(kEnter, 0, 50);
  look(kAfterButton);
  ui.key(kEsc, 0, 50);
  command(rud::CMD_FILE_OPEN);
  ASSERT_EQ(looks().size(), 1u);
  const std::string& shown = looks()[0];
  EXPECT_NE(shown.find("Files Matching: *.txt"), std::string::npos) << shown;
  EXPECT_NE(shown.find("notes.TXT"), std::string::npos) << "letter case is ignored, the name kept\n" << shown;
  EXPECT_EQ(shown.find("sample.DXA"), std::string::npos) << shown;
  EXPECT_TRUE(isUntitled());
}

TEST_F(FileDialogTest, AFolderNameMovesIntoIt) {
  std::filesystem::create_directory(dir.file("My Files"));
  dir.write("My Files/inner.DXA", "x");
  typeName("My Files");
  ui.key(kEnter, 0, 50);
  look(kAfterButton);
  ui.key(kEsc, 0, 50);
  command(rud::CMD_FILE_OPEN);
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("inner.DXA"), std::string::npos) << looks()[0];
  EXPECT_EQ(rememberedDirectory(), dir.file("My Files") + "/");
}

// What a name that cannot be opened says; the dialog stays each time.
TEST_F(FileDialogTest, NamesThatCannotBeOpenedAreReported) {
  dir.write("notes.DXA", "plain text\n");
  struct Case {
    std::string typed;
    std::string message;
  };
  const Case cases[] = {
      {"missing", "The specified file does not exist."},
      {"notes.DXA", "is not a valid data file."},
      {"no/x.DXA", "The specified directory or subdirectory does not exist."},
  };
  for (const Case& c : cases) {
    typeName(c.typed);
    ui.key(kEnter, 0, 50);
  }
  ui.key(kEsc, 0, 50);
  command(rud::CMD_FILE_OPEN);
  ASSERT_EQ(reported().size(), std::size(cases)) << allReported();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_NE(reported()[i].find(cases[i].message), std::string::npos) << cases[i].typed << ": " << reported()[i];
  }
  EXPECT_TRUE(isUntitled());
}

TEST_F(FileDialogTest, ANameWithoutExtensionOpensItsDataFile) {
  const std::string path = copySample();
  typeName("sample");
  ui.key(kEnter, 0, 50);
  command(rud::CMD_FILE_OPEN);
  EXPECT_EQ(appState().currentFile, path) << allReported();
}

TEST_F(FileDialogTest, HomeFolderShorthandIsTheHomeFolder) {
  testing::ScopedEnvironment home("HOME", dir.path().c_str());
  EXPECT_EQ(resolveEntry("~/a/b.DXA", "/elsewhere/"), dir.path() + "/a/b.DXA");
  EXPECT_EQ(resolveEntry("~", "/elsewhere/"), dir.path() + "/");
  EXPECT_EQ(resolveEntry("../x/./y.DXA", "/a/b/"), "/a/x/y.DXA");
  EXPECT_EQ(resolveEntry("My File.DXA", "/a/"), "/a/My File.DXA");
}

// Ctrl+S on a new file asks for the name: the data file and its free files
// are written under it.
TEST_F(FileDialogTest, SaveOnUntitledAsksForTheNameAndWritesFileAndFreeFiles) {
  openFile(copySample());
  const std::size_t records = store::countRecords(store::COUNT_ALL_TYPES);
  setCurrentFile("");
  files::useFreeFileDirectoryOf(dir.file("sample.DXA"));
  store::setModified(store::MODIFIED_ANY, 1);
  typeName("copy");
  look();
  ui.key(kEnter, 0, 50);
  command(rud::CMD_FILE_SAVE);
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("Save As"), std::string::npos) << looks()[0];
  EXPECT_NE(looks()[0].find("Sample data: the Abernathy-Chen household"), std::string::npos)
      << "the comment entry starts with the file's comment\n" << looks()[0];
  EXPECT_EQ(appState().currentFile, dir.file("copy.DXA")) << allReported();
  EXPECT_EQ(store::isModified(store::MODIFIED_ANY), 0);
  ASSERT_TRUE(std::filesystem::exists(dir.file("copy.DXA")));
  EXPECT_EQ(fileCount(dir.file("copy.FRF")), fileCount(dir.file("sample.FRF")));

  store::resetStore();
  files::DataFileLoad load(dir.file("copy.DXA"), {});
  ASSERT_TRUE(load.start());
  while (load.step()) {
  }
  load.finish();
  EXPECT_EQ(store::countRecords(store::COUNT_ALL_TYPES), records);
}

TEST_F(FileDialogTest, SaveAsOntoAnExistingFileAsksAndOntoAReadOnlyOneRefuses) {
  const std::string path = copySample();
  openFile(path);
  dir.write("old.DXA", "old");
  dir.write("locked.DXA", "locked");
  ASSERT_EQ(chmod(dir.file("locked.DXA").c_str(), 0444), 0);
  // onto old.DXA: No keeps the dialog; the read-only file is refused; Cancel.
  typeName("old.DXA");
  ui.key(kEnter, 0, 50);
  look(kAfterButton);
  ui.type("n");
  typeName("locked.DXA");
  ui.key(kEnter, 0, 50);
  ui.key(kEsc, 0, 50);
  command(rud::CMD_FILE_SAVE_AS);
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("The selected file already exists."), std::string::npos) << looks()[0];
  EXPECT_EQ(dir.read("old.DXA"), "old");
  EXPECT_TRUE(reportedText("The selected file is read-only")) << allReported();
  EXPECT_EQ(dir.read("locked.DXA"), "locked");
  EXPECT_EQ(appState().currentFile, path);

  // Yes writes it.
  typeName("old.DXA");
  ui.key(kEnter, 0, 50);
  ui.type("y");
  command(rud::CMD_FILE_SAVE_AS);
  EXPECT_EQ(appState().currentFile, dir.file("old.DXA"));
  EXPECT_NE(dir.read("old.DXA"), "old");
}

TEST_F(FileDialogTest, MergeAddsTheFileAndItsRemoveDuplicatesChoice) {
  const std::string path = copySample();
  openFile(path);
  const std::size_t records = store::countRecords(store::COUNT_ALL_TYPES);
  std::filesystem::copy(path, dir.file("again.DXA"));
  typeName("again.DXA");
  ui.key(kEnter, 0, 50);
  command(rud::CMD_FILE_MERGE);
  EXPECT_GT(store::countRecords(store::COUNT_ALL_TYPES), records) << "duplicates come in without the check box";
}

// Manage Files: Rename and Delete with the free-file questions; the file
// that is open is refused.  A pressed button flashes for two ticks: what is
// typed next waits until it has acted.
class ManageFilesTest : public FileDialogTest {
 protected:
  void runManage() {
    ui.key(kEsc, 0, kAfterButton);
    command(rud::CMD_FILE_MANAGE);
  }
  // A mode button by its Alt key: the BIOS code of Alt+letter is the
  // letter's scan code alone.
  void button(char letter) {
    const std::uint16_t scan = letter == 'l' ? 0x26 : letter == 'r' ? 0x13 : 0x2F;
    ui.key(static_cast<std::uint16_t>(scan << 8), kAltFlag, 50);
  }
  void answer(char yesOrNo) { ui.key(yesOrNo == 'y' ? 0x1579 : 0x316E, 0, kAfterButton); }
  void enter() { ui.key(kEnter, 0, kAfterButton); }
  // The entry's text after a pause (a box that ends has flashed its button).
  void typeLater(const std::string& text) {
    ui.move(79, 24, kAfterButton);
    ui.type(text);
  }
};

TEST_F(ManageFilesTest, DeleteAsksBothQuestionsAndNoKeepsTheFreeFiles) {
  const std::string path = copySample();
  typeName("sample.DXA");
  button('l');
  enter();  // "Really delete"
  look(kAfterButton);
  answer('n');  // free-file data: No
  runManage();
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("Free File data"), std::string::npos) << looks()[0] << allReported();
  EXPECT_FALSE(std::filesystem::exists(path)) << allReported();
  EXPECT_TRUE(std::filesystem::exists(dir.file("sample.FRF")));
}

TEST_F(ManageFilesTest, DeleteWithYesRemovesTheFreeFilesToo) {
  copySample();
  typeName("sample.DXA");
  button('l');
  enter();
  answer('y');
  runManage();
  EXPECT_FALSE(std::filesystem::exists(dir.file("sample.DXA")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("sample.FRF"))) << allReported();
}

// A data file that cannot be deleted (here a folder stands in its place)
// keeps its free files even after "Yes" to the second question.
TEST_F(ManageFilesTest, AFailedDeleteLeavesTheFreeFilesAlone) {
  copySample();
  const std::size_t freeFiles = fileCount(dir.file("sample.FRF"));
  std::filesystem::remove(dir.file("sample.DXA"));
  std::filesystem::create_directory(dir.file("sample.DXA"));
  ui.key(kEnter, 0, 50);  // "Really delete"
  answer('y');            // free-file data too
  deleteWithQuestions(appState().mainClient, dir.file("sample.DXA"));
  ui.runUntilIdle();
  EXPECT_TRUE(reportedText("File could not be deleted.")) << allReported();
  EXPECT_EQ(fileCount(dir.file("sample.FRF")), freeFiles);
}

TEST_F(ManageFilesTest, RenameMovesTheFileAndItsFreeFiles) {
  copySample();
  const std::size_t freeFiles = fileCount(dir.file("sample.FRF"));
  typeName("sample.DXA");
  button('r');
  typeLater("renamed.DXA");
  ui.key(kEnter, 0, 50);
  answer('y');
  runManage();
  EXPECT_FALSE(std::filesystem::exists(dir.file("sample.DXA"))) << allReported();
  EXPECT_TRUE(std::filesystem::exists(dir.file("renamed.DXA")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("sample.FRF")));
  ASSERT_TRUE(std::filesystem::exists(dir.file("renamed.FRF")));
  EXPECT_EQ(fileCount(dir.file("renamed.FRF")), freeFiles);
}

// A data file whose rename fails (here it has gone from the folder since it
// was listed) keeps its free files where they are, even after "Yes" to the
// free-file question.
TEST_F(ManageFilesTest, AFailedRenameLeavesTheFreeFilesAlone) {
  copySample();
  const std::size_t freeFiles = fileCount(dir.file("sample.FRF"));
  std::filesystem::remove(dir.file("sample.DXA"));
  ui.type("renamed.DXA");
  ui.key(kEnter, 0, 50);
  answer('y');  // free-file data too
  EXPECT_FALSE(runRenameDialog(appState().mainClient, dir.file("sample.DXA")));
  ui.runUntilIdle();
  EXPECT_TRUE(reportedText("could not be renamed")) << allReported();
  EXPECT_EQ(fileCount(dir.file("sample.FRF")), freeFiles);
  EXPECT_FALSE(std::filesystem::exists(dir.file("renamed.FRF")));
}

TEST_F(ManageFilesTest, RenameOntoAnExistingNameIsRefusedAndFreeFilesStay) {
  copySample();
  dir.write("taken.DXA", "x");
  typeName("sample.DXA");
  button('r');
  typeLater("taken.DXA");
  ui.key(kEnter, 0, 50);
  ui.key(kEsc, 0, kAfterButton);
  runManage();
  EXPECT_TRUE(reportedText("The specified file already exists.")) << allReported();
  EXPECT_TRUE(std::filesystem::exists(dir.file("sample.DXA")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("sample.FRF")));
  EXPECT_EQ(dir.read("taken.DXA"), "x");
}

TEST_F(ManageFilesTest, TheOpenFileIsNeitherRenamedNorDeleted) {
  const std::string path = copySample();
  openFile(path);
  typeName("sample.DXA");
  button('l');
  look(kAfterButton);
  enter();  // the message
  runManage();
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("This file is open in Mivora."), std::string::npos) << looks()[0];
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::exists(dir.file("sample.FRF")));
}

TEST_F(FileDialogTest, FreeFileNameNeedsANameAndHandsItBack) {
  std::optional<std::string> name;
  typeName("");
  ui.key(kEnter, 0, 50);  // empty: reported, the dialog stays
  ui.type("Shopping list");
  ui.key(kEnter, 0, 50);
  name = commandHooks().askFreeFileName(appState().mainClient, "old name");
  ui.runUntilIdle();
  EXPECT_TRUE(reportedText("A file name is required in this field.")) << allReported();
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(*name, "Shopping list");
}

TEST_F(FileDialogTest, TheChooserWithoutPatternTakesANewName) {
  typeName("out.txt");
  ui.key(kEnter, 0, 50);
  const std::optional<std::string> chosen = commandHooks().chooseFile(appState().mainClient, "Export", "");
  EXPECT_EQ(chosen.value_or(""), dir.file("out.txt"));
  typeName("absent.txt");
  ui.key(kEnter, 0, 50);
  ui.key(kEsc, 0, 50);
  EXPECT_FALSE(commandHooks().chooseFile(appState().mainClient, "Import", "*.TXT").has_value());
  EXPECT_TRUE(reportedText("The specified file does not exist.")) << allReported();
}

}  // namespace
}  // namespace mivora::app::test

namespace mivora::app::test {
namespace {

std::uint32_t recordsIn(const std::string& path) {
  store::resetStore();
  files::DataFileLoad load(path, {});
  if (!load.start()) return 0;
  while (load.step()) {
  }
  load.finish();
  return store::countRecords(store::COUNT_ALL_TYPES);
}

// Save As limited to the memos writes only them, and the records left out
// are still unsaved: Exit asks.
TEST_F(FileDialogTest, ASaveOfChosenFunctionsLeavesTheRestUnsaved) {
  openFile(copySample());
  ASSERT_EQ(store::selectType(store::TYPE_MEMO), store::ST_OK);
  const std::uint32_t memos = store::countRecords(0);
  ASSERT_GT(memos, 0u);
  ASSERT_GT(store::countRecords(store::COUNT_ALL_TYPES), memos);
  store::setChosen(1);
  store::setViewMode(store::VIEW_ONLY_CHOSEN);
  const std::string target = dir.file("memos.DXA");
  commandHooks().askSaveAsName = [&](rud::WindowHandle, const std::string&, const std::string&) {
    return std::optional<SaveAsChoice>(SaveAsChoice{target, "memos"});
  };
  ASSERT_EQ(saveFileAs(appState().mainClient), 0) << allReported();
  EXPECT_NE(store::isModified(store::MODIFIED_ANY), 0) << "the other records were not saved";
  EXPECT_EQ(store::viewMode(), 0) << "the choice held for that save only";
  look(kAfterButton);
  ui.key(kEsc, 0, 50);
  command(rud::CMD_FILE_EXIT);
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("There is unsaved data."), std::string::npos) << looks()[0];
  EXPECT_EQ(recordsIn(target), memos);
}

TEST_F(FileDialogTest, SaveAsChooseOpensChooseFunctionsAndCancelDropsTheChoice) {
  openFile(copySample());
  typeName("part");
  ui.key(0x2300, kAltFlag, 50);  // Alt+H: "Choose..."
  look(kAfterButton);
  ui.key(kEnter, 0, 50);         // OK: every function chosen
  ui.key(kEsc, 0, kAfterButton); // Save As cancelled
  command(rud::CMD_FILE_SAVE_AS);
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("Choose Functions"), std::string::npos) << looks()[0];
  EXPECT_NE(looks()[0].find("Memo"), std::string::npos) << looks()[0];
  EXPECT_EQ(store::viewMode(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("part.DXA")));
}

}  // namespace
}  // namespace mivora::app::test

namespace mivora::app::test {
namespace {

// A name with blanks and mixed letter case is taken whole from the list.
TEST_F(FileDialogTest, ANameWithBlanksIsTakenAsTheFolderHoldsIt) {
  const std::string sample = copySample();
  std::filesystem::rename(sample, dir.file("My Old Data.DXA"));
  look();
  ui.key(kEnter, 0, 50);  // the entry shows the list's first name
  command(rud::CMD_FILE_OPEN);
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("[My Old Data.DXA"), std::string::npos) << looks()[0];
  EXPECT_EQ(appState().currentFile, dir.file("My Old Data.DXA")) << allReported();
}

// Receiving into the open data file would leave store and disk apart.
TEST_F(FileDialogTest, DiskTransferReceiveRefusesTheOpenFile) {
  const std::string path = copySample();
  openFile(path);
  dir.write("other.DXA", "x");
  typeName("sample.DXA");
  ui.key(0x1300, kAltFlag, 50);  // Alt+R: Receive...
  look(kAfterButton);
  ui.key(kEnter, 0, kAfterButton);  // the message
  typeName("other.DXA");
  ui.key(0x1300, kAltFlag, kAfterButton);
  ui.key(0x1579, 0, kAfterButton);  // y: received over the other file
  const std::optional<DiskTransferChoice> choice = runDiskTransferChooser(appState().mainClient);
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("This file is open in Mivora."), std::string::npos) << looks()[0] << allReported();
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(choice->button, kReceiveButton);
  EXPECT_EQ(choice->path, dir.file("other.DXA"));
}

std::string freeFileLineNamed(const std::string& longName) {
  store::selectType(store::TYPE_FREE_FILE);
  std::string line = store::nullLine();
  std::string text;
  while (store::nextRecord(line, &text) == store::ST_OK) {
    if (text.starts_with(longName + "\t")) return line;
  }
  return {};
}

// Import a text file as a free file under the name typed in "Free File
// Name", then export it: the text comes back byte for byte.
TEST_F(FileDialogTest, FreeFileImportAndExportThroughTheChoosers) {
  openFile(copySample());
  const std::string text = "Line one\nLine  two with blanks \n\tand a tab\n";
  dir.write("note.TXT", text);
  files::FreeFileCommandHooks hooks;
  hooks.chooseFile = [](std::string_view title, std::string_view pattern) {
    return commandHooks().chooseFile(appState().mainClient, title, pattern);
  };
  hooks.askLongName = [](std::string_view initial) {
    return commandHooks().askFreeFileName(appState().mainClient, initial);
  };
  typeName("note.TXT");
  ui.key(kEnter, 0, 50);
  look(kAfterButton);
  ui.key(kEnd, 0, 50);
  ui.type(" list");
  ui.key(kEnter, 0, 50);
  files::importFreeFileCommand(hooks);
  ui.runUntilIdle();
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("Free File Name"), std::string::npos) << looks()[0];
  EXPECT_NE(looks()[0].find("note.TXT"), std::string::npos) << "the file's name is offered\n" << looks()[0];
  const std::string line = freeFileLineNamed("note.TXT list");
  ASSERT_FALSE(line.empty()) << allReported();

  typeName("back.txt");
  ui.key(kEnter, 0, 50);
  files::exportFreeFileCommand(line, hooks);
  ui.runUntilIdle();
  EXPECT_EQ(dir.read("back.txt"), text) << allReported();
}

}  // namespace
}  // namespace mivora::app::test

namespace mivora::app::test {
namespace {

// The highlighted data file's comment shows once the cursor has rested.
TEST_F(FileDialogTest, OpenShowsTheCommentOfTheHighlightedFile) {
  copySample();
  look(kAfterButton);
  look(1000);
  ui.key(kEsc, 0, 50);
  command(rud::CMD_FILE_OPEN);
  ASSERT_EQ(looks().size(), 2u);
  EXPECT_NE(looks()[1].find("Comment: Sample data: the Abernathy-Chen household"), std::string::npos) << looks()[1];
}

TEST_F(FileDialogTest, MergeWithRemoveDuplicatesAddsNothingTwice) {
  const std::string path = copySample();
  openFile(path);
  const std::size_t records = store::countRecords(store::COUNT_ALL_TYPES);
  std::filesystem::copy(path, dir.file("again.DXA"));
  typeName("again.DXA");
  ui.key(0x1300, kAltFlag, 50);  // Alt+R: "Remove duplicates"
  ui.key(kEnter, 0, kAfterButton);
  command(rud::CMD_FILE_MERGE);
  EXPECT_EQ(store::countRecords(store::COUNT_ALL_TYPES), records) << allReported();
}

TEST_F(FileDialogTest, ManageViewShowsTheFile) {
  dir.write("readme.DXA", "Words worth reading\n");
  typeName("readme.DXA");
  ui.key(0x2F00, kAltFlag, 50);  // Alt+V: View
  look(kAfterButton);
  ui.key(kEsc, 0, kAfterButton);
  look(kAfterButton);  // Manage again, over what the viewer covered
  ui.key(kEsc, 0, kAfterButton);
  command(rud::CMD_FILE_MANAGE);
  ASSERT_EQ(looks().size(), 2u);
  EXPECT_NE(looks()[0].find("Words worth reading"), std::string::npos) << looks()[0];
  EXPECT_EQ(looks()[1].find("Words worth reading"), std::string::npos) << "the viewer left its text\n" << looks()[1];
  EXPECT_NE(looks()[1].find("F1=Help"), std::string::npos) << "the menu bar is back\n" << looks()[1];
  EXPECT_NE(looks()[1].find("Manage Files"), std::string::npos) << looks()[1];
  EXPECT_TRUE(startup::lowMemoryArmed());
}

}  // namespace
}  // namespace mivora::app::test

namespace mivora::app::test {
namespace {

// After a read cancelled half way, Save asks for a name (the part read is
// untitled) and neither Save nor Exit touches the file on disk.
TEST_F(FileDialogTest, ACancelledReadLeavesTheFileAsItWasWhateverComesNext) {
  store::selectType(store::TYPE_TELEPHONE);
  for (int i = 0; i < 3000; ++i) {
    std::string line = store::nullLine();
    store::updateRecord(line, "Person " + std::to_string(i) + "\t555-0100");
  }
  const std::string path = dir.file("many.DXA");
  ASSERT_TRUE(files::saveDataFile(path, "many").saved);
  store::resetStore();
  const std::string before = dir.read("many.DXA");

  static int steps = 0;
  steps = 0;
  const rud::MessageHook previous = rud::setMessageHook([](const rud::QueuedMessage& m) {
    if (m.msg == APP_PROGRESS_STEP && ++steps == 2) {
      rud::sendMessage(m.hwnd, rud::MSG_CONTROL, rud::makePair(rud::DID_CANCEL, rud::BN_CLICKED), 0);
    }
  });
  openFile(path);
  rud::setMessageHook(previous);
  ASSERT_TRUE(isUntitled());

  look(kAfterButton);
  ui.key(kEsc, 0, 50);
  command(rud::CMD_FILE_SAVE);
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("Save As"), std::string::npos) << looks()[0];

  ui.key(0x316E, 0, 50);  // n: exit without saving
  command(rud::CMD_FILE_EXIT);
  EXPECT_TRUE(ui.quitTaken());
  EXPECT_EQ(dir.read("many.DXA"), before);
}

}  // namespace
}  // namespace mivora::app::test

namespace mivora::app::test {
namespace {

constexpr std::uint16_t kUp = 0x4800;

// The directory list: a level line chosen with the keys puts its folder in
// the entry, and Enter moves there.
TEST_F(FileDialogTest, ALevelOfTheDirectoryListMovesUp) {
  const std::string parent = dir.path().substr(0, dir.path().rfind('/') + 1);
  ui.key(kTab, 0, kAfterButton);  // to the directory list
  ui.key(kUp, 0, 50);             // the parent's level
  look(kAfterButton);
  ui.key(kEnter, 0, 50);
  ui.key(kEsc, 0, kAfterButton);
  command(rud::CMD_FILE_OPEN);
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("[" + parent), std::string::npos) << looks()[0];
  EXPECT_EQ(rememberedDirectory(), parent);
}

TEST_F(FileDialogTest, LowMemoryLeavesOnlyTheEntry) {
  copySample();
  ASSERT_TRUE(startup::lowMemory(true));
  look(kAfterButton);
  ui.key(kEsc, 0, 50);
  command(rud::CMD_FILE_OPEN);
  ASSERT_EQ(looks().size(), 1u);
  EXPECT_NE(looks()[0].find("File list disabled"), std::string::npos) << looks()[0];
  EXPECT_NE(looks()[0].find("Directory list"), std::string::npos) << looks()[0];
  EXPECT_EQ(looks()[0].find("sample.DXA"), std::string::npos) << looks()[0];
}

}  // namespace
}  // namespace mivora::app::test
