#pragma once
// Rows of the viewer: a line ends after a line feed (a carriage return
// before it belongs to the line end); a row is at most 80 characters of a
// line, so a longer line continues on the next rows.  A line of exactly 80
// characters takes one row: its line end goes with it.
#include <string>

#include "cpmsrc/viewer/viewer_cache.h"

namespace mivora::rud::viewer {

// The start of the line that holds offset: the character after the last
// line feed before it, or 0.
Offset lineStart(BlockCache& text, Offset offset);
// The start of the row after the row at offset; the end of the file at most.
Offset nextRowStart(BlockCache& text, Offset row);
// The start of the row before the row at offset (offset itself at 0).
Offset previousRowStart(BlockCache& text, Offset row);
// The start of the row that shows offset.
Offset rowStartContaining(BlockCache& text, Offset offset);
// Where End goes: the last row (the empty line after a final line feed, or
// the last piece of an unfinished last line), then two rows up, so that the
// last lines stand at the top.
Offset endPosition(BlockCache& text);
// The characters the row at offset shows, line end left out.
std::string rowText(BlockCache& text, Offset row);

}  // namespace mivora::rud::viewer
