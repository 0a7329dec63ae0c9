#pragma once
// The block every record view keeps about itself: which function it shows,
// its title and where it stands.  openView makes it (or hands a replaced
// view's block on to its successor) and the view frees it when destroyed,
// unless the block is being handed on.
#include <string>

#include "cpmsrc/commands.h"
#include "format/date.h"

namespace mivora::app {

struct ViewData {
  rud::CommandId function = 0;   // the RecordFunction the view shows
  std::uint16_t recordFlags = 0;  // expanded view: the flags word of the record shown
  bool busy = false;              // a dialog of this view is running
  bool reuse = false;             // being handed on: the view must not free the block
  std::string title;              // the frame's title; the frame shows this text
  std::string currentLine;        // the line of the record shown (expanded view)
  std::string listHeading;        // the list's title (summary) or the record name (expanded)
  format::Date position{};        // a schedule position or the calendar's date
  format::Date repeatStart{};
  format::Date repeatEnd{};
  char repeatType = 0;
  bool repeatChanged = false;
  std::string alarmCity = "0000";
};

}  // namespace mivora::app
