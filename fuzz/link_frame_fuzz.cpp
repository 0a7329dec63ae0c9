// Frame texts as they arrive from the organizer: a text taken as a frame is
// exactly the text that frame is written as (upper-case digits, its count,
// a checksum that brings the sum to 0), so nothing damaged passes as whole.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "link/frame.h"
#include "link/link_protocol.h"
#include "scratch_file.h"

using namespace mivora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int maxCount : {link::kMaxReceivedFrameCount, link::kMaxSentFrameCount, 255}) {
    std::optional<link::LinkFrame> frame = link::decodeFrame(text, maxCount);
    if (!frame) continue;
    fuzz::check(frame->data.size() <= static_cast<std::size_t>(maxCount), "a frame held more data than allowed");
    fuzz::checkSame(link::frameText(frame->type, frame->address, frame->data), text,
                    "a frame was taken from a text that is not its own");
  }
  return 0;
}
