// CSV as RFC 4180 has it, and CSV files of one record type each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/csv_table.h"
#include "convert/format_entries.h"
#include "convert/record_text.h"
#include "store/store_fixture.h"

namespace mivora::diruru::convert {
namespace {

using store::testing::fields;

// Lines may end in CR LF or LF, with or without a last line end. A blank line is one row of one
// empty field, and the leading UTF-8 byte order mark is dropped. A quote starts quoting only at
// the start of a field, so 5" disk keeps its quote. An open quote runs to the end of the input,
// taking the CR LF into the field.
TEST(CsvTable, ReadsQuotedFieldsLineEndsAndByteOrderMark) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<CsvRow> rows;
    bool unterminated = false;
  };
  const std::vector<Case> cases = {
      {"CR LF rows", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"LF rows, no final line end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"empty fields", ",a,,\r\n", {{"", "a", "", ""}}},
      {"quotes, commas and line ends inside quotes", "\"x, \"\"y\"\"\r\nz\",w\r\n", {{"x, \"y\"\r\nz", "w"}}},
      {"a quote inside an unquoted field stays", "5\" disk,b\r\n", {{"5\" disk", "b"}}},
      {"byte order mark", "\xEF\xBB\xBFName\r\n", {{"Name"}}},
      {"blank line", "a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}},
      {"unterminated quote", "a,\"bc\r\n", {{"a", "bc\r\n"}}, true},
  };
  for (const Case& c : cases) {
    CsvTable table = readCsv(c.input);
    EXPECT_EQ(table.rows, c.rows) << c.name;
    EXPECT_EQ(table.unterminatedQuote, c.unterminated) << c.name;
  }
}

// Only fields with a comma, a quote or a line end are quoted, and inner quotes are doubled, so say
// "hi" becomes "say ""hi""". The empty last field adds nothing after its comma, and the row still
// ends in CR LF.
TEST(CsvTable, WritesQuotesOnlyWhereNeeded) {
  std::string out;
  appendCsvRow(out, {"plain", "a,b", "say \"hi\"", "two\nlines", ""});
  EXPECT_EQ(out, "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\r\n");
}

class CsvFormatTest : public store::testing::StoreTest {};

// The header row alone picks the record type and maps columns to fields by name, in any order or
// letter case and with spaces trimmed. Name,Number,Address gives a telephone record, not the
// business card that has those names too.
TEST_F(CsvFormatTest, TheHeaderTellsTheTypeAndTheColumnsInAnyOrder) {
  // Field 3 of telephone records is named Birthday here, so the birthday column fills the text as
  // Smith, 555, an empty Address, then the date. Free1, the built-in name, reaches the same field.
  store::setFieldNameOf(store::TYPE_TELEPHONE, 3, "Birthday");
  ImportContext context;
  // The import looks field names up through context.fieldName; set from storeFieldNamer here, it
  // is what lets the Birthday column match.
  context.fieldName = storeFieldNamer();
  struct Case {
    const char* name;
    std::string input;
    std::uint16_t type;
    std::string text;
    std::vector<std::string> fileNotes;
  };
  // In the calendar case, marked day n sets bit n-1 of the hexadecimal mask: days 1 and 3 give 5
  // and day 32 gives the top bit, so 80000005. Weekly is stored as repeat code c in field 6, the
  // code export writes back as Weekly.
  const std::vector<Case> cases = {
      {"telephone, not the business card that has the same names and more",
       "Name,Number,Address\r\nSmith,555,Here\r\n", store::TYPE_TELEPHONE, fields({"Smith", "555", "Here"}), {}},
      {"business card", "Employer,Name\r\nQuillmore,Chen\r\n", store::TYPE_BUSINESS_CARD, fields({"Quillmore", "Chen"}), {}},
      {"columns in another order and letter case, the user's field name",
       "birthday, NUMBER ,Name\r\n1970-03-02,555,Smith\r\n", store::TYPE_TELEPHONE,
       fields({"Smith", "555", "", "1970-03-02"}), {}},
      {"a free field by its built-in name", "Name,Free1\r\nSmith,x\r\n", store::TYPE_TELEPHONE,
       fields({"Smith", "", "", "x"}), {}},
      {"unknown columns are reported", "Name,Email\r\nSmith,s@example.com\r\n", store::TYPE_TELEPHONE, "Smith",
       {"column \"Email\" is no field of Telephone records; its values are not kept"}},
      {"repeat kinds by name and marked days as a list",
       "Date,Description,Repeat,Rpt. Start Date\r\n2026-07-06,Choir,weekly,2026-07-06\r\n", store::TYPE_SCHEDULE,
       fields({"2026-07-06", "", "", "", "Choir", "", "c", "2026-07-06"}), {}},
      {"calendar", "Month,Marked Days\r\n2026-07-01,\"1, 3, 32\"\r\n", store::TYPE_CALENDAR,
       fields({"2026-07-01", "80000005"}), {}},
  };
  // Every case must import without a problem as one record that is not skipped. Notes are compared
  // whole, so the exact wording of the Email note is fixed.
  for (const Case& c : cases) {
    ImportResult result = importCsv(c.input, context);
    ASSERT_EQ(result.problem, "") << c.name;
    EXPECT_EQ(result.notes, c.fileNotes) << c.name;
    ASSERT_EQ(result.records.size(), 1U) << c.name;
    EXPECT_EQ(result.records[0].record.type, c.type) << c.name;
    EXPECT_EQ(result.records[0].record.text, c.text) << c.name;
    EXPECT_EQ(result.records[0].skipped, "") << c.name;
  }
}

// A value that does not fit its column still yields a record, but with a reason in skipped. Dates
// must be real YYYY-MM-DD days, so 2026-02-30 fails just as 12/25/2026 does; times must be HH:MM
// and repeats a known name. An empty Repeat passes, so the last row is kept.
TEST_F(CsvFormatTest, ValuesThatCannotBeTheFieldsSkipTheRecord) {
  struct Case {
    std::string row;
    std::string skipped;
  };
  const std::vector<Case> cases = {
      {"12/25/2026,09:00,Party,", "the Date \"12/25/2026\" is not a date (YYYY-MM-DD)"},
      {"2026-02-30,09:00,Party,", "the Date \"2026-02-30\" is not a date (YYYY-MM-DD)"},
      {"2026-12-25,9am,Party,", "the Start \"9am\" is not a time (HH:MM)"},
      {"2026-12-25,09:00,Party,fortnightly", "\"fortnightly\" is no repeat kind"},
      {"2026-12-25,09:00,Party,", ""},
  };
  for (const Case& c : cases) {
    ImportResult result = importCsv("Date,Start,Description,Repeat\r\n" + c.row + "\r\n", {});
    ASSERT_EQ(result.records.size(), 1U) << c.row;
    EXPECT_EQ(result.records[0].skipped, c.skipped) << c.row;
  }
}

// An empty Marked Days gives the mask 00000000 and the row is kept. A row with no Month is
// skipped, though its days still show in its text. A row whose only value is in an unknown column
// is skipped with a reason of its own.
TEST_F(CsvFormatTest, RowsWithNothingToStoreAreSkippedAndAMonthWithoutDaysHasNone) {
  struct Case {
    std::string input;
    std::vector<std::string> texts;
    std::vector<std::string> skipped;
  };
  const std::vector<Case> cases = {
      {"Month,Marked Days\r\n2026-07-01,\r\n,\"1, 2\"\r\n", {fields({"2026-07-01", "00000000"}), "\t00000003"},
       {"", "no Month"}},
      {"Name,Colour\r\n,red\r\nSmith,blue\r\n", {"", "Smith"}, {"no value in any known column", ""}},
  };
  for (const Case& c : cases) {
    ImportResult result = importCsv(c.input, {});
    std::vector<std::string> texts;
    std::vector<std::string> skipped;
    for (const ImportedRecord& record : result.records) {
      texts.push_back(record.record.text);
      skipped.push_back(record.skipped);
    }
    EXPECT_EQ(texts, c.texts) << c.input;
    EXPECT_EQ(skipped, c.skipped) << c.input;
  }
}

// An empty file, a lone line end and a header with no known column all give a problem instead of
// records.
TEST_F(CsvFormatTest, FilesWithoutAKnownHeaderAreNotCsvOfRecords) {
  for (std::string input : {"", "\r\n", "Colour,Shape\r\nred,round\r\n"})
    EXPECT_NE(importCsv(input, {}).problem, "") << input;
}

// The header lists the names source.fieldName gives, in field order, whether or not a field has a
// value. Repeat code c is written as Weekly, and the description is quoted with its quotes
// doubled. With the records cleared, the header line is still written.
TEST_F(CsvFormatTest, ExportWritesTheUsersFieldNamesAndRepeatNames) {
  ExportSource source;
  source.types = {store::TYPE_SCHEDULE};
  source.records = {{store::TYPE_SCHEDULE, fields({"2026-07-06", "18:00", "", "", "Choir, \"alto\"", "", "c", "2026-07-06"})}};
  source.fieldName = [](std::uint16_t type, int field) { return builtInFieldName(type, field); };
  EXPECT_EQ(exportCsv(source).output,
            "Date,Start,Stop,Alarm,Description,Repeat End Date,Repeat,Rpt. Start Date,Alarm City\r\n"
            "2026-07-06,18:00,,,\"Choir, \"\"alto\"\"\",,Weekly,2026-07-06,\r\n");
  source.records.clear();
  EXPECT_EQ(exportCsv(source).output,
            "Date,Start,Stop,Alarm,Description,Repeat End Date,Repeat,Rpt. Start Date,Alarm City\r\n");
}

}  // namespace
}  // namespace mivora::diruru::convert
