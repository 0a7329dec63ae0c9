#pragma once
// Case-blind search through the viewer's blocks: each character of the file
// goes through the code-page upper-case table and is compared with a
// pattern kept upper-cased.
#include <optional>
#include <string_view>

#include "cpmsrc/viewer/viewer_cache.h"

namespace mivora::rud::viewer {

// The first place from `from` on where the pattern starts, at `lastStart`
// at most; nothing when it does not occur there.
std::optional<Offset> findPattern(BlockCache& text, std::string_view upperPattern, Offset from, Offset lastStart);

// The search of the viewer: from one character after origin to the end,
// then from the file start back to origin.  wrapped tells whether the
// search went round.
struct SearchResult {
  std::optional<Offset> match;
  bool wrapped = false;
};
SearchResult searchAround(BlockCache& text, std::string_view upperPattern, Offset origin);

}  // namespace mivora::rud::viewer
