// The Options menu's commands reach their dialogs through the command hooks.
#include <vector>

#include "app/command_hooks.h"
#include "app/options/options_dialogs.h"
#include "app/templates.h"

namespace mivora::app {

// Joins every options template into one vector on the first call, in the order listed here. The
// static vector outlives every caller, so the returned span stays valid.
std::span<const rud::DialogRecord> optionsDialogTemplates() {
  static const std::vector<rud::DialogRecord> joined = [] {
    std::vector<rud::DialogRecord> all;
    for (std::span<const rud::DialogRecord> part :
         {options::formatsTemplate(), options::displayOptionsTemplate(), options::fileOptionsTemplate(),
          options::printOptionsTemplate(), options::scheduleOptionsTemplate(),
          options::unitConfigurationTemplate(), options::fieldNameEditorTemplate(), options::userCitiesTemplate(),
          options::connectionTemplates(), options::comPortHardwareTemplate(),
          options::serialDeviceTemplate()}) {
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  }();
  return joined;
}

namespace options {

// Starts the dialog that matches an Options command. An unknown command is reported as not
// available and returns false without opening any dialog.
bool runOptionsCommand(rud::WindowHandle owner, rud::CommandId command) {
  int result = rud::DID_CANCEL;
  switch (command) {
    case rud::CMD_OPT_FORMATS: result = runTimeDateFormatsDialog(owner); break;
    case rud::CMD_OPT_DISPLAY: result = runDisplayOptionsDialog(owner); break;
    case rud::CMD_OPT_FILE: result = runFileOptionsDialog(owner); break;
    case rud::CMD_OPT_PRINTING: result = runPrintOptionsDialog(owner); break;
    case rud::CMD_OPT_SCHEDULE: result = runScheduleOptionsDialog(owner); break;
    case rud::CMD_OPT_CONFIG: result = runUnitConfigurationDialog(owner); break;
    case rud::CMD_OPT_CONNECTION: result = runConnectionOptionsDialog(owner); break;
    default: commandNotAvailable(owner); return false;
  }
  // Returns true only when the dialog ended with DID_OK or with a result of 1; Cancel gives false.
  return result == rud::DID_OK || result == 1;
}

// Until this runs, the optionsDialog hook does not lead to runOptionsCommand.
void installOptionsHooks() { commandHooks().optionsDialog = runOptionsCommand; }

}  // namespace options
}  // namespace mivora::app
