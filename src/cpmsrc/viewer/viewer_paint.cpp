// Painting the viewer: its own top line with the title between caps, the
// rows of text from the position on, sideways from the column, and the last
// match highlighted where it shows.
#include <algorithm>
#include <string>

#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/dialog/dialog.h"
#include "cpmsrc/rect.h"
#include "cpmsrc/screen_draw.h"
#include "cpmsrc/string_ids.h"
#include "cpmsrc/strings.h"
#include "cpmsrc/viewer/viewer_rows.h"
#include "cpmsrc/viewer/viewer_state.h"
#include "cpmsrc/window_table.h"
#include "cpmsrc/windows.h"

namespace mivora::rud::viewer {

namespace {

constexpr int kFilesLeftColumn = 5;
// Room the title leaves on the top line for the close box and the caps.
constexpr int kTitleMargin = 8;

// Tabs and line ends show as blanks, every other byte as its glyph.
std::string shownCharacters(std::string_view row) {
  std::string shown(row);
  for (char& c : shown) {
    if (c == '\t' || c == '\r' || c == '\n' || c == '\0') c = ' ';
  }
  return shown;
}

void paintTopLine(WindowHandle hwnd, const ViewerState& v, const Rect& r) {
  const WindowRecord* frame = windowRecord(queryWindow(hwnd, QW_PARENT));
  const bool inactive = frame != nullptr && (frame->style & FS_INACTIVE) != 0;
  const int box = inactive ? kBoxSingle : kBoxDouble;
  fillBytes(cellAddress(r.x + 1, r.y) * 2, boxChar(box, BOX_TOP_LINE), r.xExtent - 1, 2);
  std::string_view title = v.text.busy() ? getString(STR_VIEWER_READING_FILE) : std::string_view(v.title);
  title = title.substr(0, static_cast<std::size_t>(std::max(0, r.xExtent - 2 * kTitleMargin)));
  const int titleX = r.x + (r.xExtent + 1) / 2 - static_cast<int>(title.size()) / 2 - 1;
  drawCapText(titleX, r.y, title, box);
  if (v.filesLeft > 0) {
    const std::string left = formatString(getString(STR_VIEWER_FILES_LEFT), {std::to_string(v.filesLeft)});
    drawCapText(r.x + kFilesLeftColumn, r.y, left, box);
  }
}

}  // namespace

std::uint8_t matchAttribute() {
  // The text's colours swapped: distinct from the text in every scheme.
  const std::uint8_t text = roleAttribute(ROLE_VIEWER_TEXT);
  return static_cast<std::uint8_t>(((text & 0x0F) << 4) | (text >> 4));
}

namespace {

void highlightMatch(const ViewerState& v, Offset row, std::size_t rowLength, int x, int y, int width) {
  if (v.matchOffset < 0) return;
  const Offset from = std::max(v.matchOffset, row);
  const Offset to = std::min(v.matchOffset + v.matchLength, row + static_cast<Offset>(rowLength));
  if (from >= to) return;
  const Offset first = std::max<Offset>(from - row - v.column, 0);
  const Offset last = std::min<Offset>(to - row - v.column, width);
  if (first >= last) return;
  fillRectAttr(makeRect(x + static_cast<int>(first), y, static_cast<int>(last - first - 1), 0),
               matchAttribute());
}

}  // namespace

void paintViewer(WindowHandle hwnd, ViewerState& v) {
  const Rect r = windowRecord(hwnd)->rect;
  if (r.xExtent < 2 || r.yExtent < 2) return;
  v.painting = true;
  fillRect(makeRect(r.x + 1, r.y + 1, r.xExtent - 2, r.yExtent - 2), ' ', roleAttribute(ROLE_DIALOG_INTERIOR));
  paintTopLine(hwnd, v, r);
  const int width = textWidth(hwnd);
  const std::uint8_t textAttribute = roleAttribute(ROLE_VIEWER_TEXT);
  Offset row = v.position;
  for (int i = 0; i < textRows(hwnd); ++i) {
    const int x = r.x + 1;
    const int y = r.y + 1 + i;
    fillRect(makeRect(x, y, width - 1, 0), ' ', textAttribute);
    if (row >= v.text.size()) continue;
    const std::string text = rowText(v.text, row);
    if (static_cast<std::size_t>(v.column) < text.size()) {
      const std::string shown = shownCharacters(std::string_view(text).substr(static_cast<std::size_t>(v.column), static_cast<std::size_t>(width)));
      drawText(x, y, shown, textAttribute, false);
    }
    highlightMatch(v, row, text.size(), x, y, width);
    const Offset next = nextRowStart(v.text, row);
    row = next > row ? next : v.text.size();
  }
  v.painting = false;
}

}  // namespace mivora::rud::viewer
