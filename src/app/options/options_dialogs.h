#pragma once
// The Options menu's dialogs.  Each reads its options when it opens and
// writes them back only on OK; the result is the dialog's (DID_OK after OK).
#include <span>
#include <string>

#include "cpmsrc/commands.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/rud_types.h"

namespace mivora::app::options {

int runTimeDateFormatsDialog(rud::WindowHandle owner);
int runDisplayOptionsDialog(rud::WindowHandle owner);
int runFileOptionsDialog(rud::WindowHandle owner);
int runPrintOptionsDialog(rud::WindowHandle owner);
int runScheduleOptionsDialog(rud::WindowHandle owner);
int runUnitConfigurationDialog(rud::WindowHandle owner);
int runConnectionOptionsDialog(rud::WindowHandle owner);
// The address and interrupt of the port option 22 names.
int runComPortHardwareDialog(rud::WindowHandle owner);
// The configuration's sub-dialogs: the free fields' names, the user's cities.
int runFieldNameEditor(rud::WindowHandle owner);
int runUserCitiesDialog(rud::WindowHandle owner);

// The user's names of the free fields (options 28-39) given to the
// Telephone and Business Card types.
void applyFreeFieldNames();

// The 12-hour indicators as they are stored: the shorter padded with blanks
// to the longer, both cut to two characters.  Nothing when they cannot tell
// morning from afternoon (either blank, or both the same).
struct HourIndicators {
  std::string am;
  std::string pm;
};
bool storableIndicators(const std::string& am, const std::string& pm, HourIndicators& out);

// The templates, joined into the application's table.
std::span<const rud::DialogRecord> formatsTemplate();
std::span<const rud::DialogRecord> displayOptionsTemplate();
std::span<const rud::DialogRecord> fileOptionsTemplate();
std::span<const rud::DialogRecord> printOptionsTemplate();
std::span<const rud::DialogRecord> scheduleOptionsTemplate();
std::span<const rud::DialogRecord> unitConfigurationTemplate();
std::span<const rud::DialogRecord> fieldNameEditorTemplate();
std::span<const rud::DialogRecord> userCitiesTemplate();
std::span<const rud::DialogRecord> connectionTemplates();
std::span<const rud::DialogRecord> comPortHardwareTemplate();
std::span<const rud::DialogRecord> serialDeviceTemplate();

// The options dialog of an Options command, through the command hooks.
bool runOptionsCommand(rud::WindowHandle owner, rud::CommandId command);
// Makes runOptionsCommand the hook of the options commands.
void installOptionsHooks();

}  // namespace mivora::app::options
