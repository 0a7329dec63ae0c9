#pragma once
// Turns screen images into the bytes that bring a terminal from the last
// image sent to the new one: only the cells that changed, cursor moves and
// colour changes only where needed.  Pure: it writes into a string and
// remembers what the terminal shows; the console sends the string.
#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/terminal_charset.h"

namespace mivora::platform {

enum class ColourDepth : std::uint8_t {
  Monochrome,  // no colour: attributes shown as a monochrome adapter shows them
  Eight,       // bright foregrounds become bold, bright backgrounds dark
  Sixteen,     // SGR 90-97 and 100-107 for the bright colours
};

// How the terminal's cursor shape is chosen.
enum class CursorStyleControl : std::uint8_t {
  None,
  Decscusr,      // CSI n SP q (xterm and most terminals since)
  LinuxConsole,  // CSI ? n c
};

struct WriterCapabilities {
  ColourDepth colours = ColourDepth::Sixteen;
  // Erasing fills with the current background colour (terminfo bce).
  bool backColourErase = false;
  CursorStyleControl cursorStyle = CursorStyleControl::Decscusr;
};

// The line shown while the terminal is smaller than the screen, and shorter
// forms of it for narrower terminals, longest first.
inline constexpr std::string_view kTooSmallMessage = "Please make this window at least 80 columns wide and 25 lines high.";
inline constexpr std::string_view kTooSmallForms[] = {
    kTooSmallMessage, "Please make this window at least 80x25.", "Make this window at least 80x25.",
    "Needs 80x25 or more.", "80x25"};
// The longest form that fits in columns; empty when none does (a line is
// never cut inside a word).
std::string_view tooSmallLine(int columns);

class TerminalWriter {
 public:
  TerminalWriter(WriterCapabilities caps, GlyphTable glyphs);

  // The terminal's size; a change means the next frame repaints everything.
  void setTerminalSize(int columns, int rows);
  bool fits() const { return columns_ >= kScreenColumns && rows_ >= kScreenRows; }
  // The attribute shown around the screen on a larger terminal.
  void setSurround(std::uint8_t attribute);
  // Forgets what the terminal shows: the next frame repaints everything.
  void invalidate();

  // Appends the bytes that show screen with the cursor at (cursorX, cursorY)
  // (hidden when outside the screen) in the given shape.
  void render(const ScreenImage& screen, int cursorX, int cursorY, CursorShape shape, std::string& out);
  // Appends the bytes that clear the terminal and show kTooSmallMessage.
  void renderTooSmall(std::string& out);

 private:
  struct Pen {
    std::int8_t fg = -1;  // ANSI colour 0-15, -1 the terminal's default
    std::int8_t bg = -1;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    friend bool operator==(const Pen&, const Pen&) = default;
  };

  Pen penFor(std::uint8_t attribute) const;
  const std::string& glyphFor(Cell cell) const;
  void setPen(const Pen& pen, std::string& out);
  void moveTo(int x, int y, std::string& out);
  void writeCell(int x, int y, Cell cell, std::string& out);
  void renderRow(const ScreenImage& screen, int y, std::string& out);
  void renderSurround(std::string& out);
  void renderCursor(int x, int y, CursorShape shape, std::string& out);

  WriterCapabilities caps_;
  GlyphTable glyphs_;
  std::string blank_ = " ";
  int columns_ = kScreenColumns;
  int rows_ = kScreenRows;
  std::uint8_t surround_ = 0x07;

  ScreenImage last_{};
  bool lastValid_ = false;
  bool surroundValid_ = false;
  Pen pen_;
  bool penKnown_ = false;
  int cursorX_ = 0;
  int cursorY_ = 0;
  bool cursorKnown_ = false;
  int cursorVisible_ = -1;  // -1 unknown
  int cursorShape_ = -1;    // -1 unknown
};

}  // namespace mivora::platform
