// Sorting a list box: Shell sort over the item records with the gaps
// 1, 4, 13, 40, ... (each three times the one before plus one), from the
// largest below the number of items down to 1.
#include <algorithm>
#include <climits>
#include <cstring>

#include "cpmsrc/control_list.h"
#include "format/char_tables.h"

namespace mivora::rud::control {

namespace {

int collated(unsigned char c) { return c >= 0x80 ? format::collateChar(c, format::kCollateKeepCase) : c; }

}  // namespace

// Character by character, first with the characters from 0x80 up taken
// through the collation table, so that accented letters sort with their
// base letters; texts equal that way are then ordered by byte value.
int compareListTexts(const char* a, const char* b, int maxLength) {
  for (int i = 0; i < maxLength; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (collated(ca) != collated(cb)) return collated(ca) - collated(cb);
    if (ca == 0) break;
  }
  for (int i = 0; i < maxLength; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca - cb;
    if (ca == 0) break;
  }
  return 0;
}

namespace {

const char* fromColumn(const char* text, int columnOffset) {
  const char* t = text != nullptr ? text : "";
  const std::size_t length = std::strlen(t);
  return t + std::min(length, static_cast<std::size_t>(std::max(0, columnOffset)));
}

}  // namespace

void sortItems(ListBox& lb, int order, int first, int columnOffset, int maxLength) {
  const int start = std::max(0, first);
  const int n = lb.count - start;
  if (n < 2) return;
  // No limit given: the whole texts are compared.
  const int limit = maxLength > 0 ? maxLength : INT_MAX;
  const ListCompare owner = order == LIST_SORT_OWNER ? lb.compare : nullptr;
  auto compare = [&](const ListItem& x, const ListItem& y) {
    const char* a = fromColumn(x.text, columnOffset);
    const char* b = fromColumn(y.text, columnOffset);
    if (owner != nullptr) return owner(a, b, limit);
    const int c = compareListTexts(a, b, limit);
    return order == LIST_SORT_DESCENDING ? -c : c;
  };
  int gap = 1;
  while (gap * 3 + 1 < n) gap = gap * 3 + 1;
  ListItem* items = lb.items + start;
  for (; gap > 0; gap /= 3) {
    for (int i = gap; i < n; ++i) {
      const ListItem moving = items[i];
      int j = i;
      while (j >= gap && compare(items[j - gap], moving) > 0) {
        items[j] = items[j - gap];
        j -= gap;
      }
      items[j] = moving;
    }
  }
}

}  // namespace mivora::rud::control
