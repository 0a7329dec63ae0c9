#pragma once
// The viewer logic's state and what its files share.  Only the viewer's own
// files include this.
#include <cstdint>
#include <string>
#include <vector>

#include "cpmsrc/rud_types.h"
#include "cpmsrc/viewer/viewer.h"
#include "cpmsrc/viewer/viewer_cache.h"

namespace mivora::rud::viewer {

struct ViewerState {
  BlockCache text;
  Offset position = 0;       // first byte of the first shown row
  Offset matchOffset = -1;   // the last match, highlighted while shown
  Offset matchTop = -1;      // the position the last match put on top
  int matchLength = 0;
  int column = 0;            // horizontal offset of the shown rows
  int filesLeft = 0;         // further files after this one
  bool opened = false;       // the source reported the title and size
  bool done = false;         // the viewer asked its loop to end
  bool searching = false;    // the search dialog is open
  bool noHelp = false;
  bool painting = false;
  bool readingShown = false; // "Reading File..." was put on the screen for this command
  WindowHandle source = kNoWindow;
  WindowHandle owner = kNoWindow;
  std::string title;
  // Where End goes, for the size it was worked out for.
  Offset endTop = -1;
  Offset endTopForSize = -1;
  // Blocks allocated here (none when carved from the creator's buffer).
  std::vector<std::uint8_t*> ownBlocks;
};

ViewerState* viewerOf(WindowHandle hwnd);

// Layout inside the viewer window (relative to it): the text area lies
// inside the border, the buttons on the bottom border, the scroll bar on
// the right border.
int textRows(WindowHandle hwnd);
int textWidth(WindowHandle hwnd);

void paintViewer(WindowHandle hwnd, ViewerState& v);
// The colour of the last match.
std::uint8_t matchAttribute();

// Commands.
enum class Move { LineUp, LineDown, PageUp, PageDown, Home, End };
void moveView(WindowHandle hwnd, ViewerState& v, Move move);
void moveToOffset(WindowHandle hwnd, ViewerState& v, Offset offset);
void moveColumn(WindowHandle hwnd, ViewerState& v, int delta);
void findAgain(WindowHandle hwnd, ViewerState& v);
void openSearchDialog(WindowHandle hwnd, ViewerState& v);
void nextFile(WindowHandle hwnd, ViewerState& v);
void endViewer(WindowHandle hwnd, ViewerState& v, int result);
// The scroll bar follows the position; the text is repainted.
void showPosition(WindowHandle hwnd, ViewerState& v, int direction);

// Ends the innermost loop (the viewer's own) with result.
void quitViewerLoop(int result);

}  // namespace mivora::rud::viewer
