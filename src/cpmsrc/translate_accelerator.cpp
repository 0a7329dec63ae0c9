// Keys nobody handled become commands through the accelerator table of the
// window's menu set, unless the command's menu entry is disabled: a greyed
// entry must not be reachable by its key either.
#include "cpmsrc/menu_internal.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"

namespace mivora::rud {

using menu_detail::barData;
using menu_detail::pulldownData;

namespace {

// A required AK_NONE matches only when none of Shift, Ctrl and Alt is held; otherwise each
// required modifier must be held and extra ones are allowed, so required AK_CTRL with Ctrl and
// Shift held matches.
bool shiftKeysHeld(std::uint8_t required, std::uint16_t held) {
  constexpr std::uint16_t kAnyShift = KF_SHIFT | KF_CTRL | KF_ALT;
  if ((required & AK_NONE) != 0 && (held & kAnyShift) != 0) return false;
  const std::uint16_t needed = required & (AK_SHIFT | AK_CTRL | AK_ALT);
  return (held & needed) == needed;
}

// Builds the KF_ flags from three key states queried on the desktop; any nonzero state counts as
// held.
std::uint16_t lastKeyShiftFlags() {
  std::uint16_t flags = 0;
  if (queryKeyState(kDesktop, 9) != 0) flags |= KF_SHIFT;
  if (queryKeyState(kDesktop, 10) != 0) flags |= KF_CTRL;
  if (queryKeyState(kDesktop, 11) != 0) flags |= KF_ALT;
  return flags;
}

}  // namespace

// Only the high byte of the scan code is compared, so 0x3B00 and 0x3B41 find the same entry; the
// first match in table order wins, and 0 means no entry matched.
CommandId acceleratorCommand(int tableIndex, std::uint16_t scanCode, std::uint16_t shiftFlags) {
  const std::uint16_t key = scanCode & 0xFF00;
  for (const AcceleratorEntry& e : acceleratorTable(tableIndex)) {
    if (e.key == key && shiftKeysHeld(e.shift, shiftFlags)) return e.command;
  }
  return 0;
}

// Returns 0 for an unknown window, a window without a menu set, a key with no entry, or a command
// disabled in the menu bar; a window with no menu bar gets the command unchecked.
CommandId translateAccelerator(WindowHandle hwnd, std::uint16_t scanCode) {
  const WindowRecord* w = windowRecord(hwnd);
  if (w == nullptr) return 0;
  const MenuSet* set = menuSet(w->templateId);
  if (set == nullptr) return 0;
  const CommandId command = acceleratorCommand(set->acceleratorIndex, scanCode, lastKeyShiftFlags());
  if (command == 0) return 0;
  const WindowHandle bar = menuBarFor(hwnd);
  if (bar != kNoWindow && isMenuCommandDisabled(bar, command)) return 0;
  return command;
}

// Bar items are indexed from 1 to count and pulldown entries from 0. A pulldown entry is treated
// as disabled when the top item it hangs under is disabled, and separators never match a command.
bool isMenuCommandDisabled(WindowHandle menuBar, CommandId command) {
  const menu_detail::BarData* bar = barData(menuBar);
  if (bar == nullptr) return false;
  for (int i = 1; i <= bar->count; ++i) {
    const MenuRecord& top = bar->items[static_cast<std::size_t>(i)];
    if (top.commandId == command && top.isDisabled()) return true;
    const menu_detail::PulldownData* pd = pulldownData(bar->pulldowns[static_cast<std::size_t>(i)]);
    if (pd == nullptr) continue;
    for (int e = 0; e < pd->count; ++e) {
      const MenuRecord& entry = pd->entries[static_cast<std::size_t>(e)];
      if (entry.commandId == command && !entry.isSeparator() && (entry.isDisabled() || top.isDisabled())) return true;
    }
  }
  return false;
}

}  // namespace mivora::rud
