#pragma once
// When the terminal closes or the program is told to stop while the store
// holds unsaved changes, the records go to a recovery file beside the data
// file ("NAME.DXA.save", or "Untitled.DXA.save" in the start folder) before
// the program ends.  The next start on that file says where it is.
#include <string>

namespace mivora::app {

// The recovery file of the current data file.
std::string recoveryFilePath();
// Remembers the folder an untitled store's recovery file goes to.
void setStartFolder(const std::string& folder);
// The window system's end request: keep unsaved records, then end.
void endOnRequest(int signal);
// Tells the user that the current file has a recovery file, when it has one.
void reportRecoveryFile();

}  // namespace mivora::app
