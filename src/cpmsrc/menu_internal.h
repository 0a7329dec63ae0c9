#pragma once
// What the menu bar and its pull-downs share: their private state, the
// hot keys of their texts, and the steps each side calls on the other.
// Only the menu files include this.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "cpmsrc/key_letters.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/rud_types.h"

namespace mivora::rud::menu_detail {

// The visible length of a menu text: every '~' is a marker, not drawn.
constexpr std::uint8_t visibleLength(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) {
    if (c != '~') ++n;
  }
  return static_cast<std::uint8_t>(n);
}

constexpr std::uint16_t hotKeyOf(std::string_view text) {
  const std::size_t tilde = text.find('~');
  if (tilde == std::string_view::npos || tilde + 1 >= text.size()) return 0;
  return static_cast<std::uint16_t>(scanOfLetter(static_cast<std::uint8_t>(text[tilde + 1])) << 8);
}

// The state of a menu bar: its own copy of the header and top items.
struct BarData {
  std::unique_ptr<MenuRecord[]> items;  // [0] header, [1..count] top items
  std::unique_ptr<WindowHandle[]> pulldowns;  // per item, 0 for items without entries
  int count = 0;
  bool armed = false;      // Alt is held alone: hot letters show
  bool menuMode = false;
  bool tracking = false;   // button 1 went down on the bar and is still held
  bool endPending = false;  // a close request waits to see whether a press for the menu follows
  int open = 0;            // the item whose pull-down is open, 0 none
  bool focusSaved = false;  // the focus before the first pull-down opened
  WindowHandle savedFocus = kNoWindow;
};

// The state of a pull-down: its own copy of its entries.
struct PulldownData {
  std::unique_ptr<MenuRecord[]> entries;
  int count = 0;
  WindowHandle bar = kNoWindow;
  int topItem = 0;  // the bar item it belongs to
};

// The data of a live menu bar or pull-down; null otherwise.
BarData* barData(WindowHandle hwnd);
PulldownData* pulldownData(WindowHandle hwnd);

// Window procedures.
MResult menuBarProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2);
MResult pulldownProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2);

// The bar's top item record; null when out of range.
MenuRecord* barItem(WindowHandle bar, int item);
// Closes the whole menu: no highlight, no pull-down, menu mode off, the focus
// back where it was, the capture released when the menu held it.
void closeMenu(WindowHandle bar);
// Closes the open pull-down only, back to the highlighted top item.
void closePulldown(WindowHandle bar);
// A button press reached the menu: a close request just before it was the
// press's own and is dropped.
void pressReachedMenu(WindowHandle bar);
// True when hwnd is a menu bar or a pull-down.
bool isMenuWindow(WindowHandle hwnd);
// Releases the mouse when a menu window holds it.
void releaseMenuCapture();

// Which bar is in menu mode (the flag itself lives in the bar's data).
WindowHandle menuModeBar();
void setMenuModeBar(WindowHandle bar);

// Attribute colours of the scheme in use.
std::uint8_t menuColour(int role);

}  // namespace mivora::rud::menu_detail
