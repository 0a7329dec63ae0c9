#pragma once
// The record editor: the editing area of the expanded view (control 8, class
// recordEdit), with its label column (class fieldList, id 501) and scroll bar
// (id 500).  The view talks to it only through the messages below.
//
// Usual order of a load: select the record type; ED_CLEAR_FIELDS; one
// ED_ADD_FIELD per field shown (the field's kind is read from the selected
// type); ED_CLEAR_FIELD_FLAGS and ED_SET_FIELD_FLAGS; ED_SET_WIDTH;
// ED_SET_TEXT.  The masks follow the display options of the moment of ED_SET_TEXT.
//
// Notifications to the owner (MSG_CONTROL, mp1 = (8, code)):
//   ED_NOTIFY_CHANGED  1  the text changed; mp2 1 while undo is available
//   ED_NOTIFY_CHAR     3  a character is about to be typed; mp2 points to it
//                         (unsigned char): the owner may change it, 0 refuses it.
//                         Characters the organizer cannot store never get here.
//   ED_NOTIFY_FULL     4  a character or paste was refused: the record would be
//                         too large (the owner reports it, see warnRecordFull)
//   ED_NOTIFY_SELECTION 5 a selection started or ended
//   ED_NOTIFY_SELECT_MODE 7  mp2 1 / 0: selection mode on or off
// Creation without memory: MSG_NOTIFY_PARENT (8, -2), and the editor closes.
//
// The editor's window text is its title, drawn in its top border (the view's
// indicators: "Repeating Marked Phone Record"); setShownText keeps it shown.
// The Edit menu's commands map to: Cut, Copy, Paste -> clipboardCut,
// clipboardCopy, clipboardPaste below; Clear -> ED_CLEAR; Select Mode ->
// ED_TOGGLE_SELECT_MODE; Select All / Deselect All -> ED_SELECT_ALL /
// ED_DESELECT_ALL; Cut and Copy are for ED_QUERY_SELECTION, Paste for
// clipboardHasText().
#include <cstdint>
#include <string>
#include <string_view>

#include "app/app_messages.h"
#include "cpmsrc/rud_types.h"

namespace mivora::app {

inline constexpr std::int16_t ID_RECORD_EDITOR = 8;
inline constexpr std::int16_t ID_EDITOR_SCROLLBAR = 500;
inline constexpr std::int16_t ID_FIELD_LIST = 501;

enum EditorMessage : rud::MessageId {
  ED_ADD_FIELD = 4098,            // mp1 const char* label (NUL-terminated)
  ED_CLEAR_FIELDS = 4099,
  ED_UNDO = 4126,
  ED_FIND_TEXT = 4127,            // mp1 const char*; mp2 ED_FIND_* bits; nonzero when found
  ED_SET_TEXT = 4128,             // mp1 const char* stored text; mp2 (second capacity word, size limit)
  ED_DESELECT_ALL = 4129,
  ED_SELECT_ALL = 4130,
  ED_GET_TEXT = 4131,             // mp1 std::string*; mp2 (strict, keep display form); see ED_GET_*
  ED_QUERY_CHANGED = 4132,
  ED_MARK_SAVED = 4133,
  ED_QUERY_EMPTY = 4134,
  ED_QUERY_SELECTION = 4135,
  ED_ENTER = 4136,                // mp1 ED_ENTER_*
  ED_TOGGLE_SELECT_MODE = 4137,
  ED_SET_WIDTH = 4142,            // mp1 characters per line
  ED_SET_FIELD_FLAGS = 4247,      // mp1 (field index, FIELD_* flags)
  ED_CLEAR_FIELD_FLAGS = 4248,
  // The entry field's numbers, with the editor's own meanings.
  ED_CUT = 324,                   // mp1 char[kClipboardSize]; mp2 low 2 keeps TABs; returns the length
  ED_COPY = 325,                  // as cut; mp2 high word set keeps the selection
  ED_CLEAR = 326,
  ED_PASTE = 327,                 // mp1 const char*; mp2 ED_PASTE_TEXT or ED_PASTE_RECORD
};

enum EditorNotification : int {
  ED_NOTIFY_CHANGED = 1,
  ED_NOTIFY_CHAR = 3,
  ED_NOTIFY_FULL = 4,
  ED_NOTIFY_SELECTION = 5,
  ED_NOTIFY_SELECT_MODE = 7,
};

inline constexpr int ED_FIND_CASE = 0x1;
inline constexpr int ED_FIND_FROM_START = 0x2;
inline constexpr int ED_ENTER_NONE = 0;
inline constexpr int ED_ENTER_FIRST = 1;
inline constexpr int ED_ENTER_LAST = 2;
inline constexpr int ED_PASTE_TEXT = 1;
inline constexpr int ED_PASTE_RECORD = 2;
inline constexpr int ED_KEEP_SEPARATORS = 2;
// ED_GET_TEXT results besides the length (ED_GET_ABANDON also clears the
// modified flag: nothing of the edit is to be saved).
inline constexpr rud::MResult ED_GET_ABANDON = -1;
inline constexpr rud::MResult ED_GET_STAY = -2;
// ED_GET_TEXT mp2 low word.
inline constexpr int ED_GET_STRICT = 1;
inline constexpr int ED_GET_OFFER_ABANDON = 0;

rud::MResult recordEditProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2);
rud::MResult fieldListProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2);

// The program-wide clipboard of the record editors: 449 bytes with the text.
inline constexpr std::size_t kClipboardSize = 449;
// Cut or Copy the editor's selection into the clipboard (keeping the field
// separators), noting the record type it came from; the terminal's clipboard
// gets the text too where the terminal takes it.  False without a selection.
bool clipboardCut(rud::WindowHandle editor);
bool clipboardCopy(rud::WindowHandle editor);
// Pastes the clipboard: the whole record when it came from the same record
// type and the editor is empty with the cursor at its start, else as text.
void clipboardPaste(rud::WindowHandle editor);
bool clipboardHasText();
void clearClipboard();

// What the field list, the clipboard and tests read of an editor: its
// text (null for a window that is no editor), the first line shown, and the
// record type whose fields it shows.
class RecordText;
const RecordText* editorText(rud::WindowHandle editor);
int editorFirstLine(rud::WindowHandle editor);
std::uint16_t editorTypeCode(rud::WindowHandle editor);

// The record-full warning (string 83); busy keeps a second one from stacking
// while the first is shown.
void warnRecordFull(rud::WindowHandle owner, bool& busy);

}  // namespace mivora::app
