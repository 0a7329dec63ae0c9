#pragma once
// Painting is not queued: windows mark screen areas dirty, and updateScreen
// asks every window in the dirty area to repaint into the off-screen copy,
// bottom to top, then copies the area to the display.
#include "cpmsrc/rud_types.h"

namespace mivora::rud {

// Adds a screen rectangle to the dirty rectangle.
void invalidateRect(const Rect& screenRect);
// Marks the whole screen dirty (start-up, resize, a new colour scheme).
void invalidateScreen();
// The area waiting to be repainted; empty (x = -1) when none.
Rect dirtyRect();
// The area the paint pass in progress repaints; empty outside a pass.
Rect paintingArea();
// Paint pass and copy to the display; 0 if nothing was dirty, else 1.
int updateScreen();

}  // namespace mivora::rud
