// Other programs started from Mivora: the spreadsheet, Translate's data file
// and the free-file editor.
#include "app/programs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/command_hooks.h"
#include "app_fixture.h"
#include "cpmsrc/commands.h"
#include "settings/options.h"

namespace mivora::app::test {
namespace {

using namespace settings;

// Passed to look() as its wait, so each message box is captured after it has been drawn.
constexpr std::int64_t kSettled = 300;

// Writes a /bin/sh script and marks it executable so it can be named as a program; the stream is a
// temporary, so the file is closed before chmod runs.
void writeScript(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  ::chmod(path.c_str(), 0755);
}

// Returns the whole file as one string; a file that cannot be opened reads as empty.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Adds to AppFixture a way to place the sample in a folder of any name and a bounds-checked search
// of the captured screens.
class ProgramsTest : public AppFixture {
 protected:
  // The sample data file with its free files, in folder (made here).
  std::string copySampleInto(const std::string& folder) {
    // The sample's free-file folder is moved along with the data file, so both stay side by side
    // in the new folder.
    const std::string sample = copySample();
    std::filesystem::create_directories(folder);
    std::filesystem::rename(sample, folder + "/sample.DXA");
    std::filesystem::rename(dir.file("sample.FRF"), folder + "/sample.FRF");
    return folder + "/sample.DXA";
  }
  // Checks n first, so a capture that never happened counts as not containing the text instead of
  // reading past the end.
  bool lookHas(std::size_t n, std::string_view text) const {
    return n < looks().size() && looks()[n].find(text) != std::string::npos;
  }
};

// Each look and its Enter are scheduled before the command, so the first box is captured and
// dismissed before the second appears.
TEST_F(ProgramsTest, ASpreadsheetThatCannotBeFoundIsReportedAndThenWhereToGetIt) {
  optSetText(OPT_SPREADSHEET, "no-such-sheet-program");
  look(kSettled);
  ui.key(kEnter, 0, 50);
  look(kSettled);
  ui.key(kEnter, 0, 50);
  command(rud::FN_SPREADSHEET);
  ASSERT_EQ(looks().size(), 2u);
  EXPECT_TRUE(lookHas(0, "Attempt to start another program failed.")) << looks()[0];
  EXPECT_TRUE(lookHas(0, "Error: No such file or directory.")) << looks()[0];
  EXPECT_TRUE(lookHas(0, "Program: 'no-such-sheet-program'")) << looks()[0];
  EXPECT_TRUE(lookHas(1, "The spreadsheet program is separate from Mivora.")) << looks()[1];
}

// The script edits the open data file behind the program's back; switching to the phone view must
// then show the new name and not the old one.
TEST_F(ProgramsTest, ASpreadsheetThatRunsShowsNothingAndADataFileItChangedIsReadAgain) {
  const std::string data = copySample();
  openFile(data);
  // The program rewrites one name in the data file, as a translator might.
  const std::string script = dir.file("sheet.sh");
  writeScript(script, "sed -i 's/Abernathy, Clara/Zimmermann, Cara/' '" + data + "'\n");
  optSetText(OPT_SPREADSHEET, script);
  command(rud::FN_SPREADSHEET);
  EXPECT_TRUE(looks().empty());
  EXPECT_NE(readFile(data).find("Zimmermann, Cara"), std::string::npos);
  command(rud::FN_PHONE);
  EXPECT_TRUE(screenHas("Zimmermann, Cara")) << screen();
  EXPECT_FALSE(screenHas("Abernathy, Clara"));
}

// Space, quotes and a command substitution in the folder name would split the path or create "x"
// if it passed through a shell.
TEST_F(ProgramsTest, TheFreeFileEditorGetsThePathAsOneArgumentWhateverTheFolderIsNamed) {
  const std::string folder = dir.file("d $(touch x) 'q\"");
  const std::string data = copySampleInto(folder);
  openFile(data);
  const std::string editor = dir.file("ed.sh");
  // The script records its argument count and second argument, then appends a line to the file it
  // was given.
  writeScript(editor, "echo \"$#\" > '" + dir.file("count") + "'\necho \"$2\" >> '" + dir.file("count") + "'\nprintf 'Fragile items marked.\\n' >> \"$2\"\n");
  // The option is split into words, so "--" arrives as the first argument and the path as the
  // second, giving a count of 2.
  optSetText(OPT_EDITOR, editor + " --");  // the option's own word comes first
  command(rud::FN_FREEFILE);
  // Enter opens the file under the list's cursor, PACKING.TXT as the expected output shows.
  ui.key(kEnter, 0, 50);
  ui.runUntilIdle();
  EXPECT_EQ(readFile(dir.file("count")), "2\n" + folder + "/sample.FRF/PACKING.TXT\n") << "-- and the path";
  EXPECT_NE(readFile(folder + "/sample.FRF/PACKING.TXT").find("Fragile items marked."), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("x")));
  EXPECT_FALSE(std::filesystem::exists("x"));
  // The list shows the file's new size.
  const auto size = std::filesystem::file_size(folder + "/sample.FRF/PACKING.TXT");
  EXPECT_TRUE(screenHas(std::to_string(size))) << screen();
}

// Fallback order: the option's program first, then VISUAL, then EDITOR; an option with arguments
// that is found is kept and split.
TEST_F(ProgramsTest, AnEditorOptionThatCannotBeFoundGivesWayToVisualThenEditor) {
  const std::string visual = dir.file("visual.sh");
  const std::string editorVar = dir.file("editor.sh");
  writeScript(visual, "");
  writeScript(editorVar, "");
  optSetText(OPT_EDITOR, "no-such-editor");
  ::setenv("VISUAL", visual.c_str(), 1);
  ::setenv("EDITOR", editorVar.c_str(), 1);
  EXPECT_EQ(freeFileEditorCommand(), std::vector<std::string>{visual});
  ::unsetenv("VISUAL");
  EXPECT_EQ(freeFileEditorCommand(), std::vector<std::string>{editorVar});
  optSetText(OPT_EDITOR, editorVar + " -n");
  EXPECT_EQ(freeFileEditorCommand(), (std::vector<std::string>{editorVar, "-n"}));
  ::unsetenv("EDITOR");
}

}  // namespace
}  // namespace mivora::app::test
