// Moving through a list box: the current item, the visible part, Shift
// selections, the keys, the mouse and the scroll bar.  Every move reports
// LN_CURSOR (single-selection lists also LN_SELECT), keeps the scroll bar in
// step and, in owner-supplied lists, asks for the items it will need.
#include <algorithm>

#include "cpmsrc/control_common.h"
#include "cpmsrc/control_list.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/paint.h"
#include "cpmsrc/windows.h"

namespace mivora::rud::control {

namespace {

bool isViewOnly(WindowHandle hwnd) { return hasStyle(hwnd, LS_VIEWONLY); }

// A parent may destroy the list while it handles a report; the list then
// stops where it is.
bool stillThere(WindowHandle hwnd, const ListBox& lb) { return isWindowInUse(hwnd) && listOf(hwnd) == &lb; }

// alignDown snaps an index to the first item of its row: with 2 columns, 5 becomes 4, while
// alignUp turns 5 into 6.
int alignDown(int index, int columns) { return index - index % columns; }
int alignUp(int index, int columns) { return alignDown(index + columns - 1, columns); }

// The last top that still fills the view, in whole rows.
int maxTop(const ListBox& lb, const ListGeometry& g) {
  if (g.visible() <= 0) return 0;
  // With 25 items, 2 columns and 10 visible, 15 aligns up to 16, so the last view shows items 16
  // to 24.
  return alignUp(std::max(0, lb.count - g.visible()), g.columns);
}

// Moves top only as far as needed to bring current into view, and always onto a row start.
void ensureVisible(ListBox& lb, const ListGeometry& g) {
  const int v = g.visible();
  if (v <= 0) return;
  if (lb.current < lb.top) {
    lb.top = alignDown(lb.current, g.columns);
  } else if (lb.current > lb.top + v - 1) {
    lb.top = alignUp(lb.current - v + 1, g.columns);
  }
  // The clamp stops top from passing the last full view when current is near the end.
  lb.top = std::clamp(lb.top, 0, maxTop(lb, g));
}

void notifyCursor(WindowHandle hwnd, const ListBox& lb) { notifyParent(hwnd, LN_CURSOR, lb.current); }

// Items between the anchor and the current one are selected; those the
// range no longer covers are deselected.  Each change is reported.
void extendSelection(WindowHandle hwnd, ListBox& lb, int from, int to) {
  // With no anchor, the range starts from the item that was current before the move.
  if (lb.anchor < 0) lb.anchor = from;
  // The loop covers both the old and the new range, so items that drop out are deselected. With
  // anchor 3, from 7 and to 5, it visits 3 to 7 and clears 6 and 7.
  const int low = std::min({lb.anchor, from, to});
  const int high = std::max({lb.anchor, from, to});
  const int wantLow = std::min(lb.anchor, to);
  const int wantHigh = std::max(lb.anchor, to);
  for (int i = low; i <= high; ++i) {
    ListItem* item = itemAt(hwnd, lb, i);
    // Owner-list items that are not loaded are skipped.
    if (item == nullptr) continue;
    const bool want = i >= wantLow && i <= wantHigh;
    if (((item->flags & LIF_SELECTED) != 0) == want) continue;
    item->flags = static_cast<std::uint8_t>(want ? (item->flags | LIF_SELECTED) : (item->flags & ~LIF_SELECTED));
    invalidateItem(hwnd, lb, i);
    notifyParent(hwnd, LN_SELECT, makeIndexPair(i, want ? 1 : 0));
    // Stops at once if the parent destroyed the list while it handled the report.
    if (!stillThere(hwnd, lb)) return;
  }
}

// View-only lists have no current-item bar: the arrows move the view, and
// the current index follows its first row.
void scrollView(WindowHandle hwnd, ListBox& lb, int newTop) {
  const ListGeometry g = listGeometry(hwnd);
  // The target is snapped to a row start and kept between 0 and maxTop, so scrolling past either
  // end does nothing once the edge is reached.
  const int top = std::clamp(alignDown(std::max(0, newTop), g.columns), 0, maxTop(lb, g));
  if (top == lb.top) return;
  // movedUp tells requestItems which side of the loaded range to fill.
  lb.movedUp = top < lb.top;
  lb.top = top;
  // Current takes the first visible item, but never an index past the last item.
  lb.current = std::min(top, std::max(0, lb.count - 1));
  invalidate(hwnd);
  notifyCursor(hwnd, lb);
  if (!stillThere(hwnd, lb)) return;
  syncScrollBar(hwnd, lb);
  requestItems(hwnd, lb);
}

void toggleSelection(WindowHandle hwnd, ListBox& lb, int index) {
  ListItem* item = itemAt(hwnd, lb, index);
  if (item == nullptr) return;
  // Flips only this one item and makes it the anchor for a following Shift move.
  item->flags ^= LIF_SELECTED;
  lb.anchor = index;
  invalidateItem(hwnd, lb, index);
  notifyParent(hwnd, LN_SELECT, makeIndexPair(index, (item->flags & LIF_SELECTED) != 0 ? 1 : 0));
}

// A page up or down; the top moves by a page too, so the current item keeps
// its row where it can.
void pageMove(WindowHandle hwnd, ListBox& lb, int direction) {
  const ListGeometry g = listGeometry(hwnd);
  const int v = std::max(1, g.visible());
  if (isViewOnly(hwnd)) {
    scrollView(hwnd, lb, lb.top + direction * v);
    return;
  }
  if (lb.count == 0) return;
  // With top 10 and 10 visible, Page Down gives top 20 unless maxTop is lower; moveCurrent then
  // clamps current to the items.
  lb.top = std::clamp(lb.top + direction * v, 0, maxTop(lb, g));
  // The whole view changes: repainted whatever the move reports.
  invalidate(hwnd);
  // Top has already moved, so ensureVisible normally finds the new current in view and leaves top
  // alone.
  moveCurrent(hwnd, lb, lb.current + direction * v, false, true);
}

void passEnterOn(WindowHandle hwnd) {
  // Unless LS_KEEPENTER is set, Enter also goes on to the superclass so a dialog can act on it.
  if (!hasStyle(hwnd, LS_KEEPENTER)) callSuperclassProc(hwnd, MSG_CHAR, makePair(0, kKeyEnter & 0xFF00), kKeyEnter);
}

int indexAt(WindowHandle hwnd, const ListBox& lb, Point relative) {
  const ListGeometry g = listGeometry(hwnd);
  const Rect& r = record(hwnd).rect;
  // Row and column are measured in screen terms from the first item row and the left item column.
  // Points on the border or past the last column give -1.
  const int row = r.y + relative.y - g.firstRow;
  const int column = r.x + relative.x - g.left;
  if (row < 0 || row >= g.rows || column < 0 || g.columnWidth <= 0 || column >= g.columnWidth * g.columns) return -1;
  // With top 10 and 2 columns of width 20, a point on row 3 at column 25 gives 10 + 6 + 1 = 17.
  const int index = lb.top + row * g.columns + column / g.columnWidth;
  return index < lb.count ? index : -1;
}

bool onScrollBar(const ListBox& lb, Point screen) {
  const WindowRecord* sb = windowRecord(lb.scrollBar);
  // The test includes the far edges, reading each extent as the distance to the bar's last cell.
  if (lb.scrollBar == kNoWindow || sb == nullptr || (sb->style & WS_VISIBLE) == 0) return false;
  return screen.x >= sb->rect.x && screen.x <= sb->rect.x + sb->rect.xExtent && screen.y >= sb->rect.y &&
         screen.y <= sb->rect.y + sb->rect.yExtent;
}

// Held-mouse ticks and scroll-bar line steps share this, so view-only lists scroll their view
// instead of moving current.
void stepBy(WindowHandle hwnd, ListBox& lb, int delta) {
  if (isViewOnly(hwnd)) {
    scrollView(hwnd, lb, lb.top + delta);
  } else {
    moveCurrent(hwnd, lb, lb.current + delta, false, true);
  }
}

}  // namespace

void clampView(WindowHandle hwnd, ListBox& lb) {
  const ListGeometry g = listGeometry(hwnd);
  // Current is kept within the items, and is 0 when the list is empty.
  lb.current = std::clamp(lb.current, 0, std::max(0, lb.count - 1));
  lb.top = std::clamp(alignDown(lb.top, g.columns), 0, maxTop(lb, g));
  // An anchor past the end would make a later Shift range cover missing items, so it is dropped.
  if (lb.anchor >= lb.count) lb.anchor = -1;
}

void moveCurrent(WindowHandle hwnd, ListBox& lb, int target, bool extend, bool report) {
  // An empty list has no current item to move.
  if (lb.count == 0) return;
  const ListGeometry g = listGeometry(hwnd);
  const int to = std::clamp(target, 0, lb.count - 1);
  const int from = lb.current;
  const int oldTop = lb.top;
  // A move to the same item keeps the previous direction.
  if (to != from) lb.movedUp = to < from;
  lb.current = to;
  ensureVisible(lb, g);
  if (lb.top != oldTop) {
    invalidate(hwnd);
  } else {
    // One step repaints the two rows concerned only.
    invalidateItem(hwnd, lb, from);
    invalidateItem(hwnd, lb, to);
  }
  // For the same target only the repaint above happens, with no reports.
  if (to == from) return;
  if (isMultipleList(hwnd) && extend) {
    extendSelection(hwnd, lb, from, to);
  } else {
    // A plain move ends any Shift range, so the next Shift move starts from the item current then.
    lb.anchor = -1;
  }
  if (!stillThere(hwnd, lb)) return;
  // Multiple-selection lists report LN_SELECT only through their selection changes.
  if (report && !isMultipleList(hwnd)) reportSelect(hwnd, lb, to);
  if (!stillThere(hwnd, lb)) return;
  notifyCursor(hwnd, lb);
  if (!stillThere(hwnd, lb)) return;
  // Reached only when the list has outlived every report before it.
  syncScrollBar(hwnd, lb);
  requestItems(hwnd, lb);
}

void reportSelect(WindowHandle hwnd, ListBox& lb, int index) {
  int flag = 1;
  // Single-selection lists always report flag 1. Multiple-selection lists report whether the item
  // is selected, and 0 for an item that is not loaded.
  if (isMultipleList(hwnd)) {
    const ListItem* item = itemAt(hwnd, lb, index);
    flag = item != nullptr && (item->flags & LIF_SELECTED) != 0 ? 1 : 0;
  }
  notifyParent(hwnd, LN_SELECT, makeIndexPair(index, flag));
}

namespace {

// The scroll bar counts in 16 bits: a longer list is shown to scale.
MParam scrollPosition(int count, int position) {
  constexpr int kMostSteps = 0x7FFF;
  // For 100000 items the factor is 100000 / 32767 + 1 = 4, so the range is 25000 and position
  // 60000 is shown as 15000.
  if (count <= kMostSteps) return makePair(count, position);
  const int factor = count / kMostSteps + 1;
  return makePair(count / factor, position / factor);
}

}  // namespace

void syncScrollBar(WindowHandle hwnd, ListBox& lb) {
  if (lb.scrollBar == kNoWindow || !isWindowInUse(lb.scrollBar)) return;
  const ListGeometry g = listGeometry(hwnd);
  // The bar shows only while the list itself is visible and has more items than fit.
  const bool needed = hasStyle(hwnd, WS_VISIBLE) && lb.count > g.visible();
  if (hasStyle(lb.scrollBar, WS_VISIBLE) != needed) sendMessage(lb.scrollBar, MSG_SHOW, needed ? 1 : 0, 0);
  if (isViewOnly(hwnd)) {
    // View-only lists report top out of maxTop + 1 possible tops; other lists report current out
    // of count.
    sendMessage(lb.scrollBar, MSG_SCROLL_SETPOS, scrollPosition(maxTop(lb, g) + 1, lb.top), 0);
  } else {
    sendMessage(lb.scrollBar, MSG_SCROLL_SETPOS, scrollPosition(lb.count, lb.current), 0);
  }
}

MResult listKey(WindowHandle hwnd, ListBox& lb, MessageId msg, MParam mp1, MParam mp2) {
  const std::uint16_t code = keyCode(mp2);
  // The marker posted after a page key returns here and clears the suppression.
  if (code == kListPageMarker) {
    lb.suppressedKey = 0;
    return 1;
  }
  // Only the suppressed key is dropped; other keys still go through.
  if (lb.suppressedKey != 0 && code == lb.suppressedKey) return 1;
  const ListGeometry g = listGeometry(hwnd);
  const bool shift = (shiftFlags(mp1) & KF_SHIFT) != 0;
  const bool viewOnly = isViewOnly(hwnd);
  // Left and Right move only within a two-column row, Left from the right column and Right from
  // the left one; all other cases go to the superclass.
  const bool twoColumns = g.columns == 2;
  switch (code) {
    case kKeyUp:
    case kKeyPad8:
      if (viewOnly) scrollView(hwnd, lb, lb.top - g.columns);
      else moveCurrent(hwnd, lb, lb.current - g.columns, shift, true);
      return 1;
    case kKeyDown:
    case kKeyPad2:
      if (viewOnly) scrollView(hwnd, lb, lb.top + g.columns);
      else moveCurrent(hwnd, lb, lb.current + g.columns, shift, true);
      return 1;
    case kKeyLeft:
    case kKeyPad4:
      if (!twoColumns || viewOnly || lb.current % 2 == 0) break;
      moveCurrent(hwnd, lb, lb.current - 1, false, true);
      return 1;
    case kKeyRight:
    case kKeyPad6:
      if (!twoColumns || viewOnly || lb.current % 2 == 1) break;
      // Right on the last item of an odd count stays put but still counts as handled.
      if (lb.current + 1 < lb.count) moveCurrent(hwnd, lb, lb.current + 1, false, true);
      return 1;
    case kKeyPgUp:
    case kKeyPgDn:
      pageMove(hwnd, lb, code == kKeyPgUp ? -1 : 1);
      if (!stillThere(hwnd, lb)) return 1;
      // The page shows at once; presses of the same key queued meanwhile
      // are dropped until the marker comes back through the queue.
      updateScreen();
      lb.suppressedKey = code;
      postMessage(hwnd, MSG_CHAR, 0, kListPageMarker);
      return 1;
    case kKeyHome:
      if (viewOnly) scrollView(hwnd, lb, 0);
      else moveCurrent(hwnd, lb, 0, false, true);
      return 1;
    case kKeyEnd:
      // scrollView clamps to maxTop, so passing count reaches the last full view.
      if (viewOnly) scrollView(hwnd, lb, lb.count);
      else moveCurrent(hwnd, lb, lb.count - 1, false, true);
      return 1;
    case kKeySpace:
      if (viewOnly) break;
      if (isMultipleList(hwnd)) toggleSelection(hwnd, lb, lb.current);
      else moveCurrent(hwnd, lb, lb.current + g.columns, false, true);
      return 1;
    case kKeyEnter:
      notifyParent(hwnd, LN_ENTER, lb.current);
      if (stillThere(hwnd, lb)) passEnterOn(hwnd);
      return 1;
    case kKeyEsc:
      // Ends a selection in progress; the key goes on (a dialog's Cancel).
      endTracking(hwnd, lb);
      lb.anchor = -1;
      break;
    default: break;
  }
  return callSuperclassProc(hwnd, msg, mp1, mp2);
}

MResult listMouse(WindowHandle hwnd, ListBox& lb, MessageId msg, MParam mp1, MParam mp2) {
  const Point p = mousePoint(mp1);
  const Rect& r = record(hwnd).rect;
  const Point screen{static_cast<std::int16_t>(r.x + p.x), static_cast<std::int16_t>(r.y + p.y)};
  // A dialog's frame hands the mouse down the tree: the scroll bar's part
  // goes on to it.
  if (!lb.tracking && onScrollBar(lb, screen)) {
    const Rect& s = record(lb.scrollBar).rect;
    // The point is resent relative to the bar's own rectangle.
    return sendMessage(lb.scrollBar, msg, makePair(screen.x - s.x, screen.y - s.y), mp2);
  }
  switch (msg) {
    case MSG_BUTTON1DOWN:
    case MSG_BUTTON1DBLCLK: {
      if (queryFocus() != hwnd) setFocus(hwnd);
      const int index = indexAt(hwnd, lb, p);
      // A click on no item, or any click in a view-only list, skips the move. A button-down still
      // starts tracking below.
      if (index >= 0 && !isViewOnly(hwnd)) {
        moveCurrent(hwnd, lb, index, false, true);
        if (!stillThere(hwnd, lb)) return 1;
        // A press in a multiple-selection list moves to the item and toggles it; a double click
        // only moves.
        if (msg == MSG_BUTTON1DOWN && isMultipleList(hwnd)) toggleSelection(hwnd, lb, index);
        if (!stillThere(hwnd, lb)) return 1;
        if (msg == MSG_BUTTON1DBLCLK) {
          notifyParent(hwnd, LN_ENTER, lb.current);
          if (stillThere(hwnd, lb)) passEnterOn(hwnd);
          return 1;
        }
      }
      if (msg == MSG_BUTTON1DOWN) {
        // pointerY keeps the last mouse row so listTimer can scroll while the button is held
        // outside the items.
        lb.tracking = true;
        lb.pointerY = p.y;
        holdCapture(hwnd);
        // A running timer is reused rather than started a second time.
        if (lb.holdTimer == 0) lb.holdTimer = startTimer(hwnd, 1);
      }
      return 1;
    }
    case MSG_MOUSEMOVE: {
      if (!lb.tracking) return 1;
      lb.pointerY = p.y;
      const int index = indexAt(hwnd, lb, p);
      // Dragging across items moves current but never extends a selection.
      if (index >= 0 && !isViewOnly(hwnd) && index != lb.current) moveCurrent(hwnd, lb, index, false, true);
      return 1;
    }
    case MSG_BUTTON1UP: endTracking(hwnd, lb); return 1;
    default: return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
}

// While button 1 is held above or below the items, each tick moves one row.
MResult listTimer(WindowHandle hwnd, ListBox& lb, MParam mp1) {
  // Ticks from other timers, and ticks after tracking ended, are ignored.
  if (!lb.tracking || static_cast<int>(mp1) != lb.holdTimer) return 1;
  const ListGeometry g = listGeometry(hwnd);
  // A pointer one row above the first item row gives row -1 and a step of one row up.
  const int row = record(hwnd).rect.y + lb.pointerY - g.firstRow;
  if (row < 0) stepBy(hwnd, lb, -g.columns);
  if (row >= g.rows) stepBy(hwnd, lb, g.columns);
  return 1;
}

MResult listScroll(WindowHandle hwnd, ListBox& lb, MParam mp1, MParam mp2) {
  const ListGeometry g = listGeometry(hwnd);
  switch (highWord(mp2)) {
    case SB_LINEUP: stepBy(hwnd, lb, -g.columns); break;
    case SB_LINEDOWN: stepBy(hwnd, lb, g.columns); break;
    case SB_PAGEUP: pageMove(hwnd, lb, -1); break;
    case SB_PAGEDOWN: pageMove(hwnd, lb, 1); break;
    case SB_THUMBPOSITION: {
      // The bar packs its track length into mp1's high word and the thumb row into mp2's low word.
      // Position over track - 1 is then scaled to the list: with track 10, thumb 4 and 50 items,
      // current becomes 4 * 49 / 9 = 21.
      const int track = highWord(mp1);
      const int position = lowWord(mp2);
      if (isViewOnly(hwnd)) {
        const int last = maxTop(lb, g);
        scrollView(hwnd, lb, track > 1 ? position * last / (track - 1) : 0);
      } else if (lb.count > 0) {
        moveCurrent(hwnd, lb, track > 1 ? position * (lb.count - 1) / (track - 1) : 0, false, true);
      }
      break;
    }
    default: break;
  }
  return 1;
}

void endTracking(WindowHandle hwnd, ListBox& lb) {
  if (!lb.tracking) return;
  lb.tracking = false;
  // Stops the hold timer and releases the capture taken on button down. When not tracking, the
  // call does nothing.
  if (lb.holdTimer != 0) stopTimer(hwnd, lb.holdTimer);
  lb.holdTimer = 0;
  releaseCapture(hwnd);
}

}  // namespace mivora::rud::control
