// Lists whose items the owner supplies: the list holds a window of `rows`
// texts (item i in slot i modulo rows), remembers which indexes are loaded,
// and after each move asks its parent for the items it is about to need, so
// that a list of thousands of records costs memory for a few screens only.
#include <algorithm>
#include <cstring>

#include "cpmsrc/control_common.h"
#include "cpmsrc/control_list.h"
#include "startup/memory.h"

namespace mivora::rud::control {

void freeStorage(ListBox& lb) {
  if (lb.ownsStorage) startup::release(lb.storage);
  startup::release(lb.items);
  lb.items = nullptr;
  lb.storage = nullptr;
  lb.ownsStorage = false;
  lb.rows = 0;
  lb.textLength = 0;
  lb.anyLoaded = false;
  lb.firstLoaded = 0;
  lb.lastLoaded = -1;
}

bool setStorage(WindowHandle hwnd, ListBox& lb, int rows, int textLength, char* storage) {
  freeStorage(lb);
  if (rows <= 0) return true;
  const int length = textLength > 0 ? textLength : record(hwnd).rect.xExtent - 1;
  if (length <= 0) return false;
  const std::size_t slotBytes = static_cast<std::size_t>(storageSlotBytes(length));
  auto* slots = static_cast<ListItem*>(startup::allocate(static_cast<std::size_t>(rows) * sizeof(ListItem)));
  if (slots == nullptr) return false;
  char* texts = storage;
  if (texts == nullptr) {
    texts = static_cast<char*>(startup::allocate(static_cast<std::size_t>(rows) * slotBytes));
    if (texts == nullptr) {
      startup::release(slots);
      return false;
    }
  }
  for (int i = 0; i < rows; ++i) {
    slots[i] = ListItem{texts + static_cast<std::size_t>(i) * slotBytes, 0};
    slots[i].text[0] = '\0';
  }
  lb.items = slots;
  lb.storage = texts;
  lb.ownsStorage = storage == nullptr;
  lb.rows = rows;
  lb.textLength = length;
  return true;
}

bool isLoaded(const ListBox& lb, int index) {
  return lb.anyLoaded && index >= lb.firstLoaded && index <= lb.lastLoaded;
}

namespace {

// The loaded range after a block first..last arrived.
void updateLoadedRange(ListBox& lb, int first, int last) {
  const auto replace = [&] {
    lb.firstLoaded = std::max(first, last - lb.rows + 1);
    lb.lastLoaded = last;
    lb.anyLoaded = true;
  };
  if (!lb.anyLoaded) {
    replace();
  } else if (first < lb.firstLoaded && last + 1 >= lb.firstLoaded) {
    // A block that starts before the range and reaches it becomes the new
    // start; the range then runs rows items on, but never past what was
    // really loaded, so that a short range does not claim empty slots.
    lb.lastLoaded = std::min(first + lb.rows - 1, std::max(lb.lastLoaded, last));
    lb.firstLoaded = first;
  } else if (last > lb.lastLoaded && first <= lb.lastLoaded + 1) {
    lb.lastLoaded = last;
    lb.firstLoaded = std::max(lb.firstLoaded, last - lb.rows + 1);
  } else if (first > lb.lastLoaded + 1 || last + 1 < lb.firstLoaded) {
    replace();
  }
  // A block inside the range changes nothing.
}

}  // namespace

void fillItems(ListBox& lb, int first, int count, const char* const* texts) {
  if (lb.rows <= 0 || count <= 0 || texts == nullptr || first < 0) return;
  for (int k = 0; k < count; ++k) {
    ListItem& slot = lb.items[(first + k) % lb.rows];
    const char* text = texts[k] != nullptr ? texts[k] : "";
    const std::size_t length = std::min(std::strlen(text), static_cast<std::size_t>(lb.textLength));
    std::memcpy(slot.text, text, length);
    slot.text[length] = '\0';
    slot.flags = 0;
  }
  // A block longer than the slots keeps only its last rows texts.
  const int last = first + count - 1;
  updateLoadedRange(lb, std::max(first, last - lb.rows + 1), last);
}

void setItemCount(ListBox& lb, int count) { lb.count = std::max(0, count); }

void requestItems(WindowHandle hwnd, ListBox& lb) {
  if (!isOwnerList(hwnd) || lb.rows <= 0 || lb.count <= 0) return;
  if (lb.anyLoaded && lb.lastLoaded - lb.firstLoaded + 1 >= lb.count) return;
  const int v = listGeometry(hwnd).visible();
  const int rows = lb.rows;
  const int firstVisible = lb.top;
  const auto ask = [&](int start, int n) { postToParent(hwnd, LN_NEEDITEMS, makeIndexPair(start, n)); };
  if (!lb.anyLoaded) {
    // Nothing to extend: the rows around the current item.
    const int start = std::max(0, std::min(lb.current - v, lb.count - rows));
    const int n = std::min(rows, lb.count - start);
    if (n > 0) ask(start, n);
    return;
  }
  if (lb.movedUp) {
    if (firstVisible >= lb.firstLoaded + v) return;
    const int start = std::max(0, firstVisible + v - rows);
    const int end = std::min(start + rows, lb.firstLoaded);
    if (end > start) ask(start, -(end - start));
    return;
  }
  if (lb.lastLoaded - 2 * v >= firstVisible || lb.lastLoaded >= lb.count - 1) return;
  int start = 0;
  int n = 0;
  if (lb.current >= lb.firstLoaded && lb.current <= lb.lastLoaded) {
    start = std::max(std::min(firstVisible, lb.count - rows), lb.lastLoaded);
    n = rows - (lb.lastLoaded - firstVisible);
  } else {
    start = std::max(std::min(lb.current - v, lb.count - rows), lb.lastLoaded);
    n = rows;
  }
  if (start + n > lb.count) n = lb.count - start;
  if (n > 0) ask(start, n);
}

}  // namespace mivora::rud::control
