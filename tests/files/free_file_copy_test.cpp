/*
 * Tests import and export of free file text, deleting free files, copying or moving a data file's
 * whole free file folder, renaming it with the data file, and copying single files for Save As. A
 * data file's free files live in a folder of the same name with .FRF, as SALES.DXA has SALES.FRF
 * and COPY.DXA gets COPY.FRF. All work happens in FreeFileTest's temporary folder; failures are
 * checked through the message left pending and its text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "free_file_fixture.h"

namespace mivora::files {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  // A missing folder gives an empty list instead of an exception, so a folder that was never made
  // or was removed can be checked.
  if (!fs::is_directory(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

using FreeFileImportExportTest = FreeFileTest;

TEST_F(FreeFileImportExportTest, ImportCopiesTheTextUnderANewHeader) {
  struct Case {
    const char* name;
    std::string source;
    std::string text;
  };
  // Only CR LF pairs become LF; a CR alone is kept. The 1500 plus 600 character case makes the
  // copy go past one block.
  const Case cases[] = {
      {"LF text as it is", "line one\nline two\n", "line one\nline two\n"},
      {"CR LF becomes LF", "line one\r\nline two\r\n", "line one\nline two\n"},
      {"lone CR stays", "a\rb", "a\rb"},
      {"more than one block", std::string(1500, 'x') + "\r\n" + std::string(600, 'y'),
       std::string(1500, 'x') + "\n" + std::string(600, 'y')},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    std::string source = temp_.write("source.txt", c.source);
    // Each import gets a name of its own, so the five cases leave five files, as counted after the
    // loop.
    std::optional<std::string> name = importFreeFile(source, "Imported");
    ASSERT_TRUE(name) << c.name;
    EXPECT_EQ(readFile(*name), "Name: Imported Marked: N\n" + c.text) << c.name;
  }
  EXPECT_EQ(namesIn(folder()).size(), std::size(cases)) << "each import is a file of its own";
}

TEST_F(FreeFileImportExportTest, ImportOfAMissingSourceMakesNoFile) {
  EXPECT_FALSE(importFreeFile(temp_.file("nothing.txt"), "Never"));
  EXPECT_EQ(startup::takePending(true), rud::ERR_FILE_OPEN);
  // The pending text names the source that could not be opened.
  EXPECT_EQ(startup::pendingText(), temp_.file("nothing.txt"));
  EXPECT_TRUE(namesIn(folder()).empty());
}

TEST_F(FreeFileImportExportTest, ExportWritesTheTextWithoutTheHeader) {
  struct Case {
    const char* name;
    std::string freeFile;
    std::string exported;
  };
  // Only a leading "Name: ... Marked: ..." header is dropped; without it all the text is exported,
  // and CR LF becomes LF either way.
  const Case cases[] = {
      {"with header", "Name: Letter Marked: Y\nDear Sir,\nthanks.\n", "Dear Sir,\nthanks.\n"},
      {"CR LF from DOS", "Name: Letter Marked: Y\r\nDear Sir,\r\nthanks.\r\n", "Dear Sir,\nthanks.\n"},
      {"no header: all of it", "Dear Sir,\n", "Dear Sir,\n"},
      {"longer than a block", "Name: L Marked: N\n" + std::string(2000, 'z'), std::string(2000, 'z')},
  };
  for (const Case& c : cases) {
    putFile("LETTER.TXT", c.freeFile);
    std::string destination = temp_.file("letter-out.txt");
    ASSERT_TRUE(exportFreeFile("LETTER.TXT", destination)) << c.name;
    EXPECT_EQ(temp_.read("letter-out.txt"), c.exported) << c.name;
  }
}

TEST_F(FreeFileImportExportTest, ExportOfAMissingFreeFileLeavesTheDestinationAlone) {
  temp_.write("out.txt", "previous");
  EXPECT_FALSE(exportFreeFile("GONE.TXT", temp_.file("out.txt")));
  EXPECT_EQ(startup::takePending(true), rud::ERR_FILE_OPEN);
  EXPECT_EQ(temp_.read("out.txt"), "previous");
}

TEST_F(FreeFileImportExportTest, ExportIntoAMissingFolderFails) {
  putFile("A.TXT", "Name: A Marked: N\ntext");
  // The missing folders are not made; the failure names the destination.
  EXPECT_FALSE(exportFreeFile("A.TXT", temp_.file("no/such/out.txt")));
  EXPECT_EQ(startup::takePending(true), rud::ERR_FILE_OPEN);
  EXPECT_EQ(startup::pendingText(), temp_.file("no/such/out.txt"));
}

using FreeFileDeleteTest = FreeFileTest;

TEST_F(FreeFileDeleteTest, DeletesOneFileAndCountsAMissingOneAsGone) {
  putFile("A.TXT", "a");
  putFile("B.TXT", "b");
  EXPECT_TRUE(deleteFreeFile("A.TXT"));
  // A name already gone counts as deleted, and neither call leaves a message pending.
  EXPECT_TRUE(deleteFreeFile("A.TXT"));
  EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{"B.TXT"}));
  EXPECT_EQ(startup::takePending(false), 0);
}

TEST_F(FreeFileDeleteTest, NamesThatLeaveTheFolderAreRefused) {
  temp_.write("VICTIM.TXT", "stays");
  putFile("A.TXT", "a");
  // A name that climbs out of the folder is refused before anything is removed.
  EXPECT_FALSE(deleteFreeFile("../VICTIM.TXT"));
  EXPECT_EQ(startup::takePending(true), rud::ERR_FILE_ACCESS);
  EXPECT_EQ(temp_.read("VICTIM.TXT"), "stays");
}

TEST_F(FreeFileDeleteTest, AFolderInThePlaceOfAFileCannotBeDeleted) {
  fs::create_directories(inFolder("DIR.TXT/inner"));
  EXPECT_FALSE(deleteFreeFile("DIR.TXT"));
  EXPECT_EQ(startup::takePending(true), rud::ERR_FILE_ACCESS);
  EXPECT_EQ(startup::pendingText(), inFolder("DIR.TXT"));
}

TEST_F(FreeFileDeleteTest, DeleteFreeFilesRemovesEveryFileAndTheFolder) {
  putFile("A.TXT", "a");
  putFile(".swap", "hidden too");
  // Free file data exists once the folder holds any file; after deleting there is none, and a
  // second delete still succeeds.
  EXPECT_TRUE(hasFreeFileData(dataFile_));
  EXPECT_TRUE(deleteFreeFiles(dataFile_));
  EXPECT_FALSE(fs::exists(folder()));
  EXPECT_FALSE(hasFreeFileData(dataFile_));
  EXPECT_TRUE(deleteFreeFiles(dataFile_)) << "nothing to delete is no failure";
}

using FreeFileCopyTest = FreeFileTest;

TEST_F(FreeFileCopyTest, CopyMakesNamesUniqueInTheTarget) {
  putFile("A.TXT", "new a");
  putFile("B.TXT", "new b");
  std::string target = temp_.file("OTHER.FRF/");
  fs::create_directories(target);
  temp_.write("OTHER.FRF/a.txt", "old a");
  ASSERT_TRUE(copyFreeFiles(folder(), target, false));
  // Names clash whatever their case: A.TXT meets a.txt in the target, so the copy becomes A0.TXT,
  // while B.TXT has no clash and keeps its name.
  EXPECT_EQ(namesIn(target), (std::vector<std::string>{"A0.TXT", "B.TXT", "a.txt"}));
  EXPECT_EQ(temp_.read("OTHER.FRF/A0.TXT"), "new a");
  EXPECT_EQ(temp_.read("OTHER.FRF/a.txt"), "old a");
  EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{"A.TXT", "B.TXT"})) << "a copy leaves the source";
}

TEST_F(FreeFileCopyTest, MoveEmptiesAndRemovesTheSource) {
  putFile("A.TXT", "a");
  std::string target = temp_.file("deeper/MOVED.FRF/");
  fs::create_directories(temp_.file("deeper"));
  // A move makes the MOVED.FRF folder inside the existing deeper folder and removes the emptied
  // source.
  ASSERT_TRUE(copyFreeFiles(folder(), target, true));
  EXPECT_FALSE(fs::exists(folder()));
  EXPECT_EQ(temp_.read("deeper/MOVED.FRF/A.TXT"), "a");
}

TEST_F(FreeFileCopyTest, CopyOntoItselfChangesNothing) {
  putFile("A.TXT", "a");
  // Copying a folder onto itself must not delete anything, even with move set.
  ASSERT_TRUE(copyFreeFiles(folder(), folder(), true));
  EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{"A.TXT"}));
}

TEST_F(FreeFileCopyTest, CopyIntoAFolderThatCannotBeMadeFails) {
  putFile("A.TXT", "a");
  EXPECT_FALSE(copyFreeFiles(folder(), temp_.file("no/such/X.FRF/"), true));
  // The target's parent folders are not made, so nothing is copied and the source keeps its file.
  EXPECT_EQ(startup::takePending(true), rud::ERR_FREE_FILE_NO_DIRECTORY);
  EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{"A.TXT"})) << "nothing moved is nothing lost";
}

TEST_F(FreeFileCopyTest, RenameInTheSameFolderRenamesTheFolder) {
  putFile("A.TXT", "a");
  // The canonical path is taken before the rename, because afterwards the folder no longer exists.
  fs::path before = fs::canonical(folder());
  // The folder follows the data file's name: SALES.DXA becoming RENAMED.DXA turns SALES.FRF into
  // RENAMED.FRF.
  ASSERT_TRUE(renameFreeFiles(dataFile_, temp_.file("RENAMED.DXA")));
  EXPECT_FALSE(fs::exists(before));
  EXPECT_EQ(temp_.read("RENAMED.FRF/A.TXT"), "a");
}

TEST_F(FreeFileCopyTest, RenameElsewhereMovesTheFiles) {
  putFile("A.TXT", "a");
  fs::create_directories(temp_.file("elsewhere"));
  ASSERT_TRUE(renameFreeFiles(dataFile_, temp_.file("elsewhere/SALES.DXA")));
  EXPECT_FALSE(fs::exists(folder()));
  EXPECT_EQ(temp_.read("elsewhere/SALES.FRF/A.TXT"), "a");
}

TEST_F(FreeFileCopyTest, RenameOntoExistingFreeFileDataMergesWithoutLoss) {
  putFile("A.TXT", "mine");
  fs::create_directories(temp_.file("OTHER.FRF"));
  temp_.write("OTHER.FRF/A.TXT", "theirs");
  ASSERT_TRUE(renameFreeFiles(dataFile_, temp_.file("OTHER.DXA")));
  // Merging keeps the target's file and gives the moved one the next free name, A0.TXT.
  EXPECT_EQ(temp_.read("OTHER.FRF/A.TXT"), "theirs");
  EXPECT_EQ(temp_.read("OTHER.FRF/A0.TXT"), "mine");
  EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(FreeFileCopyTest, RenameWithoutFreeFileDataDoesNothing) {
  // With no free file folder a rename succeeds and makes none.
  ASSERT_TRUE(renameFreeFiles(dataFile_, temp_.file("RENAMED.DXA")));
  EXPECT_FALSE(fs::exists(temp_.file("RENAMED.FRF")));
}

using FreeFileSaveAsTest = FreeFileTest;

TEST_F(FreeFileSaveAsTest, EachRecordsFileIsCopiedIntoTheNewFolder) {
  std::string a = makeFreeFile("Alpha", "a");
  std::string b = makeFreeFile("Beta", "b");
  std::string newFile = temp_.file("COPY.DXA");
  // Each call copies one record's file into the new data file's folder; the previous folder keeps
  // its files.
  ASSERT_TRUE(copyFreeFileForSave(a, newFile));
  ASSERT_TRUE(copyFreeFileForSave(b, newFile));
  EXPECT_EQ(temp_.read("COPY.FRF/" + a), readFile(a));
  EXPECT_EQ(temp_.read("COPY.FRF/" + b), readFile(b));
  EXPECT_EQ(namesIn(folder()).size(), 2u) << "the previous folder keeps its files";
}

TEST_F(FreeFileSaveAsTest, SavingUnderTheSameNameCopiesNothing) {
  std::string a = makeFreeFile("Alpha", "a");
  ASSERT_TRUE(copyFreeFileForSave(a, dataFile_));
  // A path spelled with "./" is still the same data file, so nothing is copied.
  ASSERT_TRUE(copyFreeFileForSave(a, temp_.file("./SALES.DXA")));
  EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{a}));
}

TEST_F(FreeFileSaveAsTest, AFileOfTheSameNameInTheNewFolderIsReplaced) {
  std::string a = makeFreeFile("Alpha", "new text");
  fs::create_directories(temp_.file("COPY.FRF"));
  temp_.write("COPY.FRF/" + a, "stale");
  ASSERT_EQ(temp_.read("COPY.FRF/" + a), "stale");
  ASSERT_TRUE(copyFreeFileForSave(a, temp_.file("COPY.DXA")));
  // An existing file of the same name in the new folder is replaced by the current text.
  EXPECT_EQ(temp_.read("COPY.FRF/" + a), readFile(a));
}

TEST_F(FreeFileSaveAsTest, UntitledFreeFilesAreCopiedFromTheTemporaryFolder) {
  testing::ScopedCurrentDirectory here(temp_.path());
  // An empty data file name uses the folder MIV__TMP.FRF in the current folder, which is set to
  // the temporary folder here.
  useFreeFileDirectoryOf("");
  std::string a = makeFreeFile("Received", "r");
  ASSERT_TRUE(copyFreeFileForSave(a, temp_.file("NAMED.DXA")));
  EXPECT_EQ(temp_.read("NAMED.FRF/" + a), temp_.read("MIV__TMP.FRF/" + a));
}

TEST_F(FreeFileSaveAsTest, MissingOrForeignFileMakesTheSaveFail) {
  makeFreeFile("Alpha", "a");
  temp_.write("SECRET.TXT", "elsewhere");
  struct Case {
    const char* name;
    const char* dosName;
    int message;
  };
  const Case cases[] = {
      {"missing file", "GONE.TXT", rud::ERR_FILE_OPEN},
      {"name outside the folder", "../SECRET.TXT", rud::ERR_FILE_OPEN},
  };
  for (const Case& c : cases) {
    // Errors are cleared before each case so a message from the previous case cannot be taken.
    startup::resetErrors();
    EXPECT_FALSE(copyFreeFileForSave(c.dosName, temp_.file("COPY.DXA"))) << c.name;
    EXPECT_EQ(startup::takePending(true), c.message) << c.name;
  }
  // A name that leaves the folder is not copied into the new one.
  EXPECT_FALSE(fs::exists(temp_.file("COPY.FRF/SECRET.TXT")));
}

}  // namespace
}  // namespace mivora::files
