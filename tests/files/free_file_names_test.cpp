/*
 * Checks how a free file gets its DOS name and its folder. The long name is walked into an
 * eight-plus-three name, a counter is worked in while that name is taken, and the folder sits
 * beside the data file. Pure functions are tested alone, and the fixture's folder serves the cases
 * that look at real files.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cpmsrc/string_ids.h"
#include "free_file_fixture.h"

namespace mivora::files {
namespace {

struct NameCase {
  const char* name;
  const char* longName;
  const char* dosName;
};

// Skipped characters are dropped, a leading dot goes, and the ninth kept character brings an
// automatic dot. For example, Meeting notes: 1992/93 keeps Meetingn, then the o after the
// automatic dot and the t and e make ote. A later dot is dropped, the extension stops at three, a
// trailing dot goes, and a name with nothing left becomes FREEFILE.TXT.
TEST(FreeFileDosName, WalksTheLongNameByTheEightThreeRules) {
  const NameCase cases[] = {
      {"space skipped, dot after eight, three after it", "Meeting notes: 1992/93", "Meetingn.ote"},
      {"leading dot dropped", ".profile", "profile"},
      {"only skipped characters", "/\\[]:<>|+=;,\" ?*", "FREEFILE.TXT"},
      {"empty", "", "FREEFILE.TXT"},
      {"explicit dot kept with case", "Report.txt", "Report.txt"},
      {"dot right after eight characters", "LONGNAME.TXT", "LONGNAME.TXT"},
      {"second dot dropped", "a.b.c.d", "a.bcd"},
      {"extension stops at three", "notes.textfile", "notes.tex"},
      {"trailing dot removed", "draft.", "draft"},
      {"dot only", "...", "FREEFILE.TXT"},
      {"ninth character starts the extension", "ABCDEFGHIJKL", "ABCDEFGH.IJK"},
      {"dot after an automatic dot is dropped", "ABCDEFGHI.J", "ABCDEFGH.IJ"},
      {"control characters skipped", "a\tb\rc\x01" "d", "abcd"},
      {"accented letters kept", "caf\x82", "caf\x82"},
      {"a path stays inside the folder", "../../etc/passwd", "etcpassw.d"},
  };
  // ../../etc/passwd loses its dots and slashes and comes out as etcpassw.d, so no path part
  // survives.
  for (const NameCase& c : cases) {
    EXPECT_EQ(dosNameFromLongName(c.longName), c.dosName) << c.name;
  }
}

// A takenCounters of -1 leaves even the plain name free. A value of n takes the plain name and
// counters 0 to n-1, so counter n is the expected result.
TEST(FreeFileDosName, CounterShortensTheBaseAndKeepsTheExtension) {
  struct CounterCase {
    const char* name;
    const char* plain;
    int takenCounters;  // counters in use besides the plain name
    const char* expected;
  };
  const CounterCase cases[] = {
      {"free plain name", "REPORT.TXT", -1, "REPORT.TXT"},
      {"first counter", "REPORT.TXT", 0, "REPORT0.TXT"},
      {"second counter", "REPORT.TXT", 1, "REPORT1.TXT"},
      {"eight-character base loses one", "LONGNAME.TXT", 0, "LONGNAM0.TXT"},
      {"two digits lose two", "LONGNAME.TXT", 10, "LONGNA10.TXT"},
      {"no extension", "NOTES", 0, "NOTES0"},
      {"short base not cut", "A.B", 100, "A100.B"},
  };
  for (const CounterCase& c : cases) {
    std::set<std::string> taken;
    if (c.takenCounters >= 0) taken.insert(c.plain);
    // Builds each taken name the way the counter does: the base cut to 8 minus the digit count,
    // then the digits, then the extension. For LONGNAME.TXT and counter 10, two digits leave
    // LONGNA, which gives LONGNA10.TXT.
    for (int i = 0; i < c.takenCounters; ++i) {
      std::string plain = c.plain;
      std::size_t dot = plain.find('.');
      std::string base = plain.substr(0, dot);
      std::string ext = dot == std::string::npos ? "" : plain.substr(dot);
      std::string digits = std::to_string(i);
      taken.insert(base.substr(0, std::min(base.size(), 8 - digits.size())) + digits + ext);
    }
    std::string name = uniqueDosName(c.plain, [&](std::string_view n) { return taken.count(std::string(n)) > 0; });
    EXPECT_EQ(name, c.expected) << c.name;
  }
}

TEST(FreeFileDosName, GivesUpAfterTheLastCounterWithTheLastNameTried) {
  startup::resetErrors();
  int tries = 0;
  // Every name is reported taken, so the plain name and then each counter is tried. The last
  // counter, 32765, has five digits and leaves three letters of the base, so LON32765.TXT becomes
  // the error's context while an empty name is returned.
  std::string name = uniqueDosName("LONGNAME.TXT", [&](std::string_view) {
    ++tries;
    return true;
  });
  EXPECT_EQ(name, "");
  EXPECT_EQ(tries, 1 + kUniqueNameTries);
  EXPECT_EQ(startup::takePending(true), rud::ERR_FREE_FILE_NO_UNIQUE_NAME);
  EXPECT_EQ(startup::pendingText(), "LON32765.TXT");
}

TEST(FreeFileDosName, PlainNamesOnly) {
  // Empty names, dot-only names and names holding a slash are not plain, but a name that only
  // starts with two dots, or that holds a blank, is.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "/etc/passwd"}) EXPECT_FALSE(isPlainFileName(bad)) << bad;
  for (const char* good : {"REPORT.TXT", "..a", "my notes.txt"}) EXPECT_TRUE(isPlainFileName(good)) << good;
}

using FreeFileNameInFolderTest = FreeFileTest;

TEST_F(FreeFileNameInFolderTest, NamesInTheFolderAreTakenWhateverTheirLetterCase) {
  putFile("report.txt", "x");
  putFile("REPORT0.TXT", "x");
  // The folder's names are compared without regard to letter case, so report.txt blocks REPORT.TXT
  // and the first free counter is 1.
  EXPECT_EQ(dosNameFor("REPORT.TXT", folder()), "REPORT1.TXT");
  EXPECT_EQ(dosNameFor("Other", folder()), "Other");
}

TEST_F(FreeFileNameInFolderTest, SameLongNameTwiceGivesTwoFiles) {
  std::string first = makeFreeFile("Quarterly report", "a");
  std::string second = makeFreeFile("Quarterly report", "b");
  // Quarterly report gives Quarterl, then the y after an automatic dot and the r and e once the
  // blank is skipped. The second file puts counter 0 in place of the base's last letter.
  EXPECT_EQ(first, "Quarterl.yre");
  EXPECT_EQ(second, "Quarter0.yre");
  EXPECT_EQ(readFile(first), "Name: Quarterly report Marked: N\na");
  EXPECT_EQ(readFile(second), "Name: Quarterly report Marked: N\nb");
}

struct DirectoryCase {
  const char* name;
  const char* dataFile;
  const char* folder;
};

TEST_F(FreeFileNameInFolderTest, FolderBesideTheDataFile) {
  // The folder is the data file's path with its last extension, if it has one, replaced by an
  // upper-case FRF, plus a slash.
  const DirectoryCase cases[] = {
      {"extension replaced", "SALES.DXA", "SALES.FRF/"},
      {"lower-case extension replaced", "sales.dxa", "sales.FRF/"},
      {"no extension", "SALES", "SALES.FRF/"},
      {"only the last extension", "q1.sales.DXA", "q1.sales.FRF/"},
  };
  for (const DirectoryCase& c : cases) {
    EXPECT_EQ(freeFileDirectoryFor(temp_.file(c.dataFile)), temp_.file(c.folder)) << c.name;
  }
}

TEST_F(FreeFileNameInFolderTest, FolderCopiedInLowerCaseIsUsed) {
  std::filesystem::create_directories(temp_.file("sales.frf"));
  // A folder that already exists in lower case is used instead of the upper-case one.
  EXPECT_EQ(freeFileDirectoryFor(temp_.file("sales.DXA")), temp_.file("sales.frf/"));
}

TEST_F(FreeFileNameInFolderTest, UntitledDataUsesTheCurrentFolder) {
  testing::ScopedCurrentDirectory here(temp_.path());
  std::string expected = std::filesystem::current_path().string() + "/MIV__TMP.FRF/";
  EXPECT_EQ(freeFileDirectoryFor(""), expected);
  useFreeFileDirectoryOf("");
  EXPECT_EQ(freeFileDirectory(), expected);
}

TEST_F(FreeFileNameInFolderTest, FolderFollowsTheDataFileName) {
  EXPECT_EQ(freeFileDirectory(), folder());
  useFreeFileDirectoryOf(temp_.file("OTHER.DXA"));
  EXPECT_EQ(freeFileDirectory(), temp_.file("OTHER.FRF/"));
}

TEST_F(FreeFileNameInFolderTest, FolderThatCannotBeMade) {
  struct Case {
    const char* name;
    std::string directory;
    int message;
    std::string context;
  };
  temp_.write("PLAIN.FRF", "a file in the folder's place");
  // One path part of 300 characters, and a path built past 4096 characters from 200-character
  // parts, are both reported with the same message text instead of a path.
  const std::string tooLong = temp_.path() + "/" + std::string(300, 'x') + ".FRF";
  std::string longPath = temp_.path();
  while (longPath.size() < 4096) longPath += "/" + std::string(200, 'z');
  const Case cases[] = {
      {"missing parent", temp_.file("no/such/SALES.FRF/"), rud::ERR_FREE_FILE_NO_DIRECTORY,
       temp_.file("no/such/SALES.FRF/")},
      {"a file in the way", temp_.file("PLAIN.FRF/"), rud::ERR_FREE_FILE_NO_DIRECTORY, temp_.file("PLAIN.FRF/")},
      {"name too long", tooLong + "/", rud::ERR_FREE_FILE_NO_DIRECTORY, "The path is longer than 64 characters."},
      {"path too long", longPath + "/", rud::ERR_FREE_FILE_NO_DIRECTORY, "The path is longer than 64 characters."},
  };
  for (const Case& c : cases) {
    startup::resetErrors();
    EXPECT_FALSE(ensureFreeFileDirectory(c.directory)) << c.name;
    EXPECT_EQ(startup::takePending(true), c.message) << c.name;
    // The context is the folder path cut to 128 characters.
    EXPECT_EQ(startup::pendingText(), c.context.substr(0, 128)) << c.name;
  }
}

}  // namespace
}  // namespace mivora::files
