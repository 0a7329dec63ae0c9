/*
 * Runs the program's start-up as a fixed chain of steps over one StartupState, then the message
 * loop, then shutdown. runStartup returns early when the command line sets exitStatus or when a
 * failed screen sets result to 0. Steps reach the rest of the program only through
 * StartupServices. Errors found before the screen is up are held and reported once it is. shutdown
 * saves the options to iniPath and turns a pending message into the exit status.
 */
#include "startup/start_sequence.h"

#include <cstdint>

#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/serial_device_path.h"
#include "platform/sleep.h"
#include "settings/ini_file.h"
#include "settings/options.h"
#include "startup/banner.h"
#include "startup/command_line.h"
#include "startup/errors.h"
#include "startup/memory.h"
#include "startup/program_files.h"
#include "startup/startup_file.h"

namespace mivora::startup {

namespace {

void call(const std::function<void()>& service) {
  if (service) service();
}

void printUsage(std::FILE* err) { std::fprintf(err, "%s\n", std::string(kUsageText).c_str()); }

void endWithUsage(StartupState& state, const StartupServices& services) {
  printUsage(services.err);
  state.exitStatus = kExitUsage;
}

// The serial mouse's port from its interrupt line: 4 is COM1, 3 is COM2.
int mousePortOf(int irq) {
  // Any other line, including 0 for no mouse, gives port 0, which checkSerialMouse treats as no
  // clash.
  switch (irq) {
    case 4:
      return 1;
    case 3:
      return 2;
    default:
      return 0;
  }
}

}  // namespace

void clearStartupState(StartupState& state) {
  // runMivora sets programPath before runStartup, so the path survives the reset while every other
  // field returns to its default.
  std::string programPath = std::move(state.programPath);
  state = StartupState();
  state.programPath = std::move(programPath);
}

void scanCommandLine(StartupState& state, const std::vector<std::string>& words, const StartupServices& services) {
  OptionScanner scanner(words, services.err);
  for (int code = scanner.next(); code != kScanEnd; code = scanner.next()) {
    switch (code) {
      case 'F':
      case 'f':
      case kScanFileName:
        // A second file name, whether from -F or a bare word, is a usage error. For example,
        // "mivora a b" prints usage and ends with kExitUsage.
        if (state.fileNameGiven) return endWithUsage(state, services);
        state.startupFile = scanner.argument();
        state.fileNameGiven = true;
        break;
      case 'P':
      case 'p':
        state.settingsDir = scanner.argument();
        break;
      case 'N':
      case 'n':
        state.showBanner = false;
        break;
      case 'V':
      case 'v':
        printBanner(services.out);
        // Setting exitStatus makes runStartup stop right after the scan, so the screen is never
        // started.
        state.exitStatus = kExitOk;
        return;
      case 'H':
      case 'h':
      case kScanHelp:
        std::fputs(std::string(kHelpText).c_str(), services.out);
        state.exitStatus = kExitOk;
        return;
      case '@':
        // The program runner's restart reference: Mivora stays in memory
        // while other programs run, so there is nothing to resume.
        break;
      default:  // -S, bad words
        return endWithUsage(state, services);
    }
  }
}

void showBanner(const StartupState& state, const StartupServices& services) {
  if (!state.showBanner) return;
  printBanner(services.out);
  std::function<void(std::int64_t)> sleep = services.sleep;
  if (!sleep) sleep = platform::sleepMs;
  waitAfterBanner(platform::clock(), sleep);
}

void normaliseSettingsDirectory(StartupState& state) {
  std::string& dir = state.settingsDir;
  if (dir.empty()) return;
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // A -P that names no existing directory becomes empty, as if -P were not given. For example,
  // with current directory /home/u and an existing conf, "conf/" loses its slash and becomes
  // "/home/u/conf/"; "/" keeps its only character.
  dir = platform::isDirectory(dir) ? platform::absolutePath(dir) : std::string();
  if (!dir.empty() && dir.back() != '/') dir += '/';
}

void locateHelpFile(StartupState& state, const StartupServices& services) {
  // If the search fails, the path in the settings folder is tried even when no file is there;
  // openHelpFile then decides. kHelpAlreadyOpen counts as success.
  LocatedFile help = locateProgramFile(std::string(kHelpFileName), state.programPath);
  if (!help.found && !state.settingsDir.empty()) help.path = state.settingsDir + std::string(kHelpFileName);
  int result = services.openHelpFile ? services.openHelpFile(help.path)
                                     : (platform::isRegularFile(help.path) ? kHelpLoaded : kHelpMissing);
  if (result == kHelpMissing) {
    setPending(rud::ERR_HELP_FILE_NOT_FOUND);
  } else if (result != kHelpLoaded && result != kHelpAlreadyOpen) {
    setPending(rud::ERR_HELP_FILE_NOT_LOADED);
  }
  // Shown only once the screen is up.
  state.helpError = takePending(true);
}

void loadInitializationFile(StartupState& state) {
  std::string name(settings::kIniFileName);
  settings::IniLoad load = settings::IniLoad::Missing;
  // With -P, iniPath is fixed to the settings folder even if the file is missing there, so the
  // exit save writes into that folder.
  if (!state.settingsDir.empty()) {
    state.iniPath = state.settingsDir + name;
    load = settings::readOptions(state.iniPath);
  }
  // A file of the settings folder that was read but had values reset is
  // still the user's: the search for another one would replace it.
  if (load == settings::IniLoad::Missing || load == settings::IniLoad::NotRead) {
    LocatedFile ini = locateProgramFile(name, state.programPath);
    if (ini.found) load = settings::readOptions(ini.path);
    // Without -P, the found path becomes iniPath, or the bare name when none was found.
    if (state.settingsDir.empty()) state.iniPath = ini.path;
  }
  // Any load other than Loaded leaves optionsLoaded false, so askForModel runs the model dialog
  // once the screen is up.
  state.optionsLoaded = load == settings::IniLoad::Loaded;
  // The serial devices the user named are kept beside the settings file.
  if (!state.iniPath.empty()) {
    platform::setSerialDeviceFile(platform::directoryPart(platform::absolutePath(state.iniPath)) +
                                  std::string(platform::kSerialDeviceFileName));
  }
}

void startScreen(StartupState& state, const StartupServices& services) {
  if (!services.startWindowSystem) return;
  state.screenStarted = services.startWindowSystem();
  if (!state.screenStarted) {
    // A result of 0 stops runStartup after this step. shutdown then returns kExitNoScreen unless a
    // message is pending.
    state.result = 0;
    const std::string why = services.whyNoScreen ? services.whyNoScreen() : std::string();
    std::fprintf(services.err, "%s%s\n", std::string(rud::getString(rud::STR_UNABLE_TO_INITIALIZE)).c_str(),
                 why.c_str());
    // The report that would keep a file that is not valid from being
    // overwritten never comes: keep it from here.
    if (takePending(false) == rud::ERR_INI_INVALID) state.iniPath.clear();
  }
}

void prepareMainWindow(const StartupState& state, const StartupServices& services) {
  if (!state.screenStarted) return;
  call(services.prepareDesktop);
  call(services.applyDisplayOptions);
  call(services.createMainWindow);
  call(services.clearFind);
}

void noteCityFile(const StartupState& state, const StartupServices& services) {
  LocatedFile city = locateProgramFile(std::string(kCityFileName), state.programPath);
  if (services.setCityFilePath) services.setCityFilePath(city.path);
}

void reportFileErrors(StartupState& state) {
  int iniError = report(takePending(true));
  // An invalid ini file is reported as not saved, and iniPath is cleared so that shutdown leaves
  // the file untouched.
  if (iniError == rud::ERR_INI_INVALID) {
    // The file is left as it is for the user to look at.
    std::string path = pendingText();
    setAndReport(rud::ERR_INI_NOT_SAVED, path);
    state.iniPath.clear();
  }
  if (state.helpError != 0) setAndReport(state.helpError, kHelpFileName);
}

void checkSerialMouse(const StartupServices& services) {
  if (!services.serialMouseIrq) return;
  int mousePort = mousePortOf(services.serialMouseIrq());
  // Only a clash matters. For example, IRQ 4 gives port 1; with OPT_COM_PORT at 1, the report is
  // shown and the option moves to 2.
  if (mousePort == 0 || mousePort != settings::optGet(settings::OPT_COM_PORT)) return;
  setAndReport(rud::ERR_MOUSE_ON_COM_PORT);
  settings::optSet(settings::OPT_COM_PORT, mousePort == 1 ? 2 : 1);
}

void askForModel(const StartupState& state, const StartupServices& services) {
  if (!state.optionsLoaded && state.screenStarted) call(services.runModelDialog);
}

void reserveLowMemoryHandling(const StartupServices& services) {
  reserveMemory();
  call(services.installHelpMemoryProvider);
}

void completeStartupFile(StartupState& state) {
  if (state.resuming) return;
  if (state.startupFile.empty()) {
    // When no file is given, the default-file option is used as it stands, with no extension added
    // and no case search.
    state.startupFile = settings::optGetText(settings::OPT_DEFAULT_FILE);
    return;
  }
  std::string completed = completeDataFileName(state.startupFile);
  // The case search runs only when ".DXA" was added. For example, "plan" becomes "plan.DXA", and a
  // name found by findByLetterCase may replace it.
  if (completed != state.startupFile) {
    // Files copied from DOS media often carry lower-case names.
    if (auto found = platform::findByLetterCase(completed)) completed = *found;
  }
  state.startupFile = completed;
}

void openStartupFile(const StartupState& state, const StartupServices& services) {
  StartupFileCheck check;
  if (services.isDataFile) check.isDataFile = services.isDataFile;
  check.accept = services.setCurrentDataFile;
  // In low memory the file is not checked at all, and the fallback below runs instead.
  if (!lowMemory() && checkStartupFile(state.startupFile, check)) {
    call(services.postOpenFile);
    return;
  }
  call(services.scanFreeFiles);
  if (!state.resuming) call(services.openInitialView);
}

int runStartup(StartupState& state, const std::vector<std::string>& words, const StartupServices& services) {
  clearStartupState(state);
  scanCommandLine(state, words, services);
  if (state.exitStatus) return 0;
  showBanner(state, services);
  installCriticalErrorHandler();
  normaliseSettingsDirectory(state);
  locateHelpFile(state, services);
  loadInitializationFile(state);
  startScreen(state, services);
  if (state.result == 0) return 0;
  prepareMainWindow(state, services);
  noteCityFile(state, services);
  reportFileErrors(state);
  checkSerialMouse(services);
  askForModel(state, services);
  reserveLowMemoryHandling(services);
  completeStartupFile(state);
  openStartupFile(state, services);
  return state.result;
}

int shutdown(StartupState& state, const StartupServices& services) {
  if (state.screenStarted) call(services.stopWindowSystem);
  if (!state.iniPath.empty()) settings::saveOptions(state.iniPath);
  int pending = takePending(true);
  if (pending != 0) {
    report(-pending);
    return static_cast<std::uint8_t>(-pending);
  }
  // With no pending message, a failed screen ends with kExitNoScreen and every other run with
  // kExitOk.
  return state.result == 0 ? kExitNoScreen : kExitOk;
}

int runMivora(const std::vector<std::string>& words, const std::string& programPath,
              const StartupServices& services) {
  StartupState state;
  state.programPath = programPath;
  int result = runStartup(state, words, services);
  // The command line alone decided the status (-V, -H or usage), so shutdown does not run and no
  // options are saved.
  if (state.exitStatus) return *state.exitStatus;
  if (result != 0 && state.screenStarted) call(services.messageLoop);
  return shutdown(state, services);
}

}  // namespace mivora::startup
