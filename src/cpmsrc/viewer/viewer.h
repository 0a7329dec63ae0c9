#pragma once
// The file viewer: a read-only view of a text file of any size in a
// full-screen frame, with only a window of the file in memory as a cache of
// fixed-size blocks, and a case-blind search.  The viewer logic asks a
// source window for blocks, so it could show data that does not come from a
// file; viewFile wraps it in a client that reads a file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cpmsrc/rud_types.h"

namespace mivora::rud {

// Messages between the viewer logic, its source and its owner.
enum ViewerMessage : MessageId {
  // viewer -> source: read the block at byte offset mp1 (a multiple of the
  // block size).  The source answers at once with MSG_VIEW_BLOCK and returns
  // the number of bytes it delivered, -1 when the read failed.
  MSG_VIEW_READBLOCK = 592,
  // source -> viewer: mp1 points to the block's bytes, mp2 is its offset.
  MSG_VIEW_BLOCK = 593,
  // source -> viewer: mp1 points to the title text (a std::string_view),
  // mp2 is the size in bytes; the viewer then reads its first blocks.
  MSG_VIEW_OPENED = 594,
  // viewer -> owner: the user asked for the next file.
  MSG_VIEW_NEXTFILE = 595,
  // viewer -> source: close the file.
  MSG_VIEW_CLOSE = 596,
  // owner -> viewer: F1 shows no help in the viewer.
  MSG_VIEW_NOHELP = 598,
};

inline constexpr std::size_t kViewerBlockSize = 2048;
inline constexpr int kViewerMinBlocks = 5;
inline constexpr int kViewerMaxBlocks = 20;
// A shown row holds at most this many characters of a line.
inline constexpr int kViewerRowLength = 80;
inline constexpr std::size_t kSearchPatternLength = 32;

// Control ids of the viewer and of its search dialog.
inline constexpr std::int16_t kViewerNextId = -51;
inline constexpr std::int16_t kViewerScrollBarId = -52;
inline constexpr std::int16_t kViewerSearchId = -56;
inline constexpr std::int16_t kViewerDoneId = -4;
inline constexpr std::int16_t kSearchPatternEntryId = -55;
// The template id the file source's client carries.
inline constexpr std::int16_t kViewerClientTemplate = -50;

// What the viewer logic is created with (MSG_CREATE's mp1 points to it).
// With a buffer, the blocks are carved from it instead of being allocated.
struct ViewerCreateParam {
  WindowHandle source = kNoWindow;
  WindowHandle owner = kNoWindow;
  int fileCount = 1;
  std::size_t blockSize = kViewerBlockSize;
  std::uint8_t* buffer = nullptr;
  std::size_t bufferSize = 0;
};

// The viewer logic as a window procedure.  A source's procedure handles its
// own messages and hands everything else to this one; the viewer keeps its
// state in the window's instance data.
MResult viewerProc(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2);

// Shows the file in a full-screen viewer until the user ends it: the mp1 of
// the quit message that ended the viewer (-4 after Done, Esc or the close
// box), -1 when the file cannot be shown.
int viewFile(std::string_view fileName);

// The search dialog: -5 when ended with OK (the pattern is then stored
// upper-cased in pattern), -4 when cancelled.
int findDialog(WindowHandle owner, std::string& pattern);

// The search pattern all viewers share, kept upper-cased; empty at start.
std::string& viewerSearchPattern();

}  // namespace mivora::rud
