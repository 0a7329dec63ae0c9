#include "store/record_node.h"

#include <string>

namespace mivora::store {

Fields recordFields(const RecordNode& record) {
  Fields fields = splitFields(record.textView());
  if (record.isOccurrence()) fields.field[0] = std::string_view(asOccurrence(record).date, kDateLength);
  return fields;
}

void appendRecordText(const RecordNode& record, std::string& out) {
  if (record.isOccurrence()) out.append(asOccurrence(record).date, kDateLength);
  out.append(record.textView());
}

}  // namespace mivora::store
