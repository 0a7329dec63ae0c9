/*
 * Writes the store's Schedule, To Do and Calendar records into one iCalendar text. exportIcal
 * walks those types in a fixed order, reads each record through the store's cursor and passes its
 * text and attribute flags to the writer method mapped to its type. A scoped guard suspends
 * filters and switches to the definitions view for the walk, then restores the earlier view mode,
 * filters and selected type.
 */
#include "convert/ical_export.h"

#include "convert/ical_writer.h"
#include "store/engine.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::diruru::convert {

namespace {

using AddRecord = void (IcalWriter::*)(std::string_view, std::uint8_t);

struct ExportedType {
  std::uint16_t code;
  AddRecord add;
};
constexpr ExportedType kExportedTypes[] = {
    {store::TYPE_SCHEDULE, &IcalWriter::addSchedule},
    {store::TYPE_TODO, &IcalWriter::addToDo},
    {store::TYPE_CALENDAR, &IcalWriter::addCalendar},
};

// Every record, whatever the views show: no filter, no choice of functions
// or selection, repeats as definitions.  The store is left as it was found.
class WholeStoreWalk {
 public:
  // The current type and mode are saved before anything changes, so the destructor can put them
  // back.
  WholeStoreWalk() : previousType_(store::currentTypeCode()), previousMode_(store::viewMode()) {
    store::filterOp(store::FILTER_SUSPEND_ALL);
    store::setViewMode(store::VIEW_DEFINITIONS);
  }
  ~WholeStoreWalk() {
    store::setViewMode(previousMode_);
    store::filterOp(store::FILTER_RESUME_ALL);
    store::selectType(previousType_);
  }
  WholeStoreWalk(const WholeStoreWalk&) = delete;
  WholeStoreWalk& operator=(const WholeStoreWalk&) = delete;

 private:
  std::uint16_t previousType_;
  std::uint16_t previousMode_;
};

}  // namespace

IcalExport exportIcal(std::optional<std::uint16_t> onlyType, std::time_t now) {
  IcalWriter writer(now);
  {
    WholeStoreWalk walk;
    for (const ExportedType& type : kExportedTypes) {
      // With onlyType set, every other type is passed over; a type the store refuses to select is
      // skipped without a note.
      if (onlyType && *onlyType != type.code) continue;
      if (store::selectType(type.code) != store::ST_OK) continue;
      std::string line = store::nullLine();
      std::string text;
      while (store::nextRecord(line, &text) == store::ST_OK) {
        std::uint16_t flags = 0;
        // Only the attribute bits of the flags reach the writer.
        store::getRecordFlags(line, flags);
        (writer.*type.add)(text, static_cast<std::uint8_t>(flags & store::REC_ATTRIBUTES));
      }
    }
  }
  // The walk's scope has closed by now, so the store is restored before the result is built.
  return IcalExport{writer.text(), writer.componentCount(), writer.notes()};
}

}  // namespace mivora::diruru::convert
