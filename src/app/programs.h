#pragma once
// Other programs started from Mivora: the translator, the spreadsheet and
// the free-file editor.  Each runs in the foreground of the terminal while
// Mivora's screen is put away; the screen comes back whole afterwards.
#include <string>
#include <vector>

#include "cpmsrc/rud_types.h"

namespace mivora::app {

// The translator's program name.
inline constexpr const char* kTranslatorName = "diruru";

// Runs the program named by command (its first word; the rest are its own
// arguments) with arguments after them.  False, after string 161 was
// shown, when it could not be started.
bool runOtherProgram(rud::WindowHandle owner, const std::string& command, const std::vector<std::string>& arguments);

// The editor for a free file: option 55 when it names a program that can be
// found, else VISUAL, else EDITOR, else vi.  Its words, the program found.
std::vector<std::string> freeFileEditorCommand();

// Translate, the Spreadsheet function and the free-file editor become the
// command hooks'.
void installProgramHooks();

}  // namespace mivora::app
