#include "files/data_file_line_reader.h"

#include <algorithm>
#include <cstring>

namespace mivora::files {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';

}  // namespace

LineReader::LineReader(platform::File& file) : file_(file), buffer_(kBlockSize) {}

bool LineReader::fill() {
  if (atEnd_) return false;
  pos_ = 0;
  end_ = file_.read(buffer_.data(), buffer_.size());
  if (end_ == 0) atEnd_ = true;
  return end_ > 0;
}

LineRead LineReader::next(std::string& line, std::size_t limit) {
  line.clear();
  hadLineEnd_ = false;
  bool any = false;
  std::size_t total = 0;  // the line's whole length, kept part or not
  char last = 0;
  // One more than the limit is kept, so that a CR that turns out to end the
  // line does not make it count as too long.
  std::size_t keep = limit + 1;
  for (;;) {
    if (pos_ == end_ && !fill()) break;
    any = true;
    const char* start = buffer_.data() + pos_;
    std::size_t available = end_ - pos_;
    const void* found = std::memchr(start, kLineFeed, available);
    std::size_t take = found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - start) : available;
    if (line.size() < keep) line.append(start, std::min(take, keep - line.size()));
    if (take > 0) last = start[take - 1];
    total += take;
    pos_ += take;
    if (found != nullptr) {
      ++pos_;
      hadLineEnd_ = true;
      break;
    }
  }
  if (!any) return LineRead::End;
  if (hadLineEnd_ && total > 0 && last == kCarriageReturn) {
    if (line.size() == total) line.pop_back();
    --total;
  }
  if (total > limit) {
    line.resize(std::min(line.size(), limit));
    return LineRead::TooLong;
  }
  return LineRead::Line;
}

}  // namespace mivora::files
