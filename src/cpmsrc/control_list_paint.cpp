// Drawing a list box: its border (double and in the focus colour while it
// has the focus), an optional title in the top border, and one row per
// visible item with a marker column before the text.
#include <algorithm>
#include <string>

#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/control_common.h"
#include "cpmsrc/control_list.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/screen_draw.h"

namespace mivora::rud::control {

namespace {

constexpr char kMarkerCurrent = 0x1A;          // →
constexpr char kMarkerCurrentSelected = 0x10;  // ►
constexpr char kMarkerSelected = '>';

// Single-selection lists mark only the current item. In multiple-selection lists a selected item
// has its own marker, and a different one when it is also current.
char markerOf(bool multiple, bool current, bool selected) {
  if (!multiple) return current ? kMarkerCurrent : ' ';
  if (current && selected) return kMarkerCurrentSelected;
  if (selected) return kMarkerSelected;
  return current ? kMarkerCurrent : ' ';
}

// current and marked together pick one of four colour roles.
ColourRole roleOf(bool current, bool marked) {
  if (current) return marked ? ROLE_LIST_CURRENT_MARKED : ROLE_LIST_CURRENT;
  return marked ? ROLE_LIST_MARKED : ROLE_LIST;
}

// The shown part of an item's text: up to a NUL or the record-handle mark.
std::string_view shownText(const char* text, int room) {
  if (text == nullptr) return {};
  int n = 0;
  while (n < room && text[n] != '\0' && text[n] != kListTextEnd) ++n;
  return std::string_view(text, static_cast<std::size_t>(n));
}

void paintItem(WindowHandle hwnd, ListBox& lb, const ListGeometry& g, int index) {
  const std::uint32_t style = record(hwnd).style;
  const bool viewOnly = (style & LS_VIEWONLY) != 0;
  const bool multiple = (style & LS_MULTIPLE) != 0;
  const bool focused = (style & LS_FOCUSED) != 0;
  const ListItem* item = itemAt(hwnd, lb, index);
  const std::uint8_t flags = item != nullptr ? item->flags : 0;
  const bool selected = multiple && (flags & LIF_SELECTED) != 0;
  const bool marked = selected || (flags & LIF_MARKED) != 0;
  // View-only lists have no current item, so no item is highlighted or marked as current.
  const bool current = !viewOnly && index == lb.current;
  // With LS_CURRENTWHENFOCUSED the current item is highlighted only while the list has the focus;
  // its marker shows either way.
  const bool showCurrent = current && (focused || (style & LS_CURRENTWHENFOCUSED) == 0);
  const std::uint8_t attr = roleAttribute(roleOf(showCurrent, marked));

  // The first cell of each column holds the marker, so the text gets the rest, up to
  // kListShownCharacters.
  const int room = std::min(kListShownCharacters, g.columnWidth - 1);
  std::string row(static_cast<std::size_t>(g.columnWidth), ' ');
  if (!viewOnly) row[0] = markerOf(multiple, current, selected);
  const std::string_view text = shownText(item != nullptr ? item->text : nullptr, std::max(0, room));
  // The text starts after the marker; the rest of the row stays blank, so a shorter text covers
  // the one drawn before.
  row.replace(1, text.size(), text);
  const int offset = index - lb.top;
  // With top 10 and 2 columns, index 15 has offset 5 and is drawn in column 1, two rows below
  // firstRow.
  drawText(g.left + (offset % g.columns) * g.columnWidth, g.firstRow + offset / g.columns, row, attr, false);
}

void paintTitle(WindowHandle hwnd, int boxSet) {
  const WindowRecord& w = record(hwnd);
  std::string title;
  for (const char c : w.textView()) {
    // Tildes are dropped from the shown title.
    if (c != '~') title += c;
  }
  const int room = std::max(0, w.rect.xExtent - 3);
  if (static_cast<int>(title.size()) > room) title.resize(static_cast<std::size_t>(room));
  // Centres the title within the xExtent + 1 cells of the border, counting two cells more than the
  // title itself.
  const int x = w.rect.x + (w.rect.xExtent + 1 - static_cast<int>(title.size()) - 2) / 2;
  drawCapText(x, w.rect.y, title, boxSet);
}

}  // namespace

void paintList(WindowHandle hwnd, ListBox& lb) {
  const WindowRecord& w = record(hwnd);
  const Rect& r = w.rect;
  const bool focused = (w.style & LS_FOCUSED) != 0;
  const std::uint8_t normal = roleAttribute(ROLE_LIST);
  // The inside is cleared only when the box has an interior.
  if (r.xExtent >= 2 && r.yExtent >= 2) fillRect(makeRect(r.x + 1, r.y + 1, r.xExtent - 2, r.yExtent - 2), ' ', normal);
  const int boxSet = focused ? kBoxDouble : kBoxSingle;
  // While focused, the border takes the marked colour.
  drawBox(r, roleAttribute(focused ? ROLE_LIST_MARKED : ROLE_LIST), boxSet);
  if ((w.style & LS_TITLE) != 0) paintTitle(hwnd, boxSet);
  const ListGeometry g = listGeometry(hwnd);
  // With no column width there is no room for items.
  if (g.columnWidth <= 0) return;
  const int end = std::min(lb.count, lb.top + g.visible());
  for (int i = lb.top; i < end; ++i) paintItem(hwnd, lb, g, i);
}

void invalidateItem(WindowHandle hwnd, const ListBox& lb, int index) {
  const ListGeometry g = listGeometry(hwnd);
  const int offset = index - lb.top;
  // Items outside the visible range need no repaint.
  if (offset < 0 || offset >= g.visible() || g.columnWidth <= 0) return;
  // Covers one column of one row. As in the fill above, extents are one less than the number of
  // cells.
  invalidatePart(makeRect(g.left + (offset % g.columns) * g.columnWidth, g.firstRow + offset / g.columns,
                          g.columnWidth - 1, 0));
}

}  // namespace mivora::rud::control
