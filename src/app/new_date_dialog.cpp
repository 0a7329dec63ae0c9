// "New Date": the date the calendar jumps to, typed in display form over
// today's date.
#include "app/calendar_view.h"
#include "app/field_entry.h"
#include "app/templates.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "format/date_text.h"
#include "startup/errors.h"

namespace mivora::app {

namespace {

// The single addressed field; acceptDate, presetToday and the focus step all look it up by this
// id.
enum : std::int16_t { ID_NEW_DATE_ENTRY = 339 };

constexpr std::string_view kDateLabel = "Date:";

// The header's count of 4 matches the four items that follow: the label, the entry, OK and Cancel.
constexpr rud::DialogRecord kTemplate[] = {
    templateHeader(4, "New Date", kDialogFrameStyle, 26, 8, 27, 6, TPL_NEW_DATE),
    templateItem(rud::CLASS_STATIC, kDateLabel, kLabelStyle, 3, 1, 5, 0, rud::DID_UNADDRESSED),
    // Made a field entry when the dialog is created.
    templateItem(rud::CLASS_ENTRY, "", rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP, 10, 1, 11, 0,
                 ID_NEW_DATE_ENTRY),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 2, 4, 10, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 14, 4, 10, 0, rud::DID_CANCEL),
};

// Lives on runNewDateDialog's stack and is reached through instanceData; it holds the accepted
// date for the caller.
struct NewDateState {
  format::Date date{};
};

NewDateState* stateOf(rud::WindowHandle hwnd) {
  rud::WindowRecord* w = rud::windowRecord(hwnd);
  return w == nullptr ? nullptr : static_cast<NewDateState*>(w->instanceData);
}

// attachFieldEntry runs first, so setFieldEntryDate presets a field entry, not a plain entry. The
// date is handed over in ISO form.
void presetToday(rud::WindowHandle hwnd) {
  const rud::WindowHandle entry = rud::windowFromId(hwnd, ID_NEW_DATE_ENTRY);
  format::Date today;
  format::today(today);
  attachFieldEntry(entry);
  setFieldEntryDate(entry, format::formatIsoDate(today));
}

// A real date in the current date format closes the dialog; anything else
// is reported and the dialog stays.
bool acceptDate(rud::WindowHandle hwnd, NewDateState& s) {
  std::string stored;
  const FieldEntryValue value = fieldEntryDate(rud::windowFromId(hwnd, ID_NEW_DATE_ENTRY), stored);
  // A value that is not Valid becomes a default Date, so both paths pass through the same
  // isValidDate check.
  const format::Date date = value == FieldEntryValue::Valid ? format::parseIsoDate(stored) : format::Date{};
  if (!format::isValidDate(date)) {
    startup::setAndReport(rud::ERR_UNUSABLE_FIELD, kDateLabel);
    rud::setFocus(rud::windowFromId(hwnd, ID_NEW_DATE_ENTRY));
    return false;
  }
  s.date = date;
  return true;
}

rud::MResult newDateProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  switch (msg) {
    case rud::MSG_CREATE: {
      // The state pointer is stored before the default handling, and presetToday runs after it,
      // once the entry child exists.
      rud::windowRecord(hwnd)->instanceData = reinterpret_cast<void*>(mp1);
      const rud::MResult r = rud::defDialogProc(hwnd, msg, mp1, mp2);
      presetToday(hwnd);
      return r;
    }
    case rud::MSG_CONTROL:
      if (rud::lowSigned(mp1) == rud::DID_OK) {
        // OK closes the dialog only when acceptDate succeeds; otherwise the dialog stays and the
        // message still counts as handled.
        if (NewDateState* s = stateOf(hwnd); s != nullptr && acceptDate(hwnd, *s)) rud::dismissDialog(hwnd, rud::DID_OK);
        return 1;
      }
      if (rud::lowSigned(mp1) == rud::DID_CANCEL) {
        rud::dismissDialog(hwnd, rud::DID_CANCEL);
        return 1;
      }
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    case rud::MSG_HELP: rud::showHelpContext("DH_DATE_JUMP"); return 1;
    case rud::MSG_DESTROY:
      // The pointer is cleared because the state belongs to runNewDateDialog's stack frame.
      rud::windowRecord(hwnd)->instanceData = nullptr;
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    default: return rud::defDialogProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

std::span<const rud::DialogRecord> newDateTemplate() { return kTemplate; }

// Passes the state's address as the create parameter; date is written only when the dialog ends
// with OK, so on Cancel it keeps its old value.
bool runNewDateDialog(rud::WindowHandle owner, format::Date& date) {
  NewDateState state;
  if (rud::dialogBox(rud::kDesktop, owner, newDateProc, 0, TPL_NEW_DATE, reinterpret_cast<rud::MParam>(&state)) !=
      rud::DID_OK) {
    return false;
  }
  date = state.date;
  return true;
}

}  // namespace mivora::app
