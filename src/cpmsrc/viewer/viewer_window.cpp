// The viewer logic as a window procedure: its blocks and buttons made on
// MSG_CREATE, the source's reports, keys, buttons and the scroll bar.
#include <algorithm>
#include <new>
#include <string_view>

#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/keyboard.h"
#include "cpmsrc/menus.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/viewer/viewer.h"
#include "cpmsrc/viewer/viewer_state.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"
#include "startup/memory.h"

namespace mivora::rud {

using namespace viewer;

namespace {

constexpr std::string_view kViewerHelp = "CPMFILEV";
constexpr int kButtonExtent = 11;  // 12 cells, as the message box's buttons
constexpr int kNoMemory = -2;
// As a character code, Ctrl+S, like '/', repeats the last search.
constexpr std::uint8_t kCtrlS = 0x13;

WindowRecord& recordOf(WindowHandle hwnd) { return *windowRecord(hwnd); }

// Only blocks the viewer allocated are in this list; blocks carved from a creator's buffer are
// never released here.
void freeBlocks(std::vector<std::uint8_t*>& blocks) {
  for (std::uint8_t* b : blocks) startup::release(b);
  blocks.clear();
}

// The blocks: carved from the creator's buffer, or allocated one by one up
// to the most the cache uses, stopping at the first that fails.
std::vector<std::uint8_t*> takeBlocks(const ViewerCreateParam& param, std::vector<std::uint8_t*>& own) {
  std::vector<std::uint8_t*> blocks;
  // Whole blocks that fit, kViewerMaxBlocks at most, none owned: a 40000-byte buffer with
  // 8192-byte blocks gives 4. A zero block size gives none, which createViewer treats as too
  // little memory.
  if (param.buffer != nullptr) {
    const std::size_t fit = param.blockSize == 0 ? 0 : param.bufferSize / param.blockSize;
    for (std::size_t i = 0; i < std::min<std::size_t>(fit, kViewerMaxBlocks); ++i) blocks.push_back(param.buffer + i * param.blockSize);
    return blocks;
  }
  // Stops at the first failed allocation; the viewer then runs with what it got, if that is at
  // least kViewerMinBlocks.
  while (blocks.size() < static_cast<std::size_t>(kViewerMaxBlocks)) {
    auto* block = static_cast<std::uint8_t*>(startup::allocate(param.blockSize));
    if (block == nullptr) break;
    blocks.push_back(block);
    own.push_back(block);
  }
  return blocks;
}

void createControls(WindowHandle hwnd, int fileCount) {
  const Rect& r = recordOf(hwnd).rect;
  struct ButtonRow {
    std::int16_t id;
    int stringId;
  };
  std::vector<ButtonRow> buttons;
  // Next appears only when more than one file is viewed.
  if (fileCount > 1) buttons.push_back({kViewerNextId, STR_VIEWER_NEXT});
  buttons.push_back({kViewerSearchId, STR_VIEWER_SEARCH});
  buttons.push_back({kViewerDoneId, STR_VIEWER_DONE});
  // A quarter of the width apart, the group centred.
  const int width = r.xExtent + 1;
  const int quarter = width / 4;
  const int count = static_cast<int>(buttons.size());
  // Centres a quarter of the width apart, with the group centred: width 80 and three buttons give
  // quarter 20 and centres 20, 40, 60, and each button starts 6 cells left of its centre.
  const int firstCentre = width / 2 - quarter * (count - 1) / 2;
  for (int i = 0; i < count; ++i) {
    const int x = firstCentre + i * quarter - (kButtonExtent + 1) / 2;
    const std::uint32_t style = WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0);
    createWindow(hwnd, CLASS_BUTTON, buttons[static_cast<std::size_t>(i)].id, style,
                 getString(buttons[static_cast<std::size_t>(i)].stringId), makeRect(x, r.yExtent, kButtonExtent, 0), 0,
                 kInsertLast, 0);
  }
  // The scroll bar sits on the right border, from row 1 down to two rows above the bottom.
  createWindow(hwnd, CLASS_SCROLLBAR, kViewerScrollBarId, WS_VISIBLE | WS_GROUP, "",
               makeRect(r.xExtent, 1, 0, std::max(0, r.yExtent - 2)), 0, kInsertLast, 0);
}

MResult createViewer(WindowHandle hwnd, const ViewerCreateParam* param) {
  WindowRecord& w = recordOf(hwnd);
  const ViewerCreateParam given = param != nullptr ? *param : ViewerCreateParam{};
  // Without a given source, the window serves itself.
  const WindowHandle source = given.source != kNoWindow ? given.source : hwnd;
  void* memory = startup::allocate(sizeof(ViewerState));
  std::vector<std::uint8_t*> own;
  std::vector<std::uint8_t*> blocks;
  if (memory != nullptr) blocks = takeBlocks(given, own);
  // On failure everything taken is given back, and the source hears kNoMemory through
  // MSG_NOTIFY_PARENT. Returning 0 makes viewerProc skip the superclass create and leaves
  // instanceData null, which is how viewerOf reports the failure.
  if (memory == nullptr || blocks.size() < static_cast<std::size_t>(kViewerMinBlocks)) {
    freeBlocks(own);
    startup::release(memory);
    sendMessage(source, MSG_NOTIFY_PARENT, makePair(w.id, kNoMemory), 0);
    return 0;
  }
  auto* v = new (memory) ViewerState;
  v->text = BlockCache(std::move(blocks), given.blockSize);
  v->ownBlocks = std::move(own);
  v->source = source;
  v->owner = given.owner != kNoWindow ? given.owner : source;
  // fileCount 3 gives filesLeft 2; a count of 0 or 1 gives 0.
  v->filesLeft = std::max(0, given.fileCount - 1);
  // Missing blocks are asked of the source with MSG_VIEW_READBLOCK. The source answers with
  // MSG_VIEW_BLOCK before returning the byte count, or -1.
  v->text.setRequest([source](Offset offset) -> std::int64_t {
    return sendMessage(source, MSG_VIEW_READBLOCK, static_cast<MParam>(offset), 0);
  });
  v->text.setBusyListener([hwnd, v](bool busy) {
    // The title says "Reading File..." while blocks are read; it is put on
    // the screen once per command, not for every refill of a long search.
    postMessage(hwnd, MSG_PAINT, 0, 0);
    // No screen update while painting, since the row reads paintViewer makes can start a refill
    // themselves.
    if (busy && !v->readingShown && !v->painting) {
      v->readingShown = true;
      updateScreen();
    }
  });
  // Set only after everything succeeded, so viewerOf returns non-null only for a complete state.
  w.instanceData = v;
  createControls(hwnd, given.fileCount);
  return 1;
}

void destroyViewer(WindowHandle hwnd) {
  ViewerState* v = viewerOf(hwnd);
  if (v == nullptr) return;
  // Owned blocks go before the destructor, which would destroy the list holding them.
  freeBlocks(v->ownBlocks);
  v->~ViewerState();
  startup::release(v);
  recordOf(hwnd).instanceData = nullptr;
}

MResult opened(WindowHandle hwnd, ViewerState& v, MParam mp1, MParam mp2) {
  // mp1 points at the source's title, which lives only during the send, so it is copied. Setting
  // endTopForSize to -1 makes End be worked out again for the new size.
  const auto* title = reinterpret_cast<const std::string_view*>(mp1);
  v.title = title != nullptr ? std::string(*title) : std::string();
  v.text.setSize(static_cast<Offset>(mp2));
  v.opened = true;
  v.position = 0;
  v.column = 0;
  v.matchOffset = -1;
  v.matchTop = -1;
  v.endTopForSize = -1;
  v.text.prepareToShow(0, kForward);
  showPosition(hwnd, v, kForward);
  return 1;
}

void showHelp(const ViewerState& v) {
  if (v.noHelp || !helpEnabled()) return;
  // The hook is read by clearing it and putting it straight back. It is put back again after help
  // returns, so help's changes to it do not outlast help.
  const MessageHook hook = setMessageHook(nullptr);
  setMessageHook(hook);
  showHelpContext(kViewerHelp);
  setMessageHook(hook);
}

struct KeyMove {
  std::uint16_t key;
  Move move;
};
constexpr KeyMove kKeyMoves[] = {
    {KEY_UP, Move::LineUp},   {KEY_DOWN, Move::LineDown}, {KEY_PGUP, Move::PageUp},
    {KEY_PGDN, Move::PageDown}, {KEY_HOME, Move::Home},   {KEY_END, Move::End},
};

MResult key(WindowHandle hwnd, ViewerState& v, MParam mp1, MParam mp2) {
  const std::uint16_t code = lowWord(mp2);
  const auto character = static_cast<std::uint8_t>(code & 0xFF);
  // Each command may put "Reading File..." on the screen once.
  v.readingShown = false;
  for (const KeyMove& k : kKeyMoves) {
    if (code == k.key) {
      moveView(hwnd, v, k.move);
      return 1;
    }
  }
  switch (code) {
    case KEY_LEFT: moveColumn(hwnd, v, -1); return 1;
    case KEY_RIGHT: moveColumn(hwnd, v, 1); return 1;
    // Alt alone (and F10, which stands in for it) and Ctrl+F6: no menu and
    // no frame switching while the viewer runs.
    case KEY_ALT_PRESSED:
    case KEY_ALT_RELEASED:
    case KEY_F10:
    // Returned as unhandled, without the superclass seeing them.
    case KEY_CTRL_F6: return 0;
    case KEY_F1: showHelp(v); return 0;
    default: break;
  }
  if (character == kCtrlS || character == '/') {
    findAgain(hwnd, v);
    return 1;
  }
  return callSuperclassProc(hwnd, MSG_CHAR, mp1, mp2);
}

MResult control(WindowHandle hwnd, ViewerState& v, MParam mp1, MParam mp2) {
  v.readingShown = false;
  switch (lowSigned(mp1)) {
    case kViewerSearchId: openSearchDialog(hwnd, v); return 1;
    case kViewerNextId: nextFile(hwnd, v); return 1;
    case kViewerDoneId:
      // Done closes the source's file before the loop ends; the windows go when the loop's caller
      // destroys them.
      sendMessage(v.source, MSG_VIEW_CLOSE, 0, 0);
      endViewer(hwnd, v, kViewerDoneId);
      return 1;
    default: return callSuperclassProc(hwnd, MSG_CONTROL, mp1, mp2);
  }
}

struct ScrollMove {
  int code;
  Move move;
};
constexpr ScrollMove kScrollMoves[] = {
    {SB_LINEUP, Move::LineUp}, {SB_LINEDOWN, Move::LineDown}, {SB_PAGEUP, Move::PageUp}, {SB_PAGEDOWN, Move::PageDown}};

MResult scroll(WindowHandle hwnd, ViewerState& v, MParam mp1, MParam mp2) {
  v.readingShown = false;
  const int code = highSigned(mp2);
  for (const ScrollMove& s : kScrollMoves) {
    if (code == s.code) {
      moveView(hwnd, v, s.move);
      return 1;
    }
  }
  if (code == SB_THUMBPOSITION) {
    // Thumb row at (0 at the top) of range rows: the top is the file start,
    // the bottom row its end, each row in between (at + 1) / range of it.
    const Offset range = highWord(mp1);
    const Offset at = lowWord(mp2);
    // With range 10, size 1000 and the thumb on row 4, the target is 1000 * 5 / 10 = 500. Row 9
    // gives 1000, the end, and row 0 gives the file start.
    moveToOffset(hwnd, v, range <= 0 || at <= 0 ? 0 : v.text.size() * std::min(at + 1, range) / range);
  }
  return 1;
}

}  // namespace

namespace viewer {

ViewerState* viewerOf(WindowHandle hwnd) {
  WindowRecord* w = windowRecord(hwnd);
  return w == nullptr ? nullptr : static_cast<ViewerState*>(w->instanceData);
}

// One less than the extent, leaving the border out.
int textRows(WindowHandle hwnd) { return std::max(0, recordOf(hwnd).rect.yExtent - 1); }
int textWidth(WindowHandle hwnd) { return std::max(0, recordOf(hwnd).rect.xExtent - 1); }

void quitViewerLoop(int result) {
  // The result travels in the low 16 bits of mp1, so kCannotShow is sent as 0xFFFF.
  postMessage(kDesktop, MSG_QUIT, static_cast<MParam>(static_cast<std::uint16_t>(result)), 0);
}

void endViewer(WindowHandle /*hwnd*/, ViewerState& v, int result) {
  // Once only: a second Done queued behind the first must not end an
  // outer loop too.
  if (v.done) return;
  v.done = true;
  quitViewerLoop(result);
}

}  // namespace viewer

MResult viewerProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg == MSG_CREATE) {
    // When creation fails, the superclass never sees MSG_CREATE.
    if (createViewer(hwnd, reinterpret_cast<const ViewerCreateParam*>(mp1)) == 0) return 0;
    return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
  if (msg == MSG_DESTROY) {
    // The state is freed before the superclass handles the destroy.
    destroyViewer(hwnd);
    return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
  ViewerState* v = viewerOf(hwnd);
  // Before a successful create and after destroy, every message goes to the superclass.
  if (v == nullptr) return callSuperclassProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case MSG_PAINT: paintViewer(hwnd, *v); return 0;
    case MSG_VIEW_OPENED: return opened(hwnd, *v, mp1, mp2);
    // Arrives during a read request: the source's transfer buffer is copied into the cache at
    // offset mp2.
    case MSG_VIEW_BLOCK: v->text.store(reinterpret_cast<const std::uint8_t*>(mp1), static_cast<Offset>(mp2)); return 1;
    case MSG_VIEW_NOHELP: v->noHelp = true; return 1;
    case MSG_CHAR: return key(hwnd, *v, mp1, mp2);
    case MSG_CONTROL: return control(hwnd, *v, mp1, mp2);
    case MSG_VSCROLL: return scroll(hwnd, *v, mp1, mp2);
    case MSG_MOUSEWHEEL:
      // One line per wheel step, and a negative count scrolls up: -3 gives three LINEUP moves.
      for (int n = static_cast<int>(mp2); n != 0; n += n < 0 ? 1 : -1) {
        scroll(hwnd, *v, 0, makePair(0, n < 0 ? SB_LINEUP : SB_LINEDOWN));
      }
      return 1;
    case MSG_HELP: showHelp(*v); return 1;
    case MSG_CLOSE:
      // The close box is Done.
      sendMessage(v->source, MSG_VIEW_CLOSE, 0, 0);
      endViewer(hwnd, *v, kViewerDoneId);
      return 1;
    // The background is left alone because paintViewer fills the whole window itself.
    case MSG_ERASEBACKGROUND: return 0;
    default: return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace mivora::rud
