#pragma once
// Menus and accelerators: the menu bar of the desktop (or of a frame) with
// its pull-down menus, built from static menu templates, and the accelerator
// tables that turn keys into commands.  The application never draws or
// tracks menus: it receives MSG_COMMAND (or MSG_HELP) with a command id and
// enables, disables and checks entries with the menu messages below.
#include <cstdint>
#include <span>
#include <string_view>

#include "cpmsrc/commands.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/rud_types.h"

namespace mivora::rud {

// Menu messages.  MSG_MENU_QUERYSELID (394) and MSG_MENU_END (405) are in
// messages.h with the core, which uses them.
enum MenuMessage : MessageId {
  MSG_MENU_SELECT = 393,      // mp1 item id or MENU_SELECT_*, mp2 1 choose / 0 only highlight
  MSG_MENU_QUERYPOS = 399,    // mp1 item id: column (bar) or row (pull-down), -1 if none
  MSG_MENU_IDFROMPOS = 400,   // mp1 position: id of the item there, -1 if none
  MSG_MENU_QUERYATTR = 401,   // mp1 (item id, 1 = entries too), mp2 mask: attributes AND mask
  MSG_MENU_SETATTR = 402,     // mp1 (item id, 1 = entries too), mp2 (mask, value): 1 if found
  MSG_MENU_ENABLEBITS = 404,  // mp1 top item id, mp2 (disable bits, enable bits)
};
inline constexpr std::int16_t MENU_SELECT_NONE = -1;
inline constexpr std::int16_t MENU_SELECT_NEXT = -2;
inline constexpr std::int16_t MENU_SELECT_PREVIOUS = -3;

// Kind bits of a menu record.
inline constexpr std::uint8_t MK_ENTRY = 0x01;
inline constexpr std::uint8_t MK_HELP = 0x02;       // top item: right end of the bar; entry: sends MSG_HELP
inline constexpr std::uint8_t MK_SEPARATOR = 0x04;
inline constexpr std::uint8_t MK_PULLDOWN = 0x10;   // top item that owns a pull-down
inline constexpr std::uint8_t MK_SHADOW = 0x40;     // its pull-down casts a shadow

// Attribute bits of a menu record.
inline constexpr std::uint16_t MA_BAR_HIGHLIGHT = 0x1000;
inline constexpr std::uint16_t MA_CHECKED = 0x2000;   // a bullet in the entry's first column
inline constexpr std::uint16_t MA_DISABLED = 0x4000;  // separators are stored disabled
inline constexpr std::uint16_t MA_HIGHLIGHT = 0x8000;

// One record of a menu template.  A template is a header whose entryCount is
// the number of top items, followed by each top item and, right after it,
// its entries.
struct MenuRecord {
  std::uint8_t kind = 0;
  std::uint16_t attributes = 0;
  std::uint16_t entryCount = 0;   // top items: the entries that follow; entries: 0
  CommandId commandId = -1;       // -1 for the header and separators
  std::int16_t position = 0;      // top item: column on the bar; entry: row in the pull-down
  std::uint16_t hotKey = 0;       // scan code of the hot-key letter << 8, 0 if none
  std::uint8_t textLength = 0;    // visible length, the '~' not counted
  std::string_view text;          // '~' before the hot-key letter

  bool isSeparator() const { return (kind & MK_SEPARATOR) != 0; }
  bool isDisabled() const { return (attributes & MA_DISABLED) != 0; }
};

// The upper-case hot-key letter of a menu text (the character after the
// first '~'), 0 if none.
std::uint8_t menuHotLetter(std::string_view text);
// The letter a key stands for in menus: its character, or for a key without
// one (Alt+letter) the letter of its scan code; 0 if none.
std::uint8_t keyLetter(std::uint16_t keyCode);

// The menu record table.  Template indexes are positions in it.
std::span<const MenuRecord> menuRecords();
inline constexpr std::uint16_t kMainMenu = 1;  // the main menu's header

// A menu set ties a window's template id to a menu template and an
// accelerator table (index 0: none).
struct MenuSet {
  std::uint16_t id;
  std::uint16_t menuIndex;
  std::uint16_t reserved;
  std::uint16_t acceleratorIndex;
};
// The set with that id; null beyond the table.
const MenuSet* menuSet(int id);
inline constexpr std::uint16_t kMainMenuSet = 3;  // the desktop's

// Accelerator tables: a header {count, 0, 0, -1} followed by count entries.
struct AcceleratorEntry {
  std::uint16_t count;  // header only
  std::uint8_t shift;   // AK_* bits
  std::uint16_t key;    // scan code << 8
  CommandId command;
};
inline constexpr std::uint8_t AK_NONE = 0x04;  // no Shift, Ctrl or Alt held
inline constexpr std::uint8_t AK_SHIFT = 0x08;
inline constexpr std::uint8_t AK_CTRL = 0x10;
inline constexpr std::uint8_t AK_ALT = 0x20;

// The entries of the table whose header is at index (empty for index 0 and
// for indexes that are no header).
std::span<const AcceleratorEntry> acceleratorTable(int index);
// The command of the first entry whose key is scanCode (scan code << 8) and
// whose shift keys are held in shiftFlags (KF_* bits); 0 if none.
CommandId acceleratorCommand(int tableIndex, std::uint16_t scanCode, std::uint16_t shiftFlags);
// True when any accelerator table gives the key with those shift keys a command.
bool anyAcceleratorFor(std::uint16_t scanCode, std::uint16_t shiftFlags);
// The command for a key nobody handled, from the accelerator table of hwnd's
// template id, with the shift keys of the last key message; 0 when there is
// none or its menu entry (or the entry's top item) is disabled in the menu
// bar of hwnd's frame or of the desktop.
CommandId translateAccelerator(WindowHandle hwnd, std::uint16_t scanCode);
// True when an entry (or top item) with that command is disabled, or its top
// item is.
bool isMenuCommandDisabled(WindowHandle menuBar, CommandId command);

// Puts the menu bar and pull-down procedures into the class table.  The
// operations below that make menu bars call it themselves.
void installMenuClasses();
// Gives the desktop the menu set's template id and WS_VISIBLE and a menu bar
// along screen row 0 (replacing one it had).  The bar's handle, 0 on failure.
WindowHandle setDesktopMenu(std::uint16_t menuSetId);
// A frame's menu bar: rect relative to the frame (one row, the inner width),
// built from the menu of the frame's menu set.  0 on failure.
WindowHandle createMenuBar(WindowHandle frame, const Rect& rect, std::uint16_t menuSetId);
// Destroys a menu bar with its pull-downs.
void destroyMenuBar(WindowHandle bar);
// The menu bar keys and F1 concern for hwnd: its frame's, else the desktop's.
WindowHandle menuBarFor(WindowHandle hwnd);
// The pull-down of a top item, 0 if none.
WindowHandle pulldownOf(WindowHandle bar, CommandId topItem);

// True while a menu bar is in menu mode (keys go to it first).
bool menuModeActive();
// Closes the menu in menu mode (else the desktop's) now.  closeMenus may
// wait a message to see whether the press it comes before is meant for the
// menu; a dialog that starts must find the menu closed.
void closeMenusAtOnce();

// The menus' part of the default keyboard handling.  Alt pressed or released
// alone, and F10 standing in for both on terminals that cannot report a bare
// Alt, go to the menu bar (unless the mouse is captured by a window outside
// the menus, as a dialog does); while Alt is held or menu mode is on every
// key goes to the bar first.  True when the key was taken.
bool routeKeyToMenu(WindowHandle hwnd, MParam mp1, MParam mp2);

// Help on menu entries.  The help system installs how a context is shown
// (an empty context: the help index).
using ShowHelpHook = void (*)(std::string_view context);
ShowHelpHook setShowHelpHook(ShowHelpHook hook);
// The help context of a command ("MH_FILE_NEW" for CMD_FILE_NEW), empty when
// the command has none (the help index is shown then).
std::string_view helpContextOfCommand(CommandId command);
// Shows the help of a command through the hook; false without a hook.
bool showCommandHelp(CommandId command);
// Shows a help context through the hook (empty: the index); false without
// a hook.
bool showHelpContext(std::string_view context);

}  // namespace mivora::rud
