/*
 * Converts To Do texts in place between the PC order (Do What?, Done, Date, Time) and the wire
 * order (date, time, text). Both directions split the tab-separated text and rebuild it, so any
 * field past the known ones is dropped.
 */
#include <string>

#include "link/conversion_fields.h"
#include "link/conversions.h"
#include "store/record_types.h"

namespace mivora::link {

namespace {

constexpr std::string_view kDoneMark = "*";
constexpr std::string_view kNoDate = "----------";  // done, without a date
constexpr char kDash = '-';

// Fields on the wire.
enum DeviceToDoField : std::size_t { DEVICE_DATE = 0, DEVICE_TIME = 1, DEVICE_TEXT = 2 };

}  // namespace

void toDoToDevice(std::string& text) {
  std::vector<std::string> fields = splitText(text);
  std::string first;
  // Only a done item carries a date on the wire. An item not done sends an empty first field, so
  // its stored date is not sent.
  if (fieldAt(fields, store::TODO_DONE) == kDoneMark) {
    std::string_view date = fieldAt(fields, store::TODO_DATE);
    first = date.empty() ? kNoDate : date;
  }
  text = first;
  text += '\t';
  text += fieldAt(fields, store::TODO_TIME);
  text += '\t';
  text += fieldAt(fields, store::TODO_WHAT);
}

void toDoFromDevice(std::string& text) {
  std::vector<std::string> fields = splitText(text);
  std::string_view date = fieldAt(fields, DEVICE_DATE);
  std::string_view time = fieldAt(fields, DEVICE_TIME);
  std::string result(fieldAt(fields, DEVICE_TEXT));
  // An empty wire date means not done, so the result is the text alone and the time is dropped. A
  // date starting with a dash gives the Done mark with an empty Date.
  if (!date.empty()) {
    result += '\t';
    result += kDoneMark;
    result += '\t';
    if (date.front() != kDash) result += date;
    if (!time.empty()) {
      result += '\t';
      result += time;
    }
  }
  text = result;
}

}  // namespace mivora::link
