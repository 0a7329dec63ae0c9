#pragma once
// What the main window owns for the whole program: its own handles, the
// registered window classes, the four view slots, the current data file's
// name and the Find command's request.  One object, reached through
// appState(); resetAppState() gives tests a fresh start.
#include <array>
#include <cstdint>
#include <string>

#include "cpmsrc/rud_types.h"
#include "store/engine.h"

namespace mivora::app {

inline constexpr int kViewSlotCount = 4;

// The application's window classes, registered in this order.
struct AppClasses {
  std::uint16_t mainWindow = 0;
  std::uint16_t summaryView = 0;
  std::uint16_t recordList = 0;
  std::uint16_t expandedView = 0;
  std::uint16_t oneMonthView = 0;
  std::uint16_t fieldEntry = 0;
  std::uint16_t recordEdit = 0;
  std::uint16_t twoMonthView = 0;
  std::uint16_t monthGrid = 0;
  std::uint16_t fieldList = 0;
};

// The Find command's request: the text (at most kFindTextLimit characters)
// and whether case counts; kept for Find Again and the next Find dialog.
inline constexpr std::size_t kFindTextLimit = 60;

struct AppState {
  rud::WindowHandle mainFrame = rud::kNoWindow;
  rud::WindowHandle mainClient = rud::kNoWindow;
  AppClasses classes;
  std::array<rud::WindowHandle, kViewSlotCount> viewSlots{};
  // The current data file: its full path ("" for a new file).
  std::string currentFile;
  // The current file's comment (its description line).
  std::string fileComment;
  store::SearchSpec find;
  bool findCaseSensitive = false;
};

AppState& appState();
void resetAppState();

// The name views show for the current file: "Untitled" for a new one.
std::string displayName();
bool isUntitled();
// Makes path (full, or "" for a new file) the current data file, and the
// terminal's title follows it.
void setCurrentFile(const std::string& path);

}  // namespace mivora::app
