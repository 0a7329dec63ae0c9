#pragma once
// A fresh store on an organizer model that keeps every repeat kind (RN-X1:
// reminder kinds "jklmno" and multi-day term data), with a fixed "today";
// records exported and imported through the iCalendar entry of the format
// table, as the export and import commands do.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "convert/format.h"
#include "convert/format_entries.h"
#include "convert/record_text.h"
#include "convert/store_bridge.h"
#include "settings/options.h"
#include "store/store_fixture.h"

namespace mivora::diruru::convert::testing {

inline constexpr int kModelKeepingEveryKind = 10;  // M, RN-X1
inline constexpr std::array<std::uint16_t, 3> kIcalTypes = {store::TYPE_SCHEDULE, store::TYPE_TODO,
                                                            store::TYPE_CALENDAR};

// Schedule text: Date, Start, Stop, Alarm, Description, Repeat End, code, Repeat Start, alarm city.
inline std::string appointment(std::string_view date, std::string_view start, std::string_view stop,
                               std::string_view alarm, std::string_view description, std::string_view end = "",
                               std::string_view code = "", std::string_view repeatStart = "",
                               std::string_view city = "0000") {
  return store::testing::fields({date, start, stop, alarm, description, end, code, repeatStart, city});
}

// A record as the comparisons see it: its type and text.
using TypedText = std::pair<std::uint16_t, std::string>;

class IcalStoreTest : public store::testing::StoreTest {
 protected:
  IcalStoreTest() { settings::optSet(settings::OPT_MODEL, kModelKeepingEveryKind); }

  void addRecord(std::uint16_t type, const std::string& text) {
    store::selectType(type);
    int status = -1;
    add(text, &status);
    ASSERT_TRUE(status == store::ST_OK || status == store::ST_REMARK) << text << " status " << status;
  }

  // Every Schedule, To Do and Calendar record as an export takes them, in a
  // fixed order.
  std::vector<TypedText> storedRecords() {
    std::vector<TypedText> records;
    for (const StoreRecord& r : storeRecords(kIcalTypes)) records.emplace_back(r.type, r.text);
    std::sort(records.begin(), records.end());
    return records;
  }

  ExportResult exportStore(std::span<const std::uint16_t> types = kIcalTypes) {
    return exportIcs(ExportSource{storeRecords(types), storeFieldNamer(), {}});
  }

  // Reads text and stores what it holds as the import command does; every
  // record is expected to be added.
  ImportResult importIntoStore(const std::string& text) {
    ImportResult imported = importIcs(text, ImportContext{storeFieldNamer(), 0, false});
    ImportTarget target;
    for (const ImportedRecord& record : imported.records) {
      Applied applied = target.apply(record);
      EXPECT_EQ(applied.words, "add") << record.label << ": " << record.record.text;
    }
    return imported;
  }
};

}  // namespace mivora::diruru::convert::testing
