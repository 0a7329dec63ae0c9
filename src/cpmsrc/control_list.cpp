// List box: a bordered list of items with a current item, single or
// multiple selection, one or two columns, and a scroll bar of its own that
// shows while the items do not fit.  The items are its own copies, or, in an
// owner-supplied list, a window of texts the owner loads on request.
#include <algorithm>
#include <new>

#include "cpmsrc/control_common.h"
#include "cpmsrc/control_list.h"
#include "cpmsrc/message_loop.h"
#include "cpmsrc/messages.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/screen.h"
#include "cpmsrc/windows.h"

namespace mivora::rud {

using namespace control;

namespace control {

// Runs a list box as a window procedure. listBoxProc makes a ListBox on MSG_CREATE, storing it as
// the window's instance data with a scroll bar child. On MSG_DESTROY it frees the list and its
// items or owner storage, and passes both messages on to the superclass. Paint, focus, key, mouse,
// timer and scroll messages go to the helpers declared in control_list.h, and list messages are
// answered in listMessage. There an LS_OWNERITEMS list refuses insert, delete and sort, and only
// such a list accepts storage, fills and counts. Changes to the item count go through
// itemsChanged, which brings the view, painting and scroll bar along.
ListBox* listOf(WindowHandle hwnd) { return instance<ListBox>(hwnd); }

// Rows lie inside the top and bottom borders, one fewer with a title, and the inner width is split
// evenly between columns. For example, xExtent 41 and yExtent 11 with a title and two columns give
// 9 rows of two 20-wide columns, 18 items visible.
ListGeometry listGeometry(WindowHandle hwnd) {
  const WindowRecord& w = record(hwnd);
  const int title = (w.style & LS_TITLE) != 0 ? 1 : 0;
  ListGeometry g;
  g.left = w.rect.x + 1;
  g.firstRow = w.rect.y + 1 + title;
  g.rows = std::max(0, w.rect.yExtent - 1 - title);
  g.columns = (w.style & LS_TWOCOLUMNS) != 0 ? 2 : 1;
  g.columnWidth = std::max(0, w.rect.xExtent - 1) / g.columns;
  return g;
}

bool isOwnerList(WindowHandle hwnd) { return hasStyle(hwnd, LS_OWNERITEMS); }
bool isMultipleList(WindowHandle hwnd) { return hasStyle(hwnd, LS_MULTIPLE); }

}  // namespace control

namespace {

// Plain index parameters are whole signed values; pairs carry 16-bit words.
int indexParam(MParam mp) { return static_cast<int>(static_cast<std::int32_t>(mp)); }

// On allocation failure the window keeps no list and listBoxProc passes every later message to the
// superclass. A list with yExtent below 2 gets no scroll bar, and scrollBar stays kNoWindow.
MResult createList(WindowHandle hwnd) {
  auto* lb = new (std::nothrow) ListBox;
  if (lb == nullptr) return 0;
  record(hwnd).instanceData = lb;
  const Rect r = record(hwnd).rect;
  // Hidden until the items do not fit; it covers the right border's inner rows.
  if (r.yExtent >= 2) {
    lb->scrollBar = createWindow(hwnd, CLASS_SCROLLBAR, ID_LIST_SCROLLBAR, 0, "", makeRect(r.xExtent, 1, 0, r.yExtent - 2),
                                 0, kInsertLast, 0);
  }
  return 1;
}

// Tracking ends before anything is freed. An owner list frees its slot storage; any other list
// frees its item copies.
void destroyList(WindowHandle hwnd) {
  ListBox* lb = listOf(hwnd);
  if (lb == nullptr) return;
  endTracking(hwnd, *lb);
  if (isOwnerList(hwnd)) {
    freeStorage(*lb);
  } else {
    freeItems(*lb);
  }
  delete lb;
  record(hwnd).instanceData = nullptr;
}

// After the items changed: the view back inside them, all repainted.
void itemsChanged(WindowHandle hwnd, ListBox& lb) {
  clampView(hwnd, lb);
  invalidate(hwnd);
  syncScrollBar(hwnd, lb);
}

MResult focusList(WindowHandle hwnd, ListBox& lb, MParam mp1, MParam mp2) {
  // Answers only when this list is the window gaining focus (low word, mp2 non-zero) or losing it
  // (high word, mp2 zero). Losing focus also ends any button tracking.
  if (mp2 != 0 && lowWord(mp1) == hwnd) {
    changeStyle(hwnd, LS_FOCUSED, true);
    setCursorPos(Point{-1, -1});
    invalidate(hwnd);
    return hwnd;
  }
  if (mp2 == 0 && highWord(mp1) == hwnd) {
    changeStyle(hwnd, LS_FOCUSED, false);
    endTracking(hwnd, lb);
    invalidate(hwnd);
    return hwnd;
  }
  return callSuperclassProc(hwnd, MSG_SETFOCUS, mp1, mp2);
}

MResult showList(WindowHandle hwnd, ListBox& lb, bool show) {
  // syncScrollBar sets the bar's state when the list shows. Hiding the list sends MSG_SHOW with 0
  // to its bar.
  showControl(hwnd, show);
  if (show) {
    syncScrollBar(hwnd, lb);
  } else if (lb.scrollBar != kNoWindow) {
    sendMessage(lb.scrollBar, MSG_SHOW, 0, 0);
  }
  return 1;
}

MResult querySelection(WindowHandle hwnd, ListBox& lb, int start, bool backward) {
  // In a single-selection list the current item answers. Otherwise the search starts after start
  // (or before it when backward) and returns the first LIF_SELECTED item, or -1. For example,
  // start -1 forward begins at 0, and start 5 backward with count 5 begins at 4.
  if (!isMultipleList(hwnd)) return lb.current;
  const int step = backward ? -1 : 1;
  for (int i = std::clamp(start + step, -1, lb.count); i >= 0 && i < lb.count; i += step) {
    const ListItem* item = itemAt(hwnd, lb, i);
    if (item != nullptr && (item->flags & LIF_SELECTED) != 0) return i;
  }
  return -1;
}

MResult selectedCount(WindowHandle hwnd, ListBox& lb) {
  int n = 0;
  for (int i = 0; i < lb.count; ++i) {
    const ListItem* item = itemAt(hwnd, lb, i);
    if (item != nullptr && (item->flags & LIF_SELECTED) != 0) ++n;
  }
  return n;
}

MResult changeFlags(WindowHandle hwnd, ListBox& lb, int index, std::uint8_t bits, bool set) {
  ListItem* item = itemAt(hwnd, lb, index);
  // Without an item at index nothing changes and 0 is returned; otherwise only that item is
  // repainted.
  if (item == nullptr) return 0;
  item->flags = static_cast<std::uint8_t>(set ? (item->flags | bits) : (item->flags & ~bits));
  invalidateItem(hwnd, lb, index);
  return 1;
}

MResult visibleRange(WindowHandle hwnd, const ListBox& lb) {
  // The pair is the first and last visible index; an empty list at top 0 answers (0, -1).
  const int last = std::min(lb.top + listGeometry(hwnd).visible(), lb.count) - 1;
  return makeIndexPair(lb.top, last);
}

// A text length of 0 means the inner width, xExtent - 1.
int storageTextLength(WindowHandle hwnd, int given) { return given > 0 ? given : record(hwnd).rect.xExtent - 1; }

MResult setCurrent(WindowHandle hwnd, ListBox& lb, int index) {
  if (lb.count == 0) return 0;
  // moveCurrent is told not to report, so the report below happens once, for whatever index it
  // settled on, even an unchanged one.
  moveCurrent(hwnd, lb, index, false, false);
  reportSelect(hwnd, lb, lb.current);
  return 1;
}

MResult deleteAll(WindowHandle hwnd, ListBox& lb) {
  // An owner list forgets its count and loaded range but keeps its slot storage; other lists free
  // their items. The answer is always 0.
  if (isOwnerList(hwnd)) {
    lb.count = 0;
    lb.anyLoaded = false;
    lb.firstLoaded = 0;
    lb.lastLoaded = -1;
  } else {
    deleteAllItems(lb);
  }
  lb.current = 0;
  lb.top = 0;
  lb.anchor = -1;
  itemsChanged(hwnd, lb);
  return 0;
}

MResult listMessage(WindowHandle hwnd, ListBox& lb, MessageId msg, MParam mp1, MParam mp2) {
  const bool owner = isOwnerList(hwnd);
  switch (msg) {
    case MSG_LIST_QUERYCOUNT: return lb.count;
    case MSG_LIST_INSERT: {
      // Owner lists answer -1. A result of 0 or more refreshes the list.
      if (owner) return -1;
      const int last = insertItems(lb, lowSigned(mp1), highWord(mp1), reinterpret_cast<const char* const*>(mp2));
      if (last >= 0) itemsChanged(hwnd, lb);
      return last;
    }
    case MSG_LIST_DELETE: {
      // Owner lists answer their count unchanged. Elsewhere an unchanged count means nothing was
      // deleted, so the Shift anchor is reset only after a real deletion.
      if (owner) return lb.count;
      const int before = lb.count;
      const int count = deleteItem(lb, indexParam(mp1));
      if (count != before) {
        lb.anchor = -1;
        itemsChanged(hwnd, lb);
      }
      return count;
    }
    case MSG_LIST_SELECT:
      // Only multiple-selection lists set selection flags this way.
      if (!isMultipleList(hwnd)) return 0;
      return changeFlags(hwnd, lb, indexParam(mp1), LIF_SELECTED, mp2 != 0);
    case MSG_LIST_QUERYSEL: return querySelection(hwnd, lb, indexParam(mp1), mp2 != 0);
    case MSG_LIST_QUERYTEXT: return copyItemText(hwnd, lb, lowWord(mp1), highWord(mp1), reinterpret_cast<char*>(mp2));
    case MSG_LIST_DELETEALL: return deleteAll(hwnd, lb);
    case MSG_LIST_SETCURRENT: return setCurrent(hwnd, lb, indexParam(mp1));
    case MSG_LIST_SORT:
      if (owner) return 0;
      sortItems(lb, lowSigned(mp1), highWord(mp1), lowWord(mp2), highWord(mp2));
      invalidate(hwnd);
      return 1;
    case MSG_LIST_QUERYFLAGS: {
      const ListItem* item = itemAt(hwnd, lb, indexParam(mp1));
      return item != nullptr ? item->flags : 0;
    }
    case MSG_LIST_SETFLAGS:
      // mp1 is a pair carrying the index and the flag bits to set or clear.
      return changeFlags(hwnd, lb, pairIndex(mp1), static_cast<std::uint8_t>(pairCount(mp1)), mp2 != 0);
    case MSG_LIST_QUERYSELCOUNT: return selectedCount(hwnd, lb);
    case MSG_LIST_QUERYCURRENT: return lb.current;
    case MSG_LIST_SETCOMPARE: lb.compare = reinterpret_cast<ListCompare>(mp1); return 1;
    case MSG_LIST_SETSTORAGE: {
      if (!owner) return 0;
      // The list repaints even when setStorage fails.
      const bool done = setStorage(hwnd, lb, lowWord(mp1), highWord(mp1), reinterpret_cast<char*>(mp2));
      invalidate(hwnd);
      return done ? 1 : 0;
    }
    case MSG_LIST_FILL:
      if (!owner) return 0;
      fillItems(lb, pairIndex(mp1), pairCount(mp1), reinterpret_cast<const char* const*>(mp2));
      invalidate(hwnd);
      return 1;
    case MSG_LIST_QUERYVISIBLE: return visibleRange(hwnd, lb);
    case MSG_MOUSEWHEEL:
      // mp2 is a signed line count, sent as one line scroll per step. For example, -3 gives three
      // SB_LINEUP.
      for (int n = static_cast<int>(mp2); n != 0; n += n < 0 ? 1 : -1) {
        listScroll(hwnd, lb, 0, makePair(0, n < 0 ? SB_LINEUP : SB_LINEDOWN));
      }
      return 1;
    // Bytes for the low word's number of slots, each storageSlotBytes(text length) = length + 5.
    // For example, 10 slots with length 0 on a list with xExtent 31 give 10 * 35 = 350.
    case MSG_LIST_STORAGESIZE: return static_cast<MResult>(lowWord(mp1)) * storageSlotBytes(storageTextLength(hwnd, highWord(mp1)));
    case MSG_LIST_SETCOUNT:
      if (!owner) return 0;
      setItemCount(lb, indexParam(mp1));
      itemsChanged(hwnd, lb);
      return 1;
    case MSG_LIST_SETMARK: return changeFlags(hwnd, lb, indexParam(mp1), LIF_MARKED, mp2 != 0);
    default: return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

MResult listBoxProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2) {
  if (msg == MSG_CREATE) {
    createList(hwnd);
    return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
  if (msg == MSG_DESTROY) {
    destroyList(hwnd);
    return callSuperclassProc(hwnd, msg, mp1, mp2);
  }
  ListBox* lb = listOf(hwnd);
  if (lb == nullptr) return callSuperclassProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case MSG_PAINT: paintList(hwnd, *lb); return 0;
    case MSG_SETFOCUS: return focusList(hwnd, *lb, mp1, mp2);
    case MSG_CHAR: return listKey(hwnd, *lb, msg, mp1, mp2);
    case MSG_MOUSEMOVE:
    case MSG_BUTTON1DOWN:
    case MSG_BUTTON1UP:
    case MSG_BUTTON1DBLCLK: return listMouse(hwnd, *lb, msg, mp1, mp2);
    case MSG_TIMER: return listTimer(hwnd, *lb, mp1);
    case MSG_VSCROLL:
      // Only the list's own scroll bar, named by its id in mp1's low word, scrolls it; other
      // MSG_VSCROLL messages go to the superclass.
      if (lowSigned(mp1) != ID_LIST_SCROLLBAR) return callSuperclassProc(hwnd, msg, mp1, mp2);
      return listScroll(hwnd, *lb, mp1, mp2);
    case MSG_ENABLE: return enableControl(hwnd, mp1 != 0);
    case MSG_SHOW: return showList(hwnd, *lb, mp1 != 0);
    default: return listMessage(hwnd, *lb, msg, mp1, mp2);
  }
}

}  // namespace mivora::rud
