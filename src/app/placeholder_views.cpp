// The views and controls that are not built yet: the calendar and expanded
// views open as frames with their title, so that the function keys, the
// view slots and the main window's commands work around them.
#include "app/placeholder_views.h"

#include "app/app_messages.h"
#include "app/main_window.h"
#include "app/templates.h"
#include "app/views.h"
#include "cpmsrc/default_window_proc.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "store/store_api.h"

namespace mivora::app {

namespace {

constexpr std::uint32_t kViewStyle = rud::WS_VISIBLE | 0x0A21u;

// Both calendar templates have no items (count 0) and the same frame; they differ only in their
// template id.
constexpr rud::DialogRecord kCalendarTemplates[] = {
    templateHeader(0, "", kViewStyle, 1, 2, 77, 18, TPL_TWO_MONTH_VIEW),
    templateHeader(0, "", kViewStyle, 1, 2, 77, 18, TPL_ONE_MONTH_VIEW),
};

// A calendar's title is a fixed string; any other view is titled with its type's record name. To
// read that name, its type is selected briefly, then the previous type is selected again.
void updateTitle(rud::WindowHandle hwnd, const ViewData& data) {
  if (data.function == rud::FN_CALENDAR) {
    updateViewTitle(hwnd, rud::getString(rud::STR_CALENDAR), false);
    return;
  }
  std::string name;
  const std::uint16_t previous = store::currentTypeCode();
  store::selectType(typeOfFunction(data.function));
  store::getTypeAttribute(store::ATTR_RECORD_NAME, name);
  store::selectType(previous);
  updateViewTitle(hwnd, name, false);
}

}  // namespace

std::span<const rud::DialogRecord> calendarViewTemplates() { return kCalendarTemplates; }

rud::MResult placeholderViewProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  if (msg == rud::MSG_CREATE) {
    // mp1 is kept as the window's userData until the destroy case clears it.
    rud::windowRecord(hwnd)->userData = mp1;
    return rud::defWindowProc(hwnd, msg, mp1, mp2);
  }
  ViewData* data = viewDataOf(hwnd);
  // When the window has no view data, its messages are handled as the main window's.
  if (data == nullptr) return mainWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case rud::MSG_DESTROY: {
      releaseViewSlot(hwnd);
      rud::windowRecord(hwnd)->userData = 0;
      // With reuse set, the data block outlives this window and is not deleted here.
      if (!data->reuse) delete data;
      return rud::defWindowProc(hwnd, msg, mp1, mp2);
    }
    case rud::MSG_ACTIVATE:
      resetMenuForMainWindow();
      return rud::defWindowProc(hwnd, msg, mp1, mp2);
    // Closing the view destroys its parent window, not just this one.
    case rud::MSG_CLOSE: rud::destroyWindow(rud::queryWindow(hwnd, rud::QW_PARENT)); return 1;
    case rud::MSG_COMMAND:
      if (rud::lowSigned(mp1) == CMD_CLOSE_VIEW) {
        // Closing is posted rather than done here, so the window still exists when the current
        // command handler returns.
        rud::postMessage(hwnd, rud::MSG_CLOSE, 0, 0);
        return 1;
      }
      return mainWindowProc(hwnd, msg, mp1, mp2);
    case APP_UPDATE_TITLE: updateTitle(hwnd, *data); return 1;
    // Answers with its data block unchanged; yearToPrint sends this message to a calendar view and
    // reads the year from the reply.
    case APP_VIEW_RELEASE: return reinterpret_cast<rud::MResult>(data);
    // There is nothing to commit or reload, so these report success without doing anything.
    case APP_QUERY_COMMIT: return 0;
    case APP_REFRESH:
    case APP_RELOAD_LIST:
    case APP_FILE_SAVED: return 1;
    default: return mainWindowProc(hwnd, msg, mp1, mp2);
  }
}

rud::MResult placeholderControlProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  return rud::defWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace mivora::app
