#pragma once
// The list box's own state and the pieces of its procedure: items and their
// storage (control_list_items.cpp), owner-supplied slots with their loaded
// range (control_list_owner.cpp), sorting (control_list_sort.cpp), moves,
// keys and mouse (control_list_move.cpp) and painting (control_list_paint.cpp).
#include <cstdint>

#include "cpmsrc/controls.h"
#include "cpmsrc/rud_types.h"

namespace mivora::rud::control {

// One item: its text (owned by the list unless the owner supplies the
// storage) and its flags (LIF_SELECTED, LIF_MARKED).
struct ListItem {
  char* text = nullptr;
  std::uint8_t flags = 0;
};

// The item array grows by this many items, and never beyond 65520 bytes of
// 5-byte item records.
inline constexpr int kListGrowth = 50;
inline constexpr int kListMaxItems = 65520 / 5;
// Characters of an item shown at most.
inline constexpr int kListShownCharacters = 78;
// An item's text ends at a NUL or at this character (the record handle follows).
inline constexpr char kListTextEnd = 0x0E;
// The key code a list posts itself after a page move; repeats of the page
// key queued before it are dropped.
inline constexpr std::uint16_t kListPageMarker = 0x8D00;

struct ListBox {
  // Items.  Owner-supplied lists keep `rows` slots here; item i is slot i % rows.
  ListItem* items = nullptr;
  int capacity = 0;
  int count = 0;
  int top = 0;  // first visible index
  int current = 0;
  int anchor = -1;  // where a Shift selection started; -1 none

  // Owner-supplied storage and what of it is loaded.
  char* storage = nullptr;
  bool ownsStorage = false;
  int rows = 0;
  int textLength = 0;
  bool anyLoaded = false;
  int firstLoaded = 0;
  int lastLoaded = -1;
  bool movedUp = false;

  WindowHandle scrollBar = kNoWindow;
  ListCompare compare = nullptr;
  std::uint16_t suppressedKey = 0;

  // Button 1 held on the list.
  bool tracking = false;
  int holdTimer = 0;
  int pointerY = 0;
};

// Where the items show.
struct ListGeometry {
  int left = 0;         // screen column of the first column's marker
  int firstRow = 0;     // screen row of the first item row
  int rows = 0;         // item rows
  int columns = 1;      // 1, or 2 in two-column lists
  int columnWidth = 0;  // marker and text
  int visible() const { return rows * columns; }
};

ListBox* listOf(WindowHandle hwnd);
ListGeometry listGeometry(WindowHandle hwnd);
bool isOwnerList(WindowHandle hwnd);
bool isMultipleList(WindowHandle hwnd);

// Items (control_list_items.cpp).
ListItem* itemAt(WindowHandle hwnd, ListBox& lb, int index);
int insertItems(ListBox& lb, int position, int n, const char* const* texts);
int deleteItem(ListBox& lb, int index);
void deleteAllItems(ListBox& lb);
void freeItems(ListBox& lb);
// Copies item index's whole text into buffer (size bytes with the NUL);
// the number of characters copied, -1 when there is no such item.
int copyItemText(WindowHandle hwnd, ListBox& lb, int index, int size, char* buffer);

// Sorting (control_list_sort.cpp).
int compareListTexts(const char* a, const char* b, int maxLength);
void sortItems(ListBox& lb, int order, int first, int columnOffset, int maxLength);

// Owner-supplied slots (control_list_owner.cpp).
inline int storageSlotBytes(int textLength) { return textLength + 5; }
bool setStorage(WindowHandle hwnd, ListBox& lb, int rows, int textLength, char* storage);
void freeStorage(ListBox& lb);
void fillItems(ListBox& lb, int first, int count, const char* const* texts);
bool isLoaded(const ListBox& lb, int index);
void setItemCount(ListBox& lb, int count);
// Posts LN_NEEDITEMS when the last move left too few items loaded.
void requestItems(WindowHandle hwnd, ListBox& lb);

// Moves, keys and mouse (control_list_move.cpp).
void clampView(WindowHandle hwnd, ListBox& lb);
void moveCurrent(WindowHandle hwnd, ListBox& lb, int target, bool extend, bool reportSelect);
void reportSelect(WindowHandle hwnd, ListBox& lb, int index);
void syncScrollBar(WindowHandle hwnd, ListBox& lb);
MResult listKey(WindowHandle hwnd, ListBox& lb, MessageId msg, MParam mp1, MParam mp2);
MResult listMouse(WindowHandle hwnd, ListBox& lb, MessageId msg, MParam mp1, MParam mp2);
MResult listTimer(WindowHandle hwnd, ListBox& lb, MParam mp1);
MResult listScroll(WindowHandle hwnd, ListBox& lb, MParam mp1, MParam mp2);
void endTracking(WindowHandle hwnd, ListBox& lb);

// Painting (control_list_paint.cpp).
void paintList(WindowHandle hwnd, ListBox& lb);
void invalidateItem(WindowHandle hwnd, const ListBox& lb, int index);

}  // namespace mivora::rud::control
