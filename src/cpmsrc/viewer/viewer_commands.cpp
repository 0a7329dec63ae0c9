// What the viewer's keys, buttons and scroll bar do: moving by rows, pages
// and to the ends, sideways, to a place in the file, and searching.
#include <algorithm>

#include "cpmsrc/controls.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/viewer/viewer_rows.h"
#include "cpmsrc/viewer/viewer_search.h"
#include "cpmsrc/viewer/viewer_state.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"

namespace mivora::rud::viewer {

namespace {

// A row takes at most this many bytes: 80 characters and a CR LF.
constexpr Offset kRowBytes = kViewerRowLength + 2;

// The furthest the text scrolls down: where End goes.
Offset endTop(ViewerState& v) {
  // Reading the end may show that the file has become shorter; then the
  // end is looked for again.
  while (v.endTopForSize != v.text.size()) {
    const Offset size = v.text.size();
    v.endTop = endPosition(v.text);
    v.endTopForSize = size;
  }
  return v.endTop;
}

// True when row may be the first shown row on the way down.  Only the last
// three rows of the file can lie beyond End's place, so the end of the file
// is looked at only near it.
bool withinEnd(ViewerState& v, Offset row) {
  if (row < v.text.size() - 3 * kRowBytes) return true;
  return row <= endTop(v);
}

void rowsDown(ViewerState& v, int count) {
  for (int i = 0; i < count; ++i) {
    const Offset next = nextRowStart(v.text, v.position);
    if (next == v.position || !withinEnd(v, next)) return;
    v.position = next;
  }
}

void rowsUp(ViewerState& v, int count) {
  for (int i = 0; i < count && v.position > 0; ++i) v.position = previousRowStart(v.text, v.position);
}

WindowHandle scrollBarOf(WindowHandle hwnd) { return windowFromId(hwnd, kViewerScrollBarId); }

}  // namespace


void showPosition(WindowHandle hwnd, ViewerState& v, int direction) {
  // The file may have turned out shorter while it was read.
  v.position = std::clamp<Offset>(v.position, 0, v.text.size());
  v.text.prepareToShow(v.position, direction);
  v.position = std::clamp<Offset>(v.position, 0, v.text.size());
  if (const WindowHandle bar = scrollBarOf(hwnd); bar != kNoWindow) {
    const Rect& r = windowRecord(bar)->rect;
    const Offset track = std::max(0, r.yExtent - 1);
    const Offset size = v.text.size();
    const Offset at = size == 0 ? 0 : track * v.position / size;
    sendMessage(bar, MSG_SCROLL_SETPOS, makePair(static_cast<int>(track), static_cast<int>(at)), 0);
  }
  postMessage(hwnd, MSG_PAINT, 0, 0);
}

void moveView(WindowHandle hwnd, ViewerState& v, Move move) {
  if (!v.opened) return;
  const int page = std::max(1, windowRecord(hwnd)->rect.yExtent - 1);
  int direction = kForward;
  switch (move) {
    case Move::LineUp: rowsUp(v, 1); direction = kBackward; break;
    case Move::LineDown: rowsDown(v, 1); break;
    case Move::PageUp: rowsUp(v, page); direction = kBackward; break;
    case Move::PageDown: rowsDown(v, page); break;
    case Move::Home: v.position = 0; direction = kBackward; break;
    case Move::End: v.position = endTop(v); break;
  }
  showPosition(hwnd, v, direction);
}

void moveToOffset(WindowHandle hwnd, ViewerState& v, Offset offset) {
  if (!v.opened) return;
  const Offset before = v.position;
  const Offset row = rowStartContaining(v.text, offset);
  v.position = std::min(row, endTop(v));
  showPosition(hwnd, v, v.position >= before ? kForward : kBackward);
}

void moveColumn(WindowHandle hwnd, ViewerState& v, int delta) {
  // Sideways as far as the longest row shown needs.
  int longest = 0;
  Offset row = v.position;
  for (int i = 0; i < textRows(hwnd) && row < v.text.size(); ++i) {
    longest = std::max(longest, static_cast<int>(rowText(v.text, row).size()));
    row = nextRowStart(v.text, row);
  }
  const int widest = std::max(0, longest - textWidth(hwnd));
  // Left always works back to the first column, even where the rows shown
  // now are shorter than those that were scrolled sideways.
  const int column = std::clamp(v.column + delta, 0, std::max(widest, v.column));
  if (column == v.column) return;
  v.column = column;
  postMessage(hwnd, MSG_PAINT, 0, 0);
}

void findAgain(WindowHandle hwnd, ViewerState& v) {
  const std::string& pattern = viewerSearchPattern();
  if (pattern.empty()) {
    openSearchDialog(hwnd, v);
    return;
  }
  if (!v.opened) return;
  // Find again goes on after the last match while it is still on top;
  // otherwise the search starts after the first shown character.
  const Offset origin = v.matchOffset >= 0 && v.position == v.matchTop ? v.matchOffset : v.position;
  const SearchResult found = searchAround(v.text, pattern, origin);
  if (found.wrapped) beep();
  if (!found.match) {
    showPosition(hwnd, v, kForward);
    return;
  }
  const Offset before = v.position;
  v.matchOffset = *found.match;
  v.matchLength = static_cast<int>(pattern.size());
  v.position = rowStartContaining(v.text, v.matchOffset);
  v.matchTop = v.position;
  showPosition(hwnd, v, v.position >= before ? kForward : kBackward);
}

void openSearchDialog(WindowHandle hwnd, ViewerState& v) {
  if (v.searching) return;
  v.searching = true;
  // A dialog's loop ends by putting back the hook it found, which dialogBox
  // had cleared: the viewer's own loop keeps its hook.
  const MessageHook hook = setMessageHook(nullptr);
  setMessageHook(hook);
  const int result = findDialog(hwnd, viewerSearchPattern());
  setMessageHook(hook);
  // The viewer may be gone when a quit ended every loop.
  ViewerState* still = viewerOf(hwnd);
  if (still != &v) return;
  v.searching = false;
  if (result == DID_OK && !viewerSearchPattern().empty()) findAgain(hwnd, v);
}

void nextFile(WindowHandle hwnd, ViewerState& v) {
  if (v.filesLeft <= 0) return;
  --v.filesLeft;
  if (v.filesLeft == 0) {
    const WindowHandle next = windowFromId(hwnd, kViewerNextId);
    sendMessage(next, MSG_ENABLE, 0, 0);
    setFocus(windowFromId(hwnd, kViewerSearchId));
  }
  sendMessage(v.source, MSG_VIEW_CLOSE, 0, 0);
  postMessage(v.owner, MSG_VIEW_NEXTFILE, 0, 0);
  postMessage(hwnd, MSG_PAINT, 0, 0);
}

}  // namespace mivora::rud::viewer
