#pragma once
// The program's start, run and shutdown: one function per start-up step, in
// order, over one StartupState.  Steps that need parts of the program that
// other subsystems provide (window system, help, main window, views) call
// them through StartupServices; an empty service is a step that does nothing.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mivora::startup {

inline constexpr std::string_view kHelpFileName = "mivora.hlp";
inline constexpr std::string_view kCityFileName = "mivora.cty";

// Results of the help system's openHelpFile that start-up tells apart.
inline constexpr int kHelpLoaded = 0;
inline constexpr int kHelpMissing = 1;
inline constexpr int kHelpAlreadyOpen = 6;

// Exit statuses of the program itself.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;
// A window system that cannot start ends the program with this status when
// no message is pending, so that the failure does not look like success.
inline constexpr int kExitNoScreen = 1;

struct StartupServices {
  // The help system's openHelpFile(path): kHelpLoaded, kHelpMissing, or any
  // other value when the file was found but could not be loaded.  The default
  // only tests that the file exists.
  std::function<int(const std::string& path)> openHelpFile;
  // Starts the window system; false when it cannot start.  Empty: the program
  // runs without a screen (the steps that need one are skipped).
  std::function<bool()> startWindowSystem;
  // Why the window system could not start ("the terminal: ..."), said after
  // "Unable to initialize "; empty or unset when there is nothing to add.
  std::function<std::string()> whyNoScreen;
  // Menu bar on the desktop and the mouse pointer shown.
  std::function<void()> prepareDesktop;
  // Date order, date separator, colour scheme (with the block cursor for
  // scheme 1) and flicker adjustment from the options.
  std::function<void()> applyDisplayOptions;
  // The message box's default text, the application's window classes, the
  // main window and the ".DXA" default extension of the file dialogs.
  std::function<void()> createMainWindow;
  // Forgets the Find command's search text and options.
  std::function<void()> clearFind;
  std::function<void(const std::string& path)> setCityFilePath;
  // The interrupt line of a serial mouse (4 = on COM1, 3 = on COM2), 0 when
  // there is none or it cannot be asked.
  std::function<int()> serialMouseIrq;
  // The model dialog ("Select RN Unit Model") over the main window.
  std::function<void()> runModelDialog;
  // Installs the work buffer's lender as the help system's memory provider.
  std::function<void()> installHelpMemoryProvider;
  // The data-file header test of the start-up file check; the default reads
  // the first line.
  std::function<bool(const std::string& path)> isDataFile;
  // The start-up file passed its check: the main window's current data file.
  std::function<void(const std::string& fullPath)> setCurrentDataFile;
  // Posts APP_OPEN_FILE (no name) to the main window.
  std::function<void()> postOpenFile;
  // The free-file pass, for models that support free files.
  std::function<void()> scanFreeFiles;
  // Opens the first view (when nothing is being opened).
  std::function<void()> openInitialView;
  // Runs getMessage / dispatchMessage until the program quits.
  std::function<void()> messageLoop;
  // Sets the underline cursor when scheme 1 is in use and ends the window
  // system, restoring the screen.
  std::function<void()> stopWindowSystem;
  // Standard output and error of the program (banner, usage, messages).
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  // Sleeps during the banner pause.
  std::function<void(std::int64_t ms)> sleep;
};

struct StartupState {
  std::string programPath;    // the running executable, for locateProgramFile
  std::string startupFile;    // the data file to open
  std::string settingsDir;    // from -P, normalised to end in "/"
  std::string iniPath;        // read at start, written at exit; empty: not written
  bool showBanner = true;
  bool resuming = false;
  bool fileNameGiven = false;
  int result = 1;                 // nonzero: run the message loop
  std::optional<int> exitStatus;  // the program ends at once with this status
  bool optionsLoaded = false;
  bool screenStarted = false;
  int helpError = 0;  // the help file's message, kept for after the screen is up
};

// The steps of the start sequence, in order.
void clearStartupState(StartupState& state);
void scanCommandLine(StartupState& state, const std::vector<std::string>& words, const StartupServices& services);
void showBanner(const StartupState& state, const StartupServices& services);
void normaliseSettingsDirectory(StartupState& state);
void locateHelpFile(StartupState& state, const StartupServices& services);
void loadInitializationFile(StartupState& state);
void startScreen(StartupState& state, const StartupServices& services);
void prepareMainWindow(const StartupState& state, const StartupServices& services);
void noteCityFile(const StartupState& state, const StartupServices& services);
void reportFileErrors(StartupState& state);
void checkSerialMouse(const StartupServices& services);
void askForModel(const StartupState& state, const StartupServices& services);
void reserveLowMemoryHandling(const StartupServices& services);
void completeStartupFile(StartupState& state);
void openStartupFile(const StartupState& state, const StartupServices& services);

// The whole start sequence; returns the result (nonzero: run the loop).
// When state.exitStatus is set afterwards the program ends with it at once.
int runStartup(StartupState& state, const std::vector<std::string>& words, const StartupServices& services);
// Shutdown: screen, initialization file, pending message; the exit status.
int shutdown(StartupState& state, const StartupServices& services);

// Start, loop and shutdown of the program; the exit status.
int runMivora(const std::vector<std::string>& words, const std::string& programPath,
              const StartupServices& services);

}  // namespace mivora::startup
