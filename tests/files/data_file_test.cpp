// The data-file format on its own: header, record lines, escaping, limits.
#include "files/data_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpmsrc/string_ids.h"
#include "platform/paths.h"
#include "startup/errors.h"
#include "support/temp_dir.h"

namespace mivora::files {
namespace {

using mivora::testing::TempDir;

// The count line reads zero even in files that hold records, as the shape cases show.
constexpr std::string_view kHeader =
    "# QUILLMORE SOFTWARE DATA\r\n! MIVORA VANTO DEXA\r\n?Family and friends\r\n@ 000000\r\n";

// Errors are reset both before and after each test, so a pending message never carries over
// between tests.
class DataFileTest : public ::testing::Test {
 protected:
  DataFileTest() { startup::resetErrors(); }
  ~DataFileTest() override { startup::resetErrors(); }

  // Every record line of the file at path, read in order (status LINE_TOO_LONG
  // lines as a "<too long>" entry).
  std::vector<std::string> readAll(const std::string& path, std::string* description = nullptr) {
    std::vector<std::string> lines;
    // Returns nullptr for files without the signature; readAll then reports a single "<not
    // opened>" entry.
    std::unique_ptr<DataFile> file = DataFile::open(path, description);
    if (!file) return {"<not opened>"};
    RecordLine record;
    for (;;) {
      // LINE_END ends the loop. An over-long line is listed as "<too long>" and reading goes on,
      // because the reader has already skipped to the next line.
      int status = file->readRecordLine(record);
      if (status == LINE_END) break;
      if (status == LINE_TOO_LONG) {
        lines.push_back("<too long>");
        continue;
      }
      std::string entry;
      // Type and attributes come out as upper-case hex pairs, so ":0a1f" in a file lists as
      // "0A1F".
      appendHexPair(entry, record.typeNumber);
      appendHexPair(entry, record.attributes);
      lines.push_back(entry + " " + record.text);
    }
    return lines;
  }

  TempDir dir_;
};

struct EscapeCase {
  const char* name;
  std::string text;
  std::string escaped;
};

// Control bytes other than tab become a backslash and two upper-case hex digits, as does the
// backslash itself; tab, DEL and bytes above 0x7F pass through. Unescaping each result gives back
// the original text.
TEST_F(DataFileTest, EscapingWritesControlCharactersAndBackslashesAsHexPairs) {
  const std::vector<EscapeCase> cases = {
      {"plain", "Smith\t555-1234", "Smith\t555-1234"},
      {"memo line break", "Shopping\rbread\rmilk", "Shopping\\0Dbread\\0Dmilk"},
      {"backslash", "C:\\DOS", "C:\\5CDOS"},
      {"lone backslash at the end", "end\\", "end\\5C"},
      {"other controls", std::string("a\x01\x1F\nb", 5), "a\\01\\1F\\0Ab"},
      {"tab stays", "\t\t", "\t\t"},
      {"high and DEL bytes stay", "Caf\x82 \x7F", "Caf\x82 \x7F"},
  };
  for (const EscapeCase& c : cases) {
    EXPECT_EQ(escapeRecordText(c.text), c.escaped) << c.name;
    EXPECT_EQ(unescapeRecordText(c.escaped), c.text) << c.name;
  }
}

// Lower-case hex is read. A backslash not followed by two hex digits stays as it is, and a NUL,
// whether escaped or literal, ends the text there.
TEST_F(DataFileTest, UnescapingKeepsWhatIsNoEscapeAndReadsLowerCaseHex) {
  const std::vector<EscapeCase> cases = {
      {"lower-case CR", "a\rb", "a\\0db"},
      {"lower-case backslash", "\\", "\\5c"},
      {"backslash and one character", "ab\\5", "ab\\5"},
      {"backslash alone", "ab\\", "ab\\"},
      {"not hexadecimal", "\\ZZtop", "\\ZZtop"},
      {"half hexadecimal", "\\0Gx", "\\0Gx"},
      {"escaped NUL ends the text", "abc", "abc\\00def"},
      {"NUL as it stands ends the text too", "abc", std::string("abc\0d\\0Def", 10)},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(unescapeRecordText(c.escaped), c.text) << c.name;
}

// Lines are written as ":TTAA" plus escaped text with CRLF. The third text loses its trailing CR,
// empty fields and tab the way loading would drop them, and the count line becomes 000003 at
// close.
TEST_F(DataFileTest, WritesHeaderRecordLinesAndTheCountInCrLf) {
  std::string path = dir_.file("family.DXA");
  std::string description = "Family and friends";
  std::unique_ptr<DataFile> file = DataFile::create(path, description);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->writeRecordLine("Smith\t555-1234", 0x00, 0x00), LINE_RECORD);
  EXPECT_EQ(file->writeRecordLine("Call\rback", 0x02, 0x01), LINE_RECORD);
  // Written as reading stores it: no empty fields or line breaks at the ends.
  EXPECT_EQ(file->writeRecordLine("Renew passport\r\t\t2026-07-01\t", 0x06, 0x00), LINE_RECORD);
  EXPECT_EQ(file->recordCount(), 3);
  // Nothing is at the target until the file is complete.
  EXPECT_FALSE(platform::pathExists(path));
  ASSERT_TRUE(file->close());
  EXPECT_EQ(dir_.read("family.DXA"),
            "# QUILLMORE SOFTWARE DATA\r\n! MIVORA VANTO DEXA\r\n?Family and friends\r\n@ 000003\r\n"
            ":0000Smith\t555-1234\r\n"
            ":0201Call\\0Dback\r\n"
            ":0600Renew passport\t\t2026-07-01\r\n");
  EXPECT_EQ(startup::takePending(true), 0);
}

// create() without a description writes an empty "?" line. Forty-two records give the count line
// "@ 000042", which open() reads back as recordCount().
TEST_F(DataFileTest, CountLineHoldsTheRecordsWrittenAndReadsBack) {
  std::string path = dir_.file("count.DXA");
  std::unique_ptr<DataFile> file = DataFile::create(path);
  ASSERT_NE(file, nullptr);
  for (int i = 0; i < 42; ++i) file->writeRecordLine("Memo " + std::to_string(i), 0x02, 0);
  ASSERT_TRUE(file->close());
  std::string bytes = dir_.read("count.DXA");
  EXPECT_NE(bytes.find("\r\n?\r\n@ 000042\r\n:0200Memo 0\r\n"), std::string::npos);
  std::unique_ptr<DataFile> again = DataFile::open(path);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->recordCount(), 42);
}

// A longer description is cut to 80 characters, and text from the first line break on is dropped;
// checkDataFile overwrites "unchanged" with what was written.
TEST_F(DataFileTest, DescriptionIsWrittenAsOneLineOfAtMost80Characters) {
  struct Case {
    const char* name;
    std::string given;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"empty", "", ""},
      {"90 characters", std::string(90, 'd'), std::string(80, 'd')},
      {"line break", "first\r\nsecond", "first"},
  };
  for (const Case& c : cases) {
    std::string path = dir_.file("described.DXA");
    std::unique_ptr<DataFile> file = DataFile::create(path, c.given);
    ASSERT_NE(file, nullptr) << c.name;
    ASSERT_TRUE(file->close()) << c.name;
    std::string description = "unchanged";
    EXPECT_TRUE(checkDataFile(path, &description)) << c.name;
    EXPECT_EQ(description, c.written) << c.name;
  }
}

// The signature line must match exactly, in upper case and with a line end. LF-only files are
// accepted, and the second line may be missing or different. With no count line, recordCount() is
// -1, and other lines are skipped. In every case checkDataFile agrees with open().
TEST_F(DataFileTest, HeaderIsReadFromFilesOfEveryKnownShape) {
  struct Case {
    const char* name;
    std::string bytes;
    bool opens;
    std::string description;
    long count;
    std::vector<std::string> records;
  };
  const std::vector<Case> cases = {
      {"as written", std::string(kHeader) + ":0000Smith\r\n", true, "Family and friends", 0, {"0000 Smith"}},
      {"LF line ends",
       "# QUILLMORE SOFTWARE DATA\n! MIVORA VANTO DEXA\n?Notes\n@ 000001\n:0200Memo\n",
       true,
       "Notes",
       1,
       {"0200 Memo"}},
      {"second line missing",
       "# QUILLMORE SOFTWARE DATA\r\n?Old\r\n@ 000001\r\n:0200Memo\r\n",
       true,
       "Old",
       1,
       {"0200 Memo"}},
      {"other second line",
       "# QUILLMORE SOFTWARE DATA\r\n! SOMETHING ELSE\r\n?X\r\n:0200Memo\r\n",
       true,
       "X",
       -1,
       {"0200 Memo"}},
      {"no count line", "# QUILLMORE SOFTWARE DATA\r\n?X\r\n:0200Memo\r\n", true, "X", -1, {"0200 Memo"}},
      {"description of 90 characters",
       "# QUILLMORE SOFTWARE DATA\r\n?" + std::string(90, 'x') + "\r\n",
       true,
       std::string(80, 'x'),
       -1,
       {}},
      {"header only", std::string(kHeader), true, "Family and friends", 0, {}},
      {"last line without line end", std::string(kHeader) + ":0200Memo", true, "Family and friends", 0, {"0200 Memo"}},
      {"other lines passed over",
       std::string(kHeader) + "\r\nnote\r\n:0200A\r\n;comment\r\n:0200B\r\n",
       true,
       "Family and friends",
       0,
       {"0200 A", "0200 B"}},
      {"signature different", "# QUILLMORE SOFTWARE DATA!\r\n:0200Memo\r\n", false, "", 0, {"<not opened>"}},
      {"signature in lower case", "# quillmore software data\r\n", false, "", 0, {"<not opened>"}},
      {"signature without line end", "# QUILLMORE SOFTWARE DATA", false, "", 0, {"<not opened>"}},
      {"empty file", "", false, "", 0, {"<not opened>"}},
      {"text file", "Dear Sir,\r\n", false, "", 0, {"<not opened>"}},
  };
  for (const Case& c : cases) {
    std::string path = dir_.write("shape.DXA", c.bytes);
    std::string description = "unchanged";
    std::unique_ptr<DataFile> file = DataFile::open(path, &description);
    ASSERT_EQ(file != nullptr, c.opens) << c.name;
    // A file that is not a data file is for the caller to name.
    EXPECT_EQ(startup::takePending(true), 0) << c.name;
    if (file) {
      EXPECT_EQ(description, c.description) << c.name;
      EXPECT_EQ(file->recordCount(), c.count) << c.name;
    }
    EXPECT_EQ(readAll(path), c.records) << c.name;
    EXPECT_EQ(checkDataFile(path), c.opens) << c.name;
  }
}

// Hex pairs are read in either case. A type that is not hex reads as FF and bad attributes as 00,
// and a line without an attribute pair reads as attributes 00 with empty text. A trailing lone
// backslash stays, and a NUL cuts the text.
TEST_F(DataFileTest, RecordLinesReadTypeAttributesAndText) {
  std::string bytes = std::string(kHeader) +
                      ":0601Pay rent\t*\t2026-07-01\r\n"  // marked to-do
                      ":0a1fLower case pairs\r\n"
                      ":0G00Type not hexadecimal\r\n"
                      ":00ZZAttributes not hexadecimal\r\n"
                      ":02\r\n"    // no attribute pair
                      ":0200\r\n"  // empty text
                      ":0200Back\\5Cslash and \\0Dbreak\\\r\n" +
                      // A NUL in the line ends the text, so that it saves and reads back the same.
                      std::string(":0200M\0\0\0\x04\r\n", 12);
  std::string path = dir_.write("lines.DXA", bytes);
  EXPECT_EQ(readAll(path), (std::vector<std::string>{
                               "0601 Pay rent\t*\t2026-07-01",
                               "0A1F Lower case pairs",
                               "FF00 Type not hexadecimal",
                               "0000 Attributes not hexadecimal",
                               "0200 ",
                               "0200 ",
                               "0200 Back\\slash and \rbreak\\",
                               "0200 M",
                           }));
}

// Two limits apply: kMaxEscapedText characters of escaped text per line, and kMaxRecordText bytes
// once unescaped. A line breaking either is reported once and skipped to its line end, so
// ":0200smuggled" inside it is never read, and an LF-only line after it still reads.
TEST_F(DataFileTest, OverLongLinesAreSkippedWholeAndTheNextLineStillReads) {
  std::string fits(kMaxEscapedText, 'a');
  std::string tooLong(kMaxEscapedText + 1, 'a');
  // The rest of an over-long line must not read as a record of its own.
  std::string tooLongWithRecordInside = std::string(kMaxEscapedText, 'b') + ":0200smuggled";
  std::string text448(kMaxRecordText, 'c');
  std::string text449(kMaxRecordText + 1, 'c');
  // 448 bytes of text take 1344 characters escaped: still within the line.
  std::string escaped448Text;
  // Each "\0D" is three characters, so kMaxRecordText CRs fill three times that in the line and
  // still fit both limits.
  for (std::size_t i = 0; i < kMaxRecordText; ++i) escaped448Text += "\\0D";
  std::string bytes = std::string(kHeader) + ":0200" + text448 + "\r\n" + ":0200" + text449 + "\r\n" + ":0200" +
                      escaped448Text + "\r\n" + ":0200" + fits + "\r\n" + ":0200" + tooLong + "\r\n" + ":0200" +
                      tooLongWithRecordInside + "\r\n" + ":0200after\n";
  std::string path = dir_.write("long.DXA", bytes);
  EXPECT_EQ(readAll(path), (std::vector<std::string>{
                               "0200 " + text448,
                               "<too long>",
                               "0200 " + std::string(kMaxRecordText, '\r'),
                               "<too long>",  // 1345 characters fit the line but not the text limit
                               "<too long>",
                               "<too long>",
                               "0200 after",
                           }));
}

// Lengths vary with i % 300 so that some CRLF pairs straddle a read block edge. The lone CR before
// "X" in each line must stay part of the text.
TEST_F(DataFileTest, CrLfAcrossReadBlocksAndLoneCrsInsideLines) {
  // Lines long enough that some line end falls on the edge of a read block.
  std::string bytes(kHeader);
  std::vector<std::string> expected;
  for (int i = 0; i < 400; ++i) {
    std::string text = std::to_string(i) + std::string(static_cast<std::size_t>(i % 300), 'm') + "\rX";
    bytes += ":0200" + text + "\r\n";
    expected.push_back("0200 " + text);
  }
  std::string path = dir_.write("blocks.DXA", bytes);
  EXPECT_EQ(readAll(path), expected);
}

// Opening a missing file or creating in a missing folder returns nullptr and leaves ERR_FILE_OPEN
// pending, with the path as its text.
TEST_F(DataFileTest, FileThatCannotBeOpenedLeavesMessage105WithItsPath) {
  std::string missing = dir_.file("missing.DXA");
  EXPECT_EQ(DataFile::open(missing), nullptr);
  EXPECT_EQ(startup::takePending(true), rud::ERR_FILE_OPEN);
  EXPECT_EQ(startup::pendingText(), missing);

  std::string noFolder = dir_.file("no/such/folder.DXA");
  EXPECT_EQ(DataFile::create(noFolder), nullptr);
  EXPECT_EQ(startup::takePending(true), rud::ERR_FILE_OPEN);
  EXPECT_EQ(startup::pendingText(), noFolder);
}

// After abandon(), close() returns false. Dropping an open file without close() also leaves the
// previous file whole, which still reads as its single record.
TEST_F(DataFileTest, AbandonedOrUnclosedWriteLeavesThePreviousFileWhole) {
  std::string previous = std::string(kHeader) + ":0200kept\r\n";
  std::string path = dir_.write("keep.DXA", previous);
  {
    std::unique_ptr<DataFile> file = DataFile::create(path);
    ASSERT_NE(file, nullptr);
    file->writeRecordLine("new", 0x02, 0);
    file->abandon();
    EXPECT_FALSE(file->close());
  }
  {
    std::unique_ptr<DataFile> file = DataFile::create(path);
    ASSERT_NE(file, nullptr);
    file->writeRecordLine("new", 0x02, 0);
  }  // gone without close
  EXPECT_EQ(dir_.read("keep.DXA"), previous);
  EXPECT_EQ(readAll(path).size(), 1u);
}

}  // namespace
}  // namespace mivora::files
