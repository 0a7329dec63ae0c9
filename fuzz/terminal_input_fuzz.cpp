// The terminal input decoder against any bytes a terminal (or a program
// pretending to be one) may send.  Besides not crashing: a write split
// anywhere decodes as the whole write does, mouse cells stay on the screen,
// and every event is one the window system knows.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_input.h"
#include "scratch_file.h"

namespace {

using namespace mivora;
using platform::InputEvent;

constexpr std::int64_t kStart = 1000;
constexpr std::uint8_t kKnownShiftFlags =
    platform::kShiftFlag | platform::kCtrlFlag | platform::kAltFlag | platform::kPastedFlag;

platform::InputDecoderOptions makeOptions(std::uint8_t flags) {
  platform::InputDecoderOptions options;
  options.utf8 = (flags & 1) == 0;
  options.linuxConsole = (flags & 2) != 0;
  // A Latin-1 terminal: its upper half as code page 437 where it has a form.
  for (int b = 0; b < 256; ++b)
    options.singleByteCharset[static_cast<std::size_t>(b)] =
        static_cast<std::int16_t>(b < 0x80 ? -1 : platform::cp437FromUnicode(static_cast<char32_t>(b)));
  return options;
}

// Made once: building the character table for every input slowed the run several times over.
const platform::InputDecoderOptions& optionsFrom(std::uint8_t flags) {
  static const platform::InputDecoderOptions kOptions[] = {makeOptions(0), makeOptions(1), makeOptions(2), makeOptions(3)};
  return kOptions[flags & 3];
}

void checkEvents(const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::Key:
        fuzz::check((e.shift & ~kKnownShiftFlags) == 0, "a key carried unknown shift flags");
        break;
      case InputEvent::Kind::Mouse:
        fuzz::check(e.x >= 0 && e.x < platform::kScreenColumns && e.y >= 0 && e.y < platform::kScreenRows,
                    "a mouse event lay off the screen");
        fuzz::check((e.buttons & ~7) == 0, "a mouse event held unknown buttons");
        break;
      case InputEvent::Kind::Break:
        break;
      case InputEvent::Kind::Resize:
        fuzz::fail("the decoder made up a resize");
        break;
      case InputEvent::Kind::End:
        fuzz::fail("the decoder made up an end request");
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return -1;
  const std::uint8_t flags = data[0];
  // Chunks of 1 to 16 bytes for the split write.
  const std::size_t chunk = (data[1] & 0x0F) + 1u;
  std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

  std::vector<InputEvent> whole;
  platform::TerminalInputDecoder wholeDecoder(optionsFrom(flags));
  wholeDecoder.feed(bytes, kStart, whole);
  wholeDecoder.expire(kStart + platform::kLoneEscapeMs, whole);
  fuzz::check(wholeDecoder.deadline() == -1, "something still waited after its deadline");
  checkEvents(whole);

  std::vector<InputEvent> split;
  platform::TerminalInputDecoder splitDecoder(optionsFrom(flags));
  for (std::size_t at = 0; at < bytes.size(); at += chunk) splitDecoder.feed(bytes.substr(at, chunk), kStart, split);
  splitDecoder.expire(kStart + platform::kLoneEscapeMs, split);
  fuzz::check(split == whole, "a split write decoded differently from the whole write");
  fuzz::check(splitDecoder.shiftFlags() == wholeDecoder.shiftFlags() &&
                  splitDecoder.mouseButtons() == wholeDecoder.mouseButtons(),
              "a split write left another state");

  // Slow typing: the chunks arrive with pauses, some longer than the Esc wait.
  std::vector<InputEvent> slow;
  platform::TerminalInputDecoder slowDecoder(optionsFrom(flags));
  std::int64_t now = kStart;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    now += (flags >> 2) * 2;  // 0 to 126 ms
    if (slowDecoder.deadline() >= 0 && slowDecoder.deadline() <= now) slowDecoder.expire(now, slow);
    slowDecoder.feed(bytes.substr(at, chunk), now, slow);
  }
  slowDecoder.expire(now + platform::kLoneEscapeMs, slow);
  checkEvents(slow);
  (void)slowDecoder.takeBeepRequest();
  return 0;
}
