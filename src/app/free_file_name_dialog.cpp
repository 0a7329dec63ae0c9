// "Free File Name": the long name of a free file being made or imported.
#include <optional>
#include <string>

#include "app/file_dialog.h"
#include "app/templates.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "files/free_file_commands.h"
#include "startup/errors.h"
#include "startup/memory.h"

namespace mivora::app {

namespace {

enum : std::int16_t { ID_LONG_NAME = 438 };

// The header count of 4 matches the label, the entry and the two buttons.
constexpr rud::DialogRecord kTemplate[] = {
    templateHeader(4, "Free File Name", kDialogFrameStyle, 16, 8, 47, 7, TPL_FREE_FILE_NAME),
    templateItem(rud::CLASS_STATIC, "Long File Name:", kLabelStyle, 2, 1, 15, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_ENTRY, "", rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP, 2, 2, 40, 0, ID_LONG_NAME),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 9, 5, 10, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 26, 5, 10, 0, rud::DID_CANCEL),
};

// Holds the initial name going in and the accepted name coming out.
struct NameState {
  std::string name;
};

// Takes the buffer the entry returns, copies it and releases it with startup::release. A null
// reply gives an empty string, which is still passed to checkLongNameEntry.
std::string entryText(rud::WindowHandle entry) {
  auto* typed = reinterpret_cast<char*>(rud::sendMessage(entry, rud::MSG_EDIT_QUERYTEXT, 0, 0));
  if (typed == nullptr) return {};
  std::string result(typed);
  startup::release(typed);
  return result;
}

bool acceptName(rud::WindowHandle hwnd, NameState& s) {
  std::string name = entryText(rud::windowFromId(hwnd, ID_LONG_NAME));
  // Required reports an error and keeps the dialog open. Duplicate asks a yes/no question, and any
  // answer other than Yes keeps the dialog open. Only Accepted, or Duplicate answered Yes, reaches
  // the assignment below.
  switch (files::checkLongNameEntry(name)) {
    case files::LongNameCheck::Required: startup::setAndReport(rud::ERR_FILE_NAME_REQUIRED); return false;
    case files::LongNameCheck::Duplicate:
      if (rud::messageBox(rud::kDesktop, hwnd, rud::getString(rud::STR_DUPLICATE_SAVE_ANYWAY),
                          rud::getString(rud::STR_WARNING), 1, rud::MB_QUESTION | rud::MB_YESNO) != rud::DID_YES) {
        return false;
      }
      break;
    case files::LongNameCheck::Accepted: break;
  }
  s.name = name;
  return true;
}

rud::MResult freeFileNameProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  // During MSG_CREATE, instanceData has not been set yet when this line reads it, so s is
  // reassigned from mp1 further down.
  auto* s = static_cast<NameState*>(rud::windowRecord(hwnd)->instanceData);
  switch (msg) {
    case rud::MSG_CREATE: {
      rud::windowRecord(hwnd)->instanceData = reinterpret_cast<void*>(mp1);
      const rud::MResult r = rud::defDialogProc(hwnd, msg, mp1, mp2);
      s = reinterpret_cast<NameState*>(mp1);
      if (s != nullptr) {
        const rud::WindowHandle entry = rud::windowFromId(hwnd, ID_LONG_NAME);
        const rud::EditText edit{0, s->name.c_str()};
        rud::sendMessage(entry, rud::MSG_EDIT_SETTEXT, reinterpret_cast<rud::MParam>(&edit), 0);
        // The cursor at the end of the name.
        const int end = static_cast<int>(s->name.size());
        rud::sendMessage(entry, rud::MSG_EDIT_SETSEL, rud::makePair(end, end - 1), 0);
      }
      return r;
    }
    case rud::MSG_CONTROL: {
      const std::int16_t id = rud::lowSigned(mp1);
      // With a null state, OK falls past both checks to defDialogProc.
      if (id == rud::DID_OK && s != nullptr) {
        // Returns 1 even when the name is refused, so a rejected name leaves the dialog open for
        // correction.
        if (acceptName(hwnd, *s)) rud::dismissDialog(hwnd, rud::DID_OK);
        return 1;
      }
      if (id == rud::DID_CANCEL) {
        rud::dismissDialog(hwnd, rud::DID_CANCEL);
        return 1;
      }
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    }
    case rud::MSG_HELP: rud::showHelpContext("DH_LONGNAME"); return 1;
    case rud::MSG_DESTROY:
      rud::windowRecord(hwnd)->instanceData = nullptr;
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    default: return rud::defDialogProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

std::span<const rud::DialogRecord> freeFileNameTemplate() { return kTemplate; }

// The caller's initial text is copied into the state. A name comes back only when the dialog ends
// with DID_OK; any other result gives nullopt.
std::optional<std::string> runFreeFileNameDialog(rud::WindowHandle owner, std::string_view initial) {
  NameState state;
  state.name = std::string(initial);
  const int result = rud::dialogBox(rud::kDesktop, owner, freeFileNameProc, 0, TPL_FREE_FILE_NAME,
                                    reinterpret_cast<rud::MParam>(&state));
  if (result != rud::DID_OK) return std::nullopt;
  return state.name;
}

}  // namespace mivora::app
