// The menu templates and the menu-set table.  Record 0 is an empty template
// (the menu of every set without one); the main menu starts at record 1.
// Entry texts are blank-padded to the width of their pull-down and carry
// their accelerator's name at the right end.
#include <array>

#include "cpmsrc/menu_internal.h"
#include "cpmsrc/menus.h"

namespace mivora::rud {

namespace {

using menu_detail::hotKeyOf;
using menu_detail::visibleLength;

constexpr MenuRecord header(std::uint16_t topItems) {
  MenuRecord r;
  r.entryCount = topItems;
  return r;
}

constexpr MenuRecord top(std::string_view text, CommandId id, std::uint16_t entries, std::uint8_t extraKind = 0) {
  MenuRecord r;
  r.kind = static_cast<std::uint8_t>(MK_PULLDOWN | MK_SHADOW | extraKind);
  r.entryCount = entries;
  r.commandId = id;
  r.hotKey = hotKeyOf(text);
  r.textLength = visibleLength(text);
  r.text = text;
  return r;
}

constexpr MenuRecord entry(std::string_view text, CommandId id, std::uint8_t kind = MK_ENTRY) {
  MenuRecord r;
  r.kind = kind;
  r.commandId = id;
  r.hotKey = hotKeyOf(text);
  r.textLength = visibleLength(text);
  r.text = text;
  return r;
}

constexpr MenuRecord separator() {
  MenuRecord r;
  r.kind = MK_SEPARATOR;
  r.attributes = MA_DISABLED;
  return r;
}

constexpr std::array<MenuRecord, 52> kMenuRecords{{
    header(0),  // no menu

    // The main menu.
    header(6),
    top("~File", MENU_FILE, 14),
    entry(" ~New                 ", CMD_FILE_NEW),
    entry(" ~Open...      Ctrl+O ", CMD_FILE_OPEN),
    entry(" ~Merge...            ", CMD_FILE_MERGE),
    entry(" ~Save         Ctrl+S ", CMD_FILE_SAVE),
    entry(" Save ~As...          ", CMD_FILE_SAVE_AS),
    separator(),
    entry(" ~Print...     Ctrl+P ", CMD_FILE_PRINT),
    separator(),
    entry(" ~Translate...        ", CMD_FILE_TRANSLATE),
    entry(" Mana~ge...           ", CMD_FILE_MANAGE),
    separator(),
    entry(" ~File Info...        ", CMD_FILE_INFO),
    entry(" A~bout...            ", CMD_FILE_ABOUT),
    entry(" E~xit         Ctrl+X ", CMD_FILE_EXIT),

    top("~Edit", MENU_EDIT, 13),
    entry(" Cu~t        Shift+Del ", CMD_EDIT_CUT),
    entry(" ~Copy        Ctrl+Ins ", CMD_EDIT_COPY),
    entry(" ~Paste      Shift+Ins ", CMD_EDIT_PASTE),
    entry(" Clea~r            Del ", CMD_EDIT_CLEAR),
    entry(" Select ~Mode   Ctrl+M ", CMD_EDIT_SELECT_MODE),
    separator(),
    entry(" ~Edit Record   Ctrl+E ", CMD_EDIT_RECORD),
    entry(" De~lete Record Ctrl+D ", CMD_DELETE_RECORD),
    entry(" ~New Record    Ctrl+N ", CMD_NEW_RECORD),
    separator(),
    entry(" Remo~ve Duplicates    ", CMD_REMOVE_DUPLICATES),
    entry(" ~Select All           ", CMD_SELECT_ALL),
    entry(" ~Deselect All         ", CMD_DESELECT_ALL),

    top("~Transfer", MENU_TRANSFER, 4),
    entry(" ~Transmit...        Ctrl+T ", CMD_TRANSMIT),
    entry(" ~Receive...         Ctrl+R ", CMD_RECEIVE),
    entry(" ~Synchronize...     Ctrl+Y ", CMD_SYNCHRONIZE),
    entry(" ~Disk File Transfer...     ", CMD_DISK_FILE_XFER),

    top("~Search", MENU_SEARCH, 2),
    entry(" ~Find...       Ctrl+F ", CMD_FIND),
    entry(" Find ~Again    Ctrl+A ", CMD_FIND_AGAIN),

    top("~Options", MENU_OPTIONS, 8),
    entry(" ~Display...        ", CMD_OPT_DISPLAY),
    entry(" Fo~rmats...        ", CMD_OPT_FORMATS),
    entry(" ~File...           ", CMD_OPT_FILE),
    entry(" ~Printing...       ", CMD_OPT_PRINTING),
    entry(" ~Schedule...       ", CMD_OPT_SCHEDULE),
    entry(" RN Unit ~Model...  ", CMD_OPT_MODEL),
    entry(" RN ~Unit Config... ", CMD_OPT_CONFIG),
    entry(" ~Connection...     ", CMD_OPT_CONNECTION),

    // At the right end of the bar.  " ~Topic..." asks for the help of the
    // window in front: it sends MSG_HELP, not a command.
    top("F1=~Help", MENU_HELP, 3, MK_HELP),
    entry(" ~Topic...    F1", CMD_HELP_TOPIC, MK_HELP),
    entry(" ~General...    ", CMD_HELP_GENERAL),
    entry(" ~Index...      ", CMD_HELP_INDEX),
}};

// Every template's records must lie inside the table.
constexpr bool templatesFit() {
  std::size_t i = 0;
  while (i < kMenuRecords.size()) {
    std::size_t next = i + 1;
    for (int item = 0; item < kMenuRecords[i].entryCount; ++item) {
      if (next >= kMenuRecords.size()) return false;
      next += 1 + kMenuRecords[next].entryCount;
    }
    if (next > kMenuRecords.size()) return false;
    i = next;
  }
  return i == kMenuRecords.size();
}
static_assert(templatesFit());

// {id, menu template, 0, accelerator table}.  Set 3 is the desktop's main
// menu; sets 1, 4, 5, 6 and 7 are the application windows of those template
// ids (main window, summary, two-month, one-month and expanded views), which
// have keys but no menu of their own.
constexpr std::array<MenuSet, 22> kMenuSets{{
    {0, 0, 0, 0},   {1, 0, 0, 49},  {2, 0, 0, 0},   {3, kMainMenu, 0, 0}, {4, 0, 0, 26},  {5, 0, 0, 87},
    {6, 0, 0, 66},  {7, 0, 0, 1},   {8, 0, 0, 0},   {9, 0, 0, 0},         {10, 0, 0, 0},  {11, 0, 0, 0},
    {12, 0, 0, 0},  {13, 0, 0, 0},  {14, 0, 0, 0},  {15, 0, 0, 0},        {16, 0, 0, 0},  {17, 0, 0, 0},
    {18, 0, 0, 0},  {19, 0, 0, 0},  {20, 0, 0, 0},  {21, 0, 0, 0},
}};

}  // namespace

std::span<const MenuRecord> menuRecords() { return kMenuRecords; }

const MenuSet* menuSet(int id) {
  if (id < 0 || static_cast<std::size_t>(id) >= kMenuSets.size()) return nullptr;
  return &kMenuSets[static_cast<std::size_t>(id)];
}

}  // namespace mivora::rud
