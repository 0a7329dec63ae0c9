#include "convert/ical_store.h"

#include "store/engine.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::diruru::convert {

namespace {
// The attribute bits a file may set; the past mark belongs to the store.
constexpr std::uint16_t kSettableAttributes = store::REC_ATTRIBUTES & ~store::REC_PAST;
}  // namespace

int storeImported(const IcalRecord& record) {
  std::uint16_t previous = store::currentTypeCode();
  int status = store::selectType(record.type);
  if (status == store::ST_OK) {
    std::string line = store::nullLine();
    status = store::updateRecord(line, record.text);
    bool stored = status == store::ST_OK || status == store::ST_REMARK;
    if (stored && record.attributes != 0) store::setRecordFlags(line, kSettableAttributes, record.attributes);
  }
  store::selectType(previous);
  return status;
}

}  // namespace mivora::diruru::convert
