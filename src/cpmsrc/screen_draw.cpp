// Drawing primitives on the off-screen copy.
#include "cpmsrc/screen_draw.h"

#include <algorithm>

#include "cpmsrc/colour_scheme.h"

namespace mivora::rud {

namespace {

// Returns null for any cell off the screen; every put helper checks for it, which is how drawing
// is cut at the edges rather than wrapping to the next row.
platform::Cell* cellAt(int x, int y) {
  ScreenDescription& s = screen();
  if (x < 0 || y < 0 || x >= s.columns || y >= s.rows) return nullptr;
  return &s.shadow[static_cast<std::size_t>(y * s.columns + x)];
}

void putChar(int x, int y, std::uint8_t ch) {
  if (platform::Cell* c = cellAt(x, y)) c->ch = ch;
}

void putAttr(int x, int y, std::uint8_t attr) {
  if (platform::Cell* c = cellAt(x, y)) c->attr = attr;
}

void putCell(int x, int y, std::uint8_t ch, std::uint8_t attr) {
  if (platform::Cell* c = cellAt(x, y)) *c = platform::Cell{ch, attr};
}

// One character of a text: with keepBackground the cell keeps its background.
void putTextChar(int x, int y, std::uint8_t ch, std::uint8_t attr, bool keepBackground) {
  platform::Cell* c = cellAt(x, y);
  if (c == nullptr) return;
  // The cell keeps its old background nibble and takes only the new foreground: an old 0x1F with a
  // new 0x4E gives 0x1E.
  c->attr = keepBackground ? static_cast<std::uint8_t>((c->attr & 0xF0) | (attr & 0x0F)) : attr;
  c->ch = ch;
}

int right(const Rect& r) { return r.x + r.xExtent; }
int bottom(const Rect& r) { return r.y + r.yExtent; }

}  // namespace

std::uint8_t boxChar(int boxSet, BoxPart part) {
  // Set numbers outside the table fall back to single lines instead of indexing past it.
  const int set = boxSet >= 0 && boxSet < static_cast<int>(kBoxSets.size()) ? boxSet : kBoxSingle;
  return kBoxSets[static_cast<std::size_t>(set)][static_cast<std::size_t>(part)];
}

int cellAddress(int x, int y) { return y * screen().columns + x; }

void fillCells(int address, CellValue cell, int count, int stride) {
  ScreenDescription& s = screen();
  const long cells = static_cast<long>(s.shadow.size());
  if (count <= 0) return;
  // The last cell written is address + (count - 1) * stride; checking both ends covers a negative
  // stride too, and a range partly outside the buffer writes nothing at all.
  const long last = address + static_cast<long>(count - 1) * stride;
  if (address < 0 || address >= cells || last < 0 || last >= cells) return;
  // The value is split as makeCell packs it: character in the low byte, attribute in the high.
  const platform::Cell value{static_cast<std::uint8_t>(cell & 0xFF), static_cast<std::uint8_t>(cell >> 8)};
  for (long i = 0, at = address; i < count; ++i, at += stride) s.shadow[static_cast<std::size_t>(at)] = value;
}

void fillBytes(int byteAddress, std::uint8_t byte, int count, int byteStride) {
  ScreenDescription& s = screen();
  const long bytes = static_cast<long>(s.shadow.size()) * 2;
  if (count <= 0) return;
  const long last = byteAddress + static_cast<long>(count - 1) * byteStride;
  if (byteAddress < 0 || byteAddress >= bytes || last < 0 || last >= bytes) return;
  for (long i = 0, at = byteAddress; i < count; ++i, at += byteStride) {
    platform::Cell& c = s.shadow[static_cast<std::size_t>(at / 2)];
    (at % 2 == 0 ? c.ch : c.attr) = byte;
  }
}

void fillRect(const Rect& rect, std::uint8_t ch, std::uint8_t attribute) {
  if (isEmptyRect(rect)) return;
  // Both bounds are inclusive, so {x, y, 0, 0} fills one cell; cells off the screen are skipped
  // one by one.
  for (int y = rect.y; y <= bottom(rect); ++y) {
    for (int x = rect.x; x <= right(rect); ++x) putCell(x, y, ch, attribute);
  }
}

void fillRectAttr(const Rect& rect, std::uint8_t attribute) {
  if (isEmptyRect(rect)) return;
  for (int y = rect.y; y <= bottom(rect); ++y) {
    for (int x = rect.x; x <= right(rect); ++x) putAttr(x, y, attribute);
  }
}

void drawBox(const Rect& rect, std::uint8_t attribute, int boxSet) {
  if (isEmptyRect(rect)) return;
  // Lines and sides skip the end cells; the corners drawn last take them, and with an extent of 0
  // the later corner wins where two coincide.
  for (int x = rect.x + 1; x < right(rect); ++x) {
    putCell(x, rect.y, boxChar(boxSet, BOX_TOP_LINE), attribute);
    putCell(x, bottom(rect), boxChar(boxSet, BOX_BOTTOM_LINE), attribute);
  }
  for (int y = rect.y + 1; y < bottom(rect); ++y) {
    putCell(rect.x, y, boxChar(boxSet, BOX_SIDE), attribute);
    putCell(right(rect), y, boxChar(boxSet, BOX_SIDE), attribute);
  }
  putCell(rect.x, rect.y, boxChar(boxSet, BOX_TOP_LEFT), attribute);
  putCell(right(rect), rect.y, boxChar(boxSet, BOX_TOP_RIGHT), attribute);
  putCell(rect.x, bottom(rect), boxChar(boxSet, BOX_BOTTOM_LEFT), attribute);
  putCell(right(rect), bottom(rect), boxChar(boxSet, BOX_BOTTOM_RIGHT), attribute);
}

void fillBorderAttr(const Rect& rect, std::uint8_t attribute) {
  if (isEmptyRect(rect)) return;
  // Corner cells are set twice; only attributes change, so the border's characters stay.
  for (int x = rect.x; x <= right(rect); ++x) {
    putAttr(x, rect.y, attribute);
    putAttr(x, bottom(rect), attribute);
  }
  for (int y = rect.y; y <= bottom(rect); ++y) {
    putAttr(rect.x, y, attribute);
    putAttr(right(rect), y, attribute);
  }
}

void drawShadow(const Rect& rect) {
  if (isEmptyRect(rect)) return;
  const ScreenDescription& s = screen();
  const std::uint8_t attr = s.attributes[ROLE_SHADOW];
  // Without colours a darker attribute may not show; those schemes shade.
  const bool shade = s.colourScheme == SCHEME_MONOCHROME || s.colourScheme == SCHEME_BLACK_WHITE_LCD;
  auto shadowCell = [&](int x, int y) {
    if (shade) {
      putCell(x, y, kShadowChar, attr);
    } else {
      putAttr(x, y, attr);
    }
  };
  // For rect {10, 5, 4, 2} the column at x 15 covers rows 6..8 and the row at y 8 covers columns
  // 11..14; the offset by one leaves (15, 5) and (10, 8) alone.
  const int shadowX = right(rect) + 1;
  const int shadowY = bottom(rect) + 1;
  for (int y = rect.y + 1; y <= shadowY; ++y) shadowCell(shadowX, y);
  for (int x = rect.x + 1; x < shadowX; ++x) shadowCell(x, shadowY);
}

void drawSeparator(int x, int y, int length, std::uint8_t attribute, int boxSet) {
  // A length of 3 at x covers x..x + 3: caps at both ends and top-line characters between, so the
  // line spans length + 1 cells.
  if (length < 1) return;
  putCell(x, y, boxChar(boxSet, BOX_RIGHT_CAP), attribute);
  for (int i = 1; i < length; ++i) putCell(x + i, y, boxChar(boxSet, BOX_TOP_LINE), attribute);
  putCell(x + length, y, boxChar(boxSet, BOX_LEFT_CAP), attribute);
}

void drawCapText(int x, int y, std::string_view text, int boxSet) {
  // Only characters change, so the title takes the colours already in the border cells.
  putChar(x, y, boxChar(boxSet, BOX_LEFT_CAP));
  int at = x + 1;
  for (const char c : text) putChar(at++, y, static_cast<std::uint8_t>(c));
  putChar(at, y, boxChar(boxSet, BOX_RIGHT_CAP));
}

void drawText(int x, int y, std::string_view text, std::uint8_t attribute, bool keepBackground) {
  int at = x;
  for (const char c : text) putTextChar(at++, y, static_cast<std::uint8_t>(c), attribute, keepBackground);
}

void drawHotText(int x, int y, std::string_view text, std::uint8_t attribute, std::uint8_t hotAttribute,
                 bool keepBackground) {
  int at = x;
  bool hot = false;
  for (const char c : text) {
    // A '~' right after another is drawn as text in the hot colour: "~~x" shows '~' hot and 'x'
    // plain, while "~Fa" shows 'F' hot.
    if (c == '~' && !hot) {
      hot = true;
      continue;
    }
    // Columns advance only for drawn characters, so the '~' takes no cell.
    putTextChar(at++, y, static_cast<std::uint8_t>(c), hot ? hotAttribute : attribute, keepBackground);
    hot = false;
  }
}

void clearLine(int x, int y, int count, std::uint8_t attribute) {
  // A count of 0 or less draws nothing.
  for (int i = 0; i < count; ++i) putCell(x + i, y, ' ', attribute);
}

}  // namespace mivora::rud
