#pragma once
// Drawing primitives on the off-screen copy.  They never reach the display:
// the screen update copies the dirty rectangle afterwards.  Cells outside the
// screen are not drawn; a text or line that runs past the right edge is cut
// there, never continued on the next row.
#include <array>
#include <cstdint>
#include <string_view>

#include "cpmsrc/screen.h"

namespace mivora::rud {

// Box character sets, code page 437, in this order: top-left, top-right,
// bottom-left, bottom-right, top line, bottom line, side, left cap, right cap.
enum BoxPart : int {
  BOX_TOP_LEFT = 0,
  BOX_TOP_RIGHT = 1,
  BOX_BOTTOM_LEFT = 2,
  BOX_BOTTOM_RIGHT = 3,
  BOX_TOP_LINE = 4,
  BOX_BOTTOM_LINE = 5,
  BOX_SIDE = 6,
  BOX_LEFT_CAP = 7,
  BOX_RIGHT_CAP = 8,
};
inline constexpr int kBoxSingle = 0;
inline constexpr int kBoxDouble = 1;
inline constexpr int kBoxDoubleTop = 2;
using BoxSet = std::array<std::uint8_t, 9>;
inline constexpr std::array<BoxSet, 3> kBoxSets{{
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xC4, 0xB3, 0xB4, 0xC3},  // single
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xCD, 0xBA, 0xB9, 0xCC},  // double
    {0xD5, 0xB8, 0xC0, 0xD9, 0xCD, 0xC4, 0xB3, 0xB9, 0xCC},  // double top
}};
// The character of a box part; sets outside 0..2 draw single lines.
std::uint8_t boxChar(int boxSet, BoxPart part);

// The shade the monochrome and black-and-white schemes draw shadows with.
inline constexpr std::uint8_t kShadowChar = 0xB1;

// The index of cell (x, y) in the off-screen copy: y * columns + x.  As a byte
// address, the character is at 2 * index and the attribute at 2 * index + 1.
int cellAddress(int x, int y);
// Writes one cell value count times, stepping stride cells (1 along a row,
// columns down a column).  The whole write is skipped when its range would
// leave the buffer.
void fillCells(int address, CellValue cell, int count, int stride);
// Writes one byte count times with a byte stride, at a byte address (see
// cellAddress).  The whole write is skipped when its range would leave the
// buffer.
void fillBytes(int byteAddress, std::uint8_t byte, int count, int byteStride);

// Fills the cells of rect.
void fillRect(const Rect& rect, std::uint8_t ch, std::uint8_t attribute);
// Sets only the attribute bytes of rect.
void fillRectAttr(const Rect& rect, std::uint8_t attribute);
// Corners, lines and sides of rect in one attribute; the inside is left alone.
void drawBox(const Rect& rect, std::uint8_t attribute, int boxSet);
// Sets only the attribute bytes of the four edges of rect.
void fillBorderAttr(const Rect& rect, std::uint8_t attribute);
// The shadow one column right of rect and one row below it, in the shadow
// role's colour: shade characters in the monochrome and black-and-white
// schemes, elsewhere only darkened attributes over the text below.
void drawShadow(const Rect& rect);
// Right cap, length - 1 top-line characters, left cap: a line across a box
// from one side to the other.
void drawSeparator(int x, int y, int length, std::uint8_t attribute, int boxSet);
// Left cap, the text, right cap; characters only (a title set in a border).
void drawCapText(int x, int y, std::string_view text, int boxSet);
// Writes the text.  With keepBackground each cell keeps its background and
// takes only the foreground from attribute.
void drawText(int x, int y, std::string_view text, std::uint8_t attribute, bool keepBackground);
// Like drawText, but the character after each '~' is drawn in hotAttribute
// and the '~' itself is not drawn.
void drawHotText(int x, int y, std::string_view text, std::uint8_t attribute, std::uint8_t hotAttribute,
                 bool keepBackground);
// count blanks in attribute.
void clearLine(int x, int y, int count, std::uint8_t attribute);

// drawTextBlock styles (the low word of a static control's style).
inline constexpr std::uint32_t TEXT_CENTRE = 0x0100;
inline constexpr std::uint32_t TEXT_RIGHT = 0x0200;
inline constexpr std::uint32_t TEXT_HOT_KEYS = 0x1000;
inline constexpr std::uint32_t TEXT_CHARS_ONLY = 0x2000;
inline constexpr std::uint32_t TEXT_WORD_WRAP = 0x4000;

// Draws text into rect line by line from its top row, at most yExtent + 1
// lines, in background << 4 | foreground.  Without TEXT_WORD_WRAP every line
// is the next xExtent characters; with it, lines break after a newline or
// before the last blank that still fits.  Tabs and newlines show as blanks.
void drawTextBlock(std::string_view text, const Rect& rect, std::uint8_t foreground, std::uint8_t background,
                   std::uint32_t style);

}  // namespace mivora::rud
