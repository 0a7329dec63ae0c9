// The About box.
#include <string>

#include "app/dialogs.h"
#include "app/templates.h"
#include "app/window_text.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "cpmsrc/menus.h"

namespace mivora::app {

namespace {

// reveal() finds the release and build lines by these ids, so they must stay equal to the ids of
// the last two static items in the template.
enum : std::int16_t { ID_RELEASE = 358, ID_BUILD_DATE = 390 };
// The hidden release line's row inside the box.
constexpr int kReleaseRow = 4;
// Compared with the exact low byte of the typed character, so only a lowercase r reveals; an
// uppercase R goes on to the default dialog procedure.
constexpr char kRevealKey = 'r';

constexpr std::string_view kProductLine = "Mivora for the Vanto RN series";
constexpr std::string_view kVersionLine = "Version 3.5a";
constexpr std::string_view kReleaseLine = "Release code: MIV-35A-LNX";
constexpr std::string_view kBuildLine = "Built: " __DATE__;

constexpr rud::DialogRecord kTemplate[] = {
    templateHeader(5, "About Mivora", kDialogFrameStyle, 17, 6, 45, 10, TPL_ABOUT),
    templateItem(rud::CLASS_STATIC, kProductLine, kLabelStyle | rud::SS_CENTRE, 2, 2, 41, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, kVersionLine, kLabelStyle | rud::SS_CENTRE, 2, 3, 41, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, kReleaseLine, rud::WS_GROUP | rud::SS_CENTRE, 2, kReleaseRow, 41, 0, ID_RELEASE),
    templateItem(rud::CLASS_STATIC, kBuildLine, rud::WS_GROUP | rud::SS_CENTRE, 2, 5, 41, 0, ID_BUILD_DATE),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 17, 8, 11, 0, rud::DID_OK),
};

// Shows the release line and the build line together, whichever trigger was used; a second trigger
// repeats the same showControl calls.
void reveal(rud::WindowHandle hwnd) {
  for (std::int16_t id : {ID_RELEASE, ID_BUILD_DATE}) showControl(rud::windowFromId(hwnd, id), true);
}

rud::MResult aboutProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  switch (msg) {
    case rud::MSG_CHAR:
      // The character sits in the low byte of mp2's low word. Returning 1 keeps the reveal key
      // away from the default dialog procedure.
      if ((rud::lowWord(mp2) & 0xFF) == kRevealKey) {
        reveal(hwnd);
        return 1;
      }
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    case rud::MSG_BUTTON1DOWN:
      // A press whose row (the high half of mp1) equals kReleaseRow reveals the lines, and the
      // press is still passed on to the default procedure.
      if (rud::highSigned(mp1) == kReleaseRow) reveal(hwnd);
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    case rud::MSG_CONTROL:
      // Only the OK button ends the box, and the result is DID_OK; notices from any other control
      // get default handling.
      if (rud::lowSigned(mp1) == rud::DID_OK) {
        rud::dismissDialog(hwnd, rud::DID_OK);
        return 1;
      }
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    case rud::MSG_HELP: rud::showHelpContext("MH_FILE_ABOUT"); return 1;
    default: return rud::defDialogProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

std::span<const rud::DialogRecord> aboutTemplate() { return kTemplate; }

// The box is found through TPL_ABOUT, the id carried by the template header above, rather than by
// passing the records themselves.
void runAboutDialog(rud::WindowHandle owner) { rud::dialogBox(rud::kDesktop, owner, aboutProc, 0, TPL_ABOUT, 0); }

}  // namespace mivora::app
