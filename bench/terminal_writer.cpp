// The terminal cell writer: bytes and time per frame.  The figure that
// matters is "bytes_per_frame" of MoveHighlightInList: moving the current
// row of a list-like window must cost at most 200 bytes on the terminal.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/terminal_writer.h"

namespace {

using namespace mivora::platform;

// The list's text covers rows 3 to 20 and columns 2 to 75. The frame is drawn one cell outside
// that, on rows 2 and 21 and on columns 1 and 76.
constexpr int kListTop = 3;
constexpr int kListRows = 18;
constexpr int kListLeft = 2;
constexpr int kListWidth = 74;
// kItem and kCurrent are attributes only, so moving the highlight changes the attributes of two
// rows and no characters.
constexpr std::uint8_t kFrame = 0x1F;
constexpr std::uint8_t kItem = 0x17;
constexpr std::uint8_t kCurrent = 0x4F;

// Cells are stored row by row, so (x, y) is index y * kScreenColumns + x. Nothing here checks that
// x and y are inside the screen.
Cell& at(ScreenImage& s, int x, int y) { return s[static_cast<std::size_t>(y * kScreenColumns + x)]; }

// A desktop with a framed list of record lines in the colour scheme's
// style: double frame, blank-padded lines with box characters between fields.
ScreenImage listScreen() {
  ScreenImage s;
  // Every cell gets one fill value first. Row 0 and the framed list then overwrite their own
  // cells.
  s.fill({0xB0, 0x01});
  for (int x = 0; x < kScreenColumns; ++x) at(s, x, 0) = {' ', 0x30};
  for (int y = kListTop - 1; y <= kListTop + kListRows; ++y) {
    for (int x = kListLeft - 1; x <= kListLeft + kListWidth; ++x) {
      const bool edgeY = y == kListTop - 1 || y == kListTop + kListRows;
      const bool edgeX = x == kListLeft - 1 || x == kListLeft + kListWidth;
      // Corners count as top or bottom edge because edgeY is tested first, so the cell at (1, 2)
      // gets 0xCD rather than 0xBA.
      at(s, x, y) = {static_cast<std::uint8_t>(edgeY ? 0xCD : edgeX ? 0xBA : ' '), kFrame};
    }
  }
  for (int row = 0; row < kListRows; ++row) {
    const std::string text = "Person number " + std::to_string(row) + "\xB3 555-01" + std::to_string(row % 10) +
                             "\xB3 Some street " + std::to_string(row * 7) + "\xB3 Town";
    // Text shorter than kListWidth is padded with spaces, and longer text is cut at kListWidth.
    for (int i = 0; i < kListWidth; ++i) {
      at(s, kListLeft + i, kListTop + row) = {
          static_cast<std::uint8_t>(i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : ' '),
          kItem};
    }
  }
  return s;
}

void setRowAttr(ScreenImage& s, int row, std::uint8_t attr) {
  for (int i = 0; i < kListWidth; ++i) at(s, kListLeft + i, kListTop + row).attr = attr;
}

void MoveHighlightInList(benchmark::State& state) {
  TerminalWriter writer(WriterCapabilities{ColourDepth::Sixteen, true, CursorStyleControl::Decscusr}, utf8Glyphs());
  ScreenImage screen = listScreen();
  std::string out;
  // This first render runs before the timed loop, so each timed frame counts only the bytes for
  // what changed since the previous render.
  writer.render(screen, -1, -1, CursorShape::Underline, out);
  int current = 0;
  std::size_t bytes = 0;
  std::size_t most = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    // Each frame puts the old row back to kItem and highlights the next row, wrapping from row 17
    // to row 0.
    setRowAttr(screen, current, kItem);
    current = (current + 1) % kListRows;
    setRowAttr(screen, current, kCurrent);
    out.clear();
    writer.render(screen, -1, -1, CursorShape::Underline, out);
    benchmark::DoNotOptimize(out.data());
    bytes += out.size();
    most = std::max(most, out.size());
    ++frames;
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
  state.counters["most_bytes"] = static_cast<double>(most);
}
BENCHMARK(MoveHighlightInList);

void FullRepaint(benchmark::State& state) {
  TerminalWriter writer(WriterCapabilities{ColourDepth::Sixteen, true, CursorStyleControl::Decscusr}, utf8Glyphs());
  const ScreenImage screen = listScreen();
  std::string out;
  for (auto _ : state) {
    // Each frame starts with invalidate, and bytes_per_frame reports the size of the last frame
    // only.
    writer.invalidate();
    out.clear();
    writer.render(screen, -1, -1, CursorShape::Underline, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_frame"] = static_cast<double>(out.size());
}
BENCHMARK(FullRepaint);

}  // namespace
