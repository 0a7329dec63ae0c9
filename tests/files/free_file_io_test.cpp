/*
 * Checks the Free File format both ways: the header line parser and builder alone, then
 * FreeFileReader and FreeFileWriter against real files in the fixture's folder. On disk a file is
 * one header line ending in LF, then text with LF line ends; in memory the same text uses CR line
 * ends. Reader tests write raw bytes and check what open and readText return, and writer tests
 * check the bytes found after close.
 */
#include <gtest/gtest.h>

#include <string>

#include "cpmsrc/string_ids.h"
#include "free_file_fixture.h"

namespace mivora::files {
namespace {

struct HeaderCase {
  const char* name;
  const char* line;
  bool found;
  const char* longName;
  bool marked;
};

TEST(FreeFileHeader, ReadsNameAndMark) {
  // The Name: label is matched with its letter case and may come after Marked:. Blanks and TABs
  // around the name go, an inner TAB or unprintable byte becomes a space, and the name is cut to
  // 39 characters before trailing blanks are trimmed: in the second cut case, 38 digits, two
  // blanks and X are cut to the digits plus one blank, which leaves the 38 digits.
  const HeaderCase cases[] = {
      {"as written", "Name: Budget 1993 Marked: Y\n", true, "Budget 1993", true},
      {"not marked", "Name: Budget Marked: N\n", true, "Budget", false},
      {"CR LF line end", "Name: Budget Marked: y\r\n", true, "Budget", true},
      {"no mark", "Name: Budget   \n", true, "Budget", false},
      {"no mark, CR LF", "Name: Budget\r\n", true, "Budget", false},
      {"blanks and TABs around", "Name:\t  Two\twords \t Marked:\t y", true, "Two words", true},
      {"mark other than Y", "Name: X Marked: yes-ish", true, "X", true},
      {"mark N", "Name: X Marked: Nope", true, "X", false},
      {"cut to 39", "Name: 123456789012345678901234567890123456789XYZ Marked: N", true,
       "123456789012345678901234567890123456789", false},
      {"cut then trailing blanks go", "Name: 12345678901234567890123456789012345678  X", true,
       "12345678901234567890123456789012345678", false},
      {"unprintable blanked", "Name: a\x01" "b Marked: N", true, "a b", false},
      {"no name", "Dear Sir, Marked: Y\n", false, "", true},
      {"lower-case label is text", "name: X\n", false, "", false},
      {"mark before name", "Marked: Y Name: After", true, "After", true},
  };
  for (const HeaderCase& c : cases) {
    FreeFileHeader h = parseHeaderLine(c.line);
    EXPECT_EQ(h.found, c.found) << c.name;
    EXPECT_EQ(h.longName, c.longName) << c.name;
    EXPECT_EQ(h.marked, c.marked) << c.name;
  }
}

TEST(FreeFileHeader, WrittenAsNameAndMarkWithLineFeed) {
  EXPECT_EQ(headerLine("Budget 1993", true), "Name: Budget 1993 Marked: Y\n");
  EXPECT_EQ(headerLine("Budget", false), "Name: Budget Marked: N\n");
  // The builder makes the same 39-character cut, so 45 letters come out as 39.
  EXPECT_EQ(headerLine(std::string(45, 'n'), false), "Name: " + std::string(39, 'n') + " Marked: N\n");
  FreeFileHeader back = parseHeaderLine(headerLine("Round trip", true));
  EXPECT_TRUE(back.found);
  EXPECT_EQ(back.longName, "Round trip");
  EXPECT_TRUE(back.marked);
}

using FreeFileIoTest = FreeFileTest;

// makeFreeFile passes CR-separated text. On disk each CR after the header is an LF, and reading
// brings the CRs back, the empty line included.
TEST_F(FreeFileIoTest, TextIsWrittenWithLineFeedsAndReadBackWithCarriageReturns) {
  std::string name = makeFreeFile("Shopping", "milk\rbread\r\rtea", true);
  EXPECT_EQ(readFile(name), "Name: Shopping Marked: Y\nmilk\nbread\n\ntea");
  FreeFileReader reader;
  ASSERT_EQ(reader.open(name), FREE_OK);
  EXPECT_EQ(reader.longName(), "Shopping");
  EXPECT_TRUE(reader.marked());
  EXPECT_EQ(reader.readText(1000), "milk\rbread\r\rtea");
  EXPECT_TRUE(reader.atEnd());
}

TEST_F(FreeFileIoTest, ReadingTurnsLineEndsTabsAndUnprintablesIntoWhatTheOrganizerShows) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  // Only the CR of a CR LF pair is dropped, so CR CR LF keeps one CR and a lone CR stays. A TAB,
  // 0x01 and 0x7F each become one space, while 0x15 is expected to come through unchanged.
  const Case cases[] = {
      {"LF", "Name: n Marked: N\na\nb\n", "a\rb\r"},
      {"CR LF", "Name: n Marked: N\r\na\r\nb\r\n", "a\rb\r"},
      {"lone CR", "Name: n Marked: N\na\rb", "a\rb"},
      {"CR CR LF", "Name: n Marked: N\na\r\r\nb", "a\r\rb"},
      {"TAB", "Name: n Marked: N\na\tb", "a b"},
      {"unprintable", "Name: n Marked: N\na\x01\x7F" "b", "a  b"},
      {"0x15 kept", "Name: n Marked: N\n\x15", "\x15"},
  };
  for (const Case& c : cases) {
    putFile("T.TXT", c.bytes);
    FreeFileReader reader;
    ASSERT_EQ(reader.open("T.TXT"), FREE_OK) << c.name;
    EXPECT_EQ(reader.readText(1000), c.text) << c.name;
  }
}

TEST_F(FreeFileIoTest, BlocksOfTextSplitNothingAcrossALineEnd) {
  putFile("T.TXT", "Name: n Marked: N\r\nab\r\ncd\r\n");
  FreeFileReader reader;
  ASSERT_EQ(reader.open("T.TXT"), FREE_OK);
  std::string whole;
  // Each call asks for at most three characters. A block may be shorter but is never empty before
  // atEnd, and no CR LF on disk is split between blocks, so the blocks join to the same text as
  // one read.
  while (!reader.atEnd()) {
    std::string block = reader.readText(3);
    ASSERT_FALSE(block.empty());
    EXPECT_LE(block.size(), 3u);
    whole += block;
  }
  EXPECT_EQ(whole, "ab\rcd\r");
}

TEST_F(FreeFileIoTest, ABlockIsReadAgainFromItsPosition) {
  putFile("T.TXT", "Name: n Marked: N\n0123456789");
  FreeFileReader reader;
  ASSERT_EQ(reader.open("T.TXT"), FREE_OK);
  EXPECT_EQ(reader.readText(4), "0123");
  // The position after the first block is where the second begins, so seeking back there repeats
  // the second block.
  long before = reader.position();
  EXPECT_EQ(reader.readText(4), "4567");
  ASSERT_TRUE(reader.seek(before));
  EXPECT_EQ(reader.readText(4), "4567");
}

TEST_F(FreeFileIoTest, FileWithoutHeaderIsAllTextUnderItsOwnName) {
  putFile("notes.txt", "Dear Sir,\nthanks.\n");
  FreeFileReader reader;
  // Without a header, open returns FREE_NO_HEADER rather than failing: the file name stands in as
  // the long name, the mark is off and the first line is read as text.
  ASSERT_EQ(reader.open("notes.txt"), FREE_NO_HEADER);
  EXPECT_EQ(reader.longName(), "notes.txt");
  EXPECT_FALSE(reader.marked());
  EXPECT_EQ(reader.readText(1000), "Dear Sir,\rthanks.\r");
}

TEST_F(FreeFileIoTest, EmptyFileHasNoHeader) {
  putFile("EMPTY", "");
  FreeFileReader reader;
  ASSERT_EQ(reader.open("EMPTY"), FREE_NO_HEADER);
  EXPECT_EQ(reader.longName(), "EMPTY");
  EXPECT_EQ(reader.readText(10), "");
}

TEST_F(FreeFileIoTest, OverlongHeaderLineIsSkippedWhole) {
  // The header line runs on past 100 blanks before its LF. The name still comes from its start,
  // and the text starts after that LF.
  putFile("LONG.TXT", "Name: Long one Marked: Y" + std::string(100, ' ') + "tail\nbody");
  FreeFileReader reader;
  ASSERT_EQ(reader.open("LONG.TXT"), FREE_OK);
  EXPECT_EQ(reader.longName(), "Long one");
  EXPECT_EQ(reader.readText(100), "body");
}

TEST_F(FreeFileIoTest, EmptyNameInHeaderFallsBackToTheFileName) {
  putFile("BLANK.TXT", "Name:   Marked: Y\nbody");
  FreeFileReader reader;
  ASSERT_EQ(reader.open("BLANK.TXT"), FREE_OK);
  // A blank name falls back to the file name, yet the mark on that line is kept.
  EXPECT_EQ(reader.longName(), "BLANK.TXT");
  EXPECT_TRUE(reader.marked());
  EXPECT_EQ(reader.readText(100), "body");
}

TEST_F(FreeFileIoTest, MissingFileIsReportedWithItsPath) {
  // An absent file, a name that climbs out of the folder and an empty name all give FREE_MISSING
  // and ERR_FILE_OPEN, with the folder path followed by the name as context.
  for (const char* name : {"GONE.TXT", "../SALES.DXA", ""}) {
    startup::resetErrors();
    FreeFileReader reader;
    EXPECT_EQ(reader.open(name), FREE_MISSING) << name;
    EXPECT_EQ(startup::takePending(true), rud::ERR_FILE_OPEN) << name;
    EXPECT_EQ(startup::pendingText(), inFolder(name)) << name;
  }
}

TEST_F(FreeFileIoTest, CreateMakesTheFolderWhenMissing) {
  ASSERT_FALSE(std::filesystem::exists(folder()));
  std::string name = makeFreeFile("First", "x");
  EXPECT_TRUE(std::filesystem::is_directory(folder()));
  EXPECT_EQ(readFile(name), "Name: First Marked: N\nx");
}

TEST_F(FreeFileIoTest, GivenDosNameIsMadeUniqueUnlessReplacing) {
  putFile("KEEP.TXT", "old");
  FreeFileWriter writer;
  ASSERT_EQ(writer.create("Kept", "KEEP.TXT", false, false), FREE_OK);
  ASSERT_TRUE(writer.close());
  // Without the replace flag, a DOS name that is already taken gets a counter and the existing
  // file stays as it was.
  EXPECT_EQ(writer.dosName(), "KEEP0.TXT");
  EXPECT_EQ(readFile("KEEP.TXT"), "old");

  // The writer is reused after close. With the last argument true it writes over KEEP.TXT, and the
  // third argument sets the mark.
  ASSERT_EQ(writer.create("Replaced", "KEEP.TXT", true, true), FREE_OK);
  ASSERT_TRUE(writer.writeText("new"));
  ASSERT_TRUE(writer.close());
  EXPECT_EQ(readFile("KEEP.TXT"), "Name: Replaced Marked: Y\nnew");
}

TEST_F(FreeFileIoTest, AFileNotClosedLeavesNothingBehind) {
  putFile("KEEP.TXT", "old");
  {
    FreeFileWriter writer;
    ASSERT_EQ(writer.create("Replaced", "KEEP.TXT", false, true), FREE_OK);
    ASSERT_TRUE(writer.writeText("half"));
  }
  {
    FreeFileWriter writer;
    ASSERT_EQ(writer.create("Brand new", {}, false, false), FREE_OK);
    writer.abandon();
  }
  EXPECT_EQ(readFile("KEEP.TXT"), "old");
  // A writer destroyed before close and one that is abandoned both leave no trace, so the folder
  // still holds only KEEP.TXT and no staged file.
  auto entries = std::distance(std::filesystem::directory_iterator(folder()), std::filesystem::directory_iterator());
  EXPECT_EQ(entries, 1);
}

TEST_F(FreeFileIoTest, CopiedBytesLoseOnlyTheCarriageReturnOfCrLf) {
  FreeFileWriter writer;
  ASSERT_EQ(writer.create("Copy", {}, false, false), FREE_OK);
  // The CR of the first CR LF ends one block, its LF begins the next.
  ASSERT_TRUE(writer.writeBytes("a\r"));
  // The CRs after b and c have no LF after them, so they are copied as they are.
  ASSERT_TRUE(writer.writeBytes("\nb\rc\r"));
  ASSERT_TRUE(writer.close());
  EXPECT_EQ(readFile(writer.dosName()), "Name: Copy Marked: N\na\nb\rc\r");
}

}  // namespace
}  // namespace mivora::files
