/*
 * Replays a byte stream onto a grid of cells the way a terminal would, so a test can inspect the
 * screen it produces. feed keeps the bytes in pending_ and sends UTF-8 text to put, handles CR, LF
 * and BEL itself, and passes ESC [ sequences to csi, which hands SGR parameters to sgr and
 * clearing requests to erase. The cursor (x_, y_), the pen and the deferred-wrap flag are shared
 * by all of these. Anything not understood is added to errors_ as text. A sequence or character
 * cut off at the end of one feed stays in pending_ until a later call completes it.
 */
#include "support/terminal_emulator.h"

#include <algorithm>

namespace mivora::testing {

namespace {

// Picks the byte count from the code point's range: one below 0x80, two below 0x800, three below
// 0x10000, else four. For example, U+00E9 gives 0xC3 0xA9 (0xC0|3, then 0x80|0x29).
void appendUtf8(std::string& out, char32_t c) {
  auto put = [&out](unsigned v) { out.push_back(static_cast<char>(v)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

}  // namespace

// Every cell starts as a blank with default colours. columns * rows is multiplied in int before
// the cast to size.
TerminalEmulator::TerminalEmulator(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

std::string TerminalEmulator::rowText(int y) const {
  std::string s;
  // Emits every column, so trailing blanks are kept and each row yields exactly columns_
  // characters.
  for (int x = 0; x < columns_; ++x) appendUtf8(s, at(x, y).ch);
  return s;
}

void TerminalEmulator::feed(std::string_view bytes) {
  // Appending first lets a sequence split across two calls be parsed whole once its remainder
  // arrives.
  pending_.append(bytes);
  std::size_t i = 0;
  while (i < pending_.size()) {
    const auto b = static_cast<unsigned char>(pending_[i]);
    if (b == 0x1B) {
      // A lone ESC at the end waits for the next feed.
      if (i + 1 >= pending_.size()) break;
      // Only CSI is supported here; any other ESC pair is consumed as two bytes and logged.
      if (pending_[i + 1] != '[') {
        errors_.push_back("ESC " + std::string(1, pending_[i + 1]));
        i += 2;
        continue;
      }
      // Scans to the final byte, the first in 0x40..0x7E. Bytes before it, such as '?' or ' ',
      // become the parameter text.
      std::size_t j = i + 2;
      while (j < pending_.size() && !(pending_[j] >= 0x40 && pending_[j] <= 0x7E)) ++j;
      // An unterminated CSI stays in pending_.
      if (j >= pending_.size()) break;
      csi(std::string_view(pending_).substr(i + 2, j - i - 2), pending_[j]);
      i = j + 1;
    } else if (b == '\r') {
      x_ = 0;
      wrapPending_ = false;
      ++i;
    } else if (b == '\n') {
      // LF only moves down and never scrolls; on the bottom row the cursor stays where it is.
      y_ = std::min(y_ + 1, rows_ - 1);
      wrapPending_ = false;
      ++i;
    } else if (b == 0x07) {
      ++bells_;
      ++i;
    } else if (b < 0x20 || b == 0x7F) {
      errors_.push_back("control " + std::to_string(b));
      ++i;
    } else {
      // The length comes from the lead byte alone. For example, 0xE2 gives 3, so the lead keeps
      // its low four bits and each of two continuation bytes shifts in six more.
      std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      // A character cut off at the end of this feed waits for its remaining bytes.
      if (i + length > pending_.size()) break;
      char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
      for (std::size_t k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(pending_[i + k]) & 0x3F);
      put(c);
      i += length;
    }
  }
  // Drops only what was consumed, so an incomplete tail survives.
  pending_.erase(0, i);
}

// Wraps lazily. Writing in the last column leaves the cursor there and sets wrapPending_; only the
// next printable character moves to column 0 of the next row. On the bottom row that move goes to
// column 0 of the same row instead of scrolling.
void TerminalEmulator::put(char32_t c) {
  if (wrapPending_) {
    x_ = 0;
    if (y_ < rows_ - 1) ++y_;
    wrapPending_ = false;
  }
  EmulatedCell cell = pen_;
  cell.ch = c;
  cells_[static_cast<std::size_t>(y_ * columns_ + x_)] = cell;
  if (x_ == columns_ - 1) {
    wrapPending_ = true;
  } else {
    ++x_;
  }
}

// Clears cells in reading order: the first row from fromX, the last row up to toX, and any rows
// between in full. With fromY == toY it clears fromX..toX on that one row.
void TerminalEmulator::erase(int fromX, int fromY, int toX, int toY) {
  // Erased cells take the current background (back colour erase).
  EmulatedCell blank;
  blank.bg = pen_.bg;
  for (int y = fromY; y <= toY; ++y) {
    const int x0 = y == fromY ? fromX : 0;
    const int x1 = y == toY ? toX : columns_ - 1;
    for (int x = x0; x <= x1; ++x) cells_[static_cast<std::size_t>(y * columns_ + x)] = blank;
  }
}

// Tries the private '?' forms first, then the cursor-style form ending in " q", then numeric
// parameters for cursor moves, erases and SGR. Whatever matches none of these is logged whole.
void TerminalEmulator::csi(std::string_view params, char final) {
  const std::string whole = "CSI " + std::string(params) + final;
  // "?25h" and "?25l" set cursor visibility, and "?<n>c" stores n as the cursor style.
  if (!params.empty() && params[0] == '?') {
    if (params == "?25") {
      if (final == 'h' || final == 'l') {
        cursorVisible_ = final == 'h';
        return;
      }
    }
    if (final == 'c') {
      cursorStyle_ = std::stoi(std::string(params.substr(1)));
      return;
    }
    errors_.push_back(whole);
    return;
  }
  // For example, "2 q" arrives as params "2 " with final 'q' and sets the style to 2.
  if (final == 'q' && !params.empty() && params.back() == ' ') {
    cursorStyle_ = std::stoi(std::string(params.substr(0, params.size() - 1)));
    return;
  }
  // Splits on ';'. An empty part becomes -1, so "1;;5" gives {1, -1, 5} and empty params give
  // {-1}. Any non-digit logs the sequence and stops.
  std::vector<int> n;
  {
    std::size_t start = 0;
    for (;;) {
      const std::size_t semi = params.find(';', start);
      const std::string_view part = params.substr(start, semi == std::string_view::npos ? semi : semi - start);
      if (part.find_first_not_of("0123456789") != std::string_view::npos) {
        errors_.push_back(whole);
        return;
      }
      n.push_back(part.empty() ? -1 : std::stoi(std::string(part)));
      if (semi == std::string_view::npos) break;
      start = semi + 1;
    }
  }
  // Missing, empty or zero parameters take the fallback. For example, a bare "H" moves to row 1,
  // column 1, which is (0,0).
  auto arg = [&](std::size_t i, int fallback) { return i < n.size() && n[i] > 0 ? n[i] : fallback; };
  // Every CSI that reaches this point cancels a pending wrap, even one that is later logged as
  // unknown.
  wrapPending_ = false;
  switch (final) {
    case 'H':
      // Row and column are 1-based and clamped to the screen.
      y_ = std::clamp(arg(0, 1) - 1, 0, rows_ - 1);
      x_ = std::clamp(arg(1, 1) - 1, 0, columns_ - 1);
      return;
    case 'G':
      x_ = std::clamp(arg(0, 1) - 1, 0, columns_ - 1);
      return;
    case 'C':
      x_ = std::min(x_ + arg(0, 1), columns_ - 1);
      return;
    case 'D':
      x_ = std::max(x_ - arg(0, 1), 0);
      return;
    case 'K':
      // Only mode 0, cursor to line end, is handled; other modes fall through to the error log.
      if (arg(0, 0) == 0) {
        erase(x_, y_, columns_ - 1, y_);
        return;
      }
      break;
    case 'J':
      // Mode 0 clears from the cursor to the end of the screen and mode 2 clears everything. The
      // cursor does not move.
      if (arg(0, 0) == 0) {
        erase(x_, y_, columns_ - 1, rows_ - 1);
        return;
      }
      if (arg(0, 0) == 2) {
        erase(0, 0, columns_ - 1, rows_ - 1);
        return;
      }
      break;
    case 'm':
      sgr(n);
      return;
    default:
      break;
  }
  errors_.push_back(whole);
}

// Applies parameters in order, and 0 or an empty one (-1) resets the pen. 30-37 and 40-47 map to
// colours 0-7, while 90-97 and 100-107 map to 8-15; for example, 94 gives fg 12.
void TerminalEmulator::sgr(const std::vector<int>& params) {
  for (int p : params) {
    if (p <= 0) {
      pen_ = EmulatedCell{};
    } else if (p == 1) {
      pen_.bold = true;
    } else if (p == 4) {
      pen_.underline = true;
    } else if (p == 7) {
      pen_.reverse = true;
    } else if (p == 22) {
      pen_.bold = false;
    } else if (p == 24) {
      pen_.underline = false;
    } else if (p == 27) {
      pen_.reverse = false;
    } else if (p >= 30 && p <= 37) {
      pen_.fg = p - 30;
    } else if (p == 39) {
      pen_.fg = -1;
    } else if (p >= 40 && p <= 47) {
      pen_.bg = p - 40;
    } else if (p == 49) {
      pen_.bg = -1;
    } else if (p >= 90 && p <= 97) {
      pen_.fg = p - 90 + 8;
    } else if (p >= 100 && p <= 107) {
      pen_.bg = p - 100 + 8;
    } else {
      errors_.push_back("SGR " + std::to_string(p));
    }
  }
}

}  // namespace mivora::testing
