/*
 * Keeps one process-wide CommandHooks object, built on first use from defaults in which every hook
 * shows a "not available" information box and then returns nothing, false or no value. Callers
 * replace members through commandHooks(), and resetCommandHooks puts every member back to the
 * defaults.
 */
#include "app/command_hooks.h"

#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"

namespace mivora::app {

namespace {

constexpr std::string_view kNotAvailable = "This command is not available in this version of Mivora.";

void notAvailable(rud::WindowHandle owner) {
  rud::messageBox(rud::kDesktop, owner, kNotAvailable, rud::getString(rud::STR_INFORMATION), 1,
                  rud::MB_FIGURE | rud::MB_OK);
}

// Every member is filled, so no hook is ever an empty function; the optional-returning ones answer
// nullopt, which callers read as Cancel.
CommandHooks defaultHooks() {
  CommandHooks h;
  h.chooseFileToOpen = [](rud::WindowHandle owner) -> std::optional<std::string> {
    notAvailable(owner);
    return std::nullopt;
  };
  h.chooseFileToMerge = [](rud::WindowHandle owner) -> std::optional<MergeChoice> {
    notAvailable(owner);
    return std::nullopt;
  };
  h.askSaveAsName = [](rud::WindowHandle owner, const std::string&, const std::string&) -> std::optional<SaveAsChoice> {
    notAvailable(owner);
    return std::nullopt;
  };
  h.manageFiles = notAvailable;
  h.print = notAvailable;
  h.translate = notAvailable;
  h.runSpreadsheet = notAvailable;
  h.optionsDialog = [](rud::WindowHandle owner, rud::CommandId) {
    notAvailable(owner);
    return false;
  };
  h.transmit = notAvailable;
  h.receive = notAvailable;
  h.synchronize = notAvailable;
  h.diskFileTransfer = notAvailable;
  h.chooseFile = [](rud::WindowHandle owner, std::string_view, std::string_view) -> std::optional<std::string> {
    notAvailable(owner);
    return std::nullopt;
  };
  h.askFreeFileName = [](rud::WindowHandle owner, std::string_view) -> std::optional<std::string> {
    notAvailable(owner);
    return std::nullopt;
  };
  // This hook has no owner window, so its box is owned by the desktop.
  h.runFreeFileEditor = [](const std::string&) { notAvailable(rud::kDesktop); };
  return h;
}

CommandHooks& hooksObject() {
  // A function-local static: built on the first call, then the same object on every call after.
  static CommandHooks hooks = defaultHooks();
  return hooks;
}

}  // namespace

CommandHooks& commandHooks() { return hooksObject(); }

// Assigns a fresh default set, discarding every hook installed since start.
void resetCommandHooks() { hooksObject() = defaultHooks(); }

void commandNotAvailable(rud::WindowHandle owner) { notAvailable(owner); }

}  // namespace mivora::app
