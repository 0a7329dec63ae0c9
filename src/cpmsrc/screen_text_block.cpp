// drawTextBlock: a text broken into the lines of a rectangle and aligned.
#include <algorithm>
#include <string>

#include "cpmsrc/screen_draw.h"

namespace mivora::rud {

namespace {

struct Line {
  std::size_t begin = 0;
  std::size_t length = 0;  // characters drawn, a line-ending newline included
  std::size_t next = 0;    // where the next line starts
};

bool isBlank(char c) { return c == ' '; }
// Characters that show as blanks.
bool showsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  return pos;
}

// The next line of a word-wrapped text from pos, for a rect whose x extent is w:
// a line holds up to w + 1 characters.
Line nextWrappedLine(std::string_view text, std::size_t pos, std::size_t w) {
  const std::string_view rest = text.substr(pos);
  const std::size_t fit = std::min(w + 1, rest.size());
  if (const std::size_t newline = rest.substr(0, fit).find('\n'); newline != std::string_view::npos) {
    return Line{pos, newline + 1, pos + newline + 1};
  }
  if (rest.size() <= w) return Line{pos, rest.size(), text.size()};
  if (rest.size() > w + 1 && isBlank(rest[w + 1])) {
    return Line{pos, w + 1, skipBlanks(text, pos + w + 1)};
  }
  const std::size_t lastBlank = rest.substr(0, w + 1).find_last_of(' ');
  if (lastBlank != std::string_view::npos && lastBlank > 0) {
    return Line{pos, lastBlank, skipBlanks(text, pos + lastBlank)};
  }
  // A word longer than the line is cut.
  const std::size_t cut = std::max<std::size_t>(w, 1);
  return Line{pos, cut, pos + cut};
}

Line nextPlainLine(std::string_view text, std::size_t pos, std::size_t w) {
  const std::size_t length = std::min(w, text.size() - pos);
  return Line{pos, length, pos + length};
}

// The text without its '~' marks: the marked character is drawn like the others.
std::string withoutHotMarks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '~') {
      if (++i >= text.size()) break;
    }
    out += text[i];
  }
  return out;
}

void drawLine(std::string_view line, const Rect& rect, int y, std::uint8_t attr, std::uint32_t style) {
  const int w = rect.xExtent;
  std::string_view shown = line;
  if (style & (TEXT_RIGHT | TEXT_CENTRE)) {
    // Aligned lines are measured without the blanks at their end.
    while (!shown.empty() && showsBlank(shown.back())) shown.remove_suffix(1);
  }
  int x = rect.x;
  if (style & TEXT_RIGHT) {
    x = rect.x + w + 1 - static_cast<int>(shown.size());
  } else if (style & TEXT_CENTRE) {
    x = rect.x + (w - static_cast<int>(shown.size())) / 2;
  }
  ScreenDescription& s = screen();
  for (const char c : shown) {
    const int at = x++;
    if (at < 0 || at >= s.columns || y < 0 || y >= s.rows) continue;
    platform::Cell& cell = s.shadow[static_cast<std::size_t>(y * s.columns + at)];
    if (style & TEXT_CHARS_ONLY) {
      if (c == '\t' || c == '\n' || c == '\r') continue;
      cell.ch = static_cast<std::uint8_t>(c);
    } else {
      cell = platform::Cell{showsBlank(c) ? std::uint8_t{' '} : static_cast<std::uint8_t>(c), attr};
    }
  }
}

}  // namespace

void drawTextBlock(std::string_view text, const Rect& rect, std::uint8_t foreground, std::uint8_t background,
                   std::uint32_t style) {
  if (isEmptyRect(rect) || rect.xExtent < 0 || rect.yExtent < 0) return;
  std::string plain;
  if (style & TEXT_HOT_KEYS) {
    plain = withoutHotMarks(text);
    text = plain;
  }
  const auto attr = static_cast<std::uint8_t>((background & 0x0F) << 4 | (foreground & 0x0F));
  const auto w = static_cast<std::size_t>(rect.xExtent);
  std::size_t pos = 0;
  for (int row = 0; row <= rect.yExtent && pos < text.size(); ++row) {
    const Line line = (style & TEXT_WORD_WRAP) ? nextWrappedLine(text, pos, w) : nextPlainLine(text, pos, w);
    drawLine(text.substr(line.begin, line.length), rect, rect.y + row, attr, style);
    pos = line.next;
  }
}

}  // namespace mivora::rud
