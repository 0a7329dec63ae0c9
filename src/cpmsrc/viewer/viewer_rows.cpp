#include "cpmsrc/viewer/viewer_rows.h"

#include <algorithm>
#include <cstring>

#include "cpmsrc/viewer/viewer.h"

namespace mivora::rud::viewer {

namespace {

constexpr std::uint8_t kLineFeed = '\n';
constexpr std::uint8_t kReturn = '\r';
constexpr Offset kRow = kViewerRowLength;

// True when the line end (LF, or CR LF) starts at offset.
bool lineEndAt(BlockCache& text, Offset offset, int direction) {
  const int c = text.byteAt(offset, direction);
  return c == kLineFeed || (c == kReturn && text.byteAt(offset + 1, direction) == kLineFeed);
}

}  // namespace

Offset lineStart(BlockCache& text, Offset offset) {
  Offset pos = std::clamp<Offset>(offset, 0, text.size());
  while (pos > 0) {
    const std::span<const std::uint8_t> bytes = text.bytesBefore(pos, kBackward);
    if (bytes.empty()) return pos;
    if (const void* found = memrchr(bytes.data(), kLineFeed, bytes.size())) {
      return pos - static_cast<Offset>(bytes.size()) + (static_cast<const std::uint8_t*>(found) - bytes.data()) + 1;
    }
    pos -= static_cast<Offset>(bytes.size());
  }
  return 0;
}

Offset nextRowStart(BlockCache& text, Offset row) {
  if (row >= text.size()) return text.size();
  Offset at = std::max<Offset>(row, 0);
  Offset taken = 0;
  while (taken < kRow) {
    const std::span<const std::uint8_t> bytes = text.bytesFrom(at, kForward);
    if (bytes.empty()) return std::min(at, text.size());
    const auto look = static_cast<std::size_t>(std::min<Offset>(static_cast<Offset>(bytes.size()), kRow - taken));
    if (const void* found = std::memchr(bytes.data(), kLineFeed, look)) {
      return at + (static_cast<const std::uint8_t*>(found) - bytes.data()) + 1;
    }
    at += static_cast<Offset>(look);
    taken += static_cast<Offset>(look);
  }
  // A full row: the line end right behind it belongs to it.
  if (text.byteAt(at, kForward) == kLineFeed) return at + 1;
  if (lineEndAt(text, at, kForward)) return at + 2;
  return at;
}

Offset previousRowStart(BlockCache& text, Offset row) {
  row = std::clamp<Offset>(row, 0, text.size());
  if (row == 0) return 0;
  const Offset start = lineStart(text, row);
  if (start < row) return start + (row - start - 1) / kRow * kRow;
  // row starts a line: step back over the line end before it (a line feed,
  // and a carriage return before that) to the end of the previous line.
  Offset end = row - 1;
  if (end > 0 && text.byteAt(end - 1, kBackward) == kReturn) --end;
  const Offset previous = lineStart(text, end);
  return end > previous ? previous + (end - previous - 1) / kRow * kRow : previous;
}

Offset rowStartContaining(BlockCache& text, Offset offset) {
  offset = std::clamp<Offset>(offset, 0, text.size());
  const Offset start = lineStart(text, offset);
  Offset pieces = (offset - start) / kRow;
  // Offset on the line end of a line of exactly 80k characters: that line
  // end belongs to the row before.
  if (pieces > 0 && lineEndAt(text, start + pieces * kRow, kBackward)) --pieces;
  return start + pieces * kRow;
}

Offset endPosition(BlockCache& text) {
  const Offset size = text.size();
  if (size == 0) return 0;
  const Offset last = text.byteAt(size - 1, kForward) == kLineFeed ? size : rowStartContaining(text, size - 1);
  return previousRowStart(text, previousRowStart(text, last));
}

std::string rowText(BlockCache& text, Offset row) {
  std::string shown;
  Offset at = row;
  while (shown.size() < static_cast<std::size_t>(kRow)) {
    const std::span<const std::uint8_t> bytes = text.bytesFrom(at, kForward);
    if (bytes.empty()) break;
    const std::size_t look = std::min(bytes.size(), static_cast<std::size_t>(kRow) - shown.size());
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(bytes.data(), kLineFeed, look));
    const std::size_t count = end != nullptr ? static_cast<std::size_t>(end - bytes.data()) : look;
    shown.append(reinterpret_cast<const char*>(bytes.data()), count);
    if (end != nullptr) {
      if (!shown.empty() && shown.back() == static_cast<char>(kReturn)) shown.pop_back();
      break;
    }
    at += static_cast<Offset>(count);
  }
  return shown;
}

}  // namespace mivora::rud::viewer
