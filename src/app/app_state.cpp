/*
 * Keeps the single AppState in a function-local static, created on first use. It derives the shown
 * file name and the terminal title from the current file. resetAppState replaces the whole object,
 * so window handles and class ids are cleared along with the file name.
 */
#include "app/app_state.h"

#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_system.h"

namespace mivora::app {

namespace {

AppState& stateObject() {
  static AppState state;
  return state;
}

constexpr std::string_view kTitlePrefix = "Mivora - ";

}  // namespace

AppState& appState() { return stateObject(); }

void resetAppState() { stateObject() = AppState{}; }

bool isUntitled() { return appState().currentFile.empty(); }

std::string displayName() {
  return isUntitled() ? std::string(rud::getString(rud::STR_UNTITLED)) : appState().currentFile;
}

void setCurrentFile(const std::string& path) {
  appState().currentFile = path;
  // The title changes only when the window system has a console; otherwise only the stored path
  // changes.
  if (platform::Console* console = rud::windowSystemConsole()) console->setTitle(std::string(kTitlePrefix) + displayName());
}

}  // namespace mivora::app
