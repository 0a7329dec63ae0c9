// consoledemo: the terminal console on its own.  Up/Down or a click choose an
// item, typed characters collect on a line, Esc ends.  Every event is shown
// on the status line, so a test (or a person) can see what the terminal sent.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/terminal_console.h"

namespace {

using namespace mivora::platform;

// The list fills rows kListY..kListY+kItems-1 and columns kListX..kListX+kListWidth-1. The frame
// is drawn one cell outside it on every side, and mouse clicks are tested against the same bounds.
constexpr int kItems = 10;
constexpr int kListX = 22;
constexpr int kListY = 5;
constexpr int kListWidth = 36;
constexpr Cell kDesktop = {0xB0, 0x13};
constexpr std::uint8_t kTitleAttr = 0x70;
constexpr std::uint8_t kFrameAttr = 0x1F;
constexpr std::uint8_t kItemAttr = 0x1F;
constexpr std::uint8_t kCurrentAttr = 0x4F;
constexpr std::uint8_t kTypedAttr = 0x0E;
constexpr std::uint8_t kStatusAttr = 0x30;
// Key values carry a character in their low byte, which is how handle collects typed text.
constexpr std::uint16_t kUp = 0x4800;
constexpr std::uint16_t kDown = 0x5000;
constexpr std::uint16_t kEsc = 0x011B;
constexpr std::uint16_t kBackspace = 0x0E08;

class Demo {
 public:
  explicit Demo(Console& console) : console_(console) {}

  // Runs until Esc; returns the item chosen last.
  int run() {
    console_.setDesktopPattern(kDesktop);
    bool running = true;
    std::vector<InputEvent> events;
    while (running) {
      draw();
      events.clear();
      // Blocks with no timeout and may return several events; the screen is redrawn once after the
      // whole batch.
      console_.waitForInput(-1, events);
      // Once handle returns false, the short-circuit skips the rest of the batch.
      for (const InputEvent& e : events) running = running && handle(e);
    }
    return current_;
  }

 private:
  bool handle(const InputEvent& e) {
    char text[64];
    switch (e.kind) {
      case InputEvent::Kind::Key:
        std::snprintf(text, sizeof text, "key %04X shift %02X", e.key, e.shift);
        last_ = text;
        if (e.key == kEsc) return false;
        if (e.key == kUp && current_ > 0) --current_;
        if (e.key == kDown && current_ < kItems - 1) ++current_;
        if (e.key == kBackspace && !typed_.empty()) typed_.pop_back();
        // Esc has already returned above. Any other key whose low byte is printable is appended,
        // up to 40 characters.
        if ((e.key & 0xFF) >= 0x20 && (e.key & 0xFF) != 0x7F && typed_.size() < 40) {
          typed_.push_back(static_cast<char>(e.key & 0xFF));
        }
        break;
      case InputEvent::Kind::Mouse:
        std::snprintf(text, sizeof text, "mouse %d,%d events %02X buttons %X", e.x, e.y, e.events, e.buttons);
        last_ = text;
        // A left press inside the list selects the row under it; for example, y = kListY + 3
        // selects the fourth item.
        if ((e.events & kMouseLeftDown) && e.x >= kListX && e.x < kListX + kListWidth && e.y >= kListY &&
            e.y < kListY + kItems) {
          current_ = e.y - kListY;
        }
        break;
      case InputEvent::Kind::Break:
        last_ = "break";
        break;
      // End stops the loop the same way Esc does.
      case InputEvent::Kind::End:
        return false;
      case InputEvent::Kind::Resize:
        last_ = "resize";
        break;
    }
    return true;
  }

  // Writes one byte per cell. It clips only at the right edge, and y is used as given.
  void put(int x, int y, const std::string& s, std::uint8_t attr) {
    for (std::size_t i = 0; i < s.size() && x + static_cast<int>(i) < kScreenColumns; ++i) {
      screen_[static_cast<std::size_t>(y * kScreenColumns + x) + i] = {static_cast<std::uint8_t>(s[i]), attr};
    }
  }

  void draw() {
    // Rebuilds the whole image on every call, so nothing from an earlier frame remains.
    screen_.fill(kDesktop);
    put(0, 0, std::string(kScreenColumns, ' '), kTitleAttr);
    put(2, 0, "Mivora console demo", kTitleAttr);
    const std::string horizontal(kListWidth, '\xCD');
    put(kListX - 1, kListY - 1, "\xC9" + horizontal + "\xBB", kFrameAttr);
    put(kListX - 1, kListY + kItems, "\xC8" + horizontal + "\xBC", kFrameAttr);
    for (int i = 0; i < kItems; ++i) {
      std::string line = " Item " + std::to_string(i + 1);
      line.resize(kListWidth, ' ');
      put(kListX - 1, kListY + i, "\xBA", kFrameAttr);
      put(kListX, kListY + i, line, i == current_ ? kCurrentAttr : kItemAttr);
      put(kListX + kListWidth, kListY + i, "\xBA", kFrameAttr);
    }
    const std::string typedLine = "Typed: " + typed_;
    // Blanks the row first, so a shorter line after Backspace leaves no leftover characters.
    put(kListX, kListY + kItems + 2, std::string(kListWidth, ' '), kTypedAttr);
    put(kListX, kListY + kItems + 2, typedLine, kTypedAttr);
    std::string status = " Current: Item " + std::to_string(current_ + 1) + " | Last: " + last_;
    status.resize(kScreenColumns, ' ');
    put(0, kScreenRows - 1, status, kStatusAttr);
    // The cursor sits right after the typed text; with "ab" typed it is at column kListX + 9.
    console_.present(screen_, kListX + static_cast<int>(typedLine.size()), kListY + kItems + 2,
                     CursorShape::Underline);
  }

  Console& console_;
  ScreenImage screen_{};
  int current_ = 0;
  std::string typed_;
  std::string last_ = "nothing yet";
};

}  // namespace

int main() {
  TerminalConsole console;
  // On failure the program exits without calling stop.
  if (!console.start()) {
    std::fprintf(stderr, "consoledemo: this terminal cannot be used\n");
    return 1;
  }
  const int chosen = Demo(console).run();
  console.stop();
  // The item is reported 1-based, after the terminal has been restored by stop.
  std::printf("consoledemo: item %d chosen\n", chosen + 1);
  return 0;
}
