// The screen description, the copy to the display and the text cursor.
#include "cpmsrc/screen.h"

#include <algorithm>

#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/display_settings.h"
#include "cpmsrc/mouse.h"

namespace mivora::rud {

namespace {

ScreenDescription theScreen;

// Clips r to the screen; false when nothing is left.
bool clipToScreen(const Rect& r, int& left, int& top, int& right, int& bottom) {
  // Bounds come out inclusive: r {75, 20, 10, 10} on an 80 by 25 screen clips to columns 75..79
  // and rows 20..24.
  if (isEmptyRect(r)) return false;
  left = std::max<int>(r.x, 0);
  top = std::max<int>(r.y, 0);
  right = std::min<int>(r.x + r.xExtent, theScreen.columns - 1);
  bottom = std::min<int>(r.y + r.yExtent, theScreen.rows - 1);
  return left <= right && top <= bottom;
}

bool onScreen(Point p) {
  return p.x >= 0 && p.y >= 0 && p.x < theScreen.columns && p.y < theScreen.rows;
}

platform::CursorShape shapeOfKind(int kind) {
  switch (kind) {
    case kCursorBlock:
      return platform::CursorShape::Block;
    case kCursorHalfBlock:
      return platform::CursorShape::HalfBlock;
    case kCursorUnderline:
      return platform::CursorShape::Underline;
    default:
      return platform::CursorShape::Saved;
  }
}

// Shows the display image and the cursor.
void present() {
  // Without a console (before initVideo or after restoreVideo) nothing is shown, though the images
  // still change.
  if (theScreen.console == nullptr) return;
  // A cursor off the screen is passed as (-1, -1) so that the console hides it.
  const Point c = onScreen(theScreen.cursor) ? theScreen.cursor : Point{-1, -1};
  theScreen.console->present(theScreen.display, c.x, c.y, shownCursorShape());
}

}  // namespace

void ScreenDescription::reset() { *this = ScreenDescription{}; }

ScreenDescription& screen() { return theScreen; }

bool initVideo(platform::Console& console) {
  // Resetting first clears any earlier console, cursor and paint state, so a second initVideo
  // starts from the defaults.
  theScreen.reset();
  theScreen.console = &console;
  theScreen.mono = console.isMonochrome();
  theScreen.adapter = theScreen.mono ? ADAPTER_VGA_MONO : ADAPTER_VGA_COLOUR;
  theScreen.startMode = theScreen.currentMode = theScreen.mono ? kMonoTextMode : kColourTextMode;
  // The built-in colours until a scheme is applied.
  theScreen.colourScheme = theScreen.mono ? SCHEME_MONOCHROME : SCHEME_STANDARD_COLOR;
  theScreen.attributes = colourSchemeAttributes(theScreen.colourScheme);
  // Both images start as blanks in attribute 0x07; the whole screen is then marked dirty, so the
  // first update repaints and copies every cell.
  theScreen.shadow.fill(platform::Cell{' ', 0x07});
  theScreen.display.fill(platform::Cell{' ', 0x07});
  setCursorShape(displaySettings().cursorKind);
  invalidateDisplay();
  return true;
}

void restoreVideo() {
  theScreen.cursor = Point{-1, -1};
  theScreen.cursorShape = platform::CursorShape::Saved;
  theScreen.cursorOverride.reset();
  theScreen.console = nullptr;
}

void addDirtyRect(const Rect& r) {
  if (isEmptyRect(r)) return;
  Rect& d = theScreen.paintClip;
  // An empty dirty rectangle is replaced rather than merged, since its x of -1 would stretch the
  // bounds.
  if (isEmptyRect(d)) {
    d = r;
    return;
  }
  // This is the bounding box of both: d {2, 2, 3, 3} and r {10, 0, 1, 1} give left 2, top 0, right
  // 11 and bottom 5, so {2, 0, 9, 5}.
  const int left = std::min(d.x, r.x);
  const int top = std::min(d.y, r.y);
  const int right = std::max(d.x + d.xExtent, r.x + r.xExtent);
  const int bottom = std::max(d.y + d.yExtent, r.y + r.yExtent);
  d = Rect{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right - left),
           static_cast<std::int16_t>(bottom - top)};
}

void invalidateDisplay() { addDirtyRect(kScreenRect); }

void copyToDisplay(const Rect& rect) {
  int left = 0, top = 0, right = 0, bottom = 0;
  if (clipToScreen(rect, left, top, right, bottom)) {
    for (int y = top; y <= bottom; ++y) {
      const auto from = theScreen.shadow.begin() + y * theScreen.columns;
      std::copy(from + left, from + right + 1, theScreen.display.begin() + y * theScreen.columns + left);
    }
  }
  present();
}

bool setCursorPos(Point p) {
  const bool visible = onScreen(p);
  const Point place = visible ? p : Point{-1, -1};
  // Every off-screen place collapses to (-1, -1), so moving between two hidden places does not
  // present again.
  if (place != theScreen.cursor) {
    theScreen.cursor = place;
    // The BIOS moved the cursor at once; outside a paint the console is told
    // now, inside one the screen update that follows carries it.
    if (!theScreen.painting) present();
  }
  return visible;
}

Point getCursorPos() { return theScreen.cursor; }

void setCursorShape(int kind) {
  // The setting is stored before the comparison, so it is updated even when the shown shape stays
  // the same.
  displaySettings().cursorKind = kind;
  const platform::CursorShape shape = shapeOfKind(kind);
  if (shape == theScreen.cursorShape) return;
  theScreen.cursorShape = shape;
  if (!theScreen.painting) present();
}

void overrideCursorShape(int kind) {
  const platform::CursorShape shape = shapeOfKind(kind);
  if (theScreen.cursorOverride == shape) return;
  theScreen.cursorOverride = shape;
  if (!theScreen.painting) present();
}

void endCursorOverride() {
  if (!theScreen.cursorOverride) return;
  theScreen.cursorOverride.reset();
  if (!theScreen.painting) present();
}

platform::CursorShape shownCursorShape() { return theScreen.cursorOverride.value_or(theScreen.cursorShape); }

void scrollRect(const Rect& rect, int lines, int direction, std::uint8_t attribute) {
  int left = 0, top = 0, right = 0, bottom = 0;
  if (!clipToScreen(rect, left, top, right, bottom)) return;
  const int height = bottom - top + 1;
  // As with the BIOS, 0 lines (or more than the height) clears the area.
  if (lines <= 0 || lines > height) lines = height;
  const platform::Cell blank{' ', attribute};
  // The scroll works on the display image, not the off-screen copy, so a later copy from the
  // off-screen copy can overwrite the scrolled rows.
  auto& d = theScreen.display;
  const int cols = theScreen.columns;
  auto rowStart = [&](int y) { return d.begin() + y * cols; };
  if (direction == kScrollDown) {
    // Scrolling down copies from the bottom up so that source rows are read before they are
    // overwritten; scrolling up runs top down for the same reason.
    for (int y = bottom; y >= top + lines; --y) {
      std::copy(rowStart(y - lines) + left, rowStart(y - lines) + right + 1, rowStart(y) + left);
    }
    for (int y = top; y < top + lines; ++y) std::fill(rowStart(y) + left, rowStart(y) + right + 1, blank);
  } else {
    for (int y = top; y + lines <= bottom; ++y) {
      std::copy(rowStart(y + lines) + left, rowStart(y + lines) + right + 1, rowStart(y) + left);
    }
    for (int y = bottom - lines + 1; y <= bottom; ++y) std::fill(rowStart(y) + left, rowStart(y) + right + 1, blank);
  }
  present();
}

void beginPaint(bool flag) {
  // Clearing with false leaves the pointer hidden and the remembered flag set; only endPaint shows
  // the pointer again.
  if (!flag) {
    theScreen.painting = false;
    return;
  }
  theScreen.painting = true;
  // The flag keeps repeated begin calls from hiding the pointer twice, and lets endPaint show it
  // only if this code hid it.
  if (!theScreen.pointerHiddenForPaint) {
    theScreen.pointerHiddenForPaint = true;
    showPointer(false);
  }
}

void endPaint() {
  if (theScreen.pointerHiddenForPaint) {
    theScreen.pointerHiddenForPaint = false;
    showPointer(true);
  }
  theScreen.painting = false;
}

void beep() {
  const int ms = displaySettings().beepMs;
  if (ms > 0 && theScreen.console != nullptr) theScreen.console->beep(ms);
}

}  // namespace mivora::rud
