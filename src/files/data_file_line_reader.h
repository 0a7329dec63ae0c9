#pragma once
// Lines of a data file read in large blocks: a line ends at LF, one CR before
// the LF is dropped (files from DOS end their lines in CR LF), and a line
// longer than the caller's limit is cut and the rest of it passed over, so
// that text from inside an over-long line never reads as a line of its own.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/file_io.h"

namespace mivora::files {

enum class LineRead {
  Line,     // a whole line (the last one may lack its line end)
  TooLong,  // longer than the limit: cut, the rest passed over
  End,      // nothing more (or a read error: see the file's error())
};

class LineReader {
 public:
  explicit LineReader(platform::File& file);

  // The next line without its line end, at most limit characters.
  LineRead next(std::string& line, std::size_t limit);
  // Whether the last line read ended in a line feed.
  bool hadLineEnd() const { return hadLineEnd_; }

 private:
  bool fill();

  platform::File& file_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool hadLineEnd_ = false;
};

}  // namespace mivora::files
