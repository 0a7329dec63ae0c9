#include "store/engine.h"
#include "store/record_list.h"
#include "store/schedule.h"
#include "store/summary_text.h"

namespace mivora::store {

namespace {

std::size_t scheduleSummary(const TypeDescriptor&, const RecordNode&, const Fields& f, std::string& line) {
  appendField(line, f[SCHED_DESCRIPTION], 40);
  return line.size();
}

int scheduleValidate(const TypeDescriptor&, std::string_view, std::uint16_t out[2]) {
  out[0] = out[1] = 0;
  return 0;
}

int scheduleTypeOp(TypeDescriptor& type, int op, std::intptr_t arg, void* out) {
  if (op == TOP_RECORD_SIZE) {
    *static_cast<std::uint32_t*>(out) =
        reinterpret_cast<const RecordNode*>(arg)->textLength + type.info->deviceOverhead;
    return ST_OK;
  }
  return op == TOP_VIEW_MODE_CHANGED ? ST_OK : ST_UNKNOWN_OP;
}

bool equalButAlarm(const Fields& a, const Fields& b) {
  for (int field : {0, 1, 2, 4, 5, 6, 7})
    if (a[field] != b[field]) return false;
  return true;
}

constexpr TypeMethods kSchedule = {scheduleSummary, commonGetText,      commonNextVisible, commonPrevVisible,
                                   replaceRecord,   commonRemove,       scheduleValidate,  scheduleTypeOp,
                                   commonSetFlags,  commonInsertSorted, equalButAlarm};

}  // namespace

const TypeMethods& scheduleMethods() { return kSchedule; }

}  // namespace mivora::store
