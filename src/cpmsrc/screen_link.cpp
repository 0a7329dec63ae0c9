// The paint pass's two needs of the screen copy: the desktop pattern under
// all windows, and handing the finished copy to the console.
#include "cpmsrc/rud_state.h"
#include "platform/console.h"

namespace mivora::rud::detail {

namespace {

constexpr std::uint8_t kDesktopCharacter = 0xB0;
constexpr std::uint8_t kDesktopAttribute = 0x07;

platform::ScreenImage& image() {
  static platform::ScreenImage screen{};
  return screen;
}

}  // namespace

void fillDesktopPattern(const Rect& r) {
  for (int y = r.y; y <= r.y + r.yExtent; ++y) {
    for (int x = r.x; x <= r.x + r.xExtent; ++x) {
      if (x < 0 || y < 0 || x >= platform::kScreenColumns || y >= platform::kScreenRows) continue;
      image()[static_cast<std::size_t>(y * platform::kScreenColumns + x)] = {kDesktopCharacter, kDesktopAttribute};
    }
  }
}

void presentToDisplay(const Rect&) {
  if (platform::Console* console = state().console) {
    console->present(image(), -1, -1, platform::CursorShape::Underline);
  }
}

}  // namespace mivora::rud::detail
