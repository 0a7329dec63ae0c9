// The items of a list box that holds its own texts: an array that grows in
// steps of 50 items, each text a copy owned by the list.  Insertion without
// memory leaves the list as it was.
#include <algorithm>
#include <cstring>

#include "cpmsrc/control_common.h"
#include "cpmsrc/control_list.h"
#include "startup/memory.h"

namespace mivora::rud::control {

// In owner-supplied lists the index is absolute and item i lives in slot i modulo rows, so it is
// found only inside the loaded range; with 20 rows, item 45 is slot 5. Other lists need an index
// below count. Any index out of range gives null.
ListItem* itemAt(WindowHandle hwnd, ListBox& lb, int index) {
  if (isOwnerList(hwnd)) {
    if (lb.rows <= 0 || index < 0 || !isLoaded(lb, index)) return nullptr;
    return &lb.items[index % lb.rows];
  }
  if (index < 0 || index >= lb.count) return nullptr;
  return &lb.items[index];
}

namespace {

// Capacity grows in whole kListGrowth steps and is capped at kListMaxItems; capacity 50 needing
// 120 becomes 150 if the step is 50. When reallocation fails, items and capacity stay as they
// were.
bool growTo(ListBox& lb, int needed) {
  if (needed <= lb.capacity) return true;
  if (needed > kListMaxItems) return false;
  int capacity = lb.capacity;
  while (capacity < needed) capacity += kListGrowth;
  capacity = std::min(capacity, kListMaxItems);
  void* grown = startup::reallocate(lb.items, static_cast<std::size_t>(capacity) * sizeof(ListItem));
  if (grown == nullptr) return false;
  lb.items = static_cast<ListItem*>(grown);
  lb.capacity = capacity;
  return true;
}

// A null text is copied as an empty string; the result is null only when allocation fails.
char* copyText(const char* text) {
  const char* from = text != nullptr ? text : "";
  const std::size_t length = std::strlen(from);
  auto* copy = static_cast<char*>(startup::allocate(length + 1));
  if (copy != nullptr) std::memcpy(copy, from, length + 1);
  return copy;
}

}  // namespace

int insertItems(ListBox& lb, int position, int n, const char* const* texts) {
  if (n <= 0 || texts == nullptr) return -1;
  // A block of several texts is always appended at the end. A single text may go anywhere from 0
  // to count, and a position out of that range also appends.
  if (position < 0 || position > lb.count || n > 1) position = lb.count;
  if (!growTo(lb, lb.count + n)) return -1;
  // Every copy is made before the array changes, so a failure leaves it whole.
  ListItem* made = static_cast<ListItem*>(startup::allocate(static_cast<std::size_t>(n) * sizeof(ListItem)));
  if (made == nullptr) return -1;
  for (int i = 0; i < n; ++i) {
    made[i] = ListItem{copyText(texts[i]), 0};
    if (made[i].text != nullptr) continue;
    for (int j = 0; j < i; ++j) startup::release(made[j].text);
    startup::release(made);
    return -1;
  }
  // Shifting the tail up relies on growTo having made room for count + n items.
  std::memmove(lb.items + position + n, lb.items + position,
               static_cast<std::size_t>(lb.count - position) * sizeof(ListItem));
  std::memcpy(lb.items + position, made, static_cast<std::size_t>(n) * sizeof(ListItem));
  // Only the temporary array is released; the text pointers now belong to the list.
  startup::release(made);
  lb.count += n;
  // Returns the index of the last inserted item: 3 texts appended to 10 items give 12.
  return position + n - 1;
}

int deleteItem(ListBox& lb, int index) {
  // An invalid index changes nothing and returns the unchanged count.
  if (index < 0 || index >= lb.count) return lb.count;
  startup::release(lb.items[index].text);
  std::memmove(lb.items + index, lb.items + index + 1, static_cast<std::size_t>(lb.count - index - 1) * sizeof(ListItem));
  --lb.count;
  return lb.count;
}

// count is left as it was; deleteAllItems sets it to zero.
void freeItems(ListBox& lb) {
  for (int i = 0; i < lb.count; ++i) startup::release(lb.items[i].text);
  startup::release(lb.items);
  lb.items = nullptr;
  lb.capacity = 0;
}

void deleteAllItems(ListBox& lb) {
  freeItems(lb);
  lb.count = 0;
}

int copyItemText(WindowHandle hwnd, ListBox& lb, int index, int size, char* buffer) {
  if (buffer == nullptr || size <= 0) return -1;
  buffer[0] = '\0';
  const ListItem* item = itemAt(hwnd, lb, index);
  if (item == nullptr || item->text == nullptr) return -1;
  // At most size - 1 characters are copied so the terminating NUL fits. The result is the copied
  // length, also for a shortened text.
  const int length = static_cast<int>(std::min<std::size_t>(std::strlen(item->text), static_cast<std::size_t>(size - 1)));
  std::memcpy(buffer, item->text, static_cast<std::size_t>(length));
  buffer[length] = '\0';
  return length;
}

}  // namespace mivora::rud::control
