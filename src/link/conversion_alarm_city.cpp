/*
 * Moves the alarm's city code between its own field in stored schedule texts and a "-cccc" suffix
 * on the Alarm field. It also converts between four-character city codes and the two-character
 * device form. alarmCityJoin and alarmCitySplit undo each other on the field layout, and
 * alarmCityToDevice and alarmCityFromDevice do the same for the codes.
 */
#include <string>

#include "link/conversion_fields.h"
#include "link/conversions.h"
#include "store/record_types.h"

namespace mivora::link {

namespace {

constexpr std::string_view kNoCity = "0000";
constexpr std::size_t kCityLength = 4;
constexpr char kCitySeparator = '-';
// Fields sent before the city code moved into the Alarm: Date .. Rpt. Start Date.
constexpr std::size_t kFieldsBeforeCity = store::SCHED_ALARM_CITY;

// The first characters of the two-character form that are not a city digit.
constexpr char kLocalCity = 'l';
constexpr char kUserCity = 'u';
constexpr char kUserCityMark = 'F';  // first digit of user-defined city codes
constexpr char kWorldCityMark = '1';  // second digit of world city codes

// Fields from the city onward are dropped, and missing earlier ones are written empty.
std::string fieldsEachFollowedByTab(const std::vector<std::string>& fields) {
  std::string text;
  for (std::size_t i = 0; i < kFieldsBeforeCity; ++i) {
    text += fieldAt(fields, i);
    text += '\t';
  }
  return text;
}

}  // namespace

void alarmCityJoin(std::string& text) {
  std::vector<std::string> fields = splitText(text);
  if (fieldAt(fields, store::SCHED_ALARM).empty()) return;
  std::string_view city = fieldAt(fields, store::SCHED_ALARM_CITY);
  fields[store::SCHED_ALARM] += kCitySeparator;
  fields[store::SCHED_ALARM] += city.empty() ? kNoCity : city;
  text = fieldsEachFollowedByTab(fields);
}

void alarmCitySplit(std::string& text) {
  std::vector<std::string> fields = splitText(text);
  if (fieldAt(fields, store::SCHED_ALARM).empty()) return;
  std::string& alarm = fields[store::SCHED_ALARM];
  std::string city(kNoCity);
  // Only a '-' five characters from the end marks a city: "07:30-F003" gives the alarm 07:30 and
  // the city F003. Otherwise the city is 0000.
  if (alarm.size() > kCityLength && alarm[alarm.size() - kCityLength - 1] == kCitySeparator) {
    city = alarm.substr(alarm.size() - kCityLength);
    alarm.resize(alarm.size() - kCityLength - 1);
  }
  text = fieldsEachFollowedByTab(fields) + city;
}

std::string alarmCityToDevice(std::string_view cityCode) {
  if (cityCode.size() < kCityLength) cityCode = kNoCity;
  // "0123" gives "23", "F005" gives "u5" and "0000" gives "l0"; of a code that is not a world
  // city, only the last digit is kept.
  if (cityCode[1] == kWorldCityMark) return std::string(cityCode.substr(2, 2));
  return {cityCode[0] == kUserCityMark ? kUserCity : kLocalCity, cityCode[3]};
}

std::string alarmCityFromDevice(std::string_view deviceCode) {
  std::string city(kNoCity);
  if (deviceCode.size() < 2) return city;
  char x = deviceCode[0];
  char y = deviceCode[1];
  // "u5" gives F005, "l0" gives 0000 and "23" gives 0123.
  if (x == kUserCity) {
    city[0] = kUserCityMark;
  } else if (x != kLocalCity) {
    city[1] = kWorldCityMark;
    city[2] = x;
  }
  city[3] = y;
  return city;
}

}  // namespace mivora::link
