/*
 * Tests the free file commands (edit, import, export, delete) and the check of a typed long name.
 * Each command gets its questions answered through FreeFileCommandHooks, which a ScriptedUser
 * fills with lambdas that answer from its fields and record what was asked. The fixture catches
 * message boxes in reported_ and finds a record's line by scanning the Free File records for its
 * long name. Results are checked on disk through the FreeFileTest helpers and in the record count.
 */
#include "files/free_file_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "free_file_fixture.h"

namespace mivora::files {
namespace {

// Hooks that answer as a scripted user and note what they were asked.
struct ScriptedUser {
  // Answer to prepareToEdit; false stops the edit before any file is made, even when a long name
  // is set.
  bool agree = true;
  // Left empty, the long-name question counts as cancelled, as the "cancels" user shows.
  std::optional<std::string> longName;
  std::optional<std::string> chosenFile;
  // Every question in the order asked: "name:" plus the offered name for a long name,
  // "title|pattern" for a file choice.
  std::vector<std::string> asked;
  std::vector<std::string> edited;

  // The lambdas capture this, so the hooks must not be used after the ScriptedUser is gone.
  FreeFileCommandHooks hooks() {
    FreeFileCommandHooks h;
    h.prepareToEdit = [this] { return agree; };
    h.askLongName = [this](std::string_view initial) {
      asked.push_back("name:" + std::string(initial));
      return longName;
    };
    h.chooseFile = [this](std::string_view title, std::string_view pattern) {
      asked.push_back(std::string(title) + "|" + std::string(pattern));
      return chosenFile;
    };
    h.runEditor = [this](const std::string& path) { edited.push_back(path); };
    return h;
  }
};

class FreeFileCommandsTest : public FreeFileTest {
 protected:
  // The line of the Free File record whose long name is longName.
  std::string lineOf(std::string_view longName) {
    // The selected type is saved and selected again at the end, so looking up a line leaves the
    // caller's selection as it was.
    std::uint16_t previous = store::currentTypeCode();
    store::selectType(store::TYPE_FREE_FILE);
    std::string line = store::nullLine();
    std::string text;
    std::string found;
    // Starts from nullLine and walks the records until one matches; the long name is the record
    // text up to its first tab, and an empty string comes back when none matches.
    while (found.empty() && store::nextRecord(line, &text) == store::ST_OK) {
      if (text.substr(0, text.find('\t')) == longName) found = line;
    }
    store::selectType(previous);
    return found;
  }
  std::uint32_t freeFileCount() {
    std::uint16_t previous = store::currentTypeCode();
    store::selectType(store::TYPE_FREE_FILE);
    std::uint32_t n = store::countRecords(0);
    store::selectType(previous);
    return n;
  }
  void SetUp() override {
    FreeFileTest::SetUp();
    // Message boxes land in reported_ instead of on screen; TearDown clears the hook so no later
    // test writes into this fixture after it is gone.
    startup::setMessageBoxHook([this](const std::string& text, bool) { reported_.push_back(text); });
  }
  void TearDown() override {
    startup::setMessageBoxHook(nullptr);
    FreeFileTest::TearDown();
  }
  std::vector<std::string> reported_;
};

TEST_F(FreeFileCommandsTest, NewFreeFileIsCreatedEditedAndListed) {
  ScriptedUser user;
  user.longName = "Packing list";
  editFreeFile({}, user.hooks());
  ASSERT_EQ(user.edited.size(), 1u);
  // The file name is derived from the long name: "Packing list" gives "Packingl.ist", and the new
  // file holds only the header.
  EXPECT_EQ(user.edited[0], inFolder("Packingl.ist"));
  EXPECT_EQ(readFile("Packingl.ist"), "Name: Packing list Marked: N\n");
  EXPECT_FALSE(lineOf("Packing list").empty()) << "the scan after the editor lists it";
}

TEST_F(FreeFileCommandsTest, ExistingRecordOpensItsOwnFile) {
  makeFreeFile("Agenda", "x");
  // The scan lists the file as a record, so lineOf can find it.
  ASSERT_TRUE(scanFreeFiles());
  ScriptedUser user;
  editFreeFile(lineOf("Agenda"), user.hooks());
  EXPECT_EQ(user.edited, (std::vector<std::string>{inFolder("Agenda")}));
  // An existing record needs no question: its own file goes straight to the editor.
  EXPECT_TRUE(user.asked.empty());
}

TEST_F(FreeFileCommandsTest, CancelledStepsDoNothing) {
  ScriptedUser refuses;
  refuses.agree = false;
  refuses.longName = "Never";
  editFreeFile({}, refuses.hooks());
  ScriptedUser cancels;
  editFreeFile({}, cancels.hooks());
  importFreeFileCommand(cancels.hooks());
  EXPECT_TRUE(refuses.edited.empty());
  EXPECT_TRUE(cancels.edited.empty());
  // Neither a refusal nor a cancel may even make the free file folder.
  EXPECT_FALSE(std::filesystem::exists(folder()));
}

TEST_F(FreeFileCommandsTest, ImportAsksForFileThenNameAndListsTheNewFreeFile) {
  ScriptedUser user;
  user.chosenFile = temp_.write("minutes.txt", "We met.\r\n");
  user.longName = "Minutes";
  importFreeFileCommand(user.hooks());
  // The file is chosen first, and its name is then offered as the first long name.
  EXPECT_EQ(user.asked, (std::vector<std::string>{"Import a Free File|*.TXT", "name:minutes.txt"}));
  // The imported CR LF line ends are stored as LF under the new header.
  EXPECT_EQ(readFile("Minutes"), "Name: Minutes Marked: N\nWe met.\n");
  EXPECT_EQ(freeFileCount(), 1u);
  EXPECT_TRUE(reported_.empty());
}

TEST_F(FreeFileCommandsTest, ImportFailureIsReported) {
  ScriptedUser user;
  user.chosenFile = temp_.file("vanished.txt");
  user.longName = "Minutes";
  importFreeFileCommand(user.hooks());
  // The message names the chosen path, and no record is added.
  EXPECT_EQ(reported_, (std::vector<std::string>{"The file " + temp_.file("vanished.txt") + " could not be opened."}));
  EXPECT_EQ(freeFileCount(), 0u);
}

TEST_F(FreeFileCommandsTest, ExportWritesTheChosenFile) {
  makeFreeFile("Letter", "Dear Sir\r");
  ASSERT_TRUE(scanFreeFiles());
  ScriptedUser user;
  user.chosenFile = temp_.file("letter.txt");
  exportFreeFileCommand(lineOf("Letter"), user.hooks());
  // Export asks with an empty pattern, and the CR from the free file is written as LF.
  EXPECT_EQ(user.asked, (std::vector<std::string>{"Export a Free File|"}));
  EXPECT_EQ(temp_.read("letter.txt"), "Dear Sir\n");
}

TEST_F(FreeFileCommandsTest, ExportOfAFileThatVanishedReportsBeforeAsking) {
  std::string name = makeFreeFile("Letter", "x");
  ASSERT_TRUE(scanFreeFiles());
  std::filesystem::remove(inFolder(name));
  ScriptedUser user;
  user.chosenFile = temp_.file("letter.txt");
  exportFreeFileCommand(lineOf("Letter"), user.hooks());
  // A missing free file is reported before any destination is asked for.
  EXPECT_TRUE(user.asked.empty());
  EXPECT_EQ(reported_, (std::vector<std::string>{"The file " + inFolder(name) + " could not be opened."}));
}

TEST_F(FreeFileCommandsTest, DeleteRemovesTheRecordsFile) {
  std::string name = makeFreeFile("Old", "x");
  ASSERT_TRUE(scanFreeFiles());
  EXPECT_TRUE(deleteFreeFileOf(lineOf("Old")));
  EXPECT_FALSE(std::filesystem::exists(inFolder(name)));
}

TEST_F(FreeFileCommandsTest, LongNameEntryIsRequiredBlankedAndCheckedForDuplicates) {
  makeFreeFile("Agenda", "x");
  ASSERT_TRUE(scanFreeFiles());
  struct Case {
    const char* name;
    std::string entry;
    LongNameCheck check;
    std::string cleaned;
  };
  // checkLongNameEntry may change entry in place: an unprintable character becomes a blank, and a
  // duplicate is found whatever its letter case.
  const Case cases[] = {
      {"empty", "", LongNameCheck::Required, ""},
      {"duplicate in other case", "AGENDA", LongNameCheck::Duplicate, "AGENDA"},
      {"new", "Agenda 2", LongNameCheck::Accepted, "Agenda 2"},
      {"unprintable blanked", "Ag\x01nda", LongNameCheck::Accepted, "Ag nda"},
  };
  for (const Case& c : cases) {
    std::string entry = c.entry;
    EXPECT_EQ(checkLongNameEntry(entry), c.check) << c.name;
    EXPECT_EQ(entry, c.cleaned) << c.name;
  }
}

}  // namespace
}  // namespace mivora::files
