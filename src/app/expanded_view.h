#pragma once
// The expanded view: one record of a record function in the record editor,
// written back to the store whenever the user leaves it.
#include <cstdint>
#include <string>

#include "app/view_data.h"
#include "cpmsrc/rud_types.h"

namespace mivora::app {

// Controls of the expanded view.
enum ExpandedControl : std::int16_t {
  ID_EXPANDED_NEW_RECORD = 127,
  ID_EXPANDED_SUMMARY = 161,
  ID_EXPANDED_NEXT = 177,
  ID_EXPANDED_PREVIOUS = 178,
  ID_EXPANDED_MARK = 180,
  ID_EXPANDED_UNDO = 181,
  ID_EXPANDED_REPEAT = 362,
  ID_EXPANDED_CITY = 550,
};

// Load modes of APP_REFRESH sent to an expanded view.
enum LoadMode : int {
  LOAD_LINE = 0,      // the given line (none: the record shown)
  LOAD_NEW = 1,       // an empty record
  LOAD_FIRST = 2,     // the first record
  LOAD_POSITION = 3,  // the schedule position kept in the view's block
};

rud::MResult expandedViewProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2);

// Opens the expanded view of function on line (load mode) and gives the focus
// to its control focusId.  The view's client, 0 when none could be opened.
// The caller may be replaced by the new view: it must not use its own window
// or block afterwards.
rud::WindowHandle openExpandedView(rud::CommandId function, const std::string& line, int mode, std::int16_t focusId);

}  // namespace mivora::app
