// The main window's procedure and the program-wide commands.
#include "app/main_window.h"

#include <string>

#include "app/app_messages.h"
#include "app/app_state.h"
#include "app/command_hooks.h"
#include "app/dialogs.h"
#include "app/file_commands.h"
#include "app/templates.h"
#include "app/views.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/default_window_proc.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "startup/errors.h"
#include "startup/memory.h"
#include "store/model_table.h"
#include "store/record_types.h"
#include "store/store_api.h"

namespace mivora::app {

namespace {

using rud::CommandId;

// The buttons sit at x 2, 21, 40 and 59, 19 columns apart, in two rows at y 0 and y 2.
constexpr int kButtonWidth = 16;  // 17 columns
constexpr std::uint32_t kFunctionButtonStyle = rud::WS_VISIBLE | rud::WS_TABSTOP;

// Header count 8 matches the eight buttons. Each button id is a command id, so mainWindowProc
// turns a click straight into MSG_COMMAND with that id.
constexpr rud::DialogRecord kTemplate[] = {
    templateHeader(8, "", rud::WS_VISIBLE, 0, 22, 79, 2, TPL_MAIN_WINDOW),
    templateItem(rud::CLASS_BUTTON, "To Do ~F~2", kFunctionButtonStyle | rud::WS_GROUP, 2, 0, kButtonWidth, 0, rud::FN_TO_DO),
    templateItem(rud::CLASS_BUTTON, "Phone ~F~3", kFunctionButtonStyle, 21, 0, kButtonWidth, 0, rud::FN_PHONE),
    templateItem(rud::CLASS_BUTTON, "Bus Card ~F~4", kFunctionButtonStyle, 40, 0, kButtonWidth, 0, rud::FN_BUSCARD),
    templateItem(rud::CLASS_BUTTON, "Memo ~F~5", kFunctionButtonStyle, 59, 0, kButtonWidth, 0, rud::FN_MEMO),
    templateItem(rud::CLASS_BUTTON, "Sched ~F~6", kFunctionButtonStyle, 2, 2, kButtonWidth, 0, rud::FN_SCHED),
    templateItem(rud::CLASS_BUTTON, "Calendar ~F~7", kFunctionButtonStyle, 21, 2, kButtonWidth, 0, rud::FN_CALENDAR),
    templateItem(rud::CLASS_BUTTON, "Free File ~F~8", kFunctionButtonStyle, 40, 2, kButtonWidth, 0, rud::FN_FREEFILE),
    templateItem(rud::CLASS_BUTTON, "Spreadsheet ~F~9", kFunctionButtonStyle, 59, 2, kButtonWidth, 0,
                 rud::FN_SPREADSHEET),
};

struct CommandHelp {
  CommandId command;
  const char* context;
};
// helpForCommand searches this table from the top and the first match wins. Entries with "" lead
// to the help index.
constexpr CommandHelp kCommandHelp[] = {
    {100, "MH_FILE_ABOUT"},  {101, "DH_OPT_HHLD"},     {103, "MH_EDIT_CLEAR"},   {104, "MH_EDIT_DELREC"},
    {107, "MH_EDIT_COPY"},   {109, "MH_EDIT_CUT"},     {111, "MH_EDIT_DSEL"},    {112, "DH_OPT_DISPLAY"},
    {116, "DH_OPT_FILE"},    {117, "MH_FILE_INFO"},    {118, "DH_SEARCH_FIND"},  {119, "MH_SEARCH_NEXT"},
    {120, "DH_OPT_FORMAT"},  {122, "DH_FILE_MANAG"},   {125, "DH_FILE_MERGE"},   {126, "MH_FILE_NEW"},
    {127, "MH_EDIT_NEWREC"}, {128, "DH_FILE_OPEN"},    {130, "MH_EDIT_PASTE"},   {133, "DH_FILE_PRINT"},
    {134, "DH_OPT_PRINT"},   {135, "MH_FILE_QUIT"},    {136, "DH_TRAN_RECV"},    {137, "MH_EDIT_REMDUP"},
    {138, "DH_FILE_SAVE"},   {139, "DH_FILE_SAVEAS"},  {142, "MH_EDIT_SEL"},     {145, "DH_TRAN_XMIT"},
    {146, "DH_TRAN_UPDAT"},  {153, "DH_OPT_SCHED"},    {154, "DH_OPT_CONFIG"},   {155, "MH_FILE_XLAT"},
    {156, "DH_TRAN_FILE"},   {343, "MH_EDIT_EDREC"},   {344, "MH_EDIT_SMODE"},   {360, "IH_QVX_PIM"},
    {392, "DH_OPT_COMM"},    {359, ""},                {361, ""},
};
constexpr const char* kMainHelp = "IH_QVX_PIM";

// The commands that need memory, disabled while it is low.
constexpr CommandId kMemoryHungryCommands[] = {rud::CMD_FILE_MERGE,  rud::CMD_FILE_MANAGE, rud::CMD_FILE_PRINT,
                                               rud::CMD_NEW_RECORD, rud::CMD_RECEIVE,     rud::CMD_SYNCHRONIZE};

// What each model feature switches: its button and its record type.
struct Feature {
  // attribute is tested with store::modelHas against the selected model.
  int attribute;
  CommandId button;
  int type;  // -1: no records
};
// Each entry is handled on its own. The spreadsheet entry has no record type, so only its button
// is switched.
constexpr Feature kFeatures[] = {
    {store::MODEL_BUSINESS_CARDS, rud::FN_BUSCARD, store::TYPE_BUSINESS_CARD},
    {store::MODEL_FREE_FILES, rud::FN_FREEFILE, store::TYPE_FREE_FILE},
    {store::MODEL_TO_DO, rud::FN_TO_DO, store::TYPE_TODO},
    {store::MODEL_SPREADSHEET, rud::FN_SPREADSHEET, -1},
};

// The type a default view is chosen by, in this order, and its function.
struct DefaultView {
  std::uint16_t type;
  CommandId function;
};
// The first type in this list that has records picks the view. If none has records,
// openDefaultView keeps FN_CALENDAR.
constexpr DefaultView kDefaultViews[] = {
    {store::TYPE_SCHEDULE, rud::FN_CALENDAR}, {store::TYPE_TELEPHONE, rud::FN_PHONE},
    {store::TYPE_BUSINESS_CARD, rud::FN_BUSCARD}, {store::TYPE_MEMO, rud::FN_MEMO},
    {store::TYPE_TODO, rud::FN_TO_DO},
};

rud::WindowHandle menuBar() { return rud::windowFromId(rud::kDesktop, rud::ID_MENU); }

// The disable and enable masks travel together in mp2 for the top-level menu named by top.
void enableBits(CommandId top, std::uint16_t disable, std::uint16_t enable) {
  rud::sendMessage(menuBar(), rud::MSG_MENU_ENABLEBITS, top, rud::makePair(disable, enable));
}

// A button that cannot be found counts as disabled, so its function does nothing.
bool buttonDisabled(CommandId function) {
  const rud::WindowRecord* button = rud::windowRecord(rud::windowFromId(appState().mainClient, function));
  return button == nullptr || (button->style & rud::WS_DISABLED) != 0;
}

void openFunction(CommandId function) {
  if (buttonDisabled(function)) return;
  const rud::WindowHandle view = openView(function, ViewClass::Summary, false);
  // The refresh is posted rather than sent, so it waits in the queue behind the current message.
  if (view != rud::kNoWindow) rud::postMessage(view, APP_REFRESH, 0, 2);
}

void openCommand(rud::WindowHandle owner) {
  // A 0 reply from askSaveChanges stops the command. The store is cleared and the current file set
  // before the load message. mp1 is 0, so the load handler receives an empty name.
  if (!viewsAgree() || askSaveChanges(owner) == 0) return;
  const std::optional<std::string> chosen = commandHooks().chooseFileToOpen(owner);
  if (!chosen) return;
  clearStore();
  setCurrentFile(*chosen);
  rud::sendMessage(appState().mainClient, APP_OPEN_FILE, 0, kLoadReportEmpty);
}

void mergeCommand(rud::WindowHandle owner) {
  if (!viewsAgree()) return;
  const std::optional<MergeChoice> chosen = commandHooks().chooseFileToMerge(owner);
  if (!chosen) return;
  // Without "Remove duplicates" every record of the file comes in.
  if (!chosen->removeDuplicates) store::setInsertPolicy(store::POLICY_ACCEPT_DUPLICATES);
  // mp1 carries the address of chosen->path, which fileNameParameter copies into a string.
  rud::sendMessage(appState().mainClient, APP_MERGE_FILE, reinterpret_cast<rud::MParam>(&chosen->path),
                   kLoadMerge | kLoadReportEmpty);
}

void optionsCommand(rud::WindowHandle owner, CommandId command, bool viewsMustAgree, bool refreshAfter) {
  if (viewsMustAgree && !viewsAgree()) return;
  // The views are refreshed only when the options dialog returns true and the caller asked for a
  // refresh.
  if (commandHooks().optionsDialog(owner, command) && refreshAfter) broadcastToViews(false, APP_REFRESH, 0, 0);
}

void spreadsheetCommand(rud::WindowHandle owner) {
  if (buttonDisabled(rud::FN_SPREADSHEET) || !viewsAgree() || askSaveChanges(owner) == 0) return;
  commandHooks().runSpreadsheet(owner);
}

void transmitCommand(rud::WindowHandle owner) {
  if (!viewsAgree()) return;
  // An empty store reports ERR_NO_DATA_TO_SEND and never reaches the transmit hook.
  if (store::countRecords(store::COUNT_ALL_TYPES) == 0) {
    startup::setAndReport(rud::ERR_NO_DATA_TO_SEND);
    return;
  }
  commandHooks().transmit(owner);
}

// Command 0 shows the main help. CMD_HELP_TOPIC posts MSG_HELP with mp1 0 to this window, which
// returns here as command 0. Other commands use the table, and any left over go to defWindowProc.
void onHelp(rud::WindowHandle hwnd, CommandId command) {
  if (command == 0) {
    rud::showHelpContext(kMainHelp);
    return;
  }
  if (command == rud::CMD_HELP_TOPIC) {
    rud::postMessage(hwnd, rud::MSG_HELP, 0, 0);
    return;
  }
  if (const char* context = helpForCommand(command)) {
    rud::showHelpContext(context);
    return;
  }
  rud::defWindowProc(hwnd, rud::MSG_HELP, command, 0);
}

// A null mp1 gives an empty name.
std::string fileNameParameter(rud::MParam mp1) {
  const auto* name = reinterpret_cast<const std::string*>(mp1);
  return name == nullptr ? std::string() : *name;
}

}  // namespace

std::span<const rud::DialogRecord> mainWindowTemplate() { return kTemplate; }

const char* helpForCommand(CommandId command) {
  for (const CommandHelp& h : kCommandHelp) {
    if (h.command == command) return h.context;
  }
  return nullptr;
}

// Every listed command returns 1, even when a guard such as viewsAgree stops it. Unlisted commands
// go to defWindowProc.
rud::MResult dispatchCommand(rud::WindowHandle owner, CommandId command) {
  switch (command) {
    case rud::CMD_FILE_ABOUT: runAboutDialog(owner); return 1;
    case rud::CMD_OPT_MODEL: runModelDialog(owner, false); return 1;
    case rud::FN_BUSCARD:
    case rud::FN_MEMO:
    case rud::FN_PHONE:
    case rud::FN_SCHED:
    case rud::FN_TO_DO:
    case rud::FN_FREEFILE: openFunction(command); return 1;
    // The calendar opens its two-month view directly, without the button check that openFunction
    // makes.
    case rud::FN_CALENDAR: openView(rud::FN_CALENDAR, ViewClass::TwoMonth, true); return 1;
    case rud::FN_SPREADSHEET: spreadsheetCommand(owner); return 1;
    case rud::CMD_OPT_DISPLAY: optionsCommand(owner, command, false, false); return 1;
    case rud::CMD_OPT_FILE: optionsCommand(owner, command, true, false); return 1;
    case rud::CMD_FILE_INFO:
      if (viewsAgree()) runFileInformationDialog(owner);
      return 1;
    case rud::CMD_OPT_FORMATS: optionsCommand(owner, command, true, true); return 1;
    case rud::CMD_FILE_MANAGE: commandHooks().manageFiles(owner); return 1;
    case rud::CMD_FILE_MERGE: mergeCommand(owner); return 1;
    case rud::CMD_FILE_NEW: newFileCommand(owner); return 1;
    case rud::CMD_FILE_OPEN: openCommand(owner); return 1;
    case rud::CMD_FILE_PRINT:
      if (viewsAgree()) commandHooks().print(owner);
      return 1;
    case rud::CMD_OPT_PRINTING: optionsCommand(owner, command, false, false); return 1;
    case rud::CMD_FILE_EXIT: exitCommand(owner); return 1;
    case rud::CMD_RECEIVE:
      if (viewsAgree()) commandHooks().receive(owner);
      return 1;
    case rud::CMD_REMOVE_DUPLICATES: removeDuplicatesCommand(); return 1;
    case rud::CMD_FILE_SAVE: saveFile(appState().mainClient, true); return 1;
    case rud::CMD_FILE_SAVE_AS: saveFileAs(owner); return 1;
    case rud::CMD_TRANSMIT: transmitCommand(owner); return 1;
    case rud::CMD_SYNCHRONIZE:
      if (!viewsAgree()) return 1;
      commandHooks().synchronize(owner);
      broadcastToViews(false, APP_REFRESH, 0, 0);
      return 1;
    case rud::CMD_OPT_SCHEDULE: optionsCommand(owner, command, true, false); return 1;
    case rud::CMD_OPT_CONFIG: optionsCommand(owner, command, true, true); return 1;
    case rud::CMD_FILE_TRANSLATE:
      if (viewsAgree() && askSaveChanges(owner) != 0) commandHooks().translate(owner);
      return 1;
    case rud::CMD_DISK_FILE_XFER: commandHooks().diskFileTransfer(owner); return 1;
    case rud::CMD_HELP_GENERAL: rud::showHelpContext(kMainHelp); return 1;
    case rud::CMD_HELP_INDEX: rud::showHelpContext(""); return 1;
    case rud::CMD_OPT_CONNECTION: optionsCommand(owner, command, false, false); return 1;
    // F10 is swallowed so that it does nothing here.
    case rud::CMD_F10: return 1;
    default: return rud::defWindowProc(owner, rud::MSG_COMMAND, command, 0);
  }
}

rud::MResult mainWindowProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  switch (msg) {
    case rud::MSG_CREATE: {
      // The current file is reset before default creation. APP_CHECK_MODEL is posted, so
      // applyModelFeatures runs from the queue after creation finishes.
      setCurrentFile("");
      const rud::MResult r = rud::defWindowProc(hwnd, msg, mp1, mp2);
      rud::postMessage(hwnd, APP_CHECK_MODEL, 0, 0);
      return r;
    }
    case rud::MSG_ACTIVATE: resetMenuForMainWindow(); return 1;
    case rud::MSG_COMMAND: return dispatchCommand(hwnd, static_cast<CommandId>(rud::lowSigned(mp1)));
    case rud::MSG_HELP: onHelp(hwnd, static_cast<CommandId>(rud::lowSigned(mp1))); return 1;
    case rud::MSG_CONTROL:
      // A function button: its id is the command.
      if (hwnd == appState().mainClient && rud::highSigned(mp1) == rud::BN_CLICKED) {
        return rud::sendMessage(hwnd, rud::MSG_COMMAND, rud::lowSigned(mp1), 0);
      }
      return rud::defWindowProc(hwnd, msg, mp1, mp2);
    case APP_OPEN_FILE: readDataFileCommand(hwnd, fileNameParameter(mp1), static_cast<int>(mp2), true); return 1;
    case APP_MERGE_FILE: readDataFileCommand(hwnd, fileNameParameter(mp1), static_cast<int>(mp2), false); return 1;
    case APP_SAVE_FILE: return writeDataFileCommand(hwnd);
    case APP_CHECK_MODEL: applyModelFeatures(); return 1;
    case APP_QUERY_COMMIT: return 0;
    default: return rud::defWindowProc(hwnd, msg, mp1, mp2);
  }
}

rud::WindowHandle createMainWindow() {
  rud::WindowHandle client = rud::kNoWindow;
  // The template header supplies the frame's style and rectangle.
  const rud::DialogRecord& h = kTemplate[0];
  const rud::WindowHandle frame =
      rud::createFrameWindow(rud::kDesktop, appState().classes.mainWindow, h.style, "",
                             rud::makeRect(h.x, h.y, h.xExtent, h.yExtent), TPL_MAIN_WINDOW, &client, 0);
  // On failure, appState keeps its previous frame and client.
  if (frame == rud::kNoWindow) return rud::kNoWindow;
  appState().mainFrame = frame;
  appState().mainClient = client;
  return client;
}

void resetMenuForMainWindow() {
  for (CommandId top : {rud::MENU_FILE, rud::MENU_TRANSFER, rud::MENU_OPTIONS}) enableBits(top, 0, 0xFFFF);
  for (CommandId top : {rud::MENU_EDIT, rud::MENU_SEARCH}) enableBits(top, 0x0001, 0xFFFE);
  // The low-memory rule is applied last, so it overrides the blanket enables above.
  applyLowMemoryMenu();
}

void applyLowMemoryMenu() {
  const std::uint16_t value = startup::lowMemory() ? rud::MA_DISABLED : 0;
  for (CommandId command : kMemoryHungryCommands) {
    // The pair gives a mask and a value, so only the disabled attribute changes; a value of 0
    // enables the command again.
    rud::sendMessage(menuBar(), rud::MSG_MENU_SETATTR, rud::makePair(command, 1), rud::makePair(rud::MA_DISABLED, value));
  }
}

// Views showing a function the model lacks are sent to the phone function. A view still holding
// the same data is then closed, and the feature's record type is deactivated. A feature the model
// has activates its type. In both cases the button is set and redrawn.
void applyModelFeatures() {
  const int model = store::selectedModelIndex();
  for (const Feature& f : kFeatures) {
    const bool has = store::modelHas(model, f.attribute);
    if (!has) {
      for (rud::WindowHandle view : appState().viewSlots) {
        const ViewData* data = viewDataOf(view);
        if (data == nullptr || data->function != f.button) continue;
        dispatchCommand(appState().mainClient, rud::FN_PHONE);
        // Views that are not replaced (reuse switched off) close.
        if (rud::isWindowInUse(view) && viewDataOf(view) == data) rud::sendMessage(view, rud::MSG_CLOSE, 0, 0);
      }
      if (f.type >= 0) store::deactivateType(static_cast<std::uint16_t>(f.type));
    } else if (f.type >= 0) {
      store::activateType(static_cast<std::uint16_t>(f.type));
    }
    const rud::WindowHandle button = rud::windowFromId(appState().mainClient, f.button);
    if (button == rud::kNoWindow) continue;
    rud::setWindowBits(button, rud::WS_DISABLED, has ? 0 : rud::WS_DISABLED);
    rud::invalidateWindowTree(button);
  }
}

void openDefaultView() {
  if (openViewCount() > 0) return;
  // selectType changes the store's current type while the candidates are probed, so the previous
  // type is restored afterwards. A type that cannot be selected is skipped. For example, no
  // schedule records and 3 phone records leads to FN_PHONE.
  const std::uint16_t previous = store::currentTypeCode();
  CommandId function = rud::FN_CALENDAR;
  for (const DefaultView& candidate : kDefaultViews) {
    if (store::selectType(candidate.type) != store::ST_OK) continue;
    if (store::countRecords(0) > 0) {
      function = candidate.function;
      break;
    }
  }
  store::selectType(previous);
  // The function is sent as MSG_COMMAND, so it goes through dispatchCommand just like a button
  // click.
  rud::sendMessage(appState().mainClient, rud::MSG_COMMAND, function, 0);
}

}  // namespace mivora::app
