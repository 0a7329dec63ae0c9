// The help dialog: the list of topics (the help file's titles) and the text
// of one topic share the frame; one of the two lists is shown at a time, with
// Read beside the topics and Index beside the text.  Both lists hold rows the
// dialog supplies, in memory the application may lend.
#include <string>
#include <vector>

#include "cpmsrc/controls.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/windows.h"
#include "help/help_dialog.h"
#include "help/help_file.h"
#include "startup/memory.h"

namespace mivora::help::detail {

namespace {

using rud::MParam;
using rud::MResult;
using rud::WindowHandle;

constexpr std::uint32_t kFrameStyle = rud::WS_VISIBLE | rud::WS_SHADOW | rud::FS_ERASE | rud::FS_BORDER |
                                      rud::FS_TITLE | rud::FS_CLOSEBOX | rud::FS_MODAL;
constexpr std::uint32_t kListStyle = rud::WS_TABSTOP | rud::WS_GROUP | rud::LS_OWNERITEMS;
constexpr std::uint32_t kButtonStyle = rud::WS_TABSTOP;

// Title " Help System ", frame at 8,1 with extents 59 and 20.  The two lists
// lie on top of each other, as do Index and Read, and Cancel and Done.
constexpr rud::DialogRecord kTemplates[] = {
    {12, rud::CLASS_FRAME, 13, " Help System ", kFrameStyle, 8, 1, 59, 20, kHelpTemplate},
    {0, rud::CLASS_STATIC, 29, "Building index please wait...", rud::WS_VISIBLE, 15, 8, 29, 0, kHelpBuildingId},
    {0, rud::CLASS_STATIC, 29, "Unable to start help system, ", 0, 7, 8, 29, 0, kHelpUnableId},
    {0, rud::CLASS_STATIC, 11, "low memory.", 0, 36, 8, 11, 0, kHelpLowMemoryId},
    {0, rud::CLASS_STATIC, 21, "can't open help file.", 0, 36, 8, 21, 0, kHelpCantOpenId},
    {0, rud::CLASS_STATIC, 14, "unknown error.", 0, 36, 8, 14, 0, kHelpUnknownErrorId},
    {0, rud::CLASS_LISTBOX, 14, "List of Topics", kListStyle | rud::LS_TITLE | rud::LS_KEEPENTER, 2, 1, 55, 16,
     kHelpTopicListId},
    {0, rud::CLASS_LISTBOX, 0, nullptr, kListStyle | rud::LS_VIEWONLY, 2, 1, 55, 16, kHelpTextListId},
    {0, rud::CLASS_BUTTON, 9, "~Index...", kButtonStyle | rud::WS_GROUP, 4, 18, 11, 0, kHelpIndexButtonId},
    {0, rud::CLASS_BUTTON, 8, "~Read...", kButtonStyle, 4, 18, 11, 0, kHelpReadButtonId},
    {0, rud::CLASS_BUTTON, 5, "~Help", kButtonStyle | rud::WS_VISIBLE, 24, 18, 11, 0, kHelpHelpButtonId},
    {0, rud::CLASS_BUTTON, 7, "~Cancel", kButtonStyle | rud::WS_VISIBLE, 44, 18, 11, 0, kHelpCancelButtonId},
    {0, rud::CLASS_BUTTON, 5, "~Done", kButtonStyle, 44, 18, 11, 0, kHelpDoneButtonId},
    {0, 0, 0, nullptr, 0, 0, 0, 0, 0, rud::kTemplateTableEnd},
};

// The buttons that take turns as the default: Read with the topic list, Index with the text, and
// Done after a failure.
constexpr std::int16_t kDefaultButtons[] = {kHelpIndexButtonId, kHelpReadButtonId, kHelpDoneButtonId};

WindowHandle item(WindowHandle dialog, std::int16_t id) { return rud::windowFromId(dialog, id); }

void show(WindowHandle dialog, std::int16_t id, bool visible) {
  rud::sendMessage(item(dialog, id), rud::MSG_SHOW, visible ? 1 : 0, 0);
}

void enable(WindowHandle dialog, std::int16_t id, bool enabled) {
  rud::sendMessage(item(dialog, id), rud::MSG_ENABLE, enabled ? 1 : 0, 0);
}

// Enter presses this button from now on.
void makeDefault(WindowHandle dialog, std::int16_t id) {
  // Every candidate is set, not just the new one, so only one button carries the default bit and
  // emphasis at a time.
  for (std::int16_t other : kDefaultButtons) {
    const WindowHandle button = item(dialog, other);
    const bool isDefault = other == id;
    rud::setWindowBits(button, rud::BS_DEFAULT, isDefault ? rud::BS_DEFAULT : 0);
    rud::sendMessage(button, rud::MSG_BUTTON_EMPHASIS, isDefault ? 1 : 0, 1);
  }
}

// Asks the list how many bytes it needs for this many rows of kHelpRowLength characters. start
// treats a negative answer as an unknown error.
int storageSize(WindowHandle list, std::size_t rows) {
  return static_cast<int>(
      rud::sendMessage(list, rud::MSG_LIST_STORAGESIZE, rud::makePair(static_cast<int>(rows), kHelpRowLength), 0));
}

void setStorage(WindowHandle list, std::size_t rows, char* storage) {
  rud::sendMessage(list, rud::MSG_LIST_SETSTORAGE, rud::makePair(static_cast<int>(rows), kHelpRowLength),
                   reinterpret_cast<MParam>(storage));
}

// The rows are passed as C strings for the duration of the send. An empty vector skips the fill
// but still sets the count to 0.
void fillList(WindowHandle list, const std::vector<std::string>& rows) {
  std::vector<const char*> texts;
  texts.reserve(rows.size());
  for (const std::string& row : rows) texts.push_back(row.c_str());
  if (!texts.empty()) {
    rud::sendMessage(list, rud::MSG_LIST_FILL, rud::makeIndexPair(0, static_cast<int>(texts.size())),
                     reinterpret_cast<MParam>(texts.data()));
  }
  rud::sendMessage(list, rud::MSG_LIST_SETCOUNT, static_cast<MParam>(texts.size()), 0);
}

void releaseMemory() {
  HelpState& s = state();
  // Borrowed memory goes back through the provider as a 0-byte request. Otherwise the three
  // separate blocks are released.
  if (s.borrowed != nullptr) {
    s.provider(0);
  } else {
    startup::release(s.titles);
    startup::release(s.text);
    startup::release(s.readBuffer);
  }
  s.borrowed = nullptr;
  // Pointers and titlesLoaded are reset so that later calls see no memory held.
  s.titles = s.text = s.readBuffer = nullptr;
  s.titlesLoaded = false;
}

enum class MemoryResult { Ok, Refused };

// The title rows, the text rows and the read buffer: from the provider's
// block when it is large enough, else from the program's own memory.
MemoryResult takeMemory(std::size_t titleBytes, std::size_t textBytes) {
  HelpState& s = state();
  // One request covers all three parts. For example, 2000 title bytes + 8000 text bytes + 1024 for
  // reading = 11024.
  const std::size_t total = titleBytes + textBytes + kHelpReadPiece;
  if (s.provider) {
    const std::span<std::uint8_t> block = s.provider(total);
    // An empty block from the provider refuses help outright; the program's own memory is not
    // tried.
    if (block.empty()) return MemoryResult::Refused;
    if (block.size() >= total) {
      s.borrowed = block.data();
      s.titles = reinterpret_cast<char*>(block.data());
      s.text = s.titles + titleBytes;
      s.readBuffer = s.text + textBytes;
      return MemoryResult::Ok;
    }
    // A block too small is handed back with a 0-byte request before falling back to three separate
    // allocations.
    s.provider(0);
  }
  s.titles = static_cast<char*>(startup::allocate(titleBytes));
  s.text = static_cast<char*>(startup::allocate(textBytes));
  s.readBuffer = static_cast<char*>(startup::allocate(kHelpReadPiece));
  if (s.titles == nullptr || s.text == nullptr || s.readBuffer == nullptr) {
    // borrowed is still null here, so releaseMemory takes the path that frees whichever
    // allocations succeeded.
    releaseMemory();
    return MemoryResult::Refused;
  }
  return MemoryResult::Ok;
}

// The statics that say why there is no help, and Done to leave.
void showFailure(WindowHandle dialog, std::int16_t reasonId) {
  // The building message gives way to "Unable to start help system," followed by the one reason
  // static placed after it on the same row.
  show(dialog, kHelpBuildingId, false);
  show(dialog, kHelpUnableId, true);
  show(dialog, reasonId, true);
  show(dialog, kHelpCancelButtonId, false);
  show(dialog, kHelpDoneButtonId, true);
  makeDefault(dialog, kHelpDoneButtonId);
  rud::setFocus(item(dialog, kHelpDoneButtonId));
}

void showIndex(WindowHandle dialog) {
  show(dialog, kHelpTextListId, false);
  show(dialog, kHelpIndexButtonId, false);
  show(dialog, kHelpTopicListId, true);
  show(dialog, kHelpReadButtonId, true);
  // Help is enabled again here because readTopicAt disables it while the using-help topic is
  // shown.
  enable(dialog, kHelpHelpButtonId, true);
  makeDefault(dialog, kHelpReadButtonId);
  rud::setFocus(item(dialog, kHelpTopicListId));
}

void showTextView(WindowHandle dialog) {
  show(dialog, kHelpTopicListId, false);
  show(dialog, kHelpReadButtonId, false);
  show(dialog, kHelpTextListId, true);
  show(dialog, kHelpIndexButtonId, true);
  makeDefault(dialog, kHelpIndexButtonId);
  // The arrows scroll the text.
  rud::setFocus(item(dialog, kHelpTextListId));
}

void readTopicAt(WindowHandle dialog, std::size_t topic) {
  const HelpFile& file = helpFile();
  const WindowHandle list = item(dialog, kHelpTextListId);
  // Fresh storage empties the list and forgets which rows were loaded.
  setStorage(list, file.lineLimit(), state().text);
  rud::sendMessage(list, rud::MSG_LIST_SETCOUNT, 0, 0);
  const std::optional<std::size_t> usingHelp = file.findTopic(kHelpUsingContext);
  // Help is greyed out only while the topic shown is the one Help would open. When the file has no
  // such topic, the empty optional never equals topic, so Help stays enabled.
  enable(dialog, kHelpHelpButtonId, usingHelp != topic);
  std::vector<std::string> lines;
  // On a read failure the list stays empty, the not-available box is shown, and the dialog remains
  // in the text view.
  if (!file.readTopic(topic, lines)) {
    showNotAvailable();
    return;
  }
  fillList(list, lines);
  // Row 0 is made current, so the view starts at the topic's first line.
  rud::sendMessage(list, rud::MSG_LIST_SETCURRENT, 0, 0);
}

void readTopic(WindowHandle dialog, std::string_view context) {
  showTextView(dialog);
  const std::optional<std::size_t> topic = helpFile().findTopic(context);
  // An unknown context is reported in a message box, and the dialog falls back to the topic list.
  if (!topic) {
    rud::messageBox(rud::kDesktop, dialog, rud::getString(rud::STR_HELP_TEXT_NOT_FOUND), {}, 0,
                    rud::MB_EXCLAMATION | rud::MB_OK);
    showIndex(dialog);
    return;
  }
  readTopicAt(dialog, *topic);
}

void readSelectedTopic(WindowHandle dialog) {
  const MResult current = rud::sendMessage(item(dialog, kHelpTopicListId), rud::MSG_LIST_QUERYCURRENT, 0, 0);
  // A negative result (no current row) or a row past the topics is ignored, and the view does not
  // change.
  if (current < 0 || static_cast<std::size_t>(current) >= helpFile().topicCount()) return;
  // Remembered so that the next help dialog opens with this topic current.
  state().lastTopic = static_cast<std::size_t>(current);
  showTextView(dialog);
  readTopicAt(dialog, static_cast<std::size_t>(current));
}

// Runs from the message posted at creation, so the dialog and its controls exist while memory is
// taken and the titles are read.
void start(WindowHandle dialog) {
  HelpState& s = state();
  const HelpFile& file = helpFile();
  const WindowHandle topics = item(dialog, kHelpTopicListId);
  const WindowHandle text = item(dialog, kHelpTextListId);
  const std::size_t count = file.topicCount();
  const int titleBytes = storageSize(topics, count);
  const int textBytes = storageSize(text, file.lineLimit());
  // Each failing step names its own reason in the dialog: a negative storage size, refused memory,
  // or an unreadable title table.
  if (titleBytes < 0 || textBytes < 0) return showFailure(dialog, kHelpUnknownErrorId);
  if (takeMemory(static_cast<std::size_t>(titleBytes), static_cast<std::size_t>(textBytes)) ==
      MemoryResult::Refused) {
    return showFailure(dialog, kHelpLowMemoryId);
  }
  std::vector<std::string> titles;
  if (!file.readTitles(titles)) return showFailure(dialog, kHelpCantOpenId);
  // Storage is handed to the lists only after the titles were read. On an earlier failure the
  // lists hold none of the memory, and MSG_DESTROY still releases it.
  setStorage(text, file.lineLimit(), s.text);
  setStorage(topics, count, s.titles);
  fillList(topics, titles);
  s.titlesLoaded = true;
  // A remembered topic beyond a shorter file restarts at 0. For example, 65 with a file of 60
  // topics becomes 0.
  if (s.lastTopic >= count) s.lastTopic = 0;
  rud::sendMessage(topics, rud::MSG_LIST_SETCURRENT, static_cast<MParam>(s.lastTopic), 0);
  // Once loading succeeds, Cancel gives way to Done.
  show(dialog, kHelpBuildingId, false);
  show(dialog, kHelpCancelButtonId, false);
  show(dialog, kHelpDoneButtonId, true);
  // Sent, not posted, so the index or the requested topic is shown before start returns.
  rud::sendMessage(dialog, MSG_HELP_SHOW, 0, 0);
}

MResult onControl(WindowHandle dialog, MParam mp1, MParam mp2) {
  // The low half of mp1 is the control id and the high half is its notification.
  switch (rud::lowSigned(mp1)) {
    case kHelpHelpButtonId: readTopic(dialog, kHelpUsingContext); return 1;
    case kHelpReadButtonId: readSelectedTopic(dialog); return 1;
    case kHelpIndexButtonId: showIndex(dialog); return 1;
    case kHelpCancelButtonId:
    // Cancel and Done both end the dialog with 1.
    case kHelpDoneButtonId: rud::dismissDialog(dialog, 1); return 1;
    case kHelpTopicListId:
      // The list keeps Enter (and double clicks) to itself: the topic is read
      // here, and Index, the default button from then on, is not pressed too.
      if (rud::highSigned(mp1) == rud::LN_ENTER) {
        readSelectedTopic(dialog);
        return 1;
      }
      break;
    default: break;
  }
  // Everything not handled here, including other notifications from the lists, goes to the default
  // dialog procedure.
  return rud::defDialogProc(dialog, rud::MSG_CONTROL, mp1, mp2);
}

}  // namespace

const rud::DialogRecord* helpTemplates() { return kTemplates; }

MResult helpDialogProc(WindowHandle hwnd, rud::MessageId msg, MParam mp1, MParam mp2) {
  switch (msg) {
    case rud::MSG_CREATE: {
      // The default creation runs first so the controls exist. Start is posted rather than called,
      // so creation finishes before the file is read.
      const MResult created = rud::defDialogProc(hwnd, msg, mp1, mp2);
      rud::postMessage(hwnd, MSG_HELP_START, 0, 0);
      return created;
    }
    case MSG_HELP_START: start(hwnd); return 1;
    case MSG_HELP_SHOW:
      // An empty requested context opens the topic list; otherwise the named topic is shown
      // directly.
      if (state().requested.empty()) {
        showIndex(hwnd);
      } else {
        readTopic(hwnd, state().requested);
      }
      return 1;
    // A help request inside the dialog shows the using-help topic.
    case rud::MSG_HELP: readTopic(hwnd, kHelpUsingContext); return 1;
    case rud::MSG_CONTROL: return onControl(hwnd, mp1, mp2);
    case rud::MSG_CLOSE: rud::dismissDialog(hwnd, 1); return 1;
    case rud::MSG_DESTROY:
      // Only after the titles loaded does the topic list's current row name a topic. Otherwise
      // lastTopic keeps its earlier value.
      if (state().titlesLoaded) {
        const MResult current = rud::sendMessage(item(hwnd, kHelpTopicListId), rud::MSG_LIST_QUERYCURRENT, 0, 0);
        if (current >= 0) state().lastTopic = static_cast<std::size_t>(current);
      }
      // The lists let go of the rows before the memory goes back.
      setStorage(item(hwnd, kHelpTopicListId), 0, nullptr);
      setStorage(item(hwnd, kHelpTextListId), 0, nullptr);
      releaseMemory();
      return rud::defDialogProc(hwnd, msg, mp1, mp2);
    // Reported as handled; nothing is erased here.
    case rud::MSG_ERASEBACKGROUND: return 1;
    default: return rud::defDialogProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace mivora::help::detail
