#pragma once
// The one record store: the descriptors of all types, the active and inactive
// type lists, the current type, the view mode and the insertion policy.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store/engine.h"
#include "store/handle_table.h"
#include "store/type_descriptor.h"

namespace mivora::store {

class RecordStore {
 public:
  RecordStore();
  ~RecordStore();
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;

  // Back to the state at start: no records, all types active, Telephone current.
  void reset();

  TypeDescriptor& type(TypeId id) { return types_[static_cast<int>(id)]; }
  TypeDescriptor& current() { return *current_; }
  void setCurrent(TypeDescriptor& type) { current_ = &type; }

  std::vector<TypeDescriptor*> active;
  std::vector<TypeDescriptor*> inactive;
  std::uint16_t viewMode = 0;
  bool acceptDuplicates = false;
  bool deselectTwins = false;
  bool calendarMerge = false;
  // The day Schedule lists with VIEW_SELECTED_DAY, as YYYY-MM-DD.
  char selectedDay[kDateLength + 1] = "1901-01-01";
  HandleTable handles;
  // Tests switch the duplicate groups off to compare with the plain walk.
  bool duplicateGroups = true;
  // While set, lines carry only the handle: a bulk load reads no summary.
  bool bareLines = false;
  // Appointments stored with their reminder kind changed to the plain kind.
  std::uint32_t kindsReplaced = 0;

  // The record a line names, when it belongs to the current type (or, for
  // Schedule, to its repeating store); nullptr otherwise.
  RecordNode* recordOf(std::string_view line);
  // The record's handle, given to an occurrence when it first needs one;
  // the null handle (after entering the low-memory state) when no slot can
  // be had.
  std::uint32_t handleOf(const RecordNode& record);
  // Rewrites line as the record's summary and handle (the null handle alone for null).
  void writeLine(const TypeDescriptor& type, const RecordNode* record, std::string& line);

  // Frees every record of a type without the per-record bookkeeping.
  void discardAll(TypeDescriptor& type);

 private:
  void initialise();

  std::array<TypeDescriptor, kTypeCount> types_;
  TypeDescriptor* current_ = nullptr;
};

RecordStore& recordStore();

// Record lines: the summary, 0x0E, and the handle in 8 upper-case hex digits.
inline constexpr char kHandleMark = 0x0E;
std::uint32_t handleOfLine(std::string_view line);
void appendHandle(std::string& line, std::uint32_t handle);
std::string nullLine();

}  // namespace mivora::store
