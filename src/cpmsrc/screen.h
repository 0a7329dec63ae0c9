#pragma once
// The screen as the window system sees it: its description, the off-screen
// copy every window paints into, the image the display shows, the text
// cursor, and the copy of dirty areas to the display through the console.
// Window procedures never reach the console themselves: they draw with the
// primitives of screen_draw.h, and the screen update copies what changed.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/console.h"

namespace mivora::rud {

// A point in screen cells.
struct Point {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend constexpr bool operator==(const Point&, const Point&) = default;
};

// A rectangle in screen cells.  The extents count the columns and rows after
// the first: the rect covers columns x..x+xExtent and rows y..y+yExtent.  An
// empty rectangle has x = -1 (and y = -1, extents 0).
struct Rect {
  std::int16_t x = -1;
  std::int16_t y = -1;
  std::int16_t xExtent = 0;
  std::int16_t yExtent = 0;
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr Rect kEmptyRect{-1, -1, 0, 0};
constexpr bool isEmptyRect(const Rect& r) { return r.x == -1; }

// The whole screen as one rect.
inline constexpr Rect kScreenRect{0, 0, platform::kScreenColumns - 1, platform::kScreenRows - 1};

// Display adapters, as the screen description names them.  On a terminal a
// colour terminal counts as VGA colour and one without colour as VGA mono.
enum Adapter : std::uint8_t {
  ADAPTER_NONE = 0,
  ADAPTER_MDA = 1,
  ADAPTER_CGA = 2,
  ADAPTER_EGA_MONO = 3,
  ADAPTER_EGA_COLOUR = 4,
  ADAPTER_VGA_MONO = 5,
  ADAPTER_VGA_COLOUR = 6,
  ADAPTER_MCGA_MONO = 7,
  ADAPTER_MCGA_COLOUR = 8,
};

// BIOS text modes.
inline constexpr int kColourTextMode = 3;
inline constexpr int kMonoTextMode = 7;

// The number of colour roles: every colour the window system draws with is
// one of these attribute bytes (the roles are named in colour_scheme.h).
inline constexpr int kColourRoleCount = 37;

// A cell as one 16-bit value: character in the low byte, attribute
// (background << 4 | foreground) in the high byte.
using CellValue = std::uint16_t;
constexpr CellValue makeCell(std::uint8_t ch, std::uint8_t attr) {
  return static_cast<CellValue>(ch | attr << 8);
}

// Text cursor kinds (setCursorShape); any other kind means the shape found
// at start.
inline constexpr int kCursorUnderline = 1;
inline constexpr int kCursorHalfBlock = 2;
inline constexpr int kCursorBlock = 3;

// The one screen of the window system.
struct ScreenDescription {
  Adapter adapter = ADAPTER_VGA_COLOUR;
  int startMode = kColourTextMode;
  int currentMode = kColourTextMode;
  int columns = platform::kScreenColumns;
  int rows = platform::kScreenRows;
  int scanLines = 400;  // information only
  bool mono = false;

  // The off-screen copy: windows paint here.
  platform::ScreenImage shadow{};
  // What the display shows: the off-screen copy's dirty areas as last copied.
  platform::ScreenImage display{};
  // The dirty rectangle: the area the next screen update repaints and copies.
  // Drawing is not clipped to it; only the buffer's bounds limit drawing.
  Rect paintClip = kEmptyRect;
  // "Adjust for Display Flicker".  A terminal has no retrace to wait for;
  // the setting is kept so that it is shown and saved as the user chose.
  bool waitForRetrace = false;
  int colourScheme = 0;
  std::array<std::uint8_t, kColourRoleCount> attributes{};

  // The text cursor: a place off the screen hides it.
  Point cursor{-1, -1};
  platform::CursorShape cursorShape = platform::CursorShape::Underline;
  // A shape shown for the moment instead of cursorShape (an editor in
  // overwrite mode); the display setting is not touched.
  std::optional<platform::CursorShape> cursorOverride;

  bool painting = false;
  bool pointerHiddenForPaint = false;

  // The device, set by initVideo; null while the screen is not up.
  platform::Console* console = nullptr;

  void reset();
};

// The screen in use.
ScreenDescription& screen();

// Fills the screen description for the console, clears the off-screen copy,
// sets the cursor shape and marks the whole screen dirty.  Returns false when
// the screen cannot be used.
bool initVideo(platform::Console& console);
// Gives the start cursor shape back and detaches from the console.
void restoreVideo();

// Adds a rectangle to the dirty rectangle.
void addDirtyRect(const Rect& r);
// Marks the whole screen dirty and forgets what the display shows, so that
// the next update sends every cell (after a resize or another program's run).
void invalidateDisplay();

// Copies the rows of rect from the off-screen copy to the display image and
// shows it, with the cursor.
void copyToDisplay(const Rect& rect);

// Moves the text cursor; a place off the screen (such as {-1, -1}) hides it.
// Returns whether the place is on the screen.
bool setCursorPos(Point p);
Point getCursorPos();
// kCursorBlock, kCursorHalfBlock, kCursorUnderline, or another value for
// the shape found at start.  The kind is also kept as the display setting.
void setCursorShape(int kind);
// Shows kind (as setCursorShape names it) until endCursorOverride, without
// changing the display setting or the shape setCursorShape gave.
void overrideCursorShape(int kind);
void endCursorOverride();
// The shape the console is given: the override, else the set shape.
platform::CursorShape shownCursorShape();

// Scroll directions of scrollRect.
inline constexpr int kScrollUp = 6;
inline constexpr int kScrollDown = 7;
// Scrolls a rectangle of the display directly by lines rows (0: clears it),
// filling the rows that open with blanks in attribute.
void scrollRect(const Rect& rect, int lines, int direction, std::uint8_t attribute);

// Around painting outside the screen update: with flag set the pointer state
// is remembered and the pointer hidden; without, only the painting flag is
// cleared.
void beginPaint(bool flag);
void endPaint();

// The speaker: a short tone for the beep length (0: silent).
void beep();

}  // namespace mivora::rud
