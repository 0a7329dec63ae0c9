// The file dialog: its template, the two lists, and the checks behind OK.
#include "app/file_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "app/app_state.h"
#include "app/templates.h"
#include "app/window_text.h"
#include "cpmsrc/control_common.h"
#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "files/data_file.h"
#include "format/date.h"
#include "format/date_text.h"
#include "platform/directory.h"
#include "platform/paths.h"
#include "startup/errors.h"
#include "startup/memory.h"

namespace mivora::app {

namespace {

// Ids of the dialog's own items; the action buttons use the shared ids kViewButton and the others.
enum : std::int16_t {
  ID_FILE_NAME = 282,
  ID_DIRECTORIES = 283,
  ID_FILES = 284,
  ID_DIRECTORY = 285,
  ID_COMMENT_ENTRY = 286,
  ID_COMMENT = 287,
  ID_COMMENT_LABEL = 290,
  ID_NO_FILE_LIST = 291,
  ID_NO_DIRECTORY_LIST = 292,
  ID_REMOVE_DUPLICATES = 313,
  ID_CHOOSE = 314,
};

// Both the comment entry's limit and the comment put in the result are cut to this many
// characters.
constexpr std::size_t kCommentLimit = 80;
// The delay, in timer ticks, between the file list's cursor stopping and the comment of the file
// under it being read.
constexpr std::uint32_t kCommentTicks = 10;
// Items with no WS_VISIBLE start hidden; showModeControls shows those the dialog kind needs.
constexpr std::uint32_t kHidden = 0;
constexpr std::uint32_t kTabGroup = rud::WS_VISIBLE | rud::WS_TABSTOP | rud::WS_GROUP;
constexpr std::string_view kFilesMatching = "Files Matching: ";
// The top line of the directory list: the top level ("/", home, the open
// file's folder) is listed when it is chosen.
constexpr std::string_view kTopLevelMarker = "<DRIVES>";
// Each frame line is this many characters wide unless a long name runs past it.
constexpr int kFrameWidth = 22;
constexpr char kFrameLeft = '\xDA';
constexpr char kFrameLine = '\xC4';
constexpr char kFrameRight = '\xBF';

// Several items share cells: the comment text and comment entry at row 18, Choose and Remove
// duplicates at column 2 of row 20, View and Transmit, OK under Delete and Receive, and the two
// memory notices over the lists. showModeControls shows at most one of each pair per dialog kind,
// and hides OK for Manage and DiskTransfer, so they never appear together.
constexpr rud::DialogRecord kTemplate[] = {
    templateHeader(20, "", kDialogFrameStyle, 7, 1, 65, 22, TPL_FILE_DIALOG),
    templateItem(rud::CLASS_STATIC, "File Name:", kLabelStyle, 2, 1, 10, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_ENTRY, "", kTabGroup, 14, 1, 47, 0, ID_FILE_NAME),
    templateItem(rud::CLASS_STATIC, "Directory:", kLabelStyle, 2, 2, 10, 0, rud::DID_UNADDRESSED),
    templateItem(rud::CLASS_STATIC, "", kLabelStyle, 14, 2, 48, 0, ID_DIRECTORY),
    templateItem(rud::CLASS_LISTBOX, "Directories", kTabGroup | rud::LS_TITLE, 2, 4, 24, 11, ID_DIRECTORIES),
    templateItem(rud::CLASS_LISTBOX, "Files Matching: ", kTabGroup | rud::LS_TITLE, 29, 4, 32, 11, ID_FILES),
    templateItem(rud::CLASS_STATIC, "Comment:", kHidden | rud::WS_GROUP, 2, 18, 8, 0, ID_COMMENT_LABEL),
    templateItem(rud::CLASS_STATIC, "", kHidden | rud::WS_GROUP, 11, 18, 50, 0, ID_COMMENT),
    templateItem(rud::CLASS_ENTRY, "", kHidden | rud::WS_TABSTOP | rud::WS_GROUP, 11, 18, 50, 0, ID_COMMENT_ENTRY),
    templateItem(rud::CLASS_CHECKBOX, "~Remove duplicates", kHidden | rud::WS_TABSTOP | rud::WS_GROUP, 2, 20, 20, 0,
                 ID_REMOVE_DUPLICATES),
    templateItem(rud::CLASS_BUTTON, "C~hoose...", kHidden | rud::WS_TABSTOP | rud::WS_GROUP, 2, 20, 11, 0, ID_CHOOSE),
    templateItem(rud::CLASS_BUTTON, "~View", kHidden | rud::WS_TABSTOP | rud::WS_GROUP, 14, 20, 10, 0, kViewButton),
    templateItem(rud::CLASS_BUTTON, "~Rename...", kHidden | rud::WS_TABSTOP, 26, 20, 12, 0, kRenameButton),
    templateItem(rud::CLASS_BUTTON, "De~lete", kHidden | rud::WS_TABSTOP, 41, 20, 10, 0, kDeleteButton),
    templateItem(rud::CLASS_BUTTON, "~Transmit...", kHidden | rud::WS_TABSTOP | rud::WS_GROUP, 18, 20, 13, 0,
                 kTransmitButton),
    templateItem(rud::CLASS_BUTTON, "~Receive...", kHidden | rud::WS_TABSTOP, 37, 20, 12, 0, kReceiveButton),
    templateItem(rud::CLASS_BUTTON, "~OK", kFirstButtonStyle | rud::BS_DEFAULT, 41, 20, 10, 0, rud::DID_OK),
    templateItem(rud::CLASS_BUTTON, "~Cancel", kButtonStyle, 53, 20, 10, 0, rud::DID_CANCEL),
    templateItem(rud::CLASS_STATIC, "File list disabled due to lack of memory.  Type to specify the file.",
                 kHidden | rud::WS_GROUP | rud::SS_WORDWRAP, 33, 7, 25, 3, ID_NO_FILE_LIST),
    templateItem(rud::CLASS_STATIC, "Directory list disabled due to lack of memory.  Type to specify the directory.",
                 kHidden | rud::WS_GROUP | rud::SS_WORDWRAP, 5, 7, 19, 4, ID_NO_DIRECTORY_LIST),
};

// Lives on runFileDialog's stack and is reached through the window's instanceData from MSG_CREATE
// until MSG_DESTROY; request and result point at the caller's objects. fileNames and
// directoryPaths run in step with the lines of the two lists, so a list index picks the entry.
struct DialogState {
  const FileDialogRequest* request = nullptr;
  FileDialogResult* result = nullptr;
  std::string directory;  // with its trailing "/"; empty while the top level shows
  std::string pattern;
  std::vector<std::string> fileNames;       // the file list's names, as the folder holds them
  std::vector<std::string> directoryPaths;  // the directory list's folders ("" for the top line)
  std::string filesTitle;
  std::string shownDirectory;
  std::string comment;
  // 0 means no comment timer is running.
  int timer = 0;
};

// Null before MSG_CREATE stores the state and after MSG_DESTROY clears it; the handlers check for
// that.
DialogState* stateOf(rud::WindowHandle hwnd) {
  rud::WindowRecord* w = rud::windowRecord(hwnd);
  return w != nullptr ? static_cast<DialogState*>(w->instanceData) : nullptr;
}

rud::WindowHandle item(rud::WindowHandle hwnd, std::int16_t id) { return rud::windowFromId(hwnd, id); }

// Inserts one line at position; a negative answer from the list gives false, which the fill
// functions pass up so that fillLists disables both lists.
bool insertLine(rud::WindowHandle list, int position, const std::string& line) {
  const char* texts[] = {line.c_str()};
  return rud::sendMessage(list, rud::MSG_LIST_INSERT, rud::makePair(position, 1),
                          reinterpret_cast<rud::MParam>(texts)) >= 0;
}

std::string withSlash(std::string path) {
  // An empty path becomes "/".
  if (path.empty() || path.back() != '/') path.push_back('/');
  return path;
}

std::string nameOf(const std::string& path) {
  // A path ending in "/" gives an empty name.
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "┌<name/   >──...┐" with the name indented one column per level.
std::string frameLine(std::string_view label, int level) {
  // frameLine("usr/", 2): the text is "<usr/" padded to 10 then ">", 11 characters; at is 3 and
  // room is 18, so it goes in at column 3 and the line stays 22 wide. Levels past 9 indent as 9.
  std::string line(kFrameWidth, kFrameLine);
  line.front() = kFrameLeft;
  line.back() = kFrameRight;
  std::string text = "<" + std::string(label);
  if (text.size() < 10) text.append(10 - text.size(), ' ');
  text.push_back('>');
  const std::size_t at = 1 + static_cast<std::size_t>(std::min(level, 9));
  const std::size_t room = kFrameWidth - 1 - at;
  // A text wider than the room is appended after the indent, dropping the frame's right part.
  if (text.size() > room) return line.substr(0, at) + text;  // a long name runs past the frame
  line.replace(at, text.size(), text);
  return line;
}

// Name padded to 12, size right-aligned in 8, then the modification date and time in display form;
// with no valid time the line ends after the size and a space.
std::string fileLine(const platform::FileInfo& info) {
  char size[32];
  std::snprintf(size, sizeof size, "%8llu", static_cast<unsigned long long>(info.size));
  std::string name = info.name;
  if (name.size() < 12) name.append(12 - name.size(), ' ');
  std::string when;
  if (info.modified.valid) {
    const format::Date date{static_cast<std::uint16_t>(info.modified.year),
                            static_cast<std::uint8_t>(info.modified.month),
                            static_cast<std::uint8_t>(info.modified.day)};
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", info.modified.hour, info.modified.minute);
    // The time goes in as the "hh:mm" text built just above.
    when = format::formatDisplayDate(date, format::currentDisplayFormat()) + " " + format::formatDisplayTime(time);
  }
  return name + " " + size + " " + when;
}

// Keeps the name entry usable: both lists are emptied and disabled, their vectors cleared to
// match, and both notices shown.
void disableLists(rud::WindowHandle hwnd, DialogState& s) {
  s.fileNames.clear();
  s.directoryPaths.clear();
  // The files title still shows the pattern in force.
  s.filesTitle = std::string(kFilesMatching) + s.pattern;
  setShownText(item(hwnd, ID_FILES), s.filesTitle);
  for (std::int16_t id : {ID_FILES, ID_DIRECTORIES}) {
    rud::sendMessage(item(hwnd, id), rud::MSG_LIST_DELETEALL, 0, 0);
    rud::sendMessage(item(hwnd, id), rud::MSG_ENABLE, 0, 0);
  }
  showControl(item(hwnd, ID_NO_FILE_LIST), true);
  showControl(item(hwnd, ID_NO_DIRECTORY_LIST), true);
}

// The first line is the top-level marker with path "". At the top level the root, home and open
// file's folder follow; otherwise one framed line per level of the current directory, then its
// subfolders. "/usr/lib/" gives "/" at level 0, "usr/" at 1 (path "/usr/"), "lib/" at 2 (path
// "/usr/lib/"), and the cursor on that last line.
bool fillDirectories(rud::WindowHandle hwnd, DialogState& s) {
  const rud::WindowHandle list = item(hwnd, ID_DIRECTORIES);
  rud::sendMessage(list, rud::MSG_LIST_DELETEALL, 0, 0);
  s.directoryPaths.clear();
  int current = 0;
  auto add = [&](const std::string& line, const std::string& path) {
    // Line and path are added together, so indices stay in step; the first refused insert stops
    // the fill.
    if (!insertLine(list, static_cast<int>(s.directoryPaths.size()), line)) return false;
    s.directoryPaths.push_back(path);
    return true;
  };
  if (!add(frameLine("DRIVES", 0), "")) return false;
  if (s.directory.empty()) {
    // The top level: the root, the home folder and the open file's folder.
    std::vector<std::string> tops = {"/", withSlash(platform::homeDirectory())};
    if (!appState().currentFile.empty()) {
      const std::string openFolder = platform::directoryPart(appState().currentFile);
      if (std::find(tops.begin(), tops.end(), openFolder) == tops.end()) tops.push_back(openFolder);
    }
    for (const std::string& top : tops) {
      if (!add(" " + top, top)) return false;
    }
  } else {
    std::string path = "/";
    int level = 0;
    if (!add(frameLine("/", level), path)) return false;
    std::size_t start = 1;
    // Starts after the leading "/"; the directory ends in "/" (withSlash, or a cut just after a
    // slash), so each find stops at a slash and the loop ends at the directory's own line.
    while (start < s.directory.size()) {
      const std::size_t slash = s.directory.find('/', start);
      const std::string part = s.directory.substr(start, slash - start);
      path += part + "/";
      if (!add(frameLine(part + "/", ++level), path)) return false;
      start = slash + 1;
    }
    // The current directory's line, the last ancestor added.
    current = static_cast<int>(s.directoryPaths.size()) - 1;
    // A folder whose subfolders cannot be listed shows its ancestors only.
    if (auto subfolders = platform::listSubdirectories(s.directory)) {
      for (const std::string& sub : *subfolders) {
        if (!add("  " + sub, s.directory + sub + "/")) return false;
      }
    }
  }
  rud::sendMessage(list, rud::MSG_LIST_SETCURRENT, current, 0);
  return true;
}

// No files are listed at the top level or for a folder that cannot be listed, though the title
// still changes; an empty pattern lists every file.
bool fillFiles(rud::WindowHandle hwnd, DialogState& s) {
  const rud::WindowHandle list = item(hwnd, ID_FILES);
  rud::sendMessage(list, rud::MSG_LIST_DELETEALL, 0, 0);
  s.fileNames.clear();
  s.filesTitle = std::string(kFilesMatching) + s.pattern;
  setShownText(list, s.filesTitle);
  if (s.directory.empty()) return true;
  const auto files = platform::listFiles(s.directory);
  if (!files) return true;
  for (const platform::FileInfo& info : *files) {
    if (!s.pattern.empty() && !platform::matchesPattern(info.name, s.pattern)) continue;
    if (!insertLine(list, static_cast<int>(s.fileNames.size()), fileLine(info))) return false;
    s.fileNames.push_back(info.name);
  }
  // The cursor goes to the first file only when one is listed.
  if (!s.fileNames.empty()) rud::sendMessage(list, rud::MSG_LIST_SETCURRENT, 0, 0);
  return true;
}

void showComment(rud::WindowHandle hwnd, DialogState& s, const std::string& text) {
  s.comment = text;
  setShownText(item(hwnd, ID_COMMENT), s.comment);
}

bool previewsComment(const DialogState& s) {
  const FileDialogKind k = s.request->kind;
  return k == FileDialogKind::Open || k == FileDialogKind::Merge || k == FileDialogKind::Manage;
}

// Each cursor move stops the pending timer and starts another, so a comment is read only once the
// cursor rests; kinds that show no comment never start one.
void restartCommentTimer(rud::WindowHandle hwnd, DialogState& s) {
  if (!previewsComment(s)) return;
  if (s.timer != 0) rud::stopTimer(hwnd, s.timer);
  s.timer = rud::startTimer(hwnd, kCommentTicks);
}

void fillLists(rud::WindowHandle hwnd, DialogState& s) {
  // Low memory, or a refused insert in either list, leaves both lists disabled.
  if (startup::lowMemory() || !fillDirectories(hwnd, s) || !fillFiles(hwnd, s)) disableLists(hwnd, s);
  const rud::WindowHandle entry = item(hwnd, ID_FILE_NAME);
  // An empty entry gets the first listed file's name; a typed name stays.
  if (entryText(entry).empty() && !s.fileNames.empty()) setEntryText(entry, s.fileNames.front());
  s.shownDirectory = s.directory;
  setShownText(item(hwnd, ID_DIRECTORY), s.shownDirectory);
  // The top level is not remembered, so a later dialog starts in a real folder.
  if (!s.directory.empty()) rememberedDirectory() = s.directory;
  // The comment shown belonged to the old list, so it is blanked until the timer reads a new one.
  showComment(hwnd, s, "");
  restartCommentTimer(hwnd, s);
  rud::invalidateWindowTree(hwnd);
}

// Messages for the kinds that reach takeEntry's default case; 0 for any other.
int messageFor(FileSpec kind) {
  switch (kind) {
    case FileSpec::InvalidName: return rud::ERR_INVALID_FILE_NAME;
    case FileSpec::PathTooLong: return rud::ERR_PATH_TOO_LONG;
    case FileSpec::MissingDirectory: return rud::ERR_DIRECTORY_DOES_NOT_EXIST;
    case FileSpec::NotReadable: return rud::ERR_DISK_NOT_READABLE;
    case FileSpec::Device: return rud::ERR_IS_DEVICE;
    default: return 0;
  }
}

// Searching from 1 ignores a leading dot: ".profile" has no extension, "a.dat" has one.
bool hasExtension(const std::string& path) { return nameOf(path).find('.', 1) != std::string::npos; }

bool askOverwrite(rud::WindowHandle hwnd) {
  return rud::messageBox(rud::kDesktop, hwnd, rud::getString(rud::ERR_FILE_EXISTS_OVERWRITE),
                         rud::getString(rud::STR_WARNING), 1, rud::MB_QUESTION | rud::MB_YESNO) == rud::DID_YES;
}

// OK and the buttons that act as OK: the entry's text checked for mode.
// The chosen file's full path, or nothing when the dialog stays.
std::optional<std::string> takeEntry(rud::WindowHandle hwnd, DialogState& s, FileMode mode, std::int16_t button) {
  const rud::WindowHandle entry = item(hwnd, ID_FILE_NAME);
  std::string text = entryText(entry);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) return std::nullopt;
  // The marker, typed or put there by picking the list's top line, moves to the top level.
  if (text == kTopLevelMarker) {
    s.directory.clear();
    setEntryText(entry, "");
    fillLists(hwnd, s);
    return std::nullopt;
  }
  // Relative names go against the shown folder, or the process's current folder at the top level.
  std::string path = resolveEntry(text, s.directory.empty() ? withSlash(platform::currentDirectory()) : s.directory);
  FileSpec kind = checkFileSpec(path);
  // A missing name with no extension is tried again with the default one ("report" becomes
  // "report.dat" for ".dat"); findByLetterCase may swap in an existing file whose name differs
  // only in letter case.
  if (kind == FileSpec::MissingFile && !hasExtension(path) && !s.request->defaultExtension.empty()) {
    path += s.request->defaultExtension;
    if (auto found = platform::findByLetterCase(path)) path = *found;
    kind = checkFileSpec(path);
  }
  switch (kind) {
    // A wildcard name becomes the pattern and its folder the directory; the lists refill, the
    // entry keeps the text, and the dialog stays.
    case FileSpec::PatternMatches:
    case FileSpec::PatternMatchesNothing: {
      const std::size_t slash = path.rfind('/');
      s.pattern = path.substr(slash + 1);
      s.directory = path.substr(0, slash + 1);
      fillLists(hwnd, s);
      return std::nullopt;
    }
    case FileSpec::Directory:
      // The folder is entered and the entry cleared, so fillLists puts the first file's name
      // there.
      s.directory = withSlash(path);
      setEntryText(entry, "");
      fillLists(hwnd, s);
      return std::nullopt;
    case FileSpec::ExistingFile:
    case FileSpec::ReadOnlyFile:
      // The caller's accept hook can refuse before any mode check.
      if (s.request->accept && !s.request->accept(hwnd, button, path)) return std::nullopt;
      // For a file that may be new, an existing one needs the overwrite question and a read-only
      // one is refused; validate is not called here.
      if (mode == FileMode::MayBeNew) {
        if (kind == FileSpec::ReadOnlyFile) {
          startup::setAndReport(rud::ERR_FILE_READ_ONLY);
          return std::nullopt;
        }
        if (!askOverwrite(hwnd)) return std::nullopt;
        return path;
      }
      if (mode == FileMode::MustBeWritable && kind == FileSpec::ReadOnlyFile) {
        startup::setAndReport(rud::ERR_FILE_READ_ONLY);
        return std::nullopt;
      }
      // validate runs only for the other modes, after the read-only check.
      if (s.request->validate && !s.request->validate(path)) return std::nullopt;
      return path;
    case FileSpec::MissingFile:
      // A missing file is taken only when it may be new and its folder is writable.
      if (mode != FileMode::MayBeNew) {
        startup::setAndReport(rud::ERR_FILE_DOES_NOT_EXIST);
        return std::nullopt;
      }
      if (platform::folderWriteError(platform::directoryPart(path)) != 0) {
        startup::setAndReport(rud::ERR_WRITE_PROTECTED);
        return std::nullopt;
      }
      return path;
    // The remaining kinds are errors: their message is reported and the dialog stays.
    default: startup::setAndReport(messageFor(kind)); return std::nullopt;
  }
}

void finish(rud::WindowHandle hwnd, DialogState& s, const std::string& path, int button) {
  // Only the fields for the dialog's kind are written; others keep what the caller put in result.
  FileDialogResult& r = *s.result;
  r.path = path;
  r.directory = platform::directoryPart(path);
  r.name = nameOf(path);
  if (s.request->kind == FileDialogKind::SaveAs) {
    // The Save As comment is cut to the limit again, whatever the entry holds.
    r.comment = entryText(item(hwnd, ID_COMMENT_ENTRY)).substr(0, kCommentLimit);
  }
  if (s.request->kind == FileDialogKind::Merge) {
    r.removeDuplicates = rud::sendMessage(item(hwnd, ID_REMOVE_DUPLICATES), rud::MSG_BUTTON_QUERYCHECK, 0, 0) != 0;
  }
  rud::dismissDialog(hwnd, button);
}

void showModeControls(rud::WindowHandle hwnd, const DialogState& s) {
  // The comment label shows for every kind but Plain and DiskTransfer; each kind adds its own
  // controls.
  const FileDialogKind k = s.request->kind;
  std::vector<std::int16_t> shown;
  if (k != FileDialogKind::Plain && k != FileDialogKind::DiskTransfer) shown.push_back(ID_COMMENT_LABEL);
  if (previewsComment(s)) shown.push_back(ID_COMMENT);
  if (k == FileDialogKind::SaveAs) {
    shown.insert(shown.end(), {ID_COMMENT_ENTRY, ID_CHOOSE});
  }
  if (k == FileDialogKind::Merge) shown.push_back(ID_REMOVE_DUPLICATES);
  if (k == FileDialogKind::Manage) shown.insert(shown.end(), {kViewButton, kRenameButton, kDeleteButton});
  if (k == FileDialogKind::DiskTransfer) shown.insert(shown.end(), {kTransmitButton, kReceiveButton});
  for (std::int16_t id : shown) showControl(item(hwnd, id), true);
  // The other modes' controls stay hidden and out of reach of their hotkeys
  // (Rename and Receive share R).
  for (std::int16_t id : std::initializer_list<std::int16_t>{ID_COMMENT_ENTRY, ID_REMOVE_DUPLICATES, ID_CHOOSE, kViewButton,
                                                            kRenameButton, kDeleteButton,
                          kTransmitButton, kReceiveButton}) {
    // Each listed control the kind did not show is disabled as well as hidden.
    if (std::find(shown.begin(), shown.end(), id) == shown.end()) {
      rud::sendMessage(item(hwnd, id), rud::MSG_ENABLE, 0, 0);
    }
  }
  // Manage and DiskTransfer act through their own buttons, so OK is hidden and disabled.
  if (k == FileDialogKind::Manage || k == FileDialogKind::DiskTransfer) {
    showControl(item(hwnd, rud::DID_OK), false);
    rud::sendMessage(item(hwnd, rud::DID_OK), rud::MSG_ENABLE, 0, 0);
  }
  // Manage never ends with a file, so Cancel is labelled Done.
  if (k == FileDialogKind::Manage) setShownText(item(hwnd, rud::DID_CANCEL), rud::getString(rud::STR_DONE_BUTTON));
  if (k == FileDialogKind::SaveAs) {
    const rud::WindowHandle comment = item(hwnd, ID_COMMENT_ENTRY);
    // The entry takes no more than kCommentLimit characters, and the request's comment is cut to
    // fit before it is shown.
    rud::sendMessage(comment, rud::MSG_EDIT_SETLIMIT, static_cast<rud::MParam>(kCommentLimit), 0);
    setEntryText(comment, s.request->comment.substr(0, kCommentLimit));
  }
}

// Keys that move the file list's cursor.  When the list has exactly one
// line the cursor cannot move, so no choice would be reported: they choose
// that line instead.
bool movesTheCursor(std::uint16_t key) {
  switch (key) {
    case rud::control::kKeySpace:
    case rud::control::kKeyUp:
    case rud::control::kKeyDown:
    case rud::control::kKeyLeft:
    case rud::control::kKeyRight:
    case rud::control::kKeyHome:
    case rud::control::kKeyEnd:
    case rud::control::kKeyPgUp:
    case rud::control::kKeyPgDn: return true;
    default: return false;
  }
}

rud::MResult fileListProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  // With one line, a cursor key reports that line as chosen; the key still goes on to the list
  // box.
  if (msg == rud::MSG_CHAR && movesTheCursor(rud::control::keyCode(mp2)) &&
      rud::sendMessage(hwnd, rud::MSG_LIST_QUERYCOUNT, 0, 0) == 1) {
    rud::control::notifyParent(hwnd, rud::LN_SELECT, rud::makeIndexPair(0, 1));
  }
  return rud::callSuperclassProc(hwnd, msg, mp1, mp2);
}

// The file list takes its own keys through a class derived from the list
// box; the class is registered once per class table.
void takeFileListKeys(rud::WindowHandle list) {
  // The derived class's id lasts across dialogs; it is registered again when the id no longer
  // names a class using fileListProc. If registration gives 0, the list keeps the plain list box's
  // keys.
  static std::uint16_t fileListClass = 0;
  const rud::ClassEntry* entry = fileListClass != 0 ? rud::classEntry(fileListClass) : nullptr;
  if (entry == nullptr || entry->proc != fileListProc) fileListClass = rud::registerClass(rud::CLASS_LISTBOX, fileListProc);
  if (fileListClass != 0) rud::subclassWindow(list, fileListClass);
}

void onCreate(rud::WindowHandle hwnd, DialogState& s) {
  // The frame title comes from the request; mode controls are set before the lists fill.
  rud::setFrameTitle(rud::queryWindow(hwnd, rud::QW_PARENT), s.request->title);
  showModeControls(hwnd, s);
  std::string start = s.request->directory;
  if (start.empty()) start = rememberedDirectory();
  // The start folder is the request's, then the remembered one, then the process's current folder
  // when neither names an existing folder.
  if (start.empty() || !platform::isDirectory(start)) start = platform::currentDirectory();
  s.directory = withSlash(start);
  s.pattern = s.request->pattern;
  const rud::WindowHandle entry = item(hwnd, ID_FILE_NAME);
  // The name entry takes up to the platform's path limit.
  rud::sendMessage(entry, rud::MSG_EDIT_SETLIMIT, static_cast<rud::MParam>(platform::pathLimit()), 0);
  setEntryText(entry, s.request->name);
  takeFileListKeys(item(hwnd, ID_FILES));
  fillLists(hwnd, s);
  // Filling the lists moves their cursors, which would put a folder or the
  // first file into the entry: the caller's name comes first.
  if (!s.request->name.empty()) setEntryText(entry, s.request->name);
}

// A line of a list was chosen (or its cursor moved: single-choice lists).
void onListChoice(rud::WindowHandle hwnd, DialogState& s, std::int16_t id, int index) {
  const rud::WindowHandle entry = item(hwnd, ID_FILE_NAME);
  // A folder line puts its path in the entry, or the marker for the top line; OK then enters it
  // through takeEntry.
  if (id == ID_DIRECTORIES) {
    // Indices outside the vectors, such as a list emptied by disableLists, are ignored.
    if (index < 0 || index >= static_cast<int>(s.directoryPaths.size())) return;
    const std::string& path = s.directoryPaths[static_cast<std::size_t>(index)];
    setEntryText(entry, path.empty() ? std::string(kTopLevelMarker) : path);
  } else {
    if (index < 0 || index >= static_cast<int>(s.fileNames.size())) return;
    setEntryText(entry, s.fileNames[static_cast<std::size_t>(index)]);
    // The comment of the newly chosen file is read once the cursor rests.
    restartCommentTimer(hwnd, s);
  }
}

void onTimer(rud::WindowHandle hwnd, DialogState& s) {
  // The timer fires once: it is stopped at its first tick.
  rud::stopTimer(hwnd, s.timer);
  s.timer = 0;
  const int index = static_cast<int>(rud::sendMessage(item(hwnd, ID_FILES), rud::MSG_LIST_QUERYCURRENT, 0, 0));
  // No comment at the top level or with the cursor outside the listed files.
  if (index < 0 || index >= static_cast<int>(s.fileNames.size()) || s.directory.empty()) return;
  std::string description;
  // The pending state is sampled first, so a message raised by the check is taken and dropped only
  // when nothing was pending before.
  const int pendingBefore = startup::takePending(false);
  const bool isData = files::checkDataFile(s.directory + s.fileNames[static_cast<std::size_t>(index)], &description);
  // A file that is not a data file shows no comment and no message.
  if (pendingBefore == 0) startup::takePending(true);
  showComment(hwnd, s, isData ? description : std::string());
}

bool isActionButton(const DialogState& s, std::int16_t id) {
  // Manage and DiskTransfer act only through their buttons; every other kind only through OK.
  switch (s.request->kind) {
    case FileDialogKind::Manage: return id == kViewButton || id == kRenameButton || id == kDeleteButton;
    case FileDialogKind::DiskTransfer: return id == kTransmitButton || id == kReceiveButton;
    default: return id == rud::DID_OK;
  }
}

FileMode modeFor(const DialogState& s, std::int16_t id) {
  // Delete needs a writable file, Receive may create one, Transmit, View and Rename need an
  // existing one, and OK follows the request.
  if (id == kDeleteButton) return FileMode::MustBeWritable;
  if (id == kReceiveButton) return FileMode::MayBeNew;
  if (id == kTransmitButton || id == kViewButton || id == kRenameButton) return FileMode::MustExist;
  return s.request->mode;
}

void onButton(rud::WindowHandle hwnd, DialogState& s, std::int16_t id) {
  const std::optional<std::string> path = takeEntry(hwnd, s, modeFor(s, id), id);
  if (!path) {
    // The name is typed again (or the next one picked) in the entry.
    if (stateOf(hwnd) == &s) rud::setFocus(item(hwnd, ID_FILE_NAME));
    return;
  }
  // Manage keeps the dialog open: the action runs on the path and the lists refill to show its
  // effect.
  if (s.request->kind == FileDialogKind::Manage) {
    if (s.request->manageAction) s.request->manageAction(hwnd, id, *path);
    if (stateOf(hwnd) == &s) refillFileDialog(hwnd);
    return;
  }
  finish(hwnd, s, *path, id);
}

rud::MResult fileDialogProc(rud::WindowHandle hwnd, rud::MessageId msg, rud::MParam mp1, rud::MParam mp2) {
  switch (msg) {
    case rud::MSG_CREATE: {
      // The state pointer comes in mp1 from runFileDialog and is stored before the default
      // handling; onCreate runs after it, once the items exist.
      rud::windowRecord(hwnd)->instanceData = reinterpret_cast<void*>(mp1);
      const rud::MResult r = rud::defDialogProc(hwnd, msg, mp1, mp2);
      if (DialogState* s = stateOf(hwnd)) onCreate(hwnd, *s);
      return r;
    }
    case rud::MSG_CONTROL: {
      DialogState* s = stateOf(hwnd);
      if (s == nullptr) return rud::defDialogProc(hwnd, msg, mp1, mp2);
      const std::int16_t id = rud::lowSigned(mp1);
      const int code = rud::highSigned(mp1);
      if ((id == ID_DIRECTORIES || id == ID_FILES) && (code == rud::LN_SELECT || code == rud::LN_CURSOR)) {
        // A select carries an index and count pair, a cursor move the bare index; a select with a
        // count of 0 is taken and ignored.
        const int index = code == rud::LN_SELECT ? rud::pairIndex(mp2) : static_cast<int>(mp2);
        if (code == rud::LN_SELECT && rud::pairCount(mp2) == 0) return 1;
        onListChoice(hwnd, *s, id, index);
        return 1;
      }
      if (isActionButton(*s, id)) {
        onButton(hwnd, *s, id);
        return 1;
      }
      // Choose appears only in Save As; the choices it sets limit the next save, and saveFileAs
      // resets them afterwards.
      if (id == ID_CHOOSE && s->request->kind == FileDialogKind::SaveAs) {
        runChooseFunctionsDialog(hwnd, kChooseSeveralTypes | kChooseRecordsOffered);
        rud::setFocus(item(hwnd, rud::DID_OK));
        return 1;
      }
      if (id == rud::DID_CANCEL) {
        rud::dismissDialog(hwnd, rud::DID_CANCEL);
        return 1;
      }
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    }
    case rud::MSG_TIMER:
      // Only the dialog's own running comment timer is handled here; other timers go to the
      // default procedure.
      if (DialogState* s = stateOf(hwnd); s != nullptr && static_cast<int>(mp1) == s->timer && s->timer != 0) {
        onTimer(hwnd, *s);
        return 1;
      }
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    case rud::MSG_HELP:
      // Help is always taken; a context is shown only when the request names one.
      if (DialogState* s = stateOf(hwnd); s != nullptr && !s->request->helpContext.empty()) {
        rud::showHelpContext(s->request->helpContext);
      }
      return 1;
    case rud::MSG_DESTROY:
      if (DialogState* s = stateOf(hwnd)) {
        // The timer is stopped and the pointer cleared before default destruction, so later
        // messages find no state.
        if (s->timer != 0) rud::stopTimer(hwnd, s->timer);
        s->timer = 0;
      }
      rud::windowRecord(hwnd)->instanceData = nullptr;
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    default: return rud::defDialogProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

std::span<const rud::DialogRecord> fileDialogTemplate() { return kTemplate; }

// One directory shared by every file dialog; it starts empty until fillLists records a real
// folder.
std::string& rememberedDirectory() {
  static std::string directory;
  return directory;
}

// "~" and "~/..." go under home, "/..." stays, anything else joins directory; then "." and ".."
// fold. From "/x/y/", "../b/./c" becomes "/x/y/../b/./c" and folds to "/x/b/c"; ".." above the
// root is dropped, so "/.." gives "/".
std::string resolveEntry(std::string_view text, const std::string& directory) {
  std::string path;
  if (text == "~" || text.starts_with("~/")) {
    // For "~" the text after it is empty, giving home plus "/".
    path = platform::homeDirectory() + "/" + std::string(text.substr(std::min<std::size_t>(text.size(), 2)));
  } else if (text.starts_with("/")) {
    path = std::string(text);
  } else {
    path = withSlash(directory) + std::string(text);
  }
  // Fold "." and ".." by the names alone: the path is shown as typed.
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Running to the size itself also takes the part after the last slash, which is empty for a
  // trailing "/".
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    const std::string part = path.substr(start, slash - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string folded;
  for (const std::string& part : parts) folded += "/" + part;
  if (folded.empty()) folded = "/";
  // A trailing "/" names a folder: kept so that the check sees one.
  if (path.size() > 1 && path.back() == '/' && folded != "/") folded.push_back('/');
  return folded;
}

FileSpec checkFileSpec(const std::string& path) {
  // Empty or embedded-null paths and paths at the limit are refused before the file system is
  // asked.
  if (path.empty() || path.find('\0') != std::string::npos) return FileSpec::InvalidName;
  if (path.size() >= platform::pathLimit()) return FileSpec::PathTooLong;
  const std::size_t slash = path.rfind('/');
  const std::string folder = path.substr(0, slash + 1);
  const std::string name = path.substr(slash + 1);
  // Wildcards are allowed only in the last name, never in the folder part.
  if (platform::hasWildcards(folder)) return FileSpec::InvalidName;
  if (name.size() > 255) return FileSpec::InvalidName;
  // A wildcard name needs an existing, listable folder; PatternMatches when any file there fits
  // it.
  if (platform::hasWildcards(name)) {
    if (!platform::isDirectory(folder)) return FileSpec::MissingDirectory;
    const auto files = platform::listFiles(folder);
    if (!files) return FileSpec::NotReadable;
    for (const platform::FileInfo& info : *files) {
      if (platform::matchesPattern(info.name, name)) return FileSpec::PatternMatches;
    }
    return FileSpec::PatternMatchesNothing;
  }
  switch (platform::examinePath(path)) {
    case platform::PathKind::File:
      // A file that cannot be written counts as read-only.
      return platform::fileWriteError(path) == 0 ? FileSpec::ExistingFile : FileSpec::ReadOnlyFile;
    case platform::PathKind::Directory: return FileSpec::Directory;
    case platform::PathKind::Special: return FileSpec::Device;
    // Missing with an empty name means the path ended in "/", a folder that does not exist.
    case platform::PathKind::Missing: return name.empty() ? FileSpec::MissingDirectory : FileSpec::MissingFile;
    case platform::PathKind::MissingDirectory: return FileSpec::MissingDirectory;
    case platform::PathKind::NotReady: return FileSpec::NotReadable;
    case platform::PathKind::Invalid: return FileSpec::InvalidName;
  }
  return FileSpec::InvalidName;
}

void refillFileDialog(rud::WindowHandle dialog) {
  // Does nothing for a window with no dialog state.
  if (DialogState* s = stateOf(dialog)) fillLists(dialog, *s);
}

int runFileDialog(rud::WindowHandle owner, const FileDialogRequest& request, FileDialogResult& result) {
  // The state lives on this stack only while dialogBox runs, so request and result must stay alive
  // for the call.
  DialogState state;
  state.request = &request;
  state.result = &result;
  return rud::dialogBox(rud::kDesktop, owner, fileDialogProc, 0, TPL_FILE_DIALOG,
                        reinterpret_cast<rud::MParam>(&state));
}

}  // namespace mivora::app
