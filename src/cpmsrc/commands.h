#pragma once
// Command ids: what a menu entry, an accelerator key or a function button
// sends as MSG_COMMAND.  The window system only carries them; the
// application gives them their meaning.
#include <cstdint>

namespace mivora::rud {

using CommandId = std::int16_t;

// The top items of the main menu bar.
inline constexpr CommandId MENU_FILE = 115;
inline constexpr CommandId MENU_EDIT = 113;
inline constexpr CommandId MENU_TRANSFER = 144;
inline constexpr CommandId MENU_SEARCH = 141;
inline constexpr CommandId MENU_OPTIONS = 129;
inline constexpr CommandId MENU_HELP = 121;

// File.
inline constexpr CommandId CMD_FILE_NEW = 126;
inline constexpr CommandId CMD_FILE_OPEN = 128;
inline constexpr CommandId CMD_FILE_MERGE = 125;
inline constexpr CommandId CMD_FILE_SAVE = 138;
inline constexpr CommandId CMD_FILE_SAVE_AS = 139;
inline constexpr CommandId CMD_FILE_PRINT = 133;
inline constexpr CommandId CMD_FILE_TRANSLATE = 155;
inline constexpr CommandId CMD_FILE_MANAGE = 122;
inline constexpr CommandId CMD_FILE_INFO = 117;
inline constexpr CommandId CMD_FILE_ABOUT = 100;
inline constexpr CommandId CMD_FILE_EXIT = 135;

// Edit.
inline constexpr CommandId CMD_EDIT_CUT = 109;
inline constexpr CommandId CMD_EDIT_COPY = 107;
inline constexpr CommandId CMD_EDIT_PASTE = 130;
inline constexpr CommandId CMD_EDIT_CLEAR = 103;
inline constexpr CommandId CMD_EDIT_SELECT_MODE = 344;
inline constexpr CommandId CMD_EDIT_RECORD = 343;
inline constexpr CommandId CMD_DELETE_RECORD = 104;
inline constexpr CommandId CMD_NEW_RECORD = 127;
inline constexpr CommandId CMD_REMOVE_DUPLICATES = 137;
inline constexpr CommandId CMD_SELECT_ALL = 142;
inline constexpr CommandId CMD_DESELECT_ALL = 111;

// Transfer.
inline constexpr CommandId CMD_TRANSMIT = 145;
inline constexpr CommandId CMD_RECEIVE = 136;
inline constexpr CommandId CMD_SYNCHRONIZE = 146;
inline constexpr CommandId CMD_DISK_FILE_XFER = 156;

// Search.
inline constexpr CommandId CMD_FIND = 118;
inline constexpr CommandId CMD_FIND_AGAIN = 119;

// Options.
inline constexpr CommandId CMD_OPT_DISPLAY = 112;
inline constexpr CommandId CMD_OPT_FORMATS = 120;
inline constexpr CommandId CMD_OPT_FILE = 116;
inline constexpr CommandId CMD_OPT_PRINTING = 134;
inline constexpr CommandId CMD_OPT_SCHEDULE = 153;
inline constexpr CommandId CMD_OPT_MODEL = 101;
inline constexpr CommandId CMD_OPT_CONFIG = 154;
inline constexpr CommandId CMD_OPT_CONNECTION = 392;

// Help.
inline constexpr CommandId CMD_HELP_TOPIC = 359;
inline constexpr CommandId CMD_HELP_GENERAL = 360;
inline constexpr CommandId CMD_HELP_INDEX = 361;

// The record functions, named by the commands of their buttons and keys F2..F9.
inline constexpr CommandId FN_TO_DO = 143;
inline constexpr CommandId FN_PHONE = 132;
inline constexpr CommandId FN_BUSCARD = 102;
inline constexpr CommandId FN_MEMO = 123;
inline constexpr CommandId FN_SCHED = 140;
inline constexpr CommandId FN_CALENDAR = 510;
inline constexpr CommandId FN_FREEFILE = 150;
inline constexpr CommandId FN_SPREADSHEET = 151;

// F10's entry in the accelerator tables.  No window handles it: the key is
// taken by the menus before accelerators are looked up.
inline constexpr CommandId CMD_F10 = 152;

}  // namespace mivora::rud
