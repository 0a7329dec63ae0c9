#pragma once
// What the menu bar and its pull-downs share: their private state, the
// scan-code letters of hot keys, and the steps each side calls on the other.
// Only the menu files include this.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "cpmsrc/menus.h"
#include "cpmsrc/rud_types.h"

namespace mivora::rud::menu_detail {

// The key letters by keyboard row, as the string table holds them (string
// 71): digits, then the Q, A and Z rows, then ';'.
inline constexpr std::string_view kScanLetters = "1234567890QWERTYUIOPASDFGHJKLZXCVBNM;";

// Where each run of letters sits among the scan codes.
struct ScanRun {
  std::uint8_t firstScan;
  std::uint8_t firstLetter;  // index into kScanLetters
  std::uint8_t count;
};
inline constexpr std::array<ScanRun, 6> kScanRuns{{
    {0x02, 0, 10},   // 1..0
    {0x10, 10, 10},  // Q..P
    {0x1E, 20, 9},   // A..L
    {0x27, 36, 1},   // ;
    {0x2C, 29, 7},   // Z..M
    {0x78, 0, 10},   // Alt+1..Alt+0 as the BIOS reports them
}};

constexpr std::uint8_t letterOfScan(std::uint8_t scan) {
  for (const ScanRun& run : kScanRuns) {
    if (scan >= run.firstScan && scan < run.firstScan + run.count) {
      return static_cast<std::uint8_t>(kScanLetters[run.firstLetter + (scan - run.firstScan)]);
    }
  }
  return 0;
}

constexpr std::uint8_t scanOfLetter(std::uint8_t letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<std::uint8_t>(letter - 'a' + 'A');
  for (const ScanRun& run : kScanRuns) {
    for (std::uint8_t i = 0; i < run.count; ++i) {
      if (static_cast<std::uint8_t>(kScanLetters[run.firstLetter + i]) == letter) {
        return static_cast<std::uint8_t>(run.firstScan + i);
      }
    }
  }
  return 0;
}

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
