#include "platform/terminal_writer.h"

#include <algorithm>
#include <utility>

namespace mivora::platform {

namespace {

// The BIOS numbers colours blue = 1, red = 4; ANSI red = 1, blue = 4.
constexpr std::int8_t ansiColour(int bios) {
  return static_cast<std::int8_t>((bios & 8) | ((bios & 1) << 2) | (bios & 2) | ((bios & 4) >> 2));
}

// SGR numbers.
constexpr int kSgrBold = 1;
constexpr int kSgrUnderline = 4;
constexpr int kSgrReverse = 7;
constexpr int kSgrNormalIntensity = 22;
constexpr int kSgrNoUnderline = 24;
constexpr int kSgrNoReverse = 27;
constexpr int kSgrForeground = 30;
constexpr int kSgrDefaultForeground = 39;
constexpr int kSgrBackground = 40;
constexpr int kSgrDefaultBackground = 49;
constexpr int kSgrBrightForeground = 90;
constexpr int kSgrBrightBackground = 100;

// Cursor shapes by CursorShape value (Saved, Underline, HalfBlock, Block).
// DECSCUSR: 0 the terminal's default, 1 blinking block, 3 blinking
// underline, 5 blinking bar (the half block has no terminal form; the bar
// keeps it apart from the other two).  Linux console: 0 default,
// 2 underline, 4 lower half, 6 full block.
constexpr int kDecscusrShapes[] = {0, 3, 5, 1};
constexpr int kLinuxCursorSizes[] = {0, 2, 4, 6};

// A few bytes of rewritten cells are cheaper than a cursor move; this is
// about what a colour change costs.
constexpr std::size_t kPenChangeCost = 8;

void appendNumber(std::string& out, int n) {
  char buf[12];
  int len = 0;
  do {
    buf[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out.push_back(buf[--len]);
}

std::size_t digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

}  // namespace

TerminalWriter::TerminalWriter(WriterCapabilities caps, GlyphTable glyphs) : caps_(caps), glyphs_(std::move(glyphs)) {}

void TerminalWriter::setTerminalSize(int columns, int rows) {
  if (columns == columns_ && rows == rows_) return;
  columns_ = columns;
  rows_ = rows;
  invalidate();
}

void TerminalWriter::setSurround(std::uint8_t attribute) {
  if (attribute == surround_) return;
  surround_ = attribute;
  surroundValid_ = false;
}

void TerminalWriter::invalidate() {
  lastValid_ = false;
  surroundValid_ = false;
  penKnown_ = false;
  cursorKnown_ = false;
  cursorVisible_ = -1;
  cursorShape_ = -1;
}

TerminalWriter::Pen TerminalWriter::penFor(std::uint8_t attribute) const {
  const int fg = attribute & 0x0F;
  const int bg = attribute >> 4;
  Pen pen;
  switch (caps_.colours) {
    case ColourDepth::Sixteen:
      pen.fg = ansiColour(fg);
      pen.bg = ansiColour(bg);
      break;
    case ColourDepth::Eight:
      pen.fg = ansiColour(fg & 7);
      pen.bg = ansiColour(bg & 7);
      pen.bold = (fg & 8) != 0;
      break;
    case ColourDepth::Monochrome:
      // As a monochrome adapter shows attributes: black on light grey is
      // reverse video, blue foreground is underlined, intensity is bold.
      if ((bg & 7) == 7 && (fg & 7) == 0) {
        pen.reverse = true;
        pen.bold = ((fg | bg) & 8) != 0;
      } else {
        pen.underline = (fg & 7) == 1;
        pen.bold = (fg & 8) != 0;
      }
      break;
  }
  return pen;
}

const std::string& TerminalWriter::glyphFor(Cell cell) const {
  // Black on black is invisible on a monochrome adapter whatever the colours
  // the terminal would choose.
  if (caps_.colours == ColourDepth::Monochrome && (cell.attr & 0x07) == 0 && (cell.attr & 0x70) != 0x70) {
    return blank_;
  }
  return glyphs_[cell.ch];
}

void TerminalWriter::setPen(const Pen& pen, std::string& out) {
  if (penKnown_ && pen == pen_) return;
  out += "\x1b[";
  bool first = true;
  auto param = [&](int n) {
    if (!first) out.push_back(';');
    first = false;
    appendNumber(out, n);
  };
  Pen from = pen_;
  if (!penKnown_) {
    param(0);
    from = Pen{};
  }
  if (from.bold != pen.bold) param(pen.bold ? kSgrBold : kSgrNormalIntensity);
  if (from.underline != pen.underline) param(pen.underline ? kSgrUnderline : kSgrNoUnderline);
  if (from.reverse != pen.reverse) param(pen.reverse ? kSgrReverse : kSgrNoReverse);
  if (from.fg != pen.fg) {
    param(pen.fg < 0    ? kSgrDefaultForeground
          : pen.fg < 8 ? kSgrForeground + pen.fg
                       : kSgrBrightForeground + pen.fg - 8);
  }
  if (from.bg != pen.bg) {
    param(pen.bg < 0    ? kSgrDefaultBackground
          : pen.bg < 8 ? kSgrBackground + pen.bg
                       : kSgrBrightBackground + pen.bg - 8);
  }
  out.push_back('m');
  pen_ = pen;
  penKnown_ = true;
}

void TerminalWriter::moveTo(int x, int y, std::string& out) {
  if (cursorKnown_ && cursorY_ == y && cursorX_ == x) return;
  if (cursorKnown_ && cursorY_ == y && x > cursorX_ && digits(x - cursorX_) <= digits(x + 1)) {
    out += "\x1b[";  // forward on the same row (CUF)
    if (x - cursorX_ > 1) appendNumber(out, x - cursorX_);
    out.push_back('C');
  } else if (cursorKnown_ && cursorY_ == y) {
    out += "\x1b[";  // column on the same row (CHA)
    if (x > 0) appendNumber(out, x + 1);
    out.push_back('G');
  } else {
    out += "\x1b[";  // row and column (CUP)
    if (y > 0 || x > 0) appendNumber(out, y + 1);
    if (x > 0) {
      out.push_back(';');
      appendNumber(out, x + 1);
    }
    out.push_back('H');
  }
  cursorX_ = x;
  cursorY_ = y;
  cursorKnown_ = true;
}

void TerminalWriter::writeCell(int x, int y, Cell cell, std::string& out) {
  moveTo(x, y, out);
  setPen(penFor(cell.attr), out);
  out += glyphFor(cell);
  last_[static_cast<std::size_t>(y * kScreenColumns + x)] = cell;
  // After the terminal's last column the cursor waits to wrap: its place is
  // not to be relied on.
  cursorX_ = x + 1;
  if (cursorX_ >= columns_) cursorKnown_ = false;
}

void TerminalWriter::renderRow(const ScreenImage& screen, int y, std::string& out) {
  const Cell* row = &screen[static_cast<std::size_t>(y * kScreenColumns)];
  const Cell* old = &last_[static_cast<std::size_t>(y * kScreenColumns)];
  auto changed = [&](int x) { return !lastValid_ || !(row[x] == old[x]); };

  int first = 0;
  while (first < kScreenColumns && !changed(first)) ++first;
  if (first == kScreenColumns) return;
  int lastChanged = kScreenColumns - 1;
  while (!changed(lastChanged)) --lastChanged;

  int x = first;
  while (x <= lastChanged) {
    if (changed(x)) {
      writeCell(x, y, row[x], out);
      ++x;
      continue;
    }
    // A run of unchanged cells between changed ones: rewrite it when that is
    // no dearer than moving the cursor past it.
    int end = x;
    while (end <= lastChanged && !changed(end)) ++end;
    std::size_t rewrite = 0;
    Pen pen = pen_;
    for (int i = x; i < end; ++i) {
      const Pen cellPen = penFor(row[i].attr);
      if (!(cellPen == pen)) rewrite += kPenChangeCost;
      pen = cellPen;
      rewrite += glyphFor(row[i]).size();
    }
    const std::size_t move = 3 + digits(end - x);
    if (rewrite <= move) {
      for (int i = x; i < end; ++i) writeCell(i, y, row[i], out);
    }
    x = end;
  }
}

void TerminalWriter::renderSurround(std::string& out) {
  surroundValid_ = true;
  if (columns_ <= kScreenColumns && rows_ <= kScreenRows) return;
  setPen(penFor(surround_), out);
  // Right of the screen, then below it.
  if (columns_ > kScreenColumns) {
    for (int y = 0; y < kScreenRows; ++y) {
      moveTo(kScreenColumns, y, out);
      if (caps_.backColourErase) {
        out += "\x1b[K";
      } else {
        out.append(static_cast<std::size_t>(columns_ - kScreenColumns), ' ');
        cursorKnown_ = false;
      }
    }
  }
  if (rows_ > kScreenRows) {
    if (caps_.backColourErase) {
      moveTo(0, kScreenRows, out);
      out += "\x1b[J";
    } else {
      for (int y = kScreenRows; y < rows_; ++y) {
        moveTo(0, y, out);
        out.append(static_cast<std::size_t>(columns_), ' ');
        cursorKnown_ = false;
      }
    }
  }
}

void TerminalWriter::renderCursor(int x, int y, CursorShape shape, std::string& out) {
  const bool visible = x >= 0 && x < kScreenColumns && y >= 0 && y < kScreenRows;
  if (!visible) {
    if (cursorVisible_ != 0) out += "\x1b[?25l";
    cursorVisible_ = 0;
    return;
  }
  moveTo(x, y, out);
  const int kind = static_cast<int>(shape) & 3;
  if (cursorShape_ != kind) {
    if (caps_.cursorStyle == CursorStyleControl::Decscusr) {
      out += "\x1b[";
      appendNumber(out, kDecscusrShapes[kind]);
      out += " q";
    } else if (caps_.cursorStyle == CursorStyleControl::LinuxConsole) {
      out += "\x1b[?";
      appendNumber(out, kLinuxCursorSizes[kind]);
      out += "c";
    }
    cursorShape_ = kind;
  }
  if (cursorVisible_ != 1) out += "\x1b[?25h";
  cursorVisible_ = 1;
}

void TerminalWriter::render(const ScreenImage& screen, int cursorX, int cursorY, CursorShape shape,
                            std::string& out) {
  for (int y = 0; y < kScreenRows; ++y) renderRow(screen, y, out);
  lastValid_ = true;
  if (!surroundValid_) renderSurround(out);
  renderCursor(cursorX, cursorY, shape, out);
}

std::string_view tooSmallLine(int columns) {
  // The last column is left free: a character there may wrap the line on
  // some terminals.
  for (std::string_view form : kTooSmallForms) {
    if (static_cast<int>(form.size()) < columns) return form;
  }
  return {};
}

void TerminalWriter::renderTooSmall(std::string& out) {
  invalidate();
  out += "\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
  out += tooSmallLine(columns_);
  pen_ = Pen{};
  penKnown_ = true;
  cursorVisible_ = 0;
}

}  // namespace mivora::platform
