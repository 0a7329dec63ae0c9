#pragma once
// A fresh store on an organizer model that keeps every repeat kind (RN-X1:
// reminder kinds "jklmno" and multi-day term data), with a fixed "today",
// and the record texts of the three types iCalendar carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "convert/ical_import.h"
#include "convert/ical_store.h"
#include "settings/options.h"
#include "store/store_fixture.h"

namespace mivora::diruru::convert::testing {

inline constexpr int kModelKeepingEveryKind = 10;  // M, RN-X1

// Schedule text: Date, Start, Stop, Alarm, Description, Repeat End, code, Repeat Start, alarm city.
inline std::string appointment(std::string_view date, std::string_view start, std::string_view stop,
                               std::string_view alarm, std::string_view description, std::string_view end = "",
                               std::string_view code = "", std::string_view repeatStart = "",
                               std::string_view city = "0000") {
  return store::testing::fields({date, start, stop, alarm, description, end, code, repeatStart, city});
}

// One record as a data file would keep it.
struct StoredRecord {
  std::uint16_t type;
  std::string text;
  std::uint16_t attributes;
  friend bool operator==(const StoredRecord&, const StoredRecord&) = default;
  friend bool operator<(const StoredRecord& a, const StoredRecord& b) {
    return std::tie(a.type, a.text, a.attributes) < std::tie(b.type, b.text, b.attributes);
  }
};

inline void PrintTo(const StoredRecord& r, std::ostream* os) {
  *os << std::hex << r.type << " [" << r.text << "] " << r.attributes;
}

class IcalStoreTest : public store::testing::StoreTest {
 protected:
  IcalStoreTest() { settings::optSet(settings::OPT_MODEL, kModelKeepingEveryKind); }

  void addRecord(std::uint16_t type, const std::string& text, std::uint8_t attributes = 0) {
    IcalRecord record{type, text, attributes, {}, {}};
    int status = storeImported(record);
    ASSERT_TRUE(status == store::ST_OK || status == store::ST_REMARK) << text << " status " << status;
  }

  // Every Schedule, To Do and Calendar record, repeats as definitions, in
  // a fixed order.
  std::vector<StoredRecord> storedRecords() {
    std::vector<StoredRecord> records;
    std::uint16_t mode = store::viewMode();
    store::setViewMode(store::VIEW_DEFINITIONS);
    for (std::uint16_t type : {store::TYPE_SCHEDULE, store::TYPE_TODO, store::TYPE_CALENDAR}) {
      store::selectType(type);
      std::string line = store::nullLine();
      std::string text;
      while (store::nextRecord(line, &text) == store::ST_OK) {
        std::uint16_t flags = 0;
        store::getRecordFlags(line, flags);
        records.push_back({type, text, static_cast<std::uint16_t>(flags & store::REC_ATTRIBUTES & ~store::REC_PAST)});
      }
    }
    store::setViewMode(mode);
    std::sort(records.begin(), records.end());
    return records;
  }

  // Imports text into the store; the records that could not be stored are
  // reported as failures.
  IcalImport importIntoStore(const std::string& text) {
    IcalImport imported = importIcal(text);
    for (const IcalRecord& record : imported.records) {
      int status = storeImported(record);
      EXPECT_TRUE(status == store::ST_OK || status == store::ST_REMARK) << record.label << ": " << record.text;
    }
    return imported;
  }
};

}  // namespace mivora::diruru::convert::testing
