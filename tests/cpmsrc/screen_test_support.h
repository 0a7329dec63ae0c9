#pragma once
// A console that records what the screen sends it, and helpers that read the
// off-screen copy as text, for the screen, keyboard and mouse tests.
#include <string>
#include <vector>

#include "cpmsrc/colour_scheme.h"
#include "cpmsrc/display_settings.h"
#include "cpmsrc/screen.h"
#include "platform/console.h"

namespace mivora::rud::screentest {

class RecordingConsole final : public platform::Console {
 public:
  bool start() override { return true; }
  void stop() override {}
  void suspend() override {}
  void resume() override {}
  void present(const platform::ScreenImage& image, int cursorX, int cursorY, platform::CursorShape shape) override {
    shown = image;
    shownCursor = Point{static_cast<std::int16_t>(cursorX), static_cast<std::int16_t>(cursorY)};
    shownShape = shape;
    ++presents;
  }
  void waitForInput(std::int64_t, std::vector<platform::InputEvent>&) override {}
  std::uint8_t shiftFlags() const override { return 0; }
  void setDesktopPattern(platform::Cell pattern) override { desktop = pattern; }
  void beep(int durationMs) override { beeps.push_back(durationMs); }
  bool hasMouse() const override { return true; }
  bool isMonochrome() const override { return monochrome; }

  bool monochrome = false;
  platform::ScreenImage shown{};
  Point shownCursor{-1, -1};
  platform::CursorShape shownShape = platform::CursorShape::Saved;
  platform::Cell desktop{};
  int presents = 0;
  std::vector<int> beeps;
};

// The characters of row y from column x, count cells, of an image.
inline std::string rowText(const platform::ScreenImage& image, int y, int x = 0, int count = platform::kScreenColumns) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += static_cast<char>(image[static_cast<std::size_t>(y * platform::kScreenColumns + x + i)].ch);
  }
  return out;
}
inline std::string rowText(int y, int x = 0, int count = platform::kScreenColumns) {
  return rowText(screen().shadow, y, x, count);
}

inline platform::Cell cellOf(int x, int y) {
  return screen().shadow[static_cast<std::size_t>(y * platform::kScreenColumns + x)];
}

// Fills the off-screen copy with one cell, so that untouched cells show.
inline void fillScreen(std::uint8_t ch, std::uint8_t attr) { screen().shadow.fill(platform::Cell{ch, attr}); }

// A fresh screen and display settings, without a console.
inline void resetScreen() {
  screen().reset();
  displaySettings().reset();
}

}  // namespace mivora::rud::screentest
