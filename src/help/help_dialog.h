#pragma once
// The help dialog's template and procedure, and the state the help system
// keeps between its runs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cpmsrc/dialog/dialog.h"
#include "help/help_system.h"

namespace mivora::help::detail {

struct HelpState {
  HelpMemoryProvider provider;
  std::size_t lastTopic = 0;  // current in the list of topics when it opens
  std::string requested;      // the context the running dialog was asked for
  bool showing = false;       // a help dialog runs
  bool notAvailableShown = false;
  // The running dialog's memory: the title rows, the text rows and the read
  // buffer, either one block of the provider or three of the program's own.
  std::uint8_t* borrowed = nullptr;
  char* titles = nullptr;
  char* text = nullptr;
  char* readBuffer = nullptr;
  bool titlesLoaded = false;
};
HelpState& state();

// The table holding the help dialog's template.
const rud::DialogRecord* helpTemplates();
rud::MResult helpDialogProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2);

// "Help system not available" in a message box, once at a time.
void showNotAvailable();

}  // namespace mivora::help::detail
