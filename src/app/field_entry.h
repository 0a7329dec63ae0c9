#pragma once
// The field entry class: an entry field over which a date is typed by its
// mask (digits only at the digit positions of the date order, separators
// skipped, Space types "0", Backspace steps back over the mask).  An empty
// field shows the date order's placeholder ("mm/dd/yyyy", ...).
//
// A dialog template gives the item as an ordinary entry field, 12 cells wide
// (x extent 11: the brackets and the ten characters):
//     templateItem(rud::CLASS_ENTRY, "", rud::WS_VISIBLE | rud::WS_TABSTOP, x, y, 11, 0, ID_START_DATE)
// and on its creation message the dialog procedure makes it a field entry:
//     attachFieldEntry(rud::windowFromId(hwnd, ID_START_DATE));
//     setFieldEntryDate(entry, storedDate);  // "" shows the placeholder
// On OK it reads the value back with fieldEntryDate().  The mask follows the
// date options in force while the field is typed.
#include <string>
#include <string_view>

#include "cpmsrc/rud_types.h"

namespace mivora::app {

rud::MResult fieldEntryProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2);

// Makes an entry field a field entry (the class must be registered, as start-up
// does).  False when the window is not an entry field.
bool attachFieldEntry(rud::WindowHandle entry);

// Shows a stored date (YYYY-MM-DD) in display form; "" shows the placeholder.
void setFieldEntryDate(rud::WindowHandle entry, std::string_view stored);

enum class FieldEntryValue { Empty, Valid, Invalid };
// What the field holds: Valid puts the stored date in stored; Empty means
// the placeholder is untouched; Invalid a date that is not a real one.
FieldEntryValue fieldEntryDate(rud::WindowHandle entry, std::string& stored);

}  // namespace mivora::app
