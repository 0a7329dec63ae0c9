#pragma once
// The main window's own dialogs.
#include <string_view>
#include <utility>
#include <vector>

#include "cpmsrc/rud_types.h"

namespace mivora::app {

// "About Mivora": its release and build lines show when the user types r or
// clicks on the release line's row.
void runAboutDialog(rud::WindowHandle owner);
// "Select RN Unit Model" at first start (OK only), else "RN Unit Model"
// (model buttons disabled while the store holds records).  The result of
// the dialog.
int runModelDialog(rud::WindowHandle owner, bool firstStart);
// The model dialogs' buttons: label and model-table row, in dialog order.
std::vector<std::pair<std::string_view, int>> modelDialogChoices();
// "File Information": name, comment, records and bytes of every type.
int runFileInformationDialog(rud::WindowHandle owner);

}  // namespace mivora::app
