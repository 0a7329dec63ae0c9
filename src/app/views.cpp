// The view slots: opening, replacing and addressing the record views.
#include "app/views.h"

#include <new>

#include "app/app_messages.h"
#include "app/app_state.h"
#include "app/main_window.h"
#include "app/templates.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "settings/options.h"
#include "startup/memory.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::app {

namespace {

// Where slot i opens, and the size every view has.
constexpr rud::Point kSlotOrigins[kViewSlotCount] = {{1, 2}, {9, 4}, {0, 1}, {3, 2}};
constexpr int kViewWidth = 77;
constexpr int kViewHeight = 18;
// Visible, bordered, erased, titled.
constexpr std::uint32_t kViewFrameStyle = rud::WS_VISIBLE | 0x0A21u;
// Columns the title may take in the top border: the corners and a blank on
// each side stay.
constexpr int kTitleMargin = 4;
// Put in place of the cut start of a long display name by viewTitle; its three columns come out of
// the room the name may take.
constexpr std::string_view kEllipsis = "...";

// Pairs a view class with the template its frame is created from; openView looks a class up here,
// and a class left out would get template 0.
struct ClassInfo {
  ViewClass viewClass;
  std::int16_t templateId;
};
constexpr ClassInfo kClassTemplates[] = {
    {ViewClass::Summary, TPL_SUMMARY_VIEW},
    {ViewClass::Expanded, TPL_EXPANDED_VIEW},
    {ViewClass::OneMonth, TPL_ONE_MONTH_VIEW},
    {ViewClass::TwoMonth, TPL_TWO_MONTH_VIEW},
};

// Maps the enum to the window class id kept in appState; an out-of-range value gives 0, which
// openView then compares against.
std::uint16_t classIdOf(ViewClass viewClass) {
  const AppClasses& c = appState().classes;
  switch (viewClass) {
    case ViewClass::Summary: return c.summaryView;
    case ViewClass::Expanded: return c.expandedView;
    case ViewClass::OneMonth: return c.oneMonthView;
    case ViewClass::TwoMonth: return c.twoMonthView;
  }
  return 0;
}

// 0 when the handle has no window record.
std::uint16_t classOfWindow(rud::WindowHandle hwnd) {
  const rud::WindowRecord* w = rud::windowRecord(hwnd);
  return w == nullptr ? 0 : w->classId;
}

// A fresh block, positioned on today.
ViewData* newViewData() {
  // On failure the low-memory handling runs and null is returned; openView then opens nothing.
  auto* block = new (std::nothrow) ViewData;
  if (block == nullptr) {
    startup::lowMemory(true);
    return nullptr;
  }
  // Only the position is set; the other fields keep their defaults.
  format::today(block->position);
  return block;
}

}  // namespace

// The block is the userData word of the client's record; null once releaseView has cleared it or
// for a handle without a record.
ViewData* viewDataOf(rud::WindowHandle client) {
  const rud::WindowRecord* w = rud::windowRecord(client);
  return w == nullptr ? nullptr : reinterpret_cast<ViewData*>(w->userData);
}

// Schedule and Calendar share the schedule type, so both show the same records.
std::uint16_t typeOfFunction(rud::CommandId function) {
  switch (function) {
    case rud::FN_PHONE: return store::TYPE_TELEPHONE;
    case rud::FN_BUSCARD: return store::TYPE_BUSINESS_CARD;
    case rud::FN_MEMO: return store::TYPE_MEMO;
    case rud::FN_SCHED:
    case rud::FN_CALENDAR: return store::TYPE_SCHEDULE;
    case rud::FN_TO_DO: return store::TYPE_TODO;
    case rud::FN_FREEFILE: return store::TYPE_FREE_FILE;
    default: return 0xFFFF;
  }
}

// Only slots whose handle is still in use get the message. Example: two views answering 1 and 0 to
// APP_QUERY_COMMIT sum to 1, so viewsAgree is false. Posting always returns 0.
rud::MResult broadcastToViews(bool send, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  rud::MResult sum = 0;
  // A copy: a view may close itself while it answers.
  const auto slots = appState().viewSlots;
  for (rud::WindowHandle view : slots) {
    if (view == rud::kNoWindow || !rud::isWindowInUse(view)) continue;
    if (send) {
      sum += rud::sendMessage(view, msg, mp1, mp2);
    } else {
      rud::postMessage(view, msg, mp1, mp2);
    }
  }
  return sum;
}

// With no view open the sum is 0, so this is true.
bool viewsAgree() { return broadcastToViews(true, APP_QUERY_COMMIT) == 0; }

// Walks up the parent chain until a handle equals a slot entry, so a control inside a view
// resolves to that view's client; a chain that meets no slot gives kNoWindow.
rud::WindowHandle activeView(rud::WindowHandle window) {
  rud::WindowHandle h = window != rud::kNoWindow ? window : rud::queryFocus();
  while (h != rud::kNoWindow) {
    for (rud::WindowHandle view : appState().viewSlots) {
      if (view != rud::kNoWindow && view == h) return h;
    }
    h = rud::queryWindow(h, rud::QW_PARENT);
  }
  return rud::kNoWindow;
}

// Counts occupied slots without checking that their windows are still in use.
int openViewCount() {
  int n = 0;
  for (rud::WindowHandle view : appState().viewSlots) n += view != rud::kNoWindow ? 1 : 0;
  return n;
}

// Clears every slot that holds the handle.
void releaseViewSlot(rud::WindowHandle client) {
  for (rud::WindowHandle& view : appState().viewSlots) {
    if (view == client) view = rud::kNoWindow;
  }
}

// client must have a window record: w is used without a check. userData is zeroed so later
// viewDataOf calls get null; a block marked reuse is left for openView, which owns it.
void releaseView(rud::WindowHandle client) {
  releaseViewSlot(client);
  rud::WindowRecord* w = rud::windowRecord(client);
  auto* data = reinterpret_cast<ViewData*>(w->userData);
  w->userData = 0;
  if (data != nullptr && !data->reuse) delete data;
}

void showViewHelp(rud::WindowHandle view, rud::CommandId function, rud::MParam mp1,
                  std::span<const HelpOfFunction> table, const char* fallback) {
  // A nonzero low word of mp1 names a control. Otherwise the last table entry for the function
  // wins, and fallback stays when none matches.
  if (rud::lowSigned(mp1) != 0) {
    mainWindowProc(view, rud::MSG_HELP, mp1, 0);
    return;
  }
  const char* context = fallback;
  for (const HelpOfFunction& h : table) {
    if (h.function == function) context = h.context;
  }
  rud::showHelpContext(context);
}

rud::WindowHandle openView(rud::CommandId function, ViewClass viewClass, bool reuse) {
  // A two-month request opens the one-month view when the calendar option is set to one month.
  if (viewClass == ViewClass::TwoMonth && settings::optGet(settings::OPT_CALENDAR_MONTHS) == 1) {
    viewClass = ViewClass::OneMonth;
  }
  const std::uint16_t wantedClass = classIdOf(viewClass);
  const bool replaceOthers = settings::optGet(settings::OPT_REUSE_VIEWS) != 0;
  ViewData* kept = nullptr;
  rud::WindowHandle toActivate = rud::kNoWindow;
  rud::WindowHandle refusing = rud::kNoWindow;

  // Per slot: a view of another function is closed only under the reuse option; a view of the same
  // function is closed when reuse asks for another class; otherwise the first same-function view
  // is remembered for activation.
  for (int slot = 0; slot < kViewSlotCount; ++slot) {
    const rud::WindowHandle view = appState().viewSlots[static_cast<std::size_t>(slot)];
    if (view == rud::kNoWindow) continue;
    ViewData* data = viewDataOf(view);
    const bool sameFunction = data != nullptr && data->function == function;
    bool replace = false;
    if (!sameFunction) {
      replace = replaceOthers;
    } else if (reuse && classOfWindow(view) != wantedClass) {
      replace = true;
    } else if (toActivate == rud::kNoWindow) {
      toActivate = view;
    }
    if (!replace) continue;
    rud::sendMessage(view, APP_VIEW_RELEASE, 0, 0);
    // The first block of a closed view is marked reuse so releaseView spares it while the view
    // closes; it becomes the new view's block.
    const bool keepingThis = kept == nullptr && data != nullptr;
    if (keepingThis) {
      kept = data;
      kept->reuse = true;
    }
    rud::sendMessage(view, rud::MSG_CLOSE, 0, 0);
    // Still in use and still in its slot means the close was refused.
    if (rud::isWindowInUse(view) && appState().viewSlots[static_cast<std::size_t>(slot)] == view) {
      // The view refused to close (its record did not commit): it keeps its block.
      if (keepingThis) {
        // The refusing view still owns its block, so it is given back.
        kept->reuse = false;
        kept = nullptr;
      }
      if (refusing == rud::kNoWindow) refusing = view;
    } else if (keepingThis) {
      // The view is gone and openView now owns the block; the flag is cleared.
      kept->reuse = false;
    }
  }

  // No new view when one refused or one of the same function stays open: the kept block, whose
  // window is gone, is freed, and focus goes to the refusing view first, else to the existing one.
  if (refusing != rud::kNoWindow || toActivate != rud::kNoWindow) {
    delete kept;
    rud::setFocus(refusing != rud::kNoWindow ? refusing : toActivate);
    return rud::kNoWindow;
  }
  int freeSlot = -1;
  for (int slot = 0; slot < kViewSlotCount && freeSlot < 0; ++slot) {
    if (appState().viewSlots[static_cast<std::size_t>(slot)] == rud::kNoWindow) freeSlot = slot;
  }
  // All slots are full.
  if (freeSlot < 0) {
    delete kept;
    return rud::kNoWindow;
  }
  // A reused block keeps its position, repeat and alarm fields; only the function, flag, title and
  // line are reset. Example: switching a schedule view from summary to expanded keeps its date.
  ViewData* block = kept != nullptr ? kept : newViewData();
  if (block == nullptr) return rud::kNoWindow;
  block->function = function;
  block->reuse = false;
  block->title.clear();
  block->currentLine = store::nullLine();

  std::int16_t templateId = 0;
  for (const ClassInfo& info : kClassTemplates) {
    if (info.viewClass == viewClass) templateId = info.templateId;
  }
  const rud::Point origin = kSlotOrigins[freeSlot];
  rud::WindowHandle& slotHandle = appState().viewSlots[static_cast<std::size_t>(freeSlot)];
  // The slot's address is handed over; afterwards the slot holds the client's handle, which is
  // what is returned.
  const rud::WindowHandle frame =
      rud::createFrameWindow(rud::kDesktop, wantedClass, kViewFrameStyle, block->title,
                             rud::makeRect(origin.x, origin.y, kViewWidth, kViewHeight),
                             static_cast<std::uint16_t>(templateId), &slotHandle, reinterpret_cast<rud::MParam>(block));
  if (frame == rud::kNoWindow) {
    // The client frees its block when it was created and destroyed again.
    if (slotHandle == rud::kNoWindow) delete block;
    slotHandle = rud::kNoWindow;
    return rud::kNoWindow;
  }
  // The title is built only now because it depends on the created frame's width.
  rud::sendMessage(slotHandle, APP_UPDATE_TITLE, 0, 0);
  return slotHandle;
}

void refreshAllViews() {
  // Filters are cleared first so the rebuilt lists show everything; the refresh is posted and runs
  // later, while the titles are sent and update at once, losing "(Filtered)".
  store::filterOp(store::FILTER_CLEAR_ALL);
  broadcastToViews(false, APP_REFRESH, 0, 2);
  broadcastToViews(true, APP_UPDATE_TITLE);
}

// Example with width 20 and a tail of 6 columns: room is 14; an 18-column name is too long, keep
// is 11, and the result is "..." plus the name's last 11 characters plus the tail, 20 columns.
// When room is 3 or less the name is dropped.
std::string viewTitle(std::string_view typeName, bool filtered, int width) {
  std::string tail = std::string(rud::getString(rud::STR_TITLE_SEPARATOR)) + std::string(typeName);
  if (filtered) tail += rud::getString(rud::STR_FILTERED_SUFFIX);
  std::string name = displayName();
  const int room = width - static_cast<int>(tail.size());
  if (static_cast<int>(name.size()) > room) {
    const int keep = room - static_cast<int>(kEllipsis.size());
    name = keep > 0 ? std::string(kEllipsis) + name.substr(name.size() - static_cast<std::size_t>(keep))
                    : std::string();
  }
  return name + tail;
}

void updateViewTitle(rud::WindowHandle client, std::string_view typeName, bool filtered) {
  ViewData* data = viewDataOf(client);
  const rud::WindowHandle frame = rud::queryWindow(client, rud::QW_PARENT);
  const rud::WindowRecord* f = rud::windowRecord(frame);
  if (data == nullptr || f == nullptr) return;
  // The width is the frame's horizontal extent plus one, less the corners and the blanks beside
  // them.
  data->title = viewTitle(typeName, filtered, f->rect.xExtent + 1 - kTitleMargin);
  rud::setFrameTitle(frame, data->title);
}

}  // namespace mivora::app
