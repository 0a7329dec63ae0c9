/*
 * Holds the constant facts for each record type: default field tables, sort-key and duplicate-key
 * lists of field numbers, and one TypeInfo entry per type. All tables are ordered by TypeId, so
 * typeInfo and defaultFields index them with the id's numeric value. typeIdOf maps a type code
 * back to its id by searching kTypes. Field names live in fixed 16-byte arrays, which both the
 * constexpr builder and setName keep NUL-terminated.
 */
#include "store/record_types.h"

#include <algorithm>
#include <cstring>

namespace mivora::store {

// strnlen is bounded by the array size, so the view stops at the first NUL or after 16 characters.
std::string_view FieldDef::nameText() const { return {name.data(), strnlen(name.data(), name.size())}; }

void FieldDef::setName(std::string_view text) {
  // Clearing first leaves NULs behind a shorter name; at most 15 characters are copied, so a
  // 20-character text keeps its first 15 and byte 15 stays NUL.
  name.fill('\0');
  std::copy_n(text.begin(), std::min(text.size(), name.size() - 1), name.begin());
}

namespace {

constexpr FieldDef field(std::string_view name, std::uint16_t kind = FIELD_TEXT) {
  FieldDef def;
  // Applies the same 15-character cut as setName, done at compile time.
  for (std::size_t i = 0; i < name.size() && i + 1 < def.name.size(); ++i) def.name[i] = name[i];
  def.kind = kind;
  return def;
}

constexpr FieldDef kTelephoneFields[] = {
    field("Name"),  field("Number"), field("Address"), field("Free1"), field("Free2"),
    field("Free3"), field("Free4"),  field("Free5"),   field("Free6"),
};
constexpr FieldDef kBusinessCardFields[] = {
    field("Employer"), field("Name"),    field("Number"), field("Position"), field("Department"),
    field("PO Box"),   field("Address"), field("Telex"),  field("Fax"),      field("Free1"),
    field("Free2"),    field("Free3"),   field("Free4"),  field("Free5"),    field("Free6"),
};
constexpr FieldDef kMemoFields[] = {field("Memo")};
// Entries follow the ScheduleField numbers 0 to 7; the Repeating type uses this table too.
constexpr FieldDef kScheduleFields[] = {
    field("Date", FIELD_DATE),
    field("Start", FIELD_TIME),
    field("Stop", FIELD_TIME),
    field("Alarm", FIELD_TIME),
    field("Description"),
    field("Repeat End Date", FIELD_DATE),
    field(""),  // the repeat code has no label
    field("Rpt. Start Date", FIELD_DATE),
};
constexpr FieldDef kCalendarFields[] = {field(""), field("")};
constexpr FieldDef kToDoFields[] = {
    field("Do What?"),
    field("Done", FIELD_DONE),
    field("Date", FIELD_DATE),
    field("Time", FIELD_TIME),
};
constexpr FieldDef kFreeFileFields[] = {
    field("Long Name"),
    field("DOS Name"),
    field("DOS Size"),
    field("DOS Date", FIELD_DATE),
};

// Sort keys and duplicate keys are field numbers into the type's field table.
constexpr std::uint8_t kPhoneSortKeys[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
constexpr std::uint8_t kCardSortKeys[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr std::uint8_t kScheduleSortKeys[] = {0, 1, 2, 5, 6, 7};
// Unlike Schedule's keys, field 0 (Date) is not a sort key here.
constexpr std::uint8_t kRepeatingSortKeys[] = {1, 2, 5, 6, 7};
constexpr std::uint8_t kField0[] = {0};
constexpr std::uint8_t kField1[] = {1};
constexpr std::uint8_t kFields01[] = {0, 1};
constexpr std::uint8_t kFields04[] = {0, 4};
constexpr std::uint8_t kToDoDuplicateKey[] = {0, 1};
constexpr std::uint8_t kScheduleDuplicateKey[] = {0, 1, 2, 4, 5, 6, 7};  // all but the alarm
// Used as the duplicate key of Telephone, Business Card, Memo and Calendar.
constexpr std::span<const std::uint8_t> kWholeText;

// In TypeId order.
constexpr TypeInfo kTypes[kTypeCount] = {
    {TYPE_TELEPHONE,
     "Telephone",
     "Directory",
     "Telephone Record",
     2,
     {0x180, 0x188},
     kPhoneSortKeys,
     kField0,
     kWholeText},
    {TYPE_BUSINESS_CARD,
     "Business Card",
     "Businesses",
     "Business Card Record",
     8,
     {0x180, 0x18E},
     kCardSortKeys,
     kFields01,
     kWholeText},
    {TYPE_MEMO, "Memo", "Memo Headings", "Memo Record", 2, {0x180, 0x180}, {}, kField0, kWholeText},
    {TYPE_SCHEDULE,
     "Schedule",
     "Appointments",
     "Schedule Record",
     4,
     {0x1A3, 0x1A7},
     kScheduleSortKeys,
     kFields04,
     kScheduleDuplicateKey},
    {TYPE_CALENDAR, "Calendar", "", "", 6, {0, 8}, kField0, {}, kWholeText},
    {TYPE_TODO, "To Do", "To Do List", "To Do Record", 2, {0x195, 0x195}, kField1, kField0, kToDoDuplicateKey},
    {TYPE_FREE_FILE, "Free File", "Free File Information", "", 0, {0x180, 0x183}, kField0, kFields01, kFields01},
    {TYPE_REPEATING, "", "", "", 4, {0x1A3, 0x1A7}, kRepeatingSortKeys, kFields04, kScheduleDuplicateKey},
};

// Indexed by TypeId; Schedule and Repeating share kScheduleFields.
constexpr std::span<const FieldDef> kFieldTables[kTypeCount] = {
    kTelephoneFields, kBusinessCardFields, kMemoFields,     kScheduleFields,
    kCalendarFields,  kToDoFields,         kFreeFileFields, kScheduleFields,
};

}  // namespace

const TypeInfo& typeInfo(TypeId id) { return kTypes[static_cast<int>(id)]; }

std::span<const FieldDef> defaultFields(TypeId id) { return kFieldTables[static_cast<int>(id)]; }

// A linear search that returns the first match. id is written only on success, so a code such as
// 0x500, which no type has, returns false and leaves id unchanged.
bool typeIdOf(std::uint16_t code, TypeId& id) {
  for (int i = 0; i < kTypeCount; ++i) {
    if (kTypes[i].code == code) {
      id = static_cast<TypeId>(i);
      return true;
    }
  }
  return false;
}

}  // namespace mivora::store
