// The field entry class: the entry field keeps the text, the cursor and the
// painting; this class only decides what each key does to a date over its mask.
#include "app/field_entry.h"

#include "app/app_state.h"
#include "app/field_masks.h"
#include "cpmsrc/control_entry.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/keyboard.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"

namespace mivora::app {

namespace {

constexpr std::uint16_t kKeyBackspace = 0x0E08;
constexpr std::uint16_t kKeyCtrlBackspace = 0x0E7F;
constexpr std::uint16_t kKeyDel = 0x5300;

// Read on each call, so a change of display format applies at the next key.
FieldMask currentMask() { return dateMask(format::currentDisplayFormat()); }

// Replaces the text through the entry field and puts the cursor at cursor.
void showText(rud::WindowHandle hwnd, const std::string& text, int cursor) {
  const rud::EditText edit{0, text.c_str()};
  rud::callSuperclassProc(hwnd, rud::MSG_EDIT_SETTEXT, reinterpret_cast<rud::MParam>(&edit), 0);
  rud::control::setEntryCursor(hwnd, cursor);
}

void changed(rud::WindowHandle hwnd) {
  const rud::WindowRecord* w = rud::windowRecord(hwnd);
  rud::sendMessage(rud::queryWindow(hwnd, rud::QW_PARENT), rud::MSG_CONTROL, rud::makePair(w->id, rud::EN_CHANGE), 0);
}

// An empty or foreign text gives way to the placeholder.
void ensureShape(rud::WindowHandle hwnd) {
  const auto view = rud::control::entryFieldView(hwnd);
  const FieldMask m = currentMask();
  if (view && view->text.size() != m.mask.size()) showText(hwnd, m.placeholder, 0);
}

// True when the key was the mask's.
bool maskKey(rud::WindowHandle hwnd, rud::MParam mp1, rud::MParam mp2) {
  const auto view = rud::control::entryFieldView(hwnd);
  if (!view) return false;
  const FieldMask m = currentMask();
  const std::uint16_t key = rud::lowWord(mp2);
  const std::uint16_t shift = rud::lowWord(mp1);
  std::string text = view->text;
  int cursor = view->cursor;
  switch (key) {
    // Backspace only moves the cursor back to the previous digit, clamped at 0; the text stays and
    // no change is sent.
    case kKeyBackspace: showText(hwnd, text, std::max(0, digitBefore(m, cursor))); return true;
    case kKeyCtrlBackspace:
      showText(hwnd, m.placeholder, 0);
      changed(hwnd);
      return true;
    case kKeyDel:
      // Del with Shift or Ctrl returns false, so the entry field handles it.
      if ((shift & (rud::KF_SHIFT | rud::KF_CTRL)) != 0) return false;
      if (blankMaskDigit(text, digitAtOrAfter(m, cursor), m)) {
        showText(hwnd, text, cursor);
        changed(hwnd);
      }
      return true;
    default: break;
  }
  const auto ch = static_cast<char>(key & 0xFF);
  // Control characters, 0x7F and Ctrl or Alt combinations go to the entry field.
  if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F || (shift & (rud::KF_CTRL | rud::KF_ALT)) != 0) return false;
  // A character the mask refuses beeps and is consumed, so the text does not change.
  if (!typeIntoMask(text, cursor, ch, m, format::currentDisplayFormat())) {
    rud::beep();
    return true;
  }
  showText(hwnd, text, cursor);
  changed(hwnd);
  return true;
}

}  // namespace

rud::MResult fieldEntryProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  switch (msg) {
    case rud::MSG_CLASSCHANGED: {
      // After subclassing, the superclass finishes first and the text is then brought into the
      // mask's shape.
      const rud::MResult r = rud::callSuperclassProc(hwnd, msg, mp1, mp2);
      ensureShape(hwnd);
      return r;
    }
    case rud::MSG_EDIT_SETTEXT:
    case rud::MSG_EDIT_CLEAR: {
      const rud::MResult r = rud::callSuperclassProc(hwnd, msg, mp1, mp2);
      ensureShape(hwnd);
      return r;
    }
    case rud::MSG_SETFOCUS: {
      const rud::MResult r = rud::callSuperclassProc(hwnd, msg, mp1, mp2);
      // A date is typed over, from its first digit, never replaced as a selection.
      if (mp2 != 0 && rud::lowWord(mp1) == hwnd) rud::control::setEntryCursor(hwnd, 0);
      return r;
    }
    case rud::MSG_CHAR:
      if (maskKey(hwnd, mp1, mp2)) return 1;
      return rud::callSuperclassProc(hwnd, msg, mp1, mp2);
    default: return rud::callSuperclassProc(hwnd, msg, mp1, mp2);
  }
}

// False when the class is not registered (0) or subclassWindow gives a nonzero result.
bool attachFieldEntry(rud::WindowHandle entry) {
  const std::uint16_t fieldEntry = appState().classes.fieldEntry;
  if (fieldEntry == 0) return false;
  return rud::subclassWindow(entry, fieldEntry) == 0;
}

// Sent rather than set directly, so ensureShape runs; a converted text of the wrong length becomes
// the placeholder.
void setFieldEntryDate(rud::WindowHandle entry, std::string_view stored) {
  const format::DisplayFormat f = format::currentDisplayFormat();
  const std::string shown = storedToDisplay(stored, dateMask(f), f);
  const rud::EditText edit{0, shown.c_str()};
  rud::sendMessage(entry, rud::MSG_EDIT_SETTEXT, reinterpret_cast<rud::MParam>(&edit), 0);
}

// stored is cleared first, and a text that is still the untouched placeholder counts as Empty.
FieldEntryValue fieldEntryDate(rud::WindowHandle entry, std::string& stored) {
  stored.clear();
  const auto view = rud::control::entryFieldView(entry);
  if (!view) return FieldEntryValue::Invalid;
  const format::DisplayFormat f = format::currentDisplayFormat();
  const FieldMask m = dateMask(f);
  if (isUntouched(view->text, m)) return FieldEntryValue::Empty;
  return displayToStored(view->text, m, f, stored) ? FieldEntryValue::Valid : FieldEntryValue::Invalid;
}

}  // namespace mivora::app
