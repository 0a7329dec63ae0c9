#pragma once
// The messages the expanded view sends to its record editor (control 8).
#include <cstddef>

#include "cpmsrc/rud_types.h"

namespace mivora::app {

enum RecordEditorMessage : rud::MessageId {
  ED_ADD_FIELD = 4098,          // mp1 the field's name (NUL-terminated)
  ED_CLEAR_FIELDS = 4099,
  ED_UNDO = 4126,
  ED_FIND_TEXT = 4127,          // mp1 text; mp2 bit 0 case-sensitive, bit 1 from the start
  ED_SET_TEXT = 4128,           // mp1 stored text; mp2 (second capacity word, size limit)
  ED_DESELECT_ALL = 4129,
  ED_SELECT_ALL = 4130,
  ED_GET_TEXT = 4131,           // mp1 std::string*; mp2 (strict, 0) -> length, -1 abandon, -2 stay
  ED_QUERY_CHANGED = 4132,
  ED_MARK_SAVED = 4133,
  ED_QUERY_EMPTY = 4134,
  ED_QUERY_SELECTION = 4135,
  ED_ENTER = 4136,              // mp1 0 none, 1 first field, 2 last field
  ED_TOGGLE_SELECT_MODE = 4137,
  ED_SET_WIDTH = 4142,
  ED_SET_FIELD_FLAGS = 4247,    // mp1 (field, flags)
  ED_CLEAR_FIELD_FLAGS = 4248,
  ED_CUT = 324,                 // mp1 std::string*; mp2 low 2 keeps TABs
  ED_COPY = 325,                // as cut; mp2 high set keeps the selection
  ED_CLEAR = 326,
  ED_PASTE = 327,               // mp1 text; mp2 1 text mode, 2 whole record
};

inline constexpr std::size_t kClipboardSize = 449;

// Notification codes the editor sends its view.
enum RecordEditorNotice : int {
  ED_NOTIFY_CHANGED = 1,
  ED_NOTIFY_CHAR = 3,
  ED_NOTIFY_FULL = 4,
  ED_NOTIFY_SELECTION = 5,
  ED_NOTIFY_SELECT_MODE = 7,
};

}  // namespace mivora::app
