#pragma once
// Builds one iCalendar object from record texts: Schedule records as events
// (repeating ones with their rule), To Do records as to-dos, the marked days
// of Calendar records as all-day events.  Times are floating: the organizer
// knows no time zones.
#include <libical/ical.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mivora::diruru::convert {

struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

class IcalWriter {
 public:
  // now stamps every component (DTSTAMP) and names them (UID).
  explicit IcalWriter(std::time_t now);

  void addSchedule(std::string_view text);
  void addToDo(std::string_view text);
  void addCalendar(std::string_view text);

  std::size_t componentCount() const { return count_; }
  // What could not be written as it stands (shown to the user).
  const std::vector<std::string>& notes() const { return notes_; }

  // The whole object, lines ended by CR LF and folded at 75 octets.
  std::string text() const;

 private:
  icalcomponent* newComponent(icalcomponent_kind kind, std::string_view text);

  ComponentPtr calendar_;
  std::time_t now_;
  std::size_t count_ = 0;
  std::vector<std::string> notes_;
};

}  // namespace mivora::diruru::convert
