#pragma once
// A small terminal emulator for tests: it understands the subset of control
// sequences the terminal writer sends (cursor moves, SGR, erase, cursor
// visibility and shape) and records anything else as an error, so that a
// test can replay the writer's bytes and compare the screen it would show.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mivora::testing {

struct EmulatedCell {
  char32_t ch = U' ';
  int fg = -1;  // SGR colour 0-15, -1 default
  int bg = -1;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
};

class TerminalEmulator {
 public:
  TerminalEmulator(int columns, int rows);

  void feed(std::string_view bytes);

  const EmulatedCell& at(int x, int y) const { return cells_[static_cast<std::size_t>(y * columns_ + x)]; }
  // The text of one row (UTF-8).
  std::string rowText(int y) const;
  int cursorX() const { return x_; }
  int cursorY() const { return y_; }
  bool cursorVisible() const { return cursorVisible_; }
  int cursorStyle() const { return cursorStyle_; }  // last DECSCUSR or Linux cursor value, -1 none
  int bells() const { return bells_; }
  // Sequences the emulator did not understand.
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  void put(char32_t c);
  void csi(std::string_view params, char final);
  void sgr(const std::vector<int>& params);
  void erase(int fromX, int fromY, int toX, int toY);

  int columns_;
  int rows_;
  std::vector<EmulatedCell> cells_;
  EmulatedCell pen_;
  int x_ = 0;
  int y_ = 0;
  bool wrapPending_ = false;
  bool cursorVisible_ = true;
  int cursorStyle_ = -1;
  int bells_ = 0;
  std::string pending_;
  std::vector<std::string> errors_;
};

}  // namespace mivora::testing
