// The colour-set dialog: the twelve scheme names in a list, Change applies
// the chosen one while the dialog stays open, a check box keeps the flicker
// option.
#include <array>
#include <string_view>

#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/dialog/message_box_template.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/windows.h"

namespace mivora::rud {

namespace {

// The help context shown on MSG_HELP, and only while help is enabled.
constexpr std::string_view kHelpContext = "CPCOLOR";
constexpr std::uint32_t kEnterBoxStyle = MB_ENTER;

// Inserts the names one at a time at the end (position -1), in scheme order, so an item's index
// equals its scheme number, as the MSG_LIST_SETCURRENT and DID_OK steps require.
void fillSchemeList(WindowHandle dialog, WindowHandle list) {
  for (int i = 0; i < kSchemeCount; ++i) {
    const std::string_view name = getString(colourSchemeName(i));
    // The string table holds literals, so each text also ends in a 0.
    std::array<const char*, 1> texts{name.data()};
    // A -1 answer means the list could not take the item: the list is emptied, the memory error
    // box is shown and the dialog is ended with -1.
    if (sendMessage(list, MSG_LIST_INSERT, makePair(-1, 1), reinterpret_cast<MParam>(texts.data())) == -1) {
      sendMessage(list, MSG_LIST_DELETEALL, 0, 0);
      messageBox(kDesktop, kDesktop, getString(STR_MEMORY_ERROR), {}, 1, kEnterBoxStyle);
      dismissDialog(dialog, -1);
      return;
    }
  }
  sendMessage(list, MSG_LIST_SETCURRENT, screen().colourScheme, 0);
}

MResult colourSetProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  switch (msg) {
    // The flicker box is checked from the current setting and the list is filled as each child
    // reports its creation, before the dialog is shown.
    case MSG_CHILDCREATED: {
      const auto id = static_cast<std::int16_t>(mp1);
      if (id == detail::kFlickerBoxId) {
        sendMessage(windowFromId(hwnd, id), MSG_BUTTON_SETCHECK, queryFlickerAdjustment() ? 1 : 0, 0);
      } else if (id == detail::kColourListId) {
        fillSchemeList(hwnd, windowFromId(hwnd, id));
      }
      return 1;
    }
    case MSG_CONTROL: {
      const std::int16_t id = lowSigned(mp1);
      if (id == detail::kFlickerBoxId) {
        setFlickerAdjustment(sendMessage(windowFromId(hwnd, id), MSG_BUTTON_QUERYCHECK, 0, 0) != 0);
      } else if (id == DID_OK) {
        applyColourScheme(static_cast<int>(sendMessage(windowFromId(hwnd, detail::kColourListId), MSG_LIST_QUERYCURRENT, 0, 0)));
      } else if (id == DID_CANCEL) {
        dismissDialog(hwnd, DID_CANCEL);
      }
      // Every control notification, handled above or not, still reaches defDialogProc.
      return defDialogProc(hwnd, msg, mp1, mp2);
    }
    case MSG_HELP:
      if (helpEnabled()) showHelpContext(kHelpContext);
      return 1;
    default: return defDialogProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

// Gives dialogBox's result, for example DID_CANCEL from Cancel or -1 when filling the list ran out
// of memory.
int colourSetDialog(WindowHandle parent, WindowHandle owner) {
  return dialogBox(parent, owner, colourSetProc, 0, kColourSetTemplate, 0);
}

}  // namespace mivora::rud
