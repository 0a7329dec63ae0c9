/*
 * Brings the application layer up and takes it down again. startApplication resets the shared
 * state, installs the templates and registers the ten window classes. If any registration returns
 * a zero id, it unregisters what did register, removes the templates and returns kNoWindow.
 * Otherwise it wires hooks into the memory, free-file, options, program, transfer and print layers
 * and creates the main window. stopApplication clears those hooks before destroying any window,
 * then destroys each view's parent and the main frame, unregisters the classes, removes the
 * templates and resets the state. The remaining functions are start-up steps that act on appState
 * and the main client.
 */
#include "app/app.h"

#include "app/app_messages.h"
#include "app/app_state.h"
#include "app/calendar_view.h"
#include "app/command_hooks.h"
#include "app/dialogs.h"
#include "app/expanded_view.h"
#include "app/field_entry.h"
#include "app/file_dialog.h"
#include "app/main_window.h"
#include "app/month_grid.h"
#include "app/options/options_dialogs.h"
#include "app/print_dialogs.h"
#include "app/programs.h"
#include "app/record_edit.h"
#include "app/recovery_file.h"
#include "app/record_list.h"
#include "app/summary_view.h"
#include "app/templates.h"
#include "app/transfer_dialogs.h"
#include "app/views.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/window_system.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "files/free_file.h"
#include "platform/paths.h"
#include "platform/terminal_signals.h"
#include "startup/memory.h"

namespace mivora::app {

namespace {

// Only nonzero ids are unregistered, so this also cleans up after a registerClasses that failed
// partway. Zeroing the ids afterwards makes a second call do nothing.
void unregisterClasses() {
  const AppClasses& c = appState().classes;
  for (std::uint16_t id : {c.fieldList, c.monthGrid, c.twoMonthView, c.recordEdit, c.fieldEntry, c.oneMonthView,
                           c.expandedView, c.recordList, c.summaryView, c.mainWindow}) {
    if (id != 0) rud::unregisterClass(id);
  }
  appState().classes = AppClasses{};
}

// All ten classes are registered before any result is checked. A single zero id fails the whole
// set, and the caller then releases the ones that did register.
bool registerClasses() {
  AppClasses& c = appState().classes;
  c.mainWindow = rud::registerClass(rud::CLASS_WINDOW, mainWindowProc);
  c.summaryView = rud::registerClass(rud::CLASS_WINDOW, summaryViewProc);
  c.recordList = rud::registerClass(rud::CLASS_LISTBOX, recordListProc);
  c.expandedView = rud::registerClass(rud::CLASS_WINDOW, expandedViewProc);
  c.oneMonthView = rud::registerClass(rud::CLASS_WINDOW, oneMonthViewProc);
  c.fieldEntry = rud::registerClass(rud::CLASS_ENTRY, fieldEntryProc);
  c.recordEdit = rud::registerClass(rud::CLASS_WINDOW, recordEditProc);
  c.twoMonthView = rud::registerClass(rud::CLASS_WINDOW, twoMonthViewProc);
  c.monthGrid = rud::registerClass(rud::CLASS_WINDOW, monthGridProc);
  c.fieldList = rud::registerClass(rud::CLASS_WINDOW, fieldListProc);
  for (std::uint16_t id : {c.mainWindow, c.summaryView, c.recordList, c.expandedView, c.oneMonthView, c.fieldEntry,
                           c.recordEdit, c.twoMonthView, c.monthGrid, c.fieldList}) {
    if (id == 0) return false;
  }
  return true;
}

// The memory layer calls this hook; only the view returned by activeView() receives
// APP_RELOAD_LIST.
void reloadActiveList() { rud::sendMessage(activeView(), APP_RELOAD_LIST, 0, 0); }

}  // namespace

rud::WindowHandle startApplication() {
  resetAppState();
  installTemplates();
  if (!registerClasses()) {
    unregisterClasses();
    removeTemplates();
    return rud::kNoWindow;
  }
  setStartFolder(platform::currentDirectory());
  installFileDialogHooks();
  rud::setEndRequestHook(endOnRequest);
  // stopApplication turns this back off first, before any window is destroyed.
  platform::setEndSignalsDeferred(true);
  // The listener ignores its flag: every change in memory state simply reapplies the low-memory
  // menu state.
  startup::setLowMemoryListener([](bool) { applyLowMemoryMenu(); });
  startup::setReloadListHook(reloadActiveList);
  // Posted with mp1 and mp2 both 0, so the active view refreshes later, with no line to stand on
  // and load mode 0.
  files::setFreeFileRefreshHook([] { rud::postMessage(activeView(), APP_REFRESH, 0, 0); });
  options::installOptionsHooks();
  options::applyFreeFieldNames();
  installProgramHooks();
  installTransferHooks();
  installPrintHooks();
  return createMainWindow();
}

void stopApplication() {
  platform::setEndSignalsDeferred(false);
  rud::setEndRequestHook(nullptr);
  files::setFreeFileRefreshHook(nullptr);
  startup::setReloadListHook(nullptr);
  startup::setLowMemoryListener(nullptr);
  // Each occupied slot's parent window is destroyed, which is the same thing a calendar view does
  // on MSG_CLOSE; empty slots are skipped.
  for (rud::WindowHandle view : appState().viewSlots) {
    if (view != rud::kNoWindow) rud::destroyWindow(rud::queryWindow(view, rud::QW_PARENT));
  }
  // The main frame is destroyed after every view's parent.
  if (appState().mainFrame != rud::kNoWindow) rud::destroyWindow(appState().mainFrame);
  unregisterClasses();
  removeTemplates();
  resetCommandHooks();
  // Reset comes last, after the command hooks are reset, so a later startApplication begins from
  // an empty state.
  resetAppState();
}

void setStartupFile(const std::string& fullPath) { setCurrentFile(fullPath); }

// APP_OPEN_FILE is posted with mp1 0 (the current file) and mp2 0 (no load flags). The open runs
// when the main client receives the message, not during this call.
void postOpenCurrentFile() { rud::postMessage(appState().mainClient, APP_OPEN_FILE, 0, 0); }

void openInitialView() {
  openDefaultView();
  reportRecoveryFile();
}

void runFirstStartModelDialog() { runModelDialog(appState().mainClient, true); }

// The text and the case flag are cleared together, so Find Again and the next Find dialog both
// start empty.
void clearFind() {
  appState().find = store::SearchSpec{};
  appState().findCaseSensitive = false;
}

}  // namespace mivora::app
