// Export then import into an empty store gives the same records, for every
// type the format carries and every field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/format.h"
#include "convert/record_text.h"
#include "convert/store_bridge.h"
#include "store/store_fixture.h"

namespace mivora::diruru::convert {
namespace {

using store::testing::fields;

// One record of each type with every field filled, with the characters that
// the formats must escape or re-encode: commas, semicolons, quotes,
// backslashes, line breaks and code page 437 letters and symbols.
const std::vector<StoreRecord>& everyField() {
  // A function-local static, so it is built on the first call and shared by every test. It holds
  // 12 records: 2 telephone and 1 business card among them, the 3 that the vCard test expects.
  // Literals are split after a hex escape when the next character is a hex digit, as with \x9C
  // then 5, because a hex escape would otherwise swallow that digit.
  static const std::vector<StoreRecord> records = {
      {store::TYPE_TELEPHONE,
       fields({"Smith, Anna", "555-1234\r555-9876", "12 High St\rLakeside, MN 55001", "1970-03-02",
               "comma, semi; back\\slash", "\"quoted\" \x9C" "5", "Caf\x82 M\xFC" "ller", "box \xB3\xC4 \xE1\xEA", "last"})},
      {store::TYPE_TELEPHONE, fields({"ACME Helpdesk", "555-0000"})},
      {store::TYPE_BUSINESS_CARD,
       fields({"Quillmore Software; Ltd.", "Chen, Yuki", "555-2000", "Director, Sales", "Sales\\East", "1234",
               "1 Main St\rSpringfield", "77-123 QUILL", "555-2001\r555-2002", "f1", "f2, two", "f3; three", "f4\rfour",
               "\"f5\"", "f6 \x82"})},
      {store::TYPE_MEMO, "Shopping, list\r\"milk\"\rbread; eggs \\ \x9C" "3"},
      {store::TYPE_MEMO, "Second memo"},
      {store::TYPE_SCHEDULE,
       fields({"2026-07-01", "09:00", "10:30", "08:45", "Dentist, Dr. \"Who\"\rbring card", "", "a", "", "0012"})},
      {store::TYPE_SCHEDULE, fields({"2026-06-17", "18:00", "19:00", "", "Choir", "2027-06-30", "c", "2026-06-17", "0000"})},
      {store::TYPE_SCHEDULE, fields({"2026-01-31", "", "", "", "Rent", "", "e", "2026-01-31"})},
      {store::TYPE_CALENDAR, fields({"2026-07-01", "80000005"})},
      {store::TYPE_TODO, fields({"Call plumber, urgent", "*", "2026-06-10", "14:20"})},
      {store::TYPE_TODO, fields({"Water plants"})},
      {store::TYPE_FREE_FILE, fields({"Trip notes, July", "TRIPNOTE.TXT", "1234", "2026-05-01"})},
  };
  return records;
}

class ConversionRoundTrip : public store::testing::StoreTest {
 protected:
  // Called before loading and again after each resetStore, so the store carries the same field
  // names on both sides of the round trip. The business-card name holds a comma that the formats
  // have to carry.
  void nameFreeFields() {
    store::setFieldNameOf(store::TYPE_TELEPHONE, 3, "Birthday");
    store::setFieldNameOf(store::TYPE_BUSINESS_CARD, 13, "E-mail, work");
  }

  // Selects the record's type and then stores its text through updateRecord on a fresh nullLine().
  // Both ST_OK and ST_REMARK count as stored.
  void load(const std::vector<StoreRecord>& records) {
    for (const StoreRecord& record : records) {
      ASSERT_EQ(store::selectType(record.type), store::ST_OK);
      std::string line = store::nullLine();
      int status = store::updateRecord(line, record.text);
      ASSERT_TRUE(status == store::ST_OK || status == store::ST_REMARK) << record.text;
    }
  }

  // Exports types, empties the store and imports what was written.
  std::string exportAndImport(const Format& format, std::vector<std::uint16_t> types) {
    ExportSource source;
    source.records = storeRecords(types);
    source.types = types;
    source.fieldName = storeFieldNamer();
    ExportResult exported = format.exporter(source);
    EXPECT_EQ(exported.problem, "");
    // The store is emptied between export and import, so every imported record has to come back as
    // an add rather than a duplicate.
    store::resetStore();
    nameFreeFields();
    ImportContext context;
    context.fieldName = storeFieldNamer();
    ImportResult imported = format.importer(exported.output, context);
    EXPECT_EQ(imported.problem, "");
    // A note means something was dropped or changed, so any note fails the round trip. The
    // streamed front() is evaluated only when the check fails, so it is only read when notes is
    // not empty.
    EXPECT_TRUE(imported.notes.empty()) << imported.notes.front();
    ImportTarget target;
    for (const ImportedRecord& record : imported.records) {
      EXPECT_TRUE(record.notes.empty()) << record.notes.front();
      EXPECT_EQ(target.apply(record).words, "add") << record.record.text;
    }
    return exported.output;
  }
};

// Compares the record count first, then type and text index by index, so the order of the records
// counts too. The exported text is printed when a text differs.
void expectSameRecords(const std::vector<StoreRecord>& after, const std::vector<StoreRecord>& before,
                       const std::string& written) {
  ASSERT_EQ(after.size(), before.size()) << written;
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].type, before[i].type);
    EXPECT_EQ(after[i].text, before[i].text) << written;
  }
}

TEST_F(ConversionRoundTrip, CsvBringsBackEveryTypeAndField) {
  // Each type the csv format lists gets its own emptied store and its own export, so only records
  // of that one type are exported.
  for (std::uint16_t type : findFormat("csv")->types) {
    SCOPED_TRACE(std::string(typeNameOf(type)));
    store::resetStore();
    nameFreeFields();
    std::vector<StoreRecord> ofType;
    for (const StoreRecord& record : everyField())
      if (record.type == type) ofType.push_back(record);
    load(ofType);
    std::vector<StoreRecord> before = storeRecords(std::vector<std::uint16_t>{type});
    // Confirms that load stored every record of the type before the round trip is judged.
    ASSERT_EQ(before.size(), ofType.size());
    std::string written = exportAndImport(*findFormat("csv"), {type});
    expectSameRecords(storeRecords(std::vector<std::uint16_t>{type}), before, written);
  }
}

TEST_F(ConversionRoundTrip, VcardBringsBackTelephoneAndBusinessCardRecords) {
  nameFreeFields();
  load(everyField());
  std::vector<std::uint16_t> contacts = {store::TYPE_TELEPHONE, store::TYPE_BUSINESS_CARD};
  std::vector<StoreRecord> before = storeRecords(contacts);
  // The two telephone records and the one business card from everyField.
  ASSERT_EQ(before.size(), 3U);
  std::string written = exportAndImport(*findFormat("vcard"), contacts);
  expectSameRecords(storeRecords(contacts), before, written);
}

}  // namespace
}  // namespace mivora::diruru::convert
