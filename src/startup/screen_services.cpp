/*
 * Builds the StartupServices that run the program on a console screen, wiring each start-up hook
 * to the window system, help and application. The lambdas capture console by reference, so it must
 * outlive the services. startWindowSystem installs the message-box hook only once the window
 * system is up. stopWindowSystem takes the hooks down before it ends the application, destroys the
 * desktop's children and ends the window system, closing the help file last.
 */
#include "startup/screen_services.h"

#include "app/app.h"
#include "app/file_commands.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/display_settings.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/mouse.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_system.h"
#include "cpmsrc/windows.h"
#include "files/city_file.h"
#include "files/free_file.h"
#include "help/help_system.h"
#include "settings/options.h"
#include "startup/desktop_window.h"
#include "startup/errors.h"
#include "startup/memory.h"

namespace mivora::startup {

namespace {

constexpr std::uint32_t kWarningStyle = rud::MB_FIGURE | rud::MB_OK;
constexpr std::uint32_t kErrorStyle = rud::MB_EXCLAMATION | rud::MB_OK;
// The colour scheme that shows the block cursor while the program runs.
constexpr int kBlockCursorScheme = 1;

// The menu bar and whatever else is left on the desktop, with their
// private state.
void destroyDesktopWindows() {
  // The first child is asked for afresh after each destroy, so the loop never walks a sibling list
  // that the destroy has just changed.
  while (const rud::WindowHandle child = rud::queryWindow(rud::kDesktop, rud::QW_FIRSTCHILD)) {
    rud::destroyWindow(child);
  }
}

void runMessageLoop() {
  // A getMessage result of 0 ends the loop, and every other message is dispatched.
  rud::QueuedMessage m;
  while (rud::getMessage(m) != 0) rud::dispatchMessage(m);
}

}  // namespace

void showMessage(const std::string& text, bool warning) {
  // The desktop is both owner and parent, and the warning flag picks both the title string and the
  // icon style.
  rud::messageBox(rud::kDesktop, rud::kDesktop, text, rud::getString(warning ? rud::STR_WARNING : rud::STR_ERROR), 0,
                  warning ? kWarningStyle : kErrorStyle);
}

StartupServices screenServices(platform::Console& console) {
  StartupServices services;
  services.openHelpFile = [](const std::string& path) { return help::openHelpFile(path); };
  services.startWindowSystem = [&console] {
    if (!rud::initWindowSystem(console)) return false;
    setMessageBoxHook(showMessage);
    return true;
  };
  services.whyNoScreen = [&console] { return console.failureReason(); };
  services.prepareDesktop = [] {
    installDesktopProcedure();
    rud::setDesktopMenu(rud::kMainMenuSet);
    rud::setShowHelpHook([](std::string_view context) { help::showHelp(context); });
    rud::showPointer(true);
  };
  services.applyDisplayOptions = [] { rud::applyDisplayOptions(); };
  services.createMainWindow = [] { app::startApplication(); };
  services.clearFind = app::clearFind;
  services.runModelDialog = app::runFirstStartModelDialog;
  services.setCurrentDataFile = app::setStartupFile;
  services.postOpenFile = app::postOpenCurrentFile;
  services.scanFreeFiles = [] {
    if (app::freeFilesInUse()) files::scanFreeFiles();
  };
  services.openInitialView = app::openInitialView;
  services.setCityFilePath = [](const std::string& path) { files::setCityFilePath(path); };
  // Linux has no mouse driver to ask for a serial mouse: none is found.
  services.serialMouseIrq = [] { return 0; };
  services.installHelpMemoryProvider = [] { help::setHelpMemoryProvider(lendWorkBuffer); };
  services.messageLoop = runMessageLoop;
  services.stopWindowSystem = [] {
    // Scheme 1 showed the block cursor while running, so the underline shape is put back before
    // the window system ends.
    if (settings::optGet(settings::OPT_COLOUR_SCHEME) == kBlockCursorScheme) rud::setCursorShape(rud::kCursorUnderline);
    // The hooks are cleared before the windows and help go away, so nothing calls into them during
    // teardown.
    setMessageBoxHook(nullptr);
    rud::setShowHelpHook(nullptr);
    help::setHelpMemoryProvider(nullptr);
    app::stopApplication();
    destroyDesktopWindows();
    rud::termWindowSystem();
    help::closeHelpFile();
  };
  return services;
}

}  // namespace mivora::startup
