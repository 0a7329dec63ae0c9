// Walking the controls of a dialog: tab stops and groups among the children
// of one parent.  A group runs from a WS_GROUP window up to the next one.
#include "cpmsrc/rud_state.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"

namespace mivora::rud {

using detail::state;

namespace {

// Reads the window table without checking the handle; enumDialogItem checks parent and item before
// any of these helpers run.
const WindowRecord& rec(WindowHandle h) { return state().windows[h]; }

bool hasStyle(WindowHandle h, std::uint32_t bit) { return (rec(h).style & bit) != 0; }

// Walks forward from the first child to the one with no next sibling; answers kNoWindow when
// parent has no children, which ends the EDI_LASTTABITEM loop at once.
WindowHandle lastChild(WindowHandle parent) {
  WindowHandle h = rec(parent).firstChild;
  while (h != kNoWindow && rec(h).nextSibling != kNoWindow) h = rec(h).nextSibling;
  return h;
}

// Past the last child comes the first, so the children form a ring: with children A, B, C the next
// of C is A.
WindowHandle nextWrapping(WindowHandle parent, WindowHandle h) {
  const WindowHandle next = rec(h).nextSibling;
  return next != kNoWindow ? next : rec(parent).firstChild;
}

WindowHandle prevWrapping(WindowHandle parent, WindowHandle h) {
  const WindowHandle prev = rec(h).prevSibling;
  return prev != kNoWindow ? prev : lastChild(parent);
}

// Moves back to the nearest WS_GROUP window, item included; a first child without WS_GROUP still
// starts the group, as nothing comes before it.
WindowHandle groupFirst(WindowHandle item) {
  WindowHandle h = item;
  while (!hasStyle(h, WS_GROUP) && rec(h).prevSibling != kNoWindow) h = rec(h).prevSibling;
  return h;
}

// Moves forward while the next sibling does not start a group, so it stops at the last child or at
// the window before the next WS_GROUP one.
WindowHandle groupLast(WindowHandle item) {
  WindowHandle h = item;
  while (rec(h).nextSibling != kNoWindow && !hasStyle(rec(h).nextSibling, WS_GROUP)) h = rec(h).nextSibling;
  return h;
}

// Steps around the siblings from item until a tab stop; 0 when only item is one.
WindowHandle walkTabStops(WindowHandle parent, WindowHandle item, bool forward) {
  WindowHandle h = item;
  // At most kWindowCount steps, so a ring that never leads back to item still ends, with
  // kNoWindow.
  for (int steps = 0; steps < kWindowCount; ++steps) {
    h = forward ? nextWrapping(parent, h) : prevWrapping(parent, h);
    // Back at item means no other window is a tab stop; item itself is never answered, even when
    // it is one.
    if (h == item) return kNoWindow;
    if (hasStyle(h, WS_TABSTOP)) return h;
  }
  return kNoWindow;
}

// A group move that lands on item itself answers kNoWindow, as in a group of one window.
WindowHandle notItself(WindowHandle result, WindowHandle item) { return result == item ? kNoWindow : result; }

}  // namespace

// kNoWindow for a parent that is no window or not in use, for a bad item and for any unknown code.
WindowHandle enumDialogItem(WindowHandle parent, WindowHandle item, int code) {
  if (windowRecord(parent) == nullptr || !isWindowInUse(parent)) return kNoWindow;
  // Only the first and last tab codes work from parent alone and ignore item; every other code
  // needs item in use and a child of parent.
  const bool needsItem = code != EDI_FIRSTTABITEM && code != EDI_LASTTABITEM;
  if (needsItem && (windowRecord(item) == nullptr || !isWindowInUse(item) || rec(item).parent != parent)) {
    return kNoWindow;
  }
  switch (code) {
    case EDI_FIRSTTABITEM:
      for (WindowHandle h = rec(parent).firstChild; h != kNoWindow; h = rec(h).nextSibling) {
        if (hasStyle(h, WS_TABSTOP)) return h;
      }
      return kNoWindow;
    case EDI_LASTTABITEM:
      for (WindowHandle h = lastChild(parent); h != kNoWindow; h = rec(h).prevSibling) {
        if (hasStyle(h, WS_TABSTOP)) return h;
      }
      return kNoWindow;
    case EDI_NEXTTABITEM: return walkTabStops(parent, item, true);
    case EDI_PREVTABITEM: return walkTabStops(parent, item, false);
    case EDI_FIRSTGROUPITEM: return groupFirst(item);
    case EDI_LASTGROUPITEM: return groupLast(item);
    case EDI_NEXTGROUPITEM: {
      const WindowHandle next = rec(item).nextSibling;
      const bool leavesGroup = next == kNoWindow || hasStyle(next, WS_GROUP);
      // Leaving the group wraps to its first window: with a group G (WS_GROUP), A, B, the next of
      // B is G.
      return notItself(leavesGroup ? groupFirst(item) : next, item);
    }
    case EDI_PREVGROUPITEM: {
      const bool atGroupStart = item == groupFirst(item);
      // From the group's first window the previous one wraps to its last, so in G, A, B the
      // previous of G is B.
      return notItself(atGroupStart ? groupLast(item) : rec(item).prevSibling, item);
    }
    // Takes the next child in the ring whatever its style.
    case EDI_NEXTSIBLING: return notItself(nextWrapping(parent, item), item);
    default: return kNoWindow;
  }
}

// Calls enumDialogItem from each result in turn until it reaches a window that is visible and not
// disabled; kNoWindow when the walk ends without one.
WindowHandle nextFocusItem(WindowHandle parent, WindowHandle from, int code) {
  // The "first" and "last" codes name one window; when that one cannot take
  // the focus the walk goes on in the same direction.
  struct Continuation {
    int code;
    int then;
  };
  static constexpr Continuation kThen[] = {{EDI_FIRSTTABITEM, EDI_NEXTTABITEM},
                                           {EDI_LASTTABITEM, EDI_PREVTABITEM},
                                           {EDI_FIRSTGROUPITEM, EDI_NEXTGROUPITEM},
                                           {EDI_LASTGROUPITEM, EDI_PREVGROUPITEM}};
  WindowHandle current = from;
  int step = code;
  for (int steps = 0; steps < kWindowCount; ++steps) {
    current = enumDialogItem(parent, current, step);
    // When the walk comes back to from, from is answered without the visibility check.
    if (current == kNoWindow || current == from) return current;
    const std::uint32_t style = rec(current).style;
    if ((style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0) return current;
    // After one step a first or last code becomes the matching next or previous code:
    // EDI_FIRSTTABITEM landing on a disabled window goes on with EDI_NEXTTABITEM from there.
    for (const Continuation& c : kThen) {
      if (c.code == step) step = c.then;
    }
  }
  return kNoWindow;
}

}  // namespace mivora::rud
