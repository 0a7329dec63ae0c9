#pragma once
// The eight kinds of records and the constant facts about each: names, field
// tables, sort keys, main fields, the editor's capacity words and the bytes a
// record costs on the organizer besides its text.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace mivora::store {

// The high byte is the type number of data files and of the organizer link.
enum TypeCode : std::uint16_t {
  TYPE_TELEPHONE = 0x000,
  TYPE_BUSINESS_CARD = 0x100,
  TYPE_MEMO = 0x200,
  TYPE_SCHEDULE = 0x300,
  TYPE_CALENDAR = 0x400,
  TYPE_TODO = 0x600,
  TYPE_FREE_FILE = 0x700,
  TYPE_REPEATING = 0x3FF,  // repeating appointments; reached only through Schedule
};

// Index of a type in the store's table of descriptors.
enum class TypeId : std::uint8_t {
  Telephone,
  BusinessCard,
  Memo,
  Schedule,
  Calendar,
  ToDo,
  FreeFile,
  Repeating,
};
inline constexpr int kTypeCount = 8;

// Record flag bits.
enum RecordFlag : std::uint16_t {
  REC_PASSES_FILTER = 0x8000,
  REC_DUPLICATE = 0x4000,
  REC_OWN_BLOCK = 0x2000,  // a repeat occurrence with its own date block
  REC_OLD = 0x1000,        // dated before the old-data cut-off
  REC_SELECTED = 0x0800,
  REC_PAST = 0x0004,    // a repeat occurrence that lies in the past
  REC_MARKED = 0x0001,  // the organizer's own mark
  REC_ATTRIBUTES = 0x00FF,
  REC_CHANGEABLE = 0x0FFF,  // the bits setRecordFlags may change
};

enum FieldKind : std::uint16_t {
  FIELD_TEXT = 0,
  FIELD_TIME = 1,
  FIELD_DATE = 2,
  FIELD_DONE = 4,
};

inline constexpr std::size_t kFieldNameSize = 16;  // NUL included
inline constexpr int kMaxFields = 15;

struct FieldDef {
  std::array<char, kFieldNameSize> name{};
  std::uint16_t kind = FIELD_TEXT;

  std::string_view nameText() const;
  void setName(std::string_view text);  // cut to 15 characters
};

// Field numbers of the records whose fields other code reads by position.
enum ScheduleField : int {
  SCHED_DATE = 0,
  SCHED_START = 1,
  SCHED_STOP = 2,
  SCHED_ALARM = 3,
  SCHED_DESCRIPTION = 4,
  SCHED_REPEAT_END = 5,
  SCHED_REPEAT_CODE = 6,
  SCHED_REPEAT_START = 7,
  SCHED_ALARM_CITY = 8,  // not in the field table
};
enum BusinessCardField : int { CARD_EMPLOYER = 0, CARD_NAME = 1, CARD_NUMBER = 2 };
enum TelephoneField : int { PHONE_NAME = 0, PHONE_NUMBER = 1 };
enum ToDoField : int { TODO_WHAT = 0, TODO_DONE = 1, TODO_DATE = 2, TODO_TIME = 3 };
enum FreeFileField : int { FILE_LONG_NAME = 0, FILE_DOS_NAME = 1, FILE_DOS_SIZE = 2, FILE_DOS_DATE = 3 };
enum CalendarField : int { CAL_MONTH = 0, CAL_MASK = 1 };

// The constant description of one type.
struct TypeInfo {
  TypeCode code;
  std::string_view typeName;    // at most 15 characters
  std::string_view listName;    // at most 20
  std::string_view recordName;  // at most 25
  std::uint16_t deviceOverhead;
  std::uint16_t capacity[2];  // the editor's two capacity words
  std::span<const std::uint8_t> sortKeys;
  std::span<const std::uint8_t> mainFields;
  // The fields that decide together whether two records are duplicates: the
  // sort keys and the fields the equals test compares.  Empty: the whole text.
  std::span<const std::uint8_t> duplicateKey;
};

const TypeInfo& typeInfo(TypeId id);
// The built-in field table of a type (the store keeps a changeable copy).
std::span<const FieldDef> defaultFields(TypeId id);

// The order of the types in the active list at start.
inline constexpr std::array<TypeId, 7> kInitialActiveTypes = {TypeId::Telephone, TypeId::BusinessCard, TypeId::Memo,
                                                              TypeId::Schedule,  TypeId::Calendar,     TypeId::ToDo,
                                                              TypeId::FreeFile};

// The type with this code, or false when there is none.
bool typeIdOf(std::uint16_t code, TypeId& id);

}  // namespace mivora::store
