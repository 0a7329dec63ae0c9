/*
 * Turns TAB-separated record texts into field lists and back, and answers questions about each
 * record type's fields from the store's type tables. splitText and joinFields are near inverses:
 * splitting yields every field, while joining drops trailing fields that are empty or hold only
 * CRs and strips CRs ending each field. Field names come first from the converter's own table,
 * then from the store's current names, then from the built-in defaults. fillRepeatDate works on
 * split Schedule fields before they are joined again.
 */
#include "convert/record_text.h"

#include <array>

#include "store/record_types.h"
#include "store/schedule_repeat.h"
#include "store/store_api.h"

namespace mivora::diruru::convert {

namespace {

constexpr char kTab = '\t';
constexpr char kCr = '\r';

// Names for the fields the store gives no label.
struct OwnName {
  std::uint16_t type;
  int field;
  std::string_view name;
};
// Looked up before the store in both naming functions, so these names are used even if the store
// had a label for the same field.
constexpr std::array<OwnName, 4> kOwnNames = {{
    {store::TYPE_SCHEDULE, store::SCHED_REPEAT_CODE, "Repeat"},
    {store::TYPE_SCHEDULE, store::SCHED_ALARM_CITY, "Alarm City"},
    {store::TYPE_CALENDAR, store::CAL_MONTH, "Month"},
    {store::TYPE_CALENDAR, store::CAL_MASK, "Marked Days"},
}};

std::string_view ownName(std::uint16_t type, int field) {
  for (const OwnName& own : kOwnNames)
    if (own.type == type && own.field == field) return own.name;
  return {};
}

}  // namespace

// The loop emplaces at least once: "a\t\tb" gives "a", "", "b", "x\t" gives "x" and a trailing "",
// and "" gives one empty field.
std::vector<std::string> splitText(std::string_view text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = text.find(kTab, start);
    fields.emplace_back(text.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return fields;
}

std::string joinFields(const std::vector<std::string>& fields) {
  std::size_t used = fields.size();
  while (used > 0 && fields[used - 1].find_first_not_of(kCr) == std::string::npos) --used;
  std::string text;
  for (std::size_t i = 0; i < used; ++i) {
    if (i > 0) text.push_back(kTab);
    std::string_view field = fields[i];
    while (!field.empty() && field.back() == kCr) field.remove_suffix(1);
    text += field;
  }
  return text;
}

int fieldCountOf(std::uint16_t type) {
  store::TypeId id{};
  if (!store::typeIdOf(type, id)) return 0;
  int count = static_cast<int>(store::defaultFields(id).size());
  // Schedule has one field more than its default list (the alarm city), so one is added; 0 stands
  // for an unknown type.
  return type == store::TYPE_SCHEDULE ? count + 1 : count;
}

std::string_view typeNameOf(std::uint16_t type) {
  store::TypeId id{};
  return store::typeIdOf(type, id) ? store::typeInfo(id).typeName : std::string_view{};
}

std::string builtInFieldName(std::uint16_t type, int field) {
  if (std::string_view own = ownName(type, field); !own.empty()) return std::string(own);
  store::TypeId id{};
  if (!store::typeIdOf(type, id)) return {};
  auto fields = store::defaultFields(id);
  // A negative or too large index gives "" instead of reading past the list.
  if (field < 0 || static_cast<std::size_t>(field) >= fields.size()) return {};
  return std::string(fields[static_cast<std::size_t>(field)].nameText());
}

std::string storeFieldName(std::uint16_t type, int field) {
  if (std::string_view own = ownName(type, field); !own.empty()) return std::string(own);
  std::string name = store::fieldNameOf(static_cast<store::TypeCode>(type), static_cast<std::uint16_t>(field));
  // An empty name from the store falls back to the built-in one.
  return name.empty() ? builtInFieldName(type, field) : name;
}

FieldNamer storeFieldNamer() { return [](std::uint16_t type, int field) { return storeFieldName(type, field); }; }

void fillRepeatDate(std::vector<std::string>& fields) {
  // A list that does not reach the repeat start field is left as it is.
  if (fields.size() <= store::SCHED_REPEAT_START) return;
  // An empty code is read as REPEAT_NONE.
  char code = fields[store::SCHED_REPEAT_CODE].empty() ? static_cast<char>(store::REPEAT_NONE) : fields[store::SCHED_REPEAT_CODE][0];
  // A Date already present is kept; only an empty one is filled.
  if (store::isRepeating(code) && fields[store::SCHED_DATE].empty())
    fields[store::SCHED_DATE] = fields[store::SCHED_REPEAT_START];
}

}  // namespace mivora::diruru::convert
