#pragma once
// The data-file commands of the main window: reading (open or merge) and
// writing the current file through the progress dialog, the unsaved-data
// question, Save and Save As, New and Exit.
#include <string>

#include "cpmsrc/rud_types.h"

namespace mivora::app {

// 1 to go on, 0 when the user cancelled (or saving failed).
int askSaveChanges(rud::WindowHandle owner);
// 0 when the store was written; nonzero when nothing was saved.
int saveFile(rud::WindowHandle owner, bool explicitSave);
int saveFileAs(rud::WindowHandle owner);

// APP_OPEN_FILE / APP_MERGE_FILE: reads path (empty: the current file).
void readDataFileCommand(rud::WindowHandle owner, const std::string& path, int flags, bool open);
// APP_SAVE_FILE: writes the current file; 0 when it was written.
int writeDataFileCommand(rud::WindowHandle owner);

// Empties the store as New and Open do.
void clearStore();
void newFileCommand(rud::WindowHandle owner);
void exitCommand(rud::WindowHandle owner);
void removeDuplicatesCommand();

// Whether the selected model keeps free files.
bool freeFilesInUse();

}  // namespace mivora::app
