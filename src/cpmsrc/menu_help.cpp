// Help on menu entries: F1 or '?' in an open menu asks the active client for
// the help of the highlighted entry's command; the client maps the command
// to its help context here and shows it through the help system's hook.
#include <array>

#include "cpmsrc/menus.h"

namespace mivora::rud {

namespace {

ShowHelpHook theShowHelp = nullptr;

struct CommandHelp {
  CommandId command;
  std::string_view context;
};

// Commands without a row (help topic and index among them) show the help index.
constexpr std::array<CommandHelp, 37> kCommandHelp{{
    {CMD_FILE_ABOUT, "MH_FILE_ABOUT"},       {CMD_OPT_MODEL, "DH_OPT_HHLD"},
    {CMD_EDIT_CLEAR, "MH_EDIT_CLEAR"},       {CMD_DELETE_RECORD, "MH_EDIT_DELREC"},
    {CMD_EDIT_COPY, "MH_EDIT_COPY"},         {CMD_EDIT_CUT, "MH_EDIT_CUT"},
    {CMD_DESELECT_ALL, "MH_EDIT_DSEL"},      {CMD_OPT_DISPLAY, "DH_OPT_DISPLAY"},
    {CMD_OPT_FILE, "DH_OPT_FILE"},           {CMD_FILE_INFO, "MH_FILE_INFO"},
    {CMD_FIND, "DH_SEARCH_FIND"},            {CMD_FIND_AGAIN, "MH_SEARCH_NEXT"},
    {CMD_OPT_FORMATS, "DH_OPT_FORMAT"},      {CMD_FILE_MANAGE, "DH_FILE_MANAG"},
    {CMD_FILE_MERGE, "DH_FILE_MERGE"},       {CMD_FILE_NEW, "MH_FILE_NEW"},
    {CMD_NEW_RECORD, "MH_EDIT_NEWREC"},      {CMD_FILE_OPEN, "DH_FILE_OPEN"},
    {CMD_EDIT_PASTE, "MH_EDIT_PASTE"},       {CMD_FILE_PRINT, "DH_FILE_PRINT"},
    {CMD_OPT_PRINTING, "DH_OPT_PRINT"},      {CMD_FILE_EXIT, "MH_FILE_QUIT"},
    {CMD_RECEIVE, "DH_TRAN_RECV"},           {CMD_REMOVE_DUPLICATES, "MH_EDIT_REMDUP"},
    {CMD_FILE_SAVE, "DH_FILE_SAVE"},         {CMD_FILE_SAVE_AS, "DH_FILE_SAVEAS"},
    {CMD_SELECT_ALL, "MH_EDIT_SEL"},         {CMD_TRANSMIT, "DH_TRAN_XMIT"},
    {CMD_SYNCHRONIZE, "DH_TRAN_UPDAT"},      {CMD_OPT_SCHEDULE, "DH_OPT_SCHED"},
    {CMD_OPT_CONFIG, "DH_OPT_CONFIG"},       {CMD_FILE_TRANSLATE, "MH_FILE_XLAT"},
    {CMD_DISK_FILE_XFER, "DH_TRAN_FILE"},    {CMD_EDIT_RECORD, "MH_EDIT_EDREC"},
    {CMD_EDIT_SELECT_MODE, "MH_EDIT_SMODE"}, {CMD_OPT_CONNECTION, "DH_OPT_COMM"},
    {CMD_HELP_GENERAL, "IH_QVX_PIM"},
}};

}  // namespace

ShowHelpHook setShowHelpHook(ShowHelpHook hook) {
  const ShowHelpHook previous = theShowHelp;
  theShowHelp = hook;
  return previous;
}

std::string_view helpContextOfCommand(CommandId command) {
  for (const CommandHelp& row : kCommandHelp) {
    if (row.command == command) return row.context;
  }
  return {};
}

bool showHelpContext(std::string_view context) {
  if (theShowHelp == nullptr) return false;
  theShowHelp(context);
  return true;
}

bool showCommandHelp(CommandId command) { return showHelpContext(helpContextOfCommand(command)); }

}  // namespace mivora::rud
