// Making and finding menu bars, and the little state the menus keep beside
// their windows: which bar is in menu mode.
#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/menu_internal.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"

namespace mivora::rud {

namespace menu_detail {

namespace {

// The bar in menu mode.  Its flag lives in the bar's own data, so a handle
// left over from a window system that was started again means nothing.
WindowHandle theModeBar = kNoWindow;

template <typename Data>
Data* dataOf(WindowHandle hwnd, std::uint16_t classId) {
  if (hwnd == kNoWindow || !isWindowInUse(hwnd)) return nullptr;
  const WindowRecord* w = windowRecord(hwnd);
  if (w == nullptr || !isClassDerived(w->classId, classId)) return nullptr;
  return static_cast<Data*>(w->instanceData);
}

}  // namespace

BarData* barData(WindowHandle hwnd) { return dataOf<BarData>(hwnd, CLASS_MENUBAR); }
PulldownData* pulldownData(WindowHandle hwnd) { return dataOf<PulldownData>(hwnd, CLASS_PULLDOWN); }

MenuRecord* barItem(WindowHandle bar, int item) {
  BarData* data = barData(bar);
  if (data == nullptr || item < 1 || item > data->count) return nullptr;
  return &data->items[static_cast<std::size_t>(item)];
}

bool isMenuWindow(WindowHandle hwnd) {
  return (barData(hwnd) != nullptr || pulldownData(hwnd) != nullptr);
}

void releaseMenuCapture() {
  if (isMenuWindow(queryCapture())) setCapture(kNoWindow);
}

WindowHandle menuModeBar() {
  const BarData* data = barData(theModeBar);
  return data != nullptr && data->menuMode ? theModeBar : kNoWindow;
}

void setMenuModeBar(WindowHandle bar) { theModeBar = bar; }

std::uint8_t menuColour(int role) { return roleAttribute(static_cast<ColourRole>(role)); }

}  // namespace menu_detail

void installMenuClasses() {
  setClassEntry(CLASS_MENUBAR, CLASS_WINDOW, menu_detail::menuBarProc);
  setClassEntry(CLASS_PULLDOWN, CLASS_WINDOW, menu_detail::pulldownProc);
}

bool menuModeActive() { return menu_detail::menuModeBar() != kNoWindow; }

namespace {

// A bar whose template has items but that holds none failed to build.
bool barBuilt(WindowHandle bar, std::uint16_t menuIndex) {
  const auto records = menuRecords();
  if (menuIndex >= records.size() || records[menuIndex].entryCount == 0) return true;
  return menu_detail::barData(bar) != nullptr;
}

WindowHandle makeBar(WindowHandle parent, const Rect& rect, std::uint16_t menuSetId) {
  installMenuClasses();
  const MenuSet* set = menuSet(menuSetId);
  const std::uint16_t menuIndex = set != nullptr ? set->menuIndex : 0;
  const WindowHandle bar =
      createWindow(parent, CLASS_MENUBAR, ID_MENU, WS_VISIBLE, "", rect, menuIndex, kInsertLast, 0);
  if (bar == kNoWindow) return kNoWindow;
  if (!barBuilt(bar, menuIndex)) {
    destroyMenuBar(bar);
    return kNoWindow;
  }
  return bar;
}

}  // namespace

WindowHandle setDesktopMenu(std::uint16_t menuSetId) {
  const WindowHandle old = windowFromId(kDesktop, ID_MENU);
  if (old != kNoWindow && old != kDesktop) destroyMenuBar(old);
  WindowRecord* desktop = windowRecord(kDesktop);
  if (desktop == nullptr) return kNoWindow;
  desktop->templateId = menuSetId;
  desktop->style |= WS_VISIBLE;
  return makeBar(kDesktop, makeRect(0, 0, screen().columns - 1, 0), menuSetId);
}

WindowHandle createMenuBar(WindowHandle frame, const Rect& rect, std::uint16_t menuSetId) {
  return makeBar(frame, rect, menuSetId);
}

void destroyMenuBar(WindowHandle bar) {
  // The bar takes its pull-downs along when it goes (they are its siblings).
  destroyWindow(bar);
}

WindowHandle pulldownOf(WindowHandle bar, CommandId topItem) {
  const menu_detail::BarData* data = menu_detail::barData(bar);
  if (data == nullptr) return kNoWindow;
  for (int i = 1; i <= data->count; ++i) {
    if (data->items[static_cast<std::size_t>(i)].commandId == topItem) return data->pulldowns[static_cast<std::size_t>(i)];
  }
  return kNoWindow;
}

WindowHandle menuBarFor(WindowHandle hwnd) {
  const WindowHandle frame = queryWindow(hwnd, QW_FRAME);
  if (frame != kDesktop && frame != kNoWindow) {
    const WindowHandle own = windowFromId(frame, ID_MENU);
    if (own != kNoWindow && own != frame) return own;
  }
  const WindowHandle desktopBar = windowFromId(kDesktop, ID_MENU);
  return desktopBar != kDesktop ? desktopBar : kNoWindow;
}

}  // namespace mivora::rud
