#pragma once
// What the Schedule type's methods share: reading an appointment text,
// storing and removing appointments with their repeat occurrences, and the
// flag bookkeeping between occurrences and their definitions.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "format/date.h"
#include "store/record_node.h"
#include "store/type_descriptor.h"

namespace mivora::store {

// The facts of an appointment text that storing it needs.
struct Appointment {
  char code = 'a';
  bool repeating = false;
  format::Date start;  // Date, or Rpt. Start Date (open: 1901-01-01)
  format::Date end;    // Date, or Repeat End Date (open: 2099-12-31)
};
Appointment readAppointment(const Fields& fields);

TypeDescriptor& scheduleType();
TypeDescriptor& repeatingType();

// The record's date as YYYY-MM-DD (a definition: its Rpt. Start Date).
std::string_view dateTextOf(const RecordNode& record);

// When fresh is a Schedule text of a repeating kind (only occurrences can
// equal it): the key of the definitions whose occurrences on fresh's date it
// would duplicate, fresh with its date left out.  Otherwise nothing.
std::optional<Fields> occurrenceKey(const TypeDescriptor& type, const Fields& fresh);
// The definition's occurrence on day when it is in the Schedule list.
RecordNode* linkedOccurrenceOn(DefinitionNode& definition, std::string_view day);

// The device size of a single appointment or definition stored with these
// fields (as type op 14 gives it).
std::uint32_t storedAppointmentSize(const Fields& fields);
// The same for an occurrence of definition, from its fields (its own date
// and the definition's other fields).
std::uint32_t storedOccurrenceSize(const DefinitionNode& definition, const Fields& fields);
// Slot 5: stores an appointment, replacing old (a single appointment, an
// occurrence or a definition: the whole repeating appointment goes).
int storeAppointment(TypeDescriptor& schedule, RecordNode* old, std::string& line, std::string_view text);
// Slot 6: removes an appointment; answers the record that takes its place.
RecordNode* removeAppointment(TypeDescriptor& schedule, RecordNode* record);
// Slot 9.
int setAppointmentFlags(TypeDescriptor& schedule, RecordNode* record, std::uint16_t mask, std::uint16_t value);
// Type op 36: new occurrences for every definition, for the window around today.
int regenerateOccurrences();
// Type op 34: removes the appointments flagged old.
int removeOldAppointments();

}  // namespace mivora::store
