/*
 * Checks per-type behaviour of the store: the summary line and handle that add returns, validation
 * results, device sizes, refusal of duplicates, type and field names, capacity words, and the
 * answers to type ops. Most tests are value-parameterized. A case struct holds one row, a PrintTo
 * overload prints only the row's name, and each INSTANTIATE_TEST_SUITE_P passes a lambda that
 * names every generated test after its row. Each test selects the type under test first, since the
 * calls that follow act on the current type.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "store/store_fixture.h"

namespace mivora::store::testing {
namespace {

using RecordTypeTest = StoreTest;

// One row: the type, the record text to add, and the summary expected at the front of its line.
struct SummaryCase {
  const char* name;
  TypeCode type;
  std::string text;
  std::string summary;
};
// GoogleTest uses this to print the parameter, so a failure shows the case name instead of the
// struct's bytes.
void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

class SummaryTest : public StoreTest, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(SummaryTest, LineShowsTheSummaryThenTheHandle) {
  const SummaryCase& c = GetParam();
  ASSERT_EQ(selectType(c.type), ST_OK);
  std::string line = add(c.text);
  EXPECT_EQ(summaryOf(line), c.summary);
  // A line is the summary, one separator byte and eight hex digits for the handle, hence the
  // summary length plus 9; for "* Call Bob" (10 characters) the line has 19.
  ASSERT_EQ(line.size(), c.summary.size() + 9);
  EXPECT_EQ(line[c.summary.size()], '\x0E');
  // Only upper-case hex digits may follow the separator, and the handle may not be all zeros.
  EXPECT_EQ(line.substr(c.summary.size() + 1).find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_NE(line.substr(c.summary.size() + 1), "00000000");
}

// Telephone pads the name to 49 columns ("Smith" plus 44 spaces) and cuts it there, cuts the
// number at 20 and stops at the first "\r". Business cards show the name before the employer, each
// padded to 24 ("Bob" plus 21, "Acme" plus 20). Memos keep the first 70 characters of the first
// line. To-dos prefix "* " when done and two spaces when open. Free File pads the long name to 39,
// right-aligns the size in 6 and turns 2024-03-05 into 03/05/2024. Calendar shows its whole text,
// tab included.
INSTANTIATE_TEST_SUITE_P(
    Types, SummaryTest,
    ::testing::Values(
        SummaryCase{"TelephoneNamePaddedTo49", TYPE_TELEPHONE, fields({"Smith", "555-1234", "Main St"}),
                    "Smith" + std::string(44, ' ') + " 555-1234"},
        SummaryCase{"TelephoneCutsAtLimits", TYPE_TELEPHONE, fields({std::string(60, 'n'), std::string(30, '1')}),
                    std::string(49, 'n') + " " + std::string(20, '1')},
        SummaryCase{"TelephoneFirstLineOnly", TYPE_TELEPHONE, fields({"Smith\rJunior", "555"}),
                    "Smith" + std::string(44, ' ') + " 555"},
        SummaryCase{"BusinessCardNameEmployerNumber", TYPE_BUSINESS_CARD, fields({"Acme", "Bob", "555"}),
                    "Bob" + std::string(21, ' ') + " Acme" + std::string(20, ' ') + " 555"},
        SummaryCase{"MemoFirstLineLimit70", TYPE_MEMO, std::string(80, 'm') + "\rsecond", std::string(70, 'm')},
        SummaryCase{"ToDoDone", TYPE_TODO, fields({"Call Bob", "*", "2026-06-20"}), "* Call Bob"},
        SummaryCase{"ToDoOpen", TYPE_TODO, fields({"Call Bob", "", "2026-06-20"}), "  Call Bob"},
        SummaryCase{"FreeFileColumns", TYPE_FREE_FILE, fields({"Letters", "LETTERS.TXT", "1234", "2024-03-05"}),
                    "Letters" + std::string(32, ' ') + " LETTERS.TXT  " + "  1234 03/05/2024"},
        SummaryCase{"CalendarWholeText", TYPE_CALENDAR, fields({"2026-06-01", "00000410"}), "2026-06-01\t00000410"}),
    [](const auto& row) { return std::string(row.param.name); });

// One row: type, text, expected result, and the field index expected when the result is 2.
struct ValidationCase {
  const char* name;
  TypeCode type;
  std::string text;
  int result;
  std::uint16_t field;
};
void PrintTo(const ValidationCase& c, std::ostream* os) { *os << c.name; }

class ValidationTest : public StoreTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(ValidationTest, ResultAndField) {
  const ValidationCase& c = GetParam();
  ASSERT_EQ(selectType(c.type), ST_OK);
  // Both slots start at 99 so that a field the call did not write would show.
  std::uint16_t out[2] = {99, 99};
  EXPECT_EQ(validateRecord(c.text, out), c.result);
  // Only a result of 2 reports a field, in out[0].
  if (c.result == 2) {
    EXPECT_EQ(out[0], c.field);
  }
}

// Result 3 means nothing was entered, even when only tabs separate empty fields. Result 2 names
// the required field left empty: for business cards that is field 1 for a missing name and field 0
// for a missing employer. A telephone record with only a name is complete.
INSTANTIATE_TEST_SUITE_P(
    Types, ValidationTest,
    ::testing::Values(ValidationCase{"EmptyTextIsNothingEntered", TYPE_TELEPHONE, "", 3, 0},
                      ValidationCase{"OnlyTabsIsNothingEntered", TYPE_TELEPHONE, "\t\t\t", 3, 0},
                      ValidationCase{"FirstFieldMissing", TYPE_TELEPHONE, fields({"", "555"}), 2, 0},
                      ValidationCase{"TelephoneComplete", TYPE_TELEPHONE, fields({"Smith", ""}), 0, 0},
                      ValidationCase{"CardWithoutName", TYPE_BUSINESS_CARD, fields({"Acme", ""}), 2, 1},
                      ValidationCase{"CardWithoutEmployer", TYPE_BUSINESS_CARD, fields({"", "Bob"}), 2, 0},
                      ValidationCase{"CardComplete", TYPE_BUSINESS_CARD, fields({"Acme", "Bob"}), 0, 0},
                      ValidationCase{"ToDoWithoutWhat", TYPE_TODO, fields({"", "*"}), 2, 0},
                      ValidationCase{"MemoText", TYPE_MEMO, "note", 0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// One row: type, text, and the size the device needs for it.
struct SizeCase {
  const char* name;
  TypeCode type;
  std::string text;
  std::uint32_t size;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class DeviceSizeTest : public StoreTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(DeviceSizeTest, SizeAndByteTotal) {
  const SizeCase& c = GetParam();
  ASSERT_EQ(selectType(c.type), ST_OK);
  std::string line = add(c.text);
  std::uint32_t size = 0;
  ASSERT_EQ(getRecordSize(line, size), ST_OK);
  EXPECT_EQ(size, c.size);
  // With one record in the store, byteCount(0) must equal that record's own size.
  EXPECT_EQ(byteCount(0), c.size);
}

// Telephone and memo take the text length plus 2: "Smith\t555-1234" is 14 bytes, so 16. Business
// cards take (length + 8) x 90 / 100: "Acme\tBob\t123" is 12 bytes, giving 20 x 90 / 100 = 18, and
// an 800-byte card gives 808 x 90 / 100 = 727. Calendar records count 6, to-dos the first field
// plus 7 ("Call" gives 11), and Free File the size written in its third field.
INSTANTIATE_TEST_SUITE_P(
    Types, DeviceSizeTest,
    ::testing::Values(SizeCase{"TelephoneTextPlus2", TYPE_TELEPHONE, fields({"Smith", "555-1234"}), 14 + 2},
                      SizeCase{"BusinessCardNinetyPercent", TYPE_BUSINESS_CARD, "Acme\tBob\t123", 18},
                      // (800 + 8) x 90 would wrap in 16 bits and count 71 bytes.
                      SizeCase{"LongBusinessCardDoesNotWrap", TYPE_BUSINESS_CARD, "Acme\tBob\t" + std::string(791, 'x'),
                               727},
                      SizeCase{"MemoTextPlus2", TYPE_MEMO, "abc", 5},
                      SizeCase{"CalendarSix", TYPE_CALENDAR, fields({"2026-06-01", "00000001"}), 6},
                      SizeCase{"ToDoWhatPlus7", TYPE_TODO, fields({"Call", "*", "2026-06-01"}), 11},
                      SizeCase{"FreeFileDosSize", TYPE_FREE_FILE, fields({"Notes", "NOTES.TXT", "4321", ""}), 4321}),
    [](const auto& row) { return std::string(row.param.name); });

// A null handle is not an error: the call answers ST_OK and leaves the output as it was, here the
// preset 77.
TEST_F(RecordTypeTest, NullHandleSizeLeavesOutAlone) {
  std::string line = nullLine();
  std::uint32_t size = 77;
  EXPECT_EQ(getRecordSize(line, size), ST_OK);
  EXPECT_EQ(size, 77u);
}

// One row: type, two texts added in turn, and whether the second must be refused.
struct DuplicateCase {
  const char* name;
  TypeCode type;
  std::string first;
  std::string second;
  bool duplicate;
};
void PrintTo(const DuplicateCase& c, std::ostream* os) { *os << c.name; }

class DuplicateTest : public StoreTest, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(DuplicateTest, SecondRecordRefusedOnlyWhenEqual) {
  const DuplicateCase& c = GetParam();
  ASSERT_EQ(selectType(c.type), ST_OK);
  add(c.first);
  int status = -1;
  // add reports the second insertion's status through the pointer; the preset -1 makes a missing
  // write fail the check.
  add(c.second, &status);
  EXPECT_EQ(status, c.duplicate ? ST_DUPLICATE : ST_OK);
}

// Telephone records match only on identical text, so a trailing tab or a change of case makes a
// new record. A to-do with the same first field and another date is still a duplicate, but one
// with another done mark is not. Free File records match on the file name: the same long name over
// two files is allowed, while the same file with another size is refused.
INSTANTIATE_TEST_SUITE_P(
    Types, DuplicateTest,
    ::testing::Values(DuplicateCase{"TelephoneSameText", TYPE_TELEPHONE, "Smith\t555", "Smith\t555", true},
                      DuplicateCase{"TelephoneTrailingTabDiffers", TYPE_TELEPHONE, "Smith\t555", "Smith\t555\t", false},
                      DuplicateCase{"TelephoneCaseDiffers", TYPE_TELEPHONE, "Smith\t555", "smith\t555", false},
                      DuplicateCase{"ToDoSameWhatOtherDate", TYPE_TODO, fields({"Call", "", "2026-01-01"}),
                                    fields({"Call", "", "2026-02-01"}), true},
                      DuplicateCase{"ToDoOtherDoneMarkSortsApart", TYPE_TODO, fields({"Call", "", "2026-01-01"}),
                                    fields({"Call", "*", "2026-01-01"}), false},
                      // A Free File record stands for its file: two files may share a long name.
                      DuplicateCase{"FreeFileSameLongNameOtherFile", TYPE_FREE_FILE, fields({"Notes", "A.TXT"}),
                                    fields({"Notes", "B.TXT"}), false},
                      DuplicateCase{"FreeFileSameLongNameSameFile", TYPE_FREE_FILE, fields({"Notes", "A.TXT", "10"}),
                                    fields({"Notes", "A.TXT", "12"}), true},
                      DuplicateCase{"MemoSameText", TYPE_MEMO, "note", "note", true}),
    [](const auto& row) { return std::string(row.param.name); });

// For each type, the three names and the two capacity words are read while that type is selected.
TEST_F(RecordTypeTest, TypeNamesAndCapacityWords) {
  struct Row {
    TypeCode type;
    const char* typeName;
    const char* listName;
    const char* recordName;
    std::uint16_t capacity[2];
  };
  // Calendar has neither a list name nor a record name, and Free File has no record name; those
  // reads give empty text.
  const Row rows[] = {
      {TYPE_TELEPHONE, "Telephone", "Directory", "Telephone Record", {0x180, 0x188}},
      {TYPE_BUSINESS_CARD, "Business Card", "Businesses", "Business Card Record", {0x180, 0x18E}},
      {TYPE_MEMO, "Memo", "Memo Headings", "Memo Record", {0x180, 0x180}},
      {TYPE_SCHEDULE, "Schedule", "Appointments", "Schedule Record", {0x1A3, 0x1A7}},
      {TYPE_CALENDAR, "Calendar", "", "", {0, 8}},
      {TYPE_TODO, "To Do", "To Do List", "To Do Record", {0x195, 0x195}},
      {TYPE_FREE_FILE, "Free File", "Free File Information", "", {0x180, 0x183}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typeName);
    ASSERT_EQ(selectType(row.type), ST_OK);
    std::string text;
    EXPECT_EQ(getTypeAttribute(ATTR_TYPE_NAME, text), ST_OK);
    EXPECT_EQ(text, row.typeName);
    getTypeAttribute(ATTR_LIST_NAME, text);
    EXPECT_EQ(text, row.listName);
    getTypeAttribute(ATTR_RECORD_NAME, text);
    EXPECT_EQ(text, row.recordName);
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    getCapacity(first, second);
    EXPECT_EQ(first, row.capacity[0]);
    EXPECT_EQ(second, row.capacity[1]);
  }
  // Attribute 4 is outside the known ones: the call answers ST_NO_ATTRIBUTE and clears the text,
  // which starts as "x" to show that.
  std::string text = "x";
  EXPECT_EQ(getTypeAttribute(static_cast<TypeAttribute>(4), text), ST_NO_ATTRIBUTE);
  EXPECT_EQ(text, "");
}

TEST_F(RecordTypeTest, FieldTables) {
  struct Row {
    TypeCode type;
    std::uint16_t count;
    std::uint16_t field;
    const char* name;
    std::uint16_t kind;
  };
  // Each row checks the field count and one field's name and kind; schedule field 6 and calendar
  // field 1 have empty names.
  const Row rows[] = {
      {TYPE_TELEPHONE, 9, 8, "Free6", FIELD_TEXT},    {TYPE_BUSINESS_CARD, 15, 5, "PO Box", FIELD_TEXT},
      {TYPE_MEMO, 1, 0, "Memo", FIELD_TEXT},          {TYPE_SCHEDULE, 8, 7, "Rpt. Start Date", FIELD_DATE},
      {TYPE_SCHEDULE, 8, 3, "Alarm", FIELD_TIME},     {TYPE_SCHEDULE, 8, 6, "", FIELD_TEXT},
      {TYPE_CALENDAR, 2, 1, "", FIELD_TEXT},          {TYPE_TODO, 4, 1, "Done", FIELD_DONE},
      {TYPE_FREE_FILE, 4, 3, "DOS Date", FIELD_DATE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(selectType(row.type), ST_OK);
    EXPECT_EQ(fieldCount(), row.count);
    std::string name;
    std::uint16_t kind = 99;
    EXPECT_EQ(getFieldName(row.field, name), ST_OK);
    EXPECT_EQ(name, row.name);
    EXPECT_EQ(getFieldKind(row.field, kind), ST_OK);
    EXPECT_EQ(kind, row.kind);
    // A field index equal to the count is one past the last field and is rejected.
    EXPECT_EQ(getFieldName(row.count, name), ST_BAD_FIELD);
  }
  selectType(TYPE_SCHEDULE);
  EXPECT_EQ(longestFieldName(), 15);  // "Repeat End Date", "Rpt. Start Date"
}

TEST_F(RecordTypeTest, FieldNamesChangeInPlaceAndThroughThePlainFunctions) {
  selectType(TYPE_TELEPHONE);
  // Names are cut to 15 characters, as the read-back shows.
  ASSERT_EQ(setFieldName(3, "Birthday and more text"), ST_OK);
  std::string name;
  getFieldName(3, name);
  EXPECT_EQ(name, "Birthday and mo");  // 15 characters
  // Telephone has 9 fields (0 to 8), so index 9 is rejected.
  EXPECT_EQ(setFieldName(9, "x"), ST_BAD_FIELD);

  // The initialization file's names reach a type without selecting it.
  EXPECT_EQ(setFieldNameOf(TYPE_BUSINESS_CARD, 9, "Pager"), ST_OK);
  EXPECT_EQ(fieldNameOf(TYPE_BUSINESS_CARD, 9), "Pager");
  // Setting another type's field name leaves the current type unchanged.
  EXPECT_EQ(currentTypeCode(), TYPE_TELEPHONE);
  // The name survives deactivating the type.
  deactivateType(TYPE_BUSINESS_CARD);
  EXPECT_EQ(fieldNameOf(TYPE_BUSINESS_CARD, 9), "Pager");
}

// One row: type, the op code passed to engineOp, and the status expected.
struct TypeOpCase {
  const char* name;
  TypeCode type;
  int op;
  int status;
};
void PrintTo(const TypeOpCase& c, std::ostream* os) { *os << c.name; }

class TypeOpTest : public StoreTest, public ::testing::WithParamInterface<TypeOpCase> {};

// Codes the store does not handle itself go to the current type, which
// answers 11 for an op it does not know; Free File answers every op with 0.
TEST_P(TypeOpTest, AnswerOfTheCurrentType) {
  const TypeOpCase& c = GetParam();
  ASSERT_EQ(selectType(c.type), ST_OK);
  EXPECT_EQ(engineOp(c.op, 0, nullptr), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Types, TypeOpTest,
    ::testing::Values(TypeOpCase{"TelephoneHasNoInsertBefore", TYPE_TELEPHONE, TOP_INSERT_BEFORE, ST_UNKNOWN_OP},
                      TypeOpCase{"TelephoneCannotResort", TYPE_TELEPHONE, TOP_RESORT, ST_UNKNOWN_OP},
                      TypeOpCase{"TelephoneOp10", TYPE_TELEPHONE, 10, ST_UNKNOWN_OP},
                      TypeOpCase{"TelephoneAbove51", TYPE_TELEPHONE, 52, ST_UNKNOWN_OP},
                      TypeOpCase{"BusinessCardResorts", TYPE_BUSINESS_CARD, TOP_RESORT, ST_OK},
                      TypeOpCase{"MemoHasNoOldRecords", TYPE_MEMO, TOP_REMOVE_OLD, ST_UNKNOWN_OP},
                      TypeOpCase{"MemoHasNoSortKeyToMove", TYPE_MEMO, TOP_SORT_KEY, ST_UNKNOWN_OP},
                      TypeOpCase{"CalendarRemovesOld", TYPE_CALENDAR, TOP_REMOVE_OLD, ST_OK},
                      TypeOpCase{"CalendarHasNoSummaryLayout", TYPE_CALENDAR, TOP_SUMMARY_LAYOUT, ST_UNKNOWN_OP},
                      TypeOpCase{"ToDoCannotResort", TYPE_TODO, TOP_RESORT, ST_UNKNOWN_OP},
                      TypeOpCase{"FreeFileAnswersResort", TYPE_FREE_FILE, TOP_RESORT, ST_OK},
                      TypeOpCase{"FreeFileAnswersAnyOp", TYPE_FREE_FILE, 99, ST_OK},
                      TypeOpCase{"ScheduleHasNoInsertBefore", TYPE_SCHEDULE, TOP_INSERT_BEFORE, ST_UNKNOWN_OP},
                      TypeOpCase{"ScheduleRegenerates", TYPE_SCHEDULE, TOP_REGENERATE, ST_OK}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mivora::store::testing
